/*
 * Runs a set of simulated devices and one UDP thread that answers searches, serial lookups and
 * address changes for them. Start opens the discovery sockets first and the devices last; Stop
 * takes the devices down before the thread and its sockets. Calls that take an index fetch the
 * device with `at`, so one out of range, negative ones included, throws std::out_of_range. The
 * discovery thread walks m_devices without a lock, which is why the list has to be complete before
 * Start.
 */
#include "CDevSim.h"

#include "COnvifCrypto.h"
#include "COnvifServer.h"
#include "CSimDevice.h"
#include "CSimVendor.h"
#include "CWireSocket.h"
#include "CWsDiscovery.h"
#include "DevsimProtocol.h"

#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>

using devsim::Cmd;
using devsim::CWireReader;
using devsim::CWireWriter;

CDevSim::CDevSim() = default;

CDevSim::~CDevSim()
{
    Stop();
}

int CDevSim::AddDevice(const DevsimDeviceConfig& config)
{
    auto dev = std::make_unique<CSimDevice>(config);
    // The function walks the list when it is called, not now, so it also sees devices added later.
    // It leaves out the asking device and those that are offline, and it relies on this object
    // outliving its devices.
    dev->SetNeighbours([this](const CSimDevice* self) {
        std::vector<devsim::DeviceEntry> out;
        for (const auto& d : m_devices)
            if (d.get() != self && d->IsOnline())
                out.push_back(d->Entry());
        return out;
    });
    m_devices.push_back(std::move(dev));
    // The index is the position in m_devices; nothing is removed from that list, so it stays valid
    // for the simulator's whole life.
    return static_cast<int>(m_devices.size()) - 1;
}

bool CDevSim::Start()
{
    // While running, a second call does not touch the devices; one that was stopped by itself
    // comes back through StartDevice.
    if (m_running)
        return true;
    uint16_t bound = 0;
    m_discoveryFd = CWireSocket::OpenUdp(devsim::kDiscoveryAddress, m_discoveryPort, bound);
    if (m_discoveryFd < 0)
        return false;
    m_discoveryPort = bound;
    if (m_wsWanted) {
        m_wsDiscovery = std::make_unique<CWsDiscovery>([this] { return OnvifMatches(); });
        if (!(m_wsMulticast ? m_wsDiscovery->StartMulticast() : m_wsDiscovery->StartUnicast(m_wsPort))) {
            m_wsDiscovery.reset();
            // Stop returns early while m_running is false, so a socket opened before this failure
            // has to be closed here.
            CWireSocket::Close(m_discoveryFd);
            return false;
        }
        m_wsPort = m_wsDiscovery->Port();
    }
    // Set before the thread is created, since DiscoveryLoop ends as soon as it reads false.
    m_running = true;
    m_discoveryThread = std::thread(&CDevSim::DiscoveryLoop, this, m_discoveryFd);
    bool ok = true;
    // Start stands left of `&&` so that it still runs after an earlier device has failed. A false
    // result therefore leaves the simulator running with the devices that did start, until Stop is
    // called.
    for (auto& d : m_devices)
        ok = d->Start() && ok;
    return ok;
}

void CDevSim::Stop()
{
    // Two passes, so that no device is being stopped while the lifecycle of another is still to be
    // cancelled. Both run even when m_running is false, because StartDevice can bring up a device
    // without Start.
    for (auto& d : m_devices)
        d->CancelLifecycle();
    for (auto& d : m_devices)
        d->Stop();
    if (!m_running)
        return;
    m_running = false;
    // The loop still uses the socket until it sees the flag, which can take one wait period, so
    // the join comes before the close.
    if (m_discoveryThread.joinable())
        m_discoveryThread.join();
    // The port members keep their values, so a later Start asks for the same ports again.
    m_wsDiscovery.reset();
    CWireSocket::Close(m_discoveryFd);
}

bool CDevSim::StartDevice(int index)
{
    return m_devices.at(static_cast<std::size_t>(index))->Start();
}

void CDevSim::StopDevice(int index)
{
    CSimDevice& d = *m_devices.at(static_cast<std::size_t>(index));
    // Same order as in Stop: the lifecycle first, then the device itself.
    d.CancelLifecycle();
    d.Stop();
}

void CDevSim::StallDevice(int index)
{
    m_devices.at(static_cast<std::size_t>(index))->Stall();
}

void CDevSim::ResumeDevice(int index)
{
    m_devices.at(static_cast<std::size_t>(index))->Resume();
}

std::string CDevSim::DeviceAddress(int index) const
{
    return m_devices.at(static_cast<std::size_t>(index))->Address();
}

uint16_t CDevSim::DevicePort(int index) const
{
    return m_devices.at(static_cast<std::size_t>(index))->Port();
}

bool CDevSim::IsOnline(int index) const
{
    return m_devices.at(static_cast<std::size_t>(index))->IsOnline();
}

int CDevSim::InjectAlarm(int index, int channel, int event, int status, const std::string& extra)
{
    return m_devices.at(static_cast<std::size_t>(index))->PushAlarm(channel, event, status, extra);
}

// The time range spans the whole of int64_t, so no recording is left out because of its time;
// kMaxFiles is passed as the limit.
std::vector<DevsimRecord> CDevSim::Records(int index, int channel) const
{
    return m_devices.at(static_cast<std::size_t>(index))
        ->Recordings()
        .Find(channel, 0, INT64_MIN, INT64_MAX, devsim::kMaxFiles);
}

std::vector<uint8_t> CDevSim::RecordBytes(int index, int channel, const std::string& name) const
{
    // If ByName fills nothing in, the caller gets an empty vector, so a missing recording and an
    // empty one look the same here.
    CSimRecordings::Content c;
    m_devices.at(static_cast<std::size_t>(index))->Recordings().ByName(channel, name, c);
    return c.bytes;
}

std::vector<uint8_t> CDevSim::RecordBytesByTime(int index, int channel, int64_t begin, int64_t end) const
{
    CSimRecordings::Content c;
    m_devices.at(static_cast<std::size_t>(index))->Recordings().ByTime(channel, begin, end, c);
    return c.bytes;
}

std::optional<std::vector<uint8_t>> CDevSim::Config(int index, int command, int channel) const
{
    return m_devices.at(static_cast<std::size_t>(index))->GetConfig(command, channel);
}

DevsimPtzState CDevSim::Ptz(int index, int channel) const
{
    return m_devices.at(static_cast<std::size_t>(index))->PtzState(channel);
}

int64_t CDevSim::DeviceTime(int index) const
{
    return m_devices.at(static_cast<std::size_t>(index))->Now();
}

void CDevSim::SetDeviceTime(int index, int64_t time)
{
    m_devices.at(static_cast<std::size_t>(index))->SetNow(time);
}

std::size_t CDevSim::TalkBytesReceived(int index) const
{
    return m_devices.at(static_cast<std::size_t>(index))->TalkBytes();
}

std::vector<uint8_t> CDevSim::TalkDataReceived(int index) const
{
    return m_devices.at(static_cast<std::size_t>(index))->TalkData();
}

std::vector<std::chrono::steady_clock::time_point> CDevSim::LoginTimes(int index) const
{
    return m_devices.at(static_cast<std::size_t>(index))->LoginTimes();
}

int CDevSim::Upgrades(int index) const
{
    return m_devices.at(static_cast<std::size_t>(index))->Upgrades();
}

int CDevSim::Reboots(int index) const
{
    return m_devices.at(static_cast<std::size_t>(index))->Reboots();
}

int CDevSim::KeyFrameRequests(int index) const
{
    return m_devices.at(static_cast<std::size_t>(index))->KeyFrameRequests();
}

std::vector<std::string> CDevSim::RtspLog(int index) const
{
    return m_devices.at(static_cast<std::size_t>(index))->RtspLog();
}

void CDevSim::EndRtspSessions(int index, int channel)
{
    m_devices.at(static_cast<std::size_t>(index))->EndRtspSessions(channel);
}

void CDevSim::SetWsDiscovery(uint16_t port, bool multicast)
{
    // Only stores the wish; the responder is created by the next Start that finds the simulator
    // not running.
    m_wsWanted = true;
    m_wsPort = port;
    m_wsMulticast = multicast;
}

uint16_t CDevSim::WsDiscoveryPort() const
{
    // The responder exists only from a successful Start until Stop, while m_wsPort holds the
    // requested or last used port in between, hence the test on the pointer.
    return m_wsDiscovery ? m_wsPort : 0;
}

std::string CDevSim::OnvifAddress(int index) const
{
    const CSimDevice& d = *m_devices.at(static_cast<std::size_t>(index));
    if (!d.Onvif())
        return {};
    // The path comes from the device's configuration, so a list file's `servicepath` changes it.
    return "http://" + d.Address() + ":" + std::to_string(d.Port()) + d.Config().onvifDevicePath;
}

std::vector<DevsimPreset> CDevSim::OnvifPresets(int index, int channel) const
{
    const CSimDevice& d = *m_devices.at(static_cast<std::size_t>(index));
    return d.Onvif() ? d.Onvif()->Soap().Presets(channel) : std::vector<DevsimPreset>{};
}

unsigned CDevSim::OnvifRequests(int index, const std::string& operation) const
{
    const CSimDevice& d = *m_devices.at(static_cast<std::size_t>(index));
    return d.Onvif() ? d.Onvif()->Soap().Requests(operation) : 0;
}

std::string CDevSim::OnvifTimeZone(int index) const
{
    const CSimDevice& d = *m_devices.at(static_cast<std::size_t>(index));
    return d.Onvif() ? d.Onvif()->Soap().TimeZone() : std::string();
}

bool CDevSim::OnvifDaylightSavings(int index) const
{
    const CSimDevice& d = *m_devices.at(static_cast<std::size_t>(index));
    return d.Onvif() && d.Onvif()->Soap().DaylightSavings();
}

// Describes the ONVIF devices that are online at the moment of the call; others are skipped, but
// still count for the index used below.
std::vector<CWsDiscovery::Match> CDevSim::OnvifMatches() const
{
    std::vector<CWsDiscovery::Match> out;
    for (std::size_t i = 0; i < m_devices.size(); ++i) {
        const CSimDevice& d = *m_devices[i];
        if (!d.Onvif() || !d.IsOnline())
            continue;
        // The index goes into the hash so that two devices configured with the same serial and MAC
        // still get different endpoints. Adding the devices in another order changes their
        // endpoints.
        const DevsimDeviceConfig& c = d.Config();
        // One endpoint per device that stays across restarts, as a camera's does.
        const std::string h = onvifcrypto::Md5Hex(c.serial + "/" + c.mac + "/" + std::to_string(i));
        // The scopes below form one space-separated list, so a space in the name would split its
        // entry: "Front Door" becomes "Front%20Door". Other characters pass through unchanged.
        std::string name;
        for (const char ch : c.name)
            name += ch == ' ' ? std::string("%20") : std::string(1, ch);
        // The 32 hex digits of the MD5 are cut into 8-4-4-4-12 to give the text form of a UUID.
        out.push_back({"urn:uuid:" + h.substr(0, 8) + "-" + h.substr(8, 4) + "-" + h.substr(12, 4) + "-" +
                           h.substr(16, 4) + "-" + h.substr(20),
                       OnvifAddress(static_cast<int>(i)),
                       "onvif://www.onvif.org/type/video_encoder onvif://www.onvif.org/Profile/Streaming "
                       "onvif://www.onvif.org/name/" +
                           name + " onvif://www.onvif.org/hardware/" + c.hardVersion});
    }
    return out;
}

std::size_t CDevSim::Connections(int index) const
{
    return m_devices.at(static_cast<std::size_t>(index))->ConnectionCount();
}

// Handles one datagram per round and answers to the address it came from. The socket is passed in
// by value, and Start and Stop keep it open for as long as this thread runs.
void CDevSim::DiscoveryLoop(int fd)
{
    std::vector<uint8_t> buf(devsim::kMaxDatagram);
    while (m_running) {
        // The wait is bounded so that m_running is looked at again even when no datagram arrives;
        // Stop depends on that to join the thread.
        if (!CWireSocket::WaitReadable(fd, 100))
            continue;
        sockaddr_in from{};
        socklen_t fromLen = sizeof from;
        const ssize_t n =
            recvfrom(fd, buf.data(), buf.size(), 0, reinterpret_cast<sockaddr*>(&from), &fromLen);
        devsim::FrameHeader h;
        const uint8_t* payload = nullptr;
        // A datagram that is empty, cannot be decoded or carries a flag gets no answer. Requests
        // have no flags, while the answers sent below carry kFlagReply.
        if (n <= 0 || !devsim::DecodeDatagram(buf.data(), static_cast<std::size_t>(n), h, payload) ||
            h.flags != 0)
            continue;
        char addr[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &from.sin_addr, addr, sizeof addr);
        const uint16_t port = ntohs(from.sin_port);
        CWireReader r(payload, h.length);
        // Only a VendorSearch carries a vendor number; -1, or any negative number sent, means
        // devices of all vendors.
        const int vendor = h.cmd == Cmd::VendorSearch ? r.I32() : -1;
        if ((h.cmd == Cmd::Search || h.cmd == Cmd::VendorSearch) && r.Done()) {
            for (const auto& d : m_devices) {
                if (!d->IsOnline() || (vendor >= 0 && d->Config().vendorType != vendor))
                    continue;
                // Each matching device answers in a datagram of its own, with the request's
                // sequence number so the client can pair them. A search that matches nothing gets
                // no reply at all.
                CWireWriter w(h.cmd, devsim::kFlagReply, h.seq);
                devsim::WriteDeviceEntry(w, d->Entry());
                CWireSocket::SendTo(fd, w.Finish(), addr, port);
            }
        } else if (h.cmd == Cmd::Resolve) {
            const std::string serial = r.Text();
            if (!r.Done())
                continue;
            // Unlike a search, a lookup is answered even when nothing is found, with an empty
            // address and port 0 so the layout stays the same. An empty serial matches no device,
            // and if several online devices share a serial, the last one added wins.
            CWireWriter w(Cmd::Resolve, devsim::kFlagReply, h.seq);
            const CSimDevice* found = nullptr;
            for (const auto& d : m_devices)
                if (d->IsOnline() && !serial.empty() && d->Config().serial == serial)
                    found = d.get();
            if (found)
                w.I32(devsim::code::kOk).Text(found->Address()).U16(found->Port());
            else
                w.I32(devsim::code::kNotFound).Text("").U16(0);
            CWireSocket::SendTo(fd, w.Finish(), addr, port);
        } else if (h.cmd == Cmd::SetNet) {
            // The fields have to be read in the order they are sent. Those the simulator has no
            // use for are read and dropped, since that is the only way to reach the ones behind
            // them. Of the network settings, only the IP address and the TCP port are passed on.
            const std::string mac = r.Text();
            const std::string user = r.Text();
            const std::string password = r.Text();
            r.Text();
            uint8_t ip[4];
            uint8_t mask[4];
            uint8_t gw[4];
            r.Ip(ip);
            r.Ip(mask);
            r.Ip(gw);
            r.I32();
            const int32_t tcp = r.I32();
            for (int i = 0; i < 5; ++i)
                r.I32();
            r.U8();
            if (!r.Done())
                continue;
            int32_t result = devsim::code::kNotFound;
            // Offline devices are matched as well, and an empty MAC matches none. ChangeAddress
            // gets the user and password and supplies the result code; should several devices
            // share the MAC, each is asked and the last code is sent.
            for (auto& d : m_devices)
                if (!mac.empty() && d->Config().mac == mac)
                    result = d->ChangeAddress(user, password, CWireSocket::FormatIpv4(ip), tcp);
            CWireWriter w(Cmd::SetNet, devsim::kFlagReply, h.seq);
            w.I32(result);
            CWireSocket::SendTo(fd, w.Finish(), addr, port);
        }
    }
}
