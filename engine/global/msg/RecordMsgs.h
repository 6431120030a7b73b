#pragma once

#include "global/LogicOperate.h"
#include "global/msg/LiveViewMsgs.h"

#include <cstdint>

// The recordings of live sessions: local and by settings, the record plan's alarm recordings, and the
// report of a recording's file once it ends. Texts are UTF-8.

// nContext carries the window the recording belongs to.
struct StartLocalRecordMsg
{
    static constexpr int32_t kOperate = LOT_Start_Local_Record;
    uint32_t deviceId = 0;
    int32_t channel = 0;
    QByteArray folder;

    static StartLocalRecordMsg fromInner(const Inner_Msg& msg)
    {
        return {msg.llParam1, msg.nParam1, ReadTextSlot(msg.szParam1)};
    }
    void toInner(Inner_Msg& msg) const
    {
        msg.llParam1 = deviceId;
        msg.nParam1 = channel;
        WriteTextSlot(msg.szParam1, folder);
    }
};

// nContext carries the window the recording belongs to.
using StopLocalRecordMsg = ChannelOperationMsg<LOT_Stop_Local_Record>;

struct StartRecordMsg
{
    static constexpr int32_t kOperate = LOT_Start_Record;
    uint32_t deviceId = 0;
    int32_t channel = 0;
    int32_t window = 0;
    QByteArray folder;

    static StartRecordMsg fromInner(const Inner_Msg& msg)
    {
        return {msg.llParam1, msg.nParam1, msg.nParam2, ReadTextSlot(msg.szParam1)};
    }
    void toInner(Inner_Msg& msg) const
    {
        msg.llParam1 = deviceId;
        msg.nParam1 = channel;
        msg.nParam2 = window;
        WriteTextSlot(msg.szParam1, folder);
    }
};

using StopRecordMsg = ChannelOperationMsg<LOT_Stop_Record>;

// The start and the end of an alarm or motion the record plan records.
template <int32_t TOperate> struct AlarmRecordMsg
{
    static constexpr int32_t kOperate = TOperate;
    uint32_t deviceId = 0;
    int32_t channel = 0;
    int32_t alarmType = 0;
    uint32_t tmStart = 0;
    uint32_t tmEnd = 0;

    static AlarmRecordMsg fromInner(const Inner_Msg& msg)
    {
        return {msg.llParam1, msg.nParam1, msg.nParam2, msg.llParam2, msg.llParam3};
    }
    void toInner(Inner_Msg& msg) const
    {
        msg.llParam1 = deviceId;
        msg.nParam1 = channel;
        msg.nParam2 = alarmType;
        msg.llParam2 = tmStart;
        msg.llParam3 = tmEnd;
    }
};
using StartAlarmRecordMsg = AlarmRecordMsg<LOT_Start_AlarmRecord>;
using StopAlarmRecordMsg = AlarmRecordMsg<LOT_Stop_AlarmRecord>;

// A recording's file ended: the application side indexes it, or removes it when it is empty.
struct LocalRecordStopMsg
{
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

    static LocalRecordStopMsg fromInner(const Inner_Msg& msg)
    {
        return {msg.nParam3,
                msg.llParam1,
                msg.nParam1,
                msg.nParam2,
                msg.llParam2,
                msg.llParam3,
                msg.nParam4,
                ReadTextSlot(msg.szParam1),
                ReadTextSlot(msg.szParam2)};
    }
    void toInner(Inner_Msg& msg) const
    {
        msg.nParam3 = window;
        msg.llParam1 = deviceId;
        msg.nParam1 = channel;
        msg.nParam2 = recording;
        msg.llParam2 = tmStart;
        msg.llParam3 = tmEnd;
        msg.nParam4 = recordType;
        WriteTextSlot(msg.szParam1, file);
        WriteTextSlot(msg.szParam2, folder);
    }
};
