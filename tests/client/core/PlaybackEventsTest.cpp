/*
 * Checks the slot layout of the playback, record search and download event decoders. Each case
 * fills an event through Distinct, decodes it, and lets ExpectFields compare the decoded fields
 * with the slots they must come from. Decoders that serve two event codes run in a loop over both,
 * so the two codes must share one layout. The search case also covers an event whose record is
 * missing.
 */
#include "EventSlots.h"

#include "core/events/PlaybackEvents.h"

#include <gtest/gtest.h>

namespace EventSlots {

TEST(PlaybackEvents, PositionsAndSearchesReadTheirSlots)
{
    // The event code is passed as 0 here, where the other cases use a constant of the event type.
    // The window comes from the device slot.
    const CEngineEvent position = Distinct(PlaybackPositionEvent::kKind, 0);
    const auto played = PlaybackPositionEvent::fromCallback(position);
    ExpectFields(position, {{"window", Value(played.window), Slot::Device},
                            {"position", Value(played.position), Slot::A},
                            {"time", Value(played.time), Slot::C}});

    // The copy must be as long as the record, since the decoded record is compared byte for byte
    // with it.
    const CEngineEvent search =
        Distinct(RecordSearchEvent::kKind, RecordSearchEvent::kEvent, sizeof(Olvar_RecordInfo));
    const auto found = RecordSearchEvent::fromCallback(search);
    ExpectFields(search, {{"device", Value(found.device), Slot::Device},
                          {"channel", Value(found.channel), Slot::A},
                          {"record", Bytes(found.record), Slot::Copy},
                          {"result", Value(found.result), Slot::B}});
    // The search's end carries no record: the program gets a zeroed one.
    EXPECT_EQ(Bytes(RecordSearchEvent::fromCallback(Cleared(search, Slot::Copy)).record),
              QByteArray(sizeof(Olvar_RecordInfo), '\0'));
}

TEST(PlaybackEvents, WindowsAndDownloadsReadTheirSlots)
{
    // Opening and closing differ in the event code alone; device, channel and window must come
    // from the same slots for both.
    for (const int32_t event : {PlaybackWindowEvent::kOpenEvent, PlaybackWindowEvent::kCloseEvent}) {
        const CEngineEvent window = Distinct(PlaybackWindowEvent::kKind, event);
        const auto opened = PlaybackWindowEvent::fromCallback(window);
        ExpectFields(window, {{"device", Value(opened.device), Slot::Device},
                              {"channel", Value(opened.channel), Slot::A},
                              {"window", Value(opened.window), Slot::B}});
    }
    // Two texts travel in this event, record in the first copy and download in the second, so
    // exchanging them would fail for either code.
    for (const int32_t event : {DownloadPosEvent::kFileEvent, DownloadPosEvent::kTimeEvent}) {
        const CEngineEvent pos = Distinct(DownloadPosEvent::kKind, event);
        const auto download = DownloadPosEvent::fromCallback(pos);
        ExpectFields(pos, {{"device", Value(download.device), Slot::Device},
                           {"channel", Value(download.channel), Slot::A},
                           {"id", Value(download.id), Slot::B},
                           {"record", Value(download.record), Slot::Copy},
                           {"download", Value(download.download), Slot::Copy2},
                           {"progress", Value(download.progress), Slot::C}});
    }
    for (const int32_t event : {DownloadStateEvent::kFileEvent, DownloadStateEvent::kTimeEvent}) {
        const CEngineEvent state = Distinct(DownloadStateEvent::kKind, event);
        const auto download = DownloadStateEvent::fromCallback(state);
        ExpectFields(state, {{"device", Value(download.device), Slot::Device},
                             {"channel", Value(download.channel), Slot::A},
                             {"file", Value(download.file), Slot::Copy},
                             {"state", Value(download.state), Slot::B}});
        // The file name is read from the copy, but the data pointer tells whether one was sent, so
        // a zeroed Data must leave the optional empty.
        ExpectFlags(state, {{"file sent", Slot::Data, [](const CEngineEvent& e) {
                                 return DownloadStateEvent::fromCallback(e).file.has_value();
                             }}});
    }
}

TEST(PlaybackEvents, ButtonsAndSpeedsReadTheirSlots)
{
    // The window is taken from the second pointer slot, not from B as in the open and close
    // events.
    const CEngineEvent paused = Distinct(PlaybackPausedEvent::kKind, PlaybackPausedEvent::kEvent);
    const auto pause = PlaybackPausedEvent::fromCallback(paused);
    ExpectFields(paused, {{"device", Value(pause.device), Slot::Device},
                          {"channel", Value(pause.channel), Slot::A},
                          {"window", Value(pause.window), Slot::Data2},
                          {"source", Value(pause.source), Slot::C}});

    // Same layout as the paused event, with the button's state added in B.
    const CEngineEvent button = Distinct(PlaybackButtonEvent::kKind, PlaybackButtonEvent::kEvent);
    const auto state = PlaybackButtonEvent::fromCallback(button);
    ExpectFields(button, {{"device", Value(state.device), Slot::Device},
                          {"channel", Value(state.channel), Slot::A},
                          {"state", Value(state.state), Slot::B},
                          {"window", Value(state.window), Slot::Data2},
                          {"source", Value(state.source), Slot::C}});

    const CEngineEvent speed = Distinct(PlaybackSpeedEvent::kKind, PlaybackSpeedEvent::kEvent);
    ExpectFields(speed, {{"speed", Value(PlaybackSpeedEvent::fromCallback(speed).speed), Slot::B}});
}

} // namespace EventSlots
