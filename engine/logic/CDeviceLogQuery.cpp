/*
 * Serves a first, previous or next page request either by searching the device's log or by
 * replaying a page already read. A page that is read passes through TakePage, which converts each
 * record, stores it under the page's index and sends it on; Resend rebuilds the same entries from
 * that store. The page counters and the search position in channelInfo carry over from one request
 * to the next, so a first-page request has to come before the other two. Button notifications tell
 * the application side which directions remain open.
 */
#include "CDeviceLogQuery.h"

#include "DeviceLogWords.h"
#include "FixedText.h"
#include "global/LogicOperate.h"
#include "global/msg/ConfigureMsgs.h"
#include "sdkconnect/ISocketInterFace.h"
#include "store/CDataCenter.h"

#include <algorithm>
#include <ctime>

namespace {

enum Action
{
    kFirstPage = 0,
    kPreviousPage = 1,
    kNextPage = 2,
};

_VG_SYSTEM_TIME BrokenDown(uint32_t seconds)
{
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    localtime_r(&t, &tm);
    // The tm structure counts years from 1900 and months from 0, so tm_year 124 with tm_mon 0
    // becomes year 2024, month 1. The result is local time, the same zone SecondsOf assumes on the
    // way back.
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, 0, tm.tm_hour, tm.tm_min, tm.tm_sec, 0};
}

uint32_t SecondsOf(const _VG_SYSTEM_TIME& time)
{
    std::tm tm{};
    tm.tm_year = time.year - 1900;
    tm.tm_mon = time.month - 1;
    tm.tm_mday = time.day;
    tm.tm_hour = time.hour;
    tm.tm_min = time.minute;
    tm.tm_sec = time.second;
    // A value of -1 lets mktime work out from the date whether daylight saving applies.
    tm.tm_isdst = -1;
    const std::time_t t = std::mktime(&tm);
    // A time the record field cannot hold is refused, not wrapped.
    return t < 0 || t > std::time_t(UINT32_MAX) ? 0 : static_cast<uint32_t>(t);
}

void SetTime(Olvar_Time& out, const _VG_SYSTEM_TIME& in)
{
    out = Olvar_Time{in.year, in.month, in.day, 0, in.hour, in.minute, in.second, 0};
}

QByteArray FieldText(const char* field, std::size_t capacity)
{
    // A field filled to its last byte has no terminator, so the length search stops at the
    // capacity.
    return QByteArray(field, qsizetype(strnlen(field, capacity)));
}

} // namespace

template <typename TMsg> void CDeviceLogQuery::Send(const TMsg& fields)
{
    Inner_Msg msg{};
    msg.nOperate = TMsg::kOperate;
    msg.nMsgType = LMT_Notify;
    fields.toInner(msg);
    m_notify(msg);
}

CDeviceLogQuery::CDeviceLogQuery(Notify notify) : m_notify(std::move(notify)) {}

int CDeviceLogQuery::Handle(const Inner_Msg& request)
{
    const auto query = QueryDeviceLogMsg::fromInner(request);
    switch (query.direction) {
    case kFirstPage:
        return First(query);
    case kPreviousPage:
        return Previous();
    case kNextPage:
        return Next();
    default:
        return -1;
    }
}

int CDeviceLogQuery::First(const QueryDeviceLogMsg& query)
{
    // m_nCurPage is the page shown, m_nGetPage the number of pages read and so the index of the
    // next one, and m_nTotalPage the page count, -1 while unknown. After the first successful read
    // TakePage has moved the first two to 0 and 1.
    m_nCurPage = -1;
    m_nTotalPage = -1;
    m_nGetPage = 0;
    m_lDevID = static_cast<int32_t>(query.deviceId);
    channelInfo = _VG_LOG_SEARCH_CONDITION{};
    channelInfo.nType = query.type;
    channelInfo.stBeginTime = BrokenDown(query.begin);
    channelInfo.stEndTime = BrokenDown(query.end);

    _VG_LOG_LIST list{};
    const int result = Read(list);
    if (result != 1)
        return result;
    m_LogInfo.clear();
    const int32_t count = TakePage(list);
    // An empty result still sends one blank entry with count 0, so the application side hears that
    // the search found nothing.
    if (count == 0)
        SendEntry(Olvar_LogInfo{}, 0);
    // A full page may have more behind it. The next search starts one past the last entry: a last
    // position of 500 gives 501.
    if (count >= VG_MAX_LOG_ITEMS) {
        channelInfo.iLogPosition = list.Logs[count - 1].iLogPosition + 1;
        SendButtons(0, 1);
    }
    return result;
}

int CDeviceLogQuery::Next()
{
    if (m_nTotalPage >= 0 && m_nCurPage + 1 >= m_nTotalPage)
        return 0;
    // The two differ only after paging back. With three pages read and page 0 shown, 3 is not 1,
    // so page 1 comes from the store; once page 2 is shown, 3 equals 3 and the device is asked.
    if (m_nGetPage != m_nCurPage + 1) {
        ++m_nCurPage;
        Resend(m_nCurPage);
        SendButtons(1, 1);
        if (m_nTotalPage == m_nCurPage + 1)
            SendButtons(1, 0);
        return 0;
    }
    _VG_LOG_LIST list{};
    const int result = Read(list);
    // A failed read returns before the counters or the search position change, so the same step
    // can be tried again.
    if (result != 1)
        return result;
    const int32_t count = TakePage(list);
    // A page that is not full is the last. TakePage has already counted it, so m_nGetPage is now
    // the total, for example 3 after the third page.
    if (count < VG_MAX_LOG_ITEMS) {
        m_nTotalPage = m_nGetPage;
        SendButtons(1, 0);
    } else {
        channelInfo.iLogPosition = list.Logs[count - 1].iLogPosition + 1;
        SendButtons(1, 1);
    }
    return result;
}

int CDeviceLogQuery::Previous()
{
    if (m_nCurPage <= 0)
        return 0;
    Resend(m_nCurPage - 1);
    --m_nCurPage;
    // Back on page 0 the previous button goes off; the next one stays on because the page just
    // left is still stored.
    SendButtons(m_nCurPage != 0 ? 1 : 0, 1);
    return 0;
}

int CDeviceLogQuery::Read(_VG_LOG_LIST& list)
{
    const std::optional<Olvar_DeviceInfo> found = CDataCenter::Instance()->FindDevcInfo(m_lDevID);
    if (!found)
        return -1;
    const Olvar_DeviceInfo device = *found;
    ISocketInterFace* connector = ISocketInterFace::CreateObject(device.devcType, device.vendorType);
    if (device.loginHandle <= 0 || !connector)
        return -1;
    return connector->QueryDeviceLogInfo(device.loginHandle, reinterpret_cast<char*>(&channelInfo),
                                         reinterpret_cast<char*>(&list), sizeof list, nullptr);
}

int32_t CDeviceLogQuery::TakePage(const _VG_LOG_LIST& list)
{
    // The reported count is clamped to the list's capacity, so a negative or too large number
    // cannot carry the loop outside list.Logs.
    const int32_t count = std::clamp(list.iNumLog, 0, VG_MAX_LOG_ITEMS);
    std::vector<_VG_LOG_LIST_INFO>& page = m_LogInfo[m_nGetPage];
    page.assign(std::size_t(count), _VG_LOG_LIST_INFO{});
    ++m_nGetPage;
    ++m_nCurPage;
    for (int32_t i = 0; i < count; ++i) {
        const _VG_LOG_ITEM& item = list.Logs[i];
        Olvar_LogInfo info{};
        getLogTypeData(FieldText(item.sType, sizeof item.sType), FieldText(item.sData, sizeof item.sData),
                       info);
        SetTime(info.time, item.stLogTime);
        info.lDevID = m_lDevID;

        _VG_LOG_LIST_INFO& stored = page[std::size_t(i)];
        stored.nNum = i == 0 ? count : 0;
        stored.nLogType = info.subType;
        stored.nDescrType = info.DescrType;
        CopyFixedText(stored.UseName, sizeof stored.UseName, FieldText(info.UserName, sizeof info.UserName));
        stored.lTime = SecondsOf(item.stLogTime);
        CopyFixedText(stored.InquireLogInfo, sizeof stored.InquireLogInfo,
                      FieldText(info.DescrInfo, sizeof info.DescrInfo));
        SendEntry(info, count);
    }
    return count;
}

void CDeviceLogQuery::Resend(int32_t nPage)
{
    const std::vector<_VG_LOG_LIST_INFO>& page = m_LogInfo[nPage];
    const int32_t count = static_cast<int32_t>(page.size());
    for (const _VG_LOG_LIST_INFO& stored : page) {
        Olvar_LogInfo info{};
        info.type = 1;
        info.subType = stored.nLogType;
        info.DescrType = stored.nDescrType;
        info.nNo = count;
        info.lDevID = m_lDevID;
        CopyFixedText(info.UserName, sizeof info.UserName, FieldText(stored.UseName, sizeof stored.UseName));
        CopyFixedText(info.DescrInfo, sizeof info.DescrInfo,
                      FieldText(stored.InquireLogInfo, sizeof stored.InquireLogInfo));
        SetTime(info.time, BrokenDown(stored.lTime));
        SendEntry(info, count);
    }
}

void CDeviceLogQuery::SendEntry(const Olvar_LogInfo& info, int32_t nCount)
{
    // The whole record travels with the message; its receiver frees it.
    Send(DeviceLogEntryMsg{
        .deviceId = static_cast<uint32_t>(m_lDevID), .count = nCount, .entry = new Olvar_LogInfo(info)});
}

void CDeviceLogQuery::SendButtons(int32_t nPrevious, int32_t nNext)
{
    Send(DeviceLogButtonsMsg{
        .deviceId = static_cast<uint32_t>(m_lDevID), .previous = nPrevious, .next = nNext});
}
