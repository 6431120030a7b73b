#pragma once

#include "DevsimProtocol.h"
#include "DornaNetSdk.h"

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// One login: the connection to the device, the reader that answers waiting calls, and the dispatcher
// thread that runs the caller's callbacks, so a slow callback never stalls the connection.
class CDornaSession : public std::enable_shared_from_this<CDornaSession>
{
public:
    enum class Kind
    {
        Live,
        Playback,
        Download,
        Talk,
        Upgrade,
    };

    // What the caller gave for one stream; which fields count depends on the kind.
    struct Stream
    {
        Kind kind = Kind::Live;
        int32_t channel = 0;
        fRealDataCallBack dataCb = nullptr;
        intptr_t dataUser = 0;
        fDownLoadPosCallBack posCb = nullptr;
        intptr_t posUser = 0;
        fVoiceDataCallBack voiceCb = nullptr;
        intptr_t voiceUser = 0;
        fUpgradeCallBack upgradeCb = nullptr;
        intptr_t upgradeUser = 0;
        FILE* file = nullptr;
        uint32_t total = 0;
        int32_t upgradeState = Dorna_UPGRADE_RUNNING;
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

    CDornaSession(int32_t loginId, std::string address, uint16_t port, int waitMs);
    ~CDornaSession();

    // Connects (tries times) and logs in; 0 or a Dorna error number.
    int32_t Open(int tries, const std::string& user, const std::string& password, int32_t linkMode,
                 LoginInfo& info);
    // Logs out and stops every thread; no callback runs once it returns (unless called from one).
    void Close();

    int32_t LoginId() const { return m_loginId; }
    bool Alive() const { return m_alive; }

    // Sends a request and waits for its reply; 0 with the reply's payload, else a Dorna error number.
    int32_t Call(devsim::CWireWriter& w, int timeoutMs, std::vector<uint8_t>& reply);
    // Sends without waiting (talk audio).
    bool Post(devsim::CWireWriter& w);
    // A reply that does not decode means the peer cannot be trusted any more.
    void Garbled();
    uint32_t NextSeq() { return ++m_seq; }

    // A stream's events are held until Ready, so nothing reaches the caller before its start call returned.
    void AddStream(int32_t id, const Stream& s);
    void Ready(int32_t id);
    // Forgets the stream; once it returns no callback of the stream runs (unless called from one).
    bool RemoveStream(int32_t id);
    bool SetDataCallback(int32_t id, fRealDataCallBack cb, intptr_t user);
    bool SetFile(int32_t id, FILE* file);
    bool UpgradeState(int32_t id, int32_t& state);
    // Queues an upgrade progress report from a sender thread.
    void ReportUpgrade(int32_t id, int32_t state, int32_t total, int32_t sent);
    void AddWorker(std::thread t);

private:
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
        std::vector<uint8_t> bytes;
        int32_t v1 = 0;
        int32_t v2 = 0;
        int32_t v3 = 0;
        int64_t time = 0;
        std::string text;
    };

    struct Pending
    {
        bool done = false;
        std::vector<uint8_t> payload;
    };

    void ReadLoop();
    bool HandleFrame(const devsim::FrameHeader& h, std::vector<uint8_t>& payload);
    void Fail();
    void Enqueue(Event e);
    void DispatchLoop();
    void Process(Event& e);

    const int32_t m_loginId;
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

    std::mutex m_streamMutex;
    std::map<int32_t, Stream> m_streams;
    std::map<int32_t, std::vector<Event>> m_held;

    std::thread m_dispatcher;
    std::mutex m_queueMutex;
    std::condition_variable m_queueCv;
    std::deque<Event> m_queue;
    std::size_t m_queuedBytes = 0;
    bool m_dispatchStop = false;
    std::mutex m_dispatchMutex; // held while one event is delivered

    std::mutex m_workerMutex;
    std::vector<std::thread> m_workers;
};
