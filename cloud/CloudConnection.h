#pragma once

#include <chrono>
#include <string>
#include <vector>

// Where an exchange goes: a dotted IPv4 address or a host name, and a TCP port (its low 16 bits).
struct CCloudEndpoint
{
    std::string address;
    int port = 0;
};

// Every time-out of a connection to the cloud account server.
constexpr int kConnectTimeoutMs = 5000;
constexpr int kSendTimeoutMs = 5000;
constexpr int kReceivePollMs = 1000;
// Polls without data after which a connection that received nothing fails.
constexpr int kMaxIdlePolls = 5;
// A whole exchange, handshake and request together, is given up after this long, however the server
// trickles its replies.
constexpr int kExchangeLimitMs = 10000;
// Idle polls after data that end a reply: the handshake and most requests, and the state list.
constexpr int kReplyIdlePolls = 1;
constexpr int kStateListIdlePolls = 5;

using CloudDeadline = std::chrono::steady_clock::time_point;

// One connection: sends the message and receives the reply into `reply`, which is resized to the
// reply buffer's size, zeroed, and always ends with a zero byte. 0 or a negative code; a reply that
// does not fit the buffer is malformed, one still arriving at the deadline has timed out.
int connServer(const CCloudEndpoint& endpoint, const std::string& message, std::vector<char>& reply,
               int nTimeout, CloudDeadline deadline);
