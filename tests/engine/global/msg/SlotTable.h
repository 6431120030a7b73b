#pragma once

#include "global/InnerMsg.h"

#include <QByteArray>
#include <QPoint>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

// A family's table test: each field of a struct names the slot it travels in. toInner must write
// exactly the table's slots, compared on the whole message, and fromInner must read each field from
// its own slot of a message that holds a value of its own in every slot, so a swap of two slots fails.

enum class Slot
{
    // The message's members, in order.
    nOperate,
    nMsgType,
    nSequence,
    nResult,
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
    nContext,
    // Integers kept in a text place, by their offset in bytes.
    szParam1At0,
    szParam1At4,
    szParam2At0,
    szParam2At4,
};
inline constexpr int kMessageMembers = int(Slot::nContext) + 1;

struct SlotPlace
{
    const char* name;
    std::size_t offset;
    std::size_t size;
};

inline SlotPlace PlaceOf(Slot slot)
{
#define KORVI_MEMBER(m) SlotPlace(#m, offsetof(Inner_Msg, m), sizeof(Inner_Msg::m))
    static const SlotPlace places[] = {
        KORVI_MEMBER(nOperate),
        KORVI_MEMBER(nMsgType),
        KORVI_MEMBER(nSequence),
        KORVI_MEMBER(nResult),
        KORVI_MEMBER(nParam1),
        KORVI_MEMBER(nParam2),
        KORVI_MEMBER(nParam3),
        KORVI_MEMBER(nParam4),
        KORVI_MEMBER(pParam1),
        KORVI_MEMBER(pParam2),
        KORVI_MEMBER(llParam1),
        KORVI_MEMBER(llParam2),
        KORVI_MEMBER(llParam3),
        KORVI_MEMBER(llParam4),
        KORVI_MEMBER(szParam1),
        KORVI_MEMBER(szParam2),
        KORVI_MEMBER(nContext),
        {"szParam1+0", offsetof(Inner_Msg, szParam1), 4},
        {"szParam1+4", offsetof(Inner_Msg, szParam1) + 4, 4},
        {"szParam2+0", offsetof(Inner_Msg, szParam2), 4},
        {"szParam2+4", offsetof(Inner_Msg, szParam2) + 4, 4},
    };
#undef KORVI_MEMBER
    return places[int(slot)];
}

inline QByteArray PlaceBytes(const Inner_Msg& msg, Slot slot)
{
    const SlotPlace place = PlaceOf(slot);
    return QByteArray(reinterpret_cast<const char*>(&msg) + place.offset, qsizetype(place.size));
}

inline void PutPlace(Inner_Msg& msg, Slot slot, const QByteArray& bytes)
{
    const SlotPlace place = PlaceOf(slot);
    ASSERT_EQ(std::size_t(bytes.size()), place.size) << place.name;
    std::memcpy(reinterpret_cast<char*>(&msg) + place.offset, bytes.constData(), place.size);
}

inline Inner_Msg ZeroedMsg()
{
    Inner_Msg msg;
    std::memset(&msg, 0, sizeof msg);
    return msg;
}

// Every member starts with a byte no other member starts with, and no byte is zero but the texts'
// terminators, which end the two texts at different lengths.
inline Inner_Msg FilledMsg()
{
    Inner_Msg msg = ZeroedMsg();
    for (int m = 0; m < kMessageMembers; ++m) {
        QByteArray bytes(qsizetype(PlaceOf(Slot(m)).size), '\0');
        for (qsizetype j = 0; j < bytes.size(); ++j)
            bytes[j] = char(1 + (m * 31 + j * 7) % 251);
        PutPlace(msg, Slot(m), bytes);
    }
    msg.szParam1[100] = '\0';
    msg.szParam2[150] = '\0';
    return msg;
}

inline std::string DifferingMembers(const Inner_Msg& got, const Inner_Msg& want)
{
    std::string names;
    for (int m = 0; m < kMessageMembers; ++m)
        if (PlaceBytes(got, Slot(m)) != PlaceBytes(want, Slot(m)))
            names += std::string(names.empty() ? "" : " ") + PlaceOf(Slot(m)).name;
    return names;
}

template <typename V> QByteArray RawBytes(const V& value)
{
    return QByteArray(reinterpret_cast<const char*>(&value), qsizetype(sizeof value));
}

// The field as its place holds it: a number in the place's width (a flag as 1), a text, a point as two
// int32 or a record as its bytes, each followed by zeros to the place's end.
template <typename F> QByteArray Wire(const F& value, std::size_t size)
{
    QByteArray bytes;
    if constexpr (std::is_same_v<F, QByteArray>) {
        bytes = value;
    } else if constexpr (std::is_same_v<F, QPoint>) {
        const int32_t xy[2] = {value.x(), value.y()};
        bytes = RawBytes(xy);
    } else if constexpr (std::is_class_v<F>) {
        bytes = RawBytes(value);
    } else if constexpr (std::is_pointer_v<F>) {
        bytes = RawBytes(reinterpret_cast<intptr_t>(value));
    } else if (size == sizeof(intptr_t)) {
        bytes = RawBytes(intptr_t(value));
    } else {
        bytes = RawBytes(int32_t(value));
    }
    if (std::size_t(bytes.size()) < size)
        bytes.append(QByteArray(qsizetype(size - std::size_t(bytes.size())), '\0'));
    return bytes;
}

// The value a field reads from its place's bytes; a text ends at its place's first zero.
template <typename F> F Decode(const QByteArray& place)
{
    if constexpr (std::is_same_v<F, QByteArray>) {
        const qsizetype end = place.indexOf('\0');
        return end < 0 ? place : place.left(end);
    } else if constexpr (std::is_same_v<F, QPoint>) {
        int32_t xy[2];
        std::memcpy(xy, place.constData(), sizeof xy);
        return QPoint(xy[0], xy[1]);
    } else if constexpr (std::is_class_v<F>) {
        F value;
        std::memcpy(static_cast<void*>(&value), place.constData(), sizeof value);
        return value;
    } else {
        intptr_t number = 0;
        if (place.size() == qsizetype(sizeof(intptr_t))) {
            std::memcpy(&number, place.constData(), sizeof number);
        } else {
            int32_t narrow = 0;
            std::memcpy(&narrow, place.constData(), sizeof narrow);
            number = narrow;
        }
        if constexpr (std::is_pointer_v<F>)
            return reinterpret_cast<F>(number);
        else if constexpr (std::is_same_v<F, bool>)
            return number != 0;
        else
            return F(number);
    }
}

// A value of the field's type made from a seed, never the type's default.
template <typename F> F Probe(int seed)
{
    if constexpr (std::is_same_v<F, bool>) {
        return true;
    } else if constexpr (std::is_pointer_v<F>) {
        return reinterpret_cast<F>(intptr_t(seed));
    } else if constexpr (std::is_same_v<F, QByteArray>) {
        return "text " + QByteArray::number(seed);
    } else if constexpr (std::is_same_v<F, QPoint>) {
        return QPoint(seed, -seed - 1);
    } else if constexpr (std::is_class_v<F>) {
        F value;
        auto* bytes = reinterpret_cast<unsigned char*>(&value);
        for (std::size_t i = 0; i < sizeof value; ++i)
            bytes[i] = static_cast<unsigned char>(1 + (std::size_t(seed) + i) % 251);
        return value;
    } else {
        return F(seed);
    }
}

// One row of a struct's table: a field and the slot it travels in.
template <typename T> struct SlotRow
{
    Slot slot;
    std::function<void(T&, int)> set;
    // The field of a struct, and the field fromInner should read from a message, as the slot holds it.
    std::function<QByteArray(const T&)> wire;
    std::function<QByteArray(const Inner_Msg&)> wireIn;
};

template <typename T, typename F> SlotRow<T> In(Slot slot, F T::*field)
{
    const std::size_t size = PlaceOf(slot).size;
    return {slot, [field](T& fields, int seed) { fields.*field = Probe<F>(seed); },
            [field, size](const T& fields) { return Wire(fields.*field, size); },
            [slot, size](const Inner_Msg& msg) { return Wire(Decode<F>(PlaceBytes(msg, slot)), size); }};
}

template <typename T> void ExpectWrites(const std::vector<SlotRow<T>>& rows, const T& fields)
{
    for (const Inner_Msg& base : {ZeroedMsg(), FilledMsg()}) {
        Inner_Msg expected = base;
        for (const SlotRow<T>& row : rows)
            PutPlace(expected, row.slot, row.wire(fields));
        Inner_Msg written = base;
        fields.toInner(written);
        EXPECT_EQ(DifferingMembers(written, expected), "")
            << "toInner over a " << (base.nOperate == 0 ? "zeroed" : "full") << " message";
    }
}

template <typename T> void ExpectSlots(const char* name, const std::vector<SlotRow<T>>& rows)
{
    SCOPED_TRACE(name);
    // Written: every field at once, then each alone, which also tells two flags apart; over a zeroed
    // message and a full one, of which nothing but the table's slots may change.
    T all{};
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i].set(all, int(1000 + 17 * i));
    ExpectWrites(rows, all);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(std::string("only the field in ") + PlaceOf(rows[i].slot).name);
        T one{};
        rows[i].set(one, int(1000 + 17 * i));
        ExpectWrites(rows, one);
    }

    // Read: each field from its slot of the full message, and again with its slot alone cleared.
    const Inner_Msg full = FilledMsg();
    const T read = T::fromInner(full);
    for (const SlotRow<T>& row : rows) {
        const char* slotName = PlaceOf(row.slot).name;
        EXPECT_EQ(row.wire(read).toHex().toStdString(), row.wireIn(full).toHex().toStdString())
            << "fromInner, the field of " << slotName;
        Inner_Msg cleared = full;
        PutPlace(cleared, row.slot, QByteArray(qsizetype(PlaceOf(row.slot).size), '\0'));
        EXPECT_EQ(row.wire(T::fromInner(cleared)).toHex().toStdString(),
                  row.wireIn(cleared).toHex().toStdString())
            << "fromInner, the field of " << slotName << " once that slot is cleared";
    }
}
