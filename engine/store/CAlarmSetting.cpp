/*
 * Replaces a channel's alarm units under its lock and writes them to the database after releasing
 * it; null values change nothing.
 */
#include "store/CAlarmSetting.h"

#include "store/CAlarmManager.h"

void CAlarmSetting::updateAlarm(const AlarmSettings* values)
{
    if (!values)
        return;
    {
        std::lock_guard lock(m_mutex);
        for (int i = 0; i < AlarmTypeNum; ++i)
            _alarm[i] = values->_alarm[i];
    }
    CAlarmManager::Instance()->updateAlarm(values);
}

AlarmSettings CAlarmSetting::settings() const
{
    std::lock_guard lock(m_mutex);
    return *this;
}
