/*
 * Opens IPv4 sockets for TCP and UDP and sends, waits and closes on their descriptors. Listening
 * and datagram sockets share one helper, while outgoing connections start non-blocking so that a
 * time-out can bound them and are handed out blocking. No state is kept here: the caller owns each
 * descriptor it gets and ends it with Close.
 */
#include "CWireSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Takes dotted numbers only: inet_pton looks up no names, so "localhost" or an empty text fails.
bool MakeAddr(const std::string& address, uint16_t port, sockaddr_in& sa)
{
    std::memset(&sa, 0, sizeof sa);
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    return inet_pton(AF_INET, address.c_str(), &sa.sin_addr) == 1;
}

// A socket of the type bound to address:port; the bound port in boundPort.
int BoundSocket(int type, const std::string& address, uint16_t port, uint16_t& boundPort)
{
    sockaddr_in sa;
    if (!MakeAddr(address, port, sa))
        return -1;
    int fd = socket(AF_INET, type | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    const int one = 1;
    // Lets a restarted listener bind while old connections on the port are still in TIME_WAIT.
    // Datagram sockets go without it, because on Linux it would let two of them share a port.
    if (type == SOCK_STREAM)
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 ||
        (type == SOCK_STREAM && listen(fd, 64) != 0)) {
        close(fd);
        return -1;
    }
    // With port 0 the kernel chose the port in bind(), so the real one has to be asked for.
    socklen_t len = sizeof sa;
    getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len);
    boundPort = ntohs(sa.sin_port);
    return fd;
}

} // namespace

int CWireSocket::ListenTcp(const std::string& address, uint16_t port, uint16_t& boundPort)
{
    return BoundSocket(SOCK_STREAM, address, port, boundPort);
}

int CWireSocket::ConnectTcp(const std::string& address, uint16_t port, int timeoutMs)
{
    sockaddr_in sa;
    if (!MakeAddr(address, port, sa))
        return -1;
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    int rc = connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
    if (rc != 0 && errno == EINPROGRESS) {
        pollfd p{fd, POLLOUT, 0};
        int err = 0;
        socklen_t len = sizeof err;
        // Becoming writable only means the attempt is over; SO_ERROR tells how it ended, for
        // example with ECONNREFUSED. On a time-out poll gives 0 and rc stays -1.
        if (poll(&p, 1, timeoutMs) == 1 && getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0)
            rc = 0;
    }
    if (rc != 0) {
        close(fd);
        return -1;
    }
    // Back to blocking, because SendAll takes EAGAIN from a full send buffer as a failure.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    const int one = 1;
    // Small messages go out at once instead of waiting to be merged with later ones.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

int CWireSocket::OpenUdp(const std::string& address, uint16_t port, uint16_t& boundPort)
{
    return BoundSocket(SOCK_DGRAM, address, port, boundPort);
}

bool CWireSocket::SendAll(int fd, const std::vector<uint8_t>& data)
{
    std::size_t done = 0;
    while (done < data.size()) {
        // send may take only a part: if 600 of 1000 bytes go out, the next round sends the 400
        // from offset 600. After a failure, some bytes may already have been sent.
        const ssize_t n = send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool CWireSocket::SendTo(int fd, const std::vector<uint8_t>& data, const std::string& address, uint16_t port)
{
    sockaddr_in sa;
    if (!MakeAddr(address, port, sa))
        return false;
    return sendto(fd, data.data(), data.size(), MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&sa), sizeof sa) ==
           static_cast<ssize_t>(data.size());
}

bool CWireSocket::WaitReadable(int fd, int timeoutMs)
{
    pollfd p{fd, POLLIN, 0};
    int rc;
    do {
        rc = poll(&p, 1, timeoutMs);
    } while (rc < 0 && errno == EINTR);
    // A hang-up or socket error counts as readable too, so true does not promise data; the next
    // read shows which it is.
    return rc > 0;
}

void CWireSocket::Shutdown(int fd)
{
    if (fd >= 0)
        shutdown(fd, SHUT_RDWR);
}

// Setting the caller's variable to -1 makes a second call harmless; the number could by then
// belong to another open file.
void CWireSocket::Close(int& fd)
{
    if (fd < 0)
        return;
    close(fd);
    fd = -1;
}

bool CWireSocket::ParseIpv4(const std::string& text, uint8_t ip[4])
{
    in_addr a;
    if (inet_pton(AF_INET, text.c_str(), &a) != 1)
        return false;
    std::memcpy(ip, &a, 4);
    return true;
}

std::string CWireSocket::FormatIpv4(const uint8_t ip[4])
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d.%d.%d.%d", ip[0], ip[1], ip[2], ip[3]);
    return buf;
}
