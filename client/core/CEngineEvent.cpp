#include "core/CEngineEvent.h"

#include "OlvarClient.h"
#include "core/events/AlarmEvents.h"

#include <QElapsedTimer>

#include <cstring>

namespace {

// Texts of a download relay are cut to this many characters.
constexpr std::size_t kDownloadTextChars = 255;
// Other engine texts (paths, error texts) are bounded so a missing terminator cannot run away.
constexpr std::size_t kTextLimit = 4096;
// The engine's bit-rate tables (events (4, 2) and (4, 3)) hold this many values.
constexpr int kBitRateValueCount = 32;
// A picture handed over with event (3, 23) is copied only up to this size.
constexpr uint32_t kPictureLimit = 64u << 20;
// How long one slice of handling may hold the receiver's event loop.
constexpr qint64 kSliceMs = 8;

QByteArray Text(const char* text, std::size_t limit)
{
    return text ? QByteArray(text, static_cast<qsizetype>(strnlen(text, limit))) : QByteArray();
}

QByteArray Bytes(const char* data, std::size_t size)
{
    return data ? QByteArray(data, static_cast<qsizetype>(size)) : QByteArray();
}

} // namespace

CEngineEvent CEngineEvent::capture(int32_t kind, int32_t event, int32_t device, int32_t a, int32_t b,
                                   const char* data, const char* data2, uint32_t c)
{
    CEngineEvent e;
    e.kind = kind;
    e.event = event;
    e.device = device;
    e.a = a;
    e.b = b;
    e.c = c;
    e.data = reinterpret_cast<intptr_t>(data);
    e.data2 = reinterpret_cast<intptr_t>(data2);
    switch (kind) {
    case Msg_DeviceControl:
        if (event == DeviceControlEvent_QueryDeviceLog)
            e.copy = Bytes(data, sizeof(Olvar_LogInfo));
        else if (event == DeviceControlEvent_QueryDeviceRecord)
            e.copy = Bytes(data, sizeof(Olvar_RecordInfo));
        break;
    case Msg_VideoWindowControl:
        switch (event) {
        case VideoWindowControlEvent_GetDownloadFilePos:
            e.copy = Text(data, kDownloadTextChars);
            e.copy2 = Text(data2, kDownloadTextChars);
            break;
        case VideoWindowControlEvent_Caputure:
        case VideoWindowControlEvent_DownloadByTimePos:
        case VideoWindowControlEvent_UpdateDownloadState:
        case VideoWindowControlEvent_DownloadByTimeState:
        case VideoWindowControlEvent_GetPtzControlResult:
        case VideoWindowControlEvent_GetSoundState:
            e.copy = Text(data, kTextLimit);
            e.copy2 = Text(data2, kTextLimit);
            break;
        case VideoWindowControlEvent_GetRemoveViewLogInfo:
            e.copy = Bytes(data, sizeof(Olvar_ViewProjectInfo));
            break;
        case VideoWindowControlEvent_ShowVideoPicture:
            if (c <= kPictureLimit)
                e.copy = Bytes(data, c);
            break;
        default:
            break;
        }
        break;
    case Msg_DeviceRemoteConfig:
        // Gets fill the caller's own buffer, which the caller keeps until this event; the bit-rate
        // tables are the engine's and freed when the callback returns.
        if (event == DeviceRemoteConfig_GetQualifiedRate ||
            event == DeviceRemoteConfig_GetConfigEncodeBitRateValue)
            e.copy = Bytes(data, kBitRateValueCount * sizeof(int32_t));
        break;
    case Msg_AppError:
        e.copy = Text(data, kTextLimit);
        break;
    default:
        break;
    }
    return e;
}

CEngineEventQueue::CEngineEventQueue(QObject* receiver, Handler handler)
    : m_receiver(receiver), m_handler(std::move(handler))
{}

void CEngineEventQueue::push(CEngineEvent event)
{
    QMutexLocker lock(&m_mutex);
    if (!coalesceLocked(event))
        m_incoming.push_back(std::move(event));
    postDrainLocked();
}

bool CEngineEventQueue::coalesceLocked(CEngineEvent& event)
{
    if (event.kind != Msg_Alarm || m_incoming.size() < kBound)
        return false;
    const auto alarm = AlarmEvent::fromCallback(event);
    const SSource source{alarm.type, alarm.device, alarm.channel};
    const auto [waiting, added] = m_waitingAlarms.try_emplace(source, m_incoming.size());
    if (added)
        return false;
    CEngineEvent& kept = m_incoming[waiting->second];
    event.nCount += kept.nCount;
    kept = std::move(event);
    return true;
}

std::size_t CEngineEventQueue::pending() const
{
    QMutexLocker lock(&m_mutex);
    return m_incoming.size() + m_ready.size();
}

void CEngineEventQueue::postDrainLocked()
{
    if (!m_bPosted) {
        m_bPosted = true;
        QMetaObject::invokeMethod(
            m_receiver, [this] { drain(); }, Qt::QueuedConnection);
    }
}

void CEngineEventQueue::drain()
{
    {
        QMutexLocker lock(&m_mutex);
        m_bPosted = false;
        // What arrives while the handler catches up waits where it can be coalesced.
        if (m_ready.empty()) {
            for (CEngineEvent& e : m_incoming)
                m_ready.push_back(std::move(e));
            m_incoming.clear();
            m_waitingAlarms.clear();
        }
    }
    QElapsedTimer slice;
    slice.start();
    while (!m_ready.empty()) {
        const CEngineEvent e = std::move(m_ready.front());
        m_ready.pop_front();
        m_handler(e);
        if (slice.elapsed() >= kSliceMs)
            break;
    }
    QMutexLocker lock(&m_mutex);
    // The rest waits behind whatever else the event loop has to do.
    if (!m_ready.empty() || !m_incoming.empty())
        postDrainLocked();
}
