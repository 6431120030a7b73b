/*
 * Checks that the recording messages keep their fields in agreed slots of the shared Inner_Msg,
 * and that each request is built with its own operation code. A message type gets a table of field
 * and slot rows, and CheckSlotTable runs that table both ways, out through toInner and back
 * through fromInner. Operation codes are checked apart from the slots, on the result of
 * MakeInnerRequest.
 */
#include "global/msg/RecordMsgs.h"
#include "SlotTable.h"

#include <gtest/gtest.h>

namespace {

template <typename TAlarm> void CheckAlarmRecord()
{
    CheckSlotTable<TAlarm>({
        SLOT_ROW(TAlarm, deviceId, llParam1),
        SLOT_ROW(TAlarm, channel, nParam1),
        SLOT_ROW(TAlarm, alarmType, nParam2),
        SLOT_ROW(TAlarm, tmStart, llParam2),
        SLOT_ROW(TAlarm, tmEnd, llParam3),
    });
}

TEST(RecordMsgsTest, EachFieldTravelsInItsSlot)
{
    CheckSlotTable<StartLocalRecordMsg>({
        SLOT_ROW(StartLocalRecordMsg, deviceId, llParam1),
        SLOT_ROW(StartLocalRecordMsg, channel, nParam1),
        TEXT_ROW(StartLocalRecordMsg, folder, szParam1),
    });
    CheckSlotTable<StartRecordMsg>({
        SLOT_ROW(StartRecordMsg, deviceId, llParam1),
        SLOT_ROW(StartRecordMsg, channel, nParam1),
        SLOT_ROW(StartRecordMsg, window, nParam2),
        TEXT_ROW(StartRecordMsg, folder, szParam1),
    });
    CheckAlarmRecord<StartAlarmRecordMsg>();
    CheckAlarmRecord<StopAlarmRecordMsg>();
    // A row's position picks its test value, 1000 + 17 * row: window, row 0, must reach nParam3 as
    // 1000 and deviceId, row 1, must reach llParam1 as 1017.
    CheckSlotTable<LocalRecordStopMsg>({
        SLOT_ROW(LocalRecordStopMsg, window, nParam3),
        SLOT_ROW(LocalRecordStopMsg, deviceId, llParam1),
        SLOT_ROW(LocalRecordStopMsg, channel, nParam1),
        SLOT_ROW(LocalRecordStopMsg, recording, nParam2),
        SLOT_ROW(LocalRecordStopMsg, tmStart, llParam2),
        SLOT_ROW(LocalRecordStopMsg, tmEnd, llParam3),
        SLOT_ROW(LocalRecordStopMsg, recordType, nParam4),
        TEXT_ROW(LocalRecordStopMsg, file, szParam1),
        TEXT_ROW(LocalRecordStopMsg, folder, szParam2),
    });
}

TEST(RecordMsgsTest, EachRequestCarriesItsOwnOperation)
{
    // Default-built messages are enough, because only nOperate is compared.
    const std::pair<int32_t, int32_t> operations[] = {
        {MakeInnerRequest(StartLocalRecordMsg{}).nOperate, LOT_Start_Local_Record},
        {MakeInnerRequest(StopLocalRecordMsg{}).nOperate, LOT_Stop_Local_Record},
        {MakeInnerRequest(StartRecordMsg{}).nOperate, LOT_Start_Record},
        {MakeInnerRequest(StopRecordMsg{}).nOperate, LOT_Stop_Record},
        {MakeInnerRequest(StartAlarmRecordMsg{}).nOperate, LOT_Start_AlarmRecord},
        {MakeInnerRequest(StopAlarmRecordMsg{}).nOperate, LOT_Stop_AlarmRecord},
    };
    for (const auto& [made, expected] : operations)
        EXPECT_EQ(made, expected);
}

} // namespace
