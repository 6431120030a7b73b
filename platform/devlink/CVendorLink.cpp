/*
 * Keeps the streams of one login and routes each delivered event to its stream's file and
 * callbacks, or to the link's disconnect or alarm handler. Handlers and streams are copied under
 * m_mutex and called without it, so a callback may change or remove streams. m_mutex must also be
 * free when calling into the base class, which takes its own locks and calls back into MayDrop and
 * Deliver.
 */
#include "CVendorLink.h"

CVendorLink::~CVendorLink()
{
    CloseAll();
}

void CVendorLink::SetDisconnectHandler(std::function<void(CVendorLink&)> handler)
{
    std::lock_guard lock(m_mutex);
    m_onDisconnect = std::move(handler);
}

void CVendorLink::SetAlarmHandler(AlarmHandler handler)
{
    std::lock_guard lock(m_mutex);
    m_onAlarm = std::move(handler);
}

void CVendorLink::CloseAll()
{
    // Closing the link first ends the deliveries that could still write to the files. The pointers
    // are then cleared because the destructor runs this again.
    Close();
    std::lock_guard lock(m_mutex);
    for (auto& [id, s] : m_streams)
        if (s.file) {
            std::fclose(s.file);
            s.file = nullptr;
        }
}

void CVendorLink::AddStream(int32_t id, Stream s)
{
    {
        std::lock_guard lock(m_mutex);
        m_streams[id] = std::move(s);
    }
    Hold(id);
}

bool CVendorLink::SetOnData(int32_t id,
                            std::function<void(int32_t id, uint8_t* data, std::size_t size)> onData)
{
    std::lock_guard lock(m_mutex);
    auto it = m_streams.find(id);
    if (it == m_streams.end())
        return false;
    it->second.onData = std::move(onData);
    return true;
}

bool CVendorLink::RemoveStream(int32_t id)
{
    FILE* file = nullptr;
    {
        std::lock_guard lock(m_mutex);
        auto it = m_streams.find(id);
        if (it == m_streams.end())
            return false;
        file = it->second.file;
        m_streams.erase(it);
    }
    // With the stream erased, later events find nothing; Forget then waits out a delivery that
    // already copied the file pointer, which would otherwise write to a closed file.
    Forget(id);
    if (file)
        std::fclose(file);
    return true;
}

bool CVendorLink::MayDrop(int32_t id)
{
    std::lock_guard lock(m_mutex);
    auto it = m_streams.find(id);
    return it != m_streams.end() && it->second.live;
}

void CVendorLink::Deliver(Event& e)
{
    if (e.type == EventType::Disconnect) {
        std::function<void(CVendorLink&)> handler;
        {
            std::lock_guard lock(m_mutex);
            handler = m_onDisconnect;
        }
        if (handler)
            handler(*this);
        return;
    }
    if (e.type == EventType::Alarm) {
        AlarmHandler handler;
        {
            std::lock_guard lock(m_mutex);
            handler = m_onAlarm;
        }
        if (handler)
            handler(*this, e);
        return;
    }
    Stream s;
    {
        std::lock_guard lock(m_mutex);
        auto it = m_streams.find(e.id);
        if (it == m_streams.end())
            return;
        if (e.type == EventType::Pos)
            it->second.total = static_cast<uint32_t>(e.v1);
        s = it->second;
        // The dispatcher closes a finished download's file; nobody else may close it again.
        if (e.type == EventType::End)
            it->second.file = nullptr;
    }
    switch (e.type) {
    case EventType::Data:
        // Written before the callback runs, as the callback may remove the stream and so close the
        // file.
        if (s.file)
            std::fwrite(e.Data(), 1, e.Size(), s.file);
        if (s.onData)
            s.onData(e.id, e.Data(), e.Size());
        break;
    case EventType::Pos:
        if (s.onPos)
            s.onPos(e.id, static_cast<uint32_t>(e.v1), static_cast<uint32_t>(e.v2));
        break;
    case EventType::End:
        // Closing before the callback flushes the file, so onPos finds it complete. After a Pos
        // with total 1000, the end is reported as onPos(id, 1000, 4294967295).
        if (s.file)
            std::fclose(s.file);
        if (!s.live && s.onPos)
            s.onPos(e.id, s.total, 0xFFFFFFFFu);
        break;
    default:
        break;
    }
}
