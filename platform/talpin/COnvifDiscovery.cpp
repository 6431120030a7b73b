/*
 * Finds ONVIF devices by WS-Discovery. Search sends one probe from each multicast interface, or
 * from a single socket to a given target, and gathers the raw replies with their senders until the
 * time is up. Collect then turns them into one entry per device, with name and hardware from its
 * scopes and the MAC from the kernel's ARP table.
 */
#include "COnvifDiscovery.h"

#include "COnvifReply.h"
#include "CWireSocket.h"
#include "TalpinClock.h"

#include <QFile>
#include <QUrl>
#include <QUuid>

#include <arpa/inet.h>
#include <chrono>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <set>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The standard multicast group and port of WS-Discovery; a target given without a port is asked on
// the same one.
constexpr char kGroup[] = "239.255.255.250";
constexpr uint16_t kDiscoveryPort = 3702;

// A scope ending in "/name/Front%20Door" gives "Front Door" for the kind "name". The first match
// wins; without one the result is empty.
QString ScopeValue(const QStringList& scopes, const QString& kind)
{
    const QString prefix = QStringLiteral("onvif://www.onvif.org/%1/").arg(kind);
    for (const QString& s : scopes)
        if (s.startsWith(prefix))
            return QUrl::fromPercentEncoding(s.mid(prefix.size()).toUtf8());
    return {};
}

// One UDP socket per interface address, each sending the probe out of its own interface.
std::vector<int> OpenSockets(const std::string& target)
{
    std::vector<int> fds;
    // A named target needs no choice of interface: the socket is bound to any address and the
    // system's routing picks the way.
    if (!target.empty()) {
        uint16_t bound = 0;
        const int fd = CWireSocket::OpenUdp("0.0.0.0", 0, bound);
        if (fd >= 0)
            fds.push_back(fd);
        return fds;
    }
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return fds;
    for (ifaddrs* i = list; i; i = i->ifa_next) {
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET || !(i->ifa_flags & IFF_UP) ||
            !(i->ifa_flags & IFF_MULTICAST))
            continue;
        // The cast holds because entries without an address or of another family were skipped
        // above.
        const in_addr addr = reinterpret_cast<sockaddr_in*>(i->ifa_addr)->sin_addr;
        char text[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &addr, text, sizeof text);
        uint16_t bound = 0;
        const int fd = CWireSocket::OpenUdp(text, 0, bound);
        if (fd < 0)
            continue;
        const unsigned char ttl = 1;
        setsockopt(fd, IPPROTO_IP, IP_MULTICAST_TTL, &ttl, sizeof ttl);
        // Binding to the address does not choose the way out for multicast; without this option
        // the probes could all leave by the default interface. The TTL of 1 keeps them on the
        // local network.
        setsockopt(fd, IPPROTO_IP, IP_MULTICAST_IF, &addr, sizeof addr);
        fds.push_back(fd);
    }
    freeifaddrs(list);
    return fds;
}

} // namespace

// The message id goes in unescaped, so it must be free of XML's special characters, as a urn:uuid
// is.
QByteArray COnvifDiscovery::Probe(const QString& messageId)
{
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?><s:Envelope "
               "xmlns:s=\"http://www.w3.org/2003/05/soap-envelope\" "
               "xmlns:a=\"http://schemas.xmlsoap.org/ws/2004/08/addressing\" "
               "xmlns:d=\"http://schemas.xmlsoap.org/ws/2005/04/discovery\" "
               "xmlns:dn=\"http://www.onvif.org/ver10/network/wsdl\"><s:Header><a:MessageID>%1</a:MessageID>"
               "<a:To>urn:schemas-xmlsoap-org:ws:2005:04:discovery</a:To>"
               "<a:Action>http://schemas.xmlsoap.org/ws/2005/04/discovery/Probe</a:Action></s:Header>"
               "<s:Body><d:Probe><d:Types>dn:NetworkVideoTransmitter</d:Types></d:Probe></s:Body></"
               "s:Envelope>")
        .arg(messageId)
        .toUtf8();
}

std::vector<COnvifDiscovery::Found>
COnvifDiscovery::Collect(const std::vector<std::pair<QByteArray, QString>>& replies)
{
    std::vector<Found> out;
    std::set<QString> seen;
    for (const auto& [xml, sender] : replies) {
        for (const onvifreply::ProbeMatch& m : onvifreply::ReadProbeMatches(xml)) {
            // A device heard on two interfaces answers twice with the same endpoint; the first
            // reply is kept.
            if (!seen.insert(m.endpoint).second)
                continue;
            // Of several XAddrs, the one on the address that answered; a responder may answer for
            // devices other than itself, so the XAddr's host wins over the sender's.
            QUrl chosen(m.xaddrs.first());
            for (const QString& x : m.xaddrs)
                if (QUrl(x).host() == sender)
                    chosen = QUrl(x);
            Found f;
            f.endpoint = m.endpoint;
            f.host = chosen.host().isEmpty() ? sender : chosen.host();
            f.port = chosen.port(80);
            f.path = chosen.path(QUrl::FullyEncoded);
            f.name = ScopeValue(m.scopes, QStringLiteral("name"));
            f.hardware = ScopeValue(m.scopes, QStringLiteral("hardware"));
            f.mac = MacOf(f.host);
            out.push_back(std::move(f));
        }
    }
    return out;
}

// Finds only hosts given as an IPv4 address that the kernel has an entry for. The fourth column is
// the hardware address, all zeros while unresolved; the size check passes over the empty last
// line.
QString COnvifDiscovery::MacOf(const QString& host)
{
    QFile arp(QStringLiteral("/proc/net/arp"));
    if (!arp.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray& line : arp.readAll().split('\n')) {
        const QList<QByteArray> cols = line.simplified().split(' ');
        if (cols.size() >= 4 && QString::fromLatin1(cols[0]) == host && cols[3] != "00:00:00:00:00:00")
            return QString::fromLatin1(cols[3]);
    }
    return {};
}

// "cam" gives port 3702 and "cam:5000" gives 5000, while "cam:", "cam:0" and "cam:70000" are
// false, the last for not fitting 16 bits.
bool COnvifDiscovery::ReadTarget(const std::string& target, std::string& host, uint16_t& port)
{
    const auto colon = target.rfind(':');
    host = target.substr(0, colon);
    if (colon == std::string::npos) {
        port = kDiscoveryPort;
        return true;
    }
    bool ok = false;
    const ushort given = QString::fromStdString(target.substr(colon + 1)).toUShort(&ok);
    port = given;
    return ok && given != 0;
}

std::vector<COnvifDiscovery::Found> COnvifDiscovery::Search(int waitMs, const std::string& target)
{
    std::string host = kGroup;
    uint16_t port = kDiscoveryPort;
    if (!target.empty() && !ReadTarget(target, host, port))
        return {};
    std::vector<int> fds = OpenSockets(target);
    const QByteArray probe =
        Probe(QUuid::createUuid().toString(QUuid::WithoutBraces).prepend(QStringLiteral("urn:uuid:")));
    for (int fd : fds)
        CWireSocket::SendTo(fd, std::vector<uint8_t>(probe.begin(), probe.end()), host, port);
    std::vector<std::pair<QByteArray, QString>> replies;
    // Waits under 100 ms are raised to 100, so devices have some time to answer.
    const int64_t deadline = talpin::NowMs() + std::max(waitMs, 100);
    // Large enough for any UDP datagram, so no reply is cut off.
    std::vector<char> buf(65536);
    while (talpin::NowMs() < deadline) {
        for (int fd : fds) {
            // Several sockets take turns of 10 ms, so a silent one does not hold up the others; a
            // single one may wait out all the time left.
            if (!CWireSocket::WaitReadable(fd, fds.size() > 1 ? 10
                                                              : static_cast<int>(deadline - talpin::NowMs())))
                continue;
            sockaddr_in from{};
            socklen_t len = sizeof from;
            const ssize_t n =
                ::recvfrom(fd, buf.data(), buf.size(), 0, reinterpret_cast<sockaddr*>(&from), &len);
            if (n <= 0)
                continue;
            char text[INET_ADDRSTRLEN] = {};
            inet_ntop(AF_INET, &from.sin_addr, text, sizeof text);
            replies.emplace_back(QByteArray(buf.data(), static_cast<int>(n)), QString::fromLatin1(text));
        }
        // Without a socket nothing would wait, and the loop would spin until the deadline.
        if (fds.empty())
            break;
    }
    for (int& fd : fds)
        CWireSocket::Close(fd);
    // Parsed only after the listening is over, so slow parsing takes no time from the replies.
    return Collect(replies);
}
