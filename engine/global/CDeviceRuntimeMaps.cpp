/*
 * Keeps per-device and per-camera state in separate maps, most of them paired with a mutex of
 * their own. Setters insert or overwrite; getters copy the value out under the lock, so callers
 * hold no reference into a map. Device maps use the numeric id and camera maps the "<device
 * id>:<channel>" string, which is why device-wide changes to channel states have to match on the
 * key's first part.
 */
#include "CDeviceRuntimeMaps.h"

#include <QDateTime>

namespace {

constexpr int64_t kAlarmRepeatSeconds = 1800;

// Compares the whole part before the colon, not a prefix: "12:3" yields "12", which matches device
// 12 but not device 1.
bool BelongsTo(const QString& key, uint32_t lDevID)
{
    return key.section(QLatin1Char(':'), 0, 0) == QString::number(lDevID);
}

// Reads the fields as local time; writeLogInfo uses only the difference between two results.
int64_t Seconds(const Olvar_Time& t)
{
    return QDateTime(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second)).toSecsSinceEpoch();
}

// Returns 0 after copying, or -1 for a null pOut or an unknown key, in which case *pOut is
// untouched. The caller passes the mutex that guards that very map.
template <typename Map, typename Key, typename Value>
int CopyOut(std::mutex& mutex, Map& map, const Key& key, Value* pOut)
{
    std::lock_guard lock(mutex);
    auto it = map.find(key);
    if (!pOut || it == map.end())
        return -1;
    *pOut = it->second;
    return 0;
}

} // namespace

// A device with no entry reads as Dev_LoginOut, and asking does not add one.
int CDeviceRuntimeMaps::GetDevStatus(uint32_t lDevID)
{
    std::lock_guard lock(m_devStatusMutex);
    auto it = m_devStatusMap.find(lDevID);
    return it == m_devStatusMap.end() ? Dev_LoginOut : it->second;
}

void CDeviceRuntimeMaps::SetDevStatus(uint32_t lDevID, int nStatus)
{
    std::lock_guard lock(m_devStatusMutex);
    m_devStatusMap[lDevID] = nStatus;
}

void CDeviceRuntimeMaps::DelDevStatus(uint32_t lDevID)
{
    std::lock_guard lock(m_devStatusMutex);
    m_devStatusMap.erase(lDevID);
}

bool CDeviceRuntimeMaps::GetChnStatus(const QString& key, __CHANEL_STATUS* pStatus)
{
    return CopyOut(m_ChnStatusMutex, m_chnStatusMap, key, pStatus) == 0;
}

void CDeviceRuntimeMaps::SetChnStatus(const QString& key, const __CHANEL_STATUS& status)
{
    std::lock_guard lock(m_ChnStatusMutex);
    m_chnStatusMap[key] = status;
}

void CDeviceRuntimeMaps::SetDevChanStatus(uint32_t lDevID, const __CHANEL_STATUS& status)
{
    std::lock_guard lock(m_ChnStatusMutex);
    for (auto& [key, value] : m_chnStatusMap) {
        if (BelongsTo(key, lDevID))
            value = status;
    }
}

int CDeviceRuntimeMaps::GetDevChannelName(uint32_t lDevID, VG_CHANNELNAME_CFG* pNames)
{
    return CopyOut(m_ChnNameMapMutex, m_ChannelNameMap, lDevID, pNames);
}

int CDeviceRuntimeMaps::SetDevChannelName(uint32_t lDevID, const VG_CHANNELNAME_CFG& names)
{
    std::lock_guard lock(m_ChnNameMapMutex);
    m_ChannelNameMap[lDevID] = names;
    return 0;
}

int CDeviceRuntimeMaps::GetDevAccTalkFormat(uint32_t lDevID, VG_TALKFORMAT_LIST* pList)
{
    return CopyOut(m_talkMapMutex, m_talkFormatMap, lDevID, pList);
}

int CDeviceRuntimeMaps::SetDevAccTalkFormat(uint32_t lDevID, const VG_TALKFORMAT_LIST& list)
{
    std::lock_guard lock(m_talkMapMutex);
    m_talkFormatMap[lDevID] = list;
    return 0;
}

// Gives the first entry of the stored list. A list with nSupportNum of 0 counts as no answer,
// because type[0] then describes no format.
int CDeviceRuntimeMaps::GetDevTalkTypeInfo(uint32_t lDevID, VG_TALKDECODE_INFO* pInfo)
{
    std::lock_guard lock(m_talkMapMutex);
    auto it = m_talkFormatMap.find(lDevID);
    if (!pInfo || it == m_talkFormatMap.end() || it->second.nSupportNum <= 0)
        return -1;
    *pInfo = it->second.type[0];
    return 0;
}

bool CDeviceRuntimeMaps::GetLocalRecord(const QString& key)
{
    std::lock_guard lock(m_mtxCamMonOptions);
    auto it = m_mapCamMonOptions.find(key);
    return it != m_mapCamMonOptions.end() && it->second.bLocalRecord;
}

int CDeviceRuntimeMaps::SetLocalRecord(const QString& key, bool bLocalRecord)
{
    std::lock_guard lock(m_mtxCamMonOptions);
    // try_emplace adds a default option only for a new key, so an existing option keeps its other
    // field and just the flag changes.
    m_mapCamMonOptions.try_emplace(key, Camera_Monitor_Option{0, false}).first->second.bLocalRecord =
        bLocalRecord;
    return 0;
}

// Starts a walk in key order that GetNextLocalRecord continues until it returns -1. The object has
// a single cursor, so a second walk started meanwhile moves the first one too.
int CDeviceRuntimeMaps::GetFirstLocalRecord(bool* pLocalRecord, QString* pKey)
{
    {
        // This lock must end before the call below, which takes the same non-recursive mutex.
        std::lock_guard lock(m_mtxCamMonOptions);
        m_curCamMonOptionIter = m_mapCamMonOptions.begin();
    }
    return GetNextLocalRecord(pLocalRecord, pKey);
}

int CDeviceRuntimeMaps::GetNextLocalRecord(bool* pLocalRecord, QString* pKey)
{
    std::lock_guard lock(m_mtxCamMonOptions);
    if (!pLocalRecord || !pKey || m_curCamMonOptionIter == m_mapCamMonOptions.end())
        return -1;
    *pKey = m_curCamMonOptionIter->first;
    *pLocalRecord = m_curCamMonOptionIter->second.bLocalRecord;
    // Inserting into a std::map leaves iterators valid, so SetLocalRecord may run during a walk.
    // Code that erases options would have to move the cursor first.
    ++m_curCamMonOptionIter;
    return 0;
}

int CDeviceRuntimeMaps::GetPtzStation(const QString& key, _PTZ_Station* pStation)
{
    return CopyOut(m_ptzStationMutex, m_ptzStationMap, key, pStation);
}

int CDeviceRuntimeMaps::SetPtzStation(const QString& key, const _PTZ_Station& station)
{
    std::lock_guard lock(m_ptzStationMutex);
    m_ptzStationMap[key] = station;
    return 0;
}

void CDeviceRuntimeMaps::SetDecodeScreenDiv(uint32_t lDevID, int nDiv)
{
    m_decodeScreenDiv[lDevID] = nDiv;
}

int CDeviceRuntimeMaps::GetDisplaySplit(uint32_t lDevID)
{
    // The division counts only while the device is logged in. ForgetDeviceState leaves the stored
    // value in place, and this check hides it until the next login.
    if (GetDevStatus(lDevID) != Dev_Logined)
        return 0;
    auto it = m_decodeScreenDiv.find(lDevID);
    return it == m_decodeScreenDiv.end() ? 0 : it->second;
}

// The device id doubles as the slot index, so only ids 0 to 35 with subType 3 or 4 are kept. The
// result is 0 whether or not the entry was stored.
int CDeviceRuntimeMaps::writeLogInfo(Olvar_LogInfo logInfo)
{
    if ((logInfo.subType != 3 && logInfo.subType != 4) || logInfo.lDevID < 0 || logInfo.lDevID >= kLogSlots)
        return 0;
    Olvar_LogInfo& slot = m_loginfo[static_cast<size_t>(logInfo.lDevID)];
    // A repeat of the stored alarm is ignored for 1800 seconds, counted from the stored entry and
    // not from the last repeat. With one stored at 10:00, repeats at 10:20 (1200) and 10:30 (1800,
    // not greater) are ignored, and one at 10:31 (1860) replaces it. A different subType or
    // DescrType, or nNo of 1, replaces it at once.
    if (slot.lDevID != logInfo.lDevID || slot.subType != logInfo.subType ||
        slot.DescrType != logInfo.DescrType ||
        Seconds(logInfo.time) - Seconds(slot.time) > kAlarmRepeatSeconds || logInfo.nNo == 1)
        slot = logInfo;
    return 0;
}

Olvar_LogInfo CDeviceRuntimeMaps::GetLogInfo(int nSlot) const
{
    return nSlot >= 0 && nSlot < kLogSlots ? m_loginfo[static_cast<size_t>(nSlot)] : Olvar_LogInfo{};
}

// Takes the locks one after another, never two together, so it sets no lock order; other threads
// may see the device partly forgotten.
void CDeviceRuntimeMaps::ForgetDeviceState(uint32_t lDevID)
{
    DelDevStatus(lDevID);
    {
        std::lock_guard lock(m_talkMapMutex);
        m_talkFormatMap.erase(lDevID);
    }
    {
        std::lock_guard lock(m_ChnNameMapMutex);
        m_ChannelNameMap.erase(lDevID);
    }
    std::lock_guard lock(m_ChnStatusMutex);
    std::erase_if(m_chnStatusMap, [&](const auto& entry) { return BelongsTo(entry.first, lDevID); });
}
