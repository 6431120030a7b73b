/*
 * Finds devices and exchanges single requests with them over UDP. Each request opens its own
 * socket, sends one frame to the discovery port and gathers replies until a deadline, matching
 * them by sequence number and command. Search and Exchange share that path and differ in the
 * callback they pass: one keeps listening to build a list without duplicates, the other stops at
 * the first match. The only state kept between calls is the sequence counter.
 */
#include "CDevDiscovery.h"

#include "CWireSocket.h"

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

// Rounds down to whole milliseconds and never goes negative, so less than 1 ms left already counts
// as expired.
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
        // Recomputed on every pass, so unrelated datagrams use up the wait and cannot extend it.
        const int left = Remaining(until);
        if (left <= 0 || !CWireSocket::WaitReadable(fd, left))
            return;
        const ssize_t n = recv(fd, buf.data(), buf.size(), 0);
        devsim::FrameHeader h;
        const uint8_t* payload = nullptr;
        // The order matters: n must be positive before the cast to an unsigned size, and h is
        // compared only once decoding has succeeded. Anything that doesn't match is dropped and
        // the wait goes on.
        if (n <= 0 || !devsim::DecodeDatagram(buf.data(), static_cast<std::size_t>(n), h, payload) ||
            h.flags != devsim::kFlagReply || h.seq != seq || h.cmd != cmd)
            continue;
        if (!take(payload, h.length))
            return;
    }
}

// Sends the frame to the discovery port and hands every reply to take until waitMs passed.
template <typename F> bool Ask(CWireWriter& w, int waitMs, F take)
{
    uint16_t bound = 0;
    int fd = CWireSocket::OpenUdp(devsim::kDiscoveryAddress, 0, bound);
    if (fd < 0)
        return false;
    const std::vector<uint8_t>& frame = w.Finish();
    // Sequence and command are read back from the finished frame, low byte first, so replies are
    // matched against what was really sent: bytes 5, 1, 0, 0 give 261.
    const uint32_t seq = static_cast<uint32_t>(frame[8] | frame[9] << 8 | frame[10] << 16 | frame[11] << 24);
    const Cmd cmd = static_cast<Cmd>(frame[6] | frame[7] << 8);
    const bool sent = CWireSocket::SendTo(fd, frame, devsim::kDiscoveryAddress, CDevDiscovery::Port());
    if (sent)
        Collect(fd, seq, cmd, Clock::now() + std::chrono::milliseconds(std::max(0, waitMs)), take);
    CWireSocket::Close(fd);
    // True means the request went out, not that anyone answered.
    return sent;
}

bool SameDevice(const devsim::DeviceEntry& a, const devsim::DeviceEntry& b)
{
    // If only one side has a MAC the entries count as different, even at the same address; IP and
    // port decide only when both lack one.
    if (!a.mac.empty() || !b.mac.empty())
        return a.mac == b.mac;
    return std::equal(a.ip, a.ip + 4, b.ip) && a.tcpPort == b.tcpPort;
}

} // namespace

uint32_t CDevDiscovery::NewSeq()
{
    static std::atomic<uint32_t> seq{0};
    // Atomic, so concurrent callers get distinct numbers; the first is 1.
    return ++seq;
}

uint16_t CDevDiscovery::Port()
{
    const char* env = std::getenv(devsim::kDiscoveryPortEnv);
    const int port = env ? std::atoi(env) : 0;
    // atoi yields 0 for text that is no number, so "abc", like "70000", falls back to the default
    // port.
    return port > 0 && port < 65536 ? static_cast<uint16_t>(port) : devsim::kDefaultDiscoveryPort;
}

// Blocks for the whole waitMs once the request is sent. A failed send returns an empty list, just
// as when no device answers.
std::vector<devsim::DeviceEntry> CDevDiscovery::Search(int vendorType, int waitMs)
{
    std::vector<devsim::DeviceEntry> found;
    CWireWriter w(vendorType == kAnyVendor ? Cmd::Search : Cmd::VendorSearch, 0, NewSeq());
    if (vendorType != kAnyVendor)
        w.I32(vendorType);
    Ask(w, waitMs, [&](const uint8_t* p, std::size_t n) {
        CWireReader r(p, n);
        devsim::DeviceEntry e = devsim::ReadDeviceEntry(r);
        const bool seen = std::any_of(found.begin(), found.end(),
                                      [&](const devsim::DeviceEntry& f) { return SameDevice(f, e); });
        // Done() is checked after the entry has been read, and a reply that fails it is not
        // stored. Once the list is full, further devices are ignored.
        if (r.Done() && !seen && found.size() < devsim::kMaxDevices)
            found.push_back(e);
        return true;
    });
    return found;
}

// Returns as soon as the first matching reply arrives. On false, reply keeps its old content; a
// reply with an empty payload still counts as true.
bool CDevDiscovery::Exchange(CWireWriter& w, int waitMs, std::vector<uint8_t>& reply)
{
    bool got = false;
    Ask(w, waitMs, [&](const uint8_t* p, std::size_t n) {
        reply.assign(p, p + n);
        got = true;
        return false;
    });
    return got;
}
