#pragma once

#include "global/InnerMsg.h"
#include "global/LogicOperate.h"

#include <cstdint>

// The alarm family: a device's alarm as its library reported it, and the alarm the host is shown.

struct DevAlarmMsg
{
    static constexpr int32_t kOperate = LOT_Notify_Dev_Alarm;
    uint32_t deviceId = 0;
    int32_t channel = 0;
    // The library's command for the alarm.
    int32_t alarmType = 0;
    int32_t descriptionType = 0;
    // The device's local time in seconds since 1970; 0 when it sent none that fits.
    uint32_t time = 0;

    static DevAlarmMsg fromInner(const Inner_Msg& msg)
    {
        return {msg.llParam1, msg.nParam1, msg.nParam2, msg.nParam3, msg.llParam2};
    }
    void toInner(Inner_Msg& msg) const
    {
        msg.llParam1 = deviceId;
        msg.nParam1 = channel;
        msg.nParam2 = alarmType;
        msg.nParam3 = descriptionType;
        msg.llParam2 = time;
    }
};

struct ShowAlarmMsg
{
    static constexpr int32_t kOperate = LOT_Notify_Show_Alarm;
    uint32_t deviceId = 0;
    int32_t channel = 0;
    int32_t alarmType = 0;
    uint32_t time = 0;
    // The host receives it as an integer in a text place of its callback.
    uint32_t descriptionType = 0;

    static ShowAlarmMsg fromInner(const Inner_Msg& msg)
    {
        return {msg.llParam1, msg.nParam1, msg.nParam2, msg.llParam2, msg.llParam3};
    }
    void toInner(Inner_Msg& msg) const
    {
        msg.llParam1 = deviceId;
        msg.nParam1 = channel;
        msg.nParam2 = alarmType;
        msg.llParam2 = time;
        msg.llParam3 = descriptionType;
    }
};
