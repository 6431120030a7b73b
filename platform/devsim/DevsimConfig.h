#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What one simulated device is. Small pictures by default keep tests cheap.
struct DevsimAccount
{
    enum State
    {
        Normal,
        Locked,
        BlackListed,
    };
    std::string user;
    std::string password;
    State state = Normal;
};

struct DevsimChannel
{
    bool h265 = false;
    int mainWidth = 176;
    int mainHeight = 144;
    int subWidth = 176;
    int subHeight = 144;
    int fps = 25;
    // A camera without a picture: its streams open but carry no frame.
    bool silent = false;
    // Bit rates in kbit/s; set, the stream is a looped camera-like clip (see CCameraClip).
    int mainKbps = 0;
    int subKbps = 0;
    // A faulty camera: behind every key frame it sends a lone video frame header claiming this many bytes,
    // with no frame after it.
    uint32_t strayHeaderLength = 0;
};

// One channel mode of a hybrid recorder: channel counts by resolution class (D1, 960H, 720p, 1080p, CIF,
// HD1), digital and analogue.
struct DevsimChannelMode
{
    int32_t digital[6] = {};
    int32_t analog[6] = {};
};

// How an ONVIF device's event service behaves, as firmware in the field does.
struct DevsimOnvifEvents
{
    // Pull points share one address and are told apart by a SubscriptionId reference parameter, which
    // every later call must carry beside its wsa:To and wsa:Action.
    bool byReference = false;
    // PullMessages answers at once, whatever its Timeout.
    bool pullAtOnce = false;
    // CreatePullPointSubscription or PullMessages is refused as not authorized, as for an account
    // without event rights.
    bool subscribeRefused = false;
    bool pullRefused = false;
    // The longest lifetime a subscription is granted in seconds; 0: what is asked, up to an hour.
    int maxLifeSeconds = 0;
};

struct DevsimDeviceConfig
{
    std::string address = "127.0.0.2";
    uint16_t port = 0; // 0: a free port, chosen at the first start and kept
    std::string name = "devsim";
    int vendorType = 0;
    int deviceType = 2;
    std::string serial;
    std::string mac;
    std::string ipv6;
    std::string softVersion = "V1.0.0.devsim";
    std::string hardVersion = "DEVSIM";
    std::vector<DevsimChannel> channels = std::vector<DevsimChannel>(1);
    int alarmIn = 4;
    int alarmOut = 1;
    // The 158 capability flags the device reports; empty: encode and network service flags, the video
    // detections and, with alarm inputs or outputs, the alarm inputs and outputs.
    std::vector<uint8_t> capabilities;
    // The one mail server the device reaches: a test mail through any other fails. Empty: every server.
    std::string mailServer;
    // A fisheye lens: the device has a fisheye record from the start.
    bool fishEye = false;
    int digitalChannels = 0;
    std::vector<DevsimChannelMode> channelModes;
    int channelMode = 0;
    std::vector<DevsimAccount> accounts = {{"admin", "", DevsimAccount::Normal}};
    // Stored recordings per channel: contiguous files of recordSeconds each, ending at start-up.
    int recordFiles = 80;
    int recordSeconds = 60;
    int recordFrames = 10;
    // Pause between the chunks of a download, so a test can act while one runs.
    int downloadChunkMs = 0;
    // Time a slow device takes to answer a login.
    int loginReplyMs = 0;
    // Time a slow device takes to answer a stream's stop; the stream itself ends at once.
    int streamStopReplyMs = 0;
    // Time a slow device takes to jump in a playback; until then it goes on sending from where it was.
    int seekReplyMs = 0;
    // A faulty device: shortly after a successful login it sends bytes that are no frame of the protocol
    // and drops the connection.
    bool malformedAfterLogin = false;
    int rebootMs = 1000;
    // Seconds the device's clock runs ahead of the machine's (behind when negative).
    int64_t clockOffsetSeconds = 0;
    // An ONVIF device whose SOAP services want HTTP Digest instead of WS-UsernameToken, and whose RTSP
    // service wants Digest.
    bool onvifHttpDigest = false;
    bool rtspDigest = false;
    // Media profiles per video source an ONVIF device offers: 2 a main and a sub stream, 1 the main only.
    int onvifProfiles = 2;
    // Where an ONVIF device serves its device service, as it announces it; firmware that serves it
    // elsewhere than the usual path answers HTTP 404 there.
    std::string onvifDevicePath = "/onvif/device_service";
    // The RTSP session timeout an ONVIF device names, in seconds (0: it names none, which means 60); with
    // rtspExpire it holds to it and closes a session that hears no request for so long, as strict servers do.
    int rtspTimeoutSeconds = 60;
    bool rtspExpire = false;
    // GET_PARAMETER among the methods OPTIONS offers (and answers); without it a client keeps its session
    // by OPTIONS.
    bool rtspGetParameter = true;
    DevsimOnvifEvents onvifEvents;
    // The host an ONVIF device names in its service addresses, as a camera behind NAT names its private
    // one; empty: its own address.
    std::string onvifServiceHost;
    // Time the device takes to "flash" a received firmware, in steps of 20 %.
    int upgradeStepMs = 50;
};

struct DevsimRecord
{
    int channel = 0;
    int type = 3; // 1 alarm, 2 motion, 3 regular, 4 manual
    int64_t begin = 0;
    int64_t end = 0;
    std::string name;
    int32_t size = 0; // KiB
};

// A PTZ preset of an ONVIF device: the token it chose, the client's name and the position kept.
struct DevsimPreset
{
    std::string token;
    std::string name;
    int pan = 0;
    int tilt = 0;
    int zoom = 0;
};

struct DevsimPtzState
{
    int lastCommand = -1;
    int kind = -1;
    int param1 = 0;
    int param2 = 0;
    int param3 = 0;
    bool stopped = true;
    int pan = 0;
    int tilt = 0;
    int zoom = 0;
    int commands = 0;
};
