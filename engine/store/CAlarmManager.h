#pragma once

#include "OlvarClientRecords.h"
#include "global/CSingleton.h"
#include "store/CSqlStore.h"

// The client-side alarm handling of each device channel in "alarmSetting.db": seven rows per channel,
// one per alarm type.
class CAlarmManager : public CSingleton<CAlarmManager>
{
public:
    void CreateTable(int nUnused);
    // True when all seven rows were inserted.
    bool insertAlarm(const AlarmSettings* settings);
    // True when all seven updates ran.
    bool updateAlarm(const AlarmSettings* settings);
    bool removeAlarm(int32_t nDevID, int32_t nChannel);
    // Slots without a row keep what the record held; 1.
    int selectAlarm(int32_t nDevID, int32_t nChannel, AlarmSettings* settings);
    // Fills the alarm data; 1, or 0 when the select failed.
    int readAllAlarm();

private:
    friend class CSingleton<CAlarmManager>;
    CAlarmManager();

    CSqlStore _dbase;
};
