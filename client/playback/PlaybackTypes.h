#pragma once

// Record types of a search and of a found record.
enum Olvar_RecordType
{
    RecordType_All = 0,
    RecordType_IOAlarm = 1,
    RecordType_MotionAlarm = 2,
    RecordType_Regular = 3,
    RecordType_Manual = 4,
};

// Where a record file lives: this PC or the device.
enum FileSource
{
    FileSource_Local = 0,
    FileSource_Device = 1,
};

#include "OlvarClientDefine.h"

// A search answer that carries a found record; a device search ends with an answer without one.
inline bool CarriesRecord(const Olvar_RecordInfo& record, int result)
{
    return result >= 0 && record.lDevID > 0;
}
