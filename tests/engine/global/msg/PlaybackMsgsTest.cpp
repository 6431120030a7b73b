/*
 * Pins the slots and operations of the playback messages: record search, session control, sound,
 * region and status. ExpectSlots checks each table in both directions but does not look at
 * kOperate, so the tests compare operations separately where they do so. The last test covers the
 * byte limit of the text fields, which differs from that of the live view capture path.
 */
#include "global/msg/PlaybackMsgs.h"
#include "SlotTable.h"

#include <gtest/gtest.h>

namespace {

TEST(PlaybackMsgsTest, TheRecordSearchItsRecordsAndItsEnd)
{
    EXPECT_EQ(QueryRecordMsg::kOperate, LOT_Query_Recod);
    using Q = QueryRecordMsg;
    // The channel is in nParam1 here, but in llParam2 of QueryRecordEndMsg below, so the two
    // cannot share a reader.
    ExpectSlots<Q>("QueryRecordMsg", {In(Slot::nParam1, &Q::channel), In(Slot::nParam2, &Q::picture),
                                      In(Slot::nParam3, &Q::recordType), In(Slot::nParam4, &Q::searchNumber),
                                      In(Slot::llParam1, &Q::deviceId), In(Slot::llParam2, &Q::length),
                                      In(Slot::llParam3, &Q::beginTime), In(Slot::llParam4, &Q::endTime),
                                      In(Slot::szParam1, &Q::name)});
    using E = QueryRecordEndMsg;
    ExpectSlots<E>("QueryRecordEndMsg", {In(Slot::llParam1, &E::deviceId), In(Slot::llParam2, &E::channel)});
    using F = QueryRecordFoundMsg;
    // The record takes the whole of szParam1: whatever it leaves unused must be written as zeros,
    // since the expected bytes are padded to the end of the place.
    ExpectSlots<F>("QueryRecordFoundMsg", {In(Slot::llParam1, &F::deviceId), In(Slot::nParam1, &F::count),
                                           In(Slot::szParam1, &F::record)});
}

TEST(PlaybackMsgsTest, StartAndStop)
{
    // toInner must leave nOperate alone, because the slot tables fail if it changes, so the
    // operation is checked on the type's constant.
    EXPECT_EQ(StartPlaybackMsg::kOperate, LOT_Start_Playback);
    EXPECT_EQ(StopPlaybackMsg::kOperate, LOT_Stop_Playback);
    using S = StartPlaybackMsg;
    // The filled message ends szParam1 at byte 100 and szParam2 at byte 150, so a fromInner that
    // swaps the folder and the file name fails on length as well as on content.
    ExpectSlots<S>("StartPlaybackMsg", {In(Slot::nParam1, &S::playId), In(Slot::nParam2, &S::mode),
                                        In(Slot::llParam1, &S::useTime), In(Slot::szParam1, &S::saveFolder),
                                        In(Slot::szParam2, &S::fileName)});
    using T = StopPlaybackMsg;
    // This message fills nParam1 to nParam4 and llParam1 to llParam4, so another number would need
    // a slot outside those eight.
    ExpectSlots<T>("StopPlaybackMsg", {In(Slot::nParam1, &T::playId), In(Slot::nParam2, &T::mode),
                                       In(Slot::nParam3, &T::flag), In(Slot::nParam4, &T::channel),
                                       In(Slot::llParam1, &T::last), In(Slot::llParam2, &T::value),
                                       In(Slot::llParam3, &T::window), In(Slot::llParam4, &T::deviceId)});
}

TEST(PlaybackMsgsTest, PauseSeekSpeedAndStep)
{
    EXPECT_EQ(PausePlaybackMsg::kOperate, LOT_Pause_Playback);
    EXPECT_EQ(SeekPlaybackMsg::kOperate, LOT_Seek_Playback);
    using P = PausePlaybackMsg;
    // nParam3 stays unused in both pause and seek, and toInner must not touch it. The channel sits
    // in nParam4, as in the stop message.
    ExpectSlots<P>("PausePlaybackMsg",
                   {In(Slot::nParam1, &P::playId), In(Slot::nParam2, &P::mode),
                    In(Slot::nParam4, &P::channel), In(Slot::llParam1, &P::pause),
                    In(Slot::llParam2, &P::fromOneFrame), In(Slot::llParam3, &P::window)});
    using K = SeekPlaybackMsg;
    ExpectSlots<K>("SeekPlaybackMsg", {In(Slot::nParam1, &K::playId), In(Slot::nParam2, &K::mode),
                                       In(Slot::nParam4, &K::channel), In(Slot::llParam1, &K::restart),
                                       In(Slot::llParam2, &K::position), In(Slot::llParam3, &K::window)});
    using V = PlaybackSpeedMsg;
    // nParam1 is the speed here and the play id moves to llParam1. A handler that takes nParam1 as
    // the play id, as for pause and seek, would pick the wrong session.
    ExpectSlots<V>("PlaybackSpeedMsg",
                   {In(Slot::nParam1, &V::speed), In(Slot::nParam2, &V::mode), In(Slot::llParam1, &V::playId),
                    In(Slot::llParam2, &V::playHandle), In(Slot::llParam3, &V::window)});
    using St = PlaybackStepMsg;
    // The step keeps its play id in llParam1 like the speed message, and leaves nParam1 unwritten.
    ExpectSlots<St>("PlaybackStepMsg", {In(Slot::nParam2, &St::mode), In(Slot::llParam1, &St::playId),
                                        In(Slot::llParam3, &St::window)});
}

TEST(PlaybackMsgsTest, SoundAndRegionOfADevicePlayback)
{
    EXPECT_EQ(PlaybackOpenAudioMsg::kOperate, LOT_Playback_Open_Audio);
    EXPECT_EQ(PlaybackCloseAudioMsg::kOperate, LOT_Playback_Close_Audio);
    EXPECT_EQ(PlaybackRangeMsg::kOperate, LOT_Playback_Range);
    using O = PlaybackOpenAudioMsg;
    // The messages that name a device carry the mode in llParam2, because nParam2 is the play type
    // here and the width in the region message. The session messages above keep it in nParam2.
    ExpectSlots<O>("PlaybackOpenAudioMsg", {In(Slot::llParam1, &O::deviceId), In(Slot::nParam1, &O::channel),
                                            In(Slot::nParam2, &O::playType), In(Slot::llParam2, &O::mode)});
    using C = PlaybackCloseAudioMsg;
    ExpectSlots<C>("PlaybackCloseAudioMsg", {In(Slot::llParam1, &C::deviceId), In(Slot::nParam1, &C::channel),
                                             In(Slot::llParam2, &C::mode)});
    using R = PlaybackRangeMsg;
    // Start and end each own a whole text place: toInner must zero the bytes after the value.
    // DisplayRegionMsg differs, as it writes only the first eight bytes of each place.
    ExpectSlots<R>("PlaybackRangeMsg",
                   {In(Slot::llParam1, &R::deviceId), In(Slot::nParam1, &R::channel),
                    In(Slot::llParam2, &R::mode), In(Slot::nParam2, &R::width), In(Slot::nParam3, &R::height),
                    In(Slot::nParam4, &R::enable), In(Slot::pParam1, &R::window),
                    In(Slot::szParam1, &R::start), In(Slot::szParam2, &R::end)});
}

TEST(PlaybackMsgsTest, TheStateOfASession)
{
    // Three structs share one operation, so nOperate does not tell which of them to decode. Kind,
    // mode and play id have the same slots in all three and read alike through any of them.
    EXPECT_EQ(PlaybackStatusMsg::kOperate, LOT_Notify_Playback_Status);
    EXPECT_EQ(PlaybackDownloadStatusMsg::kOperate, LOT_Notify_Playback_Status);
    EXPECT_EQ(PlaybackDataLenMsg::kOperate, LOT_Notify_Playback_Status);
    using S = PlaybackStatusMsg;
    ExpectSlots<S>("PlaybackStatusMsg", {In(Slot::nParam1, &S::kind), In(Slot::nParam2, &S::mode),
                                         In(Slot::llParam1, &S::playId), In(Slot::llParam2, &S::position)});
    using D = PlaybackDownloadStatusMsg;
    ExpectSlots<D>("PlaybackDownloadStatusMsg",
                   {In(Slot::nParam1, &D::kind), In(Slot::nParam2, &D::mode), In(Slot::llParam1, &D::playId),
                    In(Slot::llParam2, &D::position), In(Slot::nParam3, &D::channel),
                    In(Slot::llParam3, &D::deviceId), In(Slot::szParam1, &D::recordName),
                    In(Slot::szParam2, &D::downloadName)});
    using L = PlaybackDataLenMsg;
    // llParam2 and llParam3 mean received and total here, but position and device id in the
    // download status, so the right struct must be chosen before they are read.
    ExpectSlots<L>("PlaybackDataLenMsg",
                   {In(Slot::nParam1, &L::kind), In(Slot::nParam2, &L::mode), In(Slot::llParam1, &L::playId),
                    In(Slot::llParam2, &L::received), In(Slot::llParam3, &L::total)});
}

// The family's texts are bytes: the cut falls at the 255th byte even inside a character, and a read
// stops there though the slot holds no zero.
TEST(PlaybackMsgsTest, ATextKeepsAtMost255BytesAndItsTerminator)
{
    StartPlaybackMsg start;
    start.saveFolder = QByteArray(300, 'a');
    Inner_Msg msg = ZeroedMsg();
    start.toInner(msg);
    // Comparing all 256 bytes of the place checks the terminator itself, which reading the text
    // back would not show.
    EXPECT_EQ(QByteArray(msg.szParam1, sizeof msg.szParam1), QByteArray(255, 'a') + '\0');
    EXPECT_EQ(StartPlaybackMsg::fromInner(msg).saveFolder, QByteArray(255, 'a'));

    start.saveFolder = QByteArray(254, 'a') + "\xc3\xa9";
    start.toInner(msg);
    // The 255th byte is the first half of the character and stays; the second half gives way to
    // the zero. CapturePictureMsg would cut the same text to 254 bytes.
    EXPECT_EQ(QByteArray(msg.szParam1, sizeof msg.szParam1), QByteArray(254, 'a') + "\xc3" + '\0');

    std::memset(msg.szParam2, 'b', sizeof msg.szParam2);
    // Of the 256 bytes set, 255 are read, while CapturePictureMsg returns all 256 from a full
    // place.
    EXPECT_EQ(StartPlaybackMsg::fromInner(msg).fileName, QByteArray(255, 'b'));
}

} // namespace
