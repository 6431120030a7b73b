/*
 * Checks that the record state and record log decoders read their fields from the right slots, for
 * the start code as well as the stop code. Distinct supplies the event and ExpectFields or
 * ExpectFlags compares the decoded result with it.
 */
#include "EventSlots.h"

#include "core/events/RecordEvents.h"

#include <gtest/gtest.h>

namespace EventSlots {

TEST(RecordEvents, RecordStatesReadTheirSlots)
{
    for (const int32_t event : {RecordStateEvent::kStartEvent, RecordStateEvent::kStopEvent}) {
        const CEngineEvent state = Distinct(RecordStateEvent::kKind, event);
        const auto recorded = RecordStateEvent::fromCallback(state);
        ExpectFields(state, {{"device", Value(recorded.device), Slot::Device},
                             {"channel", Value(recorded.channel), Slot::A},
                             {"window", Value(recorded.window), Slot::B}});
        // The two flags hang on different slots: zeroing Data must clear textResult and zeroing C
        // must clear result. Both must read true while all slots are filled.
        ExpectFlags(state,
                    {{"textResult", Slot::Data,
                      [](const CEngineEvent& e) { return RecordStateEvent::fromCallback(e).textResult; }},
                     {"result", Slot::C,
                      [](const CEngineEvent& e) { return RecordStateEvent::fromCallback(e).result; }}});
    }
}

TEST(RecordEvents, RecordLogsReadTheirSlots)
{
    for (const int32_t event : {RecordLogEvent::kStartEvent, RecordLogEvent::kStopEvent}) {
        const CEngineEvent log = Distinct(RecordLogEvent::kKind, event);
        const auto logged = RecordLogEvent::fromCallback(log);
        ExpectFields(log, {{"device", Value(logged.device), Slot::Device},
                           {"channel", Value(logged.channel), Slot::A},
                           {"value", Value(logged.value), Slot::B}});
    }
}

} // namespace EventSlots
