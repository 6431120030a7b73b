#pragma once

#include "global/InnerMsg.h"
#include "global/LogicOperate.h"
#include "global/msg/SlotRows.h"

#include <cstdint>
#include <tuple>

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

    static constexpr std::tuple kSlots{InSlot(&DevAlarmMsg::deviceId, &Inner_Msg::llParam1),
                                       InSlot(&DevAlarmMsg::channel, &Inner_Msg::nParam1),
                                       InSlot(&DevAlarmMsg::alarmType, &Inner_Msg::nParam2),
                                       InSlot(&DevAlarmMsg::descriptionType, &Inner_Msg::nParam3),
                                       InSlot(&DevAlarmMsg::time, &Inner_Msg::llParam2)};
    KORVI_SLOT_CODEC(DevAlarmMsg)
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

    static constexpr std::tuple kSlots{InSlot(&ShowAlarmMsg::deviceId, &Inner_Msg::llParam1),
                                       InSlot(&ShowAlarmMsg::channel, &Inner_Msg::nParam1),
                                       InSlot(&ShowAlarmMsg::alarmType, &Inner_Msg::nParam2),
                                       InSlot(&ShowAlarmMsg::time, &Inner_Msg::llParam2),
                                       InSlot(&ShowAlarmMsg::descriptionType, &Inner_Msg::llParam3)};
    KORVI_SLOT_CODEC(ShowAlarmMsg)
};
