#pragma once

#include <cstddef>
#include <cstdint>

// One ICMP echo request to an IPv4 host, over an unprivileged ICMP datagram socket or, where that is
// refused, a raw socket. Writes a console-style trace to standard output and error.

struct ICMP_HEADER
{
    uint8_t type;
    uint8_t code;
    uint16_t cksum;
    uint16_t id;
    uint16_t seq;
};
static_assert(sizeof(ICMP_HEADER) == 8);

struct IP_HEADER
{
    uint8_t hdr_len : 4; // in 32-bit words
    uint8_t version : 4;
    uint8_t tos;
    uint16_t total_len;
    uint16_t identifier;
    uint16_t frag_and_flags;
    uint8_t ttl;
    uint8_t protocol;
    uint16_t checksum;
    uint32_t sourceIP;
    uint32_t destIP;
};
static_assert(sizeof(IP_HEADER) == 20);

// What a reply must carry; identifier and sequence as they stand in the packet, the address in network
// byte order.
struct DECODE_RESULT
{
    uint16_t usId;
    uint16_t usSeqNO;
    uint32_t dwIPaddr;
};

// True when an echo reply from the host arrived before the time-out. The host is a dotted IPv4
// address or a host name; a null host answers false without a trace.
bool Ping(const char* pHost, int nTimeoutMs);

// The Internet checksum (RFC 1071) over the buffer read as 16-bit words in memory order.
uint16_t GenerateChecksum(const void* pBuf, std::size_t nLen);

// 1 when the datagram is an echo reply from oExpect.dwIPaddr carrying its identifier and sequence,
// else 0. Datagrams from a raw socket begin with the IPv4 header (bIpHeader).
int DecodeIcmpResponse(const char* pBuf, int nLen, uint32_t dwSender, bool bIpHeader,
                       const DECODE_RESULT& oExpect);
