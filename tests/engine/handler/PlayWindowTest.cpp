/*
 * Checks the per-window play records and the registry that hands them out. The first tests drive a
 * bare CPlayWndInfo: makeBusy moves its fields off their idle values, and expectIdle tells whether
 * a fresh or reset record is idle. The others go through the CGlobalAppData singleton, which
 * RegistryFixture fetches for each test and gives up after it. They cover lookup by window number,
 * by window handle, and by device and channel, over live, playback and alarm windows.
 */
#include "store/CGlobalAppData.h"

#include <gtest/gtest.h>

namespace {
struct RegistryFixture : ::testing::Test
{
    CGlobalAppData* registry = CGlobalAppData::Instance();
    void TearDown() override { CGlobalAppData::UnInstance(); }
};

// Leaves out the window number and handle, because Reset keeps both and callers check them
// separately. The idle speed is 1024, not 0.
void expectIdle(const CPlayWndInfo& wnd)
{
    EXPECT_EQ(wnd.GetStatus(), Play_Status_None);
    EXPECT_EQ(wnd.GetPlayType(), Play_Type_None);
    EXPECT_EQ(wnd.GetSubType(), Real_SubType_None);
    EXPECT_EQ(wnd.GetPlaySpeed(), 1024);
    EXPECT_EQ(wnd.GetDeviceID(), 0u);
    EXPECT_EQ(wnd.GetChannel(), 0);
    EXPECT_EQ(wnd.GetPlayID(), 0u);
    EXPECT_FALSE(wnd.IsReconnect());
    EXPECT_FALSE(wnd.IsTimePlay());
    EXPECT_FALSE(wnd.GetRecAck());
    EXPECT_FALSE(wnd.IsRecord());
    EXPECT_FALSE(wnd.IsAudioSwitch());
    EXPECT_FALSE(wnd.IsPlaying());
}

// The values all differ from the ones expectIdle asks for, so a field that Reset or Copy misses
// shows up in the test.
void makeBusy(CPlayWndInfo& wnd)
{
    wnd.SetStatus(Play_Status_Pause);
    wnd.SetPlayType(Play_Type_Net);
    wnd.SetDeviceID(7);
    wnd.SetChannel(3);
    wnd.SetPlaySpeed(4096);
    wnd.SetPlayID(99);
    wnd.SetTimePlay(true);
    wnd.SetRecAck(true);
    wnd.SetRecord(true);
    wnd.SetAudioSwitch(true);
    wnd.SetReconnect(true);
}
} // namespace

TEST(PlayWndInfo, NewRecordIsIdleWithoutHandle)
{
    const CPlayWndInfo wnd(300);
    EXPECT_EQ(wnd.GetWndNo(), 300);
    EXPECT_EQ(wnd.GetHWND(), 0u);
    expectIdle(wnd);
}

TEST(PlayWndInfo, ResetKeepsHandleAndNumber)
{
    CPlayWndInfo wnd(5);
    wnd.SetHWnd(0x1234);
    makeBusy(wnd);
    wnd.Reset();
    EXPECT_EQ(wnd.GetHWND(), 0x1234u);
    EXPECT_EQ(wnd.GetWndNo(), 5);
    expectIdle(wnd);
}

TEST(PlayWndInfo, BothHandleSettersWriteOneHandle)
{
    CPlayWndInfo wnd(1);
    wnd.SetHWnd(11);
    wnd.SetHWND(22);
    EXPECT_EQ(wnd.GetHWND(), 22u);
}

TEST(PlayWndInfo, CopyTakesPlayStateButKeepsOwnRecordingAndAudio)
{
    CPlayWndInfo source(1);
    makeBusy(source);
    CPlayWndInfo target(2);
    target.SetHWnd(77);
    target.Copy(source);
    EXPECT_EQ(target.GetDeviceID(), 7u);
    EXPECT_EQ(target.GetPlayType(), Play_Type_Net);
    EXPECT_EQ(target.GetPlaySpeed(), 4096);
    EXPECT_TRUE(target.IsTimePlay());
    // The source has recording and audio switched on, so false here shows that Copy left the
    // target's own flags alone.
    EXPECT_FALSE(target.IsRecord());
    EXPECT_FALSE(target.IsAudioSwitch());
    EXPECT_EQ(target.GetHWND(), 77u);
    EXPECT_EQ(target.GetWndNo(), 2);
}

TEST_F(RegistryFixture, LiveWindowsAreExactlyZeroTo255)
{
    EXPECT_NE(registry->GetPlayWndInfo(0), nullptr);
    EXPECT_NE(registry->GetPlayWndInfo(255), nullptr);
    EXPECT_EQ(registry->GetPlayWndInfo(256), nullptr);
    EXPECT_EQ(registry->GetPlayWndInfo(-1), nullptr);

    int count = 0;
    int expected = 0;
    // GetNextPlayWndInfo takes no position, so the walk depends on the GetFirstPlayWndInfo call
    // that starts it.
    for (CPlayWndInfo* wnd = registry->GetFirstPlayWndInfo(); wnd; wnd = registry->GetNextPlayWndInfo()) {
        EXPECT_EQ(wnd->GetWndNo(), expected++);
        ++count;
    }
    EXPECT_EQ(count, 256);
}

TEST_F(RegistryFixture, LiveWindowHandleBindingFollowsTheLatestHandle)
{
    registry->SetPlayWndHWnd(0xA0, 4);
    // The cast picks the lookup by handle. A plain 0xA0 would be taken as window number 160, which
    // also exists.
    EXPECT_EQ(registry->GetPlayWndInfo(OlvarWindowHandle(0xA0)), registry->GetPlayWndInfo(4));
    registry->SetPlayWndHWnd(0xB0, 4);
    EXPECT_EQ(registry->GetPlayWndInfo(OlvarWindowHandle(0xA0)), nullptr);
    EXPECT_EQ(registry->GetPlayWndInfo(4)->GetHWND(), 0xB0u);
    // A window that was not bound holds handle 0, as a new record does, yet looking up 0 must not
    // return one.
    EXPECT_EQ(registry->GetPlayWndInfo(OlvarWindowHandle(0)), nullptr);
}

TEST_F(RegistryFixture, PlaybackWindowsAreCreatedOnFirstBinding)
{
    EXPECT_EQ(registry->GetPlaybackWndInfo(-1), nullptr);
    EXPECT_NE(registry->GetPlaybackWndInfo(63), nullptr);
    EXPECT_EQ(registry->GetPlaybackWndInfo(300), nullptr);

    registry->SetPlayBackWndHWnd(0x10, 300);
    CPlayWndInfo* created = registry->GetPlaybackWndInfo(300);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->GetHWND(), 0x10u);

    // Binding again changes the handle in the existing record, so a pointer taken earlier still
    // refers to the window.
    registry->SetPlayBackWndHWnd(0x20, 300);
    EXPECT_EQ(registry->GetPlaybackWndInfo(300), created);
    EXPECT_EQ(created->GetHWND(), 0x20u);
}

TEST_F(RegistryFixture, AlarmWindowsAreZeroToEight)
{
    for (int n = 0; n <= 8; ++n) {
        ASSERT_NE(registry->GetPlayAlarmWndInfo(n), nullptr) << n;
        EXPECT_EQ(registry->GetPlayAlarmWndInfo(n)->GetWndNo(), n);
    }
    EXPECT_EQ(registry->GetPlayAlarmWndInfo(9), nullptr);
    EXPECT_EQ(registry->GetPlayAlarmWndInfo(-1), nullptr);
}

TEST_F(RegistryFixture, WindowByChannelFindsOnlyLiveViews)
{
    CPlayWndInfo* playback = registry->GetPlaybackWndInfo(2);
    playback->SetPlayType(Play_Type_Net);
    playback->SetDeviceID(9);
    playback->SetChannel(1);
    EXPECT_EQ(registry->GetPlayWndInfo(9u, 1), nullptr);
    EXPECT_EQ(registry->GetPlaybackWndInfo(9u, 1), playback);

    // Two live windows show the same device and channel; the lookup returns the lower number, 12.
    // The unsigned 9u selects the overload by device and channel.
    for (int n : {12, 30}) {
        CPlayWndInfo* live = registry->GetPlayWndInfo(n);
        live->SetPlayType(Play_Type_Real);
        live->SetDeviceID(9);
        live->SetChannel(1);
    }
    EXPECT_EQ(registry->GetPlayWndInfo(9u, 1), registry->GetPlayWndInfo(12));
    EXPECT_EQ(registry->GetPlayWndInfo(9u, 2), nullptr);
}
