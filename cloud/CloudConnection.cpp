/*
 * Performs one request and reply over a fresh IPv4 TCP connection: resolve, connect, send the
 * whole message, then collect bytes until the peer closes or falls quiet. The socket is made
 * non-blocking in Connect, and the later steps rely on that, waiting in poll when nothing can
 * move. The caller's deadline cuts the connect and receive waits.
 */
#include "CloudConnection.h"

#include "CFileDescriptor.h"

#include "CloudErrors.h"
#include "CloudWire.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// 1 ready, 0 timed out, -1 failed.
int WaitFor(int fd, short events, int timeoutMs)
{
    pollfd p{fd, events, 0};
    for (;;) {
        const int r = ::poll(&p, 1, timeoutMs);
        if (r < 0 && errno == EINTR)
            continue;
        // Ready also covers an error or hang-up on the socket, so callers learn the real outcome
        // from their next socket call.
        return r < 0 ? -1 : (r == 0 ? 0 : 1);
    }
}

// The wait for one poll, cut to what is left before the deadline.
int PollMs(int ms, CloudDeadline deadline)
{
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // With 120 ms left, a 200 ms wait becomes 120. Past the deadline the value is clamped to 0,
    // because a negative timeout would make poll wait without end.
    return static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(left.count(), 0, ms));
}

bool Resolve(const std::string& address, in_addr& out)
{
    if (::inet_pton(AF_INET, address.c_str(), &out) == 1)
        return true;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (address.empty() || ::getaddrinfo(address.c_str(), nullptr, &hints, &found) != 0 || !found)
        return false;
    // The hints ask for AF_INET alone, which makes this cast valid; the first address found is
    // used.
    out = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr;
    ::freeaddrinfo(found);
    return true;
}

int Connect(int fd, const in_addr& address, int port, CloudDeadline deadline)
{
    const int flags = ::fcntl(fd, F_GETFL, 0);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0)
        return Cloud_Error_Connect;
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(static_cast<uint16_t>(port & 0xFFFF));
    peer.sin_addr = address;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&peer), sizeof(peer)) == 0)
        return Cloud_OK;
    if (errno != EINPROGRESS)
        return Cloud_Error_Connect;
    if (WaitFor(fd, POLLOUT, PollMs(kConnectTimeoutMs, deadline)) != 1)
        return Cloud_Error_Connect;
    // A failed connect also makes the socket writable, so SO_ERROR has to tell success from
    // failure.
    int pending = 0;
    socklen_t len = sizeof(pending);
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &pending, &len) < 0 || pending != 0)
        return Cloud_Error_Connect;
    return Cloud_OK;
}

int SendAll(int fd, const std::string& message)
{
    std::size_t sent = 0;
    while (sent < message.size()) {
        // A send may take only part: if 600 of 1000 bytes go, the next pass sends 400 from offset
        // 600. MSG_NOSIGNAL turns a closed peer into an error instead of a SIGPIPE that could end
        // the process.
        const ssize_t n = ::send(fd, message.data() + sent, message.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && WaitFor(fd, POLLOUT, kSendTimeoutMs) == 1)
            continue;
        return Cloud_Error_Send;
    }
    return Cloud_OK;
}

int Receive(int fd, std::vector<char>& reply, int nTimeout, CloudDeadline deadline)
{
    // The reply must not be empty on entry. Its last byte is kept back and stays 0, so the
    // received text is terminated.
    const std::size_t limit = reply.size() - 1;
    std::size_t filled = 0;
    int idle = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        const int ready = WaitFor(fd, POLLIN, PollMs(kReceivePollMs, deadline));
        if (ready < 0)
            return Cloud_Error_Receive;
        if (ready == 0) {
            // Quiet polls are counted over the whole reply and not reset by new data. With
            // nTimeout 3, two before the first bytes and one after them end it. Without data,
            // kMaxIdlePolls makes it an error.
            ++idle;
            if (filled > 0 && idle >= nTimeout)
                return Cloud_OK;
            if (idle >= kMaxIdlePolls)
                return Cloud_Error_Receive;
            continue;
        }
        // With the buffer full, one more byte tells an over-long reply from one that ends here.
        char spare = 0;
        char* into = filled < limit ? reply.data() + filled : &spare;
        const std::size_t room = filled < limit ? limit - filled : 1;
        const ssize_t n = ::recv(fd, into, room, 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
            continue;
        // The end of the stream completes the reply even if nothing arrived, so Cloud_OK does not
        // promise any data.
        if (n <= 0)
            return Cloud_OK;
        if (into == &spare)
            return Cloud_Error_Malformed;
        filled += static_cast<std::size_t>(n);
    }
    return Cloud_Error_Receive;
}

} // namespace

int connServer(const CCloudEndpoint& endpoint, const std::string& message, std::vector<char>& reply,
               int nTimeout, CloudDeadline deadline)
{
    reply.assign(kReplyBufferSize, 0);
    const CFileDescriptor socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (socket.fd() < 0)
        return Cloud_Error_Socket;
    in_addr address{};
    if (!Resolve(endpoint.address, address))
        return Cloud_Error_Resolve;
    int result = Connect(socket.fd(), address, endpoint.port, deadline);
    if (result == Cloud_OK)
        result = SendAll(socket.fd(), message);
    if (result == Cloud_OK)
        result = Receive(socket.fd(), reply, nTimeout, deadline);
    // Drops a partial reply, so after a failure the caller finds only zeros.
    if (result != Cloud_OK)
        reply.assign(kReplyBufferSize, 0);
    return result;
}
