#include "CDornaDiscovery.h"

#include "CWireSocket.h"
#include "DornaNetSdk.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <sys/socket.h>

using devsim::Cmd;
using devsim::CWireReader;
using devsim::CWireWriter;

namespace {

using Clock = std::chrono::steady_clock;

int Remaining(Clock::time_point until)
{
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
    return ms > 0 ? static_cast<int>(ms) : 0;
}

// Receives the datagrams answering seq until the deadline; each decoded payload goes to take, which
// returns false to stop early.
template <typename F> void Collect(int fd, uint32_t seq, Cmd cmd, Clock::time_point until, F take)
{
    std::vector<uint8_t> buf(devsim::kMaxDatagram);
    while (true) {
        const int left = Remaining(until);
        if (left <= 0 || !CWireSocket::WaitReadable(fd, left))
            return;
        const ssize_t n = recv(fd, buf.data(), buf.size(), 0);
        devsim::FrameHeader h;
        const uint8_t* payload = nullptr;
        if (n <= 0 || !devsim::DecodeDatagram(buf.data(), static_cast<std::size_t>(n), h, payload) ||
            h.flags != devsim::kFlagReply || h.seq != seq || h.cmd != cmd)
            continue;
        if (!take(payload, h.length))
            return;
    }
}

uint32_t NewSeq()
{
    static std::atomic<uint32_t> seq{0};
    return ++seq;
}

} // namespace

uint16_t CDornaDiscovery::Port()
{
    const char* env = std::getenv(devsim::kDiscoveryPortEnv);
    const int port = env ? std::atoi(env) : 0;
    return port > 0 && port < 65536 ? static_cast<uint16_t>(port) : devsim::kDefaultDiscoveryPort;
}

std::vector<devsim::DeviceEntry> CDornaDiscovery::Search(int waitMs)
{
    std::vector<devsim::DeviceEntry> found;
    uint16_t bound = 0;
    int fd = CWireSocket::OpenUdp(devsim::kDiscoveryAddress, 0, bound);
    if (fd < 0)
        return found;
    const uint32_t seq = NewSeq();
    CWireWriter w(Cmd::Search, 0, seq);
    if (CWireSocket::SendTo(fd, w.Finish(), devsim::kDiscoveryAddress, Port()))
        Collect(
            fd, seq, Cmd::Search, Clock::now() + std::chrono::milliseconds(std::max(0, waitMs)),
            [&](const uint8_t* p, std::size_t n) {
                CWireReader r(p, n);
                devsim::DeviceEntry e = devsim::ReadDeviceEntry(r);
                const bool seen = std::any_of(found.begin(), found.end(), [&](const devsim::DeviceEntry& f) {
                    return f.mac == e.mac && std::equal(f.ip, f.ip + 4, e.ip) && f.tcpPort == e.tcpPort;
                });
                if (r.Done() && !seen && found.size() < devsim::kMaxDevices)
                    found.push_back(e);
                return true;
            });
    CWireSocket::Close(fd);
    return found;
}

int32_t CDornaDiscovery::Exchange(CWireWriter& w, int waitMs, std::vector<uint8_t>& reply)
{
    uint16_t bound = 0;
    int fd = CWireSocket::OpenUdp(devsim::kDiscoveryAddress, 0, bound);
    if (fd < 0)
        return Dorna_SDK_NET_ERROR;
    const std::vector<uint8_t>& frame = w.Finish();
    const uint32_t seq = static_cast<uint32_t>(frame[8] | frame[9] << 8 | frame[10] << 16 | frame[11] << 24);
    const Cmd cmd = static_cast<Cmd>(frame[6] | frame[7] << 8);
    bool got = false;
    if (CWireSocket::SendTo(fd, frame, devsim::kDiscoveryAddress, Port()))
        Collect(fd, seq, cmd, Clock::now() + std::chrono::milliseconds(std::max(0, waitMs)),
                [&](const uint8_t* p, std::size_t n) {
                    reply.assign(p, p + n);
                    got = true;
                    return false;
                });
    CWireSocket::Close(fd);
    return got ? 0 : Dorna_SDK_TIMEOUT;
}

bool CDornaDiscovery::Resolve(const std::string& serial, int waitMs, std::string& address, uint16_t& port)
{
    CWireWriter w(Cmd::Resolve, 0, NewSeq());
    w.Text(serial);
    std::vector<uint8_t> reply;
    if (Exchange(w, waitMs, reply) != 0)
        return false;
    CWireReader r(reply.data(), reply.size());
    const int32_t result = r.I32();
    address = r.Text();
    port = r.U16();
    return r.Done() && result == 0 && port != 0;
}
