#include "CPlayBackMdl.h"

#include "FixedText.h"
#include "global/CPlaybackDataCenter.h"
#include "global/LogicOperate.h"
#include "global/ToolFunctions.h"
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
    static std::mutex mtx;
    return mtx;
}

int64_t localSeconds(const _VG_SYSTEM_TIME& t)
{
    return QDateTime(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, std::clamp(t.second, 0, 59)))
        .toSecsSinceEpoch();
}

const char* currentName(const Series_Play_Info& info)
{
    if (info.nCurrIndex < 0 || info.nCurrIndex >= info.vecRecords.size())
        return "";
    return info.vecRecords[info.nCurrIndex].name;
}

bool isOpen(const CPlaybackSession* session)
{
    return session && session->m_lPlayHandle != 0;
}

} // namespace

CPlayBackMdl::CPlayBackMdl(CProcessBase* receiver) : CProcessBase(receiver, false) {}

CPlayBackMdl::~CPlayBackMdl()
{
    StopAndJoin();
    {
        std::lock_guard lock(searchMutex());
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
    return QString("%1:%2:%3").arg(lDevID).arg(nChannel).arg(nMode);
}

int CPlayBackMdl::DealWithOneRequest(Logic_Msg& msg)
{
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
    const Inner_Msg& in = msg.innerMsg;
    if (in.nOperate != LOT_Playback_Range && in.nOperate != LOT_Playback_Open_Audio &&
        in.nOperate != LOT_Playback_Close_Audio)
        return 0;
    CPlaybackSession* session = FindSession(SessionKey(in.llParam1, in.nParam1, int(in.llParam2)));
    if (!session)
        return 0;
    if (in.nOperate == LOT_Playback_Open_Audio) {
        session->OpenSound();
    } else if (in.nOperate == LOT_Playback_Close_Audio) {
        session->CloseSound();
    } else {
        int32_t start[2];
        int32_t end[2];
        std::memcpy(start, in.szParam1, sizeof start);
        std::memcpy(end, in.szParam2, sizeof end);
        session->RegionEnlarge(reinterpret_cast<OlvarWindowHandle>(in.pParam1), QPoint(start[0], start[1]),
                               QPoint(end[0], end[1]), in.nParam2, in.nParam3, in.nParam4 != 0);
    }
    return 0;
}

int CPlayBackMdl::DealWithOneResponse(Logic_Msg&, Logic_Msg&)
{
    return -1;
}

int CPlayBackMdl::QueryRecord(Logic_Msg& msg)
{
    const Inner_Msg& in = msg.innerMsg;
    const auto store = CPlaybackDataCenter::Instance();
    if (in.nParam4 != m_nSearchNum) {
        for (uint32_t n = 0; store->EraseQueryRecordResult(n) == 0; ++n) {
        }
        m_nSearchNum = in.nParam4;
    }

    VG_QUERY_RECORD query{};
    store->GetQueryInfo(in.llParam1, query);
    query.lDevID = in.llParam1;
    query.nChannelNo = in.nParam1;
    query.lBegTime = in.llParam3;
    query.lEndTime = in.llParam4;
    query.nRecordType = in.nParam3;
    query.nMaxSize = kMaxSearchRecords;

    const std::optional<Olvar_DeviceInfo> device =
        CDataCenter::Instance()->FindDevcInfo(int32_t(in.llParam1));
    ISocketInterFace* connector = device && device->loginHandle > 0
                                      ? ISocketInterFace::CreateObject(device->devcType, device->vendorType)
                                      : nullptr;
    if (!connector) {
        // The host waits for the end of every search it asked for, even one that cannot start.
        Inner_Msg end{};
        end.nOperate = LOT_Query_Recod;
        end.nMsgType = LMT_Notify;
        end.llParam1 = in.llParam1;
        end.llParam2 = uint32_t(query.nChannelNo);
        end.nResult = -1;
        SendToApp(end);
        return -1;
    }
    query.lLoginID = uint32_t(device->loginHandle);
    auto* user = new SearchUser{this, PushOriginalMsg(msg)};
    {
        std::lock_guard lock(searchMutex());
        m_searches.insert(user);
    }
    const int result = connector->QueryRecrodFile(query, &CPlayBackMdl::RecordQueryCallback,
                                                  reinterpret_cast<intptr_t>(user));
    if (result != 0) {
        // A connector that refused without a word still gets its search one end report.
        bool unanswered = false;
        {
            std::lock_guard lock(searchMutex());
            unanswered = !user->bEnded;
            if (unanswered) {
                user->bEnded = true;
                m_searches.erase(user);
            }
        }
        if (unanswered) {
            VG_DEVICE_RECORD_INFO none{};
            none.ch = query.nChannelNo;
            OnQueryRecordBack(int32_t(query.lLoginID), &none, result < 0 ? result : -1, user->nOriginalId, 0);
            ReleaseSearch(user);
        }
    }
    ReleaseSearch(user);
    return result;
}

void CPlayBackMdl::ReleaseSearch(SearchUser* user)
{
    if (--user->nOwners == 0)
        delete user;
}

void CPlayBackMdl::RecordQueryCallback(int32_t lLoginID, VG_DEVICE_RECORD_INFO* pRecords, int32_t nCount,
                                       intptr_t dwUser)
{
    auto* user = reinterpret_cast<SearchUser*>(dwUser);
    if (!user)
        return;
    const bool end = nCount <= 0;
    {
        std::lock_guard lock(searchMutex());
        if (user->bEnded)
            return;
        user->bEnded = end;
        user->nFound += end ? 0 : nCount;
        if (CPlayBackMdl* module = user->pModule) {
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
    if (nCount <= 0) {
        Logic_Msg kept{};
        PopOriginalMsg(nOriginalId, kept);
    }
    if (devID <= 0)
        return;

    Inner_Msg out{};
    out.nOperate = LOT_Query_Recod;
    out.nMsgType = LMT_Notify;
    out.llParam1 = uint32_t(devID);
    if (nCount <= 0 || !pRecords) {
        // The end: how many records the search found, else why it found none.
        out.nResult = nFound > 0 ? nFound : nCount < 0 ? nCount : -1;
        int32_t channel = 0;
        if (pRecords)
            std::memcpy(&channel, pRecords, sizeof channel);
        out.llParam2 = uint32_t(channel);
        SendToApp(out);
        return;
    }

    const auto store = CPlaybackDataCenter::Instance();
    uint32_t number = 0;
    for (VG_Record_Result_Info probe{}; store->GetQueryRecordResult(number, probe) == 0; ++number) {
    }
    auto* copy = new VG_DEVICE_RECORD_INFO[std::size_t(nCount)];
    std::memcpy(copy, pRecords, sizeof(VG_DEVICE_RECORD_INFO) * std::size_t(nCount));
    store->AddQueryRecordResult(number, {nCount, nCount, devID, copy, 0, 0});

    for (int32_t i = 0; i < nCount; ++i) {
        const VG_DEVICE_RECORD_INFO& r = pRecords[i];
        Olvar_RecordInfo info{};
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
        out.nResult = 0;
        std::memcpy(out.szParam1, &info, sizeof info);
        SendToApp(out);
    }
}

int CPlayBackMdl::StartPlayback(Logic_Msg& msg)
{
    const int mode = msg.innerMsg.nParam2;
    if (mode == PlaybackType_File || mode == PlaybackType_DownloadFile)
        return StartByFile(msg);
    if (mode == PlaybackType_Time || mode == PlaybackType_DownloadTime)
        return StartByTime(msg);
    return -1;
}

int CPlayBackMdl::StartByFile(Logic_Msg& msg)
{
    const Inner_Msg& in = msg.innerMsg;
    const int mode = in.nParam2;
    std::optional<Series_Play_Info> info =
        CPlaybackDataCenter::Instance()->GetSerielPlayInfo(uint32_t(in.nParam1));
    if (!info) {
        AckNow(msg, ELR_Success);
        return 0;
    }
    if (!CDataCenter::Instance()->HasDevcInfo(int32_t(info->lDevID)))
        return ELR_No_Device;
    const bool bDownload = mode == PlaybackType_DownloadFile;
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
        if (existing->m_nDownloadStatue == kDownloadRunning && inList) {
            EmitState(VideoWindowControlEvent_UpdateDownloadState, info->lDevID, int(info->nChannelNo), -1,
                      currentName(*info));
            return ELR_Camera_Playback_Opened;
        }
    }
    CPlaybackSession* session = DeclareSession(key);
    const QString folder = QString::fromLocal8Bit(in.szParam1, qsizetype(strnlen(in.szParam1, 255)));
    if (session->StartPlaybackByFile(bDownload, &*info, in.llParam1 != 0, 0, folder) == 0) {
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
    const Inner_Msg& in = msg.innerMsg;
    const int mode = in.nParam2;
    std::optional<Time_Play_Info> info =
        CPlaybackDataCenter::Instance()->GetTimePlayInfo(uint32_t(in.nParam1));
    if (!info) {
        AckNow(msg, ELR_Success);
        return 0;
    }
    if (!CDataCenter::Instance()->HasDevcInfo(int32_t(info->lDevID)))
        return ELR_No_Device;
    const QString name = QString::fromLocal8Bit(in.szParam2, qsizetype(strnlen(in.szParam2, 255)));
    const QString folder = QString::fromLocal8Bit(in.szParam1, qsizetype(strnlen(in.szParam1, 255)));
    const int channel = int(info->nChannelNo);
    const bool busy = (mode == PlaybackType_DownloadTime &&
                       isOpen(FindSession(SessionKey(info->lDevID, channel, PlaybackType_DownloadFile)))) ||
                      isOpen(FindSession(SessionKey(info->lDevID, channel, mode)));
    if (busy) {
        EmitState(VideoWindowControlEvent_DownloadByTimeState, info->lDevID, channel, -1, in.szParam2);
        return ELR_Camera_Playback_Opened;
    }
    CPlaybackSession* session = DeclareSession(SessionKey(info->lDevID, channel, mode));
    if (session->StartPlaybackByTime(mode != PlaybackType_Time, &*info, 0, folder, name) == 0) {
        if (mode != PlaybackType_Time)
            EmitState(VideoWindowControlEvent_DownloadByTimeState, info->lDevID, channel, -1, in.szParam2);
        return -1;
    }
    AckNow(msg, ELR_Success);
    return 0;
}

int CPlayBackMdl::StopPlayback(Logic_Msg& msg)
{
    const Inner_Msg& in = msg.innerMsg;
    const int mode = in.nParam2;
    const auto store = CPlaybackDataCenter::Instance();
    if (mode == PlaybackType_File || mode == PlaybackType_DownloadFile) {
        const std::optional<Series_Play_Info> info = store->GetSerielPlayInfo(uint32_t(in.nParam1));
        if (!info)
            return -1;
        const uint32_t devID = mode == PlaybackType_File ? in.llParam4 : info->lDevID;
        const int channel = mode == PlaybackType_File ? in.nParam4 : int(info->nChannelNo);
        if (!CDataCenter::Instance()->HasDevcInfo(int32_t(devID)))
            return -1;
        const QString key = SessionKey(devID, channel, mode);
        CPlaybackSession* session = FindSession(key);
        if (!session)
            return -1;
        // A download is over once stopped here, even when a lost device can no longer be told.
        session->StopPlayback();
        if (mode == PlaybackType_DownloadFile)
            EmitState(VideoWindowControlEvent_UpdateDownloadState, devID, channel, -2, currentName(*info));
        RemoveSession(key);
        AckNow(msg, ELR_Success);
        return 0;
    }
    if (mode != PlaybackType_Time && mode != PlaybackType_DownloadTime)
        return -1;
    const std::optional<Time_Play_Info> info = store->GetTimePlayInfo(uint32_t(in.nParam1));
    if (!info)
        return -1;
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
    const Inner_Msg& in = msg.innerMsg;
    const int mode = in.nParam2;
    const bool byTime = mode == PlaybackType_Time || mode == PlaybackType_DownloadTime;
    const auto store = CPlaybackDataCenter::Instance();
    std::optional<Series_Play_Info> list =
        byTime ? std::nullopt : store->GetSerielPlayInfo(uint32_t(in.nParam1));
    std::optional<Time_Play_Info> span = byTime ? store->GetTimePlayInfo(uint32_t(in.nParam1)) : std::nullopt;
    if (!list && !span)
        return -1;
    const uint32_t devID = list ? list->lDevID : span->lDevID;
    const int channel = int(list ? list->nChannelNo : span->nChannelNo);
    CPlaybackSession* session = FindSession(SessionKey(devID, channel, mode));
    if (!session)
        return -1;
    if (in.nOperate == LOT_Pause_Playback) {
        if (!session->PausePlayback(in.llParam1 != 0))
            return ELR_Failed;
    } else {
        const bool bRestart = in.llParam1 != 0;
        const bool done = list ? session->SetFileSeekPose(in.llParam2, &*list, bRestart)
                               : session->SetTimeSeekPose(in.llParam2, &*span, bRestart);
        if (!done)
            return -1;
    }
    AckNow(msg, ELR_Success);
    return 0;
}

int CPlayBackMdl::StepOrSpeed(Logic_Msg& msg)
{
    const Inner_Msg& in = msg.innerMsg;
    const std::optional<Series_Play_Info> list =
        CPlaybackDataCenter::Instance()->GetSerielPlayInfo(in.llParam1);
    CPlaybackSession* session =
        list ? FindSession(SessionKey(list->lDevID, int(list->nChannelNo), in.nParam2)) : nullptr;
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
    if (eType == Playback_Notify_Download_Pos && nValue >= 0 && nValue <= 1000)
        pSession->m_nDownloadStatue = nValue == 1000 ? kDownloadFinished : kDownloadRunning;

    Inner_Msg out{};
    out.nOperate = LOT_Notify_Playback_Status;
    out.nMsgType = LMT_Notify;
    out.nParam1 = eType;
    out.nParam2 = pSession->m_nPlaybackType;
    out.llParam1 = pSession->m_lPlayID;
    switch (eType) {
    case Playback_Notify_Pos:
        out.llParam2 = uint32_t(nValue);
        break;
    case Playback_Notify_Download_Pos:
        out.llParam2 = uint32_t(nValue);
        out.nParam3 = pSession->m_nChannelNo;
        out.llParam3 = uint32_t(pSession->m_lDevID);
        CopyTextToField(out.szParam1, pSession->m_RecordFileName);
        CopyTextToField(out.szParam2, pSession->m_DownLoadFileName);
        break;
    case Playback_Notify_DataLen:
        out.llParam2 = pSession->m_dwDownSize;
        out.llParam3 = pSession->m_dwTotalSize;
        break;
    default:
        break;
    }
    SendToApp(out);
    return 0;
}

CPlaybackSession* CPlayBackMdl::FindSession(const QString& strKey)
{
    std::lock_guard lock(m_sessionMtx);
    auto it = m_sessionMap.find(strKey);
    return it == m_sessionMap.end() ? nullptr : it->second;
}

CPlaybackSession* CPlayBackMdl::DeclareSession(const QString& strKey)
{
    std::lock_guard lock(m_sessionMtx);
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
    out.innerMsg = msg;
    out.nSrcType = Proc_Type_Playback;
    out.nDestType = Proc_Type_App;
    SendMsg(out);
}

void CPlayBackMdl::EmitState(int32_t event, uint32_t lDevID, int nChannel, int nState, const char* szName)
{
    CGlobalAppData::Instance()->sendAppMessage(Msg_VideoWindowControl, event, int32_t(lDevID), nChannel,
                                               nState, szName, nullptr, 0);
}
