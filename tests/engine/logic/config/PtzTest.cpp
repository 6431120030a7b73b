/*
 * Drives PTZ requests through the engine against one simulated device and checks where each
 * request leaves its mark: in the command the device receives, in the presets and tours that
 * CDataCenter keeps, and in the result event for the host. Requests are built by one helper and
 * then go one of two ways: posted alone and watched on the device, or posted with a direction
 * command behind them whose result event shows that the engine is done. The stored data is looked
 * up by a key of device id and channel. The tests rely on the engine handling posted requests in
 * the order they were posted.
 */
#include "ConfigFixture.h"
#include "OlvarRemoteConfigDefine.h"
#include "WaitFor.h"
#include "global/LogicOperate.h"
#include "global/msg/ConfigureMsgs.h"
#include "store/CDataCenter.h"

#include <gtest/gtest.h>

namespace {

// The channel that requests, simulator lookups and the store key share; a test that wants a
// refusal passes another channel to Request.
constexpr int kChannel = 1;

class PtzTest : public ConfigFixture
{
protected:
    void SetUp() override
    {
        ConfigFixture::SetUp();
        m_ids = StartDevices(1);
        // Stops the setup here when no device came up, because the next line reads the first id.
        ASSERT_EQ(m_ids.size(), 1u);
        // Device id and channel joined by a colon: device 5 gives "5:1". A key in another form
        // would find no presets or tours.
        m_key = QString("%1:%2").arg(m_ids[0]).arg(kChannel);
    }

    // A request as the live view handler posts it: the camera and command, then the operation's fields.
    template <typename TFields>
    Inner_Msg Request(int operate, int command, const TFields& fields, int channel = kChannel)
    {
        // Zeroed first, so whatever neither toInner call writes reaches the engine as 0.
        Inner_Msg msg{};
        msg.nOperate = operate;
        msg.nMsgType = LMT_Request;
        PtzTargetMsg{.deviceId = uint32_t(m_ids[0]), .channel = channel, .command = command}.toInner(msg);
        fields.toInner(msg);
        return msg;
    }

    // Runs the request, then a direction command whose event shows the module has handled both.
    void Run(const Inner_Msg& msg)
    {
        // Counted before anything is posted. Counted later, the direction command's event could
        // already be included, and the wait would ask for one event too many.
        const std::size_t before =
            Events(Msg_VideoWindowControl, VideoWindowControlEvent_GetPtzControlResult).size();
        Post(msg);
        // Preset and tour requests give no result event of their own, so this move supplies one.
        // With 2 events before, exactly 3 are expected after; a started move passed in as msg
        // would report as well and upset that count.
        Post(Request(LOT_PTZ_Direction, 0, PtzMoveMsg{.step = 1}));
        ASSERT_EQ(WaitEvents(Msg_VideoWindowControl, VideoWindowControlEvent_GetPtzControlResult, before + 1)
                      .size(),
                  before + 1);
    }

    // The device's state after the request alone.
    DevsimPtzState Sent(const Inner_Msg& msg)
    {
        // The device's command counter is the signal: it is read before the post, and the wait
        // ends once it has risen. If no command arrives in time, the previous state is returned
        // and the caller's comparisons fail on it.
        const int before = m_sim->Ptz(0, kChannel).commands;
        Post(msg);
        WaitFor([&] { return m_sim->Ptz(0, kChannel).commands > before; });
        return m_sim->Ptz(0, kChannel);
    }

    bool Stored(int preset) { return CDataCenter::Instance()->GetPresetInfo(m_key, preset) != nullptr; }

    std::vector<int> Tour(int tour)
    {
        // Zeroed, so a tour for which nothing is filled in has a count of 0 and comes back as an
        // empty vector, which the tests expect of a cleared tour.
        VG_TOUR_INFO info{};
        CDataCenter::Instance()->GetTourPreset(m_key, tour, &info);
        return std::vector<int>(info.uiPresetNum, info.uiPresetNum + info.ucPresetCnt);
    }

    std::vector<int32_t> m_ids;
    QString m_key;
};

TEST_F(PtzTest, CommandsReachTheDeviceAsSent)
{
    // One request and the state the simulator must show after it. kind is 0 for direction and
    // camera commands and 1 for preset and tour commands; p1 to p3 are the three parameters as
    // they arrive.
    struct Row
    {
        Inner_Msg msg;
        int kind, command, p1, p2, p3;
        bool stopped;
    };
    // Parameters a request does not carry arrive with fixed values. Preset 7 is received as 7, 2,
    // 3; tour 2 with preset 7 and extra 5 as 2, 7, 5, but without the extra as 2, 7, 3. A camera
    // command drops its step, so step 4 arrives as 0.
    const std::vector<Row> rows = {
        {Request(LOT_PTZ_Direction, 3, PtzMoveMsg{.step = 6}), 0, 3, 6, 0, 0, false},
        {Request(LOT_PTZ_Direction, 3, PtzMoveMsg{.step = 6, .stop = 1}), 0, 3, 6, 0, 0, true},
        {Request(LOT_PTZ_Camera, 9, PtzMoveMsg{.step = 4}), 0, 9, 0, 0, 0, false},
        {Request(LOT_PTZ_AddPoint, PTZControlType_AddPoint, PtzPresetMsg{.preset = 7}), 1,
         PTZControlType_AddPoint, 7, 2, 3, false},
        {Request(LOT_PTZ_MovePoint, PTZControlType_GotoPoint, PtzPresetMsg{.preset = 7}), 1,
         PTZControlType_GotoPoint, 7, 2, 3, false},
        {Request(LOT_PTZ_AddCruisePoint, PTZControlType_AddPointToLoop,
                 PtzTourPointMsg{.tour = 2, .preset = 7, .extra = 5}),
         1, PTZControlType_AddPointToLoop, 2, 7, 5, false},
        {Request(LOT_PTZ_DeleteCruisePoint, PTZControlType_DelPointFromLoop,
                 PtzTourPointMsg{.tour = 2, .preset = 7}),
         1, PTZControlType_DelPointFromLoop, 2, 7, 3, false},
        {Request(LOT_PTZ_ClearCruise, PTZControlType_DelLoop, PtzTourMsg{.tour = 2}), 1,
         PTZControlType_DelLoop, 2, 2, 3, false},
        {Request(LOT_PTZ_FuncExtern, PTZControlType_LoopStart, PtzTourMsg{.tour = 2}), 1,
         PTZControlType_LoopStart, 2, 1, 3, false},
        {Request(LOT_PTZ_DelPoint, PTZControlType_DelPoint, PtzPresetMsg{.preset = 7}), 1,
         PTZControlType_DelPoint, 7, 2, 3, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "request " << row.msg.nOperate << " command " << row.command);
        // Each row is sent by itself and waited for, since the simulator is asked for its last
        // command only.
        const DevsimPtzState s = Sent(row.msg);
        EXPECT_EQ(s.kind, row.kind);
        EXPECT_EQ(s.lastCommand, row.command);
        EXPECT_EQ(s.param1, row.p1);
        EXPECT_EQ(s.param2, row.p2);
        EXPECT_EQ(s.param3, row.p3);
        EXPECT_EQ(s.stopped, row.stopped);
    }
    // Only the started move reports back, and it reports success.
    const auto results = WaitEvents(Msg_VideoWindowControl, VideoWindowControlEvent_GetPtzControlResult, 1);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].device, m_ids[0]);
    EXPECT_EQ(results[0].value1, kChannel);
    // The event names the direction command, 3 in the first row, and not the step, which was 6.
    EXPECT_EQ(results[0].value2, 3);
    EXPECT_EQ(results[0].text1, 0);
}

// Every step works on the presets and tours left by the step before, so the order of the requests
// is part of the test.
TEST_F(PtzTest, PresetsAndToursAreKept)
{
    Run(Request(LOT_PTZ_AddPoint, PTZControlType_AddPoint, PtzPresetMsg{.preset = 4}));
    Run(Request(LOT_PTZ_AddPoint, PTZControlType_AddPoint, PtzPresetMsg{.preset = 5}));
    Run(Request(LOT_PTZ_AddPoint, PTZControlType_AddPoint, PtzPresetMsg{.preset = 5}));
    VG_PTZ_PRESET_SCHEDULE presets{};
    ASSERT_TRUE(CDataCenter::Instance()->GetPresetInfo(m_key, &presets));
    // Presets 4 and 5: the second request for 5 replaces or repeats the entry and adds none.
    EXPECT_EQ(presets.dwCount, 2u);

    Run(Request(LOT_PTZ_AddCruisePoint, PTZControlType_AddPointToLoop,
                PtzTourPointMsg{.tour = 1, .preset = 4}));
    Run(Request(LOT_PTZ_AddCruisePoint, PTZControlType_AddPointToLoop,
                PtzTourPointMsg{.tour = 1, .preset = 5}));
    Run(Request(LOT_PTZ_AddCruisePoint, PTZControlType_AddPointToLoop,
                PtzTourPointMsg{.tour = 2, .preset = 5}));
    // A preset that was never stored still enters the tour by its number.
    Run(Request(LOT_PTZ_AddCruisePoint, PTZControlType_AddPointToLoop,
                PtzTourPointMsg{.tour = 2, .preset = 9}));
    EXPECT_EQ(Tour(1), (std::vector<int>{4, 5}));
    EXPECT_EQ(Tour(2), (std::vector<int>{5, 9}));

    // Calling a preset moves the camera and keeps the preset.
    Run(Request(LOT_PTZ_MovePoint, PTZControlType_GotoPoint, PtzPresetMsg{.preset = 5}));
    EXPECT_TRUE(Stored(5));
    EXPECT_EQ(Tour(2), (std::vector<int>{5, 9}));

    Run(Request(LOT_PTZ_DeleteCruisePoint, PTZControlType_DelPointFromLoop,
                PtzTourPointMsg{.tour = 2, .preset = 9}));
    EXPECT_EQ(Tour(2), (std::vector<int>{5}));

    // Deleting a preset removes it from the list and from every tour of the camera.
    Run(Request(LOT_PTZ_DelPoint, PTZControlType_DelPoint, PtzPresetMsg{.preset = 5}));
    EXPECT_FALSE(Stored(5));
    EXPECT_TRUE(Stored(4));
    // Tour 1 was 4, 5 and keeps 4; tour 2 held only 5 and is left empty.
    EXPECT_EQ(Tour(1), (std::vector<int>{4}));
    EXPECT_EQ(Tour(2), (std::vector<int>{}));

    Run(Request(LOT_PTZ_ClearCruise, PTZControlType_DelLoop, PtzTourMsg{.tour = 1}));
    EXPECT_EQ(Tour(1), (std::vector<int>{}));

    Run(Request(LOT_PTZ_FuncExtern, PTZControlType_LoopStart, PtzTourMsg{.tour = 1}));
    _PTZ_Station station{};
    // Starting a tour records the camera's station even though tour 1 has just been emptied; 0 is
    // the success result here.
    ASSERT_EQ(CDataCenter::Instance()->GetPtzStation(m_key, &station), 0);
    EXPECT_EQ(station.lParam1, m_ids[0]);
}

TEST_F(PtzTest, RefusedCommandsChangeNothing)
{
    Run(Request(LOT_PTZ_AddPoint, PTZControlType_AddPoint, PtzPresetMsg{.preset = 4}));
    // Read after Run, whose preset request and direction command both raise the counter.
    const int commands = m_sim->Ptz(0, kChannel).commands;
    // A channel the device does not have refuses every command.
    const Inner_Msg add = Request(LOT_PTZ_AddPoint, PTZControlType_AddPoint, PtzPresetMsg{.preset = 6}, 9);
    const Inner_Msg del = Request(LOT_PTZ_DelPoint, PTZControlType_DelPoint, PtzPresetMsg{.preset = 4}, 9);
    const Inner_Msg move = Request(LOT_PTZ_Direction, 1, PtzMoveMsg{.step = 3}, 9);
    Post(add);
    Post(del);
    Post(move);
    // The first result comes from the direction command inside Run, the second from the move on
    // channel 9. As the move was posted last, its result also shows that the refused add and
    // delete are done.
    const auto results = WaitEvents(Msg_VideoWindowControl, VideoWindowControlEvent_GetPtzControlResult, 2);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[1].text1, -1);
    // The delete named preset 4 on channel 9, so the preset of the same number on channel 1 must
    // survive.
    EXPECT_TRUE(Stored(4));
    EXPECT_EQ(CDataCenter::Instance()->GetPresetInfo(QString("%1:9").arg(m_ids[0]), 6), nullptr);
    EXPECT_EQ(m_sim->Ptz(0, kChannel).commands, commands);

    // Nothing is sent for a device without a login.
    CDataCenter::Instance()->ChangeDevcInfo(m_ids[0], [&](Olvar_DeviceInfo& d) { d.loginHandle = 0; });
    // Run still works without a login, because a refused direction command reports too, with -1 in
    // place of 0.
    Run(Request(LOT_PTZ_AddPoint, PTZControlType_AddPoint, PtzPresetMsg{.preset = 8}));
    EXPECT_FALSE(Stored(8));
    EXPECT_EQ(Events(Msg_VideoWindowControl, VideoWindowControlEvent_GetPtzControlResult).back().text1, -1);
    EXPECT_EQ(m_sim->Ptz(0, kChannel).commands, commands);
}

} // namespace
