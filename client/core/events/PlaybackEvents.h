#pragma once

#include "OlvarClient.h"
#include "core/CEngineEvent.h"
#include "core/events/EventCopies.h"

#include <QByteArray>

#include <cstdint>
#include <optional>

// A playback's or download's progress: the engine's other callback, queued under a kind of its own.
struct PlaybackPositionEvent
{
    static constexpr int32_t kKind = -1;
    int32_t window = 0;
    // -1 once the playback ended.
    int32_t position = 0;
    int32_t time = 0;

    static PlaybackPositionEvent fromCallback(const CEngineEvent& e)
    {
        return {e.device, e.a, static_cast<int32_t>(e.c)};
    }
};

// One record a device's record search found, or the search's end.
struct RecordSearchEvent
{
    static constexpr int32_t kKind = Msg_DeviceControl;
    static constexpr int32_t kEvent = DeviceControlEvent_QueryDeviceRecord;
    int32_t device = 0;
    int32_t channel = 0;
    // Zero at the search's end.
    Olvar_RecordInfo record{};
    // At the search's end, the count found or the failure.
    int32_t result = 0;

    static RecordSearchEvent fromCallback(const CEngineEvent& e)
    {
        RecordSearchEvent found;
        found.device = e.device;
        found.channel = e.a;
        EventCopies::CopyRecord(e.copy, found.record);
        found.result = e.b;
        return found;
    }
};

// A playback window opened or closed.
struct PlaybackWindowEvent
{
    static constexpr int32_t kKind = Msg_VideoWindowControl;
    static constexpr int32_t kOpenEvent = VideoWindowControlEvent_OpenPlayBackVideo;
    static constexpr int32_t kCloseEvent = VideoWindowControlEvent_ClosePlayBackVideo;
    int32_t device = 0;
    int32_t channel = 0;
    int32_t window = 0;

    static PlaybackWindowEvent fromCallback(const CEngineEvent& e) { return {e.device, e.a, e.b}; }
};

// How far a download of a record file, or of a span of time, has come.
struct DownloadPosEvent
{
    static constexpr int32_t kKind = Msg_VideoWindowControl;
    static constexpr int32_t kFileEvent = VideoWindowControlEvent_GetDownloadFilePos;
    static constexpr int32_t kTimeEvent = VideoWindowControlEvent_DownloadByTimePos;
    int32_t device = 0;
    int32_t channel = 0;
    int32_t id = 0;
    QByteArray record;
    QByteArray download;
    // Per mille.
    uint32_t progress = 0;

    static DownloadPosEvent fromCallback(const CEngineEvent& e)
    {
        return {e.device, e.a, e.b, e.copy, e.copy2, e.c};
    }
};

// A download of a record file, or of a span of time, changed state.
struct DownloadStateEvent
{
    static constexpr int32_t kKind = Msg_VideoWindowControl;
    static constexpr int32_t kFileEvent = VideoWindowControlEvent_UpdateDownloadState;
    static constexpr int32_t kTimeEvent = VideoWindowControlEvent_DownloadByTimeState;
    int32_t device = 0;
    int32_t channel = 0;
    std::optional<QByteArray> file;
    int32_t state = 0;

    static DownloadStateEvent fromCallback(const CEngineEvent& e)
    {
        return {e.device, e.a, EventCopies::Sent(e), e.b};
    }
};

struct PlaybackPausedEvent
{
    static constexpr int32_t kKind = Msg_VideoWindowControl;
    static constexpr int32_t kEvent = VideoWindowControlEvent_PlaybackPaused;
    int32_t device = 0;
    int32_t channel = 0;
    int32_t window = 0;
    // 0 a local recording, 1 a device's.
    uint32_t source = 0;

    static PlaybackPausedEvent fromCallback(const CEngineEvent& e)
    {
        return {e.device, e.a, static_cast<int32_t>(e.data2), e.c};
    }
};

// A playback window's buttons: 0 playing, 1 stopped, 2 stopped because its device was lost.
struct PlaybackButtonEvent
{
    static constexpr int32_t kKind = Msg_VideoWindowControl;
    static constexpr int32_t kEvent = VideoWindowControlEvent_ChangeBtnState;
    int32_t device = 0;
    int32_t channel = 0;
    int32_t state = 0;
    int32_t window = 0;
    // 0 a local recording, 1 a device's.
    uint32_t source = 0;

    static PlaybackButtonEvent fromCallback(const CEngineEvent& e)
    {
        return {e.device, e.a, e.b, static_cast<int32_t>(e.data2), e.c};
    }
};

struct PlaybackSpeedEvent
{
    static constexpr int32_t kKind = Msg_VideoWindowControl;
    static constexpr int32_t kEvent = VideoWindowControlEvent_SetChanegdPlayBackSpeed;
    int32_t speed = 0;

    static PlaybackSpeedEvent fromCallback(const CEngineEvent& e) { return {e.b}; }
};
