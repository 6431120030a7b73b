/*
 * Records the engine's host callbacks under one mutex and lets a test wait for them. Callback()
 * copies each call into a HostEvent and, where KeepPayload() or KeepText() has named its kind and
 * event, also copies the memory behind the pointers. Wait() and Next() poll the log through
 * Count() and then take copies, so the callback can go on adding.
 */
#include "HostEventLog.h"

#include "WaitFor.h"

void HostEventLog::Callback(int32_t kind, int32_t event, int32_t device, int32_t value1, int32_t value2,
                            char* text1, char* text2, uint32_t value3, void* user)
{
    auto* self = static_cast<HostEventLog*>(user);
    HostEvent e;
    e.kind = kind;
    e.event = event;
    e.device = device;
    e.value1 = value1;
    e.value2 = value2;
    // Kept as plain numbers for comparing; what they pointed at is read only through the copies
    // below.
    e.text1 = reinterpret_cast<intptr_t>(text1);
    e.text2 = reinterpret_cast<intptr_t>(text2);
    e.value3 = value3;
    std::lock_guard lock(self->m_mutex);
    const auto keep = self->m_payloadBytes.find({kind, event});
    if (keep != self->m_payloadBytes.end() && text1) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(text1);
        e.payload.assign(bytes, bytes + keep->second);
    }
    if (self->m_texts.count({kind, event})) {
        if (text1)
            e.text = text1;
        if (text2)
            e.secondText = text2;
    }
    self->m_events.push_back(std::move(e));
}

void HostEventLog::KeepPayload(int32_t kind, int32_t event, std::size_t bytes)
{
    // Applies only to events that arrive afterwards, and text1 must then have at least this many
    // readable bytes.
    std::lock_guard lock(m_mutex);
    m_payloadBytes[{kind, event}] = bytes;
}

void HostEventLog::KeepText(int32_t kind, int32_t event)
{
    std::lock_guard lock(m_mutex);
    m_texts.insert({kind, event});
}

std::vector<HostEvent> HostEventLog::Events(int32_t kind, int32_t event) const
{
    std::lock_guard lock(m_mutex);
    std::vector<HostEvent> out;
    for (const HostEvent& e : m_events)
        if (e.kind == kind && e.event == event)
            out.push_back(e);
    return out;
}

std::size_t HostEventLog::Count(int32_t kind, int32_t event) const
{
    std::lock_guard lock(m_mutex);
    std::size_t n = 0;
    for (const HostEvent& e : m_events)
        n += e.kind == kind && e.event == event;
    return n;
}

std::vector<HostEvent> HostEventLog::Wait(int32_t kind, int32_t event, std::size_t count)
{
    // The lock is taken anew for each check, as holding it here would block the callback being
    // waited for. On a timeout the events that did arrive are returned.
    WaitFor([&] { return Count(kind, event) >= count; });
    return Events(kind, event);
}

bool HostEventLog::Next(int32_t kind, int32_t event, std::size_t before, HostEvent& out)
{
    // With before at 2 it waits for three events and hands out all[2], the third.
    const std::vector<HostEvent> all = Wait(kind, event, before + 1);
    if (all.size() <= before)
        return false;
    out = all[before];
    return true;
}
