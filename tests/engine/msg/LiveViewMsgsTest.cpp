/*
 * Pins how the live view messages are laid out in Inner_Msg, the one message struct they all
 * travel in. The first test hands CheckSlotTable a row per field with the slot it belongs to, and
 * numbers and texts use different row macros. The other two build messages directly: one compares
 * a whole notification with a hand-filled one, the other cuts a path that is too long. Sender and
 * receiver agree only through these slots, so moving a field means changing its row here too.
 */
#include "global/msg/LiveViewMsgs.h"
#include "SlotTable.h"

#include <gtest/gtest.h>

namespace {

TEST(LiveViewMsgsTest, EachFieldTravelsInItsSlot)
{
    CheckSlotTable<ChannelMsg>(
        {SLOT_ROW(ChannelMsg, deviceId, llParam1), SLOT_ROW(ChannelMsg, channel, nParam1)});
    CheckSlotTable<OpenVideoMsg>({
        SLOT_ROW(OpenVideoMsg, deviceId, llParam1),
        SLOT_ROW(OpenVideoMsg, channel, nParam1),
        SLOT_ROW(OpenVideoMsg, stream, nParam2),
        SLOT_ROW(OpenVideoMsg, subType, nParam3),
        SLOT_ROW(OpenVideoMsg, tour, nParam4),
        SLOT_ROW(OpenVideoMsg, hwnd, pParam1),
        SLOT_ROW(OpenVideoMsg, window, llParam3),
    });
    // The result does not mirror the request: the device sits in llParam4 and the channel in
    // nParam4, while llParam1, the device's slot in OpenVideoMsg, carries the alarm window.
    CheckSlotTable<OpenVideoResultMsg>({
        SLOT_ROW(OpenVideoResultMsg, result, nParam1),
        SLOT_ROW(OpenVideoResultMsg, stream, nParam2),
        SLOT_ROW(OpenVideoResultMsg, window, nParam3),
        SLOT_ROW(OpenVideoResultMsg, channel, nParam4),
        SLOT_ROW(OpenVideoResultMsg, deviceId, llParam4),
        SLOT_ROW(OpenVideoResultMsg, alarmWindow, llParam1),
    });
    // llParam3 is the play handle in this message and in CloseVideoByCameraMsg, but the window in
    // OpenVideoMsg.
    CheckSlotTable<CloseVideoByWndMsg>({
        SLOT_ROW(CloseVideoByWndMsg, deviceId, llParam1),
        SLOT_ROW(CloseVideoByWndMsg, channel, nParam1),
        SLOT_ROW(CloseVideoByWndMsg, window, nParam2),
        SLOT_ROW(CloseVideoByWndMsg, stopManualRecord, nParam3),
        SLOT_ROW(CloseVideoByWndMsg, hwnd, pParam1),
        SLOT_ROW(CloseVideoByWndMsg, playHandle, llParam3),
    });
    CheckSlotTable<CloseVideoByCameraMsg>({
        SLOT_ROW(CloseVideoByCameraMsg, deviceId, llParam1),
        SLOT_ROW(CloseVideoByCameraMsg, channel, nParam1),
        SLOT_ROW(CloseVideoByCameraMsg, playHandle, llParam3),
    });
    // nParam1 is the logout field here, not a channel as in the two closing messages above.
    CheckSlotTable<CloseVideoByDevIdMsg>({
        SLOT_ROW(CloseVideoByDevIdMsg, deviceId, llParam1),
        SLOT_ROW(CloseVideoByDevIdMsg, logout, nParam1),
        SLOT_ROW(CloseVideoByDevIdMsg, deviceType, nParam2),
        SLOT_ROW(CloseVideoByDevIdMsg, vendorType, nParam3),
        SLOT_ROW(CloseVideoByDevIdMsg, loginHandle, llParam2),
    });
    CheckSlotTable<CapturePictureMsg>({
        SLOT_ROW(CapturePictureMsg, deviceId, llParam1),
        SLOT_ROW(CapturePictureMsg, channel, nParam1),
        SLOT_ROW(CapturePictureMsg, window, nParam2),
        SLOT_ROW(CapturePictureMsg, quiet, nParam4),
        TEXT_ROW(CapturePictureMsg, path, szParam1),
    });
    // Saturation and hue ride in nContext and nSequence, so code that stamps either of those after
    // toInner would overwrite a colour value.
    CheckSlotTable<AdjustColorMsg>({
        SLOT_ROW(AdjustColorMsg, deviceId, llParam1),
        SLOT_ROW(AdjustColorMsg, channel, nParam1),
        SLOT_ROW(AdjustColorMsg, brightness, nParam2),
        SLOT_ROW(AdjustColorMsg, contrast, nParam3),
        SLOT_ROW(AdjustColorMsg, saturation, nContext),
        SLOT_ROW(AdjustColorMsg, hue, nSequence),
    });
    // The number slots do not hold the whole region, so its start and end coordinates share the
    // two text buffers, x in the At0 slot and y in the At4 slot.
    CheckSlotTable<DisplayRegionMsg>({
        SLOT_ROW(DisplayRegionMsg, deviceId, llParam1),
        SLOT_ROW(DisplayRegionMsg, channel, nParam1),
        SLOT_ROW(DisplayRegionMsg, hwnd, pParam1),
        SLOT_ROW(DisplayRegionMsg, startX, szParam1At0),
        SLOT_ROW(DisplayRegionMsg, startY, szParam1At4),
        SLOT_ROW(DisplayRegionMsg, endX, szParam2At0),
        SLOT_ROW(DisplayRegionMsg, endY, szParam2At4),
        SLOT_ROW(DisplayRegionMsg, width, nParam2),
        SLOT_ROW(DisplayRegionMsg, height, nParam3),
        SLOT_ROW(DisplayRegionMsg, enable, nParam4),
    });
    CheckSlotTable<SetRenderStatusMsg>({
        SLOT_ROW(SetRenderStatusMsg, firstWindow, nParam1),
        SLOT_ROW(SetRenderStatusMsg, endWindow, nParam2),
        SLOT_ROW(SetRenderStatusMsg, show, nParam3),
    });
    CheckSlotTable<SetFluencyLevelMsg>({SLOT_ROW(SetFluencyLevelMsg, level, nParam1)});
    CheckSlotTable<SupportOpenGLMsg>({
        SLOT_ROW(SupportOpenGLMsg, hwnd, pParam1),
        SLOT_ROW(SupportOpenGLMsg, port, nParam1),
    });
    CheckSlotTable<RealCheckSessionMsg>({SLOT_ROW(RealCheckSessionMsg, deviceId, llParam1)});
    CheckSlotTable<LinkVideoMsg>({SLOT_ROW(LinkVideoMsg, linkId, nParam1)});
    CheckSlotTable<DecodeErrorMsg>({
        SLOT_ROW(DecodeErrorMsg, port, nParam1),
        SLOT_ROW(DecodeErrorMsg, status, llParam1),
    });
    CheckSlotTable<PtzControlResultMsg>({
        SLOT_ROW(PtzControlResultMsg, deviceId, llParam1),
        SLOT_ROW(PtzControlResultMsg, channel, nParam1),
        SLOT_ROW(PtzControlResultMsg, command, nParam2),
        SLOT_ROW(PtzControlResultMsg, result, nParam3),
    });
    // The result moves with the message: nParam3 here, because open takes nParam2, but nParam2 in
    // VideoColorMsg.
    CheckSlotTable<SoundStateMsg>({
        SLOT_ROW(SoundStateMsg, deviceId, llParam1),
        SLOT_ROW(SoundStateMsg, channel, nParam1),
        SLOT_ROW(SoundStateMsg, open, nParam2),
        SLOT_ROW(SoundStateMsg, result, nParam3),
    });
    CheckSlotTable<VideoColorMsg>({
        SLOT_ROW(VideoColorMsg, deviceId, llParam1),
        SLOT_ROW(VideoColorMsg, channel, nParam1),
        SLOT_ROW(VideoColorMsg, result, nParam2),
    });
}

TEST(LiveViewMsgsTest, ANotifyCarriesItsOperationAndFieldsAlone)
{
    // The inner braces fill the device with 7 and the channel with 3, which must come out in
    // llParam1 and nParam1.
    const Inner_Msg audio = MakeInnerNotify(CloseAudioMsg{{7, 3}});
    Inner_Msg expected{};
    expected.nOperate = LOT_Close_Audio;
    expected.nMsgType = LMT_Notify;
    expected.llParam1 = 7;
    expected.nParam1 = 3;
    // Comparing the whole message also catches a stray value in a slot this notification does not
    // use, such as nSequence or the texts.
    EXPECT_EQ(std::memcmp(&audio, &expected, sizeof audio), 0);
    EXPECT_EQ(MakeInnerNotify(OpenAudioMsg{}).nOperate, LOT_Open_Audio);
}

// A path longer than the place keeps whole characters and its terminating zero, as the callers' copy did.
TEST(LiveViewMsgsTest, ALongPathIsCutToFitItsPlace)
{
    // 300 one-byte characters go into a place of 256 bytes, so 255 of them and the terminating
    // zero remain, and decoding gives back those 255.
    CapturePictureMsg capture;
    capture.path = QByteArray(300, 'a');
    Inner_Msg msg{};
    capture.toInner(msg);
    EXPECT_EQ(std::strlen(msg.szParam1), sizeof msg.szParam1 - 1);
    EXPECT_EQ(CapturePictureMsg::fromInner(msg).path, QByteArray(255, 'a'));
}

} // namespace
