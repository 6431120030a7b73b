#pragma once

#include "global/CSingleton.h"
#include "store/CAlarmSetting.h"

#include <map>
#include <memory>
#include <mutex>
#include <utility>

// The alarm handling of every device channel that has some, keyed by (device, channel).
class CAlarmData : public CSingleton<CAlarmData>
{
public:
    using Key = std::pair<int32_t, int32_t>;

    static void UnInstance() { Uninstance(); }

    // The channel's setting, created with default units (and its seven rows) when missing; then
    // the new values: what the exported set call does. 1.
    int SetAlarmSettings(int32_t nDevID, int32_t nChannel, AlarmSettings& values);
    // 1 with the channel's settings copied out; -1 when the channel has none.
    int GetAlarmSettings(int32_t nDevID, int32_t nChannel, AlarmSettings& out);

    std::mutex m_mutex;
    std::map<Key, std::unique_ptr<CAlarmSetting>> m_alarms;

private:
    friend class CSingleton<CAlarmData>;
    CAlarmData() = default;
};
