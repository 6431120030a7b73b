/*
 * Caches presets and tours in two maps, each guarded by its own mutex; no method holds both. A
 * key's presence carries meaning of its own: a key with nothing under it records that the camera
 * was read and had no entries, which IsPresetGet and IsTourGet report as true. The schedule
 * overloads therefore create the key first, then feed the single-entry overloads, which take the
 * lock themselves. Lookups go through presetsOf and tourOf, which never create a key.
 */
#include "CPtzCache.h"

#include <algorithm>

namespace {

// Finds the first match. The stored id is one byte, so an nPresetID outside 0 to 255 matches
// nothing.
template <typename List> auto FindPreset(List& list, int nPresetID)
{
    return std::find_if(list.begin(), list.end(), [&](const auto& p) { return p->ucPresetID == nPresetID; });
}

} // namespace

// Uses find rather than operator[], since creating the key here would make IsPresetGet answer true
// for a camera that was never read.
CPtzCache::PresetList* CPtzCache::presetsOf(const QString& key)
{
    auto it = m_AllPresetMap.find(key);
    return it == m_AllPresetMap.end() ? nullptr : &it->second;
}

CPtzCache::PresetList* CPtzCache::tourOf(const QString& key, int nTour)
{
    auto tours = m_AllTourMap.find(key);
    if (tours == m_AllTourMap.end())
        return nullptr;
    auto tour = tours->second.find(nTour);
    return tour == tours->second.end() ? nullptr : &tour->second;
}

// Keeps one entry per preset id within a key.
void CPtzCache::AddPreset(const QString& key, const VG_PRESET_INFO* pPreset)
{
    if (!pPreset)
        return;
    std::lock_guard lock(m_AllPresetMutex);
    PresetList& list = m_AllPresetMap[key];
    // A known id is overwritten in place, so a pointer handed out by GetPresetInfo still refers to
    // the same object.
    if (auto it = FindPreset(list, pPreset->ucPresetID); it != list.end())
        **it = *pPreset;
    else
        list.push_back(std::make_unique<VG_PRESET_INFO>(*pPreset));
}

// Merges the schedule into the cache: presets already stored under other ids stay.
void CPtzCache::AddPreset(const QString& key, VG_PTZ_PRESET_SCHEDULE schedule)
{
    {
        // The key must exist even when the schedule is empty. The inner scope releases the mutex
        // before AddPreset locks it again; holding it across the loop would deadlock.
        std::lock_guard lock(m_AllPresetMutex);
        m_AllPresetMap[key];
    }
    // The count is capped at the array size, so a dwCount of 300 reads 256 entries.
    const uint32_t count = std::min<uint32_t>(schedule.dwCount, std::size(schedule.struPreset));
    for (uint32_t i = 0; i < count; ++i)
        AddPreset(key, &schedule.struPreset[i]);
}

// Changes only dwell time and speed; name and channel keep their cached values. An unknown key or
// id is ignored, not added.
void CPtzCache::EditPreset(const QString& key, const VG_PRESET_INFO* pPreset)
{
    if (!pPreset)
        return;
    std::lock_guard lock(m_AllPresetMutex);
    PresetList* list = presetsOf(key);
    if (!list)
        return;
    if (auto it = FindPreset(*list, pPreset->ucPresetID); it != list->end()) {
        (*it)->iDWellTime = pPreset->iDWellTime;
        (*it)->iSpeed = pPreset->iSpeed;
    }
}

// The key stays when its last preset goes, so IsPresetGet remains true. Tours that use the preset
// are left alone; DelTourPreset removes it there.
void CPtzCache::DelPreset(const QString& key, const VG_PRESET_INFO* pPreset)
{
    if (!pPreset)
        return;
    std::lock_guard lock(m_AllPresetMutex);
    PresetList* list = presetsOf(key);
    if (!list)
        return;
    if (auto it = FindPreset(*list, pPreset->ucPresetID); it != list->end())
        list->erase(it);
}

VG_PRESET_INFO* CPtzCache::GetPresetInfo(const QString& key, int nPresetID)
{
    std::lock_guard lock(m_AllPresetMutex);
    PresetList* list = presetsOf(key);
    if (!list)
        return nullptr;
    auto it = FindPreset(*list, nPresetID);
    return it == list->end() ? nullptr : it->get();
}

// An unknown key gives false and leaves the schedule untouched; a known key without presets gives
// true with dwCount 0. dwSize is not written.
bool CPtzCache::GetPresetInfo(const QString& key, VG_PTZ_PRESET_SCHEDULE* pSchedule)
{
    if (!pSchedule)
        return false;
    std::lock_guard lock(m_AllPresetMutex);
    const PresetList* list = presetsOf(key);
    if (!list)
        return false;
    uint32_t n = 0;
    for (const auto& preset : *list) {
        if (n == std::size(pSchedule->struPreset))
            break;
        pSchedule->struPreset[n++] = *preset;
    }
    pSchedule->dwCount = n;
    return true;
}

bool CPtzCache::IsPresetGet(const QString& key)
{
    std::lock_guard lock(m_AllPresetMutex);
    return m_AllPresetMap.count(key) != 0;
}

void CPtzCache::ClearAllPreset()
{
    std::lock_guard lock(m_AllPresetMutex);
    m_AllPresetMap.clear();
}

// Appends without looking for duplicates, so a tour may visit one preset several times, and list
// order is the order of adding.
void CPtzCache::AddTourPreset(const QString& key, const VG_PTZ_TOUR_PRESET* pTourPreset)
{
    if (!pTourPreset)
        return;
    std::lock_guard lock(m_AllTourMutex);
    m_AllTourMap[key][pTourPreset->ucIndex].push_back(
        std::make_unique<VG_PRESET_INFO>(pTourPreset->struPreset));
}

// Replaces all tours of the key, unlike the preset schedule overload, which merges.
void CPtzCache::AddTourPreset(const QString& key, const VG_PTZ_TOUR_SCHEDULE* pSchedule)
{
    if (!pSchedule)
        return;
    // Has to run before the lock below is taken, since it locks the same mutex.
    DelChannelTour(key);
    {
        std::lock_guard lock(m_AllTourMutex);
        m_AllTourMap[key];
    }
    const uint32_t tours = std::min<uint32_t>(pSchedule->dwCount, std::size(pSchedule->struTour));
    for (uint32_t t = 0; t < tours; ++t) {
        const VG_TOUR_INFO& tour = pSchedule->struTour[t];
        // A ucPresetCnt of 200 is cut to the 64 slots of uiPresetNum. A tour with no presets gets
        // no entry of its own.
        const int presets = std::min<int>(tour.ucPresetCnt, std::size(tour.uiPresetNum));
        for (int p = 0; p < presets; ++p) {
            // The schedule carries only preset numbers, so dwell time, speed and name stay zero in
            // the cached point.
            VG_PTZ_TOUR_PRESET point{};
            point.ucIndex = tour.ucTourIndex;
            point.struPreset.ucChannel = tour.ucChannel;
            point.struPreset.ucPresetID = tour.uiPresetNum[p];
            AddTourPreset(key, &point);
        }
    }
}

// Removes every occurrence of the preset from every tour of the key; a tour emptied this way stays
// in the map.
void CPtzCache::DelTourPreset(const QString& key, const VG_PRESET_INFO* pPreset)
{
    if (!pPreset)
        return;
    std::lock_guard lock(m_AllTourMutex);
    auto tours = m_AllTourMap.find(key);
    if (tours == m_AllTourMap.end())
        return;
    for (auto& [index, list] : tours->second)
        list.remove_if([&](const auto& p) { return p->ucPresetID == pPreset->ucPresetID; });
}

void CPtzCache::DelTourPreset(const QString& key, const VG_PTZ_TOUR_PRESET* pTourPreset, int nPos)
{
    if (!pTourPreset)
        return;
    std::lock_guard lock(m_AllTourMutex);
    PresetList* tour = tourOf(key, pTourPreset->ucIndex);
    if (!tour)
        return;
    PresetList& list = *tour;
    // With -1 the first point with the preset's id goes; otherwise nPos is a zero-based position
    // and the id is not compared. From points 3, 5, 3 with id 3, -1 leaves 5, 3 and position 2
    // leaves 3, 5. Other positions change nothing.
    if (nPos == -1) {
        if (auto it = FindPreset(list, pTourPreset->struPreset.ucPresetID); it != list.end())
            list.erase(it);
    } else if (nPos >= 0 && static_cast<std::size_t>(nPos) < list.size()) {
        list.erase(std::next(list.begin(), nPos));
    }
}

// Leaves the key in place, so IsTourGet stays true; DelChannelTour removes the key as well.
void CPtzCache::DelTour(const QString& key, int nTour)
{
    std::lock_guard lock(m_AllTourMutex);
    if (auto tours = m_AllTourMap.find(key); tours != m_AllTourMap.end())
        tours->second.erase(nTour);
}

void CPtzCache::DelChannelTour(const QString& key)
{
    std::lock_guard lock(m_AllTourMutex);
    m_AllTourMap.erase(key);
}

// Appends after the ucPresetCnt entries already in pTour, so a caller wanting only this tour must
// zero the count first. With a count of 62 and five cached points, two are added and the count
// ends at 64.
void CPtzCache::GetTourPreset(const QString& key, int nTour, VG_TOUR_INFO* pTour)
{
    if (!pTour)
        return;
    std::lock_guard lock(m_AllTourMutex);
    const PresetList* tour = tourOf(key, nTour);
    if (!tour)
        return;
    for (const auto& preset : *tour) {
        if (pTour->ucPresetCnt >= std::size(pTour->uiPresetNum))
            break;
        pTour->uiPresetNum[pTour->ucPresetCnt++] = preset->ucPresetID;
    }
}

bool CPtzCache::IsTourGet(const QString& key)
{
    std::lock_guard lock(m_AllTourMutex);
    return m_AllTourMap.count(key) != 0;
}

void CPtzCache::ClearAllTourInfo()
{
    std::lock_guard lock(m_AllTourMutex);
    m_AllTourMap.clear();
}
