// How long 64 live windows take to show their first pictures when they are reopened half a second after
// they were closed, against a first open once every close has drained, at each frame rate. The engine is
// driven as a host drives it, against devsim in this process: 16 devices of 4 channels on loopback.
// Usage: reopen_bench [--fps 5,25] [--rounds 5] [--gap-ms 500]
#include "CDevSim.h"
#include "DevsimProtocol.h"
#include "OlvarClient.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kDevices = 16;
constexpr int kChannels = 4;
constexpr int kWindows = kDevices * kChannels;
constexpr int kDrainMs = 3000;
constexpr auto kLimit = std::chrono::seconds(60);

// What the engine told the host: first pictures per window (a new stream reports its size once it has
// decoded a picture), logins per device and the end of the user's login.
struct Events
{
    // Guards pictures, connects and userLoaded, which the callback writes and the benchmark reads.
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<int> pictures = std::vector<int>(kWindows, 0);
    std::vector<int> connects;
    bool userLoaded = false;

    // The user pointer is the Events object handed to Olvar_Client_Init(). For a size change the
    // device argument carries the window number, so it is checked against kWindows before it
    // indexes pictures. Waiters are woken after any event and test their own condition again.
    static void Callback(int32_t kind, int32_t event, int32_t device, int32_t value1, int32_t, char*, char*,
                         uint32_t, void* user)
    {
        auto* self = static_cast<Events*>(user);
        std::lock_guard lock(self->mutex);
        if (kind == Msg_VideoWindowControl && event == VideoWindowControlEvent_VideoChangeSize &&
            device >= 0 && device < kWindows && value1 > 0)
            ++self->pictures[std::size_t(device)];
        else if (kind == Msg_DeviceControl && event == DeviceControlEvent_Connect)
            self->connects.push_back(device);
        else if (kind == Msg_VideoWindowControl && event == VideoWindowControlEvent_GetLoginLogInfo)
            self->userLoaded = true;
        self->changed.notify_all();
    }

    // The condition runs with the mutex held, so it must read the fields directly; calling
    // Pictures() inside it would lock the same mutex twice and hang. False means kLimit passed
    // first.
    bool Wait(const std::function<bool()>& condition)
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, kLimit, condition);
    }

    std::vector<int> Pictures()
    {
        std::lock_guard lock(mutex);
        return pictures;
    }
};

// The engine's device id and a channel; a window's number is its index in the vector. Devices are
// added in order with four channels each, so window 9 shows channel 1 of the third device.
struct Window
{
    int32_t device;
    int channel;
};

void OpenAll(const std::vector<Window>& windows)
{
    for (int n = 0; n < kWindows; ++n)
        Olvar_Client_StartPreview(windows[std::size_t(n)].device, n, windows[std::size_t(n)].channel,
                                  StreamType_Main, true);
}

void CloseAll()
{
    for (int n = 0; n < kWindows; ++n)
        Olvar_Client_StopPreviewByWnd(n);
}

// Opens every window and waits for each one's next first picture; the seconds it took, or -1.
double TimeOpen(Events& events, const std::vector<Window>& windows)
{
    // Counts only grow, so a window is done when it passes its count from before. The copy has to
    // be taken before OpenAll(), or a picture arriving at once would be counted as old and its
    // window waited for until the limit.
    const std::vector<int> before = events.Pictures();
    const auto start = Clock::now();
    OpenAll(windows);
    const bool all = events.Wait([&] {
        for (int n = 0; n < kWindows; ++n)
            if (events.pictures[std::size_t(n)] <= before[std::size_t(n)])
                return false;
        return true;
    });
    return all ? std::chrono::duration<double>(Clock::now() - start).count() : -1;
}

// Works on its own copy, so the caller's order stays. An even count gives the upper of the two
// middle values: 1, 2, 3, 4 gives 3.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Options come in name and value pairs, and a name without a value is refused. toInt() gives 0 for
// text that is no number, so --fps 5,x fails the range check at the end.
bool ParseArgs(int argc, char** argv, std::vector<int>& fps, int& rounds, int& gapMs)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc)
            return false;
        const QString value = QString::fromLocal8Bit(argv[++i]);
        if (arg == "--fps") {
            fps.clear();
            for (const QString& part : value.split(QLatin1Char(',')))
                fps.push_back(part.toInt());
        } else if (arg == "--rounds") {
            rounds = value.toInt();
        } else if (arg == "--gap-ms") {
            gapMs = value.toInt();
        } else {
            return false;
        }
    }
    return rounds > 0 && gapMs >= 0 && !fps.empty() &&
           std::all_of(fps.begin(), fps.end(), [](int f) { return f > 0 && f <= 60; });
}

// One frame rate: the medians of the first opens and of the reopens, in seconds.
bool RunAt(int fps, int rounds, int gapMs)
{
    QTemporaryDir home;
    if (!home.isValid())
        return false;
    // Set before Olvar_Client_Init(), as is the discovery port below, which is asked for once the
    // simulator has started.
    setenv("KORVI_HOME", home.path().toLocal8Bit().constData(), 1);
    CDevSim sim;
    for (int d = 0; d < kDevices; ++d) {
        DevsimDeviceConfig c;
        c.address = "127.0.1." + std::to_string(2 + d);
        c.name = "dev" + std::to_string(d);
        c.accounts = {{"admin", "admin", DevsimAccount::Normal}};
        DevsimChannel channel;
        channel.fps = fps;
        c.channels.assign(kChannels, channel);
        c.recordFiles = 1;
        sim.AddDevice(c);
    }
    if (!sim.Start())
        return false;
    setenv(devsim::kDiscoveryPortEnv, std::to_string(sim.DiscoveryPort()).c_str(), 1);

    Events events;
    if (Olvar_Client_Init(nullptr, &Events::Callback, &events, OlvarClientType_Korvi) != 0)
        return false;
    bool ok = Olvar_Client_UserLogin("admin", "qorvu", Account_Local, nullptr) == 1 &&
              events.Wait([&] { return events.userLoaded; });
    std::vector<Window> windows;
    for (int d = 0; ok && d < kDevices; ++d) {
        const int32_t id =
            Olvar_Client_AddDeviceByIP(sim.DeviceAddress(d).c_str(), sim.DevicePort(d), "admin", "admin",
                                       DeviceVendor_Olv, ("dev" + std::to_string(d)).c_str(), 0);
        // An id of 0 or less ends the loop, and ok then skips each later step down to the cleanup.
        ok = id > 0;
        for (int c = 0; c < kChannels; ++c)
            windows.push_back({id, c});
    }
    for (int n = 0; ok && n < kWindows; ++n)
        ok = Olvar_Client_CreatePlayWindow(n, 0, 0) == 0;
    // The first open logs the devices in; a window opened before its device's login ends is opened again.
    if (ok) {
        OpenAll(windows);
        ok = events.Wait([&] { return int(events.connects.size()) >= kDevices; });
        const std::vector<int> none(kWindows, 0);
        // Windows that already show a picture are left alone; asking again is only for those whose
        // count is still 0.
        for (int n = 0; ok && n < kWindows; ++n)
            if (events.Pictures()[std::size_t(n)] == 0)
                Olvar_Client_StartPreview(windows[std::size_t(n)].device, n, windows[std::size_t(n)].channel,
                                          StreamType_Main, true);
        ok = ok && events.Wait([&] {
            return std::all_of(events.pictures.begin(), events.pictures.end(), [](int p) { return p > 0; });
        });
    }
    std::vector<double> firsts, reopens;
    // Each round times both kinds of open, so a slow spell of the machine tends to touch both. A
    // timeout gives -1, which ends the rounds and keeps the medians from being printed.
    for (int r = 0; ok && r < rounds; ++r) {
        CloseAll();
        std::this_thread::sleep_for(std::chrono::milliseconds(kDrainMs));
        const double first = TimeOpen(events, windows);
        CloseAll();
        std::this_thread::sleep_for(std::chrono::milliseconds(gapMs));
        const double reopen = TimeOpen(events, windows);
        ok = first >= 0 && reopen >= 0;
        firsts.push_back(first);
        reopens.push_back(reopen);
        std::printf("  %2d fps round %d: first open %.3f s, reopened after %d ms %.3f s\n", fps, r + 1, first,
                    gapMs, reopen);
    }
    // The engine holds a pointer to events, so it is shut down before that object goes out of
    // scope at the return.
    CloseAll();
    Olvar_Client_UnInit();
    sim.Stop();
    if (!ok) {
        std::printf("%2d fps: a window showed no picture within %lld s\n", fps,
                    static_cast<long long>(kLimit.count()));
        return false;
    }
    const double first = Median(firsts);
    const double reopen = Median(reopens);
    // A first open of 0.400 s and a reopen of 0.500 s give ratio 1.25 and met. Missing the goal
    // still returns true; only a run that could not finish counts as failed.
    std::printf(
        "%2d fps, %d windows: first open %.3f s, reopen %.3f s (medians of %d), ratio %.2f, goal 1.5: %s\n",
        fps, kWindows, first, reopen, rounds, reopen / first, reopen <= 1.5 * first ? "met" : "not met");
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<int> fps{5, 25};
    int rounds = 5;
    int gapMs = 500;
    if (!ParseArgs(argc, argv, fps, rounds, gapMs)) {
        std::fprintf(stderr, "usage: reopen_bench [--fps 5,25] [--rounds 5] [--gap-ms 500]\n");
        return 2;
    }
    bool ok = true;
    // RunAt() stands before && so that the later frame rates still run after one has failed.
    for (int f : fps)
        ok = RunAt(f, rounds, gapMs) && ok;
    return ok ? 0 : 1;
}
