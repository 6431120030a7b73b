#pragma once

#include "CSingleton.h"
#include "VgRecords.h"

#include <QList>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

using fPlaybackCallback = void (*)(int32_t, int32_t, int64_t, void*);

// One page of a device record search; the array belongs to the registry once stored.
struct VG_Record_Result_Info
{
    int32_t nCount;
    int32_t nCurCount;
    int32_t lDeviceID;
    VG_DEVICE_RECORD_INFO* pRecord;
    uint32_t nStartTime;
    uint32_t nEndTime;
};

struct Series_Play_Info
{
    uint32_t nId = 0;
    uint32_t lDevID = 0;
    uint32_t nChannelNo = 0;
    int32_t nPlayWnd = 0;
    uintptr_t hWnd = 0;
    int64_t tmSeekTime = 0;
    int32_t nCurrIndex = 0;
    int32_t nDevType = 0;
    QList<VG_RECORD_INFO> vecRecords;
    bool bOpen = false;
    bool bPic = false;
    fPlaybackCallback callback = nullptr;
    void* pUser = nullptr;
};

struct Time_Play_Info
{
    uint32_t nId = 0;
    int32_t nSource = 0;
    uint32_t startTime = 0;
    uint32_t endTime = 0;
    uint32_t nLength = 0;
    uint32_t lDevID = 0;
    uint32_t nChannelNo = 0;
    int32_t nPlayWnd = 0;
    uintptr_t hWnd = 0;
    fPlaybackCallback callback = nullptr;
    void* pUser = nullptr;
};

// The registry of playback work in progress: record queries, pages of search results, and the
// playbacks and downloads by file list or by time span.
class CPlaybackDataCenter : public CSingleton<CPlaybackDataCenter>
{
public:
    int AddQueryInfo(uint32_t id, const VG_QUERY_RECORD& record);
    int GetQueryInfo(uint32_t id, VG_QUERY_RECORD& out);
    int EraseQueryInfo(uint32_t id);

    int AddQueryRecordResult(uint32_t index, const VG_Record_Result_Info& result);
    // The array pointer is shared with the stored page, not copied.
    int GetQueryRecordResult(uint32_t index, VG_Record_Result_Info& out);
    int EraseQueryRecordResult(uint32_t index);

    // Entries leave the registry as copies; a change is made under the registry's lock, so an entry
    // replaced or erased meanwhile is never half read or written.
    int AddSerielPlayInfo(uint32_t id, const Series_Play_Info& info);
    std::optional<Series_Play_Info> GetSerielPlayInfo(uint32_t id);
    // False when there is no entry of that id.
    bool ChangeSerielPlayInfo(uint32_t id, const std::function<void(Series_Play_Info&)>& change);
    int EraseSerielPlayInfo(uint32_t id);

    int AddTimePlayInfo(uint32_t id, const Time_Play_Info& info);
    std::optional<Time_Play_Info> GetTimePlayInfo(uint32_t id);
    int EraseTimePlayInfo(uint32_t id);

    bool IsChannelPlayOrDownLoad(uint32_t lDevID, int nChannel) const;

private:
    friend class CSingleton<CPlaybackDataCenter>;
    CPlaybackDataCenter() = default;
    ~CPlaybackDataCenter();

    std::map<uint32_t, VG_QUERY_RECORD> m_mapQueryInfo;
    std::map<uint32_t, VG_Record_Result_Info> m_mapQueryResult;
    std::mutex m_mutexQueryInfo;
    std::map<uint32_t, std::unique_ptr<Series_Play_Info>> m_mapSeriesPlayInfo;
    std::mutex m_mtxSeriesPlayInfo;
    std::map<uint32_t, std::unique_ptr<Time_Play_Info>> m_mapTimePlayInfo;
    std::mutex m_mtxTimePlayInfo;
};
