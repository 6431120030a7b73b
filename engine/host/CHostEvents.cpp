/*
 * Turns each raw engine callback into a HostEvent and keeps it in a growing list that the host
 * searches later. OnEvent() asks TextPlace() how the two text arguments are to be read for that
 * kind and event, copies what they point to, and hands the result to Add(). Add() numbers, times,
 * prints and stores it under one mutex, which Size() and Find() take too, so the callback and the
 * readers may run on different threads. Events are not removed, so an event's sequence number
 * stays its index in the list.
 */
#include "CHostEvents.h"

#include "EventNames.h"

#include <cstdio>
#include <cstring>

namespace {

// What the engine puts in the text places of each event.
enum class Place
{
    Number,
    Text,
    LogEntry,
    RecordEntry,
    Pointer,
};

// Pairs that are not listed fall to Number, which keeps the pointer's value and does not follow
// it. An event that carries text or a record must therefore be named here before OnEvent() may
// read it.
Place TextPlace(int32_t kind, int32_t event)
{
    if (kind == Msg_AppError)
        return Place::Text;
    if (kind == Msg_DeviceControl && event == DeviceControlEvent_QueryDeviceLog)
        return Place::LogEntry;
    if (kind == Msg_DeviceControl && event == DeviceControlEvent_QueryDeviceRecord)
        return Place::RecordEntry;
    if (kind == Msg_DeviceRemoteConfig && event == DeviceRemoteConfig_GetConfig)
        return Place::Pointer;
    if (kind != Msg_VideoWindowControl)
        return Place::Number;
    switch (event) {
    case VideoWindowControlEvent_Caputure:
    case VideoWindowControlEvent_GetDownloadFilePos:
    case VideoWindowControlEvent_DownloadByTimePos:
    case VideoWindowControlEvent_UpdateDownloadState:
    case VideoWindowControlEvent_DownloadByTimeState:
        return Place::Text;
    case VideoWindowControlEvent_GetRemoveViewLogInfo:
        return Place::Pointer;
    default:
        return Place::Number;
    }
}

// Stops at the limit when no terminator is found, so a fixed-size field that is filled to its end
// is not read past it. Null gives an empty string.
std::string Bounded(const char* text, std::size_t limit)
{
    return text ? std::string(text, strnlen(text, limit)) : std::string();
}

constexpr std::size_t kTextLimit = 4096;

} // namespace

CHostEvents::CHostEvents(bool bPrint) : m_bPrint(bPrint)
{
    m_clock.start();
}

void CHostEvents::OnEvent(int32_t kind, int32_t event, int32_t device, int32_t value1, int32_t value2,
                          char* text1, char* text2, uint32_t value3, void* user)
{
    HostEvent e;
    e.kind = kind;
    e.event = event;
    e.device = device;
    e.value1 = value1;
    e.value2 = value2;
    e.value3 = value3;
    switch (TextPlace(kind, event)) {
    case Place::Number:
        e.number = reinterpret_cast<intptr_t>(text1);
        break;
    case Place::Text:
        e.text1 = Bounded(text1, kTextLimit);
        e.text2 = Bounded(text2, kTextLimit);
        break;
    case Place::LogEntry:
        if (text1) {
            Olvar_LogInfo entry;
            std::memcpy(&entry, text1, sizeof entry);
            e.text1 = Bounded(entry.DescrInfo, sizeof entry.DescrInfo);
        }
        break;
    case Place::RecordEntry:
        // A null place leaves hasRecord false, and the device record search takes such an event as
        // its end.
        if (text1) {
            std::memcpy(&e.record, text1, sizeof e.record);
            e.hasRecord = true;
            e.text1 = Bounded(e.record.sFileName, sizeof e.record.sFileName);
        }
        break;
    case Place::Pointer:
        break;
    }
    static_cast<CHostEvents*>(user)->Add(std::move(e));
}

void CHostEvents::Add(HostEvent e)
{
    // Number, time, printed line and insertion share one lock, so lines come out in sequence order
    // and seq equals the index that Find() starts from.
    std::lock_guard lock(m_mutex);
    e.seq = m_events.size();
    e.ms = m_clock.elapsed();
    if (m_bPrint) {
        std::printf("event %s/%s device=%d value1=%d value2=%d value3=%u", KindName(e.kind).c_str(),
                    EventName(e.kind, e.event).c_str(), e.device, e.value1, e.value2, e.value3);
        if (e.number != 0)
            std::printf(" number=%lld", static_cast<long long>(e.number));
        if (!e.text1.empty())
            std::printf(" text1=\"%s\"", e.text1.c_str());
        if (!e.text2.empty())
            std::printf(" text2=\"%s\"", e.text2.c_str());
        if (e.hasRecord)
            std::printf(" begin=%lld end=%lld", static_cast<long long>(e.record.stBeginTime),
                        static_cast<long long>(e.record.stEndTime));
        std::printf("\n");
        std::fflush(stdout);
    }
    m_events.push_back(std::move(e));
}

std::size_t CHostEvents::Size() const
{
    std::lock_guard lock(m_mutex);
    return m_events.size();
}

std::vector<HostEvent> CHostEvents::Find(const std::function<bool(const HostEvent&)>& filter,
                                         std::size_t first) const
{
    // The filter runs with the mutex held, and std::mutex is not recursive, so a filter must not
    // call Size() or Find() on this object. Matches are returned as copies because the list may
    // move its elements when it grows.
    std::lock_guard lock(m_mutex);
    std::vector<HostEvent> out;
    for (std::size_t i = first; i < m_events.size(); ++i)
        if (filter(m_events[i]))
            out.push_back(m_events[i]);
    return out;
}

std::vector<HostEvent> CHostEvents::Find(int32_t kind, int32_t event, std::size_t first) const
{
    return Find([&](const HostEvent& e) { return e.kind == kind && e.event == event; }, first);
}

int64_t CHostEvents::ElapsedMs() const
{
    return m_clock.elapsed();
}
