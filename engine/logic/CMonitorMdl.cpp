/*
 * Runs the live video streams with their recordings and picture captures, one CRealPlaySession per
 * device and channel in m_sessionMap. Messages enter through the three DealWithOne methods and
 * results leave through Ack and NotifyApp. An open or capture for a device that is not logged in
 * is parked, turned into a login request and taken up again by the response. Opens of new channels
 * in free windows run on the m_openers pool, and the other messages wait for them before they look
 * at the map. A check thread splits and ends recordings by time, so m_sessionMutex guards the map
 * and its sessions, while m_openMutex guards the sets of running opens.
 */
#include "CMonitorMdl.h"

#include "decode/CDecodeManager.h"
#include "decode/LocalRecordPath.h"
#include "global/DataCenterRecords.h"
#include "global/EngineLog.h"
#include "global/LogicOperate.h"
#include "global/msg/DeviceMsgs.h"
#include "global/msg/LiveViewMsgs.h"
#include "global/msg/RecordMsgs.h"
#include "logic/CLoginDeviceMdl.h"
#include "render/COpenGLThread.h"
#include "session/CLinkCloser.h"
#include "session/CRealPlaySession.h"
#include "store/CDataCenter.h"
#include "store/CGlobalAppData.h"
#include "store/CRecordData.h"
#include "store/CStorageManager.h"

#include <QDateTime>
#include <QDebug>
#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <tuple>
#include <vector>

namespace {
// Stands in for a window number when a capture has to open a stream of its own, so the picture is
// decoded without taking a window of the grid.
constexpr int kSpareDecodeChannel = 490;
// These four go out as the record type in the stop notice and in the remembered open file, so both
// must name a recording by the same number.
constexpr int kRecordTypeManual = 4;
constexpr int kRecordTypePlan = 3;
constexpr int kRecordTypeMotion = 2;
constexpr int kRecordTypeAlarm = 1;
// An alarm kind as it arrives in the alarm record messages, not a record type, although
// kRecordTypeMotion has the same value. A kind other than this one is handled as an alarm
// recording.
constexpr int kMotionKind = 2;

uint32_t now()
{
    return uint32_t(QDateTime::currentSecsSinceEpoch());
}

bool isRecordPlanService()
{
    return CDataCenter::Instance()->m_nOlvarClientType == OlvarClientType_Hevlo;
}

// Recordings by settings are recordings by plan in the record plan service.
int settingsRecordType()
{
    return isRecordPlanService() ? kRecordTypePlan : kRecordTypeManual;
}

bool isKnownDevice(int32_t lDevID)
{
    return CDataCenter::Instance()->HasDevcInfo(lDevID);
}

// Goes straight to the application message queue of CGlobalAppData instead of through SendMsg. The
// callers hold m_sessionMutex here, so whatever takes the event must not make this thread wait for
// another one that needs that lock.
void emitMonitorEvent(int32_t kind, int32_t event, int32_t device, int32_t value1, int32_t value2)
{
    CGlobalAppData::Instance()->sendAppMessage(kind, event, device, value1, value2, nullptr, nullptr, 0);
}

// Shifting by 20 divides by 1048576 and drops the rest: 3221225472 free bytes give 3072.
int64_t freeMiB(const QString& path)
{
    return CStorageManager::FreeBytes(path) >> 20;
}

// When a recording's file was last written; 0 when there is none. A recording cut by a lost device
// ended then, not when the loss was noticed; read before the stop, which writes the file once more.
uint32_t lastWrite(const CRealPlaySession& session, const QString& folder, const QString& file)
{
    const QFileInfo info(LocalRecordFilePath(folder, session.m_nWndId, file));
    return info.exists() ? uint32_t(info.lastModified().toSecsSinceEpoch()) : 0;
}

// The end time to report for a recording that began at start and was stopped at stopped. With
// start 1000 and stopped 1060, a last write at 1030 gives 1030, one at 950 gives 1000 and one at
// 1100 gives 1060; a written of 0 means no file time is known and gives 1060.
uint32_t endOf(uint32_t written, uint32_t start, uint32_t stopped)
{
    // The upper bound is the larger of start and stopped because std::clamp needs its bounds in
    // order, and a stop time before the start would break that.
    return written == 0 ? stopped : std::clamp(written, start, std::max(start, stopped));
}

// Whether the current local time lies in a period of today's plan row for the kind.
bool planAllows(const Olvar_HevloTime& week, int nKind)
{
    const QDateTime t = QDateTime::currentDateTime();
    // Qt counts Monday as 1 to Sunday as 7, while the plan rows begin with Sunday: 7 % 7 is row 0,
    // and Monday to Saturday keep 1 to 6.
    const int day = t.date().dayOfWeek() % 7;
    const int second = t.time().msecsSinceStartOfDay() / 1000;
    const int bit = nKind == kMotionKind ? HevloRecord_Motion : HevloRecord_Alarm;
    // A period counts when it carries the kind's bit and holds the current second of the day, its
    // end excluded. A period from 28800 to 36000 covers 08:00:00 up to 09:59:59, so two periods
    // that meet at 36000 do not overlap.
    for (const Olvar_HevloTimeInfo_Day& period : week.stRecordPanInfo[day].stHevloInfoDay)
        if ((period.nRecordType & bit) && period.nStartTime <= second && second < period.nEndTime)
            return true;
    return false;
}
} // namespace

// How many seconds a minute of the packing settings lasts. Atomic, like the capture wait below,
// because the check thread reads it while a setter may run on another thread.
std::atomic<int> CMonitorMdl::s_nPackMinuteSeconds{60};
std::atomic<int> CMonitorMdl::s_nCaptureWarmUpMs{kCaptureWarmUpMs};

// Binds the check thread to CheckRecord without starting it; StartRecordCheck does that once a
// recording runs. The pool limit bounds how many devices are asked for a stream at the same time.
CMonitorMdl::CMonitorMdl(CProcessBase* receiver) : CProcessBase(receiver, false)
{
    m_recordCheckthread.SetThreadProcess(&CMonitorMdl::CheckRecord, this);
    m_openers.setMaxThreadCount(kOpenWorkers);
}

// The order of the steps matters. The running opens end before the recordings are stopped, as each
// may still add its session to the map, and the check thread ends before the sessions are
// destroyed, as CheckRecordTime walks them.
CMonitorMdl::~CMonitorMdl()
{
    StopAndJoin();
    // Opens still queued see the module stopped and drop their sessions unopened.
    m_openers.waitForDone();
    {
        // Manual, motion and alarm recordings end here too, and are reported so that they are indexed.
        std::lock_guard lock(m_sessionMutex);
        for (auto& [key, session] : m_sessionMap)
            StopWindowRecords(*session, true);
    }
    StopAllRecord();
    // Waited for without m_sessionMutex, which the block above has released: the check thread
    // takes that lock in each pass, and a wait that held it could not end.
    m_recordCheckStop.Stop();
    m_recordCheckthread.wait();
    ClearRealSession();
    // The streams' closes on their devices end before the vendor libraries do.
    CLinkCloser::WaitForAll();
}

// Names a channel in m_sessionMap, in m_openingKeys and in the channel states of CDataCenter, so
// all three must use this form. Device 12 with channel 3 gives 12:3; without the separator, device
// 1 with channel 23 would give the same key.
QString CMonitorMdl::SessionKey(int32_t lDevID, int32_t nChannel)
{
    return QStringLiteral("%1:%2").arg(lDevID).arg(nChannel);
}

// At least 1, since a minute of 0 seconds would make each file due for a split as soon as it
// begins.
void CMonitorMdl::SetPackMinuteSeconds(int seconds)
{
    s_nPackMinuteSeconds = std::max(1, seconds);
}

// A value of 0, or a negative one raised to it, makes WaitForFirstPicture return without a pause.
void CMonitorMdl::SetCaptureWarmUpMs(int ms)
{
    s_nCaptureWarmUpMs = std::max(0, ms);
}

// A handler that finds no session returns -1 and sends no answer; the handlers that succeed mostly
// answer for themselves through Ack.
int CMonitorMdl::DealWithOneRequest(Logic_Msg& msg)
{
    // A session enters the map when its open has ended. Without this wait, a close or record
    // request sent right after an open would miss the session and fail, and the stream would then
    // come up with nobody to close it.
    WaitForOpens();
    switch (msg.innerMsg.nOperate) {
    case LOT_Close_Video_By_Wnd:
        return HandleCloseVideoByWndNo(msg);
    case LOT_Close_Video_By_Camera:
        return HandleCloseVideoByCamera(msg);
    case LOT_Close_Video_By_DevID:
        return HandleCloseVideoByDevID(msg);
    case LOT_Close_All_Video:
        return HandleCloseAllVideo(msg);
    case LOT_Start_Local_Record:
        return HandleStartLocalRecord(msg);
    case LOT_Stop_Local_Record:
        return HandleStopLocalRecord(msg);
    case LOT_Start_Record:
        return HandleStartRecord(msg);
    case LOT_Stop_Record:
        return HandleStopRecord(msg);
    case LOT_Stop_Record_All:
        return StopAllRecord();
    case LOT_Start_AlarmRecord:
        HandleStartHevloAlarmRecord(msg);
        return 0;
    case LOT_Stop_AlarmRecord:
        HandleStopHevloAlarmRecord(msg);
        return 0;
    case LOT_Real_CapturePicture:
        return HandleCapturePicture(msg);
    default:
        return -1;
    }
}

int CMonitorMdl::DealWithOneNotify(Logic_Msg& msg)
{
    // An open is let past the wait so that several can run side by side; HandleOpenVideo decides
    // for itself when it has to wait.
    if (msg.innerMsg.nOperate != LOT_Open_Video)
        WaitForOpens();
    switch (msg.innerMsg.nOperate) {
    case LOT_Open_Video:
        HandleOpenVideo(msg);
        break;
    case LOT_Real_CheckSession:
        HandleCheckSession(msg);
        break;
    case LOT_SetRenderStatus:
        HandleSetPlatRenderStatus(msg);
        break;
    case LOT_Set_SupportOpenGL:
        HandleIsSupportOpenGL(msg);
        break;
    default:
        HandleSessionNotify(msg);
        break;
    }
    return 0;
}

// Login responses are the ones acted on here, as they release the open or capture that
// RequestLogin parked.
int CMonitorMdl::DealWithOneResponse(Logic_Msg& response, Logic_Msg& request)
{
    WaitForOpens();
    if (request.innerMsg.nOperate == LOT_Login_Device)
        OnLoginDeviceResponse(response, request);
    return 0;
}

// Takes one of four ways: an unknown device is answered with -1, a device not logged in sends the
// message through RequestLogin, a new channel in a free window opens on the pool, and anything
// else opens here on the module's thread. Each way ends in a NotifyVideoOpenResult, for the parked
// open from OnLoginDeviceResponse or a second pass through this method.
void CMonitorMdl::HandleOpenVideo(Logic_Msg& msg)
{
    const Inner_Msg& m = msg.innerMsg;
    const auto open = OpenVideoMsg::fromInner(m);
    const auto lDevID = int32_t(open.deviceId);
    const int32_t nChannel = open.channel;
    const int32_t nStream = open.stream;
    const int32_t nWnd = open.window;
    qCDebug(lcEngineVideo) << "CMonitorMdl::HandleOpenVideo() before";
    // The window was marked playing when the open was posted: a device not in the store frees it.
    if (!isKnownDevice(lDevID)) {
        NotifyVideoOpenResult(open.answer(-1));
        return;
    }
    // Whether the device waits for its first login, for its relogin or is logging in now, the login
    // module answers once a login is over, and the open then goes on or fails with it.
    if (CDataCenter::Instance()->GetDevStatus(uint32_t(lDevID)) != Dev_Logined) {
        RequestLogin(msg);
        return;
    }

    const QString key = SessionKey(lDevID, nChannel);
    const OlvarWindowHandle hWnd = open.hwnd;
    // An open of the same channel or window has not reached the map yet, so the search below would
    // miss it. Two sessions would then be made for one key, and the later AddRealSession would
    // destroy the earlier one.
    if (OpenRunsFor(key, nWnd))
        WaitForOpens();
    {
        // A channel new to a free window touches nothing another message may hold, so it opens beside
        // the others; a grid of windows then waits for its slowest device, not for the sum of them.
        std::lock_guard lock(m_sessionMutex);
        // A window is taken when a session plays into it, told by m_nPlayPort, whichever channel
        // that session belongs to.
        const bool windowFree =
            std::none_of(m_sessionMap.begin(), m_sessionMap.end(),
                         [nWnd](const auto& entry) { return entry.second->m_nPlayPort == nWnd; });
        if (!FindSession(key) && windowFree) {
            auto session = std::make_unique<CRealPlaySession>(lDevID, nChannel, nWnd);
            session->SetStream(nStream);
            session->SetPlayTimerType(open.tour != 0);
            OpenNewSession(std::move(session), open);
            return;
        }
    }
    // Reached when the channel has a session already or the window is taken. The lock of the block
    // above is released by now, and has to be: a running open needs m_sessionMutex to add its
    // session, so waiting with it held would not end.
    WaitForOpens();
    std::lock_guard lock(m_sessionMutex);
    CRealPlaySession* session = FindSession(key);
    if (!session) {
        session = new CRealPlaySession(lDevID, nChannel, nWnd);
        AddRealSession(key, session);
    }
    // The stream already plays with this quality in this window, so the handle is added to it and
    // the open succeeds at once. A different stream number or window goes on to OpenVideo on the
    // same session.
    if (session->m_lPlayHandle != 0 && session->GetStream() == nStream && session->m_nPlayPort == nWnd) {
        session->AddHWnd(hWnd);
        NotifyVideoOpenResult(open.answer(0));
        qCDebug(lcEngineVideo) << "CMonitorMdl::HandleOpenVideo() Mid after";
        return;
    }
    session->SetStream(nStream);
    session->SetPlayTimerType(open.tour != 0);
    qCDebug(lcEngineVideo) << "pRealsession->OpenVideo()";
    // The session stays in the map even when this fails, with the channel state untouched, so a
    // later open of the channel finds it and tries again on it.
    const bool opened = session->OpenVideo(hWnd, nWnd);
    if (opened)
        CDataCenter::Instance()->SetChnStatus(key, {1, nStream});
    NotifyVideoOpenResult(open.answer(opened ? 0 : -1));
    qCDebug(lcEngineVideo) << "CMonitorMdl::HandleOpenVideo() after";
}

// Hands a session that is not in the map yet to the pool. The caller holds m_sessionMutex, so the
// locks are taken in the order session, then open; the job takes them one after the other and
// keeps clear of the reverse order.
void CMonitorMdl::OpenNewSession(std::unique_ptr<CRealPlaySession> session, const OpenVideoMsg& open)
{
    const QString key = SessionKey(session->m_lDevID, session->m_nChannelNo);
    const int32_t nWnd = session->m_nWndId;
    {
        // Entered before the job is queued, so that WaitForOpens and OpenRunsFor count an open
        // that has not begun to run. Entered later, a message could slip in between and see
        // neither the open nor its session.
        std::lock_guard lock(m_openMutex);
        m_openingKeys.insert(key);
        m_openingWnds.insert(nWnd);
    }
    // Every queued job runs, so the job always takes the session back.
    m_openers.start([this, key, nWnd, open, raw = session.release()] {
        // Owned again from the job's first step, so when the module is stopping the session is
        // freed here, unopened and without an answer.
        std::unique_ptr<CRealPlaySession> owned(raw);
        if (!m_bExitThread) {
            // Read while the job still owns the session; after AddRealSession it belongs to the
            // map and the job leaves it alone.
            const int32_t nStream = owned->GetStream();
            const bool opened = owned->OpenVideo(open.hwnd, nWnd);
            // Added whether or not the open succeeded, and before the answer goes out, so that
            // whoever reacts to the answer finds the session.
            AddRealSession(key, owned.release());
            if (opened)
                CDataCenter::Instance()->SetChnStatus(key, {1, nStream});
            NotifyVideoOpenResult(open.answer(opened ? 0 : -1));
        }
        {
            // Done last, after the session is in the map and the result is sent. A thread that
            // returns from WaitForOpens can therefore rely on both.
            std::lock_guard lock(m_openMutex);
            m_openingKeys.erase(key);
            m_openingWnds.erase(nWnd);
        }
        m_openDone.notify_all();
    });
}

// Blocks until no open is queued or running. Not to be called with m_sessionMutex held, as the
// jobs need that lock to finish.
void CMonitorMdl::WaitForOpens()
{
    std::unique_lock lock(m_openMutex);
    // Looking at the keys is enough, since key and window are entered and erased together under
    // m_openMutex.
    m_openDone.wait(lock, [this] { return m_openingKeys.empty(); });
}

// Tells whether a queued or running open uses the channel or the window; either one is a clash.
bool CMonitorMdl::OpenRunsFor(const QString& key, int32_t nWnd)
{
    std::lock_guard lock(m_openMutex);
    return m_openingKeys.count(key) != 0 || m_openingWnds.count(nWnd) != 0;
}

// Parks the message and sends a copy of it, with a new operation and route, to the login module.
// The payload goes along unchanged, and the module's thread is free while the login runs.
void CMonitorMdl::RequestLogin(const Logic_Msg& original)
{
    Logic_Msg login = original;
    login.innerMsg.nOperate = LOT_Login_Device;
    login.innerMsg.nMsgType = LMT_Request;
    login.nSrcType = Proc_Type_Monitor;
    login.nDestType = Proc_Type_Login;
    // The number under which the original is parked. It travels with the request, and
    // OnLoginDeviceResponse uses it to get the message back.
    login.innerMsg.nContext = PushOriginalMsg(original);
    SendMsg(login);
}

// Resumes what RequestLogin parked. The device's state is reported to the application in either
// case, before the result is looked at, and a waiting open then runs again or is answered with a
// failure.
void CMonitorMdl::OnLoginDeviceResponse(const Logic_Msg& response, const Logic_Msg& request)
{
    Logic_Msg original{};
    // Nothing is parked under this number, so there is no open or capture to resume.
    if (PopOriginalMsg(request.innerMsg.nContext, original) != 0)
        return;
    const Inner_Msg& o = original.innerMsg;
    NotifyDevStatus(int32_t(ChannelMsg::fromInner(o).deviceId));
    // For a waiting open, 0, 1 and 100 count as logged in. A failed open passes a negative result
    // on, so -2 stays -2; a positive error code, or a login whose device is already lost again, is
    // answered with -1, because the open must not look successful.
    const int result = response.innerMsg.nResult;
    if ((result == 0 || result == 1) && o.nOperate == LOT_Real_CapturePicture)
        HandleCapturePicture(original);
    if (o.nOperate != LOT_Open_Video)
        return;
    const auto open = OpenVideoMsg::fromInner(o);
    const bool loggedIn =
        result == 0 || result == CLoginDeviceMdl::kAlreadyLoggedIn || result == CLoginDeviceMdl::kLoggedInNow;
    // Checked again, as a device lost at once would otherwise send the open back for another login.
    if (loggedIn && CDataCenter::Instance()->GetDevStatus(uint32_t(open.deviceId)) == Dev_Logined) {
        HandleOpenVideo(original);
        return;
    }
    // A failed login ends the waiting open here, so its window is freed for a later try.
    NotifyVideoOpenResult(open.answer(result < 0 ? result : -1));
}

// Finds the session by device and channel, not by window; the window handle goes to CloseVideo.
// Returns -1 without an answer when the device or the session is unknown.
int CMonitorMdl::HandleCloseVideoByWndNo(const Logic_Msg& msg)
{
    const auto close = CloseVideoByWndMsg::fromInner(msg.innerMsg);
    const auto lDevID = int32_t(close.deviceId);
    qCDebug(lcEngineVideo) << "CMonitorMdl::HandleCloseVideoByWndNo() before";
    if (!isKnownDevice(lDevID))
        return -1;
    const QString key = SessionKey(lDevID, close.channel);
    {
        std::lock_guard lock(m_sessionMutex);
        CRealPlaySession* session = FindSession(key);
        if (!session)
            return -1;
        // Recordings end before the stream closes and the session is deleted, since their notices
        // read file names and times out of the session.
        StopWindowRecords(*session, close.stopManualRecord);
        session->CloseVideo(close.hwnd, 0);
        DeleteRealSession(key);
    }
    CDataCenter::Instance()->SetChnStatus(key, {0, 0});
    Ack(msg, 0);
    qCDebug(lcEngineVideo) << "CMonitorMdl::HandleCloseVideoByWndNo() after";
    return 0;
}

int CMonitorMdl::HandleCloseVideoByCamera(const Logic_Msg& msg)
{
    const auto close = CloseVideoByCameraMsg::fromInner(msg.innerMsg);
    const auto lDevID = int32_t(close.deviceId);
    qCDebug(lcEngineVideo) << "CMonitorMdl::HandleCloseVideoByCamera() before";
    if (!isKnownDevice(lDevID))
        return -1;
    const QString key = SessionKey(lDevID, close.channel);
    bool closed = false;
    {
        std::lock_guard lock(m_sessionMutex);
        CRealPlaySession* session = FindSession(key);
        if (!session)
            return -1;
        // A play port of -1 means the session plays in no window. There is then nothing to stop or
        // close and the channel state is left as it is, but the session is still removed and the
        // request answered.
        if (session->m_nPlayPort != -1) {
            StopWindowRecords(*session, true);
            session->CloseVideo(0, 0);
            closed = true;
        }
        DeleteRealSession(key);
    }
    if (closed)
        CDataCenter::Instance()->SetChnStatus(key, {0, 0});
    Ack(msg, 0);
    qCDebug(lcEngineVideo) << "CMonitorMdl::HandleCloseVideoByCamera() after";
    return 0;
}

// Closes each playing channel of the device. The answer carries 0 in any case, while the return
// value is that of the last CloseVideo, or -1 when no channel was playing.
int CMonitorMdl::HandleCloseVideoByDevID(const Logic_Msg& msg)
{
    static std::atomic<int> closedChannels{0};
    const auto lDevID = int32_t(CloseVideoByDevIdMsg::fromInner(msg.innerMsg).deviceId);
    qCDebug(lcEngineVideo) << "CMonitorMdl::HandleCloseVideoByDevID() before";
    int result = -1;
    {
        std::lock_guard lock(m_sessionMutex);
        for (auto it = m_sessionMap.begin(); it != m_sessionMap.end();) {
            CRealPlaySession& session = *it->second;
            // Sessions of other devices, and those without a play handle, stay in the map.
            if (session.m_lDevID != lDevID || session.m_lPlayHandle == 0) {
                ++it;
                continue;
            }
            StopWindowRecords(session, true);
            qCDebug(lcEngineVideo) << "close channel " << ++closedChannels;
            result = session.CloseVideo(0, 0);
            // Copied out because the erase below destroys the session, and the two events after it
            // still need the numbers. The key in it->first is likewise used before the erase.
            const int32_t nChannel = session.m_nChannelNo;
            const int32_t nWnd = session.m_nWndId;
            CDataCenter::Instance()->SetChnStatus(it->first, {0, 0});
            it = m_sessionMap.erase(it);
            emitMonitorEvent(Msg_ChannelControl, ChannelControlEvent_DisConnect, lDevID, nChannel, nWnd);
            emitMonitorEvent(Msg_VideoWindowControl, VideoWindowControlEvent_CloseVideo, lDevID, nChannel,
                             nWnd);
        }
    }
    Ack(msg, 0);
    qCDebug(lcEngineVideo) << "CMonitorMdl::HandleCloseVideoByDevID() after";
    return result;
}

// Unlike the close by device, this takes sessions without a play handle too, and also clears the
// local record mark of each channel.
int CMonitorMdl::HandleCloseAllVideo(const Logic_Msg& msg)
{
    {
        std::lock_guard lock(m_sessionMutex);
        for (auto& [key, session] : m_sessionMap) {
            StopWindowRecords(*session, true);
            session->CloseVideo(0, 0);
            CDataCenter::Instance()->SetChnStatus(key, {0, 0});
            CDataCenter::Instance()->SetLocalRecord(key, false);
        }
        m_sessionMap.clear();
    }
    // The recordings' reports went out before this answer, so they are indexed once it arrives.
    Ack(msg, 0);
    return 0;
}

// Drops the device's playing sessions after its connection was lost. The recordings are stopped as
// cut, so their reported end is the last write to the file and not the moment this message is
// handled.
void CMonitorMdl::HandleCheckSession(const Logic_Msg& msg)
{
    const auto lDevID = int32_t(RealCheckSessionMsg::fromInner(msg.innerMsg).deviceId);
    std::lock_guard lock(m_sessionMutex);
    for (auto it = m_sessionMap.begin(); it != m_sessionMap.end();) {
        CRealPlaySession& session = *it->second;
        if (session.m_lDevID != lDevID || session.m_lPlayHandle == 0) {
            ++it;
            continue;
        }
        StopWindowRecords(session, true, true);
        session.CloseVideo(0, 0);
        it = m_sessionMap.erase(it);
    }
}

// Ends the two recordings that a user or the settings start: the manual one in the m_bRecord
// fields, if bManual asks for it, and the one by settings in the fields ending in 1. The caller
// holds m_sessionMutex. With bCut, a file last written at 1000 whose loss is noticed at 1030 is
// reported as ending at 1000.
void CMonitorMdl::StopSessionRecords(CRealPlaySession& session, bool bManual, bool bCut)
{
    if (bManual && session.m_bRecord) {
        const uint32_t written = bCut ? lastWrite(session, session.m_strFileDir, session.m_strFileName) : 0;
        session.StopLocalRecord();
        NotifyLocalRecordInfo(session.m_nWndId, session.m_lDevID, session.m_nChannelNo, 0,
                              session.m_lTimebegine,
                              endOf(written, session.m_lTimebegine, session.m_lTimeEnd),
                              session.m_strFileName, session.m_strFileDir, kRecordTypeManual);
    }
    if (!session.m_bRecord1)
        return;
    const uint32_t written = bCut ? lastWrite(session, session.m_strFileDir1, session.m_strFileName1) : 0;
    // A stop that returns false sends no notice. The manual recording above has no such check and
    // is reported whenever it was running.
    if (session.StopRecord())
        NotifyLocalRecordInfo(session.m_nWndId, session.m_lDevID, session.m_nChannelNo, 0,
                              session.m_lTimebegine1,
                              endOf(written, session.m_lTimebegine1, session.m_lTimeEnd1),
                              session.m_strFileName1, session.m_strFileDir1, settingsRecordType());
}

// Needs a session that is already in the map, as it does not open a stream itself. A second start
// while one runs returns -1 and leaves the running file alone.
int CMonitorMdl::HandleStartLocalRecord(const Logic_Msg& msg)
{
    const auto start = StartLocalRecordMsg::fromInner(msg.innerMsg);
    const QString key = SessionKey(int32_t(start.deviceId), start.channel);
    bool started = false;
    {
        std::lock_guard lock(m_sessionMutex);
        CRealPlaySession* session = FindSession(key);
        if (!session || session->m_bRecord)
            return -1;
        started = session->StartLocalRecord(0, QString::fromUtf8(start.folder));
        // Called under the lock, as it reads the file name and start time that the start has just
        // set in the session.
        if (started)
            RememberOpen(*session, LocalRecord_PlayLibrary);
    }
    CDataCenter::Instance()->SetLocalRecord(key, started);
    if (!started)
        return -1;
    StartRecordCheck();
    Ack(msg, 0);
    return 0;
}

// The lock is held to the end because the notice reads the session's fields, and it is sent after
// the stop, which sets the end time.
int CMonitorMdl::HandleStopLocalRecord(const Logic_Msg& msg)
{
    const auto stop = StopLocalRecordMsg::fromInner(msg.innerMsg);
    std::lock_guard lock(m_sessionMutex);
    CRealPlaySession* session = FindSession(SessionKey(int32_t(stop.deviceId), stop.channel));
    if (!session || !session->m_bRecord)
        return -1;
    session->StopLocalRecord();
    Ack(msg, 0);
    NotifyLocalRecordInfo(session->m_nWndId, session->m_lDevID, session->m_nChannelNo, 0,
                          session->m_lTimebegine, session->m_lTimeEnd, session->m_strFileName,
                          session->m_strFileDir, kRecordTypeManual);
    return 0;
}

// One disk with more free space than the reserve is enough. A reserve of 2 in the record plan
// service becomes 2048 MiB, so a disk with 2048 MiB free does not count and one with 2049 does.
// The settings are copied under their lock and the disks are asked after it is released.
bool CMonitorMdl::HasRoomToRecord()
{
    const auto data = CRecordData::Instance();
    QStringList disks;
    int64_t reserveMiB = 0;
    {
        std::lock_guard lock(data->m_mutex);
        if (isRecordPlanService()) {
            data->getdiskInfo();
            disks = data->_hevloDisks;
            // The plan keeps its reserve in GiB, as the disk check reads it.
            reserveMiB = int64_t(data->_Hevlo_nDiskReserveSpace) * 1024;
        } else {
            disks = data->_disks;
            reserveMiB = data->_nLeaveSpace;
        }
    }
    disks.removeAll(QString());
    // With no disk configured the caller is held up for a moment before it fails, which slows down
    // a caller that keeps asking.
    if (disks.isEmpty()) {
        QThread::msleep(kNoDiskSleepMs);
        return false;
    }
    for (const QString& disk : disks)
        if (freeMiB(disk) > reserveMiB)
            return true;
    return false;
}

// Starts the recording by settings. Returns -1 when there is no room, no session, the same window
// is recording already or the session cannot start the file.
int CMonitorMdl::HandleStartRecord(const Logic_Msg& msg)
{
    const auto start = StartRecordMsg::fromInner(msg.innerMsg);
    // Checked before m_sessionMutex is taken, because it may sleep and asks the file system.
    if (!HasRoomToRecord())
        return -1;
    const auto lDevID = int32_t(start.deviceId);
    {
        std::lock_guard lock(m_sessionMutex);
        CRealPlaySession* session = FindSession(SessionKey(lDevID, start.channel));
        if (!session)
            return -1;
        if (session->m_bRecord1) {
            if (start.window == session->m_nWndId)
                return -1;
            // The running recording moves to another window. It is stopped and reported first,
            // while m_nWndId still holds the old number: the notice carries that number, and the
            // path of the file is built from it.
            StopWindowRecords(*session, false);
            session->m_nWndId = start.window;
        }
        // The host logs a start only for a recording that runs.
        if (!session->StartRecord(0, QString::fromUtf8(start.folder)))
            return -1;
        RememberOpen(*session, LocalRecord_Manual);
        emitMonitorEvent(Msg_DeviceControl, DeviceControlEvent_GetStartRecordLogInfo, lDevID, start.channel,
                         start.window);
    }
    StartRecordCheck();
    Ack(msg, 0);
    return 0;
}

// The counterpart of HandleStartRecord: event and answer go out before the stop notice, whose end
// time and file name are read after StopRecord.
int CMonitorMdl::HandleStopRecord(const Logic_Msg& msg)
{
    const auto stop = StopRecordMsg::fromInner(msg.innerMsg);
    const auto lDevID = int32_t(stop.deviceId);
    std::lock_guard lock(m_sessionMutex);
    CRealPlaySession* session = FindSession(SessionKey(lDevID, stop.channel));
    if (!session || !session->m_bRecord1)
        return -1;
    session->StopRecord();
    emitMonitorEvent(Msg_DeviceControl, DeviceControlEvent_GetStopRecordLogInfo, lDevID, stop.channel, -1);
    Ack(msg, 0);
    NotifyLocalRecordInfo(session->m_nWndId, lDevID, stop.channel, 0, session->m_lTimebegine1,
                          session->m_lTimeEnd1, session->m_strFileName1, session->m_strFileDir1,
                          settingsRecordType());
    return 0;
}

// Ends the recordings by settings in all sessions and leaves the manual ones running. Motion and
// alarm recordings are included in the record plan service alone. No answer is sent from here, and
// the result is 1 even when nothing was recording.
int CMonitorMdl::StopAllRecord()
{
    std::lock_guard lock(m_sessionMutex);
    for (auto& [key, session] : m_sessionMap) {
        StopSessionRecords(*session, false);
        if (isRecordPlanService())
            StopEventRecords(*session, 1);
    }
    return 1;
}

// Notes a file that has just been opened with the storage manager. To be called after a successful
// start and under m_sessionMutex, as it copies the names and times that the start has set.
void CMonitorMdl::RememberOpen(const CRealPlaySession& session, LocalRecordKind nKind)
{
    LocalRecordFile record;
    record.nWnd = session.m_nWndId;
    record.lDevID = uint32_t(session.m_lDevID);
    record.nChannel = session.m_nChannelNo;
    QString folder;
    QString file;
    // Each kind keeps its own start time, folder and file in the session, and this picks the
    // matching set. A wrong pairing would note the path of another recording.
    switch (nKind) {
    case LocalRecord_PlayLibrary:
        std::tie(record.nType, record.tmStart, folder, file) =
            std::tuple(kRecordTypeManual, session.m_lTimebegine, session.m_strFileDir, session.m_strFileName);
        break;
    case LocalRecord_Manual:
        std::tie(record.nType, record.tmStart, folder, file) = std::tuple(
            settingsRecordType(), session.m_lTimebegine1, session.m_strFileDir1, session.m_strFileName1);
        break;
    case LocalRecord_Motion:
        std::tie(record.nType, record.tmStart, folder, file) =
            std::tuple(kRecordTypeMotion, session.m_lMotionTimebegine1, session.m_strMotionFileDir1,
                       session.m_strMotionFileName1);
        break;
    case LocalRecord_Alarm:
        std::tie(record.nType, record.tmStart, folder, file) =
            std::tuple(kRecordTypeAlarm, session.m_lAlarmTimebegine1, session.m_strAlarmFileDir1,
                       session.m_strAlarmFileName1);
        break;
    }
    record.strPath = LocalRecordFilePath(folder, record.nWnd, file);
    // For a device that is no longer in the store the provider keeps its default, and the file is
    // remembered all the same.
    if (const std::optional<Olvar_DeviceInfo> dev = CDataCenter::Instance()->FindDevcInfo(session.m_lDevID))
        record.nProvider = dev->vendorType;
    // The engine's own AVI files need their index and counts; the play library keeps its files whole.
    const bool finish = nKind != LocalRecord_PlayLibrary && file.endsWith(QLatin1String(".avi"));
    CStorageManager::Instance()->RememberOpenRecord(record, finish);
}

// Ends the motion and the alarm recording through one lambda. Times, names and folders go in by
// reference, so the notice sees what the stop has changed, and nContinue is passed on to it
// unchanged. The caller holds m_sessionMutex.
void CMonitorMdl::StopEventRecords(CRealPlaySession& session, int nContinue, bool bCut)
{
    // The stop sets the end time and may rename the file, which the notice reads after it.
    const auto stop = [&](bool running, bool (CRealPlaySession::*stopKind)(), const uint32_t& start,
                          const uint32_t& end, const QString& file, const QString& folder, int nType) {
        if (!running)
            return;
        const uint32_t written = bCut ? lastWrite(session, folder, file) : 0;
        if ((session.*stopKind)())
            NotifyLocalRecordInfo(session.m_nWndId, session.m_lDevID, session.m_nChannelNo, nContinue, start,
                                  endOf(written, start, end), file, folder, nType);
    };
    stop(session.m_bMotionRecord1, &CRealPlaySession::StopMotionRecord, session.m_lMotionTimebegine1,
         session.m_lMotionTimeEnd1, session.m_strMotionFileName1, session.m_strMotionFileDir1,
         kRecordTypeMotion);
    stop(session.m_bAlarmRecord1, &CRealPlaySession::StopAlarmRecord, session.m_lAlarmTimebegine1,
         session.m_lAlarmTimeEnd1, session.m_strAlarmFileName1, session.m_strAlarmFileDir1, kRecordTypeAlarm);
}

// Ends what a channel records before it closes or moves to another window; bManual decides whether
// the manual recording ends as well. The event recordings are reported with 0, as not going on.
void CMonitorMdl::StopWindowRecords(CRealPlaySession& session, bool bManual, bool bCut)
{
    StopSessionRecords(session, bManual, bCut);
    StopEventRecords(session, 0, bCut);
}

// Starts a motion or alarm recording if the plan allows the kind at this time, or counts one more
// alarm when it already runs. HandleStopHevloAlarmRecord takes the count down again, and
// CheckRecordTime ends the file.
void CMonitorMdl::HandleStartHevloAlarmRecord(const Logic_Msg& msg)
{
    const auto alarm = StartAlarmRecordMsg::fromInner(msg.innerMsg);
    Olvar_HevloTime week{};
    if (CDataCenter::Instance()->getHevloTimeByIDandChannel(&week, int32_t(alarm.deviceId), alarm.channel,
                                                            1) <= 0 ||
        !planAllows(week, alarm.alarmType))
        return;
    QString folder;
    {
        // The folder is copied and the settings lock released before m_sessionMutex is taken, so
        // the two are not held together here; CheckRecordTime does the same.
        const auto data = CRecordData::Instance();
        std::lock_guard lock(data->m_mutex);
        folder = data->path;
    }
    std::lock_guard lock(m_sessionMutex);
    CRealPlaySession* session = FindSession(SessionKey(int32_t(alarm.deviceId), alarm.channel));
    if (!session)
        return;
    const bool motion = alarm.alarmType == kMotionKind;
    bool& running = motion ? session->m_bMotionRecord1 : session->m_bAlarmRecord1;
    int32_t& pending = motion ? session->m_nGetMotionStopCommond : session->m_nGetAlarmStopCommond;
    if (running) {
        // Alarms can overlap. Two starts give 2, the first stop leaves 1 and the file goes on, and
        // the second leaves 0, after which the delay decides when it ends.
        ++pending;
        return;
    }
    // No recording runs, so a count left over from an earlier one is replaced and not added to.
    pending = 1;
    if (folder.isEmpty())
        return;
    if (motion ? session->StartMotionRecord(folder) : session->StartAlarmRecord(folder)) {
        RememberOpen(*session, motion ? LocalRecord_Motion : LocalRecord_Alarm);
        StartRecordCheck();
    }
}

// Does not stop the file. It lowers the count and notes when the alarm ended, and CheckRecordTime
// ends the recording once the count is 0 and the delay has passed since that time.
void CMonitorMdl::HandleStopHevloAlarmRecord(const Logic_Msg& msg)
{
    const auto alarm = StopAlarmRecordMsg::fromInner(msg.innerMsg);
    std::lock_guard lock(m_sessionMutex);
    CRealPlaySession* session = FindSession(SessionKey(int32_t(alarm.deviceId), alarm.channel));
    if (!session)
        return;
    if (alarm.alarmType == kMotionKind) {
        // Kept at 0 or above, since the check compares the count with exactly 0: a surplus stop
        // that made it -1 would keep the file from ending by the delay.
        session->m_nGetMotionStopCommond = std::max(0, session->m_nGetMotionStopCommond - 1);
        session->m_lMotionTimeEnd1 = alarm.tmEnd;
    } else {
        session->m_nGetAlarmStopCommond = std::max(0, session->m_nGetAlarmStopCommond - 1);
        session->m_lAlarmTimeEnd1 = alarm.tmEnd;
    }
}

// Called after each successful start of a recording; it does nothing while the thread runs.
void CMonitorMdl::StartRecordCheck()
{
    if (m_recordCheckthread.isRunning())
        return;
    // Cleared before the start, as a stop mark left set would end the loop in CheckRecord at its
    // first test.
    m_recordCheckStop.Reset();
    m_recordCheckthread.start(QThread::InheritPriority);
}

// The body of the check thread, which gets the module as its user pointer. Passes follow each
// other with a pause between them, so a split or end comes up to one pause, plus the time of a
// pass, after it is due.
uint32_t CMonitorMdl::CheckRecord(void* user)
{
    auto* self = static_cast<CMonitorMdl*>(user);
    while (!self->m_recordCheckStop.Stopped()) {
        self->CheckRecordTime();
        self->m_recordCheckStop.SleepFor(kRecordCheckMs);
    }
    return 0;
}

// One pass over all sessions: files that have reached their packing length are closed and
// reported, and motion or alarm files whose alarm is over are ended. Settings and time are read
// once, so all sessions are judged by the same values.
void CMonitorMdl::CheckRecordTime()
{
    storage_config_t storage;
    CDataCenter::Instance()->GetStorageConfig(&storage);
    const int64_t minute = s_nPackMinuteSeconds;
    // An interval of 10 with 60 seconds to the minute gives 600 seconds; an interval of 0 stands
    // for not set and falls back to kManualPackMinutes.
    const int64_t manualPack =
        (storage._handlePackInterval != 0 ? storage._handlePackInterval : kManualPackMinutes) * minute;
    int64_t packSeconds = 0;
    int64_t alarmDelay = 0;
    {
        const auto data = CRecordData::Instance();
        std::lock_guard lock(data->m_mutex);
        packSeconds = (isRecordPlanService() ? data->_Hevlo_nFilePacketTime : data->_nPacageTime) * minute;
        alarmDelay = data->_Hevlo_nAlarmRecordDelayTime;
    }
    // Held in 64 bits with a sign, so a start time ahead of the clock gives a negative age. In
    // unsigned 32 bits the age would wrap to a huge number and split the file at once.
    const int64_t t = now();
    const bool plan = isRecordPlanService();
    std::lock_guard lock(m_sessionMutex);
    for (auto& [key, s] : m_sessionMap) {
        CRealPlaySession& session = *s;
        if (session.m_bRecord && t - session.m_lTimebegine >= manualPack) {
            // Copied before the stop, so that the report and the restart both use the folder the
            // finished file was written to.
            const QString folder = session.m_strFileDir;
            session.StopLocalRecord();
            NotifyLocalRecordInfo(session.m_nWndId, session.m_lDevID, session.m_nChannelNo, 1,
                                  session.m_lTimebegine, session.m_lTimeEnd, session.m_strFileName, folder,
                                  kRecordTypeManual);
            if (session.StartLocalRecord(0, folder))
                RememberOpen(session, LocalRecord_PlayLibrary);
        }
        // StopRecord comes last in the condition, so it runs for files that are due and no others.
        // The next file is not started in this pass; a recording by settings begins in
        // HandleStartRecord.
        if (session.m_bRecord1 && t - session.m_lTimebegine1 >= packSeconds && session.StopRecord())
            NotifyLocalRecordInfo(session.m_nWndId, session.m_lDevID, session.m_nChannelNo, 1,
                                  session.m_lTimebegine1, session.m_lTimeEnd1, session.m_strFileName1,
                                  session.m_strFileDir1, settingsRecordType());
        // Motion and alarm recordings are split and ended by time in the record plan service
        // alone.
        if (!plan)
            continue;
        // Binds the fields and methods of one kind of recording, so that motion and alarm share
        // the steps below. The members are references into the session: a value read after the
        // stop is the one the stop has left there.
        struct Kind
        {
            bool& running;
            uint32_t& begin;
            uint32_t& end;
            QString& file;
            QString& folder;
            int32_t& pending;
            int type;
            bool (CRealPlaySession::*start)(const QString&);
            bool (CRealPlaySession::*stop)();
            LocalRecordKind kind;
        };
        for (const Kind& k :
             {Kind{session.m_bMotionRecord1, session.m_lMotionTimebegine1, session.m_lMotionTimeEnd1,
                   session.m_strMotionFileName1, session.m_strMotionFileDir1, session.m_nGetMotionStopCommond,
                   kRecordTypeMotion, &CRealPlaySession::StartMotionRecord,
                   &CRealPlaySession::StopMotionRecord, LocalRecord_Motion},
              Kind{session.m_bAlarmRecord1, session.m_lAlarmTimebegine1, session.m_lAlarmTimeEnd1,
                   session.m_strAlarmFileName1, session.m_strAlarmFileDir1, session.m_nGetAlarmStopCommond,
                   kRecordTypeAlarm, &CRealPlaySession::StartAlarmRecord, &CRealPlaySession::StopAlarmRecord,
                   LocalRecord_Alarm}}) {
            if (!k.running)
                continue;
            // With a packing length of 600, a file begun at 1000 is split at 1600. Without a split
            // it ends when no alarm is pending and the delay has passed: an alarm that ended at
            // 1200 with a delay of 30 ends the file at 1230.
            const bool split = t - k.begin >= packSeconds;
            if (!split && !(k.pending == 0 && t - k.end >= alarmDelay))
                continue;
            // The session keeps the kind's subfolder; a restart is given the record folder itself.
            const QString root = k.folder.left(k.folder.lastIndexOf('/'));
            if (!(session.*k.stop)())
                continue;
            NotifyLocalRecordInfo(session.m_nWndId, session.m_lDevID, session.m_nChannelNo, 1, k.begin, k.end,
                                  k.file, k.folder, k.type);
            // A split goes on in a new file, which is remembered like the first; an end by the
            // delay stops here. The root for a folder such as /rec/sub is /rec, since passing the
            // subfolder would nest it one level deeper at each split.
            if (split && (session.*k.start)(root))
                RememberOpen(session, k.kind);
        }
    }
}

// Takes a picture from the playing stream, or opens one for the moment on the spare decode channel
// and closes it again. Returns 0 on each way; the sender learns of success through the answer,
// which is left out when the capture failed or was asked to be quiet.
int CMonitorMdl::HandleCapturePicture(Logic_Msg& msg)
{
    const auto capture = CapturePictureMsg::fromInner(msg.innerMsg);
    const auto lDevID = int32_t(capture.deviceId);
    // The message is parked until the login response, and OnLoginDeviceResponse may then call this
    // method again with it.
    if (CDataCenter::Instance()->GetDevStatus(uint32_t(lDevID)) != Dev_Logined) {
        RequestLogin(msg);
        return 0;
    }
    const QString key = SessionKey(lDevID, capture.channel);
    bool captured = false;
    {
        std::unique_lock lock(m_sessionMutex);
        CRealPlaySession* session = FindSession(key);
        if (!session) {
            session = new CRealPlaySession(lDevID, capture.channel, kSpareDecodeChannel);
            AddRealSession(key, session);
        }
        // Remembered before the open below changes the handle. It decides at the end whether the
        // stream belongs to a viewer and stays, or was opened for this picture and is closed and
        // removed.
        const bool wasPlaying = session->m_lPlayHandle != 0;
        // A stream that does not open has no picture to wait for. The wait for one never holds the
        // session lock; only this module's thread removes sessions, so the session outlives it.
        if (!wasPlaying && session->OpenVideo(0, kSpareDecodeChannel)) {
            // Released for the wait so that the check thread and GetRecordState can go on, and
            // taken again before the session is used for the capture.
            lock.unlock();
            WaitForFirstPicture(*session);
            lock.lock();
        }
        captured = session->CapturePicture(QString::fromUtf8(capture.path));
        if (!wasPlaying) {
            session->CloseVideo(0, 0);
            DeleteRealSession(key);
        }
    }
    if (captured && !capture.quiet)
        Ack(msg, 0);
    return 0;
}

// Polls until the decoder knows the picture size, which shows that a first picture has been
// decoded, and gives up at the deadline or when the module stops. Reports nothing back; the
// capture itself shows whether there was a picture.
void CMonitorMdl::WaitForFirstPicture(const CRealPlaySession& session) const
{
    CDecodeChannel* channel = CDecodeManager::Instance()->GetDecodeChannel(session.m_nPlayPort);
    // The steady clock keeps the wait at its length when the system time is changed meanwhile.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(s_nCaptureWarmUpMs);
    int width = 0;
    int height = 0;
    // Without a decode channel the left part holds throughout, so the loop waits for the deadline
    // or the stop and does not touch the null pointer.
    while ((!channel || !channel->GetVideoSize(0, &width, &height)) && !m_bExitThread &&
           std::chrono::steady_clock::now() < deadline)
        QThread::msleep(kCapturePollMs);
}

// Switches drawing on or off for the sessions playing in a range of windows; window numbers
// without a session are passed over.
void CMonitorMdl::HandleSetPlatRenderStatus(const Logic_Msg& msg)
{
    const auto render = SetRenderStatusMsg::fromInner(msg.innerMsg);
    const bool show = render.show;
    std::lock_guard lock(m_sessionMutex);
    // The end is exclusive, and -1 asks for a single window: first 4 with end -1 gives 5 and
    // touches window 4, while first 0 with end 4 touches windows 0 to 3.
    const int last = render.endWindow == -1 ? render.firstWindow + 1 : render.endWindow;
    for (int wnd = render.firstWindow; wnd < last; ++wnd)
        for (auto& [key, session] : m_sessionMap)
            if (session->m_nPlayPort == wnd)
                session->SetRenderStatus(show);
}

void CMonitorMdl::HandleIsSupportOpenGL(const Logic_Msg& msg)
{
    CDataCenter* data = CDataCenter::Instance();
    // A value of -1 means not probed yet. The first notice stores 1 or 0, and later ones keep that
    // result without probing again.
    if (data->m_nSupportOpenGL != -1)
        return;
    const auto openGL = SupportOpenGLMsg::fromInner(msg.innerMsg);
    COpenGLThread probe(openGL.port, openGL.hwnd, nullptr);
    data->m_nSupportOpenGL = probe.IsSupportOpenGL() ? 1 : 0;
}

// Handles the notices that change a running stream. The fluency level applies to all sessions and
// is also stored in CDataCenter; the others act on one channel and are dropped when it has no
// session or the operation is unknown.
void CMonitorMdl::HandleSessionNotify(const Logic_Msg& msg)
{
    const Inner_Msg& m = msg.innerMsg;
    if (m.nOperate == LOT_Set_FluencyLevel) {
        const int32_t level = SetFluencyLevelMsg::fromInner(m).level;
        CDataCenter::Instance()->m_nFluencyLevel = level;
        std::lock_guard lock(m_sessionMutex);
        for (auto& [key, session] : m_sessionMap)
            session->SetFluencyLevel(level);
        return;
    }
    // The others each name one channel, in the same places.
    const auto target = ChannelMsg::fromInner(m);
    std::lock_guard lock(m_sessionMutex);
    CRealPlaySession* session = FindSession(SessionKey(int32_t(target.deviceId), target.channel));
    if (!session)
        return;
    Logic_Msg out{};
    switch (m.nOperate) {
    case LOT_Open_Audio:
    case LOT_Close_Audio: {
        const bool open = m.nOperate == LOT_Open_Audio;
        if (open)
            session->OpenSound();
        else
            session->CloseSound();
        out.innerMsg = MakeInnerNotify(SoundStateMsg{
            .deviceId = target.deviceId, .channel = target.channel, .open = open ? 1 : 0, .result = -1});
        NotifyApp(out);
        break;
    }
    case LOT_Real_Adjust_Color: {
        const auto color = AdjustColorMsg::fromInner(m);
        session->AdjustColor(color.brightness, color.contrast, color.saturation, color.hue);
        out.innerMsg = MakeInnerNotify(
            VideoColorMsg{.deviceId = target.deviceId, .channel = target.channel, .result = -1});
        NotifyApp(out);
        break;
    }
    case LOT_Real_Range: {
        const auto region = DisplayRegionMsg::fromInner(m);
        session->RegionEnlarge(region.hwnd, QPoint(region.startX, region.startY),
                               QPoint(region.endX, region.endY), region.width, region.height, region.enable);
        break;
    }
    default:
        break;
    }
}

void CMonitorMdl::Ack(const Logic_Msg& request, int result)
{
    Logic_Msg ack{};
    CreateMsgAck(request, ack, result);
    SendMsg(ack);
}

// Sets type and route itself, so callers fill in the operation and payload alone. It is also
// reached from the open jobs and the check thread, so SendMsg is called from more threads than the
// module's own.
void CMonitorMdl::NotifyApp(Logic_Msg& msg)
{
    msg.innerMsg.nMsgType = LMT_Notify;
    msg.nSrcType = Proc_Type_Monitor;
    msg.nDestType = Proc_Type_App;
    SendMsg(msg);
}

void CMonitorMdl::NotifyVideoOpenResult(const OpenVideoResultMsg& result)
{
    Logic_Msg msg{};
    msg.innerMsg.nOperate = LOT_Notify_Open_Video_Result;
    result.toInner(msg.innerMsg);
    NotifyApp(msg);
}

void CMonitorMdl::NotifyDevStatus(int32_t lDevID)
{
    Logic_Msg msg{};
    msg.innerMsg.nOperate = DevStatusMsg::kOperate;
    DevStatusMsg{uint32_t(lDevID)}.toInner(msg.innerMsg);
    NotifyApp(msg);
}

// Reports a closed file to the application. nContinue travels as the recording field:
// StopWindowRecords and the stop handlers send 0, while a split or timed end in CheckRecordTime
// sends 1. Name and folder are converted to UTF-8 for the message.
void CMonitorMdl::NotifyLocalRecordInfo(int32_t nWnd, int32_t lDevID, int32_t nChannel, int nContinue,
                                        uint32_t tmStart, uint32_t tmEnd, const QString& strFile,
                                        const QString& strFolder, int nType)
{
    Logic_Msg msg{};
    msg.innerMsg.nOperate = LOT_Notify_LocalRecord_Stop;
    LocalRecordStopMsg{.window = nWnd,
                       .deviceId = uint32_t(lDevID),
                       .channel = nChannel,
                       .recording = nContinue,
                       .tmStart = tmStart,
                       .tmEnd = tmEnd,
                       .recordType = nType,
                       .file = strFile.toUtf8(),
                       .folder = strFolder.toUtf8()}
        .toInner(msg.innerMsg);
    NotifyApp(msg);
}

// Gives 0 for a channel without a session. It does not wait for running opens, so a channel that
// is still opening for the first time gives 0 too.
int CMonitorMdl::GetRecordState(int32_t lDevID, int32_t nChannel)
{
    std::lock_guard lock(m_sessionMutex);
    CRealPlaySession* session = FindSession(SessionKey(lDevID, nChannel));
    return session ? session->GetRecordState() : 0;
}

// The map keeps ownership. The caller must hold m_sessionMutex for the search and know that the
// pointer ends with the map entry, for example through DeleteRealSession.
CRealPlaySession* CMonitorMdl::FindSession(const QString& key)
{
    const auto it = m_sessionMap.find(key);
    return it == m_sessionMap.end() ? nullptr : it->second.get();
}

// Takes ownership of the session and destroys one already stored under the key. HandleOpenVideo
// and HandleCapturePicture call this with m_sessionMutex held, so the mutex must let its own
// thread lock it again.
void CMonitorMdl::AddRealSession(const QString& key, CRealPlaySession* session)
{
    std::lock_guard lock(m_sessionMutex);
    m_sessionMap[key].reset(session);
}

// Destroys the session, so pointers from FindSession are dead afterwards. A key that is not in the
// map is ignored.
void CMonitorMdl::DeleteRealSession(const QString& key)
{
    std::lock_guard lock(m_sessionMutex);
    m_sessionMap.erase(key);
}

// The last step for the sessions in the destructor, when neither an open job nor the check thread
// can still be using one.
void CMonitorMdl::ClearRealSession()
{
    std::lock_guard lock(m_sessionMutex);
    m_sessionMap.clear();
}
