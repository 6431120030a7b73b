/*
 * Serves the connections of one device port, each on a thread of its own. Accept starts the
 * thread, Sniff peeks at the first bytes, and Serve then speaks HTTP or RTSP or hands the
 * descriptor to the device. A thread only marks itself finished; Prune, run by the next Accept, or
 * Stop joins it and closes its descriptor. Setting m_stop ends the loops here, which look at it
 * between short waits.
 */
#include "COnvifServer.h"

#include "CHttpReader.h"
#include "CRtspSession.h"
#include "CSimDevice.h"
#include "CWireSocket.h"
#include "DevsimProtocol.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Bounds each wait for bytes, and so how late a loop notices m_stop.
constexpr int kServePollMs = 100;
// A client that names neither protocol within this time is dropped.
constexpr int kSniffMs = 10000;
constexpr std::size_t kSniffBytes = 4096;
constexpr std::size_t kMaxConnections = 256;

const char* Reason(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    default:
        return "Internal Server Error";
    }
}

bool EndsWith(const std::string& s, const char* tail)
{
    const std::size_t n = std::strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

} // namespace

COnvifServer::COnvifServer(CSimDevice& device) : m_device(device), m_soap(device), m_rtspDigest("devsim") {}

COnvifServer::~COnvifServer()
{
    Stop();
}

// Prunes first, so that finished connections don't count towards the limit. The thread keeps a
// plain pointer to its Connection, which stays valid when the vector grows because the vector
// holds unique_ptrs.
void COnvifServer::Accept(int fd)
{
    Prune();
    std::lock_guard lock(m_mutex);
    if (m_stop || m_connections.size() >= kMaxConnections) {
        close(fd);
        return;
    }
    auto c = std::make_unique<Connection>();
    c->fd = fd;
    Connection* raw = c.get();
    c->thread = std::thread(&COnvifServer::Serve, this, raw);
    m_connections.push_back(std::move(c));
}

// The list is swapped out under the lock, but the joins happen without it. Sockets are shut down
// first to end waits on them, and closed only after the join, so no thread is left using the
// number. Must not run on a connection's own thread, which it would join. m_stop is cleared last,
// so Accept works again afterwards.
void COnvifServer::Stop()
{
    std::vector<std::unique_ptr<Connection>> connections;
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
        connections.swap(m_connections);
    }
    for (auto& c : connections)
        CWireSocket::Shutdown(c->fd);
    for (auto& c : connections) {
        if (c->thread.joinable())
            c->thread.join();
        int fd = c->fd;
        CWireSocket::Close(fd);
    }
    m_soap.DropSubscriptions();
    m_stop = false;
}

void COnvifServer::Prune()
{
    std::vector<std::unique_ptr<Connection>> done;
    {
        std::lock_guard lock(m_mutex);
        // Unfinished connections move to the front, and the rest are taken out under the lock and
        // joined after it.
        auto it = std::partition(m_connections.begin(), m_connections.end(),
                                 [](const auto& c) { return !c->finished; });
        std::move(it, m_connections.end(), std::back_inserter(done));
        m_connections.erase(it, m_connections.end());
    }
    for (auto& c : done) {
        c->thread.join();
        int fd = c->fd;
        CWireSocket::Close(fd);
    }
}

COnvifServer::Kind COnvifServer::Sniff(int fd) const
{
    static const char kMagic[] = {'D', 'V', 'S', 'M'};
    char buf[kSniffBytes];
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kSniffMs);
    while (!m_stop && std::chrono::steady_clock::now() < until) {
        if (!CWireSocket::WaitReadable(fd, kServePollMs))
            continue;
        // Peeking leaves the bytes in the socket, so whichever protocol is chosen reads its first
        // message whole.
        const ssize_t n = recv(fd, buf, sizeof buf, MSG_PEEK);
        if (n <= 0)
            return Kind::Unknown;
        const std::size_t have = static_cast<std::size_t>(n);
        // Compares only what has arrived: "DV" matches so far and waits for more, while "PO" goes
        // on to the text check at once.
        if (std::memcmp(buf, kMagic, std::min(have, sizeof kMagic)) == 0) {
            if (have >= sizeof kMagic)
                return Kind::Private;
        } else {
            const std::string text(buf, have);
            const auto eol = text.find("\r\n");
            if (eol != std::string::npos) {
                const std::string line = text.substr(0, eol);
                return EndsWith(line, " RTSP/1.0")                                  ? Kind::Rtsp
                       : EndsWith(line, " HTTP/1.1") || EndsWith(line, " HTTP/1.0") ? Kind::Http
                                                                                    : Kind::Unknown;
            }
            // A full buffer without a line end can't grow any further, so waiting longer would not
            // help.
            if (have == sizeof buf)
                return Kind::Unknown;
        }
        // Only part of the first line is here: look again shortly.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return Kind::Unknown;
}

void COnvifServer::Serve(Connection* c)
{
    switch (Sniff(c->fd)) {
    case Kind::Private: {
        // The device owns the descriptor from here on.
        m_device.AdoptConnection(c->fd.exchange(-1));
        break;
    }
    case Kind::Http:
        ServeHttp(c->fd);
        break;
    case Kind::Rtsp:
        CRtspSession(c->fd, m_device, m_soap, m_rtspDigest).Run([this] { return bool(m_stop); });
        break;
    case Kind::Unknown:
        break;
    }
    // After a handover the descriptor is -1 here, so the device's connection is left alone.
    if (c->fd >= 0)
        CWireSocket::Shutdown(c->fd);
    // Must come last: Prune joins and frees the connection once it sees this.
    c->finished = true;
}

void COnvifServer::ServeHttp(int fd)
{
    CHttpReader reader(fd);
    const auto stopped = [this] { return bool(m_stop); };
    while (m_device.WaitWhileStalled(stopped)) {
        bool got = false;
        if (!reader.Fill(kServePollMs, got))
            return;
        HttpRequest request;
        CHttpReader::Result result;
        // One Fill may bring several requests, so all complete ones are answered before waiting
        // for bytes again.
        while ((result = reader.Next(request)) == CHttpReader::Result::Request) {
            COnvifSoap::Reply reply;
            if (request.method == "POST") {
                reply = m_soap.Handle(request, stopped);
            } else {
                reply.status = 405;
                reply.headers.emplace_back("Allow", "POST");
            }
            std::string text = "HTTP/1.1 " + std::to_string(reply.status) + " " + Reason(reply.status) +
                               "\r\nServer: devsim\r\nContent-Length: " + std::to_string(reply.body.size()) +
                               "\r\n";
            for (const auto& [name, value] : reply.headers)
                text += name + ": " + value + "\r\n";
            const bool close =
                reply.reboot || request.Header("Connection") == "close" || request.version == "HTTP/1.0";
            text += close ? "Connection: close\r\n\r\n" : "\r\n";
            text += reply.body;
            if (reply.reboot)
                m_device.AcceptReboot();
            const bool sent = CWireSocket::SendAll(fd, std::vector<uint8_t>(text.begin(), text.end()));
            // An accepted reboot happens whether or not its reply got through.
            if (reply.reboot)
                m_device.ScheduleReboot();
            if (!sent || close)
                return;
        }
        if (result == CHttpReader::Result::Error)
            return;
    }
}
