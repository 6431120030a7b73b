#pragma once

// The raw configuration commands of a simulated own device, as the configuration library sends them
// through ConfigGet and ConfigSet. Each command carries one fixed-size record, byte for byte the layout of
// the engine's configuration record of the same name; records larger than kChunkBytes travel as numbered
// pieces (ChunkCommand). Actions (user and group changes, tests, defaults, disk control, import) are
// ConfigSet commands whose reply is the action's result.

#include <cstdint>

namespace devsim::cfg {

constexpr int32_t kSysNet = 20;       // network record (2980); its last 412 bytes are the RTSP part
constexpr int32_t kDiskManager = 29;  // action: the 32-byte disk control record
constexpr int32_t kExport = 51;       // the device's configuration as one 65604-byte record
constexpr int32_t kImport = 52;       // action: the same record back
constexpr int32_t kLocalSearch = 129; // a 102404-byte list of the devices on the recorder's network
constexpr int32_t kMailTest = 134;    // action: the 716-byte mail record
constexpr int32_t kIpcIp = 161;       // action: new address of a device behind a digital channel
constexpr int32_t kFishEye = 224;     // 16 words: the lens mounting, then the view mode
constexpr int32_t kDdnsApply = 229;   // the five 336-byte DDNS entries, registered with the brand service
constexpr int32_t kDdnsStatus = 267;  // the 44-byte brand DDNS status, read only

constexpr int32_t kChannelNames = 300;
constexpr int32_t kSystemFunction = 301;
constexpr int32_t kGeneral = 302;
constexpr int32_t kVersion = 303;
constexpr int32_t kStorage = 304;
constexpr int32_t kEncode = 305;
constexpr int32_t kDisplay = 306;
constexpr int32_t kPtz = 307;
constexpr int32_t kCamera = 308;
constexpr int32_t kAbnormal = 309;
constexpr int32_t kMotion = 310;
constexpr int32_t kBlind = 311;
constexpr int32_t kVideoLoss = 312;
constexpr int32_t kAlarmIn = 313; // channel: video channel << 16 | alarm input
constexpr int32_t kAlarmOut = 314;
constexpr int32_t kRecord = 315;
constexpr int32_t kSnapshot = 316;
constexpr int32_t kDefaults = 317; // get: what can be restored; set: restore the chosen parts
constexpr int32_t kUsers = 318;
constexpr int32_t kDigChannel = 319;
constexpr int32_t kDigRemote = 320;
constexpr int32_t kUart = 321;
constexpr int32_t kAutoMaintain = 322;
constexpr int32_t kUpgrade = 323;
constexpr int32_t kDecoderState = 324;
constexpr int32_t kChannelMode = 325;
constexpr int32_t kWifiSearch = 326;
constexpr int32_t kUserAdd = 330;
constexpr int32_t kGroupAdd = 331;
constexpr int32_t kUserModify = 332;
constexpr int32_t kGroupModify = 333;
constexpr int32_t kPassword = 334;
constexpr int32_t kUserDelete = 335; // a 32-byte name
constexpr int32_t kGroupDelete = 336;

// Network services: kNetService + selector; three selectors outside that range have their own.
constexpr int32_t kNetService = 400;
constexpr int32_t kNetServiceLast = kNetService + 63;
constexpr int32_t kNetKeyboard = 390;
constexpr int32_t kDdnsTypes = 391;     // the 324-byte list of DDNS server types, read only
constexpr int32_t kPmsPhoneCount = 392; // action: the 4-byte phone count of the PMS record
constexpr int32_t kRtspSelector = 19;

constexpr uint32_t kChunkBytes = 512u * 1024u;
constexpr int32_t kMaxChunks = 32;
constexpr int32_t kChunkBase = 0x100000;

constexpr int32_t ChunkCommand(int32_t command, int32_t index)
{
    return kChunkBase + command * kMaxChunks + index;
}

// Bytes of the record of a command; 0 for commands that carry no record of a fixed size.
constexpr uint32_t RecordSize(int32_t command)
{
    switch (command) {
    case kSysNet:
        return 2980;
    case kDiskManager:
        return 32;
    case kExport:
    case kImport:
        return 65604;
    case kLocalSearch:
        return 102404;
    case kMailTest:
        return 716;
    case kIpcIp:
        return 220;
    case kFishEye:
        return 64;
    case kDdnsApply:
        return 1680;
    case kDdnsStatus:
        return 44;
    case kChannelNames:
        return 4096;
    case kSystemFunction:
        return 158;
    case kGeneral:
        return 8812;
    case kVersion:
        return 636;
    case kStorage:
        return 5224;
    case kEncode:
        return 3916304;
    case kDisplay:
        return 1376640;
    case kPtz:
        return 17172;
    case kCamera:
        return 23288;
    case kAbnormal:
        return 12828;
    case kMotion:
        return 2720;
    case kBlind:
        return 2580;
    case kVideoLoss:
        return 2576;
    case kAlarmIn:
        return 166432;
    case kAlarmOut:
        return 528;
    case kRecord:
        return 1372;
    case kSnapshot:
        return 1356;
    case kDefaults:
        return 14;
    case kUsers:
        return 721972;
    case kDigChannel:
        return 1239336;
    case kDigRemote:
        return 216;
    case kUart:
        return 3308;
    case kAutoMaintain:
        return 96;
    case kUpgrade:
        return 2988;
    case kDecoderState:
        return 13696;
    case kChannelMode:
        return 2188;
    case kWifiSearch:
        return 4484;
    case kUserAdd:
        return 6536;
    case kGroupAdd:
        return 6468;
    case kUserModify:
        return 6568;
    case kGroupModify:
        return 6500;
    case kPassword:
        return 96;
    case kUserDelete:
    case kGroupDelete:
        return 32;
    case kNetKeyboard:
        return 2104;
    case kDdnsTypes:
        return 324;
    case kPmsPhoneCount:
        return 4;
    default:
        break;
    }
    switch (command - kNetService) {
    case 0:
        return 516;
    case 2:
        return 1680;
    case 3:
        return 716;
    case 5:
        return 216;
    case 6:
        return 212;
    case 8:
        return 1720;
    case 9:
        return 464;
    case 10:
        return 208;
    case 11:
        return 16;
    case 12:
        return 472;
    case 13:
        return 420;
    case 14:
        return 1380;
    case kRtspSelector:
        return 412;
    case 20:
        return 56;
    case 21:
        return 140;
    case 22:
        return 264;
    case 23:
        return 144;
    case 24:
        return 140;
    case 25:
        return 84;
    case 26:
        return 212;
    case 28:
        return 9064;
    case 29:
        return 232;
    case 32:
        return 228;
    case 35:
        return 392;
    case 45:
        return 168;
    default:
        return 0;
    }
}

constexpr int32_t ChunkCount(int32_t command)
{
    return static_cast<int32_t>((RecordSize(command) + kChunkBytes - 1) / kChunkBytes);
}

// Picture sizes behind the encode record's resolution numbers.
struct Resolution
{
    int32_t code;
    int32_t width;
    int32_t height;
};
inline constexpr Resolution kResolutions[] = {
    {0, 704, 576}, {3, 352, 288}, {4, 176, 144}, {5, 640, 480}, {11, 1280, 720}, {14, 1920, 1080},
};
constexpr int32_t kCompressionH264 = 7;
constexpr int32_t kCompressionH265 = 8;
// Pixels per second a simulated device encodes in all: four 1080P main streams at 25 frames.
constexpr uint32_t kEncodePower = 4u * 1920u * 1080u * 25u;

} // namespace devsim::cfg
