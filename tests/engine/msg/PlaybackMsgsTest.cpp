/*
 * Pins the slots and operation codes of the playback messages, comparing Inner_Msg byte for byte.
 * Each test builds rows with field(), which ties a struct member to a slot, and checkTable runs
 * them: probe() makes a value, wire() gives the bytes the slot should hold, and put() builds the
 * wanted message to compare with what toInner wrote. Decoding is checked against noise(), a
 * message without a zero byte. The field's type selects the branch in probe() and wire(), so a new
 * field type needs one in both.
 */
#include "global/msg/PlaybackMsgs.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <type_traits>
#include <vector>

namespace {

// The order must match the places array in placeOf(), which is indexed by these values.
enum class Slot
{
    nParam1,
    nParam2,
    nParam3,
    nParam4,
    pParam1,
    llParam1,
    llParam2,
    llParam3,
    llParam4,
    szParam1,
    szParam2,
};

// Where a slot lies inside Inner_Msg, so that slots of different types can be handled as plain
// bytes.
struct Place
{
    const char* name;
    std::size_t offset;
    std::size_t size;
};

// Takes offset and size from Inner_Msg itself, so the checks follow a change of its layout. The
// macro also turns the member's name into the text used in failure traces.
Place placeOf(Slot slot)
{
#define KORVI_SLOT(s)                                                                                        \
    {                                                                                                        \
#s, offsetof(Inner_Msg, s), sizeof(Inner_Msg::s)                                                     \
    }
    static const Place places[] = {
        KORVI_SLOT(nParam1),  KORVI_SLOT(nParam2),  KORVI_SLOT(nParam3),  KORVI_SLOT(nParam4),
        KORVI_SLOT(pParam1),  KORVI_SLOT(llParam1), KORVI_SLOT(llParam2), KORVI_SLOT(llParam3),
        KORVI_SLOT(llParam4), KORVI_SLOT(szParam1), KORVI_SLOT(szParam2),
    };
#undef KORVI_SLOT
    return places[int(slot)];
}

// The caller gives the size because a value may fill only the start of its slot, as a point takes
// 8 bytes of a text buffer.
QByteArray slotBytes(const Inner_Msg& msg, Slot slot, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(&msg) + placeOf(slot).offset, qsizetype(size));
}

// A field's value as raw bytes.
template <typename V> QByteArray rawBytes(const V& value)
{
    // The explicit size keeps zero bytes inside the value, and QByteArray copies the data, so the
    // result may outlive the value.
    return QByteArray(reinterpret_cast<const char*>(&value), qsizetype(sizeof value));
}

// A value of the field's type made from a seed, never the type's default.
template <typename F> F probe(int seed)
{
    // Must come before the integral branch, since bool is integral too. A flag has just one value
    // that differs from false, so the seed cannot tell two flags apart.
    if constexpr (std::is_same_v<F, bool>) {
        return true;
    } else if constexpr (std::is_integral_v<F>) {
        return F(seed);
    } else if constexpr (std::is_same_v<F, QByteArray>) {
        return "text " + QByteArray::number(seed);
    } else if constexpr (std::is_same_v<F, QPoint>) {
        // Seed 1000 gives (1000, -1001), so swapped coordinates and a lost sign both show.
        return QPoint(seed, -seed - 1);
    } else {
        // Depends on F, so it stops the build only when a table uses a type that has no branch
        // here.
        static_assert(std::is_same_v<F, Olvar_RecordInfo>);
        // Starts zeroed because wire() compares all of the record's bytes, not just the members
        // set below.
        Olvar_RecordInfo record{};
        record.lDevID = seed;
        record.nChannelNo = seed + 1;
        record.nFileSize = seed + 2;
        std::strcpy(record.sFileName, "record.h264");
        record.stBeginTime = seed + 3;
        record.stEndTime = seed + 4;
        return record;
    }
}

// The field as its slot holds it: a number in the slot's width, a text without its terminator, a
// point as two int32, a record as its bytes.
template <typename F> QByteArray wire(Slot slot, const F& value)
{
    if constexpr (std::is_same_v<F, QByteArray>) {
        return value;
    } else if constexpr (std::is_same_v<F, QPoint>) {
        // Fixes the order as x, then y, whatever the layout of QPoint is.
        const int32_t xy[2] = {value.x(), value.y()};
        return rawBytes(xy);
    } else if constexpr (std::is_same_v<F, Olvar_RecordInfo>) {
        return rawBytes(value);
    } else {
        // On a 64-bit platform pParam1 takes 8 bytes, so the value is widened first; a 4-byte slot
        // takes it as int32_t, and a flag becomes a full-width 1 or 0.
        const std::size_t size = placeOf(slot).size;
        if (size == sizeof(void*))
            return rawBytes(intptr_t(value));
        return rawBytes(int32_t(value)).left(qsizetype(size));
    }
}

// One line of a struct's table. The member's type is hidden behind the two functions, so fields of
// different types fit in one vector.
template <typename T> struct Row
{
    Slot slot;
    std::function<void(T&, int)> set;
    std::function<QByteArray(const T&)> bytes;
    // A flag reads any value but 0 as set; empty for other fields.
    QByteArray setFlag;
};

// F is deduced from the member pointer and picks the branches of probe() and wire(). The lambdas
// keep the slot and the member pointer, not a message, so a row works on whichever struct it is
// given.
template <typename T, typename F> Row<T> field(Slot slot, F T::*member)
{
    return {slot, [member](T& msg, int seed) { msg.*member = probe<F>(seed); },
            [member, slot](const T& msg) { return wire(slot, msg.*member); },
            std::is_same_v<F, bool> ? wire(slot, true) : QByteArray()};
}

// memset also clears padding between members, which matters because whole messages are compared
// with memcmp.
Inner_Msg zeroed()
{
    Inner_Msg msg;
    std::memset(&msg, 0, sizeof msg);
    return msg;
}

// Every byte distinct from its neighbours and none zero, so each slot holds its own value and a
// text runs to the slot's limit.
Inner_Msg noise()
{
    Inner_Msg msg;
    auto* bytes = reinterpret_cast<unsigned char*>(&msg);
    // The values run from 1 to 251: byte 0 is 1, byte 1 is 38, byte 2 is 75. As 251 is prime, the
    // pattern repeats only after 251 bytes.
    for (std::size_t i = 0; i < sizeof msg; ++i)
        bytes[i] = static_cast<unsigned char>(i * 37 % 251 + 1);
    return msg;
}

// Writes only the given bytes, which must fit the slot. The rest of the slot keeps its content, so
// in a zeroed message a text gets its terminator without one being copied.
void put(Inner_Msg& msg, Slot slot, const QByteArray& bytes)
{
    std::memcpy(reinterpret_cast<char*>(&msg) + placeOf(slot).offset, bytes.constData(),
                std::size_t(bytes.size()));
}

// Checks one struct in both directions and stops at no mismatch, so a single run reports all the
// wrong rows.
template <typename T> void checkTable(const std::vector<Row<T>>& rows)
{
    // Written: all fields at once, then each alone, which also tells two flags apart.
    T all{};
    Inner_Msg wantAll = zeroed();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row<T>& row = rows[i];
        SCOPED_TRACE(placeOf(row.slot).name);
        // Seeds are 1000, 1017, 1034 and so on. The step of 17 is wider than the few consecutive
        // numbers a point or record takes from its seed, so rows do not share values.
        row.set(all, int(1000 + 17 * i));
        T one{};
        row.set(one, int(1000 + 17 * i));
        put(wantAll, row.slot, row.bytes(all));
        Inner_Msg want = zeroed();
        put(want, row.slot, row.bytes(one));
        Inner_Msg got = zeroed();
        one.toInner(got);
        // The other fields of the struct are still at their defaults, so each default has to
        // encode as zero bytes for this to pass. A header member touched by toInner fails here as
        // well.
        EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0);
    }
    Inner_Msg gotAll = zeroed();
    all.toInner(gotAll);
    EXPECT_EQ(std::memcmp(&gotAll, &wantAll, sizeof gotAll), 0);

    // Read: each field from its slot of a message full of distinct values; a flag also clears with
    // its slot alone.
    const Inner_Msg full = noise();
    const T read = T::fromInner(full);
    for (const Row<T>& row : rows) {
        SCOPED_TRACE(placeOf(row.slot).name);
        const QByteArray value = row.bytes(read);
        // Numbers, texts, points and records must give back the very bytes found in their slot;
        // only the leading bytes the value covers are compared.
        if (row.setFlag.isEmpty()) {
            EXPECT_EQ(value, slotBytes(full, row.slot, std::size_t(value.size())));
            continue;
        }
        // The slot holds noise, not 1, so a flag is compared with the encoding of true instead of
        // the slot's bytes.
        EXPECT_EQ(value, row.setFlag);
        // Only this flag's slot is zeroed and the rest stays full, so a flag read from another
        // slot remains set and fails.
        Inner_Msg cleared = full;
        put(cleared, row.slot, QByteArray(qsizetype(placeOf(row.slot).size), '\0'));
        EXPECT_EQ(row.bytes(T::fromInner(cleared)), QByteArray(value.size(), '\0'));
    }
}

} // namespace

TEST(PlaybackMsgsTest, TheRecordSearchItsRecordsAndItsEnd)
{
    EXPECT_EQ(QueryRecordMsg::kOperate, LOT_Query_Recod);
    using Q = QueryRecordMsg;
    checkTable<Q>({field(Slot::nParam1, &Q::channel), field(Slot::nParam2, &Q::picture),
                   field(Slot::nParam3, &Q::recordType), field(Slot::nParam4, &Q::searchNumber),
                   field(Slot::llParam1, &Q::deviceId), field(Slot::llParam2, &Q::length),
                   field(Slot::llParam3, &Q::beginTime), field(Slot::llParam4, &Q::endTime),
                   field(Slot::szParam1, &Q::name)});
    using E = QueryRecordEndMsg;
    // The channel travels in llParam2 here, while the search itself carries it in nParam1.
    checkTable<E>({field(Slot::llParam1, &E::deviceId), field(Slot::llParam2, &E::channel)});
    using F = QueryRecordFoundMsg;
    // The record is copied as raw bytes into the text buffer, so it has to fit within szParam1.
    checkTable<F>({field(Slot::llParam1, &F::deviceId), field(Slot::nParam1, &F::count),
                   field(Slot::szParam1, &F::record)});
}

TEST(PlaybackMsgsTest, StartAndStop)
{
    EXPECT_EQ(StartPlaybackMsg::kOperate, LOT_Start_Playback);
    EXPECT_EQ(StopPlaybackMsg::kOperate, LOT_Stop_Playback);
    using S = StartPlaybackMsg;
    checkTable<S>({field(Slot::nParam1, &S::playId), field(Slot::nParam2, &S::mode),
                   field(Slot::llParam1, &S::useTime), field(Slot::szParam1, &S::saveFolder),
                   field(Slot::szParam2, &S::fileName)});
    using T = StopPlaybackMsg;
    // These eight fields take all the nParam and llParam slots, so another number would find no
    // free one among them.
    checkTable<T>({field(Slot::nParam1, &T::playId), field(Slot::nParam2, &T::mode),
                   field(Slot::nParam3, &T::flag), field(Slot::nParam4, &T::channel),
                   field(Slot::llParam1, &T::last), field(Slot::llParam2, &T::value),
                   field(Slot::llParam3, &T::window), field(Slot::llParam4, &T::deviceId)});
}

TEST(PlaybackMsgsTest, PauseSeekSpeedAndStep)
{
    EXPECT_EQ(PausePlaybackMsg::kOperate, LOT_Pause_Playback);
    EXPECT_EQ(SeekPlaybackMsg::kOperate, LOT_Seek_Playback);
    using P = PausePlaybackMsg;
    // Pause, seek and stop agree on the play id in nParam1, the mode in nParam2, the channel in
    // nParam4 and the window in llParam3.
    checkTable<P>({field(Slot::nParam1, &P::playId), field(Slot::nParam2, &P::mode),
                   field(Slot::nParam4, &P::channel), field(Slot::llParam1, &P::pause),
                   field(Slot::llParam2, &P::fromOneFrame), field(Slot::llParam3, &P::window)});
    using K = SeekPlaybackMsg;
    checkTable<K>({field(Slot::nParam1, &K::playId), field(Slot::nParam2, &K::mode),
                   field(Slot::nParam4, &K::channel), field(Slot::llParam1, &K::restart),
                   field(Slot::llParam2, &K::position), field(Slot::llParam3, &K::window)});
    using V = PlaybackSpeedMsg;
    // Speed takes nParam1, so the play id moves to llParam1; the step message below has it there
    // too.
    checkTable<V>({field(Slot::nParam1, &V::speed), field(Slot::nParam2, &V::mode),
                   field(Slot::llParam1, &V::playId), field(Slot::llParam2, &V::playHandle),
                   field(Slot::llParam3, &V::window)});
    using St = PlaybackStepMsg;
    checkTable<St>({field(Slot::nParam2, &St::mode), field(Slot::llParam1, &St::playId),
                    field(Slot::llParam3, &St::window)});
}

TEST(PlaybackMsgsTest, SoundAndRegionOfADevicePlayback)
{
    EXPECT_EQ(PlaybackOpenAudioMsg::kOperate, LOT_Playback_Open_Audio);
    EXPECT_EQ(PlaybackCloseAudioMsg::kOperate, LOT_Playback_Close_Audio);
    EXPECT_EQ(PlaybackRangeMsg::kOperate, LOT_Playback_Range);
    using O = PlaybackOpenAudioMsg;
    // Unlike the messages above, these name the device in llParam1 and carry the mode in llParam2,
    // because nParam2 is needed for the play type or the width.
    checkTable<O>({field(Slot::llParam1, &O::deviceId), field(Slot::nParam1, &O::channel),
                   field(Slot::nParam2, &O::playType), field(Slot::llParam2, &O::mode)});
    using C = PlaybackCloseAudioMsg;
    checkTable<C>({field(Slot::llParam1, &C::deviceId), field(Slot::nParam1, &C::channel),
                   field(Slot::llParam2, &C::mode)});
    using R = PlaybackRangeMsg;
    checkTable<R>({field(Slot::llParam1, &R::deviceId), field(Slot::nParam1, &R::channel),
                   field(Slot::llParam2, &R::mode), field(Slot::nParam2, &R::width),
                   field(Slot::nParam3, &R::height), field(Slot::nParam4, &R::enable),
                   field(Slot::pParam1, &R::window), field(Slot::szParam1, &R::start),
                   field(Slot::szParam2, &R::end)});
}

TEST(PlaybackMsgsTest, TheStateOfASession)
{
    // Three structs share one operation, so the operation alone cannot tell a receiver which to
    // decode. Kind, mode and play id therefore have to keep the same slots in all of them.
    EXPECT_EQ(PlaybackStatusMsg::kOperate, LOT_Notify_Playback_Status);
    EXPECT_EQ(PlaybackDownloadStatusMsg::kOperate, LOT_Notify_Playback_Status);
    EXPECT_EQ(PlaybackDataLenMsg::kOperate, LOT_Notify_Playback_Status);
    using S = PlaybackStatusMsg;
    checkTable<S>({field(Slot::nParam1, &S::kind), field(Slot::nParam2, &S::mode),
                   field(Slot::llParam1, &S::playId), field(Slot::llParam2, &S::position)});
    using D = PlaybackDownloadStatusMsg;
    checkTable<D>({field(Slot::nParam1, &D::kind), field(Slot::nParam2, &D::mode),
                   field(Slot::llParam1, &D::playId), field(Slot::llParam2, &D::position),
                   field(Slot::nParam3, &D::channel), field(Slot::llParam3, &D::deviceId),
                   field(Slot::szParam1, &D::recordName), field(Slot::szParam2, &D::downloadName)});
    using L = PlaybackDataLenMsg;
    // llParam3 is the total here but the device id in the download status, so decoding with the
    // wrong struct would take a length for a device.
    checkTable<L>({field(Slot::nParam1, &L::kind), field(Slot::nParam2, &L::mode),
                   field(Slot::llParam1, &L::playId), field(Slot::llParam2, &L::received),
                   field(Slot::llParam3, &L::total)});
}

TEST(PlaybackMsgsTest, ATextKeepsAtMost255BytesAndItsTerminator)
{
    StartPlaybackMsg start;
    start.saveFolder = QByteArray(300, 'a');
    Inner_Msg msg = zeroed();
    start.toInner(msg);
    // Compares all 256 bytes of the slot, so both the cut after 255 characters and the closing
    // zero are checked.
    EXPECT_EQ(QByteArray(msg.szParam1, sizeof msg.szParam1), QByteArray(255, 'a') + '\0');
    EXPECT_EQ(StartPlaybackMsg::fromInner(msg).saveFolder, QByteArray(255, 'a'));
}
