#pragma once

#include "OlvarClientRecords.h"

#include <mutex>

// The alarm handling of one device channel, guarded by its own lock.
class CAlarmSetting : public AlarmSettings
{
public:
    // Takes the units of the new values and writes them through to the store.
    void updateAlarm(const AlarmSettings* values);
    // A copy of the units and identity, taken under the setting's lock.
    AlarmSettings settings() const;

    mutable std::mutex m_mutex;
};
