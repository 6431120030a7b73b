/*
 * Keeps playback state in four maps keyed by id or index. Query records and result pages share one
 * mutex, while series and time-span playbacks have one each. Those last two go through the
 * templates below, which store a copy and hand out copies on lookup. Result pages differ: each
 * carries a raw array that is freed when its page is replaced by another array, erased, or left
 * over at destruction.
 */
#include "CPlaybackDataCenter.h"

namespace {
// An entry already stored under the id is destroyed and replaced; the result is 0 either way.
template <typename Info>
int addEntry(std::map<uint32_t, std::unique_ptr<Info>>& map, std::mutex& mutex, uint32_t id, const Info& info)
{
    std::lock_guard lock(mutex);
    map[id] = std::make_unique<Info>(info);
    return 0;
}

// The copy is built before the lock is released, so a later replacement or erasure cannot affect
// it.
template <typename Info>
std::optional<Info> findEntry(std::map<uint32_t, std::unique_ptr<Info>>& map, std::mutex& mutex, uint32_t id)
{
    std::lock_guard lock(mutex);
    const auto found = map.find(id);
    return found == map.end() ? std::nullopt : std::optional<Info>(*found->second);
}

// map.erase returns the number of entries removed, 0 or 1, so an unknown id yields -1.
template <typename Info>
int eraseEntry(std::map<uint32_t, std::unique_ptr<Info>>& map, std::mutex& mutex, uint32_t id)
{
    std::lock_guard lock(mutex);
    return map.erase(id) ? 0 : -1;
}
} // namespace

// Frees the arrays of pages that were not erased; delete[] accepts a null pRecord. No lock is
// needed, since CSingleton destroys the object only after its last holder has let go.
CPlaybackDataCenter::~CPlaybackDataCenter()
{
    for (auto& [index, result] : m_mapQueryResult)
        delete[] result.pRecord;
}

int CPlaybackDataCenter::AddQueryInfo(uint32_t id, const VG_QUERY_RECORD& record)
{
    std::lock_guard lock(m_mutexQueryInfo);
    m_mapQueryInfo[id] = record;
    return 0;
}

// For an unknown id the result is -1 and out keeps its old content.
int CPlaybackDataCenter::GetQueryInfo(uint32_t id, VG_QUERY_RECORD& out)
{
    std::lock_guard lock(m_mutexQueryInfo);
    const auto found = m_mapQueryInfo.find(id);
    if (found == m_mapQueryInfo.end())
        return -1;
    out = found->second;
    return 0;
}

// Returns 0 for an unknown id too, unlike EraseQueryRecordResult.
int CPlaybackDataCenter::EraseQueryInfo(uint32_t id)
{
    std::lock_guard lock(m_mutexQueryInfo);
    m_mapQueryInfo.erase(id);
    return 0;
}

// pRecord must come from new[], because the registry releases it with delete[]. Storing a page
// again with the same pointer keeps the array and updates the other fields.
int CPlaybackDataCenter::AddQueryRecordResult(uint32_t index, const VG_Record_Result_Info& result)
{
    std::lock_guard lock(m_mutexQueryInfo);
    auto found = m_mapQueryResult.find(index);
    if (found != m_mapQueryResult.end()) {
        // The replaced page's array would otherwise be lost.
        if (found->second.pRecord != result.pRecord)
            delete[] found->second.pRecord;
        found->second = result;
    } else {
        m_mapQueryResult[index] = result;
    }
    return 0;
}

// The caller must not free out.pRecord, and must not use it once the index is erased or given a
// different array.
int CPlaybackDataCenter::GetQueryRecordResult(uint32_t index, VG_Record_Result_Info& out)
{
    std::lock_guard lock(m_mutexQueryInfo);
    const auto found = m_mapQueryResult.find(index);
    if (found == m_mapQueryResult.end())
        return -1;
    out = found->second;
    return 0;
}

int CPlaybackDataCenter::EraseQueryRecordResult(uint32_t index)
{
    std::lock_guard lock(m_mutexQueryInfo);
    const auto found = m_mapQueryResult.find(index);
    if (found == m_mapQueryResult.end())
        return -1;
    delete[] found->second.pRecord;
    m_mapQueryResult.erase(found);
    return 0;
}

int CPlaybackDataCenter::AddSerielPlayInfo(uint32_t id, const Series_Play_Info& info)
{
    return addEntry(m_mapSeriesPlayInfo, m_mtxSeriesPlayInfo, id, info);
}

std::optional<Series_Play_Info> CPlaybackDataCenter::GetSerielPlayInfo(uint32_t id)
{
    return findEntry(m_mapSeriesPlayInfo, m_mtxSeriesPlayInfo, id);
}

// The callback runs with m_mtxSeriesPlayInfo held. That mutex is not recursive, so the callback
// must not call the other series methods of this registry, or it would deadlock.
bool CPlaybackDataCenter::ChangeSerielPlayInfo(uint32_t id,
                                               const std::function<void(Series_Play_Info&)>& change)
{
    std::lock_guard lock(m_mtxSeriesPlayInfo);
    const auto found = m_mapSeriesPlayInfo.find(id);
    if (found == m_mapSeriesPlayInfo.end())
        return false;
    change(*found->second);
    return true;
}

int CPlaybackDataCenter::EraseSerielPlayInfo(uint32_t id)
{
    return eraseEntry(m_mapSeriesPlayInfo, m_mtxSeriesPlayInfo, id);
}

int CPlaybackDataCenter::AddTimePlayInfo(uint32_t id, const Time_Play_Info& info)
{
    return addEntry(m_mapTimePlayInfo, m_mtxTimePlayInfo, id, info);
}

std::optional<Time_Play_Info> CPlaybackDataCenter::GetTimePlayInfo(uint32_t id)
{
    return findEntry(m_mapTimePlayInfo, m_mtxTimePlayInfo, id);
}

int CPlaybackDataCenter::EraseTimePlayInfo(uint32_t id)
{
    return eraseEntry(m_mapTimePlayInfo, m_mtxTimePlayInfo, id);
}

bool CPlaybackDataCenter::IsChannelPlayOrDownLoad(uint32_t, int) const
{
    return false;
}
