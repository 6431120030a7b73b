#pragma once

#include "CSimRecordings.h"
#include "DevsimConfig.h"
#include "DevsimProtocol.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class COnvifServer;
class CSimConfigStore;
class CSimConnection;

// One simulated device: its listener, its connections and everything it keeps.
class CSimDevice
{
public:
    struct LogEntry
    {
        int type;
        std::string typeName;
        std::string user;
        std::string data;
        int64_t time;
    };

    // The device event numbers of motion on a channel and of the alarm inputs.
    static constexpr int kMotionEvent = 4;
    static constexpr int kFirstInputEvent = 1;
    static constexpr int kLastInputEvent = 3;

    explicit CSimDevice(const DevsimDeviceConfig& config);
    ~CSimDevice();

    bool Start();
    // Drops every connection and the listener, as a device that lost power.
    void Stop();
    // A device that accepted a reboot counts as away until it is back.
    bool IsOnline() const { return m_online && !m_rebooting; }
    // Takes a reboot on before the reply that accepts it goes out, so a client told of the reboot finds
    // it counted and the device away; false when one is already under way.
    bool AcceptReboot();
    // Goes away now and comes back after the configured time; accepts the reboot first where that was
    // not done.
    void ScheduleReboot();
    // Stops any pending come-back; used before the simulator shuts down.
    void CancelLifecycle();
    // A stalled device keeps its connections and listener but neither reads, accepts nor sends, as a
    // hung device or a stopped process; Resume goes on where it stopped.
    void Stall();
    void Resume();
    // Waits while the device is stalled; false when `stopped` ended the wait.
    bool WaitWhileStalled(const std::function<bool()>& stopped);

    std::string Address() const;
    uint16_t Port() const;
    const DevsimDeviceConfig& Config() const { return m_config; }
    devsim::DeviceEntry Entry() const;
    // The other devices on this device's network, for its own search of cameras to add.
    void SetNeighbours(std::function<std::vector<devsim::DeviceEntry>(const CSimDevice*)> provider);
    std::vector<devsim::DeviceEntry> Neighbours() const;
    uint32_t RunSeconds() const;

    // Answers for the connections.
    int32_t CheckLogin(const std::string& user, const std::string& password);
    int64_t Now() const;
    void SetNow(int64_t t);
    void AddLog(int type, const std::string& user, const std::string& data);
    std::vector<LogEntry> Logs(int type, int64_t begin, int64_t end) const;
    std::optional<std::vector<uint8_t>> GetConfig(int command, int channel) const;
    // A devsim::code result.
    int32_t SetConfig(int command, int channel, std::vector<uint8_t> data);
    int32_t Ptz(int kind, int channel, int command, int p1, int p2, int p3, int p4);
    DevsimPtzState PtzState(int channel) const;
    CSimRecordings& Recordings() { return *m_recordings; }
    void CountTalkBytes(std::size_t n) { m_talkBytes += n; }
    // Keeps the talk frames received, up to a bound, in arrival order.
    void KeepTalkData(const uint8_t* data, std::size_t n);
    std::vector<uint8_t> TalkData() const;
    std::size_t TalkBytes() const { return m_talkBytes; }
    void FirmwareInstalled();
    void NoteLogin();
    std::vector<std::chrono::steady_clock::time_point> LoginTimes() const;
    int Upgrades() const { return m_upgrades; }
    int Reboots() const { return m_reboots; }
    void NoteKeyFrameRequest() { ++m_keyFrameRequests; }
    int KeyFrameRequests() const { return m_keyFrameRequests; }
    // What the RTSP service heard: each request's method, and "EXPIRED" or "ENDED" for a session it closed.
    void NoteRtsp(const std::string& what);
    std::vector<std::string> RtspLog() const;
    // Ends the RTSP sessions that play the channel, as a server that drops one stream does; a session
    // ends when the count it started with has changed.
    void EndRtspSessions(int channel);
    unsigned RtspSessionEnds(int channel) const;

    // Pushes an alarm to every connection that set up its alarm channel; returns how many got it.
    int PushAlarm(int channel, int event, int status, const std::string& extra);
    // Address change asked over the discovery port; moves the listener when accepted.
    int32_t ChangeAddress(const std::string& user, const std::string& password, const std::string& address,
                          int32_t port);
    std::size_t ConnectionCount() const;
    // Serves an accepted connection in the private protocol.
    void AdoptConnection(int fd);
    // The ONVIF services of a device of vendor type 1; null for the other vendors.
    COnvifServer* Onvif() { return m_onvif.get(); }
    const COnvifServer* Onvif() const { return m_onvif.get(); }

private:
    void AcceptLoop(int listenFd);
    void PruneConnections();
    bool AcceptRebootLocked();

    DevsimDeviceConfig m_config;
    std::unique_ptr<CSimRecordings> m_recordings;
    const int64_t m_startTime;
    std::function<std::vector<devsim::DeviceEntry>(const CSimDevice*)> m_neighbours;

    mutable std::mutex m_lifeMutex; // the listener, the address and the port
    int m_listenFd = -1;
    std::thread m_acceptThread;
    std::atomic<bool> m_online{false};

    mutable std::mutex m_connMutex;
    std::vector<std::shared_ptr<CSimConnection>> m_connections;

    mutable std::mutex m_stateMutex;
    std::atomic<int64_t> m_clockOffsetMs;
    std::vector<LogEntry> m_logs;
    std::map<std::pair<int, int>, std::vector<uint8_t>> m_configs;
    std::unique_ptr<CSimConfigStore> m_configStore;
    std::unique_ptr<COnvifServer> m_onvif;
    std::map<int, DevsimPtzState> m_ptz;
    std::atomic<std::size_t> m_talkBytes{0};
    std::vector<uint8_t> m_talkData;
    std::atomic<int> m_upgrades{0};
    std::atomic<int> m_reboots{0};
    std::atomic<int> m_keyFrameRequests{0};
    std::vector<std::chrono::steady_clock::time_point> m_loginTimes;
    std::vector<std::string> m_rtspLog;
    std::map<int, unsigned> m_rtspEnds;

    std::mutex m_stallMutex;
    std::condition_variable m_stallCv;
    bool m_stalled = false;

    std::mutex m_rebootMutex;
    std::condition_variable m_rebootCv;
    std::thread m_rebootThread;
    std::atomic<bool> m_rebooting{false};
    bool m_cancel = false;
};
