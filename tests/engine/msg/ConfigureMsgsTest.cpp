/*
 * Checks that typed message structs and the generic Inner_Msg agree on which slot carries which
 * field, in both directions. Each test hands ExpectTable rows that pair a slot with a struct
 * member. ExpectTable fills the struct through the rows, runs toInner and compares the message
 * slot by slot with one built independently by Put, then runs fromInner on a full message and
 * reads the members back. Fixed numbers per slot tie the two sides together, so a field in the
 * wrong slot shows up as a wrong number.
 */
#include "global/msg/ConfigureMsgs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// The order is load-bearing: Name and Bytes index their arrays by it, and Put subtracts the first
// member of a group to get an offset. A new slot has to go into its own group, with kSlots and
// both arrays changed to match.
enum class Slot
{
    nParam1,
    nParam2,
    nParam3,
    nParam4,
    pParam1,
    pParam2,
    llParam1,
    llParam2,
    llParam3,
    llParam4,
    szParam1,
    szParam2,
};
constexpr int kSlots = 12;

const char* Name(Slot slot)
{
    static const char* const names[kSlots] = {"nParam1",  "nParam2",  "nParam3",  "nParam4",
                                              "pParam1",  "pParam2",  "llParam1", "llParam2",
                                              "llParam3", "llParam4", "szParam1", "szParam2"};
    return names[int(slot)];
}

// A text slot holds its value as decimal digits, so every slot compares as one number.
void Put(Inner_Msg& msg, Slot slot, int64_t value)
{
    char(*const texts[])[256] = {&msg.szParam1, &msg.szParam2};
    switch (slot) {
    // Stepping from nParam1 relies on the four fields lying side by side in Inner_Msg in enum
    // order; nParam3, for example, is offset 2. The pointer and llParam groups rely on the same
    // layout.
    case Slot::nParam1:
    case Slot::nParam2:
    case Slot::nParam3:
    case Slot::nParam4:
        (&msg.nParam1)[int(slot) - int(Slot::nParam1)] = int32_t(value);
        break;
    case Slot::pParam1:
    case Slot::pParam2:
        (&msg.pParam1)[int(slot) - int(Slot::pParam1)] = reinterpret_cast<void*>(intptr_t(value));
        break;
    // The value is cut to 32 bits here, in line with the four bytes that Bytes compares for these
    // slots.
    case Slot::llParam1:
    case Slot::llParam2:
    case Slot::llParam3:
    case Slot::llParam4:
        (&msg.llParam1)[int(slot) - int(Slot::llParam1)] = uint32_t(value);
        break;
    case Slot::szParam1:
    case Slot::szParam2: {
        char(&text)[256] = *texts[int(slot) - int(Slot::szParam1)];
        // Clearing all 256 bytes both terminates the digits and removes earlier text, which
        // matters because Bytes compares the whole buffer, not just the part up to the terminator.
        std::memset(text, 0, sizeof text);
        const std::string digits = std::to_string(value);
        std::memcpy(text, digits.data(), digits.size());
        break;
    }
    }
}

// Each slot's own value, distinct from every other slot's; toInner writes the second set.
int64_t Distinct(Slot slot)
{
    // Gives 11 to 22 in enum order, so llParam1, at index 6, holds 17. No value is zero, so an
    // untouched field can't pass for a read one.
    return 11 + int(slot);
}
int64_t Written(Slot slot)
{
    // Gives 111 to 122, clear of the 11 to 22 already in a filled message, so a slot that toInner
    // failed to write still shows its old number. All stay below 128 and fit even an 8-bit integer
    // field.
    return 111 + int(slot);
}

// The five header fields get values far from any slot's number, so a parameter written into the
// header by mistake is noticed when ExpectTable compares them with the base message.
Inner_Msg Filled()
{
    Inner_Msg msg{};
    msg.nOperate = 1001;
    msg.nMsgType = 1002;
    msg.nSequence = 1003;
    msg.nResult = 1004;
    msg.nContext = 1005;
    for (int i = 0; i < kSlots; ++i)
        Put(msg, Slot(i), Distinct(Slot(i)));
    return msg;
}

// Brings a field of any supported type to one number for comparison. Text that isn't a decimal
// number becomes 0, which matches no slot's value. The branches must be constexpr, since each
// compiles only for its own kind of type.
template <typename F> int64_t Widen(const F& field)
{
    if constexpr (std::is_pointer_v<F>)
        return int64_t(reinterpret_cast<intptr_t>(field));
    else if constexpr (std::is_same_v<F, QByteArray>)
        return field.toLongLong();
    else
        return int64_t(field);
}

// The reverse of Widen; F can't be deduced from the argument, so In names it. Pointers made here
// are bare numbers, such as 115 for pParam1, so the conversions under test may carry them but must
// not dereference them.
template <typename F> F Narrow(int64_t value)
{
    if constexpr (std::is_pointer_v<F>)
        return reinterpret_cast<F>(intptr_t(value));
    else if constexpr (std::is_same_v<F, QByteArray>)
        return QByteArray::number(qlonglong(value));
    else
        return F(value);
}

// One row of a struct's table: the slot a field travels in.
template <typename T> struct Row
{
    // The two functions hide the member's type, which lets integer, pointer and text fields of one
    // struct share a single vector of rows.
    Slot slot;
    std::function<int64_t(const T&)> get;
    std::function<void(T&, int64_t)> set;
};

// Both the struct and the field type are deduced from the member pointer. The lambdas capture that
// pointer by value, so a row stays usable after this call returns.
template <typename T, typename F> Row<T> In(Slot slot, F T::*field)
{
    return {slot, [field](const T& t) { return Widen(t.*field); },
            [field](T& t, int64_t value) { t.*field = Narrow<F>(value); }};
}

// The slot's bytes as they stand in the message.
std::string Bytes(const Inner_Msg& msg, Slot slot)
{
    const void* const at[kSlots] = {&msg.nParam1,  &msg.nParam2,  &msg.nParam3,  &msg.nParam4,
                                    &msg.pParam1,  &msg.pParam2,  &msg.llParam1, &msg.llParam2,
                                    &msg.llParam3, &msg.llParam4, &msg.szParam1, &msg.szParam2};
    // These sizes are written by hand and have to follow the field types in Inner_Msg; too small a
    // number would leave part of a slot unchecked.
    const std::size_t size[kSlots] = {4, 4, 4, 4, sizeof(void*), sizeof(void*), 4, 4, 4, 4, 256, 256};
    // The explicit length keeps zero bytes inside the string, so a comparison covers the full slot
    // instead of stopping at the first terminator.
    return std::string(static_cast<const char*>(at[int(slot)]), size[int(slot)]);
}

// Every field of the table lands in its slot and nothing else of the message changes, whether the
// message was zeroed or already full; every field reads back from its slot.
template <typename T> void ExpectTable(const char* name, const std::vector<Row<T>>& rows)
{
    SCOPED_TRACE(name);
    // The filled base catches a toInner that clears a slot it doesn't own, which would go unseen
    // in a zeroed message.
    for (const Inner_Msg& base : {Inner_Msg{}, Filled()}) {
        // A field missing from the table keeps its initial value. If toInner writes it anyway, the
        // filled base normally shows a mismatch in that slot, so tables should list every field
        // the struct carries.
        T fields{};
        Inner_Msg expected = base;
        for (const Row<T>& row : rows) {
            row.set(fields, Written(row.slot));
            Put(expected, row.slot, Written(row.slot));
        }
        Inner_Msg msg = base;
        fields.toInner(msg);
        // Covers all twelve slots, not only those in the table, because slots outside it must come
        // through unchanged.
        for (int i = 0; i < kSlots; ++i)
            EXPECT_EQ(Bytes(msg, Slot(i)), Bytes(expected, Slot(i))) << "toInner, slot " << Name(Slot(i));
        EXPECT_EQ(msg.nOperate, base.nOperate);
        EXPECT_EQ(msg.nMsgType, base.nMsgType);
        EXPECT_EQ(msg.nSequence, base.nSequence);
        EXPECT_EQ(msg.nResult, base.nResult);
        EXPECT_EQ(msg.nContext, base.nContext);
    }
    // Reading a message that toInner did not produce keeps the two directions independent: a
    // channel taken from nParam2 instead of nParam1 gives 12 rather than 11, even if toInner made
    // the same swap.
    const T read = T::fromInner(Filled());
    for (const Row<T>& row : rows)
        EXPECT_EQ(row.get(read), Distinct(row.slot)) << "fromInner, the field of " << Name(row.slot);
}

TEST(ConfigureMsgsTest, PtzRequestsKeepTheirSlots)
{
    ExpectTable<PtzTargetMsg>("PtzTargetMsg", {In(Slot::llParam1, &PtzTargetMsg::deviceId),
                                               In(Slot::nParam1, &PtzTargetMsg::channel),
                                               In(Slot::nParam2, &PtzTargetMsg::command)});
    // The move, preset and tour tables use none of the target's slots (llParam1, nParam1,
    // nParam2), so writing one of them into a message leaves a PtzTargetMsg already there intact.
    ExpectTable<PtzMoveMsg>("PtzMoveMsg",
                            {In(Slot::nParam3, &PtzMoveMsg::step), In(Slot::llParam3, &PtzMoveMsg::stop)});
    ExpectTable<PtzPresetMsg>("PtzPresetMsg", {In(Slot::llParam2, &PtzPresetMsg::preset)});
    ExpectTable<PtzTourPointMsg>("PtzTourPointMsg", {In(Slot::nParam3, &PtzTourPointMsg::tour),
                                                     In(Slot::nParam4, &PtzTourPointMsg::preset),
                                                     In(Slot::llParam2, &PtzTourPointMsg::extra)});
    ExpectTable<PtzTourMsg>("PtzTourMsg", {In(Slot::nParam3, &PtzTourMsg::tour)});
}

// The four structs agree on device, channel and kind but not on the later slots: nParam4 is
// alarmIndex in the get message and result in the update, while the set result carries its result
// in nParam3, where the others have size.
TEST(ConfigureMsgsTest, ConfigurationRecordsKeepTheirSlots)
{
    using G = GetDeviceConfigMsg;
    ExpectTable<G>("GetDeviceConfigMsg", {In(Slot::llParam1, &G::deviceId), In(Slot::nParam1, &G::channel),
                                          In(Slot::nParam2, &G::kind), In(Slot::nParam3, &G::size),
                                          In(Slot::nParam4, &G::alarmIndex), In(Slot::pParam1, &G::record)});
    using U = UpdateDeviceConfigMsg;
    ExpectTable<U>("UpdateDeviceConfigMsg", {In(Slot::llParam1, &U::deviceId), In(Slot::nParam1, &U::channel),
                                             In(Slot::nParam2, &U::kind), In(Slot::nParam3, &U::size),
                                             In(Slot::nParam4, &U::result), In(Slot::pParam1, &U::record)});
    using S = SetDeviceConfigMsg;
    ExpectTable<S>("SetDeviceConfigMsg",
                   {In(Slot::llParam1, &S::deviceId), In(Slot::nParam1, &S::channel),
                    In(Slot::nParam2, &S::kind), In(Slot::nParam3, &S::size), In(Slot::pParam1, &S::record)});
    using R = SetDeviceConfigResultMsg;
    ExpectTable<R>("SetDeviceConfigResultMsg",
                   {In(Slot::llParam1, &R::deviceId), In(Slot::nParam1, &R::channel),
                    In(Slot::nParam2, &R::kind), In(Slot::nParam3, &R::result)});
}

TEST(ConfigureMsgsTest, BitRateMessagesKeepTheirSlots)
{
    using Q = QualifiedRateMsg;
    ExpectTable<Q>("QualifiedRateMsg", {In(Slot::llParam1, &Q::deviceId), In(Slot::nParam1, &Q::channel),
                                        In(Slot::nParam2, &Q::kind), In(Slot::nParam3, &Q::stream),
                                        In(Slot::pParam1, &Q::rates)});
    using B = EncodeBitRateMsg;
    ExpectTable<B>("EncodeBitRateMsg", {In(Slot::llParam1, &B::deviceId), In(Slot::nParam1, &B::channel),
                                        In(Slot::nParam2, &B::kind), In(Slot::nParam3, &B::stream),
                                        In(Slot::pParam1, &B::encode), In(Slot::pParam2, &B::callerRates)});
    using F = EncodeBitRateByFrameMsg;
    ExpectTable<F>("EncodeBitRateByFrameMsg",
                   {In(Slot::llParam1, &F::deviceId), In(Slot::nParam1, &F::channel),
                    In(Slot::nParam2, &F::kind), In(Slot::nParam3, &F::stream), In(Slot::pParam1, &F::encode),
                    In(Slot::pParam2, &F::format)});
    using A = EncodeBitRateResultMsg;
    // Unlike the requests above, the answer has no kind: stream moves up to nParam2 and result
    // takes nParam3.
    ExpectTable<A>("EncodeBitRateResultMsg", {In(Slot::llParam1, &A::deviceId),
                                              In(Slot::nParam1, &A::channel), In(Slot::nParam2, &A::stream),
                                              In(Slot::nParam3, &A::result), In(Slot::pParam1, &A::rates)});
}

TEST(ConfigureMsgsTest, DeviceQueriesKeepTheirSlots)
{
    ExpectTable<ChannelNameMsg>("ChannelNameMsg", {In(Slot::llParam1, &ChannelNameMsg::deviceId),
                                                   In(Slot::pParam1, &ChannelNameMsg::names)});
    using N = ChannelNameResultMsg;
    ExpectTable<N>("ChannelNameResultMsg", {In(Slot::llParam1, &N::deviceId), In(Slot::nParam1, &N::result),
                                            In(Slot::pParam1, &N::names)});
    ExpectTable<DecoderStatusMsg>("DecoderStatusMsg", {In(Slot::llParam1, &DecoderStatusMsg::deviceId),
                                                       In(Slot::pParam1, &DecoderStatusMsg::status)});
    using D = DecoderStatusResultMsg;
    ExpectTable<D>("DecoderStatusResultMsg", {In(Slot::llParam1, &D::deviceId), In(Slot::nParam1, &D::result),
                                              In(Slot::pParam1, &D::status)});
    using E = FishEyeEnableMsg;
    // Here nParam1 is a result and mode sits in nParam3, whereas FishEyeModeMsg puts channel in
    // nParam1 and mode in nParam2.
    ExpectTable<E>("FishEyeEnableMsg", {In(Slot::llParam1, &E::deviceId), In(Slot::nParam1, &E::result),
                                        In(Slot::nParam2, &E::enabled), In(Slot::nParam3, &E::mode)});
    using M = FishEyeModeMsg;
    ExpectTable<M>("FishEyeModeMsg", {In(Slot::llParam1, &M::deviceId), In(Slot::nParam1, &M::channel),
                                      In(Slot::nParam2, &M::mode)});
    using C = ClearConfigSessionMsg;
    ExpectTable<C>("ClearConfigSessionMsg", {In(Slot::llParam1, &C::deviceId)});
}

TEST(ConfigureMsgsTest, UpgradeAndDeviceLogKeepTheirSlots)
{
    using U = StartUpgradeMsg;
    ExpectTable<U>("StartUpgradeMsg", {In(Slot::llParam1, &U::deviceId), In(Slot::nParam1, &U::fileSize),
                                       In(Slot::nParam2, &U::type), In(Slot::szParam1, &U::path)});
    using Q = QueryDeviceLogMsg;
    ExpectTable<Q>("QueryDeviceLogMsg", {In(Slot::llParam1, &Q::deviceId), In(Slot::nParam1, &Q::channel),
                                         In(Slot::nParam2, &Q::type), In(Slot::nParam3, &Q::direction),
                                         In(Slot::llParam2, &Q::begin), In(Slot::llParam3, &Q::end)});
    using L = DeviceLogEntryMsg;
    ExpectTable<L>("DeviceLogEntryMsg", {In(Slot::llParam1, &L::deviceId), In(Slot::nParam1, &L::count),
                                         In(Slot::pParam1, &L::entry)});
    using B = DeviceLogButtonsMsg;
    // The values 111 and 112 pass through previous and next, so both must hold a full number; a
    // bool would come back as 1 and fail.
    ExpectTable<B>("DeviceLogButtonsMsg", {In(Slot::llParam1, &B::deviceId), In(Slot::nParam1, &B::previous),
                                           In(Slot::nParam2, &B::next), In(Slot::szParam1, &B::text)});
}

// A firmware path cut to fit would name another file, so one without room for its terminator travels
// empty; a slot filled to its end reads back whole.
TEST(ConfigureMsgsTest, APathTravelsWholeOrNotAtAll)
{
    // With the terminator, 255 characters fill the 256-byte slot exactly.
    const QByteArray longest(255, 'a');
    Inner_Msg msg = Filled();
    StartUpgradeMsg{.path = longest}.toInner(msg);
    EXPECT_EQ(StartUpgradeMsg::fromInner(msg).path, longest);
    EXPECT_EQ(msg.szParam1[255], '\0');

    // The slot still holds the 255 letters from the step above, so this also proves that a path
    // too long to fit wipes the old one.
    StartUpgradeMsg{.path = QByteArray(256, 'b')}.toInner(msg);
    EXPECT_EQ(Bytes(msg, Slot::szParam1), std::string(256, '\0'));

    // No terminator is left in the slot, so fromInner has to stop at the slot's end by itself.
    std::memset(msg.szParam1, 'c', sizeof msg.szParam1);
    EXPECT_EQ(StartUpgradeMsg::fromInner(msg).path, QByteArray(256, 'c'));
}

} // namespace
