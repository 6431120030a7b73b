/*
 * Pins each field of the two alarm messages to its slot in the common message record, so that
 * sender and receiver keep agreeing.
 */
#include "global/msg/AlarmMsgs.h"
#include "SlotTable.h"

namespace {

TEST(AlarmMsgsTest, AlarmsKeepTheirSlots)
{
    using D = DevAlarmMsg;
    ExpectSlots<D>("DevAlarmMsg", {In(Slot::llParam1, &D::deviceId), In(Slot::nParam1, &D::channel),
                                   In(Slot::nParam2, &D::alarmType), In(Slot::nParam3, &D::descriptionType),
                                   In(Slot::llParam2, &D::time)});
    using S = ShowAlarmMsg;
    // The description type travels in llParam3 here, not in nParam3 as above.
    ExpectSlots<S>("ShowAlarmMsg", {In(Slot::llParam1, &S::deviceId), In(Slot::nParam1, &S::channel),
                                    In(Slot::nParam2, &S::alarmType), In(Slot::llParam2, &S::time),
                                    In(Slot::llParam3, &S::descriptionType)});
}

} // namespace
