/*
 * Checks which slot of an engine event each AlarmEvent field is read from.
 */
#include "EventSlots.h"

#include "core/events/AlarmEvents.h"

#include <gtest/gtest.h>

namespace EventSlots {

TEST(AlarmEvents, AlarmReadsItsSlots)
{
    // 107 lies outside the 101 to 106 that Distinct puts in the other number slots, so a misread
    // type shows.
    const CEngineEvent alarm = Distinct(AlarmEvent::kKind, 107);
    const auto shown = AlarmEvent::fromCallback(alarm);
    ExpectFields(alarm, {{"type", Value(shown.type), Slot::Event},
                         {"device", Value(shown.device), Slot::Device},
                         {"channel", Value(shown.channel), Slot::A},
                         {"time", Value(shown.time), Slot::B},
                         {"descrType", Value(shown.descrType), Slot::Data}});
}

} // namespace EventSlots
