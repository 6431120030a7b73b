/*
 * Serves one fixed reply over HTTP on a loopback port from a thread of its own. The constructor
 * listens and starts Serve(), which takes one connection at a time, lets Answer() read the request
 * and send the reply, and closes it. The destructor sets m_stop and joins the thread before
 * closing the listening socket, so the thread never polls a closed descriptor.
 */
#include "HttpReplyServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kPollMs = 50;
constexpr int kReadMs = 5000;

bool Readable(int fd, int ms)
{
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, ms) > 0;
}

} // namespace

QByteArray HttpReplyServer::NestedEnvelope(int depth)
{
    const QByteArray open = "<a>";
    const QByteArray close = "</a>";
    return "<s:Envelope xmlns:s=\"http://www.w3.org/2003/05/soap-envelope\"><s:Body>" + open.repeated(depth) +
           close.repeated(depth) + "</s:Body></s:Envelope>";
}

HttpReplyServer::HttpReplyServer(QByteArray reply) : m_reply(std::move(reply))
{
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    // The port stays zero, so the system picks a free one; getsockname reads it back below.
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof addr;
    if (m_listen < 0 || ::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(m_listen, 16) != 0 ||
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &length) != 0)
        return;
    m_port = ntohs(addr.sin_port);
    m_thread = std::thread(&HttpReplyServer::Serve, this);
}

HttpReplyServer::~HttpReplyServer()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_listen >= 0)
        ::close(m_listen);
}

void HttpReplyServer::Serve()
{
    while (!m_stop) {
        // The short poll lets an idle server notice m_stop within about 50 ms; a client that stays
        // silent in mid-request can hold it for up to kReadMs.
        if (!Readable(m_listen, kPollMs))
            continue;
        const int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        Answer(fd);
        ::close(fd);
    }
}

void HttpReplyServer::Answer(int fd)
{
    // The request's head and as much of its body as its length names.
    QByteArray request;
    char buf[4096];
    for (;;) {
        const int headEnd = request.indexOf("\r\n\r\n");
        if (headEnd >= 0) {
            const int at = request.toLower().indexOf("content-length:");
            const int lineEnd = at < 0 ? -1 : request.indexOf('\r', at);
            // 15 is the length of "content-length:". Without that header the body counts as empty.
            const long long length =
                at < 0 ? 0 : request.mid(at + 15, lineEnd - at - 15).trimmed().toLongLong();
            // The 4 is the blank line's CR LF CR LF. With headEnd at 120 and a length of 10,
            // reading ends once 134 bytes are in.
            if (request.size() - headEnd - 4 >= length)
                break;
        }
        if (m_stop || !Readable(fd, kReadMs))
            return;
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0)
            return;
        request.append(buf, static_cast<int>(n));
    }
    // Counted when the request is complete and before the reply goes out, so a client holding its
    // answer finds itself counted.
    ++m_requests;
    QByteArray answer =
        "HTTP/1.1 200 OK\r\nContent-Type: application/soap+xml; charset=utf-8\r\nContent-Length: " +
        QByteArray::number(m_reply.size()) + "\r\nConnection: close\r\n\r\n" + m_reply;
    for (qsizetype sent = 0; sent < answer.size();) {
        // send may take only a part, hence the loop. MSG_NOSIGNAL turns a client that has gone
        // into an error instead of a SIGPIPE that would end the test program.
        const ssize_t n =
            ::send(fd, answer.constData() + sent, static_cast<size_t>(answer.size() - sent), MSG_NOSIGNAL);
        if (n <= 0)
            return;
        sent += n;
    }
}
