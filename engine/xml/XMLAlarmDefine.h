#pragma once

#include <cstdint>

// Alarm types of the linkage file; the disk types have no element and are never written or read.
enum EnumXmlAlarmType
{
    XAT_ALARM_SENSOR = 0,
    XAT_MOTION_DETECT = 1,
    XAT_VIDEO_SHELTER = 2,
    XAT_VIDEO_LOST = 3,
    XAT_HARD_DISKFule = 4,
    XAT_HARD_DISKError = 5,
};

// One linked video of an alarm type.
struct XMLAlarmPolicy
{
    uint32_t m_lDevID = 0;
    int16_t m_nChannel = 0;
    int16_t m_nPrePoint = 0;
    int16_t m_nwindow = 0;
    int32_t m_nstay = 0;
    uint32_t m_lDecoderID = 0;
    int16_t m_nDecoderChannel = 0;
};

// The global handling of one alarm type.
struct XMLAlarmGlobal
{
    explicit XMLAlarmGlobal(int16_t type) : m_nType(type) {}
    int16_t m_nType;
    int16_t m_nEnable = 0;
    int16_t m_nSound = 0;
    char m_szoundPath[256] = {};
    int16_t m_nCapture = 0;
};
