/*
 * Turns live view, recording, capture, audio and PTZ calls into messages for the logic modules,
 * and turns the answers into window state and host events. Opening a video changes its
 * CPlayWndInfo at once and only then posts the work, so an answer may arrive when the window
 * already shows something else; open counts sent along with the messages let the late answer be
 * recognised. Windows, talk device and run status are shared through CGlobalAppData. The tour in
 * m_monitorProcess opens windows by itself and has to be stopped before they are closed.
 */
#include "CMonitorHandle.h"

#include "CMonitorProcess.h"
#include "OlvarRemoteConfigDefine.h"
#include "decode/CDecodeManager.h"
#include "decode/LocalRecordPath.h"
#include "global/DataCenterRecords.h"
#include "global/EngineLog.h"
#include "global/LogicOperate.h"
#include "global/msg/ConfigureMsgs.h"
#include "global/msg/DeviceMsgs.h"
#include "global/msg/LiveViewMsgs.h"
#include "global/msg/MsgCodec.h"
#include "global/msg/RecordMsgs.h"
#include "handler/CAppThread.h"
#include "logic/CLogicMdl.h"
#include "store/CDataCenter.h"
#include "store/CGlobalAppData.h"
#include "store/CStorageManager.h"

#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <mutex>

namespace {
// Guards creation, tour stop and deletion of the handle. It is not recursive, and the two requests
// registered in Instance lock it again, so they must not be run by code that already holds it.
std::mutex g_monitorHandleMutex;
CMonitorHandle* g_monitorHandle = nullptr;

// The value getColor reports for a setting the decode channel leaves unset.
constexpr int kColorQuery = 64;

CGlobalAppData* appData()
{
    return CGlobalAppData::Instance();
}

void emitHandleEvent(int32_t kind, int32_t event, int32_t device, int32_t value1, int32_t value2,
                     const char* text = nullptr, uint32_t last = 0)
{
    appData()->sendAppMessage(kind, event, device, value1, value2, text, nullptr, last);
}

// By value, so that callers can pass temporaries while SendLogicMsg still gets a message it can
// write the sequence into.
void post(Inner_Msg msg)
{
    CAppThread::SendLogicMsg(msg);
}

// Builds a zeroed message with its operation, type, device and channel. Callers with more to say
// lay a typed message over it with toInner afterwards.
Inner_Msg message(int32_t nOperate, int32_t nMsgType, uint32_t lDevID = 0, int32_t nChannel = 0)
{
    Inner_Msg msg{};
    msg.nOperate = nOperate;
    msg.nMsgType = nMsgType;
    ChannelMsg{.deviceId = lDevID, .channel = nChannel}.toInner(msg);
    return msg;
}

// Device 12, channel 3 gives "12:3". Channel status and local recording state are both looked up
// by this text, so the format must be the same for writing and reading.
QString channelKey(uint32_t lDevID, int nChannel)
{
    return QStringLiteral("%1:%2").arg(lDevID).arg(nChannel);
}

// Open somewhere, as the data centre's channel status says.
bool channelOpen(uint32_t lDevID, int nChannel)
{
    __CHANEL_STATUS status{};
    // A channel the data centre does not know counts as closed.
    return CDataCenter::Instance()->GetChnStatus(channelKey(lDevID, nChannel), &status) && status.status != 0;
}

// Accepts null, so a lookup result can be tested directly. It looks at the play type, while
// isPlaying looks at the status; the two are set separately.
bool isLive(const CPlayWndInfo* wnd)
{
    return wnd && wnd->GetPlayType() == Play_Type_Real;
}

bool isPlaying(const CPlayWndInfo* wnd)
{
    return wnd && wnd->GetStatus() == Play_Status_Play;
}

// The live and alarm windows showing the device are free at once; its sessions close behind.
void resetDeviceWindows(uint32_t lDevID)
{
    for (int n = 0; n < CGlobalAppData::kLiveWindowCount; ++n) {
        CPlayWndInfo* wnd = appData()->GetPlayWndInfo(n);
        // A live window must also be in live play, so one used for another play type keeps its
        // content. An alarm window needs only the matching device.
        if (isLive(wnd) && wnd->GetDeviceID() == lDevID)
            wnd->Reset();
    }
    for (int n = 0; n < CGlobalAppData::kAlarmWindowCount; ++n) {
        CPlayWndInfo* wnd = appData()->GetPlayAlarmWndInfo(n);
        if (wnd && wnd->GetDeviceID() == lDevID)
            wnd->Reset();
    }
}

// The time goes down to milliseconds, 17 digits in all, so captures taken within one second get
// different names and sort by time.
QString defaultCapturePath()
{
    return QStringLiteral("%1/%2.bmp")
        .arg(CDataCenter::Instance()->GetCapturePath(),
             QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmsszzz")));
}

// Maps a range of commands, both ends included, to one operation. The ranges rely on the numeric
// order of the PTZControlType values, so a value inserted between two ends joins that route.
struct PtzRoute
{
    int nFirst;
    int nLast;
    int32_t nOperate;
};
// Up to RightDown move the head; Narrow to IRISClose drive the lens.
constexpr PtzRoute kPtzRoutes[] = {
    {PTZControlType_Up, PTZControlType_RightDown, LOT_PTZ_Direction},
    {PTZControlType_Narrow, PTZControlType_IRISClose, LOT_PTZ_Camera},
    {PTZControlType_AddPoint, PTZControlType_AddPoint, LOT_PTZ_AddPoint},
    {PTZControlType_DelPoint, PTZControlType_DelPoint, LOT_PTZ_DelPoint},
    {PTZControlType_GotoPoint, PTZControlType_GotoPoint, LOT_PTZ_MovePoint},
    {PTZControlType_AddPointToLoop, PTZControlType_AddPointToLoop, LOT_PTZ_AddCruisePoint},
    {PTZControlType_DelPointFromLoop, PTZControlType_DelPointFromLoop, LOT_PTZ_DeleteCruisePoint},
    {PTZControlType_LoopStart, PTZControlType_LoopStop, LOT_PTZ_FuncExtern},
    {PTZControlType_DelLoop, PTZControlType_DelLoop, LOT_PTZ_ClearCruise},
};
} // namespace

CMonitorHandle* CMonitorHandle::Instance()
{
    std::lock_guard lock(g_monitorHandleMutex);
    if (!g_monitorHandle) {
        g_monitorHandle = new CMonitorHandle();
        CAppThread::SetHandler(EAppHandler::Monitor, g_monitorHandle);
        IRecordPlanHost::Set(g_monitorHandle);
        // Calls Instance instead of keeping a pointer to the handle. UnInstance therefore has to
        // clear both requests, or a later call would create a new handle.
        CDataCenter::Instance()->SetLogoutRequest(
            [](const Olvar_DeviceInfo& device) { Instance()->ReleaseDevice(device); });
        CDataCenter::Instance()->SetUserLeaveRequest([] { Instance()->CloseUserWindows(); });
    }
    return g_monitorHandle;
}

void CMonitorHandle::StopTour()
{
    // Uses the pointer directly instead of calling Instance, so a stop before the first use or
    // after UnInstance creates no handle.
    std::lock_guard lock(g_monitorHandleMutex);
    if (g_monitorHandle)
        g_monitorHandle->m_monitorProcess->stop();
}

void CMonitorHandle::UnInstance()
{
    std::lock_guard lock(g_monitorHandleMutex);
    if (!g_monitorHandle)
        return;
    // Cleared only while this handle is still the registered one; a handler set by someone else in
    // the meantime stays.
    if (CAppThread::Handler(EAppHandler::Monitor) == g_monitorHandle)
        CAppThread::SetHandler(EAppHandler::Monitor, nullptr);
    if (IRecordPlanHost::Get() == g_monitorHandle)
        IRecordPlanHost::Set(nullptr);
    // Both requests go before the delete, since running one afterwards would bring a new handle to
    // life.
    CDataCenter::Instance()->SetLogoutRequest({});
    CDataCenter::Instance()->SetUserLeaveRequest({});
    delete g_monitorHandle;
    g_monitorHandle = nullptr;
}

CMonitorHandle::CMonitorHandle() : m_monitorProcess(std::make_unique<CMonitorProcess>(this)) {}

CMonitorHandle::~CMonitorHandle()
{
    // The tour process was given a pointer to this handle, so it must end while the handle's
    // members still exist.
    m_monitorProcess->stop();
}

void CMonitorHandle::OpenVideo(uint32_t lDevID, int nChannel, int nWnd, int nStream, int nSubType, int nTour,
                               bool bCloseFirst)
{
    CPlayWndInfo* wnd = nullptr;
    // The window may not exist yet. The sleep comes before each try but the first, so the caller
    // is held for at most kWindowLookupTries - 1 sleeps.
    for (int i = 0; i < kWindowLookupTries && !wnd; ++i) {
        if (i > 0)
            QThread::msleep(kWindowLookupSleepMs);
        wnd = appData()->GetPlayWndInfo(nWnd);
    }
    if (!wnd)
        return;
    // Has to run before the setters below, because the close message takes the old device, channel
    // and open count from the window.
    if (isLive(wnd) && bCloseFirst)
        CloseVideobyWnd(nWnd, 0);
    // Marks this open. If the window gets count 5 for one channel and 6 for the next,
    // OnOpenVideoResult finds 6 in the window when the answer carrying 5 arrives, and drops it.
    const uint32_t nOpen = wnd->NoteOpen();
    wnd->SetDeviceID(lDevID);
    wnd->SetChannel(nChannel);
    wnd->SetRealType(nStream);
    // The window counts as playing before the device has answered. OnOpenVideoResult confirms this
    // or resets the window.
    wnd->SetStatus(Play_Status_Play);
    wnd->SetPlayType(Play_Type_Real);
    wnd->SetSubType(nSubType);

    post(MakeInnerNotify(OpenVideoMsg{.deviceId = lDevID,
                                      .channel = nChannel,
                                      .stream = nStream,
                                      .subType = nSubType,
                                      .tour = nTour,
                                      .hwnd = wnd->GetHWND(),
                                      .window = nWnd,
                                      .openCount = nOpen}));
}

void CMonitorHandle::OpenVideo(uint32_t lDevID, int nChannel, int nWnd, int nStream, int nSubType, int,
                               int nTour, bool bCloseFirst)
{
    // The unnamed parameter is ignored; everything else goes to the other overload.
    OpenVideo(lDevID, nChannel, nWnd, nStream, nSubType, nTour, bCloseFirst);
}

void CMonitorHandle::CloseVideobyWnd(int nWnd, int)
{
    CPlayWndInfo* wnd = appData()->GetPlayWndInfo(nWnd);
    if (!isLive(wnd))
        return;
    // All values are read from the window before the Reset below clears it. The play handle and
    // open count let OnCloseByWndAck see whether the window was reused in the meantime.
    post(MakeInnerRequest(CloseVideoByWndMsg{.deviceId = wnd->GetDeviceID(),
                                             .channel = wnd->GetChannel(),
                                             .window = nWnd,
                                             .stopManualRecord = wnd->IsRecord(),
                                             .hwnd = wnd->GetHWND(),
                                             .playHandle = wnd->GetPlayHandle(),
                                             .openCount = wnd->GetOpens()}));
    // The window is free at once, without waiting for the close to finish.
    wnd->Reset();
}

void CMonitorHandle::CloseAllVideo()
{
    for (int n = 0; n < CGlobalAppData::kLiveWindowCount; ++n) {
        CPlayWndInfo* wnd = appData()->GetPlayWndInfo(n);
        if (!isLive(wnd))
            continue;
        // Closes every live window with a message of its own. The manual recording flag is left at
        // its default here, while CloseVideobyWnd takes it from the window.
        post(MakeInnerRequest(CloseVideoByWndMsg{.deviceId = wnd->GetDeviceID(),
                                                 .channel = wnd->GetChannel(),
                                                 .window = n,
                                                 .hwnd = wnd->GetHWND(),
                                                 .playHandle = wnd->GetPlayHandle(),
                                                 .openCount = wnd->GetOpens()}));
        wnd->Reset();
    }
}

// Closes a channel in all live and alarm windows that show it. Unlike CloseVideobyWnd, it leaves
// the windows as they are; OnCloseByCameraAck resets them once the answer is in.
void CMonitorHandle::CloseVideo(uint32_t lDevID, int nChannel)
{
    bool found = false;
    uint32_t handle = 0;
    std::vector<std::pair<CPlayWndInfo*, uint32_t>> shown;
    auto consider = [&](CPlayWndInfo* wnd) {
        // A window qualifies through live play or through any subtype other than none.
        if (wnd && wnd->GetDeviceID() == lDevID && wnd->GetChannel() == nChannel &&
            (wnd->GetPlayType() == Play_Type_Real || wnd->GetSubType() != Real_SubType_None)) {
            found = true;
            handle = wnd->GetPlayHandle();
            // The open count is stored beside the window, because the same window may have been
            // opened again by the time the answer comes.
            shown.emplace_back(wnd, wnd->GetOpens());
        }
    };
    for (int n = 0; n < CGlobalAppData::kLiveWindowCount; ++n)
        consider(appData()->GetPlayWndInfo(n));
    for (int n = 0; n < CGlobalAppData::kAlarmWindowCount; ++n)
        consider(appData()->GetPlayAlarmWndInfo(n));
    // With no window showing the channel nothing is posted, so no close event follows either.
    if (!found)
        return;
    CloseVideoByCameraMsg close{.deviceId = lDevID, .channel = nChannel, .playHandle = handle};
    {
        // The entry is stored before the message is posted; otherwise the answer could arrive
        // first and find no windows under its number.
        std::lock_guard lock(m_mtxCameraCloses);
        close.closeId = ++m_nCameraCloses;
        m_cameraCloses[close.closeId] = std::move(shown);
    }
    post(MakeInnerRequest(close));
}

void CMonitorHandle::CloseDevVideo(uint32_t lDevID, int nLogout)
{
    // The windows are freed before the sessions close. With nLogout set, the acknowledgement goes
    // on to OnCloseDevVideoAck, which completes the logout.
    resetDeviceWindows(lDevID);
    post(MakeInnerRequest(CloseVideoByDevIdMsg{.deviceId = lDevID, .logout = nLogout != 0}));
}

// The data centre calls this when a device is to be logged out. The device may have left the store
// when the answer arrives, so type, vendor and login handle travel with the request.
void CMonitorHandle::ReleaseDevice(const Olvar_DeviceInfo& device)
{
    const auto lDevID = uint32_t(device.ID);
    // A talk with another device is left alone.
    if (appData()->m_lTalkDevID == lDevID)
        appData()->m_lTalkDevID = 0;
    Inner_Msg talk = message(LOT_Talk_CheckSession, LMT_Notify);
    TalkCheckSessionMsg{lDevID}.toInner(talk);
    post(talk);
    resetDeviceWindows(lDevID);
    post(MakeInnerRequest(CloseVideoByDevIdMsg{.deviceId = lDevID,
                                               .logout = true,
                                               .deviceType = device.devcType,
                                               .vendorType = device.vendorType,
                                               .loginHandle = uint32_t(device.loginHandle)}));
}

void CMonitorHandle::CloseUserWindows()
{
    // A tour would go on opening the leaving user's projects.
    m_monitorProcess->stop();
    m_monitorProcess->m_nBaseVWndNo = 0;
    appData()->m_sysRuntimeInfo.nStatus = Sys_Status_Monitor;
    // The host hears of every window the switch closes, as of any other close.
    struct SClosed
    {
        uint32_t lDevID;
        int32_t nChannel, nWnd;
        bool bRecord;
    };
    // Filled before the windows are reset, since Reset clears the device and channel the events
    // need.
    std::vector<SClosed> closedWindows;
    for (int n = 0; n < CGlobalAppData::kLiveWindowCount; ++n) {
        CPlayWndInfo* wnd = appData()->GetPlayWndInfo(n);
        if (!wnd)
            continue;
        // A window without a device has nothing to report, but it is reset like the others.
        if (isLive(wnd) && wnd->GetDeviceID() != 0)
            closedWindows.push_back({wnd->GetDeviceID(), wnd->GetChannel(), n, wnd->IsRecord()});
        wnd->Reset();
    }
    for (int n = 0; n < CGlobalAppData::kAlarmWindowCount; ++n) {
        if (CPlayWndInfo* wnd = appData()->GetPlayAlarmWndInfo(n))
            wnd->Reset();
    }
    appData()->m_lTalkDevID = 0;
    // With the pump stopped no acknowledgement would come, and the wait below would last its full
    // time for nothing.
    if (!CAppThread::IsRunning())
        return;
    Inner_Msg talk = message(LOT_Stop_All_Talk, LMT_Notify);
    post(talk);
    uint64_t closed = 0;
    {
        // The count is read before the request is posted. Read afterwards, it might already
        // include this request's answer, and the wait would then run until its time-out.
        std::lock_guard lock(m_mtxClosedAll);
        closed = m_nClosedAll;
    }
    Inner_Msg msg = message(LOT_Close_All_Video, LMT_Request);
    post(msg);
    {
        std::unique_lock lock(m_mtxClosedAll);
        // Compares counts, so an answer that came before the wait began and a spurious wake-up are
        // both handled. The acknowledgement is routed on the application thread, so this must not
        // be called there: it would block the very answer it waits for.
        if (!m_cvClosedAll.wait_for(lock, std::chrono::milliseconds(kCloseUserWindowsWaitMs),
                                    [&] { return m_nClosedAll != closed; }))
            qWarning("The leaving user's windows were not closed within %d ms", kCloseUserWindowsWaitMs);
    }
    // Sent even after a time-out, because the windows have been reset by now. A recording is
    // reported as stopped before its window is reported as closed.
    for (const SClosed& c : closedWindows) {
        if (c.bRecord)
            emitHandleEvent(Msg_VideoWindowControl, VideoWindowControlEvent_RecordStop, int32_t(c.lDevID),
                            c.nChannel, c.nWnd, nullptr, 1);
        emitHandleEvent(Msg_VideoWindowControl, VideoWindowControlEvent_CloseVideo, int32_t(c.lDevID),
                        c.nChannel, c.nWnd);
    }
}

void CMonitorHandle::LogoutDevice(uint32_t lDevID)
{
    // Only a device with an open login goes through the close and logout chain; the talk is
    // stopped either way.
    if (DeviceLoginHandle(lDevID) > 0)
        CloseDevVideo(lDevID, 1);
    StopDevTalk(lDevID);
}

void CMonitorHandle::LoginDevice(uint32_t lDevID)
{
    // The outcome comes back through OnLogicMsgAck and reaches the host as a connect event.
    Inner_Msg msg = MakeInnerRequest(LoginDeviceMsg{lDevID});
    post(msg);
}

void CMonitorHandle::NotifyLogoutDevice(uint32_t lDevID, int nLoginHandle)
{
    Inner_Msg msg = message(LOT_LoginOut_Device, LMT_Notify);
    LogoutDeviceMsg{.deviceId = lDevID, .loginHandle = nLoginHandle}.toInner(msg);
    post(msg);
}

void CMonitorHandle::NotifyDevBroken(uint32_t lDevID)
{
    Inner_Msg msg = message(LOT_Logic_DevBroken, LMT_Notify);
    DevBrokenMsg{lDevID}.toInner(msg);
    post(msg);
}

void CMonitorHandle::StopDevTalk(uint32_t lDevID)
{
    Inner_Msg msg = MakeInnerRequest(StopTalkMsg{lDevID});
    post(msg);
    appData()->m_lTalkDevID = 0;
}

void CMonitorHandle::StartLocalRecord(int nWnd, const QString& folder)
{
    CPlayWndInfo* wnd = appData()->GetPlayWndInfo(nWnd);
    if (!wnd)
        return;
    // An empty folder means the data centre's record path. The window's record flag is not touched
    // here; it follows when the acknowledgement arrives.
    post(MakeInnerRequest(StartLocalRecordMsg{
        .deviceId = wnd->GetDeviceID(),
        .channel = wnd->GetChannel(),
        .folder = (folder.isEmpty() ? CDataCenter::Instance()->GetRecordPath() : folder).toUtf8(),
        .window = nWnd}));
}

void CMonitorHandle::StopLocalRecord(int nWnd)
{
    CPlayWndInfo* wnd = appData()->GetPlayWndInfo(nWnd);
    if (!wnd)
        return;
    post(MakeInnerRequest(
        StopLocalRecordMsg{.deviceId = wnd->GetDeviceID(), .channel = wnd->GetChannel(), .window = nWnd}));
}

void CMonitorHandle::StartRecord(int nWnd, const QString& folder)
{
    CPlayWndInfo* wnd = appData()->GetPlayWndInfo(nWnd);
    // Stricter than StartLocalRecord: the window must be playing, and an empty folder ends the
    // call instead of being replaced by a default.
    if (!isPlaying(wnd) || folder.isEmpty())
        return;
    post(MakeInnerRequest(StartRecordMsg{.deviceId = wnd->GetDeviceID(),
                                         .channel = wnd->GetChannel(),
                                         .window = nWnd,
                                         .folder = folder.toUtf8()}));
}

void CMonitorHandle::StopRecord(int nWnd)
{
    CPlayWndInfo* wnd = appData()->GetPlayWndInfo(nWnd);
    if (!isPlaying(wnd))
        return;
    post(MakeInnerRequest(StopRecordMsg{{wnd->GetDeviceID(), wnd->GetChannel()}}));
}

// Returns the lowest-numbered match: with the channel in windows 2 and 5, window 2. Alarm windows
// are not searched.
CPlayWndInfo* CMonitorHandle::PlayingWindow(uint32_t lDevID, int nChannel)
{
    for (int n = 0; n < CGlobalAppData::kLiveWindowCount; ++n) {
        CPlayWndInfo* wnd = appData()->GetPlayWndInfo(n);
        if (isPlaying(wnd) && wnd->GetDeviceID() == lDevID && wnd->GetChannel() == nChannel)
            return wnd;
    }
    return nullptr;
}

void CMonitorHandle::StartRecord(uint32_t lDevID, int nChannel, const QString& folder)
{
    // Needs a live window that plays the channel; without one the call does nothing.
    if (CPlayWndInfo* wnd = PlayingWindow(lDevID, nChannel))
        StartRecord(wnd->GetWndNo(), folder);
}

void CMonitorHandle::StopRecord(uint32_t lDevID, int nChannel)
{
    // The window serves only to confirm that the channel is playing, since the stop request names
    // just device and channel.
    if (CPlayWndInfo* wnd = PlayingWindow(lDevID, nChannel))
        StopRecord(wnd->GetWndNo());
}

void CMonitorHandle::StopAllRecord()
{
    Inner_Msg msg = message(LOT_Stop_Record_All, LMT_Request);
    post(msg);
}

void CMonitorHandle::StartAlarmRecord(uint32_t lDevID, int nChannel, int nAlarmType, uint32_t tmStart,
                                      uint32_t tmEnd)
{
    // Needs no window, so an alarm can start recording a channel that nobody is watching.
    post(MakeInnerRequest(StartAlarmRecordMsg{.deviceId = lDevID,
                                              .channel = nChannel,
                                              .alarmType = nAlarmType,
                                              .tmStart = tmStart,
                                              .tmEnd = tmEnd}));
}

void CMonitorHandle::StopAlarmRecord(uint32_t lDevID, int nChannel, int nAlarmType, uint32_t tmStart,
                                     uint32_t tmEnd)
{
    post(MakeInnerRequest(StopAlarmRecordMsg{.deviceId = lDevID,
                                             .channel = nChannel,
                                             .alarmType = nAlarmType,
                                             .tmStart = tmStart,
                                             .tmEnd = tmEnd}));
}

bool CMonitorHandle::CaptureByWnd(int nWnd, const QString& path)
{
    CPlayWndInfo* wnd = appData()->GetPlayWndInfo(nWnd);
    if (!isPlaying(wnd))
        return false;
    // A path given by the caller makes the capture quiet; without one, a name is made from the
    // current time. True means only that the request was posted.
    post(
        MakeInnerRequest(CapturePictureMsg{.deviceId = wnd->GetDeviceID(),
                                           .channel = wnd->GetChannel(),
                                           .window = nWnd,
                                           .quiet = !path.isEmpty(),
                                           .path = (path.isEmpty() ? defaultCapturePath() : path).toUtf8()}));
    return true;
}

bool CMonitorHandle::CaptureByChannel(uint32_t lDevID, int nChannel, const QString& path)
{
    // No window is involved, so -1 stands in its place, and the capture event carries that number
    // on. Nothing is checked, and the result is true in every case.
    post(
        MakeInnerRequest(CapturePictureMsg{.deviceId = lDevID,
                                           .channel = nChannel,
                                           .window = -1,
                                           .quiet = false,
                                           .path = (path.isEmpty() ? defaultCapturePath() : path).toUtf8()}));
    return true;
}

bool CMonitorHandle::OpenAudio(int nWnd)
{
    CPlayWndInfo* wnd = appData()->GetPlayWndInfo(nWnd);
    if (!isPlaying(wnd))
        return false;
    // Names the channel, not the window, so the window is needed only to find out what it plays.
    post(MakeInnerNotify(OpenAudioMsg{{wnd->GetDeviceID(), wnd->GetChannel()}}));
    return true;
}

bool CMonitorHandle::CloseAudio(int nWnd)
{
    CPlayWndInfo* wnd = appData()->GetPlayWndInfo(nWnd);
    if (!isPlaying(wnd))
        return false;
    post(MakeInnerNotify(CloseAudioMsg{{wnd->GetDeviceID(), wnd->GetChannel()}}));
    return true;
}

bool CMonitorHandle::SetColor(int nWnd, int nBrightness, int nContrast, int nSaturation, int nHue)
{
    CPlayWndInfo* wnd = appData()->GetPlayWndInfo(nWnd);
    // Refuses only a window with no play status at all; one that is stopped still accepts colour
    // values, unlike the audio calls, which need it to be playing.
    if (!wnd || wnd->GetStatus() == Play_Status_None)
        return false;
    post(MakeInnerNotify(AdjustColorMsg{.deviceId = wnd->GetDeviceID(),
                                        .channel = wnd->GetChannel(),
                                        .brightness = nBrightness,
                                        .contrast = nContrast,
                                        .saturation = nSaturation,
                                        .hue = nHue}));
    return true;
}

// Without a window or a decode channel the outputs keep the caller's values, so the caller should
// set them beforehand.
bool CMonitorHandle::getColor(int nWnd, int& nBrightness, int& nContrast, int& nSaturation, int& nHue)
{
    CPlayWndInfo* wnd = appData()->GetPlayWndInfo(nWnd);
    if (!wnd)
        return true;
    if (wnd->GetStatus() == Play_Status_None)
        return false;
    CDecodeChannel* channel = CDecodeManager::Instance()->GetDecodeChannel(nWnd);
    if (!channel)
        return true;
    // The channel writes into local slots first, so the caller's variables change only after the
    // query has returned.
    int values[4] = {kColorQuery, kColorQuery, kColorQuery, kColorQuery};
    channel->GetColor(0, &values[0], &values[1], &values[2], &values[3]);
    nBrightness = values[0];
    nContrast = values[1];
    nSaturation = values[2];
    nHue = values[3];
    return true;
}

bool CMonitorHandle::DisplayRegion(int nWnd, int nStartX, int nStartY, int nEndX, int nEndY, int nWidth,
                                   int nHeight, bool bEnable)
{
    CPlayWndInfo* wnd = appData()->GetPlayWndInfo(nWnd);
    if (!wnd)
        return false;
    // The size goes along with the corner points, so the receiver knows the area they were
    // measured in.
    post(MakeInnerNotify(DisplayRegionMsg{.deviceId = wnd->GetDeviceID(),
                                          .channel = wnd->GetChannel(),
                                          .hwnd = wnd->GetHWND(),
                                          .startX = nStartX,
                                          .startY = nStartY,
                                          .endX = nEndX,
                                          .endY = nEndY,
                                          .width = nWidth,
                                          .height = nHeight,
                                          .enable = bEnable}));
    return true;
}

bool CMonitorHandle::GetVideoSize(int nWnd, int& nWidth, int& nHeight)
{
    CPlayWndInfo* wnd = appData()->GetPlayWndInfo(nWnd);
    // A stopped window is refused as well, unlike in SetColor.
    if (!wnd || wnd->GetStatus() == Play_Status_None || wnd->GetStatus() == Play_Status_Stop)
        return false;
    // A window whose picture size is not known yet has no picture to measure.
    CDecodeChannel* channel = CDecodeManager::Instance()->GetDecodeChannel(nWnd);
    return channel && channel->GetVideoSize(0, &nWidth, &nHeight);
}

bool CMonitorHandle::SendPTZCOmmand(int nWnd, int nCommand, int nStep, int nParam)
{
    // A negative window number is treated as no window and does not reach the lookup.
    CPlayWndInfo* wnd = nWnd < 0 ? nullptr : appData()->GetPlayWndInfo(nWnd);
    if (!isLive(wnd))
        return false;
    for (const PtzRoute& route : kPtzRoutes) {
        if (nCommand < route.nFirst || nCommand > route.nLast)
            continue;
        Inner_Msg msg{};
        msg.nOperate = route.nOperate;
        msg.nMsgType = LMT_Request;
        const PtzTargetMsg target{
            .deviceId = wnd->GetDeviceID(), .channel = wnd->GetChannel(), .command = nCommand};
        // The target is written first and the command's own values are added to the same message
        // below.
        target.toInner(msg);
        switch (route.nOperate) {
        case LOT_PTZ_Direction:
        case LOT_PTZ_Camera:
            // For head and lens movement nParam is the stop flag, and nStep is used only here.
            PtzMoveMsg{.step = nStep, .stop = nParam}.toInner(msg);
            break;
        case LOT_PTZ_AddCruisePoint:
        case LOT_PTZ_DeleteCruisePoint:
            // nParam packs three values: 0x00050302 gives tour 2 from the lowest byte, preset 3
            // from the next and extra 5 from the upper half.
            PtzTourPointMsg{.tour = nParam & 0xff, .preset = (nParam >> 8) & 0xff, .extra = nParam >> 16}
                .toInner(msg);
            break;
        case LOT_PTZ_FuncExtern:
            // Starting and stopping a tour use nParam whole, as the tour number.
            PtzTourMsg{.tour = nParam}.toInner(msg);
            break;
        case LOT_PTZ_ClearCruise:
            // Only the lowest byte names the tour, so 0x0102 clears tour 2.
            PtzTourMsg{.tour = nParam & 0xff}.toInner(msg);
            break;
        default:
            // Adding, deleting and going to a preset end up here, with nParam as its number.
            PtzPresetMsg{.preset = nParam}.toInner(msg);
            break;
        }
        post(msg);
        return true;
    }
    // The command lies in none of the ranges, so nothing has been sent.
    return false;
}

bool CMonitorHandle::SetRenderStatus(int nFirst, int nEnd, bool bShow)
{
    post(MakeInnerNotify(SetRenderStatusMsg{.firstWindow = nFirst, .endWindow = nEnd, .show = bShow}));
    return true;
}

int CMonitorHandle::SetFluencyLevel(int nLevel)
{
    post(MakeInnerNotify(SetFluencyLevelMsg{nLevel}));
    return 1;
}

int CMonitorHandle::IsSupportOpenGL()
{
    CPlayWndInfo* wnd = appData()->GetPlayWndInfo(0);
    if (!wnd)
        return 0;
    // Asks about the first window's surface. The 1 below means that the question was posted, not
    // that OpenGL is supported.
    post(MakeInnerNotify(SupportOpenGLMsg{wnd->GetHWND()}));
    return 1;
}

bool CMonitorHandle::StartProject(int nBaseWnd)
{
    // The old tour ends first; otherwise it could reopen windows while CloseAllVideo is closing
    // them.
    m_monitorProcess->stop();
    m_monitorProcess->m_nBaseVWndNo = 0;
    CloseAllVideo();
    appData()->m_sysRuntimeInfo.nStatus = Sys_Status_Monitor;
    // Set before start, so the tour begins with the new base window.
    m_monitorProcess->m_nBaseVWndNo = nBaseWnd;
    m_monitorProcess->start();
    // The status changes to the tour state only once the tour has been started; until then the
    // system counts as plain monitoring.
    appData()->m_sysRuntimeInfo.nStatus = Sys_Status_MonProj;
    return true;
}

bool CMonitorHandle::StopProject()
{
    // The same order as in StartProject, for the same reason: stop the tour, then close what it
    // opened.
    m_monitorProcess->stop();
    m_monitorProcess->m_nBaseVWndNo = 0;
    CloseAllVideo();
    appData()->m_sysRuntimeInfo.nStatus = Sys_Status_Monitor;
    return true;
}

int CMonitorHandle::GetSysRunStatus()
{
    return appData()->m_sysRuntimeInfo.nStatus;
}

int CMonitorHandle::DeviceLoginHandle(uint32_t lDevID)
{
    const std::optional<Olvar_DeviceInfo> dev = CDataCenter::Instance()->FindDevcInfo(int32_t(lDevID));
    // An unknown device gives 0, which LogoutDevice treats like one that is not logged in.
    return dev ? dev->loginHandle : 0;
}

void CMonitorHandle::ReadAllDevInfoFormDB()
{
    CDataCenter::Instance()->ReadAllDevInfoFormDB();
    // Comes after the load, so that the check starts with the devices just read. The logic module
    // must exist by now.
    CLogicMdl::Shared()->startCheckAllDevLinkStatus();
}

// What an answer is about is read from the original request; the response contributes only its
// result.
void CMonitorHandle::OnLogicMsgAck(const Inner_Msg& request, const Inner_Msg& response)
{
    switch (request.nOperate) {
    case LOT_Close_Video_By_Wnd:
        OnCloseByWndAck(request);
        break;
    case LOT_Close_Video_By_Camera:
        OnCloseByCameraAck(request);
        break;
    case LOT_Close_Video_By_DevID:
        // Only a successful close that was asked for as part of a logout goes on to log the device
        // out.
        if (response.nResult == 0 && CloseVideoByDevIdMsg::fromInner(request).logout)
            OnCloseDevVideoAck(request);
        break;
    case LOT_Close_All_Video: {
        // The count changes under the mutex, so CloseUserWindows cannot miss it between testing
        // its condition and going to sleep.
        std::lock_guard lock(m_mtxClosedAll);
        ++m_nClosedAll;
        m_cvClosedAll.notify_all();
        break;
    }
    case LOT_Start_Local_Record:
    case LOT_Stop_Local_Record: {
        // Both name their channel and window in the same places.
        const auto record = StopLocalRecordMsg::fromInner(request);
        // The flag follows the data centre's record of the channel, not the request, so a failed
        // start does not mark the window as recording.
        if (CPlayWndInfo* wnd = appData()->GetPlayWndInfo(record.window))
            wnd->SetRecord(
                CDataCenter::Instance()->GetLocalRecord(channelKey(record.deviceId, record.channel)));
        // A start that could not record (no stream, a file that cannot be written) says so: not recording.
        if (request.nOperate == LOT_Start_Local_Record && response.nResult != 0)
            emitHandleEvent(Msg_VideoWindowControl, VideoWindowControlEvent_RecordStart,
                            int32_t(record.deviceId), record.channel, record.window, nullptr, 0);
        break;
    }
    case LOT_Real_CapturePicture: {
        const auto capture = CapturePictureMsg::fromInner(request);
        // The path pointer belongs to the local capture message and is valid only during this
        // call, so a host that keeps it must copy the text.
        emitHandleEvent(Msg_VideoWindowControl, VideoWindowControlEvent_Caputure, int32_t(capture.deviceId),
                        capture.channel, capture.window, capture.path.constData());
        break;
    }
    case LOT_Login_Device:
        emitHandleEvent(Msg_DeviceControl, DeviceControlEvent_Connect,
                        int32_t(LoginDeviceMsg::fromInner(request).deviceId), 0, response.nResult);
        break;
    case LOT_Start_Talk:
        // A talk that could not start must not leave its device noted as the one being talked to.
        if (response.nResult != 0)
            appData()->m_lTalkDevID = 0;
        break;
    default:
        break;
    }
}

void CMonitorHandle::OnCloseDevVideoAck(const Inner_Msg& request)
{
    const auto close = CloseVideoByDevIdMsg::fromInner(request);
    // A device still in the store can be logged out by its number alone. The same way is taken
    // when the request carried no login handle.
    if (CDataCenter::Instance()->HasDevcInfo(int32_t(close.deviceId)) || close.loginHandle == 0) {
        NotifyLogoutDevice(close.deviceId, 0);
        return;
    }
    // The device left the store with its login still open.
    Inner_Msg msg = message(LOT_LoginOut_Device_ByLoginHandle, LMT_Notify);
    // The store can no longer supply these details, so they come from the request, where
    // ReleaseDevice put them.
    LogoutByLoginHandleMsg{.deviceId = close.deviceId,
                           .deviceType = close.deviceType,
                           .vendorType = close.vendorType,
                           .loginHandle = int32_t(close.loginHandle)}
        .toInner(msg);
    post(msg);
}

void CMonitorHandle::OnCloseByWndAck(const Inner_Msg& request)
{
    const auto close = CloseVideoByWndMsg::fromInner(request);
    // Another window may still be using the channel; in that case the host gets no disconnect.
    if (channelOpen(close.deviceId, close.channel))
        return;
    CPlayWndInfo* wnd = appData()->GetPlayWndInfo(close.window);
    // A window reopened since the close was asked keeps what it shows now: a reopen closes first.
    if (wnd && wnd->GetDeviceID() == close.deviceId && wnd->GetChannel() == close.channel &&
        wnd->GetPlayHandle() == close.playHandle && wnd->GetOpens() == close.openCount)
        wnd->Reset();
    // The events use the values from the request and go out even if the window has moved on, since
    // it is the earlier close they report.
    const auto lDevID = int32_t(close.deviceId);
    emitHandleEvent(Msg_ChannelControl, ChannelControlEvent_DisConnect, lDevID, close.channel, close.window);
    emitHandleEvent(Msg_VideoWindowControl, VideoWindowControlEvent_CloseVideo, lDevID, close.channel,
                    close.window);
}

void CMonitorHandle::OnCloseByCameraAck(const Inner_Msg& request)
{
    const auto close = CloseVideoByCameraMsg::fromInner(request);
    std::vector<std::pair<CPlayWndInfo*, uint32_t>> shown;
    {
        std::lock_guard lock(m_mtxCameraCloses);
        // The entry is moved out and erased under the lock, so each close is handled once and the
        // mutex is free again before the host hears of it.
        if (auto it = m_cameraCloses.find(close.closeId); it != m_cameraCloses.end()) {
            shown = std::move(it->second);
            m_cameraCloses.erase(it);
        }
    }
    const auto lDevID = int32_t(close.deviceId);
    // Comes after the entry was taken out, so that an early return leaves nothing behind in
    // m_cameraCloses.
    if (!CDataCenter::Instance()->HasDevcInfo(lDevID) || channelOpen(close.deviceId, close.channel))
        return;
    auto closeShown = [&](CPlayWndInfo* wnd, int index) {
        if (!wnd || wnd->GetDeviceID() != close.deviceId || wnd->GetChannel() != close.channel ||
            !wnd->IsPlaying())
            return;
        // Only the windows that showed the channel when the close was asked close: one that opened
        // it since waits for its own open.
        const auto was =
            std::find_if(shown.begin(), shown.end(), [wnd](const auto& s) { return s.first == wnd; });
        // A window noted with count 4 and now at 5 has been opened again since the close was
        // asked, and keeps its picture.
        if (was == shown.end() || was->second != wnd->GetOpens())
            return;
        // A host that answers the close by asking about the window finds it free.
        wnd->Reset();
        emitHandleEvent(Msg_VideoWindowControl, VideoWindowControlEvent_CloseVideo, lDevID, close.channel,
                        index);
        emitHandleEvent(Msg_ChannelControl, ChannelControlEvent_DisConnect, lDevID, close.channel, index);
    };
    for (int n = 0; n < CGlobalAppData::kLiveWindowCount; ++n)
        closeShown(appData()->GetPlayWndInfo(n), n);
    for (int n = 0; n < CGlobalAppData::kAlarmWindowCount; ++n)
        closeShown(appData()->GetPlayAlarmWndInfo(n), n);
}

void CMonitorHandle::OnLogicMsgNotify(const Inner_Msg& msg)
{
    switch (msg.nOperate) {
    case LOT_Notify_Dev_Status:
        OnDeviceStatus(msg);
        break;
    case LOT_Notify_Open_Video_Result:
        OnOpenVideoResult(msg);
        break;
    case LOT_Notify_Link_Video: {
        Alarm_Link_Info info{};
        // Popping hands the entry over together with its alarm type object, which is freed here; a
        // non-zero result means there was nothing to take.
        if (appData()->PopAlarmLinkInfo(LinkVideoMsg::fromInner(msg).linkId, info) == 0)
            delete info.pXmlAlarmType;
        break;
    }
    case LOT_Notify_LocalRecord_Stop:
        OnLocalRecordStop(msg);
        break;
    default:
        break;
    }
}

void CMonitorHandle::OnDeviceStatus(const Inner_Msg& msg)
{
    CDataCenter* data = CDataCenter::Instance();
    const auto status = DevStatusMsg::fromInner(msg);
    const uint32_t lDevID = status.deviceId;
    const std::optional<Olvar_DeviceInfo> dev = data->FindDevcInfo(int32_t(lDevID));
    // One client type opens channels for planned recording by itself. For the others a login
    // changes nothing here.
    const bool recordPlan = data->m_nOlvarClientType == OlvarClientType_Hevlo;
    if (data->GetDevStatus(lDevID) == Dev_Logined) {
        if (!recordPlan || !dev)
            return;
        const int channels = dev->analogChanNum + dev->digtalChanNum;
        for (int chn = 0; chn < channels; ++chn) {
            // The data centre counts windows from 1 and uses 0 or less for a channel that need not
            // be recorded: an answer of 3 means window 2, hence the - 1 below.
            const int wnd = data->isDeviceChannelNeedRecordByDeviceIDandChannel(int(lDevID), chn, 1);
            if (wnd <= 0)
                continue;
            qCDebug(lcEngineVideo) << "plan opens device" << lDevID << "channel" << chn << "window"
                                   << wnd - 1;
            // The last argument closes whatever the window shows first, so the plan takes the
            // window over.
            OpenVideo(lDevID, chn, wnd - 1, data->getStreamTypeByDeviceIDandChannel(int(lDevID), chn),
                      Real_SubType_Manual, 0, true);
        }
        return;
    }
    // From here on the device is offline. Without a lost login handle there is no session to clean
    // up.
    if (!dev || status.lostLoginHandle == 0)
        return;
    for (int n = 0; n < CGlobalAppData::kLiveWindowCount; ++n) {
        CPlayWndInfo* wnd = appData()->GetPlayWndInfo(n);
        if (!wnd || wnd->GetSubType() != Real_SubType_Manual || wnd->GetDeviceID() != lDevID)
            continue;
        // Marks the window as waiting for its picture to return; a successful open clears the mark
        // in OnOpenVideoResult.
        wnd->SetReconnect(true);
        // With a record plan the window is only marked, and the host is not told of a close, as
        // the next login opens the channel again.
        if (recordPlan)
            continue;
        emitHandleEvent(Msg_ChannelControl, ChannelControlEvent_DisConnectByDevice, int32_t(lDevID),
                        wnd->GetChannel(), n, nullptr, uint32_t(wnd->GetRealType()));
        emitHandleEvent(Msg_VideoWindowControl, VideoWindowControlEvent_CloseVideo, int32_t(lDevID),
                        wnd->GetChannel(), n);
    }
    if (!recordPlan)
        emitHandleEvent(Msg_DeviceControl, DeviceControlEvent_Disconnent, int32_t(lDevID), 0, 0);
    // Sent for every client type: first the logout with the handle that was lost, then the broken
    // connection.
    NotifyLogoutDevice(lDevID, int(status.lostLoginHandle));
    NotifyDevBroken(lDevID);
}

void CMonitorHandle::OnOpenVideoResult(const Inner_Msg& msg)
{
    const auto open = OpenVideoResultMsg::fromInner(msg);
    const bool alarmWnd = open.alarmWindow;
    const int nWnd = open.window;
    // Live and alarm windows are numbered separately, so the flag decides which list the number
    // belongs to.
    CPlayWndInfo* wnd = alarmWnd ? appData()->GetPlayAlarmWndInfo(nWnd) : appData()->GetPlayWndInfo(nWnd);
    if (!wnd)
        return;
    const uint32_t lDevID = open.deviceId;
    const int nChannel = open.channel;
    const int result = open.result;
    // A window closed or reopened since this open was asked shows what the operator chose since; the
    // late answer to the earlier open must not bring the earlier channel back.
    if (!alarmWnd && open.openCount != 0 &&
        (wnd->GetOpens() != open.openCount || wnd->GetDeviceID() != lDevID || wnd->GetChannel() != nChannel))
        return;
    // Zero and above is success. The fields are written again because an alarm window has not been
    // through OpenVideo, which fills them for live windows only.
    if (result >= 0) {
        wnd->SetReconnect(false);
        wnd->SetStatus(Play_Status_Play);
        wnd->SetPlayType(Play_Type_Real);
        wnd->SetDeviceID(lDevID);
        wnd->SetChannel(nChannel);
        if (alarmWnd)
            wnd->SetTimeOpen(uint32_t(QDateTime::currentSecsSinceEpoch()));
    } else if (wnd->GetDeviceID() == lDevID && wnd->GetChannel() == nChannel) {
        // A failed open frees the window only if it still shows the channel that failed.
        wnd->Reset();
    }
    // Goes out for success and failure alike. The result is carried unsigned, so -1 appears as
    // 4294967295 and the host has to read it back as a signed value.
    emitHandleEvent(Msg_ChannelControl, ChannelControlEvent_Connect, int32_t(lDevID), nChannel, open.stream,
                    nullptr, uint32_t(result));
    if (result < 0)
        emitHandleEvent(Msg_VideoWindowControl, VideoWindowControlEvent_CloseVideo, int32_t(lDevID), nChannel,
                        nWnd, nullptr, uint32_t(result));
    else
        emitHandleEvent(Msg_VideoWindowControl, VideoWindowControlEvent_ShowVideo,
                        int32_t(wnd->GetDeviceID()), wnd->GetChannel(), wnd->GetWndNo(), nullptr,
                        uint32_t(result));
}

void CMonitorHandle::OnLocalRecordStop(const Inner_Msg& msg)
{
    CDataCenter* data = CDataCenter::Instance();
    const auto stop = LocalRecordStopMsg::fromInner(msg);
    const uint32_t lDevID = stop.deviceId;
    const std::optional<Olvar_DeviceInfo> dev = data->FindDevcInfo(int32_t(lDevID));
    if (!dev)
        return;
    const bool recording = stop.recording == 1;
    data->SetLocalRecord(channelKey(lDevID, stop.channel), recording);
    for (int n = 0; n < CGlobalAppData::kLiveWindowCount; ++n) {
        CPlayWndInfo* wnd = appData()->GetPlayWndInfo(n);
        if (isLive(wnd) && wnd->GetDeviceID() == lDevID && wnd->GetChannel() == stop.channel) {
            wnd->SetRecord(recording);
            // Only the first live window showing the channel has its flag updated.
            break;
        }
    }
    // Rebuilds the path from the message's parts, which must match the way the recorder named the
    // file, or it will not be found below.
    const QString path =
        LocalRecordFilePath(QString::fromUtf8(stop.folder), stop.window, QString::fromUtf8(stop.file));
    // Done before the checks, so the path is no longer listed as open even if the file is missing
    // or about to be removed.
    CStorageManager::Instance()->ForgetOpenRecord(path);
    const QFileInfo file(path);
    if (!file.exists())
        return;
    // A file this small counts as holding no recording: it is deleted and not entered in the
    // store.
    if (file.size() <= kEmptyRecordBytes) {
        QFile::remove(path);
        return;
    }
    LocalRecordFile record;
    record.nWnd = stop.window;
    record.lDevID = lDevID;
    record.nChannel = stop.channel;
    record.nType = stop.recordType;
    record.tmStart = stop.tmStart;
    record.tmEnd = stop.tmEnd;
    record.strPath = path;
    // Whole KiB, rounded down: 2500000 bytes give 2441.
    record.nSizeKiB = file.size() / 1024;
    record.nProvider = dev->vendorType;
    // Reached only for a file that exists and is large enough, so the store lists no recording
    // that was discarded above.
    CStorageManager::Instance()->WriteRecordFile(record);
}
