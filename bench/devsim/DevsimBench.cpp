// How many live channels one devsim process serves at full rate, and what the Dorna stand-in spends per
// megabyte it receives. Usage: devsim_bench [seconds per step]
#include "CDevSim.h"
#include "DornaNetSdk.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// The simulator sends at this rate and main judges by it: a step passes from 95 % of it, which is
// 23.75 fps.
constexpr int kFps = 25;
constexpr int kMaxChannels = 64;

struct Counter
{
    std::mutex m;
    // Running frame totals by play handle. Nothing clears them between steps, so SlowestRate works
    // with the difference between two readings.
    std::map<int32_t, long> frames;
};
Counter g_counter;

int OnData(int32_t h, int32_t, unsigned char*, int32_t, intptr_t)
{
    // The first frame of a handle inserts into the map while SlowestRate may be copying or reading
    // it, so the lock covers the whole map.
    std::lock_guard l(g_counter.m);
    ++g_counter.frames[h];
    return 1;
}

// Runs the simulator in a child process so its work is measured apart from the receiver's.
pid_t SpawnDevSim(int channels, int width, int height, uint16_t port, uint16_t discovery)
{
    // The child gets 0 and never returns from this function; the parent leaves at once with the
    // pid that Stop needs.
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    CDevSim sim;
    DevsimDeviceConfig c;
    c.address = "127.0.0.2";
    c.port = port;
    c.accounts = {{"admin", "admin", DevsimAccount::Normal}};
    DevsimChannel ch;
    // Both streams get the same size, so the size under test holds whichever of them the client
    // opens.
    ch.mainWidth = width;
    ch.mainHeight = height;
    ch.subWidth = width;
    ch.subHeight = height;
    ch.fps = kFps;
    c.channels.assign(static_cast<std::size_t>(channels), ch);
    c.recordFiles = 4;
    c.recordFrames = 250;
    sim.AddDevice(c);
    sim.SetDiscoveryPort(discovery);
    // _exit skips the exit handlers and the stdio buffers copied from the parent, so no parent
    // output is printed twice. The parent learns of a failed start only when LoginWhenUp gives up.
    if (!sim.Start())
        _exit(1);
    pause();
    _exit(0);
}

int32_t LoginWhenUp(uint16_t port)
{
    // The child may not be listening yet, so a failed login is repeated: 100 tries with 50 ms
    // between them, about 5 s plus the time of the calls. 0 means that none succeeded.
    for (int i = 0; i < 100; ++i) {
        _Dorna_DEVICEINFO info{};
        int32_t err = 0;
        const int32_t h = Dorna_Login("127.0.0.2", port, "admin", "admin", &info, &err, 0);
        if (h > 0)
            return h;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return 0;
}

void Stop(pid_t pid)
{
    kill(pid, SIGKILL);
    // Waiting reaps the child, so it is gone before the next simulator starts.
    waitpid(pid, nullptr, 0);
}

// Frames per second the slowest channel received while n channels streamed.
double SlowestRate(int n, int width, int height, double seconds, uint16_t port)
{
    const pid_t pid = SpawnDevSim(n, width, height, port, static_cast<uint16_t>(port + 1));
    const int32_t login = LoginWhenUp(port);
    std::vector<int32_t> handles;
    // Without a login no handle is added and the function returns 0, which main takes as a step
    // that was not served.
    for (int ch = 0; ch < n && login > 0; ++ch) {
        Dorna_CLIENTINFO ci{ch, 0, 0, 0, nullptr};
        const int32_t h = Dorna_RealPlay(login, &ci);
        Dorna_SetRealDataCallBack(h, OnData, 1);
        handles.push_back(h);
    }
    // Leaves the streams a second to get going, so that their start does not lower the measured
    // rate.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    std::map<int32_t, long> start;
    {
        std::lock_guard l(g_counter.m);
        start = g_counter.frames;
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    double slowest = login > 0 ? 1e9 : 0;
    {
        std::lock_guard l(g_counter.m);
        // A handle without frames reads as 0 here, so one silent channel fails the step. Over 3 s,
        // 75 new frames make 25 fps, while 71 make 23.7, just under the limit.
        for (int32_t h : handles)
            slowest = std::min(slowest, (g_counter.frames[h] - start[h]) / seconds);
    }
    Dorna_Logout(login);
    Stop(pid);
    return handles.empty() ? 0 : slowest;
}

double CpuSeconds()
{
    // RUSAGE_SELF leaves child processes out, so the simulator's work never enters the figure.
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

std::atomic<bool> g_done{false};
std::atomic<uint64_t> g_bytes{0};

void OnPos(int32_t, uint32_t, uint32_t done, intptr_t)
{
    // This value ends main's wait for the download; other positions are ignored.
    if (done == 0xFFFFFFFFu)
        g_done = true;
}

int OnBytes(int32_t, int32_t, unsigned char*, int32_t size, intptr_t)
{
    g_bytes += static_cast<uint64_t>(size);
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    const double seconds = argc > 1 ? std::atof(argv[1]) : 3.0;
    Dorna_Init(nullptr, 0);
    Dorna_SetConnectTime(3000, 1);
    uint16_t port = 36100;
    struct Stream
    {
        const char* name;
        int width;
        int height;
    } streams[] = {{"main 1280x720@25", 1280, 720}, {"sub 352x288@25", 352, 288}};
    for (const Stream& s : streams) {
        int best = 0;
        // Tries 1, 2, 4 and so on up to 64, so a best of 64 is the bench's limit and not
        // necessarily the simulator's. A step uses two ports, port for the device and port + 1 for
        // discovery.
        for (int n = 1; n <= kMaxChannels; n *= 2, port += 2) {
            const double rate = SlowestRate(n, s.width, s.height, seconds, port);
            std::printf("%-18s %3d channels: slowest channel %.1f fps\n", s.name, n, rate);
            std::fflush(stdout);
            if (rate < kFps * 0.95)
                break;
            best = n;
        }
        std::printf("%-18s served at full rate: %d channels (powers of two)\n", s.name, best);
    }

    // Receive cost: one large download, counted in the receiving process only.
    const pid_t pid = SpawnDevSim(1, 1280, 720, port, static_cast<uint16_t>(port + 1));
    const int32_t login = LoginWhenUp(port);
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    Dorna_FINDINFO find{};
    std::time_t b = static_cast<std::time_t>(now - 4 * 3600);
    std::time_t e = static_cast<std::time_t>(now);
    std::tm tb{};
    std::tm te{};
    localtime_r(&b, &tb);
    localtime_r(&e, &te);
    // tm counts years from 1900 and months from 0, hence the + 1900 and + 1.
    find.startTime = {uint32_t(tb.tm_year + 1900), uint32_t(tb.tm_mon + 1), uint32_t(tb.tm_mday),
                      uint32_t(tb.tm_hour),        uint32_t(tb.tm_min),     uint32_t(tb.tm_sec)};
    find.endTime = {uint32_t(te.tm_year + 1900), uint32_t(te.tm_mon + 1), uint32_t(te.tm_mday),
                    uint32_t(te.tm_hour),        uint32_t(te.tm_min),     uint32_t(te.tm_sec)};
    char dir[] = "/tmp";
    // Read after the login, so only the download is charged.
    const double cpu0 = CpuSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    const int32_t h = login > 0 ? Dorna_GetFileByTime(login, &find, dir, true, OnPos, 0, OnBytes) : 0;
    // Polling every 5 ms costs little CPU but can add up to about that much to the wall time.
    while (h > 0 && !g_done)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const double mb = g_bytes / 1048576.0;
    // The check also keeps the division below from a zero. 0.05 s of CPU for 100 MB would print as
    // 0.50 ms per MB.
    if (mb > 0)
        std::printf("receive: %.1f MB in %.3f s, %.2f ms CPU per MB (including the file write)\n", mb, wall,
                    (CpuSeconds() - cpu0) * 1000 / mb);
    if (h > 0)
        std::remove((std::string("/tmp/") + find.szFileName).c_str());
    Dorna_Logout(login);
    Stop(pid);
    Dorna_Cleanup();
    return 0;
}
