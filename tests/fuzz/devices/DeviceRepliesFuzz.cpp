// What a device sends the system's own device library: the input is the device's side of one login, as
// frames of the device protocol. A device on loopback answers each request the library sends with the
// input's frames up to and including its next reply (given the request's sequence number), pushed frames
// among them, and ends the connection when the input is spent, so a request the input does not answer
// fails at once. The library logs in,
// sets up its alarm channel, searches files and logs, reads configurations, searches the LAN and logs out.
#include "DevsimProtocol.h"
#include "DornaNetSdk.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr int kWaitMs = 2000;
// How long the device waits for the library's next request before it sends what is left.
constexpr int kQuietMs = 100;
// The configurations read: network, disk manager and a kind the device may not know.
constexpr uint32_t kConfigs[] = {E_SDK_CONFIG_SYSNET, E_SDK_CONFIG_DISK_MANAGER, 9999};
constexpr std::size_t kConfigBytes = 64 * 1024;

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// The loopback device: one connection per input.
class CDevice
{
public:
    bool Start()
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof addr;
        if (m_listen < 0 || ::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            ::listen(m_listen, 4) != 0 ||
            ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &length) != 0)
            return false;
        m_port = ntohs(addr.sin_port);
        std::thread([this] { Serve(); }).detach();
        return true;
    }

    uint16_t Port() const { return m_port; }

    void Give(const uint8_t* data, std::size_t size)
    {
        std::lock_guard lock(m_mutex);
        m_input.assign(data, data + size);
    }

private:
    void Serve()
    {
        for (;;) {
            const int fd = ::accept(m_listen, nullptr, nullptr);
            if (fd < 0)
                continue;
            std::vector<uint8_t> input;
            {
                std::lock_guard lock(m_mutex);
                input = m_input;
            }
            Answer(fd, input);
            ::close(fd);
        }
    }

    // The next request's sequence number; false once the library has closed.
    static bool ReadFrame(int fd, uint32_t& seq)
    {
        uint8_t head[devsim::kHeaderSize];
        if (!ReadAll(fd, head, sizeof head))
            return false;
        devsim::FrameHeader h;
        if (!devsim::DecodeHeader(head, h))
            return false;
        seq = h.seq;
        std::vector<uint8_t> payload(h.length);
        return ReadAll(fd, payload.data(), payload.size());
    }

    static bool Readable(int fd)
    {
        pollfd p{fd, POLLIN, 0};
        return ::poll(&p, 1, kQuietMs) > 0;
    }

    static bool ReadAll(int fd, uint8_t* p, std::size_t n)
    {
        while (n > 0) {
            const ssize_t got = ::recv(fd, p, n, 0);
            if (got <= 0)
                return false;
            p += got;
            n -= std::size_t(got);
        }
        return true;
    }

    // The input's frames from `at` up to and including the next reply, which gets the sequence number;
    // all the rest when what follows is no frame.
    static std::size_t NextChunk(std::vector<uint8_t>& input, std::size_t at, uint32_t seq)
    {
        std::size_t end = at;
        while (end + devsim::kHeaderSize <= input.size()) {
            devsim::FrameHeader h;
            if (!devsim::DecodeHeader(input.data() + end, h))
                return input.size();
            if (h.flags & devsim::kFlagReply)
                for (int i = 0; i < 4; ++i)
                    input[end + 8 + std::size_t(i)] = uint8_t(seq >> (8 * i));
            end = std::min(input.size(), end + devsim::kHeaderSize + h.length);
            if (h.flags & devsim::kFlagReply)
                return end;
        }
        return input.size();
    }

    static void Answer(int fd, std::vector<uint8_t>& input)
    {
        std::size_t at = 0;
        uint32_t seq = 0;
        // A library that sends nothing more waits for what the input does not hold: the rest goes at once.
        while (at < input.size() && Readable(fd) && ReadFrame(fd, seq)) {
            const std::size_t end = NextChunk(input, at, seq);
            if (::send(fd, input.data() + at, end - at, MSG_NOSIGNAL) < 0)
                break;
            at = end;
        }
        ::shutdown(fd, SHUT_WR);
        while (ReadFrame(fd, seq)) {
        }
    }

    int m_listen = -1;
    uint16_t m_port = 0;
    std::mutex m_mutex;
    std::vector<uint8_t> m_input;
};

CDevice g_device;

bool OnAlarm(int32_t, char*, uint32_t, intptr_t)
{
    return true;
}

// A text field the library filled stays terminated within its size.
template <std::size_t N> void CheckField(const char (&field)[N])
{
    Check(::strnlen(field, N) < N);
}

void Exercise(int32_t login)
{
    Dorna_SetupAlarmChan(login);

    Dorna_FINDINFO find{};
    find.startTime = {2024, 1, 1, 0, 0, 0};
    find.endTime = {2024, 1, 2, 0, 0, 0};
    constexpr int kFiles = 16;
    std::vector<Dorna_FILE_DATA> files(kFiles);
    int32_t found = -1;
    if (Dorna_FindFile(login, &find, files.data(), int32_t(files.size() * sizeof(Dorna_FILE_DATA)), &found,
                       kWaitMs) > 0) {
        Check(found >= 0 && found <= kFiles);
        for (int i = 0; i < found; ++i)
            CheckField(files[std::size_t(i)].sFileName);
    }

    SDK_LogSearchCondition condition{};
    auto logs = std::make_unique<SDK_LogList>();
    if (Dorna_FindDVRLog(login, &condition, logs.get(), int32_t(sizeof(SDK_LogList)), kWaitMs) > 0) {
        Check(logs->iNumLog >= 0 && logs->iNumLog <= SDK_MAX_LOG_ITEMS);
        for (int i = 0; i < logs->iNumLog; ++i) {
            CheckField(logs->Logs[i].sType);
            CheckField(logs->Logs[i].sUser);
            CheckField(logs->Logs[i].sData);
        }
    }

    std::vector<char> config(kConfigBytes);
    for (const uint32_t command : kConfigs) {
        uint32_t returned = 0;
        if (Dorna_GetDevConfig(login, command, -1, config.data(), uint32_t(config.size()), &returned,
                               kWaitMs) > 0)
            Check(returned <= config.size());
    }

    auto lan = std::make_unique<SDK_NetDevList>();
    const int32_t devices = Dorna_SearchDeviceEX(login, reinterpret_cast<char*>(lan.get()), 1, kWaitMs);
    Check(devices <= int32_t(std::size(lan->vNetDevList)));

    Dorna_CloseAlarmChan(login);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!Dorna_Init(nullptr, 0) || !g_device.Start())
        std::abort();
    Dorna_SetDVRMessCallBack(&OnAlarm, 0);
    Dorna_SetConnectTime(kWaitMs, 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    g_device.Give(data, size);
    _Dorna_DEVICEINFO info{};
    int32_t error = 0;
    const int32_t login = Dorna_Login("127.0.0.1", g_device.Port(), "admin", "admin", &info, &error, 0);
    if (login <= 0)
        return 0;
    CheckField(info.sSerialNumber);
    Exercise(login);
    Dorna_Logout(login);
    return 0;
}
