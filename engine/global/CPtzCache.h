#pragma once

#include "DataCenterRecords.h"

#include <QString>

#include <list>
#include <map>
#include <memory>
#include <mutex>

// The PTZ presets and preset tours of each camera (key "<device>:<channel>") as last read from or
// written to the device, so that they need not be asked for again.
class CPtzCache
{
public:
    CPtzCache() = default;
    CPtzCache(const CPtzCache&) = delete;
    CPtzCache& operator=(const CPtzCache&) = delete;

    void AddPreset(const QString& key, const VG_PRESET_INFO* pPreset);
    void AddPreset(const QString& key, VG_PTZ_PRESET_SCHEDULE schedule);
    void EditPreset(const QString& key, const VG_PRESET_INFO* pPreset);
    void DelPreset(const QString& key, const VG_PRESET_INFO* pPreset);
    // Valid until that preset is removed.
    VG_PRESET_INFO* GetPresetInfo(const QString& key, int nPresetID);
    bool GetPresetInfo(const QString& key, VG_PTZ_PRESET_SCHEDULE* pSchedule);
    bool IsPresetGet(const QString& key);
    void ClearAllPreset();

    void AddTourPreset(const QString& key, const VG_PTZ_TOUR_PRESET* pTourPreset);
    void AddTourPreset(const QString& key, const VG_PTZ_TOUR_SCHEDULE* pSchedule);
    void DelTourPreset(const QString& key, const VG_PRESET_INFO* pPreset);
    void DelTourPreset(const QString& key, const VG_PTZ_TOUR_PRESET* pTourPreset, int nPos);
    void DelTour(const QString& key, int nTour);
    void DelChannelTour(const QString& key);
    void GetTourPreset(const QString& key, int nTour, VG_TOUR_INFO* pTour);
    bool IsTourGet(const QString& key);
    void ClearAllTourInfo();

private:
    using PresetList = std::list<std::unique_ptr<VG_PRESET_INFO>>;

    // Callers hold the map's mutex.
    PresetList* presetsOf(const QString& key);
    PresetList* tourOf(const QString& key, int nTour);

    std::map<QString, PresetList> m_AllPresetMap;
    std::mutex m_AllPresetMutex;
    std::map<QString, std::map<int, PresetList>> m_AllTourMap;
    std::mutex m_AllTourMutex;
};
