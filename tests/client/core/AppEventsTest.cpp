/*
 * Checks that AppMessageEvent takes its text from the copied bytes of the event, not from a number
 * slot.
 */
#include "EventSlots.h"

#include "core/events/AppEvents.h"

#include <gtest/gtest.h>

namespace EventSlots {

TEST(AppEvents, MessageReadsItsSlot)
{
    const CEngineEvent message = Distinct(AppMessageEvent::kKind, 1);
    ExpectFields(message, {{"text", Value(AppMessageEvent::fromCallback(message).text), Slot::Copy}});
}

} // namespace EventSlots
