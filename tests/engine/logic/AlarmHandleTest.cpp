/*
 * Follows alarms from the device side to the Msg_Alarm events the host receives. They enter at
 * three depths: raised by a simulated device, passed straight to the login module's callback, or
 * handed to CAlarmHandle as Inner_Msg entries. Delivery happens on another thread, so the tests
 * wait with WaitFor before they look at events. The bounded CAlarmQueue is tested alone for order
 * and drop counting, and through the handler for overflow, where LoggedDrops reads the counts from
 * the error log.
 */
#include "FixedText.h"
#include "LogicFixture.h"
#include "WaitFor.h"
#include "global/CAlarmQueue.h"
#include "global/LogicOperate.h"
#include "handler/CAlarmHandle.h"
#include "logic/CLoginDeviceMdl.h"
#include "store/CDataCenter.h"
#include "store/CGlobalAppData.h"

#include <DornaNetSdk.h>
#include <gtest/gtest.h>

#include <QRegularExpression>

#include <array>
#include <cstdlib>
#include <ctime>

namespace {

class AlarmHandleTest : public LogicFixture
{
protected:
    // The alarms the error log reports as dropped so far.
    uint64_t LoggedDrops()
    {
        static const QRegularExpression line(QStringLiteral("(\\d+) alarms dropped"));
        // Taking a drop report clears it, so each logged line counts only the drops since the one
        // before. They have to be added up: lines of 300 and 200 make 500.
        uint64_t total = 0;
        for (const QRegularExpressionMatch& m : line.globalMatch(errorLog()))
            total += m.captured(1).toULongLong();
        return total;
    }
};

TEST(AlarmQueue, HoldsItsLimitInOrderAndReportsWhatItDropped)
{
    CAlarmQueue<int> queue("test");
    EXPECT_TRUE(queue.TakeDropReport().isEmpty());
    for (int i = 0; i < int(CAlarmQueue<int>::kLimit); ++i)
        ASSERT_TRUE(queue.Push(i));
    // A full queue refuses the new item and keeps the old ones. The pops below therefore return 0
    // up to kLimit - 1 and never a -1.
    for (int i = 0; i < 7; ++i)
        EXPECT_FALSE(queue.Push(-1));
    const QString report = queue.TakeDropReport();
    EXPECT_TRUE(report.startsWith(QStringLiteral("7 alarms dropped"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("test alarm queue"))) << report.toStdString();
    EXPECT_TRUE(queue.TakeDropReport().isEmpty());
    for (int i = 0; i < int(CAlarmQueue<int>::kLimit); ++i)
        ASSERT_EQ(queue.Pop(), std::optional<int>(i));
    EXPECT_EQ(queue.Pop(), std::nullopt);
    // Emptying the queue makes room again; an earlier overflow does not keep it closed.
    EXPECT_TRUE(queue.Push(1));
}

TEST_F(AlarmHandleTest, DeviceAlarmsReachTheHostInOrder)
{
    const std::vector<int32_t> ids = AddDevices(1);
    ASSERT_EQ(ids.size(), 1u);
    ASSERT_TRUE(WaitLoggedIn(ids[0]));

    struct Sent
    {
        int channel, event, status, type;
    };
    // The third entry repeats the first with status 0, so the end of a motion must arrive as an
    // event of its own and not be merged with its start.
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
    // The event carries the device's wall clock, which may be set for another time zone. A day of
    // tolerance covers such an offset while still catching a wrong date.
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

// Each vendor's library numbers its logins from 1, so an own device and an ONVIF camera hold the same
// handle; the camera, added after the own device is in, must still get its own motion.
TEST_F(AlarmHandleTest, AnOnvifCameraAddedLaterReportsItsOwnMotion)
{
    const auto [own, onvif] = AddOwnDeviceAndOnvifCamera();
    ASSERT_GT(own, 0);
    ASSERT_GT(onvif, 0);

    // The pull-point subscription is made at login; the motion waits in it for the next pull.
    ASSERT_EQ(m_sim->InjectAlarm(1, 0, SDK_EVENT_CODE_VIDEO_MOTION, 0), 1);
    ASSERT_TRUE(WaitFor([&] { return !KindEvents(Msg_Alarm).empty(); }, std::chrono::milliseconds(30000)));
    const Event got = KindEvents(Msg_Alarm).front();
    // Only the camera raised an alarm, so the own device's id here would mean that the shared
    // login handle was resolved to the wrong device.
    EXPECT_EQ(got.device, onvif);
    EXPECT_EQ(got.event, AlarmType_Motion);
    EXPECT_EQ(got.value1, 0);
}

TEST_F(AlarmHandleTest, AMinuteOfAlarmsInOneBurstLosesNone)
{
    const std::vector<int32_t> ids = AddDevices(1);
    ASSERT_EQ(ids.size(), 1u);
    ASSERT_TRUE(WaitLoggedIn(ids[0]));
    Olvar_DeviceInfo device;
    ASSERT_TRUE(CDataCenter::Instance()->CopyDevcInfo(ids[0], device));
    // Channel, then status, as the device library hands them over.
    std::array<int32_t, 10> words{1, 0, 1};
    // A thousand alarms for each second of a minute, 60,000 in all. They go straight into the
    // callback in a tight loop, so they arrive far faster than devices would send them.
    const int burst = 60 * 1000;
    for (int i = 0; i < burst; ++i)
        CLoginDeviceMdl::DevAlarmMsgCallback<DeviceVendor_Olv>(
            device.loginHandle, SDK_EVENT_CODE_VIDEO_MOTION, reinterpret_cast<uint8_t*>(words.data()),
            sizeof words, reinterpret_cast<intptr_t>(LoginModule()));
    EXPECT_TRUE(WaitFor([&] { return KindCount(Msg_Alarm) == std::size_t(burst); },
                        std::chrono::milliseconds(100000)))
        << KindCount(Msg_Alarm);
    EXPECT_EQ(LoggedDrops(), 0u);
}

TEST_F(AlarmHandleTest, AlarmsBeyondTheQueueAreDroppedAndCountedInTheErrorLog)
{
    CAlarmHandle* handle = CAlarmHandle::Instance();
    // With the thread stopped nothing drains the queue during the loop below, so exactly kLimit
    // entries fit and exactly 500 are refused. With it running, the number of drops would depend
    // on timing.
    ASSERT_TRUE(handle->StopThread(-1));
    Inner_Msg alarm{};
    alarm.nOperate = LOT_Notify_Dev_Alarm;
    alarm.llParam1 = 5;
    alarm.nParam2 = AlarmType_Motion;
    const std::size_t extra = 500;
    for (std::size_t i = 0; i < CAlarmQueue<Inner_Msg>::kLimit + extra; ++i)
        handle->OnLogicMsgNotify(alarm);
    // The restarted thread has to deliver the entries queued while it was stopped as well as log
    // the drops.
    handle->StartThread(QThread::InheritPriority);
    EXPECT_TRUE(WaitFor([&] { return LoggedDrops() == extra; }, std::chrono::milliseconds(60000)))
        << LoggedDrops();
    EXPECT_TRUE(WaitFor([&] { return KindCount(Msg_Alarm) == CAlarmQueue<Inner_Msg>::kLimit; },
                        std::chrono::milliseconds(100000)))
        << KindCount(Msg_Alarm);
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
    // The status entry goes in ahead of the alarm. If it were forwarded, it would come out as the
    // first event and fail the checks below.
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
