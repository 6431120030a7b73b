#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

// One call of the engine's host callback.
struct HostEvent
{
    int32_t kind = 0, event = 0, device = 0, value1 = 0, value2 = 0;
    intptr_t text1 = 0, text2 = 0;
    uint32_t value3 = 0;
    // What text1 pointed at when the event arrived, for the events whose record or text the log keeps.
    std::vector<uint8_t> payload;
    // What text1 and text2 pointed at, for the events whose texts the log keeps.
    std::string text, secondText;
};

// Every event the engine reports to its host, in arrival order; the callback may run on any engine thread.
class HostEventLog
{
public:
    // The host callback; the log is its user value.
    static void Callback(int32_t kind, int32_t event, int32_t device, int32_t value1, int32_t value2,
                         char* text1, char* text2, uint32_t value3, void* user);

    // Keeps the first `bytes` bytes that text1 points at for every event of this kind and event.
    void KeepPayload(int32_t kind, int32_t event, std::size_t bytes);
    // Keeps the zero-terminated texts that text1 and text2 point at for every event of this kind and event.
    void KeepText(int32_t kind, int32_t event);

    std::vector<HostEvent> Events(int32_t kind, int32_t event) const;
    std::size_t Count(int32_t kind, int32_t event) const;
    // Waits until at least `count` of these events have arrived; all of them.
    std::vector<HostEvent> Wait(int32_t kind, int32_t event, std::size_t count);
    // Waits for the event that follows the first `before` of its kind; false when none came.
    bool Next(int32_t kind, int32_t event, std::size_t before, HostEvent& out);

private:
    mutable std::mutex m_mutex;
    std::vector<HostEvent> m_events;
    std::map<std::pair<int32_t, int32_t>, std::size_t> m_payloadBytes;
    std::set<std::pair<int32_t, int32_t>> m_texts;
};
