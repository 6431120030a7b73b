#pragma once

#include "global/LogicOperate.h"
#include "global/msg/MsgCodec.h"

#include <QByteArray>

#include <cstdint>

// The configuration family: device configuration records, encode bit rates, channel names, decoder
// status, fisheye mode, firmware upgrade, the device log and PTZ.

struct tagOlvar_ChannelNameConfigAll;
struct tagOlvar_EncodeMediaConfig;
struct tagOlvar_LogInfo;
struct tagOlvar_NetDecorderChnStatusAll;
struct tagOlvar_VIDEO_FORMAT;

// What every PTZ request names; the request's operation adds one of the PTZ structs below.
struct PtzTargetMsg
{
    uint32_t deviceId = 0;
    int32_t channel = 0;
    int32_t command = 0; // tagOlvar_PTZControlType, passed on to the device unchanged

    static PtzTargetMsg fromInner(const Inner_Msg& msg) { return {msg.llParam1, msg.nParam1, msg.nParam2}; }
    void toInner(Inner_Msg& msg) const
    {
        msg.llParam1 = deviceId;
        msg.nParam1 = channel;
        msg.nParam2 = command;
    }
};

// LOT_PTZ_Direction and LOT_PTZ_Camera.
struct PtzMoveMsg
{
    int32_t step = 0;
    int32_t stop = 0; // non-zero ends the move

    static PtzMoveMsg fromInner(const Inner_Msg& msg)
    {
        return {msg.nParam3, static_cast<int32_t>(msg.llParam3)};
    }
    void toInner(Inner_Msg& msg) const
    {
        msg.nParam3 = step;
        msg.llParam3 = static_cast<uint32_t>(stop);
    }
};

// LOT_PTZ_AddPoint, LOT_PTZ_DelPoint and LOT_PTZ_MovePoint.
struct PtzPresetMsg
{
    int32_t preset = 0;

    static PtzPresetMsg fromInner(const Inner_Msg& msg) { return {static_cast<int32_t>(msg.llParam2)}; }
    void toInner(Inner_Msg& msg) const { msg.llParam2 = static_cast<uint32_t>(preset); }
};

// LOT_PTZ_AddCruisePoint and LOT_PTZ_DeleteCruisePoint.
struct PtzTourPointMsg
{
    int32_t tour = 0;
    int32_t preset = 0;
    int32_t extra = 0; // the caller's value above its tour and preset bytes; the add command's third value

    static PtzTourPointMsg fromInner(const Inner_Msg& msg)
    {
        return {msg.nParam3, msg.nParam4, static_cast<int32_t>(msg.llParam2)};
    }
    void toInner(Inner_Msg& msg) const
    {
        msg.nParam3 = tour;
        msg.nParam4 = preset;
        msg.llParam2 = static_cast<uint32_t>(extra);
    }
};

// LOT_PTZ_ClearCruise and LOT_PTZ_FuncExtern.
struct PtzTourMsg
{
    int32_t tour = 0;

    static PtzTourMsg fromInner(const Inner_Msg& msg) { return {msg.nParam3}; }
    void toInner(Inner_Msg& msg) const { msg.nParam3 = tour; }
};

struct GetDeviceConfigMsg
{
    static constexpr int32_t kOperate = LOT_GetDeviceConfig;
    uint32_t deviceId = 0;
    int32_t channel = 0;
    int32_t kind = 0; // the configuration kind, which gives the record its type
    int32_t size = 0;
    int32_t alarmIndex = 0;
    void* record = nullptr; // the caller's

    static GetDeviceConfigMsg fromInner(const Inner_Msg& msg)
    {
        return {msg.llParam1, msg.nParam1, msg.nParam2, msg.nParam3, msg.nParam4, msg.pParam1};
    }
    void toInner(Inner_Msg& msg) const
    {
        msg.llParam1 = deviceId;
        msg.nParam1 = channel;
        msg.nParam2 = kind;
        msg.nParam3 = size;
        msg.nParam4 = alarmIndex;
        msg.pParam1 = record;
    }
};

struct UpdateDeviceConfigMsg
{
    static constexpr int32_t kOperate = LOT_Notify_UpdateDeviceConfig;
    uint32_t deviceId = 0;
    int32_t channel = 0;
    int32_t kind = 0;
    int32_t size = 0;
    int32_t result = 0;
    void* record = nullptr; // the caller's, as the read left it

    static UpdateDeviceConfigMsg fromInner(const Inner_Msg& msg)
    {
        return {msg.llParam1, msg.nParam1, msg.nParam2, msg.nParam3, msg.nParam4, msg.pParam1};
    }
    void toInner(Inner_Msg& msg) const
    {
        msg.llParam1 = deviceId;
        msg.nParam1 = channel;
        msg.nParam2 = kind;
        msg.nParam3 = size;
        msg.nParam4 = result;
        msg.pParam1 = record;
    }
};

struct SetDeviceConfigMsg
{
    static constexpr int32_t kOperate = LOT_SetDeviceConfig;
    uint32_t deviceId = 0;
    int32_t channel = 0;
    int32_t kind = 0;
    int32_t size = 0;
    const void* record = nullptr; // a copy the module drops once it is written

    static SetDeviceConfigMsg fromInner(const Inner_Msg& msg)
    {
        return {msg.llParam1, msg.nParam1, msg.nParam2, msg.nParam3, msg.pParam1};
    }
    void toInner(Inner_Msg& msg) const
    {
        msg.llParam1 = deviceId;
        msg.nParam1 = channel;
        msg.nParam2 = kind;
        msg.nParam3 = size;
        msg.pParam1 = const_cast<void*>(record);
    }
};

struct SetDeviceConfigResultMsg
{
    static constexpr int32_t kOperate = lOT_Notify_SetDeviceConfig;
    uint32_t deviceId = 0;
    int32_t channel = 0;
    int32_t kind = 0;
    int32_t result = 0;

    static SetDeviceConfigResultMsg fromInner(const Inner_Msg& msg)
    {
        return {msg.llParam1, msg.nParam1, msg.nParam2, msg.nParam3};
    }
    void toInner(Inner_Msg& msg) const
    {
        msg.llParam1 = deviceId;
        msg.nParam1 = channel;
        msg.nParam2 = kind;
        msg.nParam3 = result;
    }
};

// The bit rates an encode record read allows for one stream.
struct QualifiedRateMsg
{
    static constexpr int32_t kOperate = LOT_Notify_GetQualifiedRate;
    uint32_t deviceId = 0;
    int32_t channel = 0;
    int32_t kind = 0;
    int32_t stream = 0;
    int32_t* rates = nullptr; // the receiver frees it (delete[])

    static QualifiedRateMsg fromInner(const Inner_Msg& msg)
    {
        return {msg.llParam1, msg.nParam1, msg.nParam2, msg.nParam3, static_cast<int32_t*>(msg.pParam1)};
    }
    void toInner(Inner_Msg& msg) const
    {
        msg.llParam1 = deviceId;
        msg.nParam1 = channel;
        msg.nParam2 = kind;
        msg.nParam3 = stream;
        msg.pParam1 = rates;
    }
};

struct EncodeBitRateMsg
{
    static constexpr int32_t kOperate = LOT_GetDeviceEncodeBitRateValue;
    uint32_t deviceId = 0;
    int32_t channel = 0;
    int32_t kind = 0;
    int32_t stream = 0;
    tagOlvar_EncodeMediaConfig* encode = nullptr; // copies the module drops once it has answered
    const int32_t* callerRates = nullptr;

    static EncodeBitRateMsg fromInner(const Inner_Msg& msg)
    {
        return {msg.llParam1,
                msg.nParam1,
                msg.nParam2,
                msg.nParam3,
                static_cast<tagOlvar_EncodeMediaConfig*>(msg.pParam1),
                static_cast<const int32_t*>(msg.pParam2)};
    }
    void toInner(Inner_Msg& msg) const
    {
        msg.llParam1 = deviceId;
        msg.nParam1 = channel;
        msg.nParam2 = kind;
        msg.nParam3 = stream;
        msg.pParam1 = encode;
        msg.pParam2 = const_cast<int32_t*>(callerRates);
    }
};

struct EncodeBitRateByFrameMsg
{
    static constexpr int32_t kOperate = LOT_GetDeviceEncodeBitRateValueByFrameChanged;
    uint32_t deviceId = 0;
    int32_t channel = 0;
    int32_t kind = 0;
    int32_t stream = 0;
    tagOlvar_EncodeMediaConfig* encode = nullptr; // copies the module drops once it has answered
    const tagOlvar_VIDEO_FORMAT* format = nullptr;

    static EncodeBitRateByFrameMsg fromInner(const Inner_Msg& msg)
    {
        return {msg.llParam1,
                msg.nParam1,
                msg.nParam2,
                msg.nParam3,
                static_cast<tagOlvar_EncodeMediaConfig*>(msg.pParam1),
                static_cast<const tagOlvar_VIDEO_FORMAT*>(msg.pParam2)};
    }
    void toInner(Inner_Msg& msg) const
    {
        msg.llParam1 = deviceId;
        msg.nParam1 = channel;
        msg.nParam2 = kind;
        msg.nParam3 = stream;
        msg.pParam1 = encode;
        msg.pParam2 = const_cast<tagOlvar_VIDEO_FORMAT*>(format);
    }
};

// The answer to either bit-rate request.
struct EncodeBitRateResultMsg
{
    static constexpr int32_t kOperate = LOT_Notify_UpdateDeviceConfigEncodeBitRateValue;
    uint32_t deviceId = 0;
    int32_t channel = 0;
    int32_t stream = 0;
    int32_t result = 0;
    int32_t* rates = nullptr; // the receiver frees it (delete[])

    static EncodeBitRateResultMsg fromInner(const Inner_Msg& msg)
    {
        return {msg.llParam1, msg.nParam1, msg.nParam2, msg.nParam3, static_cast<int32_t*>(msg.pParam1)};
    }
    void toInner(Inner_Msg& msg) const
    {
        msg.llParam1 = deviceId;
        msg.nParam1 = channel;
        msg.nParam2 = stream;
        msg.nParam3 = result;
        msg.pParam1 = rates;
    }
};

struct ChannelNameMsg
{
    static constexpr int32_t kOperate = LOT_GetChannelNameByDevice;
    uint32_t deviceId = 0;
    tagOlvar_ChannelNameConfigAll* names = nullptr; // the caller's

    static ChannelNameMsg fromInner(const Inner_Msg& msg)
    {
        return {msg.llParam1, static_cast<tagOlvar_ChannelNameConfigAll*>(msg.pParam1)};
    }
    void toInner(Inner_Msg& msg) const
    {
        msg.llParam1 = deviceId;
        msg.pParam1 = names;
    }
};

struct ChannelNameResultMsg
{
    static constexpr int32_t kOperate = LOT_Nodity_GetChannelNameByDevice;
    uint32_t deviceId = 0;
    int32_t result = 0;
    tagOlvar_ChannelNameConfigAll* names = nullptr;

    static ChannelNameResultMsg fromInner(const Inner_Msg& msg)
    {
        return {msg.llParam1, msg.nParam1, static_cast<tagOlvar_ChannelNameConfigAll*>(msg.pParam1)};
    }
    void toInner(Inner_Msg& msg) const
    {
        msg.llParam1 = deviceId;
        msg.nParam1 = result;
        msg.pParam1 = names;
    }
};

struct DecoderStatusMsg
{
    static constexpr int32_t kOperate = LOT_GetDecoderStatusByDevice;
    uint32_t deviceId = 0;
    tagOlvar_NetDecorderChnStatusAll* status = nullptr; // the caller's

    static DecoderStatusMsg fromInner(const Inner_Msg& msg)
    {
        return {msg.llParam1, static_cast<tagOlvar_NetDecorderChnStatusAll*>(msg.pParam1)};
    }
    void toInner(Inner_Msg& msg) const
    {
        msg.llParam1 = deviceId;
        msg.pParam1 = status;
    }
};

struct DecoderStatusResultMsg
{
    static constexpr int32_t kOperate = LOT_Nodity_GetDecoderStatusByDevice;
    uint32_t deviceId = 0;
    int32_t result = 0;
    tagOlvar_NetDecorderChnStatusAll* status = nullptr;

    static DecoderStatusResultMsg fromInner(const Inner_Msg& msg)
    {
        return {msg.llParam1, msg.nParam1, static_cast<tagOlvar_NetDecorderChnStatusAll*>(msg.pParam1)};
    }
    void toInner(Inner_Msg& msg) const
    {
        msg.llParam1 = deviceId;
        msg.nParam1 = result;
        msg.pParam1 = status;
    }
};

struct FishEyeEnableMsg
{
    static constexpr int32_t kOperate = LOT_Nodity_GetFishEyeEnableByDevice;
    uint32_t deviceId = 0;
    int32_t result = 0;
    int32_t enabled = 0; // non-zero when the fisheye is on
    int32_t mode = 0;

    static FishEyeEnableMsg fromInner(const Inner_Msg& msg)
    {
        return {msg.llParam1, msg.nParam1, msg.nParam2, msg.nParam3};
    }
    void toInner(Inner_Msg& msg) const
    {
        msg.llParam1 = deviceId;
        msg.nParam1 = result;
        msg.nParam2 = enabled;
        msg.nParam3 = mode;
    }
};

struct FishEyeModeMsg
{
    static constexpr int32_t kOperate = LOT_SetFishEyeMode;
    uint32_t deviceId = 0;
    int32_t channel = 0;
    int32_t mode = 0;

    static FishEyeModeMsg fromInner(const Inner_Msg& msg) { return {msg.llParam1, msg.nParam1, msg.nParam2}; }
    void toInner(Inner_Msg& msg) const
    {
        msg.llParam1 = deviceId;
        msg.nParam1 = channel;
        msg.nParam2 = mode;
    }
};

struct StartUpgradeMsg
{
    static constexpr int32_t kOperate = LOT_StartDeviceUpgrade;
    uint32_t deviceId = 0;
    int32_t fileSize = 0;
    int32_t type = 0;  // tagOlvar_UpgradeType
    QByteArray path{}; // the firmware file, local 8-bit

    static StartUpgradeMsg fromInner(const Inner_Msg& msg)
    {
        return {msg.llParam1, msg.nParam1, msg.nParam2, ReadTextSlot(msg.szParam1)};
    }
    void toInner(Inner_Msg& msg) const
    {
        msg.llParam1 = deviceId;
        msg.nParam1 = fileSize;
        msg.nParam2 = type;
        WriteTextSlotOrEmpty(msg.szParam1, path);
    }
};

struct ClearConfigSessionMsg
{
    static constexpr int32_t kOperate = LOT_ClearDeviceSessionByDeviceID;
    uint32_t deviceId = 0;

    static ClearConfigSessionMsg fromInner(const Inner_Msg& msg) { return {msg.llParam1}; }
    void toInner(Inner_Msg& msg) const { msg.llParam1 = deviceId; }
};

struct QueryDeviceLogMsg
{
    static constexpr int32_t kOperate = LOT_Query_DeviceLogInfo;
    uint32_t deviceId = 0;
    int32_t channel = 0;
    int32_t type = 0;
    int32_t direction = 0; // 0 the first page, 1 the previous, 2 the next
    uint32_t begin = 0;    // seconds since 1970
    uint32_t end = 0;

    static QueryDeviceLogMsg fromInner(const Inner_Msg& msg)
    {
        return {msg.llParam1, msg.nParam1, msg.nParam2, msg.nParam3, msg.llParam2, msg.llParam3};
    }
    void toInner(Inner_Msg& msg) const
    {
        msg.llParam1 = deviceId;
        msg.nParam1 = channel;
        msg.nParam2 = type;
        msg.nParam3 = direction;
        msg.llParam2 = begin;
        msg.llParam3 = end;
    }
};

// One entry of a log page, sent under the query's own operation.
struct DeviceLogEntryMsg
{
    static constexpr int32_t kOperate = LOT_Query_DeviceLogInfo;
    uint32_t deviceId = 0;
    int32_t count = 0;                 // the entries of the page
    tagOlvar_LogInfo* entry = nullptr; // the receiver frees it (delete)

    static DeviceLogEntryMsg fromInner(const Inner_Msg& msg)
    {
        return {msg.llParam1, msg.nParam1, static_cast<tagOlvar_LogInfo*>(msg.pParam1)};
    }
    void toInner(Inner_Msg& msg) const
    {
        msg.llParam1 = deviceId;
        msg.nParam1 = count;
        msg.pParam1 = entry;
    }
};

// Whether the log pages before and after the one shown can be reached (1) or not (0).
struct DeviceLogButtonsMsg
{
    static constexpr int32_t kOperate = LOT_Query_DeviceLogInfo_GetBtnState;
    uint32_t deviceId = 0;
    int32_t previous = 0;
    int32_t next = 0;
    QByteArray text{}; // passed on to the host; the query leaves it empty

    static DeviceLogButtonsMsg fromInner(const Inner_Msg& msg)
    {
        return {msg.llParam1, msg.nParam1, msg.nParam2, ReadTextSlot(msg.szParam1)};
    }
    void toInner(Inner_Msg& msg) const
    {
        msg.llParam1 = deviceId;
        msg.nParam1 = previous;
        msg.nParam2 = next;
        WriteTextSlotOrEmpty(msg.szParam1, text);
    }
};
