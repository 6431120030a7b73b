#pragma once

#include "OlvarClientDefine.h"

#include <QElapsedTimer>

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

// One engine event as the host keeps it: texts and records are copied while the engine's pointers are
// valid; places that carry an integer keep it as `number`.
struct HostEvent
{
    std::size_t seq = 0;
    int64_t ms = 0;
    int32_t kind = 0;
    int32_t event = 0;
    int32_t device = 0;
    int32_t value1 = 0;
    int32_t value2 = 0;
    uint32_t value3 = 0;
    intptr_t number = 0;
    std::string text1;
    std::string text2;
    bool hasRecord = false;
    Olvar_RecordInfo record{};
};

// The host's engine callback: records every event and prints it as one line.
class CHostEvents
{
public:
    explicit CHostEvents(bool bPrint = true);

    static void OnEvent(int32_t kind, int32_t event, int32_t device, int32_t value1, int32_t value2,
                        char* text1, char* text2, uint32_t value3, void* user);

    std::size_t Size() const;
    // Events from `first` on (by sequence) that satisfy the filter.
    std::vector<HostEvent> Find(const std::function<bool(const HostEvent&)>& filter,
                                std::size_t first = 0) const;
    std::vector<HostEvent> Find(int32_t kind, int32_t event, std::size_t first = 0) const;
    int64_t ElapsedMs() const;

private:
    void Add(HostEvent e);

    bool m_bPrint;
    QElapsedTimer m_clock;
    mutable std::mutex m_mutex;
    std::vector<HostEvent> m_events;
};
