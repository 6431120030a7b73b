#pragma once

#include "CWsDiscovery.h"
#include "DevsimConfig.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class CSimDevice;

// The device simulator: any number of devices, each on its own loopback address and port, and one
// discovery port that answers LAN searches. Tests embed it; the devsim program wraps it.
class CDevSim
{
public:
    CDevSim();
    ~CDevSim();
    CDevSim(const CDevSim&) = delete;
    CDevSim& operator=(const CDevSim&) = delete;

    // Before the first Start. Returns the device's index.
    int AddDevice(const DevsimDeviceConfig& config);
    // Port 0 picks a free discovery port at the first start and keeps it.
    void SetDiscoveryPort(uint16_t port) { m_discoveryPort = port; }
    // Before the first Start: the ONVIF devices answer WS-Discovery probes on this loopback port (0 picks
    // a free one), or with `multicast` on the discovery group, which only a test in a network namespace of
    // its own may ask for.
    void SetWsDiscovery(uint16_t port, bool multicast = false);

    bool Start();
    // Every device and the discovery port go away at once, as when the process dies.
    void Stop();
    bool StartDevice(int index);
    void StopDevice(int index);
    // The device hangs with its connections open, then goes on with them.
    void StallDevice(int index);
    void ResumeDevice(int index);

    int DeviceCount() const { return static_cast<int>(m_devices.size()); }
    std::string DeviceAddress(int index) const;
    uint16_t DevicePort(int index) const;
    uint16_t DiscoveryPort() const { return m_discoveryPort; }
    // 0 when there is no WS-Discovery responder.
    uint16_t WsDiscoveryPort() const;
    // An ONVIF device's service address, "http://ADDRESS:PORT/onvif/device_service"; empty for others.
    std::string OnvifAddress(int index) const;
    bool IsOnline(int index) const;

    // The device event number of motion on a channel.
    static constexpr int kMotionEvent = 4;
    // Pushes an alarm to the device's alarm subscribers: the device event number and its state word,
    // which the engine hands on unchanged: 0 the alarm happens, 1 it stops (inverted for alarm inputs).
    int InjectAlarm(int index, int channel, int event, int status, const std::string& extra = {});
    std::vector<DevsimRecord> Records(int index, int channel) const;
    std::vector<uint8_t> RecordBytes(int index, int channel, const std::string& name) const;
    std::vector<uint8_t> RecordBytesByTime(int index, int channel, int64_t begin, int64_t end) const;
    std::optional<std::vector<uint8_t>> Config(int index, int command, int channel) const;
    DevsimPtzState Ptz(int index, int channel) const;
    int64_t DeviceTime(int index) const;
    void SetDeviceTime(int index, int64_t time);
    std::size_t TalkBytesReceived(int index) const;
    std::vector<uint8_t> TalkDataReceived(int index) const;
    // When each successful login of the device was answered, in order.
    std::vector<std::chrono::steady_clock::time_point> LoginTimes(int index) const;
    int Upgrades(int index) const;
    int Reboots(int index) const;
    int KeyFrameRequests(int index) const;
    // An ONVIF device's RTSP requests by method, in order, "EXPIRED" for each session it closed unheard and
    // "ENDED" for each that EndRtspSessions ended.
    std::vector<std::string> RtspLog(int index) const;
    // Ends an ONVIF device's RTSP sessions of one channel, the others playing on.
    void EndRtspSessions(int index, int channel);
    // What ONVIF clients set on a device of vendor type 1: the PTZ presets and the POSIX time zone.
    std::vector<DevsimPreset> OnvifPresets(int index, int channel) const;
    std::string OnvifTimeZone(int index) const;
    bool OnvifDaylightSavings(int index) const;
    // How many SOAP requests of the operation (its local name) the device received.
    unsigned OnvifRequests(int index, const std::string& operation) const;
    std::size_t Connections(int index) const;

private:
    void DiscoveryLoop(int fd);
    std::vector<CWsDiscovery::Match> OnvifMatches() const;

    std::vector<std::unique_ptr<CSimDevice>> m_devices;
    uint16_t m_discoveryPort = 0;
    int m_discoveryFd = -1;
    std::thread m_discoveryThread;
    std::atomic<bool> m_running{false};
    bool m_wsWanted = false;
    uint16_t m_wsPort = 0;
    bool m_wsMulticast = false;
    std::unique_ptr<CWsDiscovery> m_wsDiscovery;
};
