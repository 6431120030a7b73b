/*
 * Checks that the live view event decoders take their fields from the expected slots of a captured
 * engine event. Most cases build an event with Distinct, decode it with fromCallback, and hand the
 * event and the decoded fields to ExpectFields, which compares each field with its named slot.
 * Where a slot decides whether something is present, ExpectFlags zeroes that slot and expects the
 * flag to drop. The last test builds its events through CEngineEvent::capture instead, because it
 * needs one chosen value, -1, in the pointer argument.
 */
#include "EventSlots.h"

#include "core/events/LiveViewEvents.h"

#include <gtest/gtest.h>

namespace EventSlots {

TEST(LiveViewEvents, ChannelEventsReadTheirSlots)
{
    // The kind and event code come from the decoder's own constants, so this checks the choice of
    // slots and not the numeric codes themselves.
    const CEngineEvent connect = Distinct(ChannelConnectEvent::kKind, ChannelConnectEvent::kEvent);
    const auto opened = ChannelConnectEvent::fromCallback(connect);
    ExpectFields(connect, {{"device", Value(opened.device), Slot::Device},
                           {"channel", Value(opened.channel), Slot::A},
                           {"stream", Value(opened.stream), Slot::B},
                           {"result", Value(opened.result), Slot::C}});

    const CEngineEvent disconnect = Distinct(ChannelDisconnectEvent::kKind, ChannelDisconnectEvent::kEvent);
    const auto closed = ChannelDisconnectEvent::fromCallback(disconnect);
    ExpectFields(disconnect, {{"device", Value(closed.device), Slot::Device},
                              {"channel", Value(closed.channel), Slot::A}});

    // The layout differs from the connect event: B holds the window here and the stream moves to
    // C, while connect has its stream in B.
    const CEngineEvent lost = Distinct(ChannelLostEvent::kKind, ChannelLostEvent::kEvent);
    const auto lostWindow = ChannelLostEvent::fromCallback(lost);
    ExpectFields(lost, {{"device", Value(lostWindow.device), Slot::Device},
                        {"channel", Value(lostWindow.channel), Slot::A},
                        {"window", Value(lostWindow.window), Slot::B},
                        {"stream", Value(lostWindow.stream), Slot::C}});
}

TEST(LiveViewEvents, WindowEventsReadTheirSlots)
{
    const CEngineEvent show = Distinct(VideoWindowEvent::kKind, VideoWindowEvent::kShowEvent);
    const auto shown = VideoWindowEvent::fromCallback(show);
    ExpectFields(show, {{"device", Value(shown.device), Slot::Device},
                        {"channel", Value(shown.channel), Slot::A},
                        {"window", Value(shown.window), Slot::B}});

    const CEngineEvent capture = Distinct(CaptureEvent::kKind, CaptureEvent::kEvent);
    const auto captured = CaptureEvent::fromCallback(capture);
    ExpectFields(capture, {{"device", Value(captured.device), Slot::Device},
                           {"channel", Value(captured.channel), Slot::A},
                           {"window", Value(captured.window), Slot::B},
                           {"path", Value(captured.path), Slot::Copy}});
    // The path depends on two slots: its text comes from the copy, but whether there is a path at
    // all follows the data pointer. Zeroing Data must therefore give an empty optional even though
    // the copy still holds a text.
    ExpectFlags(capture, {{"path sent", Slot::Data, [](const CEngineEvent& e) {
                               return CaptureEvent::fromCallback(e).path.has_value();
                           }}});

    // This event has no device field; the window arrives in the slot that holds the device in
    // other events.
    const CEngineEvent resize = Distinct(VideoSizeEvent::kKind, VideoSizeEvent::kEvent);
    const auto size = VideoSizeEvent::fromCallback(resize);
    ExpectFields(resize, {{"window", Value(size.window), Slot::Device},
                          {"width", Value(size.width), Slot::A},
                          {"height", Value(size.height), Slot::B}});

    const CEngineEvent split = Distinct(ChangeSplitEvent::kKind, ChangeSplitEvent::kEvent);
    ExpectFields(split, {{"windowMode", Value(ChangeSplitEvent::fromCallback(split).windowMode), Slot::B}});
}

TEST(LiveViewEvents, ControlResultsReadTheirSlots)
{
    // The result travels in the pointer slot as a plain number. Value turns a pointer into the
    // same decimal text as an integer, so the two can be compared directly.
    const CEngineEvent ptz = Distinct(PtzControlResultEvent::kKind, PtzControlResultEvent::kEvent);
    const auto moved = PtzControlResultEvent::fromCallback(ptz);
    ExpectFields(ptz, {{"device", Value(moved.device), Slot::Device},
                       {"channel", Value(moved.channel), Slot::A},
                       {"value", Value(moved.value), Slot::B},
                       {"result", Value(moved.result), Slot::Data}});

    const CEngineEvent sound = Distinct(SoundStateEvent::kKind, SoundStateEvent::kEvent);
    const auto heard = SoundStateEvent::fromCallback(sound);
    ExpectFields(sound, {{"device", Value(heard.device), Slot::Device},
                         {"channel", Value(heard.channel), Slot::A},
                         {"state", Value(heard.state), Slot::B},
                         {"result", Value(heard.result), Slot::Data}});

    const CEngineEvent color = Distinct(VideoColorEvent::kKind, VideoColorEvent::kEvent);
    const auto colored = VideoColorEvent::fromCallback(color);
    ExpectFields(color, {{"device", Value(colored.device), Slot::Device},
                         {"channel", Value(colored.channel), Slot::A},
                         {"value", Value(colored.value), Slot::B}});
}

TEST(LiveViewEvents, PicturesAndRemovedViewsReadTheirSlots)
{
    // The result is in B and the size in C, so mixing up these two integers would show as a
    // mismatch.
    const CEngineEvent picture = Distinct(VideoPictureEvent::kKind, VideoPictureEvent::kEvent);
    const auto shown = VideoPictureEvent::fromCallback(picture);
    ExpectFields(picture, {{"device", Value(shown.device), Slot::Device},
                           {"channel", Value(shown.channel), Slot::A},
                           {"result", Value(shown.result), Slot::B},
                           {"picture", Value(shown.picture), Slot::Copy},
                           {"size", Value(shown.size), Slot::C},
                           {"value", Value(shown.value), Slot::Data2}});
    ExpectFlags(picture, {{"picture sent", Slot::Data, [](const CEngineEvent& e) {
                               return VideoPictureEvent::fromCallback(e).picture.has_value();
                           }}});

    // Passing the record's size makes Distinct fill the copy with that many bytes instead of a
    // text, and Bytes then compares the whole record, not single members.
    const CEngineEvent removed =
        Distinct(RemovedViewEvent::kKind, RemovedViewEvent::kEvent, sizeof(Olvar_ViewProjectInfo));
    ExpectFields(removed, {{"project", Bytes(RemovedViewEvent::fromCallback(removed).project), Slot::Copy}});
    // Presence follows the copy here, not the data pointer as it does for the capture path and the
    // picture.
    ExpectFlags(removed, {{"project sent", Slot::Copy, [](const CEngineEvent& e) {
                               return RemovedViewEvent::fromCallback(e).hasProject;
                           }}});
}

} // namespace EventSlots

// A refused move or sound change sends -1 where a text would be: it is a number, never read through.
TEST(LiveViewEvents, ARefusedResultIsCapturedAsANumber)
{
    const char* refused = reinterpret_cast<const char*>(intptr_t(-1));
    // If capture followed this pointer as a text, it would read from address -1 during this very
    // call, so getting past it is part of the check.
    const CEngineEvent ptz = CEngineEvent::capture(
        PtzControlResultEvent::kKind, PtzControlResultEvent::kEvent, 3, 1, 2, refused, nullptr, 0);
    EXPECT_EQ(PtzControlResultEvent::fromCallback(ptz).result, -1);
    const CEngineEvent sound =
        CEngineEvent::capture(SoundStateEvent::kKind, SoundStateEvent::kEvent, 3, 1, 0, refused, nullptr, 0);
    EXPECT_EQ(SoundStateEvent::fromCallback(sound).result, -1);
}
