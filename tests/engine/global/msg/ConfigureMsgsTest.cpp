/*
 * Pins the slot of Inner_Msg in which the fields of the configuration messages travel. The tables
 * pair a slot with a member, so moving a field to another slot fails here before code that reads
 * the slot by its place takes a wrong value. Slots are shared between messages while their meaning
 * changes, so a message must be read back as the type it was written as. The last test goes
 * through toInner and fromInner to show how a path behaves at the limits of its fixed text slot.
 */
#include "global/msg/ConfigureMsgs.h"
#include "SlotTable.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(ConfigureMsgsTest, PtzRequestsKeepTheirSlots)
{
    ExpectSlots<PtzTargetMsg>("PtzTargetMsg", {In(Slot::llParam1, &PtzTargetMsg::deviceId),
                                               In(Slot::nParam1, &PtzTargetMsg::channel),
                                               In(Slot::nParam2, &PtzTargetMsg::command)});
    // The lists for the other requests name only further slots; llParam1, nParam1 and nParam2 are
    // checked for PtzTargetMsg alone.
    ExpectSlots<PtzMoveMsg>("PtzMoveMsg",
                            {In(Slot::nParam3, &PtzMoveMsg::step), In(Slot::llParam3, &PtzMoveMsg::stop)});
    // The preset travels in llParam2 here but in nParam4 for a tour point, where llParam2 holds
    // the extra value.
    ExpectSlots<PtzPresetMsg>("PtzPresetMsg", {In(Slot::llParam2, &PtzPresetMsg::preset)});
    ExpectSlots<PtzTourPointMsg>("PtzTourPointMsg", {In(Slot::nParam3, &PtzTourPointMsg::tour),
                                                     In(Slot::nParam4, &PtzTourPointMsg::preset),
                                                     In(Slot::llParam2, &PtzTourPointMsg::extra)});
    ExpectSlots<PtzTourMsg>("PtzTourMsg", {In(Slot::nParam3, &PtzTourMsg::tour)});
}

TEST(ConfigureMsgsTest, ConfigurationRecordsKeepTheirSlots)
{
    using G = GetDeviceConfigMsg;
    ExpectSlots<G>("GetDeviceConfigMsg", {In(Slot::llParam1, &G::deviceId), In(Slot::nParam1, &G::channel),
                                          In(Slot::nParam2, &G::kind), In(Slot::nParam3, &G::size),
                                          In(Slot::nParam4, &G::alarmIndex), In(Slot::pParam1, &G::record)});
    using U = UpdateDeviceConfigMsg;
    // The slots match the request up to nParam3, but nParam4 now holds the result in place of the
    // alarm index.
    ExpectSlots<U>("UpdateDeviceConfigMsg", {In(Slot::llParam1, &U::deviceId), In(Slot::nParam1, &U::channel),
                                             In(Slot::nParam2, &U::kind), In(Slot::nParam3, &U::size),
                                             In(Slot::nParam4, &U::result), In(Slot::pParam1, &U::record)});
    using S = SetDeviceConfigMsg;
    ExpectSlots<S>("SetDeviceConfigMsg",
                   {In(Slot::llParam1, &S::deviceId), In(Slot::nParam1, &S::channel),
                    In(Slot::nParam2, &S::kind), In(Slot::nParam3, &S::size), In(Slot::pParam1, &S::record)});
    using R = SetDeviceConfigResultMsg;
    // nParam3 holds the size in the request but the result in this answer, which lists no record.
    ExpectSlots<R>("SetDeviceConfigResultMsg",
                   {In(Slot::llParam1, &R::deviceId), In(Slot::nParam1, &R::channel),
                    In(Slot::nParam2, &R::kind), In(Slot::nParam3, &R::result)});
}

TEST(ConfigureMsgsTest, BitRateMessagesKeepTheirSlots)
{
    using Q = QualifiedRateMsg;
    ExpectSlots<Q>("QualifiedRateMsg", {In(Slot::llParam1, &Q::deviceId), In(Slot::nParam1, &Q::channel),
                                        In(Slot::nParam2, &Q::kind), In(Slot::nParam3, &Q::stream),
                                        In(Slot::pParam1, &Q::rates)});
    using B = EncodeBitRateMsg;
    // pParam1 holds the encode record here instead of the rates, and the caller's rates go into
    // pParam2.
    ExpectSlots<B>("EncodeBitRateMsg", {In(Slot::llParam1, &B::deviceId), In(Slot::nParam1, &B::channel),
                                        In(Slot::nParam2, &B::kind), In(Slot::nParam3, &B::stream),
                                        In(Slot::pParam1, &B::encode), In(Slot::pParam2, &B::callerRates)});
    using F = EncodeBitRateByFrameMsg;
    // Differs from the message above only in pParam2, which carries the format instead of the
    // caller's rates.
    ExpectSlots<F>("EncodeBitRateByFrameMsg",
                   {In(Slot::llParam1, &F::deviceId), In(Slot::nParam1, &F::channel),
                    In(Slot::nParam2, &F::kind), In(Slot::nParam3, &F::stream), In(Slot::pParam1, &F::encode),
                    In(Slot::pParam2, &F::format)});
    using A = EncodeBitRateResultMsg;
    // The answer lists no kind, so the stream moves from nParam3 to nParam2 and the result takes
    // nParam3.
    ExpectSlots<A>("EncodeBitRateResultMsg", {In(Slot::llParam1, &A::deviceId),
                                              In(Slot::nParam1, &A::channel), In(Slot::nParam2, &A::stream),
                                              In(Slot::nParam3, &A::result), In(Slot::pParam1, &A::rates)});
}

TEST(ConfigureMsgsTest, DeviceQueriesKeepTheirSlots)
{
    ExpectSlots<ChannelNameMsg>("ChannelNameMsg", {In(Slot::llParam1, &ChannelNameMsg::deviceId),
                                                   In(Slot::pParam1, &ChannelNameMsg::record)});
    using N = ChannelNameResultMsg;
    // nParam1 holds the result here, not a channel; the decoder status answer below is laid out
    // alike.
    ExpectSlots<N>("ChannelNameResultMsg", {In(Slot::llParam1, &N::deviceId), In(Slot::nParam1, &N::result),
                                            In(Slot::pParam1, &N::record)});
    ExpectSlots<DecoderStatusMsg>("DecoderStatusMsg", {In(Slot::llParam1, &DecoderStatusMsg::deviceId),
                                                       In(Slot::pParam1, &DecoderStatusMsg::record)});
    using D = DecoderStatusResultMsg;
    ExpectSlots<D>("DecoderStatusResultMsg", {In(Slot::llParam1, &D::deviceId), In(Slot::nParam1, &D::result),
                                              In(Slot::pParam1, &D::record)});
    using E = FishEyeEnableMsg;
    // The mode sits in nParam3 behind the enabled flag, while FishEyeModeMsg below has it in
    // nParam2.
    ExpectSlots<E>("FishEyeEnableMsg", {In(Slot::llParam1, &E::deviceId), In(Slot::nParam1, &E::result),
                                        In(Slot::nParam2, &E::enabled), In(Slot::nParam3, &E::mode)});
    using M = FishEyeModeMsg;
    ExpectSlots<M>("FishEyeModeMsg", {In(Slot::llParam1, &M::deviceId), In(Slot::nParam1, &M::channel),
                                      In(Slot::nParam2, &M::mode)});
    using C = ClearConfigSessionMsg;
    ExpectSlots<C>("ClearConfigSessionMsg", {In(Slot::llParam1, &C::deviceId)});
}

TEST(ConfigureMsgsTest, UpgradeAndDeviceLogKeepTheirSlots)
{
    using U = StartUpgradeMsg;
    // The path lies in the message's own text slot, so unlike the pParam1 records it is carried by
    // value; nParam1 is the file size, not a channel.
    ExpectSlots<U>("StartUpgradeMsg", {In(Slot::llParam1, &U::deviceId), In(Slot::nParam1, &U::fileSize),
                                       In(Slot::nParam2, &U::type), In(Slot::szParam1, &U::path)});
    using Q = QueryDeviceLogMsg;
    ExpectSlots<Q>("QueryDeviceLogMsg", {In(Slot::llParam1, &Q::deviceId), In(Slot::nParam1, &Q::channel),
                                         In(Slot::nParam2, &Q::type), In(Slot::nParam3, &Q::direction),
                                         In(Slot::llParam2, &Q::begin), In(Slot::llParam3, &Q::end)});
    using L = DeviceLogEntryMsg;
    ExpectSlots<L>("DeviceLogEntryMsg", {In(Slot::llParam1, &L::deviceId), In(Slot::nParam1, &L::count),
                                         In(Slot::pParam1, &L::entry)});
    using B = DeviceLogButtonsMsg;
    ExpectSlots<B>("DeviceLogButtonsMsg", {In(Slot::llParam1, &B::deviceId), In(Slot::nParam1, &B::previous),
                                           In(Slot::nParam2, &B::next), In(Slot::szParam1, &B::text)});
}

// A firmware path cut to fit would name another file, so one without room for its terminator travels
// empty; a slot filled to its end reads back whole.
TEST(ConfigureMsgsTest, APathTravelsWholeOrNotAtAll)
{
    // 255 characters and the terminator fill the 256-byte slot exactly.
    const QByteArray longest(255, 'a');
    Inner_Msg msg = FilledMsg();
    StartUpgradeMsg{.path = longest}.toInner(msg);
    EXPECT_EQ(StartUpgradeMsg::fromInner(msg).path, longest);
    EXPECT_EQ(msg.szParam1[255], '\0');

    // One byte more leaves no room for the terminator. The message still holds the earlier path,
    // so the whole slot must be cleared, not just its first byte.
    StartUpgradeMsg{.path = QByteArray(256, 'b')}.toInner(msg);
    EXPECT_EQ(PlaceBytes(msg, Slot::szParam1), QByteArray(256, '\0'));

    // No zero remains in the slot, so reading has to stop at its end after 256 bytes instead of
    // looking for a terminator beyond it.
    std::memset(msg.szParam1, 'c', sizeof msg.szParam1);
    EXPECT_EQ(StartUpgradeMsg::fromInner(msg).path, QByteArray(256, 'c'));
}

} // namespace
