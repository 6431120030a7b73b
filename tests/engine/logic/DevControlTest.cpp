/*
 * Tests talk, reboot and clock commands sent to devices through CDevCtrlHandle. The calls return
 * before the outcome is known, so the tests wait for it: talk answers with an ack holding a
 * result, plus an event when it succeeds, while reboot and clock answer with an event whose value2
 * is the result. The simulator then shows whether the device was really reached. Sound comes from
 * the fake capture that SetUp installs, so no microphone is needed.
 */
#include "FakeTalkCapture.h"
#include "LogicFixture.h"
#include "WaitFor.h"
#include "global/LogicOperate.h"
#include "handler/CDevCtrlHandle.h"
#include "store/CDataCenter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class DevControlTest : public LogicFixture
{
protected:
    void SetUp() override
    {
        LogicFixture::SetUp();
        m_capture.Install();
    }

    FakeTalkCapture m_capture;
};

TEST_F(DevControlTest, TalkStartsAndStopsWithTheirEvents)
{
    const std::vector<int32_t> ids = AddDevices(1);
    ASSERT_EQ(ids.size(), 1u);
    ASSERT_TRUE(WaitLoggedIn(ids[0]));

    CDevCtrlHandle::Instance()->StartTalk(ids[0]);
    ASSERT_TRUE(WaitFor([&] { return Acks(LOT_Start_Talk).size() == 1; }));
    EXPECT_EQ(Acks(LOT_Start_Talk)[0].nResult, 0);
    EXPECT_EQ(DeviceEvents(Msg_DeviceControl, DeviceControlEvent_StartTalk, ids[0]).size(), 1u);
    EXPECT_TRUE(m_capture.Running());

    CDevCtrlHandle::Instance()->StopTalk(ids[0]);
    ASSERT_TRUE(WaitFor([&] { return Acks(LOT_Stop_Talk).size() == 1; }));
    // The success values differ: a start is acknowledged with 0, a stop with 1.
    EXPECT_EQ(Acks(LOT_Stop_Talk)[0].nResult, 1);
    EXPECT_EQ(DeviceEvents(Msg_DeviceControl, DeviceControlEvent_StopTalk, ids[0]).size(), 1u);
    EXPECT_FALSE(m_capture.Running());
}

TEST_F(DevControlTest, TalkFailsWithoutACaptureDevice)
{
    const std::vector<int32_t> ids = AddDevices(1);
    ASSERT_EQ(ids.size(), 1u);
    ASSERT_TRUE(WaitLoggedIn(ids[0]));
    // Replaces the source installed by SetUp with one whose start function always reports failure.
    CDecodeManager::Instance()->SetTalkCaptureSource(
        {[](AudioRecordFun, int, int, int, intptr_t) { return false; }, [] { return true; }});

    CDevCtrlHandle::Instance()->StartTalk(ids[0]);
    ASSERT_TRUE(WaitFor([&] { return Acks(LOT_Start_Talk).size() == 1; }));
    // A capture failure gives the same code as a device that is not logged in, although this
    // device is online.
    EXPECT_EQ(Acks(LOT_Start_Talk)[0].nResult, OLVAR_CLIENT_ERROR_OFFLINE);
    EXPECT_TRUE(Events(Msg_DeviceControl, DeviceControlEvent_StartTalk).empty());
    EXPECT_EQ(m_sim->TalkBytesReceived(0), 0u);
}

TEST_F(DevControlTest, TalkIsRefusedForDevicesNotLoggedInOrUnknown)
{
    const std::vector<int32_t> ids = AddDevices(1, QStringLiteral("nope"));
    ASSERT_EQ(ids.size(), 1u);
    // A failed login also raises a Connect event. Waiting for it makes sure the attempt is over
    // before talk is requested.
    ASSERT_TRUE(WaitFor(
        [&] { return !DeviceEvents(Msg_DeviceControl, DeviceControlEvent_Connect, ids[0]).empty(); }));

    CDevCtrlHandle::Instance()->StartTalk(ids[0]);
    CDevCtrlHandle::Instance()->StartTalk(9999);
    ASSERT_TRUE(WaitFor([&] { return Acks(LOT_Start_Talk).size() == 2; }));
    // The acks come in the order of the calls: a known device that is offline first, then an id
    // that does not exist, which gives -1.
    EXPECT_EQ(Acks(LOT_Start_Talk)[0].nResult, OLVAR_CLIENT_ERROR_OFFLINE);
    EXPECT_EQ(Acks(LOT_Start_Talk)[1].nResult, -1);
    EXPECT_TRUE(Events(Msg_DeviceControl, DeviceControlEvent_StartTalk).empty());
}

// One row of the parameterized test: the handler method to call and the event that reports its
// result. The name becomes the end of the test's name, so it must be unique and made of letters,
// digits or underscores.
struct DeviceCommand
{
    const char* name;
    void (CDevCtrlHandle::*call)(int32_t);
    int32_t event;
};

class DeviceCommandTest : public DevControlTest, public ::testing::WithParamInterface<DeviceCommand>
{};

TEST_P(DeviceCommandTest, ResultIsReportedForKnownAndUnknownDevices)
{
    const std::vector<int32_t> ids = AddDevices(1);
    ASSERT_EQ(ids.size(), 1u);
    ASSERT_TRUE(WaitLoggedIn(ids[0]));
    // Sets the clock far into the past, so the later check against 1000000000 passes only if the
    // command really moved it.
    m_sim->SetDeviceTime(0, 1000);

    (CDevCtrlHandle::Instance()->*GetParam().call)(ids[0]);
    (CDevCtrlHandle::Instance()->*GetParam().call)(9999);
    ASSERT_TRUE(WaitFor([&] { return Events(Msg_DeviceControl, GetParam().event).size() == 2; }));
    EXPECT_EQ(DeviceEvents(Msg_DeviceControl, GetParam().event, ids[0])[0].value2, 1);
    EXPECT_EQ(DeviceEvents(Msg_DeviceControl, GetParam().event, 9999)[0].value2, 0);
    // The reboot may follow its event after a delay, so it is waited for; the clock must already
    // be set when the event arrives.
    if (GetParam().event == DeviceControlEvent_Reboot)
        EXPECT_TRUE(WaitFor([&] { return m_sim->Reboots(0) == 1; }));
    else
        EXPECT_GT(m_sim->DeviceTime(0), 1000000000);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, DeviceCommandTest,
    ::testing::Values(DeviceCommand{"Reboot", &CDevCtrlHandle::Reboot, DeviceControlEvent_Reboot},
                      DeviceCommand{"Clock", &CDevCtrlHandle::SynTime, DeviceControlEvent_SynSystemTime}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
