#pragma once

#include "OlvarClient.h"
#include "core/CEngineEvent.h"

#include <cstdint>

// An alarm to show; its event code is the alarm's type.
struct AlarmEvent
{
    static constexpr int32_t kKind = Msg_Alarm;
    int32_t type = 0;
    int32_t device = 0;
    int32_t channel = 0;
    // Seconds since the epoch.
    int32_t time = 0;
    int32_t descrType = 0;

    static AlarmEvent fromCallback(const CEngineEvent& e)
    {
        return {e.event, e.device, e.a, e.b, static_cast<int32_t>(e.data)};
    }
};
