/*
 * Runs one simulated device: the listener, the connections it accepts, and the state they answer
 * from, such as configuration, logs, pan and tilt positions and the clock offset. The accept
 * thread passes each new socket to the ONVIF server when the device has one, otherwise straight to
 * a CSimConnection. Start and Stop bring the listener up and down, and both a reboot and an
 * address change are built from them. Separate mutexes guard the address, the connection list, the
 * kept state, the stall flag and the reboot. Stop joins threads with its locks released, since
 * those threads may need them.
 */
#include "CSimDevice.h"

#include "COnvifServer.h"
#include "CSimConfigStore.h"
#include "CSimConnection.h"
#include "CSimVendor.h"
#include "CWireSocket.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr std::size_t kMaxLogs = 1024;
constexpr std::size_t kMaxConfigBytes = 1u << 20;
constexpr std::size_t kMaxConfigRecords = 4096;
constexpr std::size_t kMaxTalkBytes = 1u << 20;
// Bounds how long a stalled thread takes to notice that it was stopped.
constexpr int kStallPollMs = 50;
// Indexed by the type given to AddLog, so the order matters: 3 is "SaveConfig", 4 is "Reboot".
// Entry 0 is blank, and Logs takes 0 as any type.
const char* const kLogTypeNames[] = {"",       "LogIn",   "LogOut",  "SaveConfig",
                                     "Reboot", "SetTime", "Upgrade", "Alarm"};

} // namespace

CSimDevice::CSimDevice(const DevsimDeviceConfig& config)
    : m_config(config), m_startTime(static_cast<int64_t>(std::time(nullptr))),
      m_clockOffsetMs(int64_t(config.clockOffsetSeconds) * 1000)
{
    // The recordings are laid out back from the host's time, whatever clock offset is configured.
    m_recordings = std::make_unique<CSimRecordings>(m_config, m_startTime);
    m_configStore = std::make_unique<CSimConfigStore>(*this);
    if (m_config.vendorType == devsim::vendor::kOnvif)
        m_onvif = std::make_unique<COnvifServer>(*this);
    AddLog(4, "system", "power on");
}

CSimDevice::~CSimDevice()
{
    // Comes before Stop, or a pending reboot could start the listener again after it.
    CancelLifecycle();
    Stop();
}

bool CSimDevice::Start()
{
    std::lock_guard life(m_lifeMutex);
    if (m_online)
        return true;
    uint16_t bound = 0;
    m_listenFd = CWireSocket::ListenTcp(m_config.address, m_config.port, bound);
    if (m_listenFd < 0) {
        std::fprintf(stderr, "devsim: cannot listen on %s:%u\n", m_config.address.c_str(), m_config.port);
        return false;
    }
    // Keeps the port really bound, so a Start after a reboot asks for the same one and Entry
    // reports it.
    m_config.port = bound;
    // Set before the thread starts, because AcceptLoop ends as soon as it finds the device
    // offline.
    m_online = true;
    // The thread gets its own copy of the descriptor, as Stop resets m_listenFd while the thread
    // may still be running.
    m_acceptThread = std::thread(&CSimDevice::AcceptLoop, this, m_listenFd);
    return true;
}

void CSimDevice::Stop()
{
    int fd = -1;
    std::thread acceptThread;
    {
        // Not held while joining: connection threads read the address under it.
        std::lock_guard life(m_lifeMutex);
        // Only the call that turns m_online off does the teardown; another one returns here and
        // does not wait for it.
        if (!m_online)
            return;
        m_online = false;
        fd = m_listenFd;
        m_listenFd = -1;
        acceptThread = std::move(m_acceptThread);
    }
    // Shut down first to wake the accept thread, but closed only after the join, so the
    // descriptor's number cannot be reused while that thread still polls it.
    CWireSocket::Shutdown(fd);
    if (acceptThread.joinable())
        acceptThread.join();
    CWireSocket::Close(fd);
    // First: its connections may still hand private ones over.
    if (m_onvif)
        m_onvif->Stop();
    std::vector<std::shared_ptr<CSimConnection>> conns;
    {
        // The list is emptied under the lock and the connections are stopped outside it, because
        // stopping one waits for its threads.
        std::lock_guard lock(m_connMutex);
        conns.swap(m_connections);
    }
    for (auto& c : conns)
        c->Stop();
}

void CSimDevice::Stall()
{
    std::lock_guard lock(m_stallMutex);
    m_stalled = true;
}

void CSimDevice::Resume()
{
    {
        std::lock_guard lock(m_stallMutex);
        m_stalled = false;
    }
    m_stallCv.notify_all();
}

bool CSimDevice::WaitWhileStalled(const std::function<bool()>& stopped)
{
    // wait_for releases the mutex while it sleeps, so Resume can clear the flag. A device that is
    // not stalled gets its answer at once, which lets AcceptLoop use this as its loop condition.
    std::unique_lock lock(m_stallMutex);
    // Polled: what ends the wait is set without this lock.
    while (m_stalled && !stopped())
        m_stallCv.wait_for(lock, std::chrono::milliseconds(kStallPollMs));
    return !stopped();
}

void CSimDevice::AcceptLoop(int listenFd)
{
    while (WaitWhileStalled([this] { return !m_online; })) {
        // Waits at most 200 ms, so the loop goes back to check for a stop or a stall even when no
        // client comes.
        if (!CWireSocket::WaitReadable(listenFd, 200))
            continue;
        const int fd = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        // The device may have gone offline between the wait and the accept.
        if (!m_online) {
            close(fd);
            break;
        }
        if (m_onvif)
            m_onvif->Accept(fd);
        else
            AdoptConnection(fd);
    }
}

void CSimDevice::AdoptConnection(int fd)
{
    // Checked here too, because the ONVIF server can also hand over a socket, and by then the
    // device may be offline.
    if (!m_online) {
        close(fd);
        return;
    }
    auto conn = std::make_shared<CSimConnection>(fd, *this);
    PruneConnections();
    {
        std::lock_guard lock(m_connMutex);
        m_connections.push_back(conn);
    }
    conn->Start();
}

void CSimDevice::PruneConnections()
{
    std::vector<std::shared_ptr<CSimConnection>> done;
    {
        std::lock_guard lock(m_connMutex);
        // Partition moves the finished connections to the back, where they are taken off in one
        // piece. The order of the others may change. They are stopped after the lock is released,
        // since that waits for their threads.
        auto it = std::partition(m_connections.begin(), m_connections.end(),
                                 [](const auto& c) { return !c->Finished(); });
        done.assign(it, m_connections.end());
        m_connections.erase(it, m_connections.end());
    }
    for (auto& c : done)
        c->Stop();
}

std::size_t CSimDevice::ConnectionCount() const
{
    std::lock_guard lock(m_connMutex);
    // Finished connections stay in the list until the next one is adopted, so they are left out of
    // the count.
    return static_cast<std::size_t>(std::count_if(m_connections.begin(), m_connections.end(),
                                                  [](const auto& c) { return !c->Finished(); }));
}

bool CSimDevice::AcceptReboot()
{
    std::lock_guard lock(m_rebootMutex);
    return AcceptRebootLocked();
}

// The caller holds m_rebootMutex. On success no reboot thread is left joinable, which
// ScheduleReboot needs before it can assign a new one.
bool CSimDevice::AcceptRebootLocked()
{
    if (m_rebooting || m_cancel)
        return false;
    // The last reboot's thread has cleared the flag and holds nothing more.
    if (m_rebootThread.joinable())
        m_rebootThread.join();
    m_rebooting = true;
    ++m_reboots;
    AddLog(4, "system", "reboot");
    return true;
}

void CSimDevice::ScheduleReboot()
{
    // After AcceptReboot the flag is set and no thread exists, so only the thread is started here.
    // Without it, the reboot is accepted first.
    std::lock_guard lock(m_rebootMutex);
    // A running thread means the accepted reboot is already under way.
    if ((!m_rebooting && !AcceptRebootLocked()) || m_rebootThread.joinable())
        return;
    // Runs on a thread of its own because Stop waits for the accept and connection threads, and so
    // cannot run on one of them.
    m_rebootThread = std::thread([this] {
        Stop();
        std::unique_lock lock(m_rebootMutex);
        // Sleeps for the configured time away, but CancelLifecycle ends the wait at once and the
        // device then stays down.
        m_rebootCv.wait_for(lock, std::chrono::milliseconds(m_config.rebootMs), [this] { return m_cancel; });
        const bool cancelled = m_cancel;
        lock.unlock();
        if (!cancelled)
            Start();
        // Cleared only after Start, so IsOnline does not report the device back before it listens.
        lock.lock();
        m_rebooting = false;
    });
}

void CSimDevice::CancelLifecycle()
{
    {
        std::lock_guard lock(m_rebootMutex);
        // Wakes the waiting thread and also makes AcceptRebootLocked refuse new reboots until the
        // join is done.
        m_cancel = true;
    }
    m_rebootCv.notify_all();
    // Joined without the mutex, which the thread has to take again before it can end.
    if (m_rebootThread.joinable())
        m_rebootThread.join();
    std::lock_guard lock(m_rebootMutex);
    m_cancel = false;
}

std::string CSimDevice::Address() const
{
    std::lock_guard life(m_lifeMutex);
    return m_config.address;
}

uint16_t CSimDevice::Port() const
{
    std::lock_guard life(m_lifeMutex);
    return m_config.port;
}

devsim::DeviceEntry CSimDevice::Entry() const
{
    devsim::DeviceEntry e;
    std::lock_guard life(m_lifeMutex);
    e.hostName = m_config.name;
    CWireSocket::ParseIpv4(m_config.address, e.ip);
    // The network part matches the loopback addresses, the only ones ChangeAddress accepts.
    const uint8_t mask[4] = {255, 0, 0, 0};
    const uint8_t gw[4] = {127, 0, 0, 1};
    std::copy(mask, mask + 4, e.mask);
    std::copy(gw, gw + 4, e.gateway);
    e.mac = m_config.mac;
    e.serial = m_config.serial;
    if (!m_config.ipv6.empty()) {
        e.ipv6 = m_config.ipv6;
        e.linkLocal = "fe80::1";
        e.ipv6Gateway = "::1";
    }
    e.httpPort = 80;
    e.tcpPort = m_config.port;
    e.sslPort = 8443;
    e.udpPort = m_config.port + 1;
    e.maxConn = 10;
    e.maxBps = 0;
    e.hsDownload = 1;
    e.channels = static_cast<int32_t>(m_config.channels.size());
    e.deviceType = m_config.deviceType;
    return e;
}

void CSimDevice::SetNeighbours(std::function<std::vector<devsim::DeviceEntry>(const CSimDevice*)> provider)
{
    m_neighbours = std::move(provider);
}

std::vector<devsim::DeviceEntry> CSimDevice::Neighbours() const
{
    return m_neighbours ? m_neighbours(this) : std::vector<devsim::DeviceEntry>{};
}

uint32_t CSimDevice::RunSeconds() const
{
    // Counted on the host's clock from construction, so neither SetNow nor a reboot changes it.
    return static_cast<uint32_t>(static_cast<int64_t>(std::time(nullptr)) - m_startTime);
}

int32_t CSimDevice::CheckLogin(const std::string& user, const std::string& password)
{
    // The first account with the name decides. Its state is looked at before the password, so a
    // locked user is told so even when the password is right.
    for (const DevsimAccount& a : m_config.accounts) {
        if (a.user != user)
            continue;
        if (a.state == DevsimAccount::BlackListed)
            return devsim::code::kUserInBlacklist;
        if (a.state == DevsimAccount::Locked)
            return devsim::code::kUserLocked;
        return a.password == password ? devsim::code::kOk : devsim::code::kPasswordNotValid;
    }
    return devsim::code::kUserNotExist;
}

namespace {

int64_t WallMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace

int64_t CSimDevice::Now() const
{
    return (WallMs() + m_clockOffsetMs) / 1000;
}

void CSimDevice::SetNow(int64_t t)
{
    // Kept to the millisecond: a clock set to a second starts at its beginning, so reading it back
    // within that second gives the time set, whatever part of the host's second it was set in.
    m_clockOffsetMs = t * 1000 - WallMs();
}

void CSimDevice::NoteLogin()
{
    std::lock_guard lock(m_stateMutex);
    m_loginTimes.push_back(std::chrono::steady_clock::now());
}

std::vector<std::chrono::steady_clock::time_point> CSimDevice::LoginTimes() const
{
    std::lock_guard lock(m_stateMutex);
    return m_loginTimes;
}

void CSimDevice::NoteRtsp(const std::string& what)
{
    std::lock_guard lock(m_stateMutex);
    m_rtspLog.push_back(what);
}

std::vector<std::string> CSimDevice::RtspLog() const
{
    std::lock_guard lock(m_stateMutex);
    return m_rtspLog;
}

void CSimDevice::EndRtspSessions(int channel)
{
    std::lock_guard lock(m_stateMutex);
    ++m_rtspEnds[channel];
}

unsigned CSimDevice::RtspSessionEnds(int channel) const
{
    std::lock_guard lock(m_stateMutex);
    const auto it = m_rtspEnds.find(channel);
    // A channel never ended counts as 0, and looking it up adds no entry.
    return it == m_rtspEnds.end() ? 0 : it->second;
}

void CSimDevice::AddLog(int type, const std::string& user, const std::string& data)
{
    std::lock_guard lock(m_stateMutex);
    // The oldest entry makes room for the new one. The type must be within kLogTypeNames, as it is
    // used as an index unchecked.
    if (m_logs.size() >= kMaxLogs)
        m_logs.erase(m_logs.begin());
    m_logs.push_back({type, kLogTypeNames[type], user, data, Now()});
}

std::vector<CSimDevice::LogEntry> CSimDevice::Logs(int type, int64_t begin, int64_t end) const
{
    std::lock_guard lock(m_stateMutex);
    std::vector<LogEntry> out;
    // Both ends of the time span are included.
    for (const LogEntry& e : m_logs)
        if ((type == 0 || e.type == type) && e.time >= begin && e.time <= end)
            out.push_back(e);
    return out;
}

std::optional<std::vector<uint8_t>> CSimDevice::GetConfig(int command, int channel) const
{
    // The store is asked before m_stateMutex is taken, so it can call methods of this device that
    // lock it.
    if (CSimConfigStore::Handles(command))
        return m_configStore->Get(command, channel);
    std::lock_guard lock(m_stateMutex);
    auto it = m_configs.find({command, channel});
    if (it == m_configs.end())
        return std::nullopt;
    return it->second;
}

int32_t CSimDevice::SetConfig(int command, int channel, std::vector<uint8_t> data)
{
    if (CSimConfigStore::Handles(command))
        return m_configStore->Set(command, channel, data);
    // Data over the size limit is answered with kOk but not kept. The same goes for a new command
    // and channel pair once the table is full, while a pair already there can still be replaced.
    if (data.size() > kMaxConfigBytes)
        return devsim::code::kOk;
    std::lock_guard lock(m_stateMutex);
    if (m_configs.size() >= kMaxConfigRecords && !m_configs.count({command, channel}))
        return devsim::code::kOk;
    m_configs[{command, channel}] = std::move(data);
    return devsim::code::kOk;
}

int32_t CSimDevice::Ptz(int kind, int channel, int command, int p1, int p2, int p3, int p4)
{
    if (channel < 0 || channel >= static_cast<int>(m_config.channels.size()))
        return devsim::code::kIllegalParam;
    std::lock_guard lock(m_stateMutex);
    DevsimPtzState& s = m_ptz[channel];
    s.kind = kind;
    s.lastCommand = command;
    s.param1 = p1;
    s.param2 = p2;
    s.param3 = p3;
    // A nonzero fourth parameter marks a stop: it is counted as a command but moves nothing in the
    // Basic kind.
    s.stopped = p4 != 0;
    ++s.commands;
    if (kind == static_cast<int>(devsim::PtzKind::Position)) {
        s.pan = p1;
        s.tilt = p2;
        s.zoom = p3;
    } else if (kind == static_cast<int>(devsim::PtzKind::Basic) && !s.stopped) {
        // 0 up, 1 down, 2 left, 3 right, 8 and 9 zoom: a started move advances by its speed.
        const int step = std::max(1, p1);
        s.tilt += command == 0 ? step : command == 1 ? -step : 0;
        s.pan += command == 2 ? -step : command == 3 ? step : 0;
        s.zoom += command == 8 ? -step : command == 9 ? step : 0;
    }
    return devsim::code::kOk;
}

DevsimPtzState CSimDevice::PtzState(int channel) const
{
    std::lock_guard lock(m_stateMutex);
    auto it = m_ptz.find(channel);
    return it == m_ptz.end() ? DevsimPtzState{} : it->second;
}

void CSimDevice::FirmwareInstalled()
{
    ++m_upgrades;
    AddLog(6, "system", "firmware installed");
}

int CSimDevice::PushAlarm(int channel, int event, int status, const std::string& extra)
{
    std::vector<std::shared_ptr<CSimConnection>> conns;
    {
        // The copied pointers keep each connection alive during the sends, even if it is pruned
        // meanwhile, and a slow client does not hold up the list.
        std::lock_guard lock(m_connMutex);
        conns = m_connections;
    }
    int delivered = m_onvif ? m_onvif->Soap().PushAlarm(channel, event, status) : 0;
    for (auto& c : conns)
        if (c->SendAlarm(channel, event, status, extra))
            ++delivered;
    return delivered;
}

int32_t CSimDevice::ChangeAddress(const std::string& user, const std::string& password,
                                  const std::string& address, int32_t port)
{
    // Every login failure gives the same answer here, whether the user is unknown, locked or has a
    // wrong password.
    if (CheckLogin(user, password) != devsim::code::kOk)
        return devsim::code::kValidateError;
    uint8_t ip[4];
    if (!CWireSocket::ParseIpv4(address, ip) || ip[0] != 127 || port <= 0 || port > 65535)
        return devsim::code::kIllegalParam;
    // An offline device only has its settings changed; they take effect at the next Start. Stop
    // joins the accept and connection threads, so this must not be called on one of them.
    const bool wasOnline = m_online;
    Stop();
    {
        std::lock_guard life(m_lifeMutex);
        m_config.address = address;
        m_config.port = static_cast<uint16_t>(port);
    }
    AddLog(3, user, "network address " + address);
    if (wasOnline && !Start())
        return devsim::code::kIllegalParam;
    return devsim::code::kOk;
}

void CSimDevice::KeepTalkData(const uint8_t* data, std::size_t n)
{
    std::lock_guard lock(m_stateMutex);
    // A block that would pass the limit is dropped whole, though a later, smaller one may still
    // fit.
    if (m_talkData.size() + n <= kMaxTalkBytes)
        m_talkData.insert(m_talkData.end(), data, data + n);
}

std::vector<uint8_t> CSimDevice::TalkData() const
{
    std::lock_guard lock(m_stateMutex);
    return m_talkData;
}
