/*
 * Pins the slots and operations of the recording messages. The slot test runs ExpectSlots on the
 * tables, with one shared helper for the two alarm messages, whose layouts are equal. The
 * operation test then builds requests from default structs and compares nOperate, which the slot
 * tables do not check.
 */
#include "global/msg/RecordMsgs.h"
#include "SlotTable.h"

#include <gtest/gtest.h>

namespace {

// TAlarm must declare the five fields itself: a pointer to an inherited member has the base's
// type, so In would make rows for the base and the table would not compile.
template <typename TAlarm> void CheckAlarmRecord(const char* name)
{
    ExpectSlots<TAlarm>(name, {In(Slot::llParam1, &TAlarm::deviceId), In(Slot::nParam1, &TAlarm::channel),
                               In(Slot::nParam2, &TAlarm::alarmType), In(Slot::llParam2, &TAlarm::tmStart),
                               In(Slot::llParam3, &TAlarm::tmEnd)});
}

TEST(RecordMsgsTest, EachFieldTravelsInItsSlot)
{
    ExpectSlots<StartLocalRecordMsg>(
        "StartLocalRecordMsg",
        {In(Slot::llParam1, &StartLocalRecordMsg::deviceId), In(Slot::nParam1, &StartLocalRecordMsg::channel),
         In(Slot::szParam1, &StartLocalRecordMsg::folder), In(Slot::nContext, &StartLocalRecordMsg::window)});
    ExpectSlots<StopLocalRecordMsg>("StopLocalRecordMsg", {In(Slot::llParam1, &StopLocalRecordMsg::deviceId),
                                                           In(Slot::nParam1, &StopLocalRecordMsg::channel),
                                                           In(Slot::nContext, &StopLocalRecordMsg::window)});
    // The window is in nParam2 here, while the local record messages above carry it in nContext.
    ExpectSlots<StartRecordMsg>("StartRecordMsg", {In(Slot::llParam1, &StartRecordMsg::deviceId),
                                                   In(Slot::nParam1, &StartRecordMsg::channel),
                                                   In(Slot::nParam2, &StartRecordMsg::window),
                                                   In(Slot::szParam1, &StartRecordMsg::folder)});
    CheckAlarmRecord<StartAlarmRecordMsg>("StartAlarmRecordMsg");
    CheckAlarmRecord<StopAlarmRecordMsg>("StopAlarmRecordMsg");
    // File and folder get different probes, "text 1119" and "text 1136", so writing them to each
    // other's place fails.
    ExpectSlots<LocalRecordStopMsg>(
        "LocalRecordStopMsg",
        {In(Slot::nParam3, &LocalRecordStopMsg::window), In(Slot::llParam1, &LocalRecordStopMsg::deviceId),
         In(Slot::nParam1, &LocalRecordStopMsg::channel), In(Slot::nParam2, &LocalRecordStopMsg::recording),
         In(Slot::llParam2, &LocalRecordStopMsg::tmStart), In(Slot::llParam3, &LocalRecordStopMsg::tmEnd),
         In(Slot::nParam4, &LocalRecordStopMsg::recordType), In(Slot::szParam1, &LocalRecordStopMsg::file),
         In(Slot::szParam2, &LocalRecordStopMsg::folder)});
}

TEST(RecordMsgsTest, EachRequestCarriesItsOwnOperation)
{
    // The start and stop alarm messages have equal slots, so swapped operations would pass the
    // slot test and show only here. A new request type needs its own row.
    const std::pair<int32_t, int32_t> operations[] = {
        {MakeInnerRequest(StartLocalRecordMsg{}).nOperate, LOT_Start_Local_Record},
        {MakeInnerRequest(StopLocalRecordMsg{}).nOperate, LOT_Stop_Local_Record},
        {MakeInnerRequest(StartRecordMsg{}).nOperate, LOT_Start_Record},
        {MakeInnerRequest(StopRecordMsg{}).nOperate, LOT_Stop_Record},
        {MakeInnerRequest(StartAlarmRecordMsg{}).nOperate, LOT_Start_AlarmRecord},
        {MakeInnerRequest(StopAlarmRecordMsg{}).nOperate, LOT_Stop_AlarmRecord},
    };
    // EXPECT_EQ does not stop the loop, so one run reports all the mismatched operations.
    for (const auto& [made, expected] : operations)
        EXPECT_EQ(made, expected);
}

} // namespace
