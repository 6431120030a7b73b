/*
 * Pins which message slot each field of the two alarm structs travels in, one table per struct,
 * checked by ExpectFieldsInSlots. The tables differ for the same field name: descriptionType rides
 * in nParam3 for DevAlarmMsg but in llParam3 for ShowAlarmMsg.
 */
#include "global/msg/AlarmMsgs.h"
#include "MsgSlots.h"

namespace {

TEST(AlarmMsgsTest, DeviceAlarmFieldsTravelInTheirSlots)
{
    ExpectFieldsInSlots<DevAlarmMsg>({
        MSG_FIELD(DevAlarmMsg, deviceId, llParam1),
        MSG_FIELD(DevAlarmMsg, channel, nParam1),
        MSG_FIELD(DevAlarmMsg, alarmType, nParam2),
        MSG_FIELD(DevAlarmMsg, descriptionType, nParam3),
        MSG_FIELD(DevAlarmMsg, time, llParam2),
    });
}

TEST(AlarmMsgsTest, ShownAlarmFieldsTravelInTheirSlots)
{
    ExpectFieldsInSlots<ShowAlarmMsg>({
        MSG_FIELD(ShowAlarmMsg, deviceId, llParam1),
        MSG_FIELD(ShowAlarmMsg, channel, nParam1),
        MSG_FIELD(ShowAlarmMsg, alarmType, nParam2),
        MSG_FIELD(ShowAlarmMsg, time, llParam2),
        MSG_FIELD(ShowAlarmMsg, descriptionType, llParam3),
    });
}

} // namespace
