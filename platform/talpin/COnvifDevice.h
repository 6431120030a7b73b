#pragma once

#include "COnvifReply.h"
#include "CSoapClient.h"
#include "Talpin.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

// One login to an ONVIF device: what it told at login, the service calls the connector needs, a watch
// that asks for the device's clock now and then to notice it going away, and while alarms are attached
// a pull-point subscription.
class COnvifDevice
{
public:
    static constexpr int32_t kParamError = EZ_ERROR_PARAM;
    static constexpr int32_t kConnectError = EZ_ERROR_CONNECT;
    static constexpr int32_t kTimeout = EZ_ERROR_TIMEOUT;
    static constexpr int32_t kAuthError = EZ_ERROR_AUTH;
    static constexpr int32_t kNotFound = EZ_ERROR_NOT_FOUND;
    static constexpr int32_t kDataError = EZ_ERROR_DATA;
    static constexpr int32_t kNotSupported = EZ_ERROR_NOT_SUPPORTED;

    using EventSink = std::function<void(const onvifreply::Notification&, int channel)>;

    // servicePath: where the device service is, when not at the usual "/onvif/device_service".
    COnvifDevice(std::string host, uint16_t port, QString user, QString password, int waitMs,
                 const QString& servicePath = QString());
    ~COnvifDevice();
    COnvifDevice(const COnvifDevice&) = delete;
    COnvifDevice& operator=(const COnvifDevice&) = delete;

    // 0 when logged in, else an error number above.
    int32_t Login();
    // Calls onLost once when the device stops answering.
    void Watch(std::function<void()> onLost);
    void Lost();

    const onvifreply::DeviceInformation& Information() const { return m_info; }
    int VideoSources() const { return static_cast<int>(m_sources.size()); }
    // The most profiles one video source has.
    int Streams() const;
    int Inputs() const { return m_inputs; }
    int Relays() const { return m_relays; }
    int64_t ClockOffset() const { return m_soap.ClockOffset(); }

    // The RTSP address of the channel's stream (0 its largest profile, 1 the next, or the one of a
    // source with one), credentials inside; empty with the error.
    std::string StreamUrl(int channel, int stream, int32_t& error);
    bool KeyFrame(int channel, int stream);
    // Talpin's PTZ operation code; 1 done, 0 refused, kNotSupported without an ONVIF counterpart.
    int32_t Ptz(int channel, int32_t op, int32_t arg1, bool stop);
    int32_t SetTime(int64_t utc, int32_t zoneMinutes);
    int32_t Reboot();
    // True when subscribed now; one that failed is asked for again until alarms are detached.
    bool AttachAlarm(EventSink sink);
    bool DetachAlarm();

    // The POSIX zone of a PC whose UTC minus local time is zoneMinutes (-480 at UTC+8: "CST-8").
    static QString PosixZone(int32_t zoneMinutes);
    // The stream URI with a bare '&' already repaired by the reader; the account goes in unless it has one.
    static std::string WithCredentials(const QString& uri, const QString& user, const QString& password);

private:
    // A pull-point subscription as the device named it.
    struct PullPoint
    {
        // Where to send its calls: the address it gave, on the dialled host when that one is unreachable.
        QString address;
        // The address as given, which the calls name as their destination.
        QString to;
        QString referenceParameters;
        // When to renew it (talpin::NowMs), at half the lifetime the device granted.
        int64_t renewAtMs = 0;
    };
    enum class Subscribed
    {
        Ok,
        Refused,
        Failed,
    };

    // A refused token is stamped once more in the device's clock read again.
    CSoapClient::Result Call(const QString& url, const QString& body, bool withToken = true, int waitMs = 0,
                             const QString& headers = {});
    Subscribed Subscribe(PullPoint& point);
    // A call to the subscription with the WS-Addressing headers that name it.
    CSoapClient::Result CallPullPoint(const PullPoint& point, const QString& action, const QString& body,
                                      int waitMs = 0);
    bool Renew(PullPoint& point);
    void Unsubscribe(const PullPoint& point);
    int64_t RenewAtMs(const CXmlNode& reply) const;
    // Logs the first refusal of this login's events; later ones are the same news.
    void NoteRefusal(const QString& why);
    // Waits while alarms stay attached; false once they are detached.
    bool WaitAttached(int64_t ms);
    // A service or stream address whose host cannot be reached is taken on the dialled host. Each
    // host:port is probed once a login, and no probe runs past the deadline (talpin::NowMs).
    QString Reachable(const QString& xaddr, int64_t deadlineMs, int defaultPort = 80);
    const onvifreply::Profile* ProfileOf(int channel, int stream) const;
    QString PresetToken(int channel, int number);
    void WatchLoop();
    void PullLoop(PullPoint point);
    int ChannelOf(const QString& token) const;
    bool Sleep(int ms);
    static int32_t ErrorOf(CSoapClient::Status st);

    const std::string m_host;
    const uint16_t m_port;
    const QString m_user;
    const QString m_password;
    const int m_waitMs;
    CSoapClient m_soap;
    onvifreply::Addresses m_addresses;
    onvifreply::DeviceInformation m_info;
    QStringList m_sources;
    // Per video source, its profiles from the largest picture down.
    std::vector<std::vector<onvifreply::Profile>> m_profiles;
    int m_inputs = 0;
    int m_relays = 0;

    std::mutex m_probeMutex;
    // Per host:port probed, whether it took the connection.
    std::map<QString, bool> m_probed;

    std::mutex m_presetMutex;
    // The engine's preset numbers per channel, as the device's tokens.
    std::map<std::pair<int, int>, QString> m_presets;

    // Held while alarms are attached or detached.
    std::mutex m_alarmMutex;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_stop = false;
    bool m_alarmStop = false;
    std::atomic<bool> m_lost{false};
    std::function<void()> m_onLost;
    std::thread m_watch;
    std::thread m_pull;
    EventSink m_sink;
    std::atomic<bool> m_refusalNoted{false};
};
