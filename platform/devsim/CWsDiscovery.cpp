/*
 * Answers discovery probes from a background thread. A start method binds a UDP socket and hands
 * it to Run, which launches Loop; Loop drops datagrams from outside loopback, asks the owner's
 * callback for the current devices and sends back what Answers builds. Answers is static and
 * touches no socket, so it works without a running thread. The atomic m_running is how the owner
 * tells the thread to end.
 */
#include "CWsDiscovery.h"

#include "COnvifCrypto.h"
#include "COnvifXml.h"
#include "CWireSocket.h"

#include <tinyxml.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sstream>
#include <sys/socket.h>

namespace {

constexpr const char* kAddressing = "http://schemas.xmlsoap.org/ws/2004/08/addressing";
constexpr const char* kDiscovery = "http://schemas.xmlsoap.org/ws/2005/04/discovery";
constexpr const char* kGroup = "239.255.255.250";
constexpr uint16_t kGroupPort = 3702;
constexpr std::size_t kMaxProbeBytes = 65536;

std::string Uuid()
{
    const std::string h = onvifcrypto::Hex(onvifcrypto::RandomBytes(16));
    return h.substr(0, 8) + "-" + h.substr(8, 4) + "-" + h.substr(12, 4) + "-" + h.substr(16, 4) + "-" +
           h.substr(20);
}

// A probe without types asks for every device; with types, for one of ours (by local name, as clients
// use any prefix).
bool TypesMatch(const std::string& types)
{
    std::istringstream words(types);
    std::string word;
    bool any = false;
    while (words >> word) {
        any = true;
        // A word without a colon is taken whole; "dn:Device" gives "Device".
        const std::string local = word.substr(word.find(':') == std::string::npos ? 0 : word.find(':') + 1);
        if (local == "NetworkVideoTransmitter" || local == "Device")
            return true;
    }
    // Blank text yields no word and matches, while a list of foreign types alone, such as
    // "x:Printer", does not.
    return !any;
}

} // namespace

CWsDiscovery::CWsDiscovery(std::function<std::vector<Match>()> matches) : m_matches(std::move(matches)) {}

CWsDiscovery::~CWsDiscovery()
{
    Stop();
}

bool CWsDiscovery::StartUnicast(uint16_t port)
{
    uint16_t bound = 0;
    const int fd = CWireSocket::OpenUdp("127.0.0.1", port, bound);
    m_port = bound;
    return Run(fd);
}

bool CWsDiscovery::StartMulticast()
{
    uint16_t bound = 0;
    const int fd = CWireSocket::OpenUdp("0.0.0.0", kGroupPort, bound);
    if (fd < 0)
        return false;
    ip_mreq group{};
    inet_pton(AF_INET, kGroup, &group.imr_multiaddr);
    group.imr_interface.s_addr = htonl(INADDR_ANY);
    // Nothing owns fd until Run stores it, so a failed join has to close it here.
    if (setsockopt(fd, IPPROTO_IP, IP_ADD_MEMBERSHIP, &group, sizeof group) != 0) {
        int copy = fd;
        CWireSocket::Close(copy);
        return false;
    }
    m_port = bound;
    return Run(fd);
}

bool CWsDiscovery::Run(int fd)
{
    if (fd < 0)
        return false;
    m_fd = fd;
    // Set before the thread starts, or Loop could see false and end at once.
    m_running = true;
    // The object must be stopped by now: assigning over a thread that is still joinable terminates
    // the process.
    m_thread = std::thread(&CWsDiscovery::Loop, this);
    return true;
}

void CWsDiscovery::Stop()
{
    if (!m_running)
        return;
    m_running = false;
    // Loop sees the flag after at most one 100 ms wait and the datagram in hand. Closing the
    // socket before this join could leave it using a descriptor number already given to something
    // else. The caller must hold no lock that the device callback needs, or the join hangs.
    m_thread.join();
    CWireSocket::Close(m_fd);
}

void CWsDiscovery::Loop()
{
    std::vector<char> buf(kMaxProbeBytes);
    while (m_running) {
        if (!CWireSocket::WaitReadable(m_fd, 100))
            continue;
        sockaddr_in from{};
        socklen_t fromLen = sizeof from;
        const ssize_t n =
            recvfrom(m_fd, buf.data(), buf.size() - 1, 0, reinterpret_cast<sockaddr*>(&from), &fromLen);
        if (n <= 0 || (ntohl(from.sin_addr.s_addr) >> 24) != 127)
            continue;
        // The callback runs on this thread, afresh for each loopback datagram, so data it shares
        // with other threads needs guarding.
        for (const std::string& answer :
             Answers(std::string(buf.data(), static_cast<std::size_t>(n)), m_matches()))
            sendto(m_fd, answer.data(), answer.size(), MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&from),
                   fromLen);
    }
}

std::vector<std::string> CWsDiscovery::Answers(const std::string& probe, const std::vector<Match>& matches)
{
    TiXmlDocument doc;
    doc.Parse(probe.c_str());
    const TiXmlElement* envelope = doc.RootElement();
    if (doc.Error() || !envelope || onvifxml::LocalName(envelope) != "Envelope")
        return {};
    // Repeated in the reply, so the client gets back the SOAP version it spoke.
    const std::string soapNs = onvifxml::NamespaceOf(envelope);
    const TiXmlElement* body = onvifxml::Child(envelope, soapNs.c_str(), "Body");
    const TiXmlElement* p = onvifxml::Child(body, kDiscovery, "Probe");
    if (!p || !TypesMatch(onvifxml::Text(onvifxml::Child(p, kDiscovery, "Types"))))
        return {};
    // Returned as RelatesTo, by which a client pairs the answer with its probe.
    const std::string id = onvifxml::Text(
        onvifxml::Child(onvifxml::Child(envelope, soapNs.c_str(), "Header"), kAddressing, "MessageID"));
    std::vector<std::string> out;
    for (const Match& m : matches)
        out.push_back(
            std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<s:Envelope xmlns:s=\"") + soapNs +
            "\" xmlns:a=\"" + kAddressing + "\" xmlns:d=\"" + kDiscovery +
            "\" xmlns:dn=\"http://www.onvif.org/ver10/network/wsdl\""
            " xmlns:tds=\"http://www.onvif.org/ver10/device/wsdl\"><s:Header><a:MessageID>urn:uuid:" +
            Uuid() + "</a:MessageID><a:RelatesTo>" + onvifxml::Escape(id) +
            "</a:RelatesTo><a:To>http://schemas.xmlsoap.org/ws/2004/08/addressing/role/anonymous</a:To>"
            "<a:Action>http://schemas.xmlsoap.org/ws/2005/04/discovery/ProbeMatches</a:Action>"
            "</s:Header><s:Body><d:ProbeMatches><d:ProbeMatch><a:EndpointReference><a:Address>" +
            onvifxml::Escape(m.endpoint) +
            "</a:Address></a:EndpointReference><d:Types>dn:NetworkVideoTransmitter tds:Device</d:Types>"
            "<d:Scopes>" +
            onvifxml::Escape(m.scopes) + "</d:Scopes><d:XAddrs>" + onvifxml::Escape(m.xaddr) +
            "</d:XAddrs><d:MetadataVersion>1</d:MetadataVersion></d:ProbeMatch></d:ProbeMatches>"
            "</s:Body></s:Envelope>");
    return out;
}
