#pragma once

#include "CDigestGuard.h"
#include "DevsimConfig.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

class CSimDevice;
class TiXmlElement;
struct HttpRequest;

// The SOAP side of an ONVIF device: the device, media, PTZ and event services over the device's state,
// with WS-UsernameToken (or, on a device that wants it, HTTP Digest) checked against its accounts and
// its own clock.
class COnvifSoap
{
public:
    struct Reply
    {
        int status = 200;
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;
        // The device reboots once the reply is sent.
        bool reboot = false;
    };
    using Preset = DevsimPreset;

    explicit COnvifSoap(CSimDevice& device);

    // One POST; `stopped` ends a long poll early.
    Reply Handle(const HttpRequest& request, const std::function<bool()>& stopped);
    // Queues an alarm of the device's own numbering for every pull-point subscription with an ONVIF
    // topic for it; returns how many subscriptions took it.
    int PushAlarm(int channel, int event, int status);
    // A rebooted or unplugged device forgets its subscriptions.
    void DropSubscriptions();
    std::vector<Preset> Presets(int channel) const;
    std::string TimeZone() const;
    // Whether the client asked the device to follow its zone's daylight-saving rule.
    bool DaylightSavings() const;
    // Bumped by SetSynchronizationPoint for the profile's channel and stream.
    unsigned KeyFrameRequests(int channel, int stream) const;
    // How many requests named the operation (its local name), answered or refused.
    unsigned Requests(const std::string& operation) const;

private:
    struct Event
    {
        std::string topic;
        std::string source;
        std::string data;
        int64_t time;
    };
    struct Subscription
    {
        std::deque<Event> events;
        int64_t termination; // device time
    };
    struct Call
    {
        const HttpRequest* request;
        const TiXmlElement* op;
        std::string soapNs;
        std::string user;
        int subscription = -1;
    };

    bool Authenticate(const TiXmlElement* envelope, std::string& user) const;
    std::string Dispatch(Call& c, Reply& reply, const std::function<bool()>& stopped);
    std::string Fault(const Call& c, Reply& reply, int status, const char* code, const char* subcode,
                      const std::string& reason) const;
    std::string Envelope(const std::string& soapNs, const std::string& body) const;
    std::string ServiceAddress(const char* path) const;

    std::string DateAndTime() const;
    std::string SetDateAndTime(const Call& c, Reply& reply);
    std::string DeviceInformation(const Call& c);
    std::string Capabilities() const;
    std::string Services() const;
    std::string NetworkInterfaces() const;
    std::string VideoSources() const;
    std::string Profiles() const;
    std::string OneProfile(const Call& c, Reply& reply) const;
    std::string Profile(const char* element, int channel, int stream) const;
    std::string StreamUri(const Call& c, Reply& reply) const;
    std::string SyncPoint(const Call& c, Reply& reply);
    std::string Move(const Call& c, Reply& reply, bool stop);
    std::string PresetCall(const Call& c, Reply& reply);
    std::string Subscribe(const Call& c);
    std::string Pull(const Call& c, Reply& reply, const std::function<bool()>& stopped);
    std::string Renew(const Call& c, Reply& reply);
    std::string Unsubscribe(const Call& c, Reply& reply);

    // The subscription the call's reference parameter names, when its wsa:To and wsa:Action are the
    // subscription's and the operation's; -1 otherwise.
    int ReferencedSubscription(const TiXmlElement* envelope, const std::string& operation) const;
    int64_t GrantedUntil(int64_t now, int64_t until) const;

    // The channel and stream a profile token names; false for a token of no profile.
    bool ProfileOf(const TiXmlElement* op, int& channel, int& stream) const;

    CSimDevice& m_device;
    CDigestGuard m_digest;
    mutable std::mutex m_mutex;
    std::condition_variable m_eventsCv;
    std::string m_timeZone = "UTC0";
    bool m_daylightSavings = false;
    std::map<int, std::vector<Preset>> m_presets;
    int m_nextPreset = 1;
    std::map<int, Subscription> m_subscriptions;
    int m_nextSubscription = 1;
    std::map<std::pair<int, int>, unsigned> m_keyFrameRequests;
    std::map<std::string, unsigned> m_requests;
};
