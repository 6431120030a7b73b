/*
 * Defines typed messages that start, stop and report recordings, and maps each of their values
 * onto a slot of the shared Inner_Msg. A sender fills a struct and calls toInner, a receiver calls
 * fromInner, and both walk the same kSlots rows, so moving a value to another slot changes both
 * directions at once. toInner writes just the listed slots: the operate code and the message type
 * must be set on the Inner_Msg separately.
 */
#pragma once

#include "global/LogicOperate.h"
#include "global/msg/LiveViewMsgs.h"

#include <cstdint>
#include <tuple>

// The recordings of live sessions: local and by settings, the record plan's alarm recordings, and the
// report of a recording's file once it ends. Texts are UTF-8.

struct StartLocalRecordMsg
{
    static constexpr int32_t kOperate = LOT_Start_Local_Record;
    uint32_t deviceId = 0;
    int32_t channel = 0;
    // At most 255 bytes arrive, followed by the terminating zero: a path of 300 bytes is cut to
    // its first 255, or slightly fewer where the cut would split a character.
    QByteArray folder;
    int32_t window = 0; // the window the recording belongs to

    // The window travels in nContext here, but in nParam2 for StartRecordMsg and nParam3 for
    // LocalRecordStopMsg, so a message must be read with the struct that matches its operate code.
    static constexpr std::tuple kSlots{InSlot(&StartLocalRecordMsg::deviceId, &Inner_Msg::llParam1),
                                       InSlot(&StartLocalRecordMsg::channel, &Inner_Msg::nParam1),
                                       InSlot(&StartLocalRecordMsg::folder, &Inner_Msg::szParam1),
                                       InSlot(&StartLocalRecordMsg::window, &Inner_Msg::nContext)};
    KORVI_SLOT_CODEC(StartLocalRecordMsg)
};

struct StopLocalRecordMsg
{
    static constexpr int32_t kOperate = LOT_Stop_Local_Record;
    uint32_t deviceId = 0;
    int32_t channel = 0;
    int32_t window = 0; // the window the recording belongs to

    // Shared values keep the slots of the start request; with no folder row, szParam1 stays as the
    // caller left it.
    static constexpr std::tuple kSlots{InSlot(&StopLocalRecordMsg::deviceId, &Inner_Msg::llParam1),
                                       InSlot(&StopLocalRecordMsg::channel, &Inner_Msg::nParam1),
                                       InSlot(&StopLocalRecordMsg::window, &Inner_Msg::nContext)};
    KORVI_SLOT_CODEC(StopLocalRecordMsg)
};

struct StartRecordMsg
{
    static constexpr int32_t kOperate = LOT_Start_Record;
    uint32_t deviceId = 0;
    int32_t channel = 0;
    int32_t window = 0;
    QByteArray folder;

    static constexpr std::tuple kSlots{InSlot(&StartRecordMsg::deviceId, &Inner_Msg::llParam1),
                                       InSlot(&StartRecordMsg::channel, &Inner_Msg::nParam1),
                                       InSlot(&StartRecordMsg::window, &Inner_Msg::nParam2),
                                       InSlot(&StartRecordMsg::folder, &Inner_Msg::szParam1)};
    KORVI_SLOT_CODEC(StartRecordMsg)
};

using StopRecordMsg = ChannelOperationMsg<LOT_Stop_Record>;

// The start and the end of an alarm or motion the record plan records.
template <int32_t TOperate> struct AlarmRecordMsg
{
    // The operate code is all that separates start from stop, so a changed row affects both
    // aliases.
    static constexpr int32_t kOperate = TOperate;
    uint32_t deviceId = 0;
    int32_t channel = 0;
    int32_t alarmType = 0;
    uint32_t tmStart = 0;
    uint32_t tmEnd = 0;

    static constexpr std::tuple kSlots{InSlot(&AlarmRecordMsg::deviceId, &Inner_Msg::llParam1),
                                       InSlot(&AlarmRecordMsg::channel, &Inner_Msg::nParam1),
                                       InSlot(&AlarmRecordMsg::alarmType, &Inner_Msg::nParam2),
                                       InSlot(&AlarmRecordMsg::tmStart, &Inner_Msg::llParam2),
                                       InSlot(&AlarmRecordMsg::tmEnd, &Inner_Msg::llParam3)};
    KORVI_SLOT_CODEC(AlarmRecordMsg)
};
using StartAlarmRecordMsg = AlarmRecordMsg<LOT_Start_AlarmRecord>;
using StopAlarmRecordMsg = AlarmRecordMsg<LOT_Stop_AlarmRecord>;

// A recording's file ended: the application side indexes it, or removes it when it is empty.
struct LocalRecordStopMsg
{
    // CAppThread routes this notice to the live view handler, even while it drains the queue at
    // shutdown.
    static constexpr int32_t kOperate = LOT_Notify_LocalRecord_Stop;
    int32_t window = 0;
    uint32_t deviceId = 0;
    int32_t channel = 0;
    int32_t recording = 0; // 1 when the recording goes on in a new file
    uint32_t tmStart = 0;
    uint32_t tmEnd = 0;
    int32_t recordType = 0;
    QByteArray file;
    QByteArray folder;

    // nParam2 carries the recording flag here, where AlarmRecordMsg has its alarm type. File and
    // folder are cut to 255 bytes independently.
    static constexpr std::tuple kSlots{InSlot(&LocalRecordStopMsg::window, &Inner_Msg::nParam3),
                                       InSlot(&LocalRecordStopMsg::deviceId, &Inner_Msg::llParam1),
                                       InSlot(&LocalRecordStopMsg::channel, &Inner_Msg::nParam1),
                                       InSlot(&LocalRecordStopMsg::recording, &Inner_Msg::nParam2),
                                       InSlot(&LocalRecordStopMsg::tmStart, &Inner_Msg::llParam2),
                                       InSlot(&LocalRecordStopMsg::tmEnd, &Inner_Msg::llParam3),
                                       InSlot(&LocalRecordStopMsg::recordType, &Inner_Msg::nParam4),
                                       InSlot(&LocalRecordStopMsg::file, &Inner_Msg::szParam1),
                                       InSlot(&LocalRecordStopMsg::folder, &Inner_Msg::szParam2)};
    KORVI_SLOT_CODEC(LocalRecordStopMsg)
};
