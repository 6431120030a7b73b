/*
 * Passes a device record search on as a message to the registered app side, and looks up single
 * records among the result pages held by CPlaybackDataCenter. QueryRecord only posts and returns,
 * while FindRecordFiles reads the pages stored by then, so it finds nothing before results have
 * come in. The host callback and its user value are just kept for others to fetch.
 */
#include "logic/CNetManager.h"

#include "FixedText.h"
#include "IAppSide.h"
#include "global/CPlaybackDataCenter.h"
#include "global/InnerMsg.h"
#include "global/LogicOperate.h"
#include "global/msg/PlaybackMsgs.h"

#include <QDateTime>

#include <algorithm>
#include <climits>
#include <cstring>

namespace {
int64_t recordTimeSeconds(const _VG_SYSTEM_TIME& t)
{
    // The fields are taken as local time, so the result depends on the time zone of this computer.
    return QDateTime(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second)).toSecsSinceEpoch();
}

bool fitsRecordTime(int64_t t)
{
    // Record times are kept in 32 bits; 2147483648 would turn negative in the cast.
    return t >= INT32_MIN && t <= INT32_MAX;
}
} // namespace

void CNetManager::SetClientMsgCallBack(fClientMsgCallback callback, void* user)
{
    if (callback)
        m_CallBackClientMsg = callback;
    // Set even when both arguments are null, so the flag alone does not prove that a callback is
    // stored.
    m_bInit = true;
    if (user)
        m_dwMsgUser = user;
}

int CNetManager::QueryRecord(const VG_RECORD_INFO& query, int nSearchCount)
{
    const qsizetype nameLen = qsizetype(strnlen(query.name, sizeof(query.name) - 1));
    Inner_Msg msg = MakeInnerRequest(QueryRecordMsg{.channel = query.chn,
                                                    .picture = query.bPic != 0,
                                                    .recordType = query.recordType,
                                                    .searchNumber = nSearchCount,
                                                    .deviceId = query.lID,
                                                    .length = static_cast<uint32_t>(query.length),
                                                    .beginTime = static_cast<uint32_t>(query.lstartTime),
                                                    .endTime = static_cast<uint32_t>(query.lendTime),
                                                    .name = QByteArray(query.name, nameLen)});
    if (IAppSide* app = IAppSide::Registered())
        app->postAppMsg(msg);
    return 0;
}

int CNetManager::FindRecordFiles(uint32_t lDevID, int nChannel, int64_t tmBegin, int64_t tmEnd,
                                 QList<VG_RECORD_INFO>& list)
{
    VG_Record_Result_Info page{};
    for (uint32_t id = 0;; ++id) {
        // Pages are numbered from 0 without gaps, so the first failing read ends the walk, and its
        // code is returned even when records were appended.
        const int result = CPlaybackDataCenter::Instance()->GetQueryRecordResult(id, page);
        if (result != 0)
            return result;
        if (page.lDeviceID != static_cast<int32_t>(lDevID) || !page.pRecord)
            continue;
        const int count = std::clamp(page.nCurCount, 0, page.nCount);
        for (int i = 0; i < count; ++i) {
            const VG_DEVICE_RECORD_INFO& entry = page.pRecord[i];
            const int64_t begin = recordTimeSeconds(entry.stBeginTime);
            const int64_t end = recordTimeSeconds(entry.stEndTime);
            const uint8_t channel = static_cast<uint8_t>(entry.ch);
            if (begin != tmBegin || end != tmEnd || channel != nChannel || !fitsRecordTime(begin) ||
                !fitsRecordTime(end))
                continue;
            VG_RECORD_INFO record{};
            record.lID = lDevID;
            record.source = 1;
            record.chn = channel;
            record.lstartTime = static_cast<int32_t>(begin);
            record.lendTime = static_cast<int32_t>(end);
            // At most one byte less than the source field is copied; the zeroed record supplies
            // the terminator.
            std::memcpy(record.name, entry.sFileName, strnlen(entry.sFileName, sizeof(entry.sFileName) - 1));
            record.length = entry.size;
            list.append(record);
        }
    }
}
