/*
 * Gives each configuration or PTZ message a typed struct and ties its members to the
 * general-purpose slots of Inner_Msg. kSlots pairs a member with the slot it travels in, so sender
 * and receiver must use the same struct for the same operation. llParam1 carries the device in
 * every message that names one, while the other slots change meaning from struct to struct.
 * kOperate binds a struct to its operation; the PTZ structs have none, because several operations
 * share them. Pointers travel as addresses, so both ends must keep to the ownership noted beside
 * each pointer.
 */
#pragma once

#include "global/LogicOperate.h"
#include "global/msg/MsgCodec.h"

#include <QByteArray>

#include <cstdint>
#include <tuple>

// The configuration family: device configuration records, encode bit rates, channel names, decoder
// status, fisheye mode, firmware upgrade, the device log and PTZ.

struct tagOlvar_ChannelNameConfigAll;
// The messages below hold only pointers to these types, so a declaration is enough here. Code that
// reads or deletes such a record needs the full definition.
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

    // The target keeps these three slots to itself. The structs added by operation use only
    // nParam3, nParam4, llParam2 and llParam3, so both can fill one Inner_Msg; a new PTZ member
    // placed in llParam1, nParam1 or nParam2 would overwrite the target.
    static constexpr std::tuple kSlots{InSlot(&PtzTargetMsg::deviceId, &Inner_Msg::llParam1),
                                       InSlot(&PtzTargetMsg::channel, &Inner_Msg::nParam1),
                                       InSlot(&PtzTargetMsg::command, &Inner_Msg::nParam2)};
    KORVI_SLOT_CODEC(PtzTargetMsg)
};

// LOT_PTZ_Direction and LOT_PTZ_Camera.
struct PtzMoveMsg
{
    int32_t step = 0;
    int32_t stop = 0; // non-zero ends the move

    // nParam3 is the step here but the tour in the cruise structs, so the operation must be known
    // before the slot is read.
    static constexpr std::tuple kSlots{InSlot(&PtzMoveMsg::step, &Inner_Msg::nParam3),
                                       InSlot(&PtzMoveMsg::stop, &Inner_Msg::llParam3)};
    KORVI_SLOT_CODEC(PtzMoveMsg)
};

// LOT_PTZ_AddPoint, LOT_PTZ_DelPoint and LOT_PTZ_MovePoint.
struct PtzPresetMsg
{
    int32_t preset = 0;

    // The preset is in llParam2 here and in nParam4 in PtzTourPointMsg, where llParam2 holds the
    // extra value.
    static constexpr std::tuple kSlots{InSlot(&PtzPresetMsg::preset, &Inner_Msg::llParam2)};
    KORVI_SLOT_CODEC(PtzPresetMsg)
};

// LOT_PTZ_AddCruisePoint and LOT_PTZ_DeleteCruisePoint.
struct PtzTourPointMsg
{
    int32_t tour = 0;
    int32_t preset = 0;
    int32_t extra = 0; // the caller's value above its tour and preset bytes; the add command's third value

    // Tour 2, preset 5 and extra 10 travel as nParam3 = 2, nParam4 = 5 and llParam2 = 10, beside
    // the three slots of the target.
    static constexpr std::tuple kSlots{InSlot(&PtzTourPointMsg::tour, &Inner_Msg::nParam3),
                                       InSlot(&PtzTourPointMsg::preset, &Inner_Msg::nParam4),
                                       InSlot(&PtzTourPointMsg::extra, &Inner_Msg::llParam2)};
    KORVI_SLOT_CODEC(PtzTourPointMsg)
};

// LOT_PTZ_ClearCruise and LOT_PTZ_FuncExtern.
struct PtzTourMsg
{
    int32_t tour = 0;

    // The tour has the same slot as in PtzTourPointMsg, but nothing is set for a preset: these
    // operations name a tour alone.
    static constexpr std::tuple kSlots{InSlot(&PtzTourMsg::tour, &Inner_Msg::nParam3)};
    KORVI_SLOT_CODEC(PtzTourMsg)
};

// Asks for a configuration record to be read into the caller's memory. Only the address travels,
// so the record must stay alive until UpdateDeviceConfigMsg brings it back.
struct GetDeviceConfigMsg
{
    static constexpr int32_t kOperate = LOT_GetDeviceConfig;
    uint32_t deviceId = 0;
    int32_t channel = 0;
    int32_t kind = 0; // the configuration kind, which gives the record its type
    int32_t size = 0;
    int32_t alarmIndex = 0;
    // Untyped because one message serves every kind; a cast is right only when it matches the kind
    // sent along.
    void* record = nullptr; // the caller's

    static constexpr std::tuple kSlots{InSlot(&GetDeviceConfigMsg::deviceId, &Inner_Msg::llParam1),
                                       InSlot(&GetDeviceConfigMsg::channel, &Inner_Msg::nParam1),
                                       InSlot(&GetDeviceConfigMsg::kind, &Inner_Msg::nParam2),
                                       InSlot(&GetDeviceConfigMsg::size, &Inner_Msg::nParam3),
                                       InSlot(&GetDeviceConfigMsg::alarmIndex, &Inner_Msg::nParam4),
                                       InSlot(&GetDeviceConfigMsg::record, &Inner_Msg::pParam1)};
    KORVI_SLOT_CODEC(GetDeviceConfigMsg)
};

// Answers GetDeviceConfigMsg with the same record pointer. nParam4 held the alarm index in the
// request and holds the result here, so a receiver that needs the index must have kept it. The
// record still belongs to the caller and is not the receiver's to free.
struct UpdateDeviceConfigMsg
{
    static constexpr int32_t kOperate = LOT_Notify_UpdateDeviceConfig;
    uint32_t deviceId = 0;
    int32_t channel = 0;
    int32_t kind = 0;
    int32_t size = 0;
    int32_t result = 0;
    void* record = nullptr; // the caller's, as the read left it

    static constexpr std::tuple kSlots{InSlot(&UpdateDeviceConfigMsg::deviceId, &Inner_Msg::llParam1),
                                       InSlot(&UpdateDeviceConfigMsg::channel, &Inner_Msg::nParam1),
                                       InSlot(&UpdateDeviceConfigMsg::kind, &Inner_Msg::nParam2),
                                       InSlot(&UpdateDeviceConfigMsg::size, &Inner_Msg::nParam3),
                                       InSlot(&UpdateDeviceConfigMsg::result, &Inner_Msg::nParam4),
                                       InSlot(&UpdateDeviceConfigMsg::record, &Inner_Msg::pParam1)};
    KORVI_SLOT_CODEC(UpdateDeviceConfigMsg)
};

// Sends a record to be written to a device. Unlike the read, it passes a copy that the module
// disposes of, so the sender must not free or reuse that copy after sending, and may change its
// own record at once.
struct SetDeviceConfigMsg
{
    static constexpr int32_t kOperate = LOT_SetDeviceConfig;
    uint32_t deviceId = 0;
    int32_t channel = 0;
    int32_t kind = 0;
    int32_t size = 0;
    const void* record = nullptr; // a copy the module drops once it is written

    static constexpr std::tuple kSlots{InSlot(&SetDeviceConfigMsg::deviceId, &Inner_Msg::llParam1),
                                       InSlot(&SetDeviceConfigMsg::channel, &Inner_Msg::nParam1),
                                       InSlot(&SetDeviceConfigMsg::kind, &Inner_Msg::nParam2),
                                       InSlot(&SetDeviceConfigMsg::size, &Inner_Msg::nParam3),
                                       InSlot(&SetDeviceConfigMsg::record, &Inner_Msg::pParam1)};
    KORVI_SLOT_CODEC(SetDeviceConfigMsg)
};

// Answers SetDeviceConfigMsg and carries no record, since the module drops the copy itself. The
// result is in nParam3, where the request has its size; UpdateDeviceConfigMsg has its result in
// nParam4, so the two answers cannot be read through one struct.
struct SetDeviceConfigResultMsg
{
    static constexpr int32_t kOperate = lOT_Notify_SetDeviceConfig;
    uint32_t deviceId = 0;
    int32_t channel = 0;
    int32_t kind = 0;
    int32_t result = 0;

    static constexpr std::tuple kSlots{InSlot(&SetDeviceConfigResultMsg::deviceId, &Inner_Msg::llParam1),
                                       InSlot(&SetDeviceConfigResultMsg::channel, &Inner_Msg::nParam1),
                                       InSlot(&SetDeviceConfigResultMsg::kind, &Inner_Msg::nParam2),
                                       InSlot(&SetDeviceConfigResultMsg::result, &Inner_Msg::nParam3)};
    KORVI_SLOT_CODEC(SetDeviceConfigResultMsg)
};

// The bit rates an encode record read allows for one stream.
struct QualifiedRateMsg
{
    static constexpr int32_t kOperate = LOT_Notify_GetQualifiedRate;
    uint32_t deviceId = 0;
    int32_t channel = 0;
    int32_t kind = 0;
    int32_t stream = 0;
    // No element count is sent, so both ends must agree on the array's length. As the receiver
    // frees the array, one message must have exactly one receiver that takes it over.
    int32_t* rates = nullptr; // the receiver frees it (delete[])

    static constexpr std::tuple kSlots{InSlot(&QualifiedRateMsg::deviceId, &Inner_Msg::llParam1),
                                       InSlot(&QualifiedRateMsg::channel, &Inner_Msg::nParam1),
                                       InSlot(&QualifiedRateMsg::kind, &Inner_Msg::nParam2),
                                       InSlot(&QualifiedRateMsg::stream, &Inner_Msg::nParam3),
                                       InSlot(&QualifiedRateMsg::rates, &Inner_Msg::pParam1)};
    KORVI_SLOT_CODEC(QualifiedRateMsg)
};

// Asks for the bit rates of one stream, given its encode settings and the caller's rates.
// EncodeBitRateResultMsg brings the answer in a new array, not in the ones passed here.
struct EncodeBitRateMsg
{
    static constexpr int32_t kOperate = LOT_GetDeviceEncodeBitRateValue;
    uint32_t deviceId = 0;
    int32_t channel = 0;
    int32_t kind = 0;
    int32_t stream = 0;
    tagOlvar_EncodeMediaConfig* encode = nullptr; // copies the module drops once it has answered
    // Covered by the note on the member above: a copy, so the caller's own array need not outlive
    // the request.
    const int32_t* callerRates = nullptr;

    static constexpr std::tuple kSlots{InSlot(&EncodeBitRateMsg::deviceId, &Inner_Msg::llParam1),
                                       InSlot(&EncodeBitRateMsg::channel, &Inner_Msg::nParam1),
                                       InSlot(&EncodeBitRateMsg::kind, &Inner_Msg::nParam2),
                                       InSlot(&EncodeBitRateMsg::stream, &Inner_Msg::nParam3),
                                       InSlot(&EncodeBitRateMsg::encode, &Inner_Msg::pParam1),
                                       InSlot(&EncodeBitRateMsg::callerRates, &Inner_Msg::pParam2)};
    KORVI_SLOT_CODEC(EncodeBitRateMsg)
};

// The same request with a video format in pParam2 where EncodeBitRateMsg has rates. The other
// slots match, so the operation alone tells the two apart; reading one as the other would take a
// format for an array of numbers.
struct EncodeBitRateByFrameMsg
{
    static constexpr int32_t kOperate = LOT_GetDeviceEncodeBitRateValueByFrameChanged;
    uint32_t deviceId = 0;
    int32_t channel = 0;
    int32_t kind = 0;
    int32_t stream = 0;
    tagOlvar_EncodeMediaConfig* encode = nullptr; // copies the module drops once it has answered
    const tagOlvar_VIDEO_FORMAT* format = nullptr;

    static constexpr std::tuple kSlots{InSlot(&EncodeBitRateByFrameMsg::deviceId, &Inner_Msg::llParam1),
                                       InSlot(&EncodeBitRateByFrameMsg::channel, &Inner_Msg::nParam1),
                                       InSlot(&EncodeBitRateByFrameMsg::kind, &Inner_Msg::nParam2),
                                       InSlot(&EncodeBitRateByFrameMsg::stream, &Inner_Msg::nParam3),
                                       InSlot(&EncodeBitRateByFrameMsg::encode, &Inner_Msg::pParam1),
                                       InSlot(&EncodeBitRateByFrameMsg::format, &Inner_Msg::pParam2)};
    KORVI_SLOT_CODEC(EncodeBitRateByFrameMsg)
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

    // The slots shift against the requests: nParam2 and nParam3 hold kind and stream there, stream
    // and result here. A request for channel 3, kind 7, stream 1 has nParam2 = 7 and nParam3 = 1;
    // its answer has nParam2 = 1 and the result in nParam3. The kind is not sent back.
    static constexpr std::tuple kSlots{InSlot(&EncodeBitRateResultMsg::deviceId, &Inner_Msg::llParam1),
                                       InSlot(&EncodeBitRateResultMsg::channel, &Inner_Msg::nParam1),
                                       InSlot(&EncodeBitRateResultMsg::stream, &Inner_Msg::nParam2),
                                       InSlot(&EncodeBitRateResultMsg::result, &Inner_Msg::nParam3),
                                       InSlot(&EncodeBitRateResultMsg::rates, &Inner_Msg::pParam1)};
    KORVI_SLOT_CODEC(EncodeBitRateResultMsg)
};

// A device's record read into the caller's copy, and the answer that hands the copy back.
template <int32_t TOperate, typename TRecord> struct DeviceRecordQueryMsg
{
    // The operation is a template argument, so each pair of operation and record is a type of its
    // own. A channel name query cannot be passed where a decoder status query is expected,
    // although their slots are the same.
    static constexpr int32_t kOperate = TOperate;
    uint32_t deviceId = 0;
    // Must stay valid until the matching DeviceRecordResultMsg has returned it, because the read
    // writes through this address.
    TRecord* record = nullptr; // the caller's

    static constexpr std::tuple kSlots{InSlot(&DeviceRecordQueryMsg::deviceId, &Inner_Msg::llParam1),
                                       InSlot(&DeviceRecordQueryMsg::record, &Inner_Msg::pParam1)};
    KORVI_SLOT_CODEC(DeviceRecordQueryMsg)
};

// Returns the pointer of the query in the same slot, pParam1, so the caller gets its own record
// back and the receiver must not free it as it would a rates array. nParam1 is the result here,
// not a channel as in the per-channel messages.
template <int32_t TOperate, typename TRecord> struct DeviceRecordResultMsg
{
    static constexpr int32_t kOperate = TOperate;
    uint32_t deviceId = 0;
    int32_t result = 0;
    TRecord* record = nullptr;

    static constexpr std::tuple kSlots{InSlot(&DeviceRecordResultMsg::deviceId, &Inner_Msg::llParam1),
                                       InSlot(&DeviceRecordResultMsg::result, &Inner_Msg::nParam1),
                                       InSlot(&DeviceRecordResultMsg::record, &Inner_Msg::pParam1)};
    KORVI_SLOT_CODEC(DeviceRecordResultMsg)
};

using ChannelNameMsg = DeviceRecordQueryMsg<LOT_GetChannelNameByDevice, tagOlvar_ChannelNameConfigAll>;
using ChannelNameResultMsg =
    DeviceRecordResultMsg<LOT_Nodity_GetChannelNameByDevice, tagOlvar_ChannelNameConfigAll>;
using DecoderStatusMsg = DeviceRecordQueryMsg<LOT_GetDecoderStatusByDevice, tagOlvar_NetDecorderChnStatusAll>;
using DecoderStatusResultMsg =
    DeviceRecordResultMsg<LOT_Nodity_GetDecoderStatusByDevice, tagOlvar_NetDecorderChnStatusAll>;

// Reports the fisheye state by value, so there is nothing to free. It names a device but no
// channel: nParam1 holds the result.
struct FishEyeEnableMsg
{
    static constexpr int32_t kOperate = LOT_Nodity_GetFishEyeEnableByDevice;
    uint32_t deviceId = 0;
    int32_t result = 0;
    int32_t enabled = 0; // non-zero when the fisheye is on
    int32_t mode = 0;

    static constexpr std::tuple kSlots{InSlot(&FishEyeEnableMsg::deviceId, &Inner_Msg::llParam1),
                                       InSlot(&FishEyeEnableMsg::result, &Inner_Msg::nParam1),
                                       InSlot(&FishEyeEnableMsg::enabled, &Inner_Msg::nParam2),
                                       InSlot(&FishEyeEnableMsg::mode, &Inner_Msg::nParam3)};
    KORVI_SLOT_CODEC(FishEyeEnableMsg)
};

// Sets the mode for one channel. The mode is in nParam2 here and in nParam3 in FishEyeEnableMsg,
// where nParam2 is the on/off flag, so the two structs must not be swapped.
struct FishEyeModeMsg
{
    static constexpr int32_t kOperate = LOT_SetFishEyeMode;
    uint32_t deviceId = 0;
    int32_t channel = 0;
    int32_t mode = 0;

    static constexpr std::tuple kSlots{InSlot(&FishEyeModeMsg::deviceId, &Inner_Msg::llParam1),
                                       InSlot(&FishEyeModeMsg::channel, &Inner_Msg::nParam1),
                                       InSlot(&FishEyeModeMsg::mode, &Inner_Msg::nParam2)};
    KORVI_SLOT_CODEC(FishEyeModeMsg)
};

struct StartUpgradeMsg
{
    static constexpr int32_t kOperate = LOT_StartDeviceUpgrade;
    uint32_t deviceId = 0;
    // Signed 32 bits: the largest value it can hold is 2147483647.
    int32_t fileSize = 0;
    int32_t type = 0;  // tagOlvar_UpgradeType
    QByteArray path{}; // the firmware file, local 8-bit

    // The path goes into a text slot and not into a pointer slot, so the sender has no buffer to
    // keep alive for the receiver.
    static constexpr std::tuple kSlots{
        InSlot(&StartUpgradeMsg::deviceId, &Inner_Msg::llParam1),
        InSlot(&StartUpgradeMsg::fileSize, &Inner_Msg::nParam1),
        InSlot(&StartUpgradeMsg::type, &Inner_Msg::nParam2),
        TextInSlot<TextSlot::WholeOrEmpty>(&StartUpgradeMsg::path, &Inner_Msg::szParam1)};
    KORVI_SLOT_CODEC(StartUpgradeMsg)
};

// The device is the whole request; no channel or kind narrows it down.
struct ClearConfigSessionMsg
{
    static constexpr int32_t kOperate = LOT_ClearDeviceSessionByDeviceID;
    uint32_t deviceId = 0;

    static constexpr std::tuple kSlots{InSlot(&ClearConfigSessionMsg::deviceId, &Inner_Msg::llParam1)};
    KORVI_SLOT_CODEC(ClearConfigSessionMsg)
};

// Asks for one page of the log between two times. No page number or position is sent, so
// directions 1 and 2 mean something only relative to a page already read, and a new search has to
// begin with 0.
struct QueryDeviceLogMsg
{
    static constexpr int32_t kOperate = LOT_Query_DeviceLogInfo;
    uint32_t deviceId = 0;
    int32_t channel = 0;
    int32_t type = 0;
    int32_t direction = 0; // 0 the first page, 1 the previous, 2 the next
    // One day starting at 1700000000 ends at 1700086400. Both are unsigned 32-bit values, which
    // last until the year 2106.
    uint32_t begin = 0;    // seconds since 1970
    uint32_t end = 0;

    static constexpr std::tuple kSlots{InSlot(&QueryDeviceLogMsg::deviceId, &Inner_Msg::llParam1),
                                       InSlot(&QueryDeviceLogMsg::channel, &Inner_Msg::nParam1),
                                       InSlot(&QueryDeviceLogMsg::type, &Inner_Msg::nParam2),
                                       InSlot(&QueryDeviceLogMsg::direction, &Inner_Msg::nParam3),
                                       InSlot(&QueryDeviceLogMsg::begin, &Inner_Msg::llParam2),
                                       InSlot(&QueryDeviceLogMsg::end, &Inner_Msg::llParam3)};
    KORVI_SLOT_CODEC(QueryDeviceLogMsg)
};

// One entry of a log page, sent under the query's own operation.
struct DeviceLogEntryMsg
{
    // As the query has this operation too, the operation alone does not tell which struct to use:
    // a request is read as QueryDeviceLogMsg, an answer as this one. nParam1 is the channel there
    // and the count here.
    static constexpr int32_t kOperate = LOT_Query_DeviceLogInfo;
    uint32_t deviceId = 0;
    // Repeated with each entry: a page of 20 entries comes as 20 messages that all say 20, which
    // lets a receiver tell when the page is complete.
    int32_t count = 0;                 // the entries of the page
    // Each message hands over a separate entry, to be freed with plain delete and not with
    // delete[] as the rates arrays are. The type is only declared above, so the deleting code must
    // include its definition.
    tagOlvar_LogInfo* entry = nullptr; // the receiver frees it (delete)

    static constexpr std::tuple kSlots{InSlot(&DeviceLogEntryMsg::deviceId, &Inner_Msg::llParam1),
                                       InSlot(&DeviceLogEntryMsg::count, &Inner_Msg::nParam1),
                                       InSlot(&DeviceLogEntryMsg::entry, &Inner_Msg::pParam1)};
    KORVI_SLOT_CODEC(DeviceLogEntryMsg)
};

// Whether the log pages before and after the one shown can be reached (1) or not (0).
struct DeviceLogButtonsMsg
{
    // With three pages, the first gives previous 0 and next 1, the second 1 and 1, the last 1 and
    // 0; a single page gives 0 and 0. The state has its own operation, so it cannot be mistaken
    // for a log entry.
    static constexpr int32_t kOperate = LOT_Query_DeviceLogInfo_GetBtnState;
    uint32_t deviceId = 0;
    int32_t previous = 0;
    int32_t next = 0;
    QByteArray text{}; // passed on to the host; the query leaves it empty

    static constexpr std::tuple kSlots{
        InSlot(&DeviceLogButtonsMsg::deviceId, &Inner_Msg::llParam1),
        InSlot(&DeviceLogButtonsMsg::previous, &Inner_Msg::nParam1),
        InSlot(&DeviceLogButtonsMsg::next, &Inner_Msg::nParam2),
        TextInSlot<TextSlot::WholeOrEmpty>(&DeviceLogButtonsMsg::text, &Inner_Msg::szParam1)};
    KORVI_SLOT_CODEC(DeviceLogButtonsMsg)
};
