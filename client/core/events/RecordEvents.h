#pragma once

#include "OlvarClient.h"
#include "core/CEngineEvent.h"

#include <cstdint>

// A window's local recording started or stopped.
struct RecordStateEvent
{
    static constexpr int32_t kKind = Msg_VideoWindowControl;
    static constexpr int32_t kStartEvent = VideoWindowControlEvent_RecordStart;
    static constexpr int32_t kStopEvent = VideoWindowControlEvent_RecordStop;
    int32_t device = 0;
    int32_t channel = 0;
    int32_t window = 0;
    // An engine may give the result as a text instead of a value; ours gives the value.
    bool textResult = false;
    bool result = false;

    static RecordStateEvent fromCallback(const CEngineEvent& e)
    {
        return {e.device, e.a, e.b, e.hasData(), e.c != 0};
    }
};

// What the operation log records of a manual recording's start or stop.
struct RecordLogEvent
{
    static constexpr int32_t kKind = Msg_DeviceControl;
    static constexpr int32_t kStartEvent = DeviceControlEvent_GetStartRecordLogInfo;
    static constexpr int32_t kStopEvent = DeviceControlEvent_GetStopRecordLogInfo;
    int32_t device = 0;
    int32_t channel = 0;
    // The recording window at a start, -1 at a stop.
    int32_t value = 0;

    static RecordLogEvent fromCallback(const CEngineEvent& e) { return {e.device, e.a, e.b}; }
};
