#pragma once

#include <cstdint>

// What one device last reported per alarm input, detection and disk, with the times; cleared whenever
// the device logs in or out.
struct DeviceAlarmStatus
{
    uint8_t alarm[16];
    uint32_t lastAlarmTime[16];
    uint8_t motionDetection[64];
    uint32_t lastMotionTime[64];
    uint8_t videoLost[64];
    uint32_t lastVideoLostTime[64];
    uint8_t shelter[64];
    uint32_t lastShelterTime[64];
    uint8_t diskError[16];
    uint32_t lastDiskErrorTime[16];
    uint32_t diskFull;
    uint32_t lastDiskFullTime;
    uint32_t lDevID;
};
