#pragma once

#include "DevsimProtocol.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// One login's connection to a simulated device, shared by the stand-in device libraries: the reader that
// answers waiting requests, and the dispatcher thread that hands pushed events to the library, so a slow
// callback never stalls the connection. Live video, whose callbacks only queue it for decoding, goes from
// the reader straight to the library when nothing waits before it: one thread hand-off less per frame.
// A live data callback therefore never closes the link.
class CDevLink : public std::enable_shared_from_this<CDevLink>
{
public:
    // What a request came to, apart from the device's own answer.
    enum class Status
    {
        Ok,
        Timeout,
        Down,
        Garbled,
    };

    struct LoginInfo
    {
        std::string serial;
        std::string softVersion;
        std::string hardVersion;
        int32_t channels = 0;
        int32_t digitalChannels = 0;
        int32_t alarmIn = 0;
        int32_t alarmOut = 0;
        int32_t talkIn = 0;
        int32_t talkOut = 0;
        int32_t deviceType = 0;
        uint32_t runSeconds = 0;
    };

    enum class EventType
    {
        Data,
        Pos,
        End,
        Talk,
        Alarm,
        Upgrade,
        Release,
        Disconnect,
    };

    struct Event
    {
        EventType type = EventType::Data;
        int32_t id = 0;
        // The received frame's payload itself, handed on rather than copied; the data start at nOffset.
        std::vector<uint8_t> bytes;
        std::size_t nOffset = 0;
        uint8_t* Data() { return bytes.data() + nOffset; }
        const uint8_t* Data() const { return bytes.data() + nOffset; }
        std::size_t Size() const { return bytes.size() - nOffset; }
        int32_t v1 = 0;
        int32_t v2 = 0;
        int32_t v3 = 0;
        int64_t time = 0;
        std::string text;
    };

    CDevLink(std::string address, uint16_t port, int waitMs);
    virtual ~CDevLink();
    CDevLink(const CDevLink&) = delete;
    CDevLink& operator=(const CDevLink&) = delete;

    // Connects (tries times) and logs in; on Ok the device's answer is in result (0: logged in, info filled).
    Status Open(int tries, const std::string& user, const std::string& password, int32_t linkMode,
                int32_t& result, LoginInfo& info);
    // Logs out and stops every thread; no event is delivered once it returns (unless called from one).
    void Close();

    bool Alive() const { return m_alive; }
    const std::string& Address() const { return m_address; }
    uint16_t Port() const { return m_port; }
    uint32_t NextSeq() { return ++m_seq; }

    // Sends a request and waits for its reply's payload.
    Status Request(devsim::CWireWriter& w, int timeoutMs, std::vector<uint8_t>& reply);
    // A request whose reply is a bare result.
    Status Simple(devsim::CWireWriter& w, int timeoutMs, int32_t& result);
    // Sends without waiting (talk audio).
    bool Post(devsim::CWireWriter& w);
    // A reply that does not decode means the peer cannot be trusted any more.
    void Garbled();

    // A stream's events wait from Hold until Release, so nothing reaches the caller before its start call
    // returned. After Forget no event of the stream is delivered (unless called from a delivery).
    void Hold(int32_t id);
    void Release(int32_t id);
    void Forget(int32_t id);
    void Enqueue(Event e);
    // Threads of the library's own that must end before the connection closes.
    void AddWorker(std::thread t);

protected:
    // Runs on the dispatcher thread, one event at a time.
    virtual void Deliver(Event& e) = 0;
    // Whether a data event of the stream may be dropped when the backlog is too long (live video).
    virtual bool MayDrop(int32_t) { return false; }

private:
    struct Pending
    {
        bool done = false;
        std::vector<uint8_t> payload;
    };

    void ReadLoop();
    bool HandleFrame(const devsim::FrameHeader& h, std::vector<uint8_t>& payload);
    void Fail();
    void DispatchLoop();
    // Delivers live data on the reader thread while no event waits or is being delivered; false leaves
    // the event to the dispatcher.
    bool DeliverNow(Event& e);
    void Dispatch(Event& e);

    const std::string m_address;
    const uint16_t m_port;
    const int m_waitMs;
    int m_fd = -1;
    std::atomic<bool> m_alive{false};
    std::atomic<bool> m_closing{false};
    std::atomic<uint32_t> m_seq{0};
    std::atomic<int64_t> m_lastRx{0};

    std::thread m_reader;
    std::mutex m_sendMutex;
    std::mutex m_pendMutex;
    std::condition_variable m_pendCv;
    std::map<uint32_t, Pending> m_pending;

    std::mutex m_holdMutex;
    std::map<int32_t, std::vector<Event>> m_held;

    std::thread m_dispatcher;
    std::mutex m_queueMutex;
    std::condition_variable m_queueCv;
    std::deque<Event> m_queue;
    std::size_t m_queuedBytes = 0;
    bool m_dispatchStop = false;
    // One event at a time is delivered, by the dispatcher or the reader, so they arrive in order.
    bool m_bDelivering = false;
    std::mutex m_dispatchMutex; // held while one event is delivered

    std::mutex m_workerMutex;
    std::vector<std::thread> m_workers;
};
