#pragma once

#include "OlvarClientDefine.h"
#include "global/InnerMsg.h"
#include "global/VgLogRecords.h"

#include <functional>
#include <map>
#include <vector>

struct QueryDeviceLogMsg;

// Reads a device's own log in pages of up to 128 entries and keeps the pages read, so the client can
// page back and forth; only a step past the last page read asks the device again. One query at a time.
class CDeviceLogQuery
{
public:
    // Hands a notification to the application side.
    using Notify = std::function<void(Inner_Msg&)>;

    explicit CDeviceLogQuery(Notify notify);

    // Request 273; the result is the request's acknowledgement.
    int Handle(const Inner_Msg& request);

private:
    int First(const QueryDeviceLogMsg& query);
    int Next();
    int Previous();
    // The connector's result; 1 when the list was read.
    int Read(_VG_LOG_LIST& list);
    // Stores the list as the next page and sends its entries.
    int32_t TakePage(const _VG_LOG_LIST& list);
    void Resend(int32_t nPage);
    void SendEntry(const Olvar_LogInfo& info, int32_t nCount);
    void SendButtons(int32_t nPrevious, int32_t nNext);
    template <typename TMsg> void Send(const TMsg& fields);

    Notify m_notify;
    int32_t m_lDevID = 0;
    int32_t m_nCurPage = -1;
    int32_t m_nTotalPage = -1;
    int32_t m_nGetPage = 0;
    _VG_LOG_SEARCH_CONDITION channelInfo{};
    std::map<int32_t, std::vector<_VG_LOG_LIST_INFO>> m_LogInfo;
};
