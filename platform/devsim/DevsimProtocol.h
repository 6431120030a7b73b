#pragma once

// The device simulator's wire protocol, spoken between devsim and the stand-in device libraries.
//
// Transport: one TCP connection per login to the device's own address and port; one UDP socket on the
// discovery port (loopback) answers LAN searches, serial-number look-ups and address changes. Every TCP
// message and every UDP datagram is one frame:
//
//   offset size  field
//   0      4     magic 0x4D535644 ("DVSM" in memory), little-endian
//   4      1     version, kProtocolVersion
//   5      1     flags: kFlagReply (an answer to the request of the same seq), kFlagPush (unsolicited)
//   6      2     command (Cmd)
//   8      4     seq: chosen by the requester, echoed in the reply; 0 for pushes
//   12     4     payload length, at most kMaxPayload
//
// Payload fields are little-endian: u8/u16/u32/i32/i64; "text" is a u16 length then that many UTF-8
// bytes (at most kMaxText); "bytes" is a u32 length then the bytes. A frame whose header is wrong, whose
// payload does not decode exactly (short, or bytes left over) or whose counts exceed their limits ends
// the connection; a bad datagram is dropped.
//
// Times are seconds since 1970 (UTC); each side converts to its local calendar. IPv4 addresses are four
// u8 in dotted order. Result codes are the device library's error numbers (0 or more succeeds; see code);
// a device of another vendor type answers a login with its own library's error numbers, and 0 succeeds.
//
// Commands, request -> reply (pushes marked):
//   Login        text user, text password, i32 linkMode -> i32 result, then on success: text serial,
//                text softVersion, text hardVersion, i32 channels, i32 digitalChannels, i32 alarmIn,
//                i32 alarmOut, i32 talkIn, i32 talkOut, i32 deviceType, u32 runSeconds
//   Logout       -> i32 result
//   Heartbeat    push, empty, from the device every kHeartbeatMs
//   RealPlay     u32 streamId, i32 channel, i32 stream -> i32 result
//   StreamStop   u32 streamId -> i32 result (live, playback, download and talk alike)
//   KeyFrame     i32 channel, i32 stream -> i32 result
//   MediaData    push: u32 streamId, bytes (private-framed stream or file bytes)
//   MediaPos     push: u32 streamId, u32 total, u32 done
//   MediaEnd     push: u32 streamId, i32 reason (0 complete, else an error number)
//   ConfigGet    i32 command, i32 channel -> i32 result, bytes
//   ConfigSet    i32 command, i32 channel, bytes -> i32 result
//   SearchEx     i32 type -> i32 result, u32 count (<= kMaxDevices), count x DeviceEntry
//   Ptz          i32 kind (PtzKind), i32 channel, i32 command, i32 p1, i32 p2, i32 p3, i32 p4 -> i32 result
//   TalkStart    u32 streamId -> i32 result
//   TalkData     push both ways: u32 streamId, bytes
//   FindFile     i32 channel, i32 fileType, i64 begin, i64 end, u32 max (<= kMaxFiles) -> i32 result,
//                u32 count (<= max), count x {i32 channel, i32 size, text name, i64 begin, i64 end}
//   PlayByName   u32 streamId, i32 channel, text name, u8 download -> i32 result, u32 total
//   PlayByTime   u32 streamId, i32 channel, i64 begin, i64 end, u8 download -> i32 result, u32 total,
//                text fileName (a plain name for the merged download)
//   PlayControl  u32 streamId, i32 action (PlayAction), i32 value -> i32 result
//   SetTime      i64 time -> i32 result
//   AlarmSetup   -> i32 result;  AlarmClose -> i32 result
//   Alarm        push: i32 channel, i32 event, i32 status, i64 time, text extra
//   FindLog      i32 type, i32 position, i64 begin, i64 end -> i32 result, u32 count (<= kMaxLogItems),
//                count x {text type, text user, text data, i64 time, i32 position}
//   Reboot       -> i32 result; the device then goes away and comes back
//   UpgradeStart u32 streamId, i32 kind (0 file, 1 from the cloud), u32 total -> i32 result
//   UpgradeData  u32 streamId, bytes -> i32 result
//   UpgradeEnd   u32 streamId -> i32 result
//   UpgradeState push: u32 streamId, i32 state (1 done, 2 running, 3 failed), i32 total, i32 sent
//   ChannelModes -> i32 result, i32 current mode, u32 count (<= kMaxChannelModes), count x {6 x i32 digital,
//                6 x i32 analogue} (channel counts of a hybrid recorder's modes)
// Discovery (UDP):
//   Search       -> one reply per device: DeviceEntry
//   VendorSearch i32 vendorType -> one reply per device of that vendor type: DeviceEntry
//   Resolve      text serial -> i32 result, text address, u16 port
//   SetNet       text mac, text user, text password, text hostName, ip, mask, gateway, i32 http, i32 tcp,
//                i32 ssl, i32 udp, i32 maxConn, i32 monMode, i32 maxBps, u8 hsDownload -> i32 result
// DeviceEntry: text hostName, ip, mask, gateway, text mac, text serial, text linkLocal, text ipv6,
//   text ipv6Gateway, i32 http, i32 tcp, i32 ssl, i32 udp, i32 maxConn, i32 monMode, i32 maxBps,
//   i32 transferPlan, u8 hsDownload, i32 channels, i32 deviceType

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace devsim {

constexpr uint32_t kMagic = 0x4D535644;
constexpr uint8_t kProtocolVersion = 2;
constexpr std::size_t kHeaderSize = 16;
constexpr uint32_t kMaxPayload = 4u << 20;
constexpr std::size_t kMaxText = 1024;
constexpr uint32_t kMaxDevices = 256;
constexpr uint32_t kMaxFiles = 4096;
constexpr uint32_t kMaxLogItems = 128;
constexpr uint32_t kMaxChannelModes = 32;
constexpr int kHeartbeatMs = 1000;
constexpr uint16_t kDefaultDiscoveryPort = 34569;
constexpr const char* kDiscoveryAddress = "127.0.0.1";
constexpr std::size_t kMaxDatagram = 64 * 1024;
// Where the stand-in libraries look for the discovery port when it is not the default.
constexpr const char* kDiscoveryPortEnv = "KORVI_DEVSIM_DISCOVERY_PORT";

// Result codes the simulated devices answer with.
namespace code {
constexpr int32_t kOk = 0;
constexpr int32_t kIllegalParam = -10002;
constexpr int32_t kNotSupport = -11001;
constexpr int32_t kOpenChannelError = -11200;
constexpr int32_t kPasswordNotValid = -11301;
constexpr int32_t kUserNotExist = -11302;
constexpr int32_t kUserLocked = -11303;
constexpr int32_t kUserInBlacklist = -11304;
constexpr int32_t kUserNotLogin = -11306;
constexpr int32_t kValidateError = -11404;
constexpr int32_t kConfigNotExist = -11405;
constexpr int32_t kNoEnoughMemory = -11804;
constexpr int32_t kInvalidFormat = -11805;
constexpr int32_t kNotFound = -1;
} // namespace code

constexpr uint8_t kFlagReply = 1;
constexpr uint8_t kFlagPush = 2;

enum class Cmd : uint16_t
{
    Login = 1,
    Logout = 2,
    Heartbeat = 3,
    RealPlay = 10,
    StreamStop = 11,
    KeyFrame = 12,
    MediaData = 13,
    MediaPos = 14,
    MediaEnd = 15,
    ConfigGet = 20,
    ConfigSet = 21,
    SearchEx = 22,
    Ptz = 30,
    TalkStart = 40,
    TalkData = 42,
    FindFile = 50,
    PlayByName = 51,
    PlayByTime = 52,
    PlayControl = 53,
    SetTime = 60,
    AlarmSetup = 61,
    AlarmClose = 62,
    Alarm = 63,
    FindLog = 70,
    Reboot = 71,
    UpgradeStart = 80,
    UpgradeData = 81,
    UpgradeEnd = 82,
    UpgradeState = 83,
    ChannelModes = 84,
    Search = 90,
    Resolve = 91,
    SetNet = 92,
    VendorSearch = 93,
};

enum class PtzKind : int32_t
{
    Basic = 0,
    Extended = 1,
    Position = 2,
};

enum class PlayAction : int32_t
{
    Pause = 0,
    Continue = 1,
    Seek = 2,
    Fast = 3,
    Slow = 4,
};

struct FrameHeader
{
    Cmd cmd = Cmd::Heartbeat;
    uint8_t flags = 0;
    uint32_t seq = 0;
    uint32_t length = 0;
};

// Builds one frame: fields are appended, then Finish() writes the header in front.
class CWireWriter
{
public:
    CWireWriter(Cmd cmd, uint8_t flags, uint32_t seq);

    CWireWriter& U8(uint8_t v);
    CWireWriter& U16(uint16_t v);
    CWireWriter& U32(uint32_t v);
    CWireWriter& I32(int32_t v) { return U32(static_cast<uint32_t>(v)); }
    CWireWriter& I64(int64_t v);
    CWireWriter& Text(const std::string& s);
    CWireWriter& Bytes(const void* data, std::size_t size);
    CWireWriter& Ip(const uint8_t ip[4]);

    // The whole frame; the payload is cut to nothing when it exceeds kMaxPayload, so the receiver sees a
    // well-formed but undecodable frame rather than a broken stream.
    const std::vector<uint8_t>& Finish();

private:
    std::vector<uint8_t> m_buf;
};

// Reads fields with bounds checks; any overrun clears ok() and yields zeros.
class CWireReader
{
public:
    CWireReader(const uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    uint8_t U8();
    uint16_t U16();
    uint32_t U32();
    int32_t I32() { return static_cast<int32_t>(U32()); }
    int64_t I64();
    std::string Text();
    // Points into the frame; valid while the frame lives.
    const uint8_t* Bytes(uint32_t& size);
    void Ip(uint8_t ip[4]);
    // A count that announces at most `limit` entries of at least `minEntry` bytes each.
    uint32_t Count(uint32_t limit, std::size_t minEntry);

    bool ok() const { return m_ok; }
    // Every field decoded and nothing left over.
    bool Done() const { return m_ok && m_pos == m_size; }

private:
    bool Take(std::size_t n);

    const uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
    bool m_ok = true;
};

// Cuts a TCP byte stream into frames.
class CFrameParser
{
public:
    enum class Result
    {
        NeedMore,
        Frame,
        Error,
    };

    void Append(const uint8_t* data, std::size_t size);
    // On Frame, the header and payload of the next frame; on Error the stream is unusable.
    Result Next(FrameHeader& header, std::vector<uint8_t>& payload);

private:
    std::vector<uint8_t> m_buf;
    std::size_t m_start = 0;
};

// Checks a frame header; false when it is not ours or announces too much.
bool DecodeHeader(const uint8_t* data, FrameHeader& header);

// A datagram holds exactly one frame.
bool DecodeDatagram(const uint8_t* data, std::size_t size, FrameHeader& header, const uint8_t*& payload);

struct DeviceEntry
{
    std::string hostName;
    uint8_t ip[4] = {};
    uint8_t mask[4] = {};
    uint8_t gateway[4] = {};
    std::string mac;
    std::string serial;
    std::string linkLocal;
    std::string ipv6;
    std::string ipv6Gateway;
    int32_t httpPort = 0;
    int32_t tcpPort = 0;
    int32_t sslPort = 0;
    int32_t udpPort = 0;
    int32_t maxConn = 0;
    int32_t monMode = 0;
    int32_t maxBps = 0;
    int32_t transferPlan = 0;
    uint8_t hsDownload = 0;
    int32_t channels = 0;
    int32_t deviceType = 0;
};

void WriteDeviceEntry(CWireWriter& w, const DeviceEntry& e);
DeviceEntry ReadDeviceEntry(CWireReader& r);
// Smallest encoded size of one entry, for bounding counts.
constexpr std::size_t kMinDeviceEntry = 6 * 2 + 12 + 10 * 4 + 1;

} // namespace devsim
