#pragma once

#include "global/InnerMsg.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

// The table a message family's test pins each field of a struct to its slot with.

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
inline constexpr int kSlots = 12;

inline const char* Name(Slot slot)
{
    static const char* const names[kSlots] = {"nParam1",  "nParam2",  "nParam3",  "nParam4",
                                              "pParam1",  "pParam2",  "llParam1", "llParam2",
                                              "llParam3", "llParam4", "szParam1", "szParam2"};
    return names[int(slot)];
}

// A text slot holds its value as decimal digits, so every slot compares as one number.
inline void Put(Inner_Msg& msg, Slot slot, int64_t value)
{
    char(*const texts[])[256] = {&msg.szParam1, &msg.szParam2};
    switch (slot) {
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
    case Slot::llParam1:
    case Slot::llParam2:
    case Slot::llParam3:
    case Slot::llParam4:
        (&msg.llParam1)[int(slot) - int(Slot::llParam1)] = uint32_t(value);
        break;
    case Slot::szParam1:
    case Slot::szParam2: {
        char(&text)[256] = *texts[int(slot) - int(Slot::szParam1)];
        std::memset(text, 0, sizeof text);
        const std::string digits = std::to_string(value);
        std::memcpy(text, digits.data(), digits.size());
        break;
    }
    }
}

// Each slot's own value, distinct from every other slot's; toInner writes the second set.
inline int64_t Distinct(Slot slot)
{
    return 11 + int(slot);
}
inline int64_t Written(Slot slot)
{
    return 111 + int(slot);
}

inline Inner_Msg Filled()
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

template <typename F> int64_t Widen(const F& field)
{
    if constexpr (std::is_pointer_v<F>)
        return int64_t(reinterpret_cast<intptr_t>(field));
    else if constexpr (std::is_same_v<F, QByteArray>)
        return field.toLongLong();
    else
        return int64_t(field);
}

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
    Slot slot;
    std::function<int64_t(const T&)> get;
    std::function<void(T&, int64_t)> set;
};

template <typename T, typename F> Row<T> In(Slot slot, F T::*field)
{
    return {slot, [field](const T& t) { return Widen(t.*field); },
            [field](T& t, int64_t value) { t.*field = Narrow<F>(value); }};
}

// The slot's bytes as they stand in the message.
inline std::string Bytes(const Inner_Msg& msg, Slot slot)
{
    const void* const at[kSlots] = {&msg.nParam1,  &msg.nParam2,  &msg.nParam3,  &msg.nParam4,
                                    &msg.pParam1,  &msg.pParam2,  &msg.llParam1, &msg.llParam2,
                                    &msg.llParam3, &msg.llParam4, &msg.szParam1, &msg.szParam2};
    const std::size_t size[kSlots] = {4, 4, 4, 4, sizeof(void*), sizeof(void*), 4, 4, 4, 4, 256, 256};
    return std::string(static_cast<const char*>(at[int(slot)]), size[int(slot)]);
}

// Every field of the table lands in its slot and nothing else of the message changes, whether the
// message was zeroed or already full; every field reads back from its slot.
template <typename T> void ExpectTable(const char* name, const std::vector<Row<T>>& rows)
{
    SCOPED_TRACE(name);
    for (const Inner_Msg& base : {Inner_Msg{}, Filled()}) {
        T fields{};
        Inner_Msg expected = base;
        for (const Row<T>& row : rows) {
            row.set(fields, Written(row.slot));
            Put(expected, row.slot, Written(row.slot));
        }
        Inner_Msg msg = base;
        fields.toInner(msg);
        for (int i = 0; i < kSlots; ++i)
            EXPECT_EQ(Bytes(msg, Slot(i)), Bytes(expected, Slot(i))) << "toInner, slot " << Name(Slot(i));
        EXPECT_EQ(msg.nOperate, base.nOperate);
        EXPECT_EQ(msg.nMsgType, base.nMsgType);
        EXPECT_EQ(msg.nSequence, base.nSequence);
        EXPECT_EQ(msg.nResult, base.nResult);
        EXPECT_EQ(msg.nContext, base.nContext);
    }
    const T read = T::fromInner(Filled());
    for (const Row<T>& row : rows)
        EXPECT_EQ(row.get(read), Distinct(row.slot)) << "fromInner, the field of " << Name(row.slot);
}
