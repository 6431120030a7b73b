#pragma once

#include <cstdint>

// One device alarm message as a vendor library delivered it, queued for the alarm thread.
struct AlarmMessageInfo
{
    static constexpr int kMaxData = 256;

    int32_t lDevID;
    int32_t loginHandle;
    char devIp[64];
    int32_t command;
    uint8_t buf[kMaxData];
    int32_t bufLen;
};
static_assert(sizeof(AlarmMessageInfo) == 336, "AlarmMessageInfo layout");
