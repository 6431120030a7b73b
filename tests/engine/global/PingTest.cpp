/*
 * Checks the ICMP probe from its parts up to real round trips. The checksum and the reply decoder
 * are fed packets built in memory, which needs no special rights; the loopback tests then send
 * probes through the kernel and are skipped where neither kind of ICMP socket may be opened. Ping
 * reports on standard output, and GoogleTest allows one capture of it at a time, so each capture
 * is closed before the next begins.
 */
#include "global/Ping.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <future>
#include <string>
#include <vector>

namespace {

// The result is in network byte order, as the IP header holds it.
uint32_t Addr(const char* dotted)
{
    in_addr a{};
    EXPECT_EQ(inet_pton(AF_INET, dotted, &a), 1);
    return a.s_addr;
}

bool SocketPermitted(int type)
{
    const int fd = ::socket(AF_INET, type, IPPROTO_ICMP);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

// A reply as a raw socket sees it: a 20-byte IPv4 header, then the ICMP message.
std::vector<char> RawReply(uint8_t type, uint16_t id, uint16_t seq, uint32_t source)
{
    IP_HEADER ip{};
    ip.version = 4;
    // Counted in 32-bit words: 5 × 4 = 20 bytes.
    ip.hdr_len = 5;
    ip.protocol = IPPROTO_ICMP;
    ip.sourceIP = source;
    ICMP_HEADER icmp{type, 0, 0, id, seq};
    std::vector<char> buf(sizeof(ip) + sizeof(icmp) + 32, 0x45);
    std::memcpy(buf.data(), &ip, sizeof(ip));
    std::memcpy(buf.data() + sizeof(ip), &icmp, sizeof(icmp));
    return buf;
}

} // namespace

TEST(Ping, ChecksumFollowsRfc1071)
{
    // The RFC's worked example: the checksum bytes are 22 0D in the packet.
    const uint8_t example[] = {0x00, 0x01, 0xF2, 0x03, 0xF4, 0xF5, 0xF6, 0xF7};
    const uint16_t sum = GenerateChecksum(example, sizeof(example));
    uint8_t stored[2];
    // Copying the bytes out checks their order in memory, which is what goes into a packet, on a
    // host of either endianness.
    std::memcpy(stored, &sum, 2);
    EXPECT_EQ(stored[0], 0x22);
    EXPECT_EQ(stored[1], 0x0D);

    // With its checksum in place an echo request sums to all ones, odd lengths included.
    for (std::size_t len : {40u, 41u}) {
        std::vector<uint8_t> packet(len, 0x45);
        packet[0] = 8;
        packet[1] = 0;
        // The checksum field counts as zero while the sum is formed; the result is then stored in
        // it.
        packet[2] = packet[3] = 0;
        const uint16_t c = GenerateChecksum(packet.data(), packet.size());
        std::memcpy(&packet[2], &c, 2);
        EXPECT_EQ(GenerateChecksum(packet.data(), packet.size()), 0) << len;
    }
}

TEST(Ping, DecoderAcceptsOnlyOurEchoReplyFromTheProbedHost)
{
    const uint32_t host = Addr("127.0.0.1");
    const DECODE_RESULT expect{0x1234, 7, host};
    const auto decode = [&](const std::vector<char>& d, uint32_t sender, bool ipHeader) {
        return DecodeIcmpResponse(d.data(), static_cast<int>(d.size()), sender, ipHeader, expect);
    };

    const std::vector<char> ours = RawReply(0, 0x1234, 7, host);
    EXPECT_EQ(decode(ours, host, true), 1);
    // A datagram socket hands over the ICMP message alone.
    const std::vector<char> bare(ours.begin() + sizeof(IP_HEADER), ours.end());
    EXPECT_EQ(decode(bare, host, false), 1);

    EXPECT_EQ(decode(RawReply(0, 0x1235, 7, host), host, true), 0);  // another identifier
    EXPECT_EQ(decode(RawReply(0, 0x1234, 8, host), host, true), 0);  // another sequence
    EXPECT_EQ(decode(ours, Addr("127.0.0.2"), true), 0);             // another host
    EXPECT_EQ(decode(RawReply(8, 0x1234, 7, host), host, true), 0);  // our own request, looped back
    EXPECT_EQ(decode(RawReply(11, 0x1234, 7, host), host, true), 0); // time exceeded is no answer
    // 27 bytes are the 20-byte IP header and 7 of the 8 bytes of an ICMP header.
    EXPECT_EQ(decode(std::vector<char>(ours.begin(), ours.begin() + 27), host, true), 0);

    // The low half of the first byte is the header length in words: F gives 15 × 4 = 60 bytes,
    // which uses up the whole reply of 20 + 8 + 32 bytes, and 4 gives 16.
    std::vector<char> badHeader = ours;
    badHeader[0] = 0x4F; // 60-byte IP header, longer than the datagram
    EXPECT_EQ(decode(badHeader, host, true), 0);
    badHeader[0] = 0x44; // shorter than any IPv4 header
    EXPECT_EQ(decode(badHeader, host, true), 0);
    EXPECT_EQ(DecodeIcmpResponse(nullptr, 0, host, true, expect), 0);
}

TEST(Ping, LoopbackAnswers)
{
    if (!SocketPermitted(SOCK_DGRAM) && !SocketPermitted(SOCK_RAW))
        GTEST_SKIP() << "neither an ICMP datagram socket (net.ipv4.ping_group_range) nor a raw socket "
                        "(CAP_NET_RAW) is permitted here, so no probe can be sent";
    testing::internal::CaptureStdout();
    EXPECT_TRUE(Ping("127.0.0.1", 1000));
    const std::string trace = testing::internal::GetCapturedStdout();
    EXPECT_NE(trace.find("Pinging 127.0.0.1 with 32 bytes of data:"), std::string::npos) << trace;
    EXPECT_NE(trace.find("Reply from 127.0.0.1: bytes=32"), std::string::npos) << trace;
    EXPECT_NE(trace.find("Received = 1, Lost = 0 (0% loss)"), std::string::npos) << trace;

    EXPECT_TRUE(Ping("localhost", 1000));
}

TEST(Ping, ConcurrentProbesEachGetTheirOwnReply)
{
    if (!SocketPermitted(SOCK_DGRAM) && !SocketPermitted(SOCK_RAW))
        GTEST_SKIP() << "no ICMP socket is permitted here";
    testing::internal::CaptureStdout();
    std::vector<std::future<bool>> probes;
    // Each address is probed twice at once, so the sender alone cannot tell the replies apart. The
    // async policy forces separate threads; without it the calls might run one after another in
    // get().
    for (const char* host : {"127.0.0.1", "127.0.0.2", "127.0.0.3", "127.0.0.1", "127.0.0.2", "127.0.0.3"})
        probes.push_back(std::async(std::launch::async, [host] { return Ping(host, 2000); }));
    // The probes must have finished before the capture ends, as their output shares one stream.
    for (auto& p : probes)
        EXPECT_TRUE(p.get());
    testing::internal::GetCapturedStdout();
}

TEST(Ping, UnresolvableOrMissingHostFailsCleanly)
{
    testing::internal::CaptureStdout();
    EXPECT_FALSE(Ping(nullptr, 100));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    // Texts that cannot be host names are refused before any lookup, so nothing leaves this machine.
    for (const char* host : {"", "no such host", "bad/host", "host\nname", "a..b", ".lead"}) {
        testing::internal::CaptureStdout();
        EXPECT_FALSE(Ping(host, 100)) << host;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string("Ping request could not find host ") +
                                                              host +
                                                              ". Please check the name and try again.\n");
    }
    testing::internal::CaptureStdout();
    // The first text is longer than a DNS name may be; the second has a label of 64 characters
    // where 63 is the limit.
    EXPECT_FALSE(Ping(std::string(300, 'a').c_str(), 100));
    EXPECT_FALSE(Ping((std::string(64, 'a') + ".example").c_str(), 100));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("could not find host"), std::string::npos);
}
