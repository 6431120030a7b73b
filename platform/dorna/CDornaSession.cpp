#include "CDornaSession.h"

#include "CDornaLibrary.h"
#include "CWireSocket.h"

#include <chrono>
#include <cstring>
#include <ctime>
#include <sys/socket.h>

using devsim::Cmd;
using devsim::CWireReader;
using devsim::CWireWriter;

namespace {

constexpr int kPollMs = 100;
constexpr int kLogoutWaitMs = 1000;
// Live data beyond this backlog is dropped rather than queued without end behind a slow callback.
constexpr std::size_t kMaxQueuedBytes = 64u << 20;

int64_t NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

CDornaSession::CDornaSession(int32_t loginId, std::string address, uint16_t port, int waitMs)
    : m_loginId(loginId), m_address(std::move(address)), m_port(port), m_waitMs(waitMs)
{}

CDornaSession::~CDornaSession()
{
    Close();
}

int32_t CDornaSession::Open(int tries, const std::string& user, const std::string& password, int32_t linkMode,
                            LoginInfo& info)
{
    for (int i = 0; i < std::max(1, tries) && m_fd < 0; ++i)
        m_fd = CWireSocket::ConnectTcp(m_address, m_port, m_waitMs);
    if (m_fd < 0)
        return Dorna_CONNECT_DEVICE_ERROR;
    m_alive = true;
    m_lastRx = NowMs();
    m_reader = std::thread(&CDornaSession::ReadLoop, this);
    m_dispatcher = std::thread([self = shared_from_this()] { self->DispatchLoop(); });

    CWireWriter w(Cmd::Login, 0, NextSeq());
    w.Text(user).Text(password).I32(linkMode);
    std::vector<uint8_t> reply;
    int32_t err = Call(w, m_waitMs, reply);
    if (err != 0)
        return err;
    CWireReader r(reply.data(), reply.size());
    const int32_t result = r.I32();
    if (!r.ok()) {
        Garbled();
        return Dorna_SDK_NET_ERROR;
    }
    if (result < 0)
        return r.Done() ? result : Dorna_SDK_NET_ERROR;
    info.serial = r.Text();
    info.softVersion = r.Text();
    info.hardVersion = r.Text();
    info.channels = r.I32();
    info.digitalChannels = r.I32();
    info.alarmIn = r.I32();
    info.alarmOut = r.I32();
    info.talkIn = r.I32();
    info.talkOut = r.I32();
    info.deviceType = r.I32();
    info.runSeconds = r.U32();
    if (!r.Done()) {
        Garbled();
        return Dorna_SDK_NET_ERROR;
    }
    return 0;
}

void CDornaSession::Close()
{
    if (m_closing.exchange(true))
        return;
    if (m_alive) {
        CWireWriter w(Cmd::Logout, 0, NextSeq());
        std::vector<uint8_t> reply;
        Call(w, kLogoutWaitMs, reply);
    }
    m_alive = false;
    CWireSocket::Shutdown(m_fd);
    if (m_reader.joinable())
        m_reader.join();
    m_pendCv.notify_all();
    std::vector<std::thread> workers;
    {
        std::lock_guard lock(m_workerMutex);
        workers.swap(m_workers);
    }
    for (auto& t : workers)
        t.join();
    {
        std::lock_guard lock(m_queueMutex);
        m_dispatchStop = true;
    }
    m_queueCv.notify_all();
    if (m_dispatcher.joinable()) {
        if (m_dispatcher.get_id() == std::this_thread::get_id())
            m_dispatcher.detach();
        else
            m_dispatcher.join();
    }
    std::lock_guard lock(m_streamMutex);
    for (auto& [id, s] : m_streams)
        if (s.file) {
            std::fclose(s.file);
            s.file = nullptr;
        }
    CWireSocket::Close(m_fd);
}

int32_t CDornaSession::Call(CWireWriter& w, int timeoutMs, std::vector<uint8_t>& reply)
{
    const std::vector<uint8_t>& frame = w.Finish();
    const uint32_t seq = static_cast<uint32_t>(frame[8] | frame[9] << 8 | frame[10] << 16 | frame[11] << 24);
    if (!m_alive)
        return Dorna_CONNECT_DEVICE_ERROR;
    {
        std::lock_guard lock(m_pendMutex);
        m_pending[seq] = Pending{};
    }
    bool sent;
    {
        std::lock_guard lock(m_sendMutex);
        sent = CWireSocket::SendAll(m_fd, frame);
    }
    std::unique_lock lock(m_pendMutex);
    if (sent)
        m_pendCv.wait_for(lock, std::chrono::milliseconds(std::max(0, timeoutMs)),
                          [&] { return m_pending[seq].done || !m_alive; });
    Pending p = std::move(m_pending[seq]);
    m_pending.erase(seq);
    if (!p.done)
        return sent && m_alive ? Dorna_SDK_TIMEOUT : Dorna_CONNECT_DEVICE_ERROR;
    reply = std::move(p.payload);
    return 0;
}

bool CDornaSession::Post(CWireWriter& w)
{
    if (!m_alive)
        return false;
    std::lock_guard lock(m_sendMutex);
    return CWireSocket::SendAll(m_fd, w.Finish());
}

void CDornaSession::Garbled()
{
    std::fprintf(stderr, "dorna: %s:%u sent a malformed frame; closing the connection\n", m_address.c_str(),
                 m_port);
    CWireSocket::Shutdown(m_fd);
}

void CDornaSession::ReadLoop()
{
    devsim::CFrameParser parser;
    devsim::FrameHeader h;
    std::vector<uint8_t> payload;
    std::vector<uint8_t> buf(64 * 1024);
    while (true) {
        if (!CWireSocket::WaitReadable(m_fd, kPollMs)) {
            // A device that stops its heartbeat is gone even when the socket says nothing.
            if (NowMs() - m_lastRx > m_waitMs)
                break;
            continue;
        }
        const ssize_t n = recv(m_fd, buf.data(), buf.size(), 0);
        if (n <= 0)
            break;
        m_lastRx = NowMs();
        parser.Append(buf.data(), static_cast<std::size_t>(n));
        devsim::CFrameParser::Result res;
        bool ok = true;
        while (ok && (res = parser.Next(h, payload)) == devsim::CFrameParser::Result::Frame)
            ok = HandleFrame(h, payload);
        if (!ok || res == devsim::CFrameParser::Result::Error) {
            Garbled();
            break;
        }
    }
    Fail();
}

bool CDornaSession::HandleFrame(const devsim::FrameHeader& h, std::vector<uint8_t>& payload)
{
    if (h.flags == devsim::kFlagReply) {
        std::lock_guard lock(m_pendMutex);
        auto it = m_pending.find(h.seq);
        if (it != m_pending.end()) {
            it->second.done = true;
            it->second.payload = std::move(payload);
            m_pendCv.notify_all();
        }
        return true;
    }
    if (h.flags != devsim::kFlagPush)
        return false;
    CWireReader r(payload.data(), payload.size());
    Event e;
    switch (h.cmd) {
    case Cmd::Heartbeat:
        return r.Done();
    case Cmd::MediaData:
    case Cmd::TalkData: {
        e.type = h.cmd == Cmd::MediaData ? EventType::Data : EventType::Talk;
        e.id = static_cast<int32_t>(r.U32());
        uint32_t size = 0;
        const uint8_t* p = r.Bytes(size);
        if (!r.Done())
            return false;
        e.bytes.assign(p, p + size);
        break;
    }
    case Cmd::MediaPos:
        e.type = EventType::Pos;
        e.id = static_cast<int32_t>(r.U32());
        e.v1 = static_cast<int32_t>(r.U32());
        e.v2 = static_cast<int32_t>(r.U32());
        break;
    case Cmd::MediaEnd:
        e.type = EventType::End;
        e.id = static_cast<int32_t>(r.U32());
        e.v1 = r.I32();
        break;
    case Cmd::Alarm:
        e.type = EventType::Alarm;
        e.v1 = r.I32();
        e.v2 = r.I32();
        e.v3 = r.I32();
        e.time = r.I64();
        e.text = r.Text();
        break;
    case Cmd::UpgradeState:
        e.type = EventType::Upgrade;
        e.id = static_cast<int32_t>(r.U32());
        e.v1 = r.I32();
        e.v2 = r.I32();
        e.v3 = r.I32();
        break;
    default:
        return false;
    }
    if (!r.Done())
        return false;
    Enqueue(std::move(e));
    return true;
}

void CDornaSession::Fail()
{
    const bool wasAlive = m_alive.exchange(false);
    {
        std::lock_guard lock(m_pendMutex);
        m_pendCv.notify_all();
    }
    if (wasAlive && !m_closing) {
        Event e;
        e.type = EventType::Disconnect;
        Enqueue(std::move(e));
    }
}

void CDornaSession::Enqueue(Event e)
{
    {
        std::lock_guard lock(m_queueMutex);
        if (m_dispatchStop)
            return;
        if (e.type == EventType::Data && m_queuedBytes > kMaxQueuedBytes) {
            std::lock_guard streams(m_streamMutex);
            auto it = m_streams.find(e.id);
            if (it != m_streams.end() && it->second.kind == Kind::Live)
                return;
        }
        m_queuedBytes += e.bytes.size();
        m_queue.push_back(std::move(e));
    }
    m_queueCv.notify_one();
}

void CDornaSession::DispatchLoop()
{
    while (true) {
        Event e;
        {
            std::unique_lock lock(m_queueMutex);
            m_queueCv.wait(lock, [this] { return m_dispatchStop || !m_queue.empty(); });
            if (m_dispatchStop)
                return;
            e = std::move(m_queue.front());
            m_queue.pop_front();
            m_queuedBytes -= e.bytes.size();
        }
        std::lock_guard busy(m_dispatchMutex);
        Process(e);
    }
}

void CDornaSession::Process(Event& e)
{
    CDornaLibrary& lib = CDornaLibrary::Get();
    if (e.type == EventType::Disconnect) {
        lib.NotifyDisconnect(m_loginId, m_address, m_port);
        return;
    }
    if (e.type == EventType::Alarm) {
        SDK_ALARM_INFO info{};
        info.nChannel = e.v1;
        info.iEvent = e.v2;
        info.iStatus = e.v3;
        std::time_t t = static_cast<std::time_t>(e.time);
        std::tm tm{};
        localtime_r(&t, &tm);
        info.SysTime = {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_wday,
                        tm.tm_hour,        tm.tm_min,     tm.tm_sec,  0};
        std::strncpy(info.pExtInfo, e.text.c_str(), sizeof info.pExtInfo - 1);
        lib.NotifyMessage(m_loginId, reinterpret_cast<char*>(&info), sizeof info);
        return;
    }
    Stream s;
    std::vector<Event> held;
    {
        std::lock_guard lock(m_streamMutex);
        auto it = m_streams.find(e.id);
        if (it == m_streams.end())
            return;
        auto hold = m_held.find(e.id);
        if (e.type == EventType::Release) {
            if (hold != m_held.end()) {
                held = std::move(hold->second);
                m_held.erase(hold);
            }
        } else if (hold != m_held.end()) {
            hold->second.push_back(std::move(e));
            return;
        }
        s = it->second;
        // The dispatcher closes a finished download's file; nobody else may close it again.
        if (e.type == EventType::End)
            it->second.file = nullptr;
        if (e.type == EventType::Pos)
            it->second.total = static_cast<uint32_t>(e.v1);
        if (e.type == EventType::Upgrade)
            it->second.upgradeState = e.v1;
    }
    switch (e.type) {
    case EventType::Release:
        for (Event& h : held)
            Process(h);
        break;
    case EventType::Data:
        if (s.file)
            std::fwrite(e.bytes.data(), 1, e.bytes.size(), s.file);
        if (s.dataCb)
            s.dataCb(e.id, Dorna_REAL_DATA_STREAM, e.bytes.data(), static_cast<int32_t>(e.bytes.size()),
                     s.dataUser);
        break;
    case EventType::Talk:
        if (s.voiceCb)
            s.voiceCb(e.id, reinterpret_cast<char*>(e.bytes.data()), static_cast<uint32_t>(e.bytes.size()), 1,
                      s.voiceUser);
        break;
    case EventType::Pos:
        if (s.posCb)
            s.posCb(e.id, static_cast<uint32_t>(e.v1), static_cast<uint32_t>(e.v2), s.posUser);
        break;
    case EventType::End:
        if (s.kind == Kind::Live) {
            lib.NotifySubDisconnect(m_loginId, e.id, s.channel);
            break;
        }
        if (s.file)
            std::fclose(s.file);
        if (s.posCb)
            s.posCb(e.id, s.total, 0xFFFFFFFFu, s.posUser);
        break;
    case EventType::Upgrade:
        if (s.upgradeCb)
            s.upgradeCb(m_loginId, e.id, e.v2, e.v3, s.upgradeUser);
        break;
    default:
        break;
    }
}

void CDornaSession::AddStream(int32_t id, const Stream& s)
{
    std::lock_guard lock(m_streamMutex);
    m_streams[id] = s;
    m_held[id];
}

void CDornaSession::Ready(int32_t id)
{
    Event e;
    e.type = EventType::Release;
    e.id = id;
    Enqueue(std::move(e));
}

bool CDornaSession::RemoveStream(int32_t id)
{
    FILE* file = nullptr;
    {
        std::lock_guard lock(m_streamMutex);
        auto it = m_streams.find(id);
        if (it == m_streams.end())
            return false;
        file = it->second.file;
        m_streams.erase(it);
        m_held.erase(id);
    }
    if (m_dispatcher.get_id() != std::this_thread::get_id()) {
        // Waits out a delivery of this stream that may be running right now.
        std::lock_guard barrier(m_dispatchMutex);
    }
    if (file)
        std::fclose(file);
    return true;
}

bool CDornaSession::SetDataCallback(int32_t id, fRealDataCallBack cb, intptr_t user)
{
    std::lock_guard lock(m_streamMutex);
    auto it = m_streams.find(id);
    if (it == m_streams.end())
        return false;
    it->second.dataCb = cb;
    it->second.dataUser = user;
    return true;
}

bool CDornaSession::SetFile(int32_t id, FILE* file)
{
    std::lock_guard lock(m_streamMutex);
    auto it = m_streams.find(id);
    if (it == m_streams.end())
        return false;
    it->second.file = file;
    return true;
}

bool CDornaSession::UpgradeState(int32_t id, int32_t& state)
{
    std::lock_guard lock(m_streamMutex);
    auto it = m_streams.find(id);
    if (it == m_streams.end() || it->second.kind != Kind::Upgrade)
        return false;
    state = it->second.upgradeState;
    return true;
}

void CDornaSession::ReportUpgrade(int32_t id, int32_t state, int32_t total, int32_t sent)
{
    Event e;
    e.type = EventType::Upgrade;
    e.id = id;
    e.v1 = state;
    e.v2 = total;
    e.v3 = sent;
    Enqueue(std::move(e));
}

void CDornaSession::AddWorker(std::thread t)
{
    std::lock_guard lock(m_workerMutex);
    m_workers.push_back(std::move(t));
}
