/*
 * Turns the events of one device link into calls of the program's callbacks and keeps the map of
 * open streams. The exported calls add and remove streams, while Deliver looks up the stream of an
 * event and copies its entry under m_streamMutex, then calls back without the lock. A download's
 * file belongs to its stream entry and is closed by exactly one of three paths: the end event,
 * RemoveStream or Close. Upgrade reports from a sender thread go through the same event queue as
 * the device's own events.
 */
#include "CDornaSession.h"

#include "CDornaLibrary.h"

#include <cstring>
#include <ctime>

CDornaSession::CDornaSession(int32_t loginId, std::string address, uint16_t port, int waitMs)
    : CDevLink(std::move(address), port, waitMs), m_loginId(loginId)
{}

CDornaSession::~CDornaSession()
{
    // The link's threads call the virtual Deliver and use the stream map, so they must stop before
    // this class's members are destroyed.
    Close();
}

int32_t CDornaSession::ErrorOf(Status st)
{
    switch (st) {
    case Status::Ok:
        return 0;
    case Status::Timeout:
        return Dorna_SDK_TIMEOUT;
    case Status::Garbled:
        return Dorna_SDK_NET_ERROR;
    case Status::Down:
        break;
    }
    // Down ends up here, as would a status value outside the enum.
    return Dorna_CONNECT_DEVICE_ERROR;
}

int32_t CDornaSession::Open(int tries, const std::string& user, const std::string& password, int32_t linkMode,
                            LoginInfo& info)
{
    int32_t result = 0;
    const Status st = CDevLink::Open(tries, user, password, linkMode, result, info);
    // Two kinds of failure leave here: a link failure is translated to a library number, while a
    // refusal by the device is returned as its own result.
    if (st != Status::Ok)
        return ErrorOf(st);
    return result;
}

void CDornaSession::Close()
{
    // The link stops before the files are closed, so no delivery is left that could write to them.
    CDevLink::Close();
    std::lock_guard lock(m_streamMutex);
    for (auto& [id, s] : m_streams)
        if (s.file) {
            std::fclose(s.file);
            // Cleared so that a second Close, such as the destructor's after a logout, doesn't
            // close the file twice.
            s.file = nullptr;
        }
}

int32_t CDornaSession::Call(devsim::CWireWriter& w, int timeoutMs, std::vector<uint8_t>& reply)
{
    return ErrorOf(Request(w, timeoutMs, reply));
}

// Allows dropping for live streams only; a gap in playback, download, talk or upgrade events would
// lose content or state. An unknown id answers false.
bool CDornaSession::MayDrop(int32_t id)
{
    std::lock_guard streams(m_streamMutex);
    auto it = m_streams.find(id);
    return it != m_streams.end() && it->second.kind == Kind::Live;
}

void CDornaSession::Deliver(Event& e)
{
    CDornaLibrary& lib = CDornaLibrary::Get();
    if (e.type == EventType::Disconnect) {
        // Only queues the failure reports, so the upgrade callbacks run from later events and not
        // inside this one.
        FailRunningUpgrades();
        lib.NotifyDisconnect(m_loginId, Address(), Port());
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
        // std::tm counts years from 1900 and months from 0: tm_year 124 and tm_mon 0 become 2024
        // and 1. The last field is set to 0.
        info.SysTime = {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_wday,
                        tm.tm_hour,        tm.tm_min,     tm.tm_sec,  0};
        // info starts zeroed and at most size - 1 bytes are copied, so the text stays terminated
        // even when it is cut.
        std::strncpy(info.pExtInfo, e.text.c_str(), sizeof info.pExtInfo - 1);
        // The record is on this function's stack, so the callback must copy what it wants to keep.
        lib.NotifyMessage(m_loginId, reinterpret_cast<char*>(&info), sizeof info);
        return;
    }
    // Works on a copy so that the callbacks below run without m_streamMutex; a callback may then
    // stop its own stream or set another callback without deadlock.
    Stream s;
    {
        std::lock_guard lock(m_streamMutex);
        auto it = m_streams.find(e.id);
        // An event may still be queued when its stream is removed; it is then ignored.
        if (it == m_streams.end())
            return;
        s = it->second;
        // Writes happen under the lock so a stop on another thread cannot close the file mid-write.
        if (e.type == EventType::Data && s.file)
            std::fwrite(e.Data(), 1, e.Size(), s.file);
        // The dispatcher closes a finished download's file; nobody else may close it again.
        if (e.type == EventType::End)
            it->second.file = nullptr;
        // The total is remembered because the end event, which has to report it again, takes it
        // from the stream entry.
        if (e.type == EventType::Pos) {
            it->second.total = static_cast<uint32_t>(e.v1);
            // A reported position means those bytes are in the file for whoever reads it now.
            if (s.file)
                std::fflush(s.file);
        }
        if (e.type == EventType::Upgrade)
            it->second.upgradeState = e.v1;
    }
    switch (e.type) {
    case EventType::Data:
        if (s.dataCb)
            s.dataCb(e.id, Dorna_REAL_DATA_STREAM, e.Data(), static_cast<int32_t>(e.Size()), s.dataUser);
        break;
    case EventType::Talk:
        if (s.voiceCb)
            s.voiceCb(e.id, reinterpret_cast<char*>(e.Data()), static_cast<uint32_t>(e.Size()), 1,
                      s.voiceUser);
        break;
    case EventType::Pos:
        if (s.posCb)
            s.posCb(e.id, static_cast<uint32_t>(e.v1), static_cast<uint32_t>(e.v2), s.posUser);
        break;
    // For a live stream the end means that the device closed that channel's stream, which goes to
    // the sub-disconnect callback. For the other kinds the file is closed before the position
    // callback, so the program can open the complete file from inside it. The end is marked by
    // 0xFFFFFFFF as the downloaded size: a file with a total of 5000 ends with the pair 5000,
    // 0xFFFFFFFF.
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

// Runs before the start request is sent, so events that overtake the reply find their stream; Hold
// keeps them back until Ready.
void CDornaSession::AddStream(int32_t id, const Stream& s)
{
    {
        std::lock_guard lock(m_streamMutex);
        m_streams[id] = s;
    }
    Hold(id);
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
        // The entry goes first, so a delivery that starts from now on finds no stream and makes no
        // callback.
        m_streams.erase(it);
    }
    // Called without m_streamMutex, because a delivery in progress may need that lock to finish.
    // The file is closed only afterwards, and the pointer is null if the end event has already
    // taken it.
    Forget(id);
    if (file)
        std::fclose(file);
    return true;
}

// A delivery that has already copied the stream may still call the former callback once after this
// returns.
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

// On success the stream owns the file; on false the caller still does and has to close it.
bool CDornaSession::SetFile(int32_t id, FILE* file)
{
    std::lock_guard lock(m_streamMutex);
    auto it = m_streams.find(id);
    if (it == m_streams.end())
        return false;
    it->second.file = file;
    return true;
}

// Also tells a sender thread whether the handle is still open, since it answers false once the
// stream is removed.
bool CDornaSession::UpgradeState(int32_t id, int32_t& state)
{
    std::lock_guard lock(m_streamMutex);
    auto it = m_streams.find(id);
    if (it == m_streams.end() || it->second.kind != Kind::Upgrade)
        return false;
    state = it->second.upgradeState;
    return true;
}

void CDornaSession::FailRunningUpgrades()
{
    // The ids are collected first and reported after the lock is released, so the queue is not
    // entered with m_streamMutex held.
    std::vector<int32_t> running;
    {
        std::lock_guard lock(m_streamMutex);
        for (const auto& [id, s] : m_streams)
            if (s.kind == Kind::Upgrade && s.upgradeState == Dorna_UPGRADE_RUNNING)
                running.push_back(id);
    }
    for (int32_t id : running)
        ReportUpgrade(id, Dorna_UPGRADE_FAILED, 0, Dorna_CONNECT_DEVICE_ERROR);
}

// v1 is the state that Deliver stores, while v2 and v3 become the callback's two numbers. A
// failure uses them as 0 and the error number instead of total and sent bytes.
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
