#include "LogicFixture.h"
#include "WaitFor.h"
#include "global/CGlobalAppData.h"
#include "global/LogicOperate.h"
#include "handler/CAlarmHandle.h"

#include <DornaNetSdk.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

class AlarmHandleTest : public LogicFixture
{};

TEST_F(AlarmHandleTest, DeviceAlarmsReachTheHostInOrder)
{
    const std::vector<int32_t> ids = AddDevices(1);
    ASSERT_EQ(ids.size(), 1u);
    ASSERT_TRUE(WaitLoggedIn(ids[0]));

    struct Sent
    {
        int channel, event, status, type;
    };
    const std::vector<Sent> sent = {
        {1, SDK_EVENT_CODE_VIDEO_MOTION, 1, AlarmType_Motion},
        {0, SDK_EVENT_CODE_LOCAL_ALARM, 1, AlarmType_Sensor},
        {1, SDK_EVENT_CODE_VIDEO_MOTION, 0, AlarmType_Motion},
        {0, SDK_EVENT_CODE_LOW_SPACE, 1, AlarmType_DiskFull},
    };
    for (const Sent& s : sent)
        ASSERT_EQ(m_sim->InjectAlarm(0, s.channel, s.event, s.status), 1);

    ASSERT_TRUE(WaitFor([&] { return KindEvents(Msg_Alarm).size() == sent.size(); }));
    const std::vector<Event> got = KindEvents(Msg_Alarm);
    const int64_t now = std::time(nullptr);
    for (std::size_t i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(got[i].event, sent[i].type) << i;
        EXPECT_EQ(got[i].device, ids[0]) << i;
        EXPECT_EQ(got[i].value1, sent[i].channel) << i;
        EXPECT_EQ(got[i].text1, sent[i].status) << i;
        // The device's clock, read as local time.
        EXPECT_LT(std::abs(got[i].value2 - now), 24 * 3600) << i;
    }
}

TEST_F(AlarmHandleTest, OnlyAlarmEntriesAreForwarded)
{
    CAlarmHandle* handle = CAlarmHandle::Instance();
    Inner_Msg other{};
    other.nOperate = LOT_Notify_Dev_Status;
    other.llParam1 = 5;
    Inner_Msg alarm{};
    alarm.nOperate = LOT_Notify_Dev_Alarm;
    alarm.llParam1 = 5;
    alarm.nParam1 = 3;
    alarm.nParam2 = AlarmType_Blind;
    alarm.nParam3 = 0;
    alarm.llParam2 = 1700000000;
    handle->OnLogicMsgNotify(other);
    handle->OnLogicMsgNotify(alarm);
    ASSERT_TRUE(WaitFor([&] { return KindEvents(Msg_Alarm).size() == 1; }));
    const Event e = KindEvents(Msg_Alarm)[0];
    EXPECT_EQ(e.event, AlarmType_Blind);
    EXPECT_EQ(e.device, 5);
    EXPECT_EQ(e.value1, 3);
    EXPECT_EQ(e.value2, 1700000000);
    EXPECT_EQ(e.text1, 0) << "a state of 0 is forwarded like any other";
}

} // namespace
