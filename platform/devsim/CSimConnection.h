#pragma once

#include "CSimRecordings.h"
#include "DevsimProtocol.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CSimDevice;

// One client connection to a device: reads requests, answers them and runs the streams it opened.
class CSimConnection
{
public:
    CSimConnection(int fd, CSimDevice& device);
    ~CSimConnection();

    void Start();
    // Closes the connection and waits for its threads.
    void Stop();
    bool Finished() const { return m_finished; }
    bool SendAlarm(int channel, int event, int status, const std::string& extra);

private:
    struct Stream
    {
        std::thread thread;
        std::atomic<bool> stop{false};
        // Wakes the stream's thread from its wait for the next frame when it is stopped.
        std::mutex wakeMutex;
        std::condition_variable wake;
        std::atomic<bool> paused{false};
        std::atomic<bool> forceKey{false};
        std::atomic<int> speedShift{0}; // > 0 faster, < 0 slower, as powers of two
        std::atomic<int64_t> seekSeconds{-1};
        int channel = 0;
        int stream = 0;
        std::vector<uint8_t> upgradeData;
        uint32_t upgradeTotal = 0;
        int upgradeKind = 0;
    };

    void ReadLoop();
    bool Handle(const devsim::FrameHeader& header, const std::vector<uint8_t>& payload);
    bool Send(devsim::CWireWriter& w);
    void Reply(const devsim::FrameHeader& header, int32_t result);
    // A success answered after the delay, in the order asked, while the connection goes on reading.
    void ReplyLater(const devsim::FrameHeader& header, std::chrono::milliseconds delay);
    void LateReplyLoop();
    void PushEnd(uint32_t id, int32_t reason);
    // Ends the stream's wait at once: a device answers a stop without finishing its frame interval.
    static void Wake(Stream& s);
    // Sleeps until the time or the stream's stop; false once stopped.
    bool SleepUntil(Stream* s, std::chrono::steady_clock::time_point until);

    bool HandleLogin(const devsim::FrameHeader& h, devsim::CWireReader& r);
    bool HandleRealPlay(const devsim::FrameHeader& h, devsim::CWireReader& r);
    bool HandleConfig(const devsim::FrameHeader& h, devsim::CWireReader& r);
    bool HandleSearchEx(const devsim::FrameHeader& h, devsim::CWireReader& r);
    bool HandleFindFile(const devsim::FrameHeader& h, devsim::CWireReader& r);
    bool HandlePlay(const devsim::FrameHeader& h, devsim::CWireReader& r);
    bool HandlePlayControl(const devsim::FrameHeader& h, devsim::CWireReader& r);
    bool HandleFindLog(const devsim::FrameHeader& h, devsim::CWireReader& r);
    bool HandleUpgrade(const devsim::FrameHeader& h, devsim::CWireReader& r);

    // Keeps the stream under the id and starts its body, if any; false when the id is taken.
    bool AddStream(uint32_t id, std::unique_ptr<Stream> s, std::function<void(Stream*)> body);
    void StopStream(uint32_t id);
    void StopAllStreams();
    Stream* FindStream(uint32_t id);

    void RunLive(uint32_t id, Stream* s);
    // A lone video frame header claiming `length` bytes that never follow.
    bool SendStrayHeader(uint32_t id, uint32_t length);
    void RunTalk(uint32_t id, Stream* s);
    void RunUpgrade(uint32_t id, Stream* s);
    void RunPlayback(uint32_t id, const CSimRecordings::Content& content, Stream* s);
    void RunDownload(uint32_t id, const CSimRecordings::Content& content, Stream* s);
    // Sleeps up to ms, waking early when the stream or the connection stops.
    bool Pause(Stream* s, int ms);

    int m_fd;
    CSimDevice& m_device;
    std::thread m_reader;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_finished{false};
    std::atomic<bool> m_alarms{false};
    bool m_loggedIn = false;
    std::chrono::steady_clock::time_point m_loginAt;
    std::string m_user;
    std::mutex m_sendMutex;
    std::mutex m_streamMutex;
    std::map<uint32_t, std::unique_ptr<Stream>> m_streams;
    std::mutex m_lateMutex;
    std::condition_variable m_lateWake;
    std::deque<std::pair<std::chrono::steady_clock::time_point, devsim::FrameHeader>> m_late;
    std::thread m_lateReplies;
};
