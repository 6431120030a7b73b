/*
 * Keeps the alarm settings of device channels in memory and passes new values on to the database.
 * A set call first makes a missing entry with its rows, because the update that follows changes
 * existing rows and inserts none.
 */
#include "store/CAlarmData.h"

#include "store/CAlarmManager.h"

int CAlarmData::SetAlarmSettings(int32_t nDevID, int32_t nChannel, AlarmSettings& values)
{
    CAlarmSetting* setting = nullptr;
    {
        std::lock_guard lock(m_mutex);
        std::unique_ptr<CAlarmSetting>& slot = m_alarms[{nDevID, nChannel}];
        if (!slot) {
            slot = std::make_unique<CAlarmSetting>();
            slot->_nDevID = nDevID;
            slot->_nChannel = nChannel;
            CAlarmManager::Instance()->insertAlarm(slot.get());
        }
        setting = slot.get();
    }
    // The update picks its rows by the identity in this record, so the key is stamped on it first.
    values._nDevID = nDevID;
    values._nChannel = nChannel;
    setting->updateAlarm(&values);
    return 1;
}

int CAlarmData::GetAlarmSettings(int32_t nDevID, int32_t nChannel, AlarmSettings& out)
{
    std::lock_guard lock(m_mutex);
    const auto found = m_alarms.find({nDevID, nChannel});
    if (found == m_alarms.end())
        return -1;
    out = found->second->settings();
    return 1;
}
