#pragma once

#include "global/InnerMsg.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <type_traits>
#include <vector>

// A family's table test: each field of a struct names the slot it travels in. The test sets every field
// to a value of its own and compares the whole message toInner writes with the one the table says, and
// reads a message with a value of its own in every slot back through fromInner.

enum class Slot
{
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
    nContext,
    // Integers kept in a text place, by their offset in bytes.
    szParam1At0,
    szParam1At4,
    szParam2At0,
    szParam2At4,
    // A whole text place.
    szParam1,
    szParam2,
};

inline const char* SlotName(Slot slot)
{
    static const char* const names[] = {"nSequence",  "nResult",    "nParam1",  "nParam2",    "nParam3",
                                        "nParam4",    "pParam1",    "pParam2",  "llParam1",   "llParam2",
                                        "llParam3",   "llParam4",   "nContext", "szParam1+0", "szParam1+4",
                                        "szParam2+0", "szParam2+4", "szParam1", "szParam2"};
    return names[static_cast<int>(slot)];
}

inline bool IsTextSlot(Slot slot)
{
    return slot == Slot::szParam1 || slot == Slot::szParam2;
}

inline char* TextSlotOf(Inner_Msg& msg, Slot slot)
{
    return slot == Slot::szParam1 ? msg.szParam1 : msg.szParam2;
}

inline int64_t ReadIntAt(const char* text, int offset)
{
    int32_t value = 0;
    std::memcpy(&value, text + offset, sizeof value);
    return value;
}

inline int64_t SlotValue(const Inner_Msg& msg, Slot slot)
{
    switch (slot) {
    case Slot::nSequence:
        return msg.nSequence;
    case Slot::nResult:
        return msg.nResult;
    case Slot::nParam1:
        return msg.nParam1;
    case Slot::nParam2:
        return msg.nParam2;
    case Slot::nParam3:
        return msg.nParam3;
    case Slot::nParam4:
        return msg.nParam4;
    case Slot::pParam1:
        return int64_t(reinterpret_cast<uintptr_t>(msg.pParam1));
    case Slot::pParam2:
        return int64_t(reinterpret_cast<uintptr_t>(msg.pParam2));
    case Slot::llParam1:
        return msg.llParam1;
    case Slot::llParam2:
        return msg.llParam2;
    case Slot::llParam3:
        return msg.llParam3;
    case Slot::llParam4:
        return msg.llParam4;
    case Slot::nContext:
        return msg.nContext;
    case Slot::szParam1At0:
        return ReadIntAt(msg.szParam1, 0);
    case Slot::szParam1At4:
        return ReadIntAt(msg.szParam1, 4);
    case Slot::szParam2At0:
        return ReadIntAt(msg.szParam2, 0);
    case Slot::szParam2At4:
        return ReadIntAt(msg.szParam2, 4);
    default:
        return 0;
    }
}

inline void SetSlot(Inner_Msg& msg, Slot slot, int64_t value)
{
    const auto setAt = [value](char* text, int offset) {
        const auto v = int32_t(value);
        std::memcpy(text + offset, &v, sizeof v);
    };
    switch (slot) {
    case Slot::nSequence:
        msg.nSequence = int32_t(value);
        break;
    case Slot::nResult:
        msg.nResult = int32_t(value);
        break;
    case Slot::nParam1:
        msg.nParam1 = int32_t(value);
        break;
    case Slot::nParam2:
        msg.nParam2 = int32_t(value);
        break;
    case Slot::nParam3:
        msg.nParam3 = int32_t(value);
        break;
    case Slot::nParam4:
        msg.nParam4 = int32_t(value);
        break;
    case Slot::pParam1:
        msg.pParam1 = reinterpret_cast<void*>(uintptr_t(value));
        break;
    case Slot::pParam2:
        msg.pParam2 = reinterpret_cast<void*>(uintptr_t(value));
        break;
    case Slot::llParam1:
        msg.llParam1 = uint32_t(value);
        break;
    case Slot::llParam2:
        msg.llParam2 = uint32_t(value);
        break;
    case Slot::llParam3:
        msg.llParam3 = uint32_t(value);
        break;
    case Slot::llParam4:
        msg.llParam4 = uint32_t(value);
        break;
    case Slot::nContext:
        msg.nContext = uint32_t(value);
        break;
    case Slot::szParam1At0:
        setAt(msg.szParam1, 0);
        break;
    case Slot::szParam1At4:
        setAt(msg.szParam1, 4);
        break;
    case Slot::szParam2At0:
        setAt(msg.szParam2, 0);
        break;
    case Slot::szParam2At4:
        setAt(msg.szParam2, 4);
        break;
    default:
        break;
    }
}

// One field of T and its slot. A flag travels as 1; a text as its bytes up to the terminating zero.
template <typename T> struct SlotRow
{
    Slot slot;
    const char* field;
    bool flag;
    std::function<int64_t(const T&)> get;
    std::function<void(T&, int64_t)> set;
    std::function<QByteArray(const T&)> getText;
    std::function<void(T&, const QByteArray&)> setText;
};

#define SLOT_ROW(T, name, slotName)                                                                          \
    SlotRow<T>                                                                                               \
    {                                                                                                        \
        Slot::slotName, #name, std::is_same_v<decltype(T::name), bool>,                                      \
            [](const T& m) { return int64_t(m.name); },                                                      \
            [](T& m, int64_t v) { m.name = decltype(T::name)(v); }, {},                                      \
        {}                                                                                                   \
    }

#define TEXT_ROW(T, name, slotName)                                                                          \
    SlotRow<T>                                                                                               \
    {                                                                                                        \
        Slot::slotName, #name, false, {}, {}, [](const T& m) { return m.name; },                             \
            [](T& m, const QByteArray& v) { m.name = v; }                                                    \
    }

// A value of its own for the row's field, far from every other row's and from the flags' 1.
inline int64_t ValueOfRow(std::size_t row)
{
    return 1000 + 17 * int64_t(row);
}

inline QByteArray TextOfRow(std::size_t row)
{
    return QByteArray("text of row ") + QByteArray::number(qulonglong(row));
}

// (a) toInner writes each field into its slot and nothing else; (b) fromInner reads each field from its
// slot, out of a message whose every slot holds a value of its own.
template <typename T> void CheckSlotTable(const std::vector<SlotRow<T>>& rows)
{
    T fields{};
    Inner_Msg expected{};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const SlotRow<T>& row = rows[i];
        if (IsTextSlot(row.slot)) {
            row.setText(fields, TextOfRow(i));
            const QByteArray text = TextOfRow(i);
            std::memcpy(TextSlotOf(expected, row.slot), text.constData(), std::size_t(text.size()));
        } else {
            row.set(fields, row.flag ? 1 : ValueOfRow(i));
            SetSlot(expected, row.slot, row.flag ? 1 : ValueOfRow(i));
        }
    }
    Inner_Msg written{};
    fields.toInner(written);
    for (const SlotRow<T>& row : rows) {
        if (IsTextSlot(row.slot))
            EXPECT_STREQ(TextSlotOf(written, row.slot), TextSlotOf(expected, row.slot))
                << row.field << " belongs in " << SlotName(row.slot);
        else
            EXPECT_EQ(SlotValue(written, row.slot), SlotValue(expected, row.slot))
                << row.field << " belongs in " << SlotName(row.slot);
    }
    EXPECT_EQ(std::memcmp(&written, &expected, sizeof written), 0)
        << "toInner wrote a slot the table does not name";

    // The integers kept in a text place read the text's bytes, which differ from every other slot's.
    Inner_Msg filled{};
    for (int s = static_cast<int>(Slot::nSequence); s <= static_cast<int>(Slot::nContext); ++s)
        SetSlot(filled, Slot(s), 50 + 3 * s);
    std::strcpy(filled.szParam1, "first text slot");
    std::strcpy(filled.szParam2, "second text slot");
    const auto read = T::fromInner(filled);
    for (const SlotRow<T>& row : rows) {
        if (IsTextSlot(row.slot)) {
            EXPECT_EQ(row.getText(read), QByteArray(TextSlotOf(filled, row.slot)))
                << row.field << " comes from " << SlotName(row.slot);
        } else {
            const int64_t slot = SlotValue(filled, row.slot);
            EXPECT_EQ(row.get(read), row.flag ? int64_t(slot != 0) : slot)
                << row.field << " comes from " << SlotName(row.slot);
        }
    }
}
