#pragma once

#include "OlvarClient.h"
#include "core/CEngineEvent.h"
#include "core/events/EventCopies.h"

#include <QByteArray>

#include <cstdint>
#include <optional>

// The live picture's events: a channel's stream, its window, and what the window reports back.

struct ChannelConnectEvent
{
    static constexpr int32_t kKind = Msg_ChannelControl;
    static constexpr int32_t kEvent = ChannelControlEvent_Connect;
    int32_t device = 0;
    int32_t channel = 0;
    int32_t stream = 0;
    // The open's result, negative when it failed.
    int32_t result = 0;

    static ChannelConnectEvent fromCallback(const CEngineEvent& e)
    {
        return {e.device, e.a, e.b, static_cast<int32_t>(e.c)};
    }
};

struct ChannelDisconnectEvent
{
    static constexpr int32_t kKind = Msg_ChannelControl;
    static constexpr int32_t kEvent = ChannelControlEvent_DisConnect;
    int32_t device = 0;
    int32_t channel = 0;

    static ChannelDisconnectEvent fromCallback(const CEngineEvent& e) { return {e.device, e.a}; }
};

// A live window closed because its device was lost; the program reopens it once the device is back.
struct ChannelLostEvent
{
    static constexpr int32_t kKind = Msg_ChannelControl;
    static constexpr int32_t kEvent = ChannelControlEvent_DisConnectByDevice;
    int32_t device = 0;
    int32_t channel = 0;
    int32_t window = 0;
    int32_t stream = 0;

    static ChannelLostEvent fromCallback(const CEngineEvent& e)
    {
        return {e.device, e.a, e.b, static_cast<int32_t>(e.c)};
    }
};

// A live window that shows a channel now, or no longer.
struct VideoWindowEvent
{
    static constexpr int32_t kKind = Msg_VideoWindowControl;
    static constexpr int32_t kShowEvent = VideoWindowControlEvent_ShowVideo;
    static constexpr int32_t kCloseEvent = VideoWindowControlEvent_CloseVideo;
    int32_t device = 0;
    int32_t channel = 0;
    int32_t window = 0;

    static VideoWindowEvent fromCallback(const CEngineEvent& e) { return {e.device, e.a, e.b}; }
};

struct CaptureEvent
{
    static constexpr int32_t kKind = Msg_VideoWindowControl;
    static constexpr int32_t kEvent = VideoWindowControlEvent_Caputure;
    int32_t device = 0;
    int32_t channel = 0;
    // -1 for a capture of a channel rather than of a window.
    int32_t window = 0;
    // None when the capture failed.
    std::optional<QByteArray> path;

    static CaptureEvent fromCallback(const CEngineEvent& e)
    {
        return {e.device, e.a, e.b, EventCopies::Sent(e)};
    }
};

// The picture size of a window's stream changed.
struct VideoSizeEvent
{
    static constexpr int32_t kKind = Msg_VideoWindowControl;
    static constexpr int32_t kEvent = VideoWindowControlEvent_VideoChangeSize;
    int32_t window = 0;
    int32_t width = 0;
    int32_t height = 0;

    static VideoSizeEvent fromCallback(const CEngineEvent& e) { return {e.device, e.a, e.b}; }
};

// A view project's tour switched the window layout.
struct ChangeSplitEvent
{
    static constexpr int32_t kKind = Msg_VideoWindowControl;
    static constexpr int32_t kEvent = VideoWindowControlEvent_ChangeSplit;
    int32_t windowMode = 0;

    static ChangeSplitEvent fromCallback(const CEngineEvent& e) { return {e.b}; }
};

struct PtzControlResultEvent
{
    static constexpr int32_t kKind = Msg_VideoWindowControl;
    static constexpr int32_t kEvent = VideoWindowControlEvent_GetPtzControlResult;
    int32_t device = 0;
    int32_t channel = 0;
    int32_t value = 0;
    std::optional<QByteArray> text;

    static PtzControlResultEvent fromCallback(const CEngineEvent& e)
    {
        return {e.device, e.a, e.b, EventCopies::Sent(e)};
    }
};

struct SoundStateEvent
{
    static constexpr int32_t kKind = Msg_VideoWindowControl;
    static constexpr int32_t kEvent = VideoWindowControlEvent_GetSoundState;
    int32_t device = 0;
    int32_t channel = 0;
    int32_t state = 0;
    std::optional<QByteArray> text;

    static SoundStateEvent fromCallback(const CEngineEvent& e)
    {
        return {e.device, e.a, e.b, EventCopies::Sent(e)};
    }
};

struct VideoColorEvent
{
    static constexpr int32_t kKind = Msg_VideoWindowControl;
    static constexpr int32_t kEvent = VideoWindowControlEvent_GetVideoColor;
    int32_t device = 0;
    int32_t channel = 0;
    int32_t value = 0;

    static VideoColorEvent fromCallback(const CEngineEvent& e) { return {e.device, e.a, e.b}; }
};

struct VideoPictureEvent
{
    static constexpr int32_t kKind = Msg_VideoWindowControl;
    static constexpr int32_t kEvent = VideoWindowControlEvent_ShowVideoPicture;
    int32_t device = 0;
    int32_t channel = 0;
    int32_t result = 0;
    // Empty when the picture was over the copy limit.
    std::optional<QByteArray> picture;
    uint32_t size = 0;
    int32_t value = 0;

    static VideoPictureEvent fromCallback(const CEngineEvent& e)
    {
        return {e.device, e.a, e.b, EventCopies::Sent(e), e.c, static_cast<int32_t>(e.data2)};
    }
};

// A view project was removed; the program logs the removal from its record.
struct RemovedViewEvent
{
    static constexpr int32_t kKind = Msg_VideoWindowControl;
    static constexpr int32_t kEvent = VideoWindowControlEvent_GetRemoveViewLogInfo;
    bool hasProject = false;
    Olvar_ViewProjectInfo project{};

    static RemovedViewEvent fromCallback(const CEngineEvent& e)
    {
        RemovedViewEvent removed;
        removed.hasProject = EventCopies::CopyRecord(e.copy, removed.project);
        return removed;
    }
};
