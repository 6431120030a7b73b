/*
 * Checks that a message struct's toInner and fromInner agree with a hand-written table of fields
 * and slots. MSG_FIELD builds a row holding the field's name, its slot and two accessors, and
 * ExpectFieldsInSlots runs the rows in both directions. SetSlot and SlotValue reach a slot by its
 * ESlot, while FieldOf and FieldValue convert between a field's own type and int64_t, so numbers
 * and pointers go through the same comparison.
 */
#pragma once

#include "global/InnerMsg.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

// The bus message's numbered slots as a family's table names them, and the check that pins each field
// of a struct to its slot.
enum class ESlot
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
};

// Widens number and pointer slots alike to int64_t, so one EXPECT_EQ serves them all.
inline int64_t SlotValue(const Inner_Msg& msg, ESlot slot)
{
    switch (slot) {
    case ESlot::nParam1:
        return msg.nParam1;
    case ESlot::nParam2:
        return msg.nParam2;
    case ESlot::nParam3:
        return msg.nParam3;
    case ESlot::nParam4:
        return msg.nParam4;
    case ESlot::pParam1:
        return reinterpret_cast<intptr_t>(msg.pParam1);
    case ESlot::pParam2:
        return reinterpret_cast<intptr_t>(msg.pParam2);
    case ESlot::llParam1:
        return msg.llParam1;
    case ESlot::llParam2:
        return msg.llParam2;
    case ESlot::llParam3:
        return msg.llParam3;
    case ESlot::llParam4:
        return msg.llParam4;
    }
    // Reached only by a value that names no enumerator. With no default case above, a compiler can
    // still warn when a new slot is not handled.
    return 0;
}

// Narrows the value to 32 bits for the number slots, so only values that fit there read back
// unchanged through SlotValue; the test values stay small for that reason.
inline void SetSlot(Inner_Msg& msg, ESlot slot, int64_t value)
{
    switch (slot) {
    case ESlot::nParam1:
        msg.nParam1 = int32_t(value);
        break;
    case ESlot::nParam2:
        msg.nParam2 = int32_t(value);
        break;
    case ESlot::nParam3:
        msg.nParam3 = int32_t(value);
        break;
    case ESlot::nParam4:
        msg.nParam4 = int32_t(value);
        break;
    case ESlot::pParam1:
        msg.pParam1 = reinterpret_cast<void*>(intptr_t(value));
        break;
    case ESlot::pParam2:
        msg.pParam2 = reinterpret_cast<void*>(intptr_t(value));
        break;
    case ESlot::llParam1:
        msg.llParam1 = uint32_t(value);
        break;
    case ESlot::llParam2:
        msg.llParam2 = uint32_t(value);
        break;
    case ESlot::llParam3:
        msg.llParam3 = uint32_t(value);
        break;
    case ESlot::llParam4:
        msg.llParam4 = uint32_t(value);
        break;
    }
}

// Every slot, the header's and the texts' included, holds a value no other slot holds.
inline Inner_Msg DistinctSlots()
{
    Inner_Msg msg{};
    // The 7000s stay clear of the 101 to 110 used below, so a field read from the header shows up
    // by its number.
    msg.nOperate = 7001;
    msg.nMsgType = 7002;
    msg.nSequence = 7003;
    msg.nResult = 7004;
    int64_t value = 101;
    // nParam1 gets 101, pParam1 105 and llParam4 110. A slot added to ESlot must be added to this
    // list too, or it stays 0 and a field left at zero would pass as read.
    for (ESlot slot : {ESlot::nParam1, ESlot::nParam2, ESlot::nParam3, ESlot::nParam4, ESlot::pParam1,
                       ESlot::pParam2, ESlot::llParam1, ESlot::llParam2, ESlot::llParam3, ESlot::llParam4})
        SetSlot(msg, slot, value++);
    std::strcpy(msg.szParam1, "first text");
    std::strcpy(msg.szParam2, "second text");
    msg.nContext = 7005;
    return msg;
}

template <typename T> int64_t FieldValue(T value)
{
    if constexpr (std::is_pointer_v<T>)
        return reinterpret_cast<intptr_t>(value);
    else
        return int64_t(value);
}

// T appears only in the return type, so the caller must name it. The type must hold the test
// values unchanged: a bool would turn 1001 into 1 and no longer match its slot.
template <typename T> T FieldOf(int64_t value)
{
    if constexpr (std::is_pointer_v<T>)
        return reinterpret_cast<T>(intptr_t(value));
    else
        return T(value);
}

// One row of a struct's table: the field and the slot it travels in.
template <typename TMsg> struct SFieldSlot
{
    // Serves only as the text printed when the row fails.
    const char* field;
    ESlot slot;
    int64_t (*get)(const TMsg&);
    void (*set)(TMsg&, int64_t);
};

// The lambdas capture nothing, which lets them convert to the plain function pointers of
// SFieldSlot.
#define MSG_FIELD(TMsg, name, slotName)                                                                      \
    SFieldSlot<TMsg>                                                                                         \
    {                                                                                                        \
#name, ESlot::slotName,                                                                              \
            [](const TMsg&                                                                                   \
                   m) { return FieldValue(m.name); },                                                        \
                                                   [](TMsg & m,                                              \
                                                      int64_t v) { m.name = FieldOf<decltype(m.name)>(v); }  \
    }

// toInner writes each field into its slot and nothing else; fromInner reads each field from its slot.
template <typename TMsg> void ExpectFieldsInSlots(const std::vector<SFieldSlot<TMsg>>& table)
{
    TMsg fields{};
    Inner_Msg expected{};
    // Rows count up from 1001, so the second holds 1002 and two swapped fields cannot match.
    int64_t value = 1001;
    for (const SFieldSlot<TMsg>& row : table) {
        row.set(fields, value);
        SetSlot(expected, row.slot, value);
        ++value;
    }
    Inner_Msg written{};
    fields.toInner(written);
    for (const SFieldSlot<TMsg>& row : table)
        EXPECT_EQ(SlotValue(written, row.slot), SlotValue(expected, row.slot)) << row.field;
    // The loop above names the wrong field; this comparison covers the rest of the message, header
    // and texts included.
    EXPECT_EQ(std::memcmp(&written, &expected, sizeof written), 0) << "a slot outside the table was written";

    // Decoding starts from a message with all slots full, so a field taken from the wrong slot
    // gets that slot's number instead of a zero.
    const Inner_Msg all = DistinctSlots();
    const TMsg read = TMsg::fromInner(all);
    for (const SFieldSlot<TMsg>& row : table)
        EXPECT_EQ(row.get(read), SlotValue(all, row.slot)) << row.field;
}
