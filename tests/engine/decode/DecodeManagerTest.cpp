/*
 * Checks the decode manager through its singleton: which slot indices give a channel, how often a
 * repeated error is reported, which vendors may open talk or capture, and how a free port is
 * picked. The tests call the manager through the fixture's pointer; for error reports they read
 * back what landed in the application data's message queue. Both singletons are released after
 * each test, so that one test's state does not carry over into the next.
 */
#include "decode/CDecodeManager.h"
#include "global/LogicOperate.h"
#include "store/CGlobalAppData.h"

#include <gtest/gtest.h>

namespace {

class DecodeManagerTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        CDecodeManager::UnInstance();
        CGlobalAppData::UnInstance();
    }

    // Empties the whole queue, dropping messages of other kinds. It appends to out without
    // clearing it, so the result is the running total in out, not the number found by this call.
    int DrainDecodeErrors(std::vector<Inner_Msg>& out)
    {
        Inner_Msg msg{};
        while (CGlobalAppData::Instance()->PopFronInnerMsg(msg) == 0) {
            if (msg.nOperate == LOT_Notify_DecodeError)
                out.push_back(msg);
        }
        return int(out.size());
    }

    // gtest constructs a new fixture for each test, so this is fetched again after the previous
    // TearDown released the instance.
    CDecodeManager* mgr = CDecodeManager::Instance();
};

} // namespace

TEST_F(DecodeManagerTest, HandsOutSlotsZeroTo319AndTheSpare490Only)
{
    EXPECT_EQ(mgr->GetDecodeChannel(0), nullptr);
    EXPECT_EQ(mgr->GetDecodeChannel(490), nullptr);
    // One slot too many is refused as a whole: slot 0 is still empty afterwards.
    EXPECT_FALSE(mgr->CreateDecodeChannels(321));
    EXPECT_EQ(mgr->GetDecodeChannel(0), nullptr);
    ASSERT_TRUE(mgr->CreateDecodeChannels(320));
    CDecodeChannel* last = mgr->GetDecodeChannel(319);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->GetCurPort(), 319);
    EXPECT_EQ(mgr->GetDecodeChannel(319), last);
    ASSERT_NE(mgr->GetDecodeChannel(490), nullptr);
    EXPECT_EQ(mgr->GetDecodeChannel(490)->GetCurPort(), 490);
    // These sit just outside the two valid ranges: -1 and 320 around 0 to 319, 489 and 491 around
    // 490.
    for (int index : {-1, 320, 489, 491, 1000})
        EXPECT_EQ(mgr->GetDecodeChannel(index), nullptr) << index;
    mgr->DestroyDecodeChannel(319);
    CDecodeChannel* fresh = mgr->GetDecodeChannel(319);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->GetCurPort(), 319);
}

TEST_F(DecodeManagerTest, ReportsARepeatedDecodeErrorOncePerTenSeconds)
{
    std::vector<Inner_Msg> pushed;
    const int64_t t0 = 1700000000;
    mgr->OnNeedPasswordCallbackAt(5, 7, t0);
    mgr->OnNeedPasswordCallbackAt(5, 7, t0 + 5);
    EXPECT_EQ(DrainDecodeErrors(pushed), 1);
    EXPECT_EQ(pushed[0].nMsgType, LMT_Notify);
    EXPECT_EQ(pushed[0].nParam1, 5);
    EXPECT_EQ(pushed[0].llParam1, 7u);
    // t0 + 11 is over ten seconds after the first report, though only 6 after the suppressed
    // repeat. The three calls must add two messages: pushed still holds the first, so 1 + 2 = 3.
    mgr->OnNeedPasswordCallbackAt(5, 7, t0 + 11);
    mgr->OnNeedPasswordCallbackAt(5, 8, t0 + 11);
    mgr->OnNeedPasswordCallbackAt(320, 8, t0 + 11);
    EXPECT_EQ(DrainDecodeErrors(pushed), 3);
    EXPECT_EQ(pushed[2].llParam1, 8u);
}

TEST_F(DecodeManagerTest, TalkAndCaptureServeOnlyTheirVendors)
{
    for (int vendor : {DeviceVendor_HK, DeviceVendor_DH, DeviceVendor_HH, DeviceVendor_JC}) {
        EXPECT_FALSE(mgr->OpenTalkPort(400, vendor));
        EXPECT_FALSE(mgr->CloseTalkPort(400, vendor));
    }
    EXPECT_FALSE(mgr->OpenAudioRecord([](const uint8_t*, uint32_t, intptr_t) {}, 16, 8000, 640, 0, 0,
                                      DeviceVendor_Onvif));
    ASSERT_TRUE(mgr->OpenTalkPort(400, DeviceVendor_Olv));
    uint8_t audio[8] = {0, 0, 1, 0xFA, 0x0E, 0x02, 0, 0};
    EXPECT_TRUE(mgr->InputTalkData(400, DeviceVendor_Olv, audio, sizeof(audio)));
    EXPECT_TRUE(mgr->CloseTalkPort(400, DeviceVendor_Olv));
    EXPECT_FALSE(mgr->CloseTalkPort(400, DeviceVendor_Olv));
}

TEST_F(DecodeManagerTest, FreePortFlagsPickTheLowestFreePort)
{
    int port = -1;
    ASSERT_EQ(mgr->GetFreeDecPort(port), 0);
    EXPECT_EQ(port, 0);
    for (int i = 0; i < CDecodeManager::kFreePorts; ++i)
        mgr->SetDecPort(i, false);
    EXPECT_EQ(mgr->GetFreeDecPort(port), -1);
    // With all the other flags cleared, 17 is the only port the search can return.
    mgr->SetDecPort(17, true);
    ASSERT_EQ(mgr->GetFreeDecPort(port), 0);
    EXPECT_EQ(port, 17);
}
