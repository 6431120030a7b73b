/*
 * Sends one ICMP echo request and waits for its reply until a fixed deadline. Ping resolves the
 * host, opens a socket, fills in and checksums the packet and sends it, then hands each datagram
 * it receives to DecodeIcmpResponse until one matches. The kind of socket decides two things on
 * the way: whether a datagram starts with an IP header and whose identifier the reply carries.
 * Calls share just the sequence counter, which is atomic and tells their requests apart.
 */
#include "Ping.h"

#include "CFileDescriptor.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr uint8_t kEchoReply = 0;
constexpr uint8_t kEchoRequest = 8;
constexpr std::size_t kPayloadSize = 32;
constexpr uint8_t kPayloadByte = 0x45;
constexpr std::size_t kReceiveSize = 1024;
// A 20-byte IPv4 header and the 8-byte ICMP header, taken off a raw datagram's length to report
// the payload size.
constexpr ssize_t kIpAndIcmpHeaderSize = 28;
constexpr std::size_t kMaxHostNameLen = 253;
constexpr std::size_t kMaxLabelLen = 63;

std::atomic<uint16_t> g_sequence{0};

using Clock = std::chrono::steady_clock;

struct SEchoRequest
{
    ICMP_HEADER header;
    uint8_t payload[kPayloadSize];
};
// The struct is sent as it lies in memory, so it must hold no padding: 8 header bytes and 32 of
// payload.
static_assert(sizeof(SEchoRequest) == 40);

// Only texts that could be host names are looked up: labels of 1 to 63 letters, digits, '-' or '_'.
bool IsHostName(const char* pHost)
{
    const std::size_t len = std::strlen(pHost);
    if (len == 0 || len > kMaxHostNameLen)
        return false;
    std::size_t label = 0;
    for (std::size_t i = 0; i < len; ++i) {
        const char c = pHost[i];
        if (c == '.') {
            // Refuses a leading dot and two dots in a row. A single dot at the end of a name
            // passes, as in a fully qualified name.
            if (label == 0)
                return false;
            label = 0;
            continue;
        }
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '-' || c == '_';
        if (!ok || ++label > kMaxLabelLen)
            return false;
    }
    return true;
}

bool ResolveName(const char* pHost, in_addr& oAddr)
{
    if (!IsHostName(pHost))
        return false;
    // IPv4 results only, since the address is read as sockaddr_in below; naming a socket type
    // avoids the same address coming back once per type.
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* result = nullptr;
    if (::getaddrinfo(pHost, nullptr, &hints, &result) != 0 || result == nullptr)
        return false;
    oAddr = reinterpret_cast<const sockaddr_in*>(result->ai_addr)->sin_addr;
    ::freeaddrinfo(result);
    return true;
}

// The datagram socket needs no privilege where net.ipv4.ping_group_range admits the process's group;
// the kernel then chooses the identifier and delivers only replies that carry it.
int OpenIcmpSocket(bool& bRaw)
{
    // Tells the caller which kind was opened, as Ping must read the replies of the two
    // differently.
    bRaw = false;
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (fd >= 0)
        return fd;
    bRaw = true;
    return ::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
}

void PrintStatistics(const char* pAddr, int nReceived)
{
    const int sent = 1;
    std::printf(
        "\n\nPing statistics for %s:\n\tPackets: Sent = %d, Received = %d, Lost = %d (%d%% loss),\n\n", pAddr,
        sent, nReceived, sent - nReceived, (sent - nReceived) * 100 / sent);
    std::fflush(stdout);
}

} // namespace

uint16_t GenerateChecksum(const void* pBuf, std::size_t nLen)
{
    const auto* bytes = static_cast<const uint8_t*>(pBuf);
    uint32_t sum = 0;
    std::size_t i = 0;
    for (; i + 1 < nLen; i += 2) {
        uint16_t word;
        // Copying the word out avoids a misaligned read when the buffer starts at an odd address.
        std::memcpy(&word, bytes + i, 2);
        sum += word;
    }
    if (i < nLen)
        sum += bytes[i];
    // Folds the carries back into 16 bits. The first fold may carry once more, so a second
    // follows: 0x2FFFE becomes 0x10000, then 0x10001, whose low half 0x0001 is inverted to 0xFFFE.
    sum = (sum >> 16) + (sum & 0xFFFF);
    sum += sum >> 16;
    return static_cast<uint16_t>(~sum);
}

int DecodeIcmpResponse(const char* pBuf, int nLen, uint32_t dwSender, bool bIpHeader,
                       const DECODE_RESULT& oExpect)
{
    if (pBuf == nullptr || nLen <= 0)
        return 0;
    std::size_t offset = 0;
    if (bIpHeader) {
        if (static_cast<std::size_t>(nLen) < sizeof(IP_HEADER))
            return 0;
        IP_HEADER ip;
        std::memcpy(&ip, pBuf, sizeof(ip));
        // The header length is variable: 5 words put the ICMP part at byte 20, 6 words at byte 24.
        // Less than 20 bytes cannot be an IPv4 header.
        offset = ip.hdr_len * 4u;
        if (offset < sizeof(IP_HEADER))
            return 0;
    }
    // Checked against the real offset, because IP options can push the ICMP header past the end of
    // a short datagram.
    if (static_cast<std::size_t>(nLen) < offset + sizeof(ICMP_HEADER))
        return 0;
    ICMP_HEADER icmp;
    std::memcpy(&icmp, pBuf + offset, sizeof(icmp));
    // A raw socket also receives ICMP traffic meant for others, and on loopback the request
    // itself, so type, identifier, sequence and sender must all agree.
    const bool ours = icmp.type == kEchoReply && icmp.code == 0 && icmp.id == oExpect.usId &&
                      icmp.seq == oExpect.usSeqNO && dwSender == oExpect.dwIPaddr;
    return ours ? 1 : 0;
}

bool Ping(const char* pHost, int nTimeoutMs)
{
    if (pHost == nullptr)
        return false;
    // A negative time-out counts as zero, which leaves a single poll without waiting.
    const int timeoutMs = nTimeoutMs > 0 ? nTimeoutMs : 0;

    in_addr target{};
    char addrText[INET_ADDRSTRLEN] = {};
    // A dotted address is tried first and needs no name lookup.
    if (::inet_pton(AF_INET, pHost, &target) == 1) {
        std::printf("Pinging %s with 32 bytes of data:\n", pHost);
    } else if (ResolveName(pHost, target)) {
        ::inet_ntop(AF_INET, &target, addrText, sizeof(addrText));
        std::printf("\nPinging %s [%s] with 32 bytes of data:\n", pHost, addrText);
    } else {
        std::printf("Ping request could not find host %s. Please check the name and try again.\n", pHost);
        std::fflush(stdout);
        return false;
    }
    ::inet_ntop(AF_INET, &target, addrText, sizeof(addrText));

    bool rawSocket = false;
    const CFileDescriptor sock(OpenIcmpSocket(rawSocket));
    const int fd = sock.fd();
    if (fd < 0) {
        std::printf("Create socket error\n");
        std::fflush(stdout);
        return false;
    }

    // Splits milliseconds into seconds and microseconds: 1500 becomes 1 and 500000.
    timeval sendTimeout{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    if (::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &sendTimeout, sizeof(sendTimeout)) != 0) {
        std::fprintf(stderr, "failed to set send timeout: %d\n", errno);
        return false;
    }

    SEchoRequest request{};
    request.header.type = kEchoRequest;
    request.header.id = static_cast<uint16_t>(::getpid() & 0xFFFF);
    request.header.seq = g_sequence.fetch_add(1);
    std::memset(request.payload, kPayloadByte, sizeof(request.payload));
    // Comes last, since it covers the finished packet, and relies on cksum still being zero from
    // the initialisation.
    request.header.cksum = GenerateChecksum(&request, sizeof(request));

    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr = target;
    const Clock::time_point sentAt = Clock::now();
    // Fixed once, so that unrelated datagrams and interrupted waits cannot prolong the wait.
    const Clock::time_point deadline = sentAt + std::chrono::milliseconds(timeoutMs);
    if (::sendto(fd, &request, sizeof(request), MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&to),
                 sizeof(to)) != static_cast<ssize_t>(sizeof(request))) {
        std::printf("\nDestination host unreachable.");
        PrintStatistics(addrText, 0);
        return false;
    }

    DECODE_RESULT expect{request.header.id, request.header.seq, target.s_addr};
    if (!rawSocket) {
        sockaddr_in local{};
        socklen_t localLen = sizeof(local);
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localLen) != 0) {
            std::fprintf(stderr, "\nFailed to call getsockname\nerror code:%d\n", errno);
            return false;
        }
        // On the datagram socket the kernel replaces the identifier and reports its own as the
        // local port. It is already in network order, as in the packet, so it is compared without
        // swapping.
        expect.usId = local.sin_port;
    }

    int received = 0;
    for (;;) {
        // Rounded up, so that a remainder of 0.4 ms still waits 1 ms instead of ending early.
        const auto remaining = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd pfd{fd, POLLIN, 0};
        const int ready = ::poll(&pfd, 1, remaining.count() > 0 ? static_cast<int>(remaining.count()) : 0);
        // An interrupted wait starts over with the time that is left.
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0) {
            std::fprintf(stderr, "\nFailed to call recvfrom\nerror code:%d\n", errno);
            return false;
        }
        if (ready == 0) {
            std::printf("\nRequest time out.");
            break;
        }
        char buf[kReceiveSize];
        sockaddr_in from{};
        socklen_t fromLen = sizeof(from);
        const ssize_t len = ::recvfrom(fd, buf, sizeof(buf), 0, reinterpret_cast<sockaddr*>(&from), &fromLen);
        if (len < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            std::fprintf(stderr, "\nFailed to call recvfrom\nerror code:%d\n", errno);
            return false;
        }
        // A datagram that does not match is dropped and the loop waits for the next.
        if (DecodeIcmpResponse(buf, static_cast<int>(len), from.sin_addr.s_addr, rawSocket, expect) == 1) {
            const auto rtt = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sentAt);
            // Both cases report the payload alone: 60 less 28 on a raw socket, 40 less 8 on a
            // datagram socket, each 32.
            const ssize_t headers = rawSocket ? kIpAndIcmpHeaderSize : sizeof(ICMP_HEADER);
            std::printf("\nReply from %s: bytes=%zd", addrText, len - headers);
            if (rtt.count() != 0)
                std::printf(" time=%lldms", static_cast<long long>(rtt.count()));
            else
                std::printf(" time<1 ms");
            received = 1;
            break;
        }
    }
    PrintStatistics(addrText, received);
    return received == 1;
}
