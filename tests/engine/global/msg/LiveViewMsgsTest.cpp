/*
 * Pins how live view messages map to Inner_Msg and back. One test runs a slot table for each
 * listed struct through ExpectSlots, which checks toInner and fromInner against the same rows. Two
 * more build messages directly: one compares a whole notify with a hand-made message, the other
 * probes the length limit of the capture path. Slot use differs between related messages, so the
 * tables are the place to look before decoding one as another.
 */
#include "global/msg/LiveViewMsgs.h"
#include "SlotTable.h"

#include <gtest/gtest.h>

namespace {

TEST(LiveViewMsgsTest, EachFieldTravelsInItsSlot)
{
    ExpectSlots<ChannelMsg>(
        "ChannelMsg", {In(Slot::llParam1, &ChannelMsg::deviceId), In(Slot::nParam1, &ChannelMsg::channel)});
    // The table must name every slot that toInner writes. A slot written but not listed differs
    // from the expected message when toInner runs over the filled one, even if the value written
    // is zero.
    ExpectSlots<OpenVideoMsg>(
        "OpenVideoMsg",
        {In(Slot::llParam1, &OpenVideoMsg::deviceId), In(Slot::nParam1, &OpenVideoMsg::channel),
         In(Slot::nParam2, &OpenVideoMsg::stream), In(Slot::nParam3, &OpenVideoMsg::subType),
         In(Slot::nParam4, &OpenVideoMsg::tour), In(Slot::pParam1, &OpenVideoMsg::hwnd),
         In(Slot::llParam3, &OpenVideoMsg::window), In(Slot::nContext, &OpenVideoMsg::openCount)});
    // The result does not mirror the request's layout: llParam1 holds alarmWindow, the device
    // moves to llParam4, and the window goes from llParam3 to nParam3. A handler that reads
    // llParam1 as the device gets a window instead.
    ExpectSlots<OpenVideoResultMsg>(
        "OpenVideoResultMsg",
        {In(Slot::nParam1, &OpenVideoResultMsg::result), In(Slot::nParam2, &OpenVideoResultMsg::stream),
         In(Slot::nParam3, &OpenVideoResultMsg::window), In(Slot::nParam4, &OpenVideoResultMsg::channel),
         In(Slot::llParam4, &OpenVideoResultMsg::deviceId),
         In(Slot::llParam1, &OpenVideoResultMsg::alarmWindow),
         In(Slot::nContext, &OpenVideoResultMsg::openCount)});
    // llParam3 is the play handle here, though OpenVideoMsg keeps its window there; this window is
    // in nParam2.
    ExpectSlots<CloseVideoByWndMsg>(
        "CloseVideoByWndMsg",
        {In(Slot::llParam1, &CloseVideoByWndMsg::deviceId), In(Slot::nParam1, &CloseVideoByWndMsg::channel),
         In(Slot::nParam2, &CloseVideoByWndMsg::window),
         In(Slot::nParam3, &CloseVideoByWndMsg::stopManualRecord),
         In(Slot::pParam1, &CloseVideoByWndMsg::hwnd), In(Slot::llParam3, &CloseVideoByWndMsg::playHandle),
         In(Slot::nContext, &CloseVideoByWndMsg::openCount)});
    // nContext carries closeId, where the close by window carries openCount.
    ExpectSlots<CloseVideoByCameraMsg>("CloseVideoByCameraMsg",
                                       {In(Slot::llParam1, &CloseVideoByCameraMsg::deviceId),
                                        In(Slot::nParam1, &CloseVideoByCameraMsg::channel),
                                        In(Slot::llParam3, &CloseVideoByCameraMsg::playHandle),
                                        In(Slot::nContext, &CloseVideoByCameraMsg::closeId)});
    // nParam1 is the logout value, not a channel as in the two closes above.
    ExpectSlots<CloseVideoByDevIdMsg>("CloseVideoByDevIdMsg",
                                      {In(Slot::llParam1, &CloseVideoByDevIdMsg::deviceId),
                                       In(Slot::nParam1, &CloseVideoByDevIdMsg::logout),
                                       In(Slot::nParam2, &CloseVideoByDevIdMsg::deviceType),
                                       In(Slot::nParam3, &CloseVideoByDevIdMsg::vendorType),
                                       In(Slot::llParam2, &CloseVideoByDevIdMsg::loginHandle)});
    // nParam3 is skipped, and toInner must leave it as it was. The path owns the whole of
    // szParam1: its probe "text 1068" is expected with zeros up to the end of the place, so
    // toInner must also clear what an earlier text left there.
    ExpectSlots<CapturePictureMsg>("CapturePictureMsg", {In(Slot::llParam1, &CapturePictureMsg::deviceId),
                                                         In(Slot::nParam1, &CapturePictureMsg::channel),
                                                         In(Slot::nParam2, &CapturePictureMsg::window),
                                                         In(Slot::nParam4, &CapturePictureMsg::quiet),
                                                         In(Slot::szParam1, &CapturePictureMsg::path)});
    // Saturation and hue travel in nContext and nSequence, so a sender that sets nSequence after
    // toInner overwrites the hue.
    ExpectSlots<AdjustColorMsg>(
        "AdjustColorMsg",
        {In(Slot::llParam1, &AdjustColorMsg::deviceId), In(Slot::nParam1, &AdjustColorMsg::channel),
         In(Slot::nParam2, &AdjustColorMsg::brightness), In(Slot::nParam3, &AdjustColorMsg::contrast),
         In(Slot::nContext, &AdjustColorMsg::saturation), In(Slot::nSequence, &AdjustColorMsg::hue)});
    // The corners are integers inside the text places, x at byte 0 and y at byte 4. With the
    // probes, szParam1 holds 1051 then 1068, and szParam2 holds 1085 then 1102. Members are
    // compared whole, so toInner must leave the bytes from 8 on untouched, unlike a text, which
    // zeroes its tail.
    ExpectSlots<DisplayRegionMsg>(
        "DisplayRegionMsg",
        {In(Slot::llParam1, &DisplayRegionMsg::deviceId), In(Slot::nParam1, &DisplayRegionMsg::channel),
         In(Slot::pParam1, &DisplayRegionMsg::hwnd), In(Slot::szParam1At0, &DisplayRegionMsg::startX),
         In(Slot::szParam1At4, &DisplayRegionMsg::startY), In(Slot::szParam2At0, &DisplayRegionMsg::endX),
         In(Slot::szParam2At4, &DisplayRegionMsg::endY), In(Slot::nParam2, &DisplayRegionMsg::width),
         In(Slot::nParam3, &DisplayRegionMsg::height), In(Slot::nParam4, &DisplayRegionMsg::enable)});
    ExpectSlots<SetRenderStatusMsg>("SetRenderStatusMsg",
                                    {In(Slot::nParam1, &SetRenderStatusMsg::firstWindow),
                                     In(Slot::nParam2, &SetRenderStatusMsg::endWindow),
                                     In(Slot::nParam3, &SetRenderStatusMsg::show)});
    ExpectSlots<SetFluencyLevelMsg>("SetFluencyLevelMsg", {In(Slot::nParam1, &SetFluencyLevelMsg::level)});
    ExpectSlots<SupportOpenGLMsg>("SupportOpenGLMsg", {In(Slot::pParam1, &SupportOpenGLMsg::hwnd),
                                                       In(Slot::nParam1, &SupportOpenGLMsg::port)});
    ExpectSlots<RealCheckSessionMsg>("RealCheckSessionMsg",
                                     {In(Slot::llParam1, &RealCheckSessionMsg::deviceId)});
    ExpectSlots<LinkVideoMsg>("LinkVideoMsg", {In(Slot::nParam1, &LinkVideoMsg::linkId)});
    // llParam1 is the decoder status, not a device id.
    ExpectSlots<DecodeErrorMsg>("DecodeErrorMsg", {In(Slot::nParam1, &DecodeErrorMsg::port),
                                                   In(Slot::llParam1, &DecodeErrorMsg::status)});
    ExpectSlots<PtzControlResultMsg>(
        "PtzControlResultMsg",
        {In(Slot::llParam1, &PtzControlResultMsg::deviceId), In(Slot::nParam1, &PtzControlResultMsg::channel),
         In(Slot::nParam2, &PtzControlResultMsg::command), In(Slot::nParam3, &PtzControlResultMsg::result)});
    ExpectSlots<SoundStateMsg>("SoundStateMsg", {In(Slot::llParam1, &SoundStateMsg::deviceId),
                                                 In(Slot::nParam1, &SoundStateMsg::channel),
                                                 In(Slot::nParam2, &SoundStateMsg::open),
                                                 In(Slot::nParam3, &SoundStateMsg::result)});
    // The result is in nParam2 here, but in nParam3 for the PTZ and sound messages above.
    ExpectSlots<VideoColorMsg>("VideoColorMsg", {In(Slot::llParam1, &VideoColorMsg::deviceId),
                                                 In(Slot::nParam1, &VideoColorMsg::channel),
                                                 In(Slot::nParam2, &VideoColorMsg::result)});
}

TEST(LiveViewMsgsTest, ANotifyCarriesItsOperationAndFieldsAlone)
{
    // 7 lands in llParam1 and 3 in nParam1, the slots that the ChannelMsg table gives to the
    // device and the channel.
    const Inner_Msg audio = MakeInnerNotify(CloseAudioMsg{{7, 3}});
    Inner_Msg expected{};
    expected.nOperate = LOT_Close_Audio;
    expected.nMsgType = LMT_Notify;
    expected.llParam1 = 7;
    expected.nParam1 = 3;
    // The comparison covers all bytes, so a stray value in a slot that the message does not use
    // fails too.
    EXPECT_EQ(std::memcmp(&audio, &expected, sizeof audio), 0);
    // Opening and closing audio are told apart by the operation, so each needs its own check.
    EXPECT_EQ(MakeInnerNotify(OpenAudioMsg{}).nOperate, LOT_Open_Audio);
}

// A path longer than the place keeps whole characters and its terminating zero, as the callers' copy did.
TEST(LiveViewMsgsTest, ALongPathIsCutToFitItsPlace)
{
    CapturePictureMsg capture;
    capture.path = QByteArray(300, 'a');
    Inner_Msg msg{};
    capture.toInner(msg);
    // 300 bytes are cut to 255, which leaves the last byte of the place for the terminating zero.
    EXPECT_EQ(std::strlen(msg.szParam1), sizeof msg.szParam1 - 1);
    EXPECT_EQ(CapturePictureMsg::fromInner(msg).path, QByteArray(255, 'a'));

    // These 256 bytes end in a two-byte character. Keeping 255 would split it, so the cut falls
    // back to 254. The message still holds the 255 letters of the first write, so the two zeros at
    // the end also show that the old tail is cleared.
    capture.path = QByteArray(254, 'a') + "\xc3\xa9";
    capture.toInner(msg);
    EXPECT_EQ(QByteArray(msg.szParam1, sizeof msg.szParam1), QByteArray(254, 'a') + QByteArray(2, '\0'));

    // A slot the sender filled to its end reads whole.
    std::memset(msg.szParam1, 'b', sizeof msg.szParam1);
    // With no zero in the place, the read is bounded by its size and returns all 256 bytes, one
    // more than toInner ever writes.
    EXPECT_EQ(CapturePictureMsg::fromInner(msg).path, QByteArray(256, 'b'));
}

} // namespace
