/*
 * Lays out plain data blocks with no methods, so each can be filled, copied and handed over as raw
 * bytes. Small formats nest into per-channel records, those into tables that mostly have 64
 * entries, one per channel, and the tables into a few large aggregates that hold the settings
 * together with the abilities that limit them. A static_assert after each struct pins its byte
 * size, and a change to an inner record therefore shows up in the records that embed it. Field
 * order and types are part of the exchanged format and must stay as they are.
 */
#pragma once

// Device configuration records of video encoding and of the digital channels of a recorder.

#include "OlvarConfigCommon.h"

#include <cstdint>

enum Olvar_Encode_Type
{
    OLVAR_MAIN_STREAM = 0,
    OLVAR_EXPAND_STREAM = 1,
    OLVAR_COMBINE_STREAM = 2,
    // Counts the entries above and sizes bSupportH265Bitrate in tagOlvar_EncodeMediaConfig.
    // Raising it to 4 would move bSupportSmartH264 from offset 13 to 14, yet the padding before
    // nByChannelCount would absorb the byte and the size check there would still pass.
    OLVAR_STREAM_NUM = 3,
};

// The protocol mask of a device search made by a recorder.
enum Olvar_SearchDeviceProtocol
{
    OLVAR_PROTOCOL_LOCALSEARCH = 129,
    OLVAR_PROTOCOL_ONVIF = 65534,
    // These values overlap as bits: 65535 contains the bits of both entries above, and 129 shares
    // bit 7 with 65534. A plain AND test cannot tell them apart, so compare for equality. 65536
    // shares no bit with the other three.
    OLVAR_PROTOCOL_MAC = 65535,
    OLVAR_PROTOCOL_NR_V2 = 65536,
};

struct tagOlvar_VIDEO_FORMAT
{
    int32_t iCompression;
    int32_t iResolution;
    int32_t iBitRateControl;
    int32_t iQuality;
    int32_t nFPS;
    int32_t nBitRate;
    int32_t iGOP;
};
// The check catches an added, removed or resized field. It cannot catch two int32_t fields that
// swap places, because the total stays 28, so order needs care by hand.
static_assert(sizeof(tagOlvar_VIDEO_FORMAT) == 28);

struct tagOlvar_AUDIO_FORMAT
{
    int32_t nBitRate;
    int32_t nFrequency;
    int32_t nMaxVolume;
};
static_assert(sizeof(tagOlvar_AUDIO_FORMAT) == 12);

// The format of one stream.
struct tagOlvar_MEDIA_FORMAT
{
    tagOlvar_VIDEO_FORMAT vfFormat;
    tagOlvar_AUDIO_FORMAT afFormat;
    // The two flags end at byte 42 and two padding bytes round the record up to 44. There is no
    // constructor, so zero a new record before filling it, or the padding and unset fields carry
    // leftover memory into the copied bytes.
    uint8_t bVideoEnable;
    uint8_t bAudioEnable;
};
static_assert(sizeof(tagOlvar_MEDIA_FORMAT) == 44);

// Main, extra and snapshot streams of one channel.
struct tagOlvar_CONFIG_ENCODE
{
    // Nine formats of 44 bytes make the 396 bytes. The simplified record further down holds a
    // single main and a single extra format, so the two layouts cannot be cast into each other and
    // need a copy field by field.
    tagOlvar_MEDIA_FORMAT dstMainFmt[3];
    tagOlvar_MEDIA_FORMAT dstExtraFmt[3];
    tagOlvar_MEDIA_FORMAT dstSnapFmt[3];
};
static_assert(sizeof(tagOlvar_CONFIG_ENCODE) == 396);

struct tagOlvar_EncodeMediaConfigAll
{
    tagOlvar_CONFIG_ENCODE vEncodeConfigAll[64];
};
static_assert(sizeof(tagOlvar_EncodeMediaConfigAll) == 25344);

struct tagOlvar_EncodeInfo
{
    uint8_t bEnable;
    uint8_t bHaveAudio;
    int32_t iStreamType;
    uint32_t uiCompression;
    uint32_t uiResolution;
};
static_assert(sizeof(tagOlvar_EncodeInfo) == 16);

// What the device can encode, in total and per channel.
struct tagOlvar_CONFIG_EncodeAbility
{
    uint32_t iMaxEncodePower;
    int32_t iChannelMaxSetSync;
    uint32_t nMaxPowerPerChannel[64];
    uint32_t ImageSizePerChannel[64];
    uint32_t ExImageSizePerChannel[64];
    uint32_t CompressionMask[64];
    uint32_t ThridImageSize[64];
    uint32_t FourthImageSize[64];
    tagOlvar_EncodeInfo vEncodeInfo[5];
    tagOlvar_EncodeInfo vCombEncInfo[5];
    int32_t iMaxBps;
    // The first index is the channel and the second one of 32 values for it. This table takes 8192
    // of the record's 9900 bytes, a cost that is repeated for each of the 64 cameras in
    // stDigEncodeAbility.
    uint32_t ExImageSizePerChannelEx[64][32];
};
static_assert(sizeof(tagOlvar_CONFIG_EncodeAbility) == 9900);

struct tagOlvar_IFrameRange
{
    int32_t main_min;
    int32_t main_max;
    int32_t sub_min;
    int32_t sub_max;
};
static_assert(sizeof(tagOlvar_IFrameRange) == 16);

// The encoder of the camera on one digital channel.
struct tagOlvar_DigitDevInfo
{
    uint8_t enable;
    int32_t nCapture;
    int32_t nAudio;
    int32_t videoFormat;
    tagOlvar_CONFIG_EncodeAbility ability;
    // Lower and upper limits for iGOP, kept separately for the camera's main and sub stream.
    tagOlvar_IFrameRange iGOPRange;
};
static_assert(sizeof(tagOlvar_DigitDevInfo) == 9932);

struct tagOlvar_CONFIG_ENCODE_SIMPLIIFY
{
    tagOlvar_MEDIA_FORMAT dstMainFmt;
    tagOlvar_MEDIA_FORMAT dstExtraFmt;
};
static_assert(sizeof(tagOlvar_CONFIG_ENCODE_SIMPLIIFY) == 88);

struct tagOlvar_EncodeConfigAll_SIMPLIIFY
{
    tagOlvar_CONFIG_ENCODE_SIMPLIIFY vEncodeConfigAll[64];
};
static_assert(sizeof(tagOlvar_EncodeConfigAll_SIMPLIIFY) == 5632);

struct tagOlvar_CombineEncodeConfigAll
{
    tagOlvar_CONFIG_ENCODE vEncodeConfigAll[2];
};
static_assert(sizeof(tagOlvar_CombineEncodeConfigAll) == 792);

struct tagOlvar_CombEncodeParam
{
    int32_t iEncodeMode;
};
static_assert(sizeof(tagOlvar_CombEncodeParam) == 4);

struct tagOlvar_CombEncodeModeAll
{
    tagOlvar_CombEncodeParam vEncodeParam[2];
};
static_assert(sizeof(tagOlvar_CombEncodeModeAll) == 8);

struct tagOlvar_WaterMarkConfig
{
    uint8_t bEnable;
    // A key that fills all eight bytes leaves no room for a terminating zero, so read it with a
    // length limit.
    char sKey[8];
    char sUserData[16];
};
// With byte fields alone the alignment is 1 and no padding follows, so entry i of the table below
// starts at byte 25 * i.
static_assert(sizeof(tagOlvar_WaterMarkConfig) == 25);

struct tagOlvar_WaterMarkConfigAll
{
    tagOlvar_WaterMarkConfig vWaterMarkConfigAll[64];
};
static_assert(sizeof(tagOlvar_WaterMarkConfigAll) == 1600);

struct tagOlvar_EncodeChDisplay
{
    char displayChanelMask[128];
};
static_assert(sizeof(tagOlvar_EncodeChDisplay) == 128);

// H.264 profile (1 baseline, 2 main, 3 high) and level of an IP camera.
struct tagOlvar_EncodeStaticParam
{
    int32_t profile;
    int32_t level;
    int32_t reserved1[4];
};
static_assert(sizeof(tagOlvar_EncodeStaticParam) == 24);

struct tagOlvar_EncodeStaticParamAll
{
    tagOlvar_EncodeStaticParam EncodeStaticParamAll[64];
};
static_assert(sizeof(tagOlvar_EncodeStaticParamAll) == 1536);

struct tagOlvar_EncodeStaticParamV2
{
    // Unlike tagOlvar_EncodeStaticParam there is no level here: the reserved words begin at offset
    // 4, where the other record keeps its level.
    int32_t profile;
    int32_t reserved1[4];
};
static_assert(sizeof(tagOlvar_EncodeStaticParamV2) == 20);

// Bit 0 baseline, bit 1 main, bit 2 high profile.
struct tagOlvar_EncStaticParamAbility
{
    // Profile numbers start at 1 but bits at 0, so profile p is offered when bit p - 1 is set.
    // High profile, 3, is tested with 1 << 2 = 4, and a mask of 6 offers main and high but not
    // baseline.
    uint32_t encStaticParam;
};
static_assert(sizeof(tagOlvar_EncStaticParamAbility) == 4);

struct tagOlvar_SmartH264Param
{
    uint8_t SmartH264;
};
static_assert(sizeof(tagOlvar_SmartH264Param) == 1);

struct tagOlvar_SmartH264ParamAll
{
    tagOlvar_SmartH264Param SmartH264All[64];
};
static_assert(sizeof(tagOlvar_SmartH264ParamAll) == 64);

// The state of one digital channel as texts.
struct tagOlvar_NetDecorderChnStatus
{
    char ChnName[64];
    char pMaxResName[50];
    char pCurResName[50];
    char pStatus[50];
};
static_assert(sizeof(tagOlvar_NetDecorderChnStatus) == 214);

// Digital channel states; the list ends at the first empty name.
struct tagOlvar_NetDecorderChnStatusAll
{
    // With all 64 channels named there is no empty entry to stop at, so a loop must also end at
    // 64.
    tagOlvar_NetDecorderChnStatus ChnStatusAll[64];
};
static_assert(sizeof(tagOlvar_NetDecorderChnStatusAll) == 13696);

// One remote device of a digital channel; an empty address is a free slot.
struct tagOlvar_NetDecorderConfigV3
{
    uint8_t Enable;
    char UserName[64];
    char PassWord[64];
    char Address[128];
    int32_t Protocol;
    int32_t Port;
    int32_t Channel;
    int32_t Interval;
    char ConfName[64];
    int32_t DevType;
    int32_t StreamType;
    char MainRtspUrl[128];
    char SubRtspUrl[128];
};
static_assert(sizeof(tagOlvar_NetDecorderConfigV3) == 604);

// One digital channel: one fixed remote device or a tour through its remote devices.
struct tagOlvar_NetDigitChnConfig
{
    uint8_t Enable;
    int32_t ConnType;
    int32_t TourIntv;
    uint32_t SingleConnId;
    uint8_t EnCheckTime;
    // Free slots are recognised by their empty Address. The 32 slots of 604 bytes are always
    // present, so a channel with one camera still occupies 19356 bytes.
    tagOlvar_NetDecorderConfigV3 NetDecorderConf[32];
    int32_t nNetDeorde;
    uint8_t EnSynchResolution;
};
static_assert(sizeof(tagOlvar_NetDigitChnConfig) == 19356);

struct tagOlvar_NetDecorderConfigAll_V3
{
    tagOlvar_NetDigitChnConfig DigitChnConf[64];
};
static_assert(sizeof(tagOlvar_NetDecorderConfigAll_V3) == 1238784);

// Encoding of every channel, with what the device and its cameras can encode.
struct tagOlvar_EncodeMediaConfig
{
    // The support flags come first and tell a reader which of the blocks further down apply to
    // this device.
    uint8_t bSupportDigitEncode;
    uint8_t bSupportSnapCfg;
    uint8_t bSimpleEncodeCfgs;
    uint8_t bSupportWaterMark;
    uint8_t bSupportCombDecodeCfg;
    uint8_t bSupportCombDecodeSet;
    uint8_t bSupportEncodeStaticParams;
    uint8_t bSupportDoubleStream;
    uint8_t bSupportLowBitrate;
    uint8_t bSupportFisheyeBitrate;
    uint8_t bSupportH265Bitrate[OLVAR_STREAM_NUM];
    uint8_t bSupportSmartH264;
    int32_t nByChannelCount;
    int32_t nDigitChannelCount;
    int32_t nAudioInCount;
    int32_t nMainMaxFPS;
    int32_t nExpendMaxFPS;
    tagOlvar_EncodeChDisplay stEncodeChDisplay;
    tagOlvar_NetDecorderChnStatusAll stDecorderChnState;
    // The same table type is embedded in tagOlvar_DigitalChannelConfig. The two are separate
    // copies, so a change made in one does not appear in the other.
    tagOlvar_NetDecorderConfigAll_V3 stDecorderCfgs;
    tagOlvar_CONFIG_EncodeAbility stEncodeAbility;
    tagOlvar_DigitDevInfo stDigEncodeAbility[64];
    tagOlvar_EncodeConfigAll_SIMPLIIFY stDigEncodeAllCfg[64];
    // Each of the 64 elements is itself a table of 64 channels, which gives 4096 channel records
    // and 1622016 bytes, the largest member here.
    tagOlvar_EncodeMediaConfigAll stDigAllCfg[64];
    tagOlvar_EncodeMediaConfigAll stEncodeCfgs;
    tagOlvar_NormalConfig stCfgNormal;
    tagOlvar_EncodeConfigAll_SIMPLIIFY stSimpleEncodeCfgs;
    tagOlvar_CombineEncodeConfigAll stCombineEncodeCfgs;
    tagOlvar_CombEncodeModeAll stCombEncodeModes;
    tagOlvar_WaterMarkConfigAll stWaterMark;
    tagOlvar_AHDEncodeLMask stAHDEncodeMask;
    tagOlvar_EncodeStaticParamAll stEncodeStaticParams;
    tagOlvar_EncStaticParamAbility stEncStaticParamAbility;
    tagOlvar_EncodeStaticParamV2 stEncodeStaticParam;
    tagOlvar_SmartH264ParamAll stSmartH264ParamAll;
    int32_t nMainResolution[32];
    int32_t nExpendResolution[32];
    int32_t nMainCodeMode[9];
    int32_t nExpendCodeMode[9];
};
// At about 3.9 million bytes a local variable of this type can exhaust a thread's stack, so keep
// it on the heap and pass it by pointer.
static_assert(sizeof(tagOlvar_EncodeMediaConfig) == 3916304);

// The seven decode delays a recorder offers, ascending.
struct tagOlvar_DecodeDeleyTimePrame
{
    uint32_t DecodeDeleyTime[7];
};
static_assert(sizeof(tagOlvar_DecodeDeleyTimePrame) == 28);

struct tagOlvar_DecodeParam
{
    // Signed, while the offered delays in DecodeDeleyTime are unsigned. In a direct comparison a
    // negative value converts to a huge one, -1 becoming 4294967295, so check the sign first.
    int32_t iMaxDeleyTime[64];
};
static_assert(sizeof(tagOlvar_DecodeParam) == 256);

// Per digital channel: 0 off, 1 UTC date, 2 local time, 3 zone time.
struct tagOlvar_TimeSynParam
{
    int32_t iTimeModel[64];
};
static_assert(sizeof(tagOlvar_TimeSynParam) == 256);

// The digital channels of a recorder with their remote devices.
struct tagOlvar_DigitalChannelConfig
{
    uint8_t bShieidTimeSync;
    uint8_t bSupportTimeZone;
    uint8_t bShowTime;
    uint8_t bShowDecode;
    int32_t nDigCount;
    int32_t nGenChnCount;
    tagOlvar_DecodeDeleyTimePrame stDecodeDelayTimePrame;
    tagOlvar_DecodeParam stDecodeParam;
    tagOlvar_NetDecorderConfigAll_V3 stDecordCfgs;
    tagOlvar_TimeSynParam stTimeSynParam;
};
static_assert(sizeof(tagOlvar_DigitalChannelConfig) == 1239336);

// What a recorder offers for adding remote channels; read only.
struct tagOlvar_Digital_RemoteChannelConfig
{
    char sVersion[64];
    uint8_t bOnvifClientSupport;
    uint8_t bProtocol_Mac;
    uint8_t bProtocol_Nat;
    uint8_t bLocalSeachSupport;
    uint8_t bSetDlgIP;
    uint8_t bNVRSupport;
    tagOlvar_NetworkCommon stNetCommon;
};
static_assert(sizeof(tagOlvar_Digital_RemoteChannelConfig) == 216);

// One device found by a recorder's search.
struct tagOlvar_NetworkCommon_V2
{
    char HostName[64];
    Olvar_IPAddress HostIP;
    Olvar_IPAddress Submask;
    Olvar_IPAddress Gateway;
    // From here the layout departs from tagOlvar_NetworkCommon: these three texts push HttpPort
    // from offset 76 to 236. Copy between the two by field, not as a block.
    char pLocalLinkAddr[32];
    char pAddr[64];
    char pGateway[64];
    int32_t HttpPort;
    int32_t TCPPort;
    int32_t SSLPort;
    int32_t UDPPort;
    int32_t MaxConn;
    int32_t MonMode;
    int32_t MaxBps;
    int32_t TransferPlan;
    uint8_t bUseHSDownLoad;
    char sMac[32];
    char sSn[32];
    int32_t ChannelNum;
    int32_t Device_Type;
    char OtherFunction[49];
    char Resume[7];
};
static_assert(sizeof(tagOlvar_NetworkCommon_V2) == 400);

// A recorder's search result.
struct tagOlvar_NetDevList
{
    int32_t vNetDevNum;
    // Room for 256 devices, fixed by the layout. A loop must stop there whatever number vNetDevNum
    // holds.
    tagOlvar_NetworkCommon_V2 vNetDevList[256];
};
static_assert(sizeof(tagOlvar_NetDevList) == 102404);

struct tagOlvar_LoginConfig
{
    // Half the size of the 64-byte account fields in Olvar_DeviceInfo. A name copied from there
    // fits up to 31 characters plus the terminating zero.
    char sUserName[32];
    char sPassword[32];
    int32_t iEncryptType;
};
static_assert(sizeof(tagOlvar_LoginConfig) == 68);

// New network settings for a device behind a recorder's digital channel.
struct tagOlvar_IPSetConfig
{
    int32_t ch;
    int32_t devtype;
    tagOlvar_NetworkCommon netcfg;
    tagOlvar_LoginConfig loginPram;
};
static_assert(sizeof(tagOlvar_IPSetConfig) == 220);

// Channel counts of one mode by resolution class.
struct tagOlvar_HVRChnCapV2
{
    uint8_t nD1Chn;
    uint8_t n960HChn;
    uint8_t n720PChn;
    uint8_t n1080PChn;
    uint8_t nCIFChn;
    uint8_t nHD1Chn;
    uint8_t nPlayChn;
    uint8_t nDigiTalChn;
    uint8_t n960PChn;
    uint8_t n3MChn;
    uint8_t n5MChn;
    uint8_t nWUXGAChn;
    uint8_t n1080NChn;
    uint8_t n4MChn;
    uint8_t n720NChn;
    uint8_t nWSVGAChn;
    uint8_t n4KChn;
    uint8_t n3M_NChn;
    uint8_t n4M_NChn;
    uint8_t n5M_NChn;
    uint8_t n4K_NChn;
    // Fills the 21 counts above up to 32 bytes. A further count can take its byte from the front
    // of this array, which leaves the offsets before it and the total size unchanged.
    uint8_t nRes[11];
};
static_assert(sizeof(tagOlvar_HVRChnCapV2) == 32);

struct tagOlvar_CaptrureHVRCapV2
{
    tagOlvar_HVRChnCapV2 DigitalCap;
    tagOlvar_HVRChnCapV2 AnalogCap;
};
static_assert(sizeof(tagOlvar_CaptrureHVRCapV2) == 64);

struct tagOlvar_CaptureTotalHVRCapV2
{
    int32_t nHVRCap;
    tagOlvar_CaptrureHVRCapV2 HVRCap[32];
};
static_assert(sizeof(tagOlvar_CaptureTotalHVRCapV2) == 2052);

struct tagOlvar_NetDecorderChnModeConfig
{
    tagOlvar_CaptureTotalHVRCapV2 HVRTotalCap;
    int32_t HVRCurCapMode;
};
static_assert(sizeof(tagOlvar_NetDecorderChnModeConfig) == 2056);

// The split between local and network channels of a hybrid recorder.
struct tagOlvar_ChannelModeConfig
{
    uint8_t bShowMaxNum;
    uint8_t bNewMode;
    tagOlvar_AHDEncodeLMask stAHDEncodeMask;
    // The byte mask before it ends at offset 130, so two padding bytes precede this member, which
    // needs four-byte alignment and starts at 132.
    tagOlvar_NetDecorderChnModeConfig stChannelModeCfg;
};
static_assert(sizeof(tagOlvar_ChannelModeConfig) == 2188);
