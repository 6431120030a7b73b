/*
 * Shared helpers for testing how event records read the slots of a CEngineEvent. Distinct fills
 * the slots with different values, and a test decodes that event and passes the results to
 * ExpectFields or ExpectFlags. ExpectFields compares them with the raw slots through SlotValue,
 * while ExpectFlags uses Cleared to see a flag go out.
 */
#include "EventSlots.h"

#include <gtest/gtest.h>

namespace EventSlots {

namespace {

// Gives numbers and copied bytes one common form, so that fields of different types can be
// compared in one loop.
QByteArray SlotValue(const CEngineEvent& e, Slot slot)
{
    switch (slot) {
    case Slot::Event:
        return Value(e.event);
    case Slot::Device:
        return Value(e.device);
    case Slot::A:
        return Value(e.a);
    case Slot::B:
        return Value(e.b);
    case Slot::C:
        return Value(e.c);
    case Slot::Data:
        return Value(e.data);
    case Slot::Data2:
        return Value(e.data2);
    case Slot::Copy:
        return e.copy;
    case Slot::Copy2:
        return e.copy2;
    }
    return {};
}

} // namespace

// The caller picks an event number outside 101 to 106 if a record reads that slot. A copySize of 0
// gives text, any other size a block of that many bytes.
CEngineEvent Distinct(int32_t kind, int32_t event, std::size_t copySize)
{
    CEngineEvent e;
    e.kind = kind;
    e.event = event;
    e.device = 101;
    e.a = 102;
    e.b = 103;
    e.c = 104;
    e.data = 105;
    e.data2 = 106;
    if (copySize == 0) {
        e.copy = "the first text";
    } else {
        e.copy.resize(static_cast<qsizetype>(copySize));
        // The bytes run 1, 8, 15 and so on, repeating only after 256, so a shifted struct member
        // does not match.
        for (qsizetype i = 0; i < e.copy.size(); ++i)
            e.copy[i] = static_cast<char>(i * 7 + 1);
    }
    e.copy2 = "the second text";
    return e;
}

// Works on its own copy, so the caller's event keeps its slots for the next flag.
CEngineEvent Cleared(CEngineEvent e, Slot slot)
{
    switch (slot) {
    case Slot::Event:
        e.event = 0;
        break;
    case Slot::Device:
        e.device = 0;
        break;
    case Slot::A:
        e.a = 0;
        break;
    case Slot::B:
        e.b = 0;
        break;
    case Slot::C:
        e.c = 0;
        break;
    case Slot::Data:
        e.data = 0;
        break;
    case Slot::Data2:
        e.data2 = 0;
        break;
    case Slot::Copy:
        e.copy.clear();
        break;
    case Slot::Copy2:
        e.copy2.clear();
        break;
    }
    return e;
}

void ExpectFields(const CEngineEvent& e, const std::vector<Field>& fields)
{
    for (const Field& field : fields)
        EXPECT_EQ(field.value.toStdString(), SlotValue(e, field.slot).toStdString()) << field.name;
}

void ExpectFlags(const CEngineEvent& e, const std::vector<Flag>& flags)
{
    // Both directions are needed: a flag stuck at true passes the first check and fails the
    // second.
    for (const Flag& flag : flags) {
        EXPECT_TRUE(flag.read(e)) << flag.name;
        EXPECT_FALSE(flag.read(Cleared(e, flag.slot))) << flag.name;
    }
}

} // namespace EventSlots
