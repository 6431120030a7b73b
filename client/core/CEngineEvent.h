#pragma once

#include <QByteArray>
#include <QMutex>
#include <QObject>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <tuple>
#include <vector>

// One engine event with everything its pointers named copied into owned storage: the engine's
// pointers are valid only while its callback runs.
struct CEngineEvent
{
    int32_t kind = 0;
    int32_t event = 0;
    int32_t device = 0;
    int32_t a = 0;
    int32_t b = 0;
    uint32_t c = 0;
    // The pointer values themselves, for the places that carry a number or a caller's buffer.
    intptr_t data = 0;
    intptr_t data2 = 0;
    // Copies of what data and data2 pointed at, where the kind carries a text or a record.
    QByteArray copy;
    QByteArray copy2;
    // How many alarms of this source it stands for: more than 1 when a flood was coalesced into it.
    uint32_t nCount = 1;

    // Copies the event as the callback receives it.
    static CEngineEvent capture(int32_t kind, int32_t event, int32_t device, int32_t a, int32_t b,
                                const char* data, const char* data2, uint32_t c);

    bool hasData() const { return data != 0; }
};

// Hands events from any thread to one handler on the receiver's thread, in the order they were
// pushed. Pushing never waits for the handler; the handler runs in slices so a burst never holds the
// receiver's event loop for long. The queue is bounded: past kBound waiting events, an alarm joins the
// waiting alarm of its source (type, device, channel) as its latest, counted, so a flood takes no more
// memory than its sources; every other event (connections, recordings) is always kept.
class CEngineEventQueue
{
public:
    using Handler = std::function<void(const CEngineEvent&)>;
    static constexpr std::size_t kBound = 4096;

    CEngineEventQueue(QObject* receiver, Handler handler);

    void push(CEngineEvent event);
    // Events pushed but not yet handled, each coalesced alarm counted once; receiver thread only.
    std::size_t pending() const;

private:
    struct SSource
    {
        int32_t event;
        int32_t device;
        int32_t channel;
        bool operator<(const SSource& other) const
        {
            return std::tie(event, device, channel) < std::tie(other.event, other.device, other.channel);
        }
    };

    void drain();
    void postDrainLocked();
    bool coalesceLocked(CEngineEvent& event);

    QObject* m_receiver;
    Handler m_handler;
    mutable QMutex m_mutex;
    std::vector<CEngineEvent> m_incoming;
    // Where each source's waiting alarm is in m_incoming, once the bound is reached.
    std::map<SSource, std::size_t> m_waitingAlarms;
    bool m_bPosted = false;
    // Receiver thread only; refilled from m_incoming only once empty, so it never holds more.
    std::deque<CEngineEvent> m_ready;
};
