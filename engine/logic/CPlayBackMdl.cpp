/*
 * Runs record searches, playback and downloads on devices, keeping one CPlaybackSession for each
 * device, channel and mode. Requests enter through DealWithOneRequest, find their play list or
 * time span in CPlaybackDataCenter by play id, and act on the session found under the resulting
 * key. A search leaves the module through a connector and comes back through RecordQueryCallback,
 * which stores the records as pages and reports them to the app side. Two locks are involved:
 * searchMutex guards the link between running searches and the module, m_sessionMtx the session
 * map. Session progress goes out through OnRuntimeNotify.
 */
#include "CPlayBackMdl.h"

#include "FixedText.h"
#include "global/CPlaybackDataCenter.h"
#include "global/LogicOperate.h"
#include "global/ToolFunctions.h"
#include "global/msg/PlaybackMsgs.h"
#include "sdkconnect/ISocketInterFace.h"
#include "session/CPlaybackSession.h"
#include "store/CDataCenter.h"
#include "store/CGlobalAppData.h"

#include <QDateTime>

#include <cstring>

namespace {

// Guards every search's link to its module: a module that goes away unlinks its running searches
// under it, so a search thread never reaches a destroyed module.
std::mutex& searchMutex()
{
    // One mutex shared by all modules rather than a member, because a search may still report
    // after its module is gone and must be able to lock it then.
    static std::mutex mtx;
    return mtx;
}

int64_t localSeconds(const _VG_SYSTEM_TIME& t)
{
    // A second of 60 counts as 59. Without the clamp QTime would be invalid and QDateTime would
    // fall back to midnight of that day.
    return QDateTime(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, std::clamp(t.second, 0, 59)))
        .toSecsSinceEpoch();
}

const char* currentName(const Series_Play_Info& info)
{
    // The index can lie outside the list; the name is then empty. Otherwise the returned pointer
    // points into info, so info must outlive its use.
    if (info.nCurrIndex < 0 || info.nCurrIndex >= info.vecRecords.size())
        return "";
    return info.vecRecords[info.nCurrIndex].name;
}

bool isOpen(const CPlaybackSession* session)
{
    // A session can be in the map without playing: DeclareSession adds it before its start is
    // tried. Only a non-zero play handle makes it count as busy.
    return session && session->m_lPlayHandle != 0;
}

} // namespace

CPlayBackMdl::CPlayBackMdl(CProcessBase* receiver) : CProcessBase(receiver, false) {}

CPlayBackMdl::~CPlayBackMdl()
{
    // Message handling has to end first, so that no request can add a search or a session while
    // both are being cleared below.
    StopAndJoin();
    {
        std::lock_guard lock(searchMutex());
        // The search entries are only unlinked, not deleted: their connectors still hold the
        // pointer, and the end report of each search releases it later. Taking the mutex also
        // waits for a report that is being delivered right now.
        for (SearchUser* user : m_searches)
            user->pModule = nullptr;
        m_searches.clear();
    }
    std::lock_guard lock(m_sessionMtx);
    for (auto& [key, session] : m_sessionMap) {
        if (isOpen(session)) {
            session->StopPlayback();
            session->StopDownload();
        }
        delete session;
    }
    m_sessionMap.clear();
}

QString CPlayBackMdl::SessionKey(uint32_t lDevID, int nChannel, int nMode)
{
    // Device 5, channel 0 and mode 2 give "5:0:2". With the mode in the key, a channel can be
    // played and downloaded at the same time.
    return QString("%1:%2:%3").arg(lDevID).arg(nChannel).arg(nMode);
}

int CPlayBackMdl::DealWithOneRequest(Logic_Msg& msg)
{
    // The playback handlers acknowledge a success themselves through AckNow and return 0, while a
    // refusal is told by the non-zero return value. A search is not acknowledged with AckNow; its
    // outcome arrives as notices.
    switch (msg.innerMsg.nOperate) {
    case LOT_Query_Recod:
        return QueryRecord(msg);
    case LOT_Start_Playback:
        return StartPlayback(msg);
    case LOT_Stop_Playback:
        return StopPlayback(msg);
    case LOT_Pause_Playback:
    case LOT_Seek_Playback:
        return PauseOrSeek(msg);
    case LOT_Fast_Playback:
    case LOT_Slow_Playback:
    case LOT_Playback_NextFrame:
    case LOT_Playback_PreFrame:
        return StepOrSpeed(msg);
    default:
        return -1;
    }
}

int CPlayBackMdl::DealWithOneNotify(Logic_Msg& msg)
{
    // Sound and zoom notices for a channel without a session are dropped, and the result is 0
    // either way.
    const Inner_Msg& in = msg.innerMsg;
    if (in.nOperate == LOT_Playback_Open_Audio) {
        const auto audio = PlaybackOpenAudioMsg::fromInner(in);
        if (CPlaybackSession* session = FindSession(SessionKey(audio.deviceId, audio.channel, audio.mode)))
            session->OpenSound();
    } else if (in.nOperate == LOT_Playback_Close_Audio) {
        const auto audio = PlaybackCloseAudioMsg::fromInner(in);
        if (CPlaybackSession* session = FindSession(SessionKey(audio.deviceId, audio.channel, audio.mode)))
            session->CloseSound();
    } else if (in.nOperate == LOT_Playback_Range) {
        const auto range = PlaybackRangeMsg::fromInner(in);
        if (CPlaybackSession* session = FindSession(SessionKey(range.deviceId, range.channel, range.mode)))
            session->RegionEnlarge(range.window, range.start, range.end, range.width, range.height,
                                   range.enable);
    }
    return 0;
}

int CPlayBackMdl::DealWithOneResponse(Logic_Msg&, Logic_Msg&)
{
    return -1;
}

int CPlayBackMdl::QueryRecord(Logic_Msg& msg)
{
    const auto search = QueryRecordMsg::fromInner(msg.innerMsg);
    const auto store = CPlaybackDataCenter::Instance();
    // Searches with the same number add their pages to one result, for example one search per
    // channel. A new number first erases the old pages, counting up from 0 until an erase fails,
    // which works because page numbers have no gaps.
    if (search.searchNumber != m_nSearchNum) {
        for (uint32_t n = 0; store->EraseQueryRecordResult(n) == 0; ++n) {
        }
        m_nSearchNum = search.searchNumber;
    }

    VG_QUERY_RECORD query{};
    // The stored query settings go in first, so that the values of this request, set below, win
    // over them.
    store->GetQueryInfo(search.deviceId, query);
    query.lDevID = search.deviceId;
    query.nChannelNo = search.channel;
    query.lBegTime = search.beginTime;
    query.lEndTime = search.endTime;
    query.nRecordType = search.recordType;
    query.nMaxSize = kMaxSearchRecords;

    const std::optional<Olvar_DeviceInfo> device =
        CDataCenter::Instance()->FindDevcInfo(int32_t(search.deviceId));
    // An unknown device and one that is not logged in both end up without a connector and share
    // the refusal below.
    ISocketInterFace* connector = device && device->loginHandle > 0
                                      ? ISocketInterFace::CreateObject(device->devcType, device->vendorType)
                                      : nullptr;
    if (!connector) {
        // The host waits for the end of every search it asked for, even one that cannot start.
        Inner_Msg end{};
        end.nOperate = LOT_Query_Recod;
        end.nMsgType = LMT_Notify;
        QueryRecordEndMsg{.deviceId = search.deviceId, .channel = query.nChannelNo}.toInner(end);
        end.nResult = -1;
        SendToApp(end);
        return -1;
    }
    query.lLoginID = uint32_t(device->loginHandle);
    // The original message is kept under an id until the end of the search, when OnQueryRecordBack
    // takes it out again.
    auto* user = new SearchUser{this, PushOriginalMsg(msg)};
    {
        std::lock_guard lock(searchMutex());
        // The search must be registered before the connector is called, since reports may arrive
        // before that call returns. The lock must be free again by then, because
        // RecordQueryCallback takes the same non-recursive mutex.
        m_searches.insert(user);
    }
    const int result = connector->QueryRecrodFile(query, &CPlayBackMdl::RecordQueryCallback,
                                                  reinterpret_cast<intptr_t>(user));
    if (result != 0) {
        // A connector that refused without a word still gets its search one end report.
        bool unanswered = false;
        {
            std::lock_guard lock(searchMutex());
            // Whoever sets bEnded first under the lock owns the end report. If the callback has
            // already reported the end, the refusal adds no second one.
            unanswered = !user->bEnded;
            if (unanswered) {
                user->bEnded = true;
                m_searches.erase(user);
            }
        }
        if (unanswered) {
            // OnQueryRecordBack reads the channel from the start of the record, so an otherwise
            // empty record is enough to carry it.
            VG_DEVICE_RECORD_INFO none{};
            none.ch = query.nChannelNo;
            // A count above zero would be read as that many records: a refusal code of 5 would
            // make five entries be copied from this single one. Such codes therefore become -1.
            OnQueryRecordBack(int32_t(query.lLoginID), &none, result < 0 ? result : -1, user->nOriginalId, 0);
            // Gives back the share that the end report would have released.
            ReleaseSearch(user);
        }
    }
    // Gives back the share of this call, which kept the entry alive while its fields were still
    // read above.
    ReleaseSearch(user);
    return result;
}

void CPlayBackMdl::ReleaseSearch(SearchUser* user)
{
    // A search entry has two owners, the QueryRecord call that started it and its end report.
    // Whichever finishes last deletes it, so neither may touch the entry after its own release.
    if (--user->nOwners == 0)
        delete user;
}

void CPlayBackMdl::RecordQueryCallback(int32_t lLoginID, VG_DEVICE_RECORD_INFO* pRecords, int32_t nCount,
                                       intptr_t dwUser)
{
    auto* user = reinterpret_cast<SearchUser*>(dwUser);
    if (!user)
        return;
    // A positive count delivers a batch of records; zero or a negative count ends the search.
    const bool end = nCount <= 0;
    {
        // Held during the whole delivery, so the destructor cannot finish while a report is still
        // using the module.
        std::lock_guard lock(searchMutex());
        // Reports after the end are ignored, which keeps the end's share from being released
        // twice.
        if (user->bEnded)
            return;
        user->bEnded = end;
        // Adds up over the batches: 20 records and then 15 give 35, the number told with the end
        // notice.
        user->nFound += end ? 0 : nCount;
        if (CPlayBackMdl* module = user->pModule) {
            // The report runs on the connector's calling thread with the search mutex held, so
            // nothing below it may lock that mutex again.
            module->OnQueryRecordBack(lLoginID, pRecords, nCount, user->nOriginalId, user->nFound);
            if (end)
                module->m_searches.erase(user);
        }
    }
    // The search ends with its one report of nothing more.
    if (end)
        ReleaseSearch(user);
}

void CPlayBackMdl::OnQueryRecordBack(int32_t lLoginID, const VG_DEVICE_RECORD_INFO* pRecords, int32_t nCount,
                                     uint32_t nOriginalId, int32_t nFound)
{
    const std::optional<Olvar_DeviceInfo> device = CDataCenter::Instance()->FindDevcInfobyLoginID(lLoginID);
    const int32_t devID = device ? device->ID : 0;
    // The kept message is taken out before the device is checked, so it does not stay behind when
    // the login is no longer known.
    if (nCount <= 0) {
        Logic_Msg kept{};
        PopOriginalMsg(nOriginalId, kept);
    }
    if (devID <= 0)
        return;

    Inner_Msg out{};
    out.nOperate = LOT_Query_Recod;
    out.nMsgType = LMT_Notify;
    if (nCount <= 0 || !pRecords) {
        // The end: how many records the search found, else why it found none.
        out.nResult = nFound > 0 ? nFound : nCount < 0 ? nCount : -1;
        int32_t channel = 0;
        if (pRecords)
            std::memcpy(&channel, pRecords, sizeof channel);
        QueryRecordEndMsg{.deviceId = uint32_t(devID), .channel = channel}.toInner(out);
        SendToApp(out);
        return;
    }

    const auto store = CPlaybackDataCenter::Instance();
    uint32_t number = 0;
    // Looks for the first free page number: with pages 0 to 2 stored, the new one becomes 3. This
    // keeps the numbering free of gaps, on which the readers and the erase loop depend.
    for (VG_Record_Result_Info probe{}; store->GetQueryRecordResult(number, probe) == 0; ++number) {
    }
    auto* copy = new VG_DEVICE_RECORD_INFO[std::size_t(nCount)];
    std::memcpy(copy, pRecords, sizeof(VG_DEVICE_RECORD_INFO) * std::size_t(nCount));
    // The records are copied because the caller's array is only borrowed for the report. The copy
    // passes to the store and is not freed here. Storing comes before the notices, so a receiver
    // of the first one can already read the page.
    store->AddQueryRecordResult(number, {nCount, nCount, devID, copy, 0, 0});

    for (int32_t i = 0; i < nCount; ++i) {
        const VG_DEVICE_RECORD_INFO& r = pRecords[i];
        QueryRecordFoundMsg found{.deviceId = uint32_t(devID)};
        Olvar_RecordInfo& info = found.record;
        info.lDevID = devID;
        info.nChannelNo = r.ch;
        info.nSource = 1;
        info.nType = r.type;
        info.nStream = r.StreamType;
        info.nFileSize = r.size;
        info.nProvider = r.nProvider;
        CopyTextToField(info.sFileName, r.sFileName);
        info.stBeginTime = localSeconds(r.stBeginTime);
        info.stEndTime = localSeconds(r.stEndTime);
        // The same message is filled again for each record; 0 marks it as a record rather than the
        // end.
        out.nResult = 0;
        found.toInner(out);
        SendToApp(out);
    }
}

int CPlayBackMdl::StartPlayback(Logic_Msg& msg)
{
    // File modes look up a play list and time modes a time span, so the play id is read from a
    // different table in each case.
    const int mode = StartPlaybackMsg::fromInner(msg.innerMsg).mode;
    if (mode == PlaybackType_File || mode == PlaybackType_DownloadFile)
        return StartByFile(msg);
    if (mode == PlaybackType_Time || mode == PlaybackType_DownloadTime)
        return StartByTime(msg);
    return -1;
}

int CPlayBackMdl::StartByFile(Logic_Msg& msg)
{
    const auto start = StartPlaybackMsg::fromInner(msg.innerMsg);
    const int mode = start.mode;
    std::optional<Series_Play_Info> info = CPlaybackDataCenter::Instance()->GetSerielPlayInfo(start.playId);
    if (!info) {
        AckNow(msg, ELR_Success);
        return 0;
    }
    if (!CDataCenter::Instance()->HasDevcInfo(int32_t(info->lDevID)))
        return ELR_No_Device;
    const bool bDownload = mode == PlaybackType_DownloadFile;
    // A channel takes one download at a time, by file or by time. Plain playback is not held back
    // by a download.
    if (bDownload &&
        isOpen(FindSession(SessionKey(info->lDevID, int(info->nChannelNo), PlaybackType_DownloadTime)))) {
        EmitState(VideoWindowControlEvent_UpdateDownloadState, info->lDevID, int(info->nChannelNo), -1,
                  currentName(*info));
        return ELR_Camera_Playback_Opened;
    }
    const QString key = SessionKey(info->lDevID, int(info->nChannelNo), mode);
    CPlaybackSession* existing = FindSession(key);
    if (isOpen(existing)) {
        if (!bDownload)
            return ELR_Camera_Playback_Opened;
        const bool inList = info->nCurrIndex >= 0 && info->nCurrIndex < info->vecRecords.size();
        // An open download refuses a new start only while it is running and the list's current
        // index is valid. A finished one falls through, and its session is used again for the next
        // file.
        if (existing->m_nDownloadStatue == kDownloadRunning && inList) {
            EmitState(VideoWindowControlEvent_UpdateDownloadState, info->lDevID, int(info->nChannelNo), -1,
                      currentName(*info));
            return ELR_Camera_Playback_Opened;
        }
    }
    CPlaybackSession* session = DeclareSession(key);
    const QString folder = QString::fromLocal8Bit(start.saveFolder);
    // Zero means that nothing was started. The session stays in the map, but with a zero handle it
    // does not block the next attempt.
    if (session->StartPlaybackByFile(bDownload, &*info, start.useTime, 0, folder) == 0) {
        // A download whose file cannot be written is refused like a busy one.
        if (bDownload)
            EmitState(VideoWindowControlEvent_UpdateDownloadState, info->lDevID, int(info->nChannelNo), -1,
                      currentName(*info));
        return -1;
    }
    AckNow(msg, ELR_Success);
    return 0;
}

int CPlayBackMdl::StartByTime(Logic_Msg& msg)
{
    const auto start = StartPlaybackMsg::fromInner(msg.innerMsg);
    const int mode = start.mode;
    std::optional<Time_Play_Info> info = CPlaybackDataCenter::Instance()->GetTimePlayInfo(start.playId);
    if (!info) {
        AckNow(msg, ELR_Success);
        return 0;
    }
    if (!CDataCenter::Instance()->HasDevcInfo(int32_t(info->lDevID)))
        return ELR_No_Device;
    const QString name = QString::fromLocal8Bit(start.fileName);
    const QString folder = QString::fromLocal8Bit(start.saveFolder);
    const int channel = int(info->nChannelNo);
    // Unlike a download by file, any open session under the same key refuses the start here, even
    // when its download has finished.
    const bool busy = (mode == PlaybackType_DownloadTime &&
                       isOpen(FindSession(SessionKey(info->lDevID, channel, PlaybackType_DownloadFile)))) ||
                      isOpen(FindSession(SessionKey(info->lDevID, channel, mode)));
    if (busy) {
        EmitState(VideoWindowControlEvent_DownloadByTimeState, info->lDevID, channel, -1,
                  start.fileName.constData());
        return ELR_Camera_Playback_Opened;
    }
    CPlaybackSession* session = DeclareSession(SessionKey(info->lDevID, channel, mode));
    // StartPlayback lets only the two time modes through, so anything but PlaybackType_Time is a
    // download.
    if (session->StartPlaybackByTime(mode != PlaybackType_Time, &*info, 0, folder, name) == 0) {
        if (mode != PlaybackType_Time)
            EmitState(VideoWindowControlEvent_DownloadByTimeState, info->lDevID, channel, -1,
                      start.fileName.constData());
        return -1;
    }
    AckNow(msg, ELR_Success);
    return 0;
}

int CPlayBackMdl::StopPlayback(Logic_Msg& msg)
{
    const auto stop = StopPlaybackMsg::fromInner(msg.innerMsg);
    const int mode = stop.mode;
    const auto store = CPlaybackDataCenter::Instance();
    if (mode == PlaybackType_File || mode == PlaybackType_DownloadFile) {
        const std::optional<Series_Play_Info> info = store->GetSerielPlayInfo(stop.playId);
        if (!info)
            return -1;
        // Playback takes device and channel from the request, a download takes them from the
        // stored list. Both must give the key that was used at the start, or the session is not
        // found.
        const uint32_t devID = mode == PlaybackType_File ? stop.deviceId : info->lDevID;
        const int channel = mode == PlaybackType_File ? stop.channel : int(info->nChannelNo);
        if (!CDataCenter::Instance()->HasDevcInfo(int32_t(devID)))
            return -1;
        const QString key = SessionKey(devID, channel, mode);
        CPlaybackSession* session = FindSession(key);
        if (!session)
            return -1;
        // A download is over once stopped here, even when a lost device can no longer be told.
        session->StopPlayback();
        // State -2 tells of a stopped download, while the start handlers send -1 for a refused
        // one.
        if (mode == PlaybackType_DownloadFile)
            EmitState(VideoWindowControlEvent_UpdateDownloadState, devID, channel, -2, currentName(*info));
        // Deletes the session, so the pointer must not be used from here on.
        RemoveSession(key);
        AckNow(msg, ELR_Success);
        return 0;
    }
    if (mode != PlaybackType_Time && mode != PlaybackType_DownloadTime)
        return -1;
    const std::optional<Time_Play_Info> info = store->GetTimePlayInfo(stop.playId);
    if (!info)
        return -1;
    // The stored window decides, not the mode of the request: window 0 means a download, window 3
    // a playback.
    const bool bDownload = info->nPlayWnd < 1;
    const QString key = SessionKey(info->lDevID, int(info->nChannelNo),
                                   bDownload ? PlaybackType_DownloadTime : PlaybackType_Time);
    CPlaybackSession* session = FindSession(key);
    if (!session)
        return -1;
    if (bDownload)
        session->StopDownload();
    else
        session->StopPlayback();
    RemoveSession(key);
    AckNow(msg, ELR_Success);
    return 0;
}

int CPlayBackMdl::PauseOrSeek(Logic_Msg& msg)
{
    const bool bPause = msg.innerMsg.nOperate == LOT_Pause_Playback;
    // The one message is decoded in both layouts, but only the values matching the operation are
    // used.
    const auto pause = PausePlaybackMsg::fromInner(msg.innerMsg);
    const auto seek = SeekPlaybackMsg::fromInner(msg.innerMsg);
    const int mode = bPause ? pause.mode : seek.mode;
    const uint32_t playId = bPause ? pause.playId : seek.playId;
    const bool byTime = mode == PlaybackType_Time || mode == PlaybackType_DownloadTime;
    const auto store = CPlaybackDataCenter::Instance();
    // At most one of the two is filled, depending on the mode; the code below uses whichever it is
    // to choose the device, the channel and the kind of seek.
    std::optional<Series_Play_Info> list = byTime ? std::nullopt : store->GetSerielPlayInfo(playId);
    std::optional<Time_Play_Info> span = byTime ? store->GetTimePlayInfo(playId) : std::nullopt;
    if (!list && !span)
        return -1;
    const uint32_t devID = list ? list->lDevID : span->lDevID;
    const int channel = int(list ? list->nChannelNo : span->nChannelNo);
    CPlaybackSession* session = FindSession(SessionKey(devID, channel, mode));
    if (!session)
        return -1;
    if (bPause) {
        if (!session->PausePlayback(pause.pause))
            return ELR_Failed;
    } else {
        const bool done = list ? session->SetFileSeekPose(seek.position, &*list, seek.restart)
                               : session->SetTimeSeekPose(seek.position, &*span, seek.restart);
        if (!done)
            return -1;
    }
    AckNow(msg, ELR_Success);
    return 0;
}

int CPlayBackMdl::StepOrSpeed(Logic_Msg& msg)
{
    const Inner_Msg& in = msg.innerMsg;
    const bool bSpeed = in.nOperate == LOT_Fast_Playback || in.nOperate == LOT_Slow_Playback;
    const auto speed = PlaybackSpeedMsg::fromInner(in);
    const auto step = PlaybackStepMsg::fromInner(in);
    // Only play lists are searched here, so an id known just as a time span is answered with -1.
    const std::optional<Series_Play_Info> list =
        CPlaybackDataCenter::Instance()->GetSerielPlayInfo(bSpeed ? speed.playId : step.playId);
    CPlaybackSession* session =
        list ? FindSession(SessionKey(list->lDevID, int(list->nChannelNo), bSpeed ? speed.mode : step.mode))
             : nullptr;
    if (!session)
        return -1;
    bool done = false;
    switch (in.nOperate) {
    case LOT_Fast_Playback:
        done = session->SpeedChange(Speed_Mode_Fast);
        break;
    case LOT_Slow_Playback:
        done = session->SpeedChange(Speed_Mode_Slow);
        break;
    case LOT_Playback_NextFrame:
        done = session->NextFrame();
        break;
    // Stands for LOT_Playback_PreFrame, the only other operation that DealWithOneRequest sends
    // here. A new operation routed to this method needs its own case.
    default:
        done = session->PreFrame();
        break;
    }
    if (!done)
        return ELR_Failed;
    AckNow(msg, ELR_Success);
    return 0;
}

int CPlayBackMdl::OnRuntimeNotify(EnumPBNotifyType eType, CPlaybackSession* pSession, int nValue)
{
    if (!pSession)
        return -1;
    // Download positions run from 0 to 1000: 999 is still running, 1000 is finished. Values
    // outside leave the state alone but are still reported. StartByFile relies on this state to
    // decide whether the session can be used again.
    if (eType == Playback_Notify_Download_Pos && nValue >= 0 && nValue <= 1000)
        pSession->m_nDownloadStatue = nValue == 1000 ? kDownloadFinished : kDownloadRunning;

    Inner_Msg out{};
    out.nOperate = LOT_Notify_Playback_Status;
    out.nMsgType = LMT_Notify;
    const int32_t mode = pSession->m_nPlaybackType;
    const uint32_t playId = pSession->m_lPlayID;
    switch (eType) {
    case Playback_Notify_Pos:
        PlaybackStatusMsg{.kind = eType, .mode = mode, .playId = playId, .position = uint32_t(nValue)}
            .toInner(out);
        break;
    case Playback_Notify_Download_Pos:
        PlaybackDownloadStatusMsg{.kind = eType,
                                  .mode = mode,
                                  .playId = playId,
                                  .position = uint32_t(nValue),
                                  .channel = pSession->m_nChannelNo,
                                  .deviceId = uint32_t(pSession->m_lDevID),
                                  .recordName = ReadByteTextSlot(pSession->m_RecordFileName),
                                  .downloadName = ReadByteTextSlot(pSession->m_DownLoadFileName)}
            .toInner(out);
        break;
    case Playback_Notify_DataLen:
        // The sizes come from the session, so nValue plays no part and the session must have
        // updated them before this call.
        PlaybackDataLenMsg{.kind = eType,
                           .mode = mode,
                           .playId = playId,
                           .received = pSession->m_dwDownSize,
                           .total = pSession->m_dwTotalSize}
            .toInner(out);
        break;
    default:
        PlaybackStatusMsg{.kind = eType, .mode = mode, .playId = playId}.toInner(out);
        break;
    }
    SendToApp(out);
    return 0;
}

CPlaybackSession* CPlayBackMdl::FindSession(const QString& strKey)
{
    // The lock covers the lookup only. The returned pointer stays valid until RemoveSession or the
    // destructor deletes the session.
    std::lock_guard lock(m_sessionMtx);
    auto it = m_sessionMap.find(strKey);
    return it == m_sessionMap.end() ? nullptr : it->second;
}

CPlaybackSession* CPlayBackMdl::DeclareSession(const QString& strKey)
{
    std::lock_guard lock(m_sessionMtx);
    // A missing key creates a null entry, filled at once under the same lock, so other threads do
    // not see it empty. An existing session is returned as it is, in whatever state it was left.
    CPlaybackSession*& slot = m_sessionMap[strKey];
    if (!slot)
        slot = new CPlaybackSession(this);
    return slot;
}

void CPlayBackMdl::RemoveSession(const QString& strKey)
{
    CPlaybackSession* session = nullptr;
    {
        std::lock_guard lock(m_sessionMtx);
        auto it = m_sessionMap.find(strKey);
        if (it == m_sessionMap.end())
            return;
        session = it->second;
        // The entry leaves the map under the lock, but the session is deleted after it is
        // released, so its destructor never runs with m_sessionMtx held.
        m_sessionMap.erase(it);
    }
    delete session;
}

void CPlayBackMdl::AckNow(const Logic_Msg& request, int result)
{
    Logic_Msg ack{};
    CreateMsgAck(request, ack, result);
    SendMsg(ack);
}

void CPlayBackMdl::SendToApp(Inner_Msg& msg)
{
    Logic_Msg out{};
    // Works on a copy, which lets OnQueryRecordBack go on using its message for the next record.
    out.innerMsg = msg;
    out.nSrcType = Proc_Type_Playback;
    out.nDestType = Proc_Type_App;
    SendMsg(out);
}

void CPlayBackMdl::EmitState(int32_t event, uint32_t lDevID, int nChannel, int nState, const char* szName)
{
    // Goes straight through the global app data instead of the module's own message path used by
    // SendToApp.
    CGlobalAppData::Instance()->sendAppMessage(Msg_VideoWindowControl, event, int32_t(lDevID), nChannel,
                                               nState, szName, nullptr, 0);
}
