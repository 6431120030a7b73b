/*
 * Plays recordings in the playback windows and downloads them, either from local files through the
 * window's decode channel or from devices through requests to the logic thread. A playback start
 * fills the window's info and enters it in m_playFileMap; the progress thread walks that map and
 * tells the caller's callback the position and the end. The series itself sits in
 * CPlaybackDataCenter, whose index moves on at the end of a record: OnFileEnd does this for local
 * files, the status notices for device playback. Both start methods close the window's old
 * playback before they fill it again.
 */
#include "CPlaybackHandle.h"

#include "decode/CDecodeChannel.h"
#include "decode/CDecodeManager.h"
#include "global/LogicOperate.h"
#include "global/ToolFunctions.h"
#include "global/msg/DeviceMsgs.h"
#include "global/msg/PlaybackMsgs.h"
#include "handler/CAppThread.h"
#include "session/CPlaybackSession.h"
#include "store/CDataCenter.h"
#include "store/CGlobalAppData.h"
#include "store/CStorageManager.h"

#include <QDateTime>

// The value is the window number. The key is the decode port for a local file and the window
// number for device playback, so an entry must be erased by the same kind of key it was entered
// with. The progress thread reads the map too, hence the mutex.
std::map<int, int> CPlaybackHandle::m_playFileMap;
std::mutex CPlaybackHandle::m_mtxPlayFileMap;

namespace {

std::mutex g_playbackHandleMutex;
CPlaybackHandle* g_playbackHandle = nullptr;

// Events carry the window number in a text place of the callback.
const char* asText(intptr_t value)
{
    // The number only travels as a pointer: the receiver has to cast it back and must not read
    // through it.
    return reinterpret_cast<const char*>(value);
}

void sendEvent(int32_t event, uint32_t lDevID, int32_t a, int32_t b, const char* data, const char* data2,
               uint32_t c)
{
    CGlobalAppData::Instance()->sendAppMessage(Msg_VideoWindowControl, event, int32_t(lDevID), a, b, data,
                                               data2, c);
}

// The button state of a playback window: 0 playing, 1 stopped, 2 stopped because its device was lost.
constexpr int32_t kButtonPlaying = 0;
constexpr int32_t kButtonStopped = 1;
constexpr int32_t kButtonLost = 2;

// The last place of the event tells the two sources apart: 1 for device playback, 0 for a local
// file.
void sendButtonState(const CPlayWndInfo& wnd, int32_t state, bool bDevice)
{
    sendEvent(VideoWindowControlEvent_ChangeBtnState, wnd.GetDeviceID(), wnd.GetChannel(), state, nullptr,
              asText(wnd.GetWndNo()), bDevice ? 1 : 0);
}

CPlayWndInfo* window(int nWndNo)
{
    return CGlobalAppData::Instance()->GetPlaybackWndInfo(nWndNo);
}

// Also false for a null window, so callers may use the pointer freely once this returned true.
bool isPlaybackType(const CPlayWndInfo* wnd)
{
    return wnd && (wnd->GetPlayType() == Play_Type_Net || wnd->GetPlayType() == Play_Type_File);
}

void sendToLogic(Inner_Msg& msg)
{
    CAppThread::SendLogicMsg(msg);
}

// For message structs that serve two operations, such as PlaybackStepMsg for the next and the
// previous frame: the struct cannot name the operation, so the caller does.
Inner_Msg request(int32_t nOperate)
{
    Inner_Msg msg{};
    msg.nOperate = nOperate;
    msg.nMsgType = LMT_Request;
    return msg;
}

bool isDownload(int32_t mode)
{
    return mode == PlaybackType_DownloadFile || mode == PlaybackType_DownloadTime;
}

// Gives the caller's download callback the position in per mille, or the end mark once the download
// has ended. The time stamp place carries 0: a download has no play time.
void reportDownload(int32_t mode, uint32_t id, int32_t position)
{
    const auto store = CPlaybackDataCenter::Instance();
    const std::optional<Series_Play_Info> byFile =
        mode == PlaybackType_DownloadFile ? store->GetSerielPlayInfo(id) : std::nullopt;
    const std::optional<Time_Play_Info> byTime =
        mode == PlaybackType_DownloadTime ? store->GetTimePlayInfo(id) : std::nullopt;
    // The mode picks one lookup, so at most one of the two is filled. With neither, the callback
    // is null and the call below, which would read byTime, is not reached.
    const fPlaybackCallback callback = byFile ? byFile->callback : byTime ? byTime->callback : nullptr;
    if (callback)
        callback(byFile ? byFile->nPlayWnd : byTime->nPlayWnd, position, 0,
                 byFile ? byFile->pUser : byTime->pUser);
}

} // namespace

// Creates the handler on first use and registers it for logic messages, both under the mutex, so
// two threads asking at once get the same object.
CPlaybackHandle* CPlaybackHandle::Instance()
{
    std::lock_guard lock(g_playbackHandleMutex);
    if (!g_playbackHandle) {
        g_playbackHandle = new CPlaybackHandle();
        CAppThread::SetHandler(EAppHandler::Playback, g_playbackHandle);
    }
    return g_playbackHandle;
}

void CPlaybackHandle::Uninstace()
{
    std::lock_guard lock(g_playbackHandleMutex);
    if (!g_playbackHandle)
        return;
    // Unregistered before the delete, so that CAppThread is not left with a pointer to a deleted
    // handler.
    CAppThread::SetHandler(EAppHandler::Playback, nullptr);
    delete g_playbackHandle;
    g_playbackHandle = nullptr;
}

CPlaybackHandle::CPlaybackHandle()
{
    // The decoder's end callback emits this signal. When that happens on a thread other than the
    // one this object lives in, the automatic connection queues the slot, so the file is closed
    // outside the decoder's callback.
    connect(this, &CPlaybackHandle::Sig_FileEnd, this, &CPlaybackHandle::Slot_FileEnd, Qt::AutoConnection);
    m_getTimeThread = std::thread([this] { getTimeProcess(); });
}

CPlaybackHandle::~CPlaybackHandle()
{
    {
        // Set under the lock the progress thread waits with. Otherwise the flag could change
        // between that thread's test and its sleep, and the wake-up would be lost for a whole
        // period.
        std::lock_guard lock(m_mtxProgress);
        m_bStopProgress = true;
    }
    m_cvProgress.notify_all();
    // The thread uses this object's members, so it must be gone before they are. Uninstace holds
    // the instance mutex during this join, so work on the progress thread must not ask for
    // Instance() at that point.
    m_getTimeThread.join();
    QList<int> local;
    {
        // Copied so that the windows are closed without holding the list's lock.
        std::lock_guard lock(m_mutexLocalPlaybackWnd);
        local = m_listLocalPlaybackWnd;
    }
    for (int wnd : local)
        ClosePlaybackByWnd(wnd);
}

CDecodeChannel* CPlaybackHandle::Channel(int nWndNo)
{
    return CDecodeManager::Instance()->GetDecodeChannel(nWndNo);
}

// Plays the record at nCurrIndex from disk. With bFirst it begins a new series: it waits for the
// old playback to stop, stores the series and applies the seek time. Without it, OnFileEnd is
// moving to the next record, whose index is already stored, and the file plays from its beginning.
bool CPlaybackHandle::StartLocSeriesPlayback(Series_Play_Info info, bool bFirst)
{
    CPlayWndInfo* wnd = window(info.nPlayWnd);
    if (info.vecRecords.isEmpty() || !wnd)
        return false;
    if (bFirst) {
        // Each logic acknowledgement and each close of a window without device playback releases a
        // permit, so some may be left over. They are used up here until none arrives for
        // kDrainWaitMs; otherwise the wait below could take an old permit for the stop of this
        // window.
        while (m_semStopPlayback.tryAcquire(1, kDrainWaitMs)) {
        }
        ClosePlaybackByWnd(info.nPlayWnd);
        if (!m_semStopPlayback.tryAcquire(1, kStopAckWaitMs)) {
            qWarning("The previous playback of window %d did not stop within %d ms", info.nPlayWnd,
                     kStopAckWaitMs);
            return false;
        }
        CPlaybackDataCenter::Instance()->AddSerielPlayInfo(info.nId, info);
    } else {
        ClosePlaybackByWnd(info.nPlayWnd);
    }

    // By now the old playback is closed, so a bad index leaves the window empty, whereas an empty
    // record list was refused above with the old playback untouched.
    if (info.nCurrIndex < 0 || info.nCurrIndex >= info.vecRecords.size())
        return false;
    const VG_RECORD_INFO& entry = info.vecRecords[info.nCurrIndex];
    CDecodeChannel* channel = Channel(info.nPlayWnd);
    if (!channel || !channel->OpenFile(0, tagOlvar_DeviceVendor(info.nDevType), entry.name))
        return false;

    if (bFirst) {
        float pos = 0.0f;
        if (info.nCurrIndex == 0 && info.tmSeekTime > 0 && info.tmSeekTime > entry.lstartTime &&
            info.tmSeekTime < entry.lendTime) {
            // The share of the record that lies before the seek time: for a record from 1000 to
            // 1600 and a seek to 1150 this is 150 / 600 = 0.25.
            pos = float(info.tmSeekTime - entry.lstartTime) / float(entry.lendTime - entry.lstartTime);
        } else if (entry.recordType == 2) {
            // For this record type the begin and end come from the storage manager, looked up by
            // the start time in the file name, and the seek share is taken from them instead of
            // the entry's own times.
            int64_t begin = 0;
            int64_t end = 0;
            const int64_t named = GetStartTimeFromFileName(entry.name);
            if (CStorageManager::Instance()->GetTimes(info.lDevID, int(info.nChannelNo), named, begin, end) &&
                info.tmSeekTime > begin && end > begin)
                pos = float(info.tmSeekTime - begin) / float(end - begin);
        }
        if (pos > 0.0f)
            channel->SetPlayPos(0, pos);
    }

    channel->AddHWnd(info.hWnd);
    if (!channel->StartPreview(0)) {
        // The file was opened above, so a failed preview has to close it again before leaving.
        channel->CloseFile(0);
        return false;
    }
    channel->SetFileEndCallBack(0, &CPlaybackHandle::FileEndCallback, this);
    wnd->SetAudioSwitch(true);
    // The recording's device and channel, which the window's events carry to the operation log.
    wnd->SetDeviceID(info.lDevID);
    wnd->SetChannel(int32_t(info.nChannelNo));
    wnd->SetPlayType(Play_Type_File);
    wnd->SetPlayID(info.nId);
    wnd->SetStatus(Play_Status_Play);
    {
        std::lock_guard lock(m_mutexLocalPlaybackWnd);
        // The check keeps a window in the list once, however many records of the series it plays.
        if (!m_listLocalPlaybackWnd.contains(info.nPlayWnd))
            m_listLocalPlaybackWnd.append(info.nPlayWnd);
    }
    // Entered last, after the status is set, because ReportProgress takes a window without status
    // for an ended playback. The key is the decode port, which ClosePlaybackByWnd asks from the
    // channel again to find the entry.
    PlayingFile(channel->GetCurPort(), info.nPlayWnd);
    sendButtonState(*wnd, kButtonPlaying, false);
    return true;
}

// Starts device playback by request; true means the request was sent, not that pictures arrive.
// The close comes first because it stops whatever id the window holds, and that id is overwritten
// below.
bool CPlaybackHandle::StartNetSeriesPlayback(Series_Play_Info* pInfo)
{
    if (!pInfo)
        return false;
    ClosePlaybackByWnd(pInfo->nPlayWnd);
    CPlayWndInfo* wnd = window(pInfo->nPlayWnd);
    if (!wnd || pInfo->nCurrIndex < 0 || pInfo->nCurrIndex >= pInfo->vecRecords.size())
        return false;
    CPlaybackDataCenter::Instance()->AddSerielPlayInfo(pInfo->nId, *pInfo);
    {
        const VG_RECORD_INFO& first = pInfo->vecRecords[pInfo->nCurrIndex];
        std::lock_guard lock(m_mtxStartPoints);
        // Only a seek strictly inside the first record sets a start point, which holds back
        // progress reports until the device gets there. In the other cases a point left by the
        // window's previous playback has to go, or it would hold back the reports of this one.
        if (pInfo->nCurrIndex == 0 && pInfo->tmSeekTime > first.lstartTime &&
            pInfo->tmSeekTime < first.lendTime)
            m_startPoints[pInfo->nPlayWnd] = pInfo->tmSeekTime;
        else
            m_startPoints.erase(pInfo->nPlayWnd);
    }
    wnd->SetDeviceID(pInfo->lDevID);
    wnd->SetChannel(int32_t(pInfo->nChannelNo));
    wnd->SetPlayID(pInfo->nId);
    wnd->SetPlayType(Play_Type_Net);
    wnd->SetStatus(Play_Status_Play);
    PlayingFile(pInfo->nPlayWnd, pInfo->nPlayWnd);
    Inner_Msg msg = MakeInnerRequest(StartPlaybackMsg{.playId = pInfo->nId, .mode = PlaybackType_File});
    sendToLogic(msg);
    sendButtonState(*wnd, kButtonPlaying, true);
    return true;
}

// Ends whatever the window plays. Device playback is stopped by a request and returns early: its
// permit for m_semStopPlayback comes with the acknowledgement. A local file, or a window with
// nothing playing, is done at once and releases the permit here.
void CPlaybackHandle::ClosePlaybackByWnd(int nWndNo)
{
    CPlayWndInfo* wnd = window(nWndNo);
    if (wnd && wnd->GetPlayType() == Play_Type_Net) {
        {
            // The entry leaves the map before the window is reset, since ReportProgress reads an
            // idle window in the map as an end and calls the callback with -1.
            std::lock_guard lock(m_mtxPlayFileMap);
            m_playFileMap.erase(nWndNo);
        }
        StopNetPlaybackSeries(wnd->GetPlayID(), true, -1, 0, false);
        sendButtonState(*wnd, kButtonStopped, true);
        return;
    }
    if (wnd && wnd->GetPlayType() == Play_Type_File) {
        // Stands in as the key when the window has no decode channel to name its port.
        int port = nWndNo;
        if (CDecodeChannel* channel = Channel(nWndNo)) {
            channel->StopSound(0);
            channel->StopPreview(0, true);
            channel->CloseFile(0);
            port = channel->GetCurPort();
        }
        {
            std::lock_guard lock(m_mtxPlayFileMap);
            m_playFileMap.erase(port);
        }
        sendButtonState(*wnd, kButtonStopped, false);
        wnd->Reset();
    }
    m_semStopPlayback.release();
}

// Stops the current record of a device series and, unless bLast is set, starts another under the
// same id. nNextIndex names that record; -1 means the one after the current, so index 2 becomes 3.
// False means the series is unknown or its window already plays something else.
bool CPlaybackHandle::StopNetPlaybackSeries(uint32_t nId, bool bLast, int nNextIndex, uint32_t llValue,
                                            bool bFlag)
{
    const std::optional<Series_Play_Info> info = CPlaybackDataCenter::Instance()->GetSerielPlayInfo(nId);
    CPlayWndInfo* wnd = info ? window(info->nPlayWnd) : nullptr;
    // A late call for a playback that has since been replaced must not stop its successor in the
    // same window.
    if (!wnd || wnd->GetPlayID() != nId)
        return false;
    // Built before the window is reset below, because it takes the channel and the device from the
    // window.
    Inner_Msg stop = MakeInnerRequest(StopPlaybackMsg{.playId = nId,
                                                      .mode = PlaybackType_File,
                                                      .flag = bFlag,
                                                      .channel = wnd->GetChannel(),
                                                      .last = bLast,
                                                      .value = llValue,
                                                      .window = info->nPlayWnd,
                                                      .deviceId = wnd->GetDeviceID()});
    sendToLogic(stop);
    if (bLast) {
        wnd->Reset();
        return true;
    }
    // The start request carries the id and the mode but no index, so the stored index has to be
    // the new one before the request goes out.
    CPlaybackDataCenter::Instance()->ChangeSerielPlayInfo(nId, [&](Series_Play_Info& stored) {
        stored.nCurrIndex = nNextIndex == -1 ? stored.nCurrIndex + 1 : nNextIndex;
    });
    if (nNextIndex == -1)
        wnd->SetPlaySpeed(CPlayWndInfo::kNormalSpeed);
    Inner_Msg start = MakeInnerRequest(StartPlaybackMsg{.playId = nId, .mode = PlaybackType_File});
    sendToLogic(start);
    return true;
}

// Toggles: a playing window pauses, and a paused or stepping one plays on. The speed returns to
// normal either way.
bool CPlaybackHandle::PausePlayback(int nWndNo)
{
    CPlayWndInfo* wnd = window(nWndNo);
    if (!isPlaybackType(wnd))
        return false;
    wnd->SetPlaySpeed(CPlayWndInfo::kNormalSpeed);
    const int status = wnd->GetStatus();
    if (wnd->GetPlayType() == Play_Type_Net) {
        Inner_Msg msg = MakeInnerRequest(PausePlaybackMsg{.playId = wnd->GetPlayID(),
                                                          .channel = -1,
                                                          .pause = status == Play_Status_Play,
                                                          .fromOneFrame = status == Play_Status_OneFrame,
                                                          .window = nWndNo});
        // The status flips as the request is sent, without waiting for an answer. The request was
        // built from the status read before, so it still says which way to go.
        wnd->SetStatus(status == Play_Status_Play ? Play_Status_Pause : Play_Status_Play);
        sendToLogic(msg);
        return true;
    }
    CDecodeChannel* channel = Channel(nWndNo);
    bool paused = false;
    bool done = false;
    // After single steps a local file plays on through StartPreview, not through Pause, and counts
    // as playing only if that succeeds.
    if (channel && status == Play_Status_OneFrame) {
        done = channel->StartPreview(0);
        if (done)
            wnd->SetStatus(Play_Status_Play);
    } else if (channel) {
        const bool playing = status == Play_Status_Play;
        done = channel->Pause(0, playing);
        if (done) {
            paused = playing;
            wnd->SetStatus(playing ? Play_Status_Pause : Play_Status_Play);
        }
    }
    sendEvent(VideoWindowControlEvent_PlaybackPaused, wnd->GetDeviceID(), wnd->GetChannel(), paused ? 1 : 0,
              nullptr, asText(nWndNo), 0);
    return done;
}

// Takes the position in per mille of the record and refuses more than the full length.
bool CPlaybackHandle::SeekPlayback(int nWndNo, unsigned int lPose)
{
    CPlayWndInfo* wnd = window(nWndNo);
    if (!isPlaybackType(wnd) || lPose > CPlaybackSession::kPerMille)
        return false;
    if (wnd->GetPlayType() == Play_Type_Net) {
        {
            std::lock_guard lock(m_mtxStartPoints);
            // A seek replaces the start point. If it stayed, a jump to an earlier time would
            // silence the progress reports until the old point was reached.
            m_startPoints.erase(nWndNo);
        }
        Inner_Msg msg = MakeInnerRequest(
            SeekPlaybackMsg{.playId = wnd->GetPlayID(), .channel = -1, .position = lPose, .window = nWndNo});
        sendToLogic(msg);
        return true;
    }
    CDecodeChannel* channel = Channel(nWndNo);
    // The decoder wants a share between 0 and 1, so 250 becomes 0.25.
    return channel && channel->SetPlayPos(0, float(lPose) / 1000.0f);
}

bool CPlaybackHandle::PlaybackNextFrame(int nWndNo)
{
    CPlayWndInfo* wnd = window(nWndNo);
    if (!isPlaybackType(wnd))
        return false;
    if (wnd->GetPlayType() == Play_Type_Net) {
        // Device playback takes the step status at once, since the request has no result to wait
        // for here; the local branch below takes it only after the decoder has stepped.
        wnd->SetStatus(Play_Status_OneFrame);
        Inner_Msg msg = request(LOT_Playback_NextFrame);
        PlaybackStepMsg{.playId = wnd->GetPlayID(), .window = nWndNo}.toInner(msg);
        sendToLogic(msg);
        return true;
    }
    CDecodeChannel* channel = Channel(nWndNo);
    if (!channel || !channel->PlayOneByOne(0))
        return false;
    wnd->SetStatus(Play_Status_OneFrame);
    return true;
}

bool CPlaybackHandle::PlaybackPreFrame(int nWndNo)
{
    CPlayWndInfo* wnd = window(nWndNo);
    if (!isPlaybackType(wnd))
        return false;
    if (wnd->GetPlayType() == Play_Type_Net) {
        wnd->SetStatus(Play_Status_OneFrame);
        Inner_Msg msg = request(LOT_Playback_PreFrame);
        PlaybackStepMsg{.playId = wnd->GetPlayID(), .window = nWndNo}.toInner(msg);
        sendToLogic(msg);
        return true;
    }
    CDecodeChannel* channel = Channel(nWndNo);
    if (!channel || !channel->PlayOneByOneBack(0))
        return false;
    wnd->SetStatus(Play_Status_OneFrame);
    return true;
}

// Doubles or halves the speed within the limits of CPlayWndInfo. At a limit, in pause or without a
// decode channel it returns false and changes nothing.
bool CPlaybackHandle::ChangeSpeed(int nWndNo, bool bFaster)
{
    CPlayWndInfo* wnd = window(nWndNo);
    CDecodeChannel* channel = Channel(nWndNo);
    if (!isPlaybackType(wnd) || wnd->GetStatus() == Play_Status_Pause || !channel)
        return false;
    const int speed = wnd->GetPlaySpeed();
    if (bFaster ? speed >= CPlayWndInfo::kFastestSpeed : speed <= CPlayWndInfo::kSlowestSpeed)
        return false;
    const int next = bFaster ? speed * 2 : speed / 2;
    wnd->SetPlaySpeed(next);
    const bool device = wnd->GetPlayType() == Play_Type_Net;
    if (device) {
        Inner_Msg msg = request(bFaster ? LOT_Fast_Playback : LOT_Slow_Playback);
        PlaybackSpeedMsg{
            .speed = next, .playId = wnd->GetPlayID(), .playHandle = wnd->GetPlayHandle(), .window = nWndNo}
            .toInner(msg);
        sendToLogic(msg);
    }
    // Device playback changes at both ends: the request above goes to the logic thread, and the
    // window's own decode channel changes its pace as a local file's does.
    const bool done = bFaster ? channel->Fast(0) : channel->Slow(0);
    sendEvent(VideoWindowControlEvent_SetChanegdPlayBackSpeed, wnd->GetDeviceID(), wnd->GetChannel(), next,
              nullptr, nullptr, device ? 1 : 0);
    return done;
}

bool CPlaybackHandle::QuickPlayback(int nWndNo)
{
    return ChangeSpeed(nWndNo, true);
}

bool CPlaybackHandle::SlowPlayback(int nWndNo)
{
    return ChangeSpeed(nWndNo, false);
}

// For a local file the result is the decoder's. For device playback the switch goes out as a
// notification, so true says only that it was sent; CloseAudio works the same way.
bool CPlaybackHandle::OpenAudio(int nWndNo)
{
    CPlayWndInfo* wnd = window(nWndNo);
    if (!isPlaybackType(wnd) || wnd->GetStatus() == Play_Status_None)
        return false;
    if (wnd->GetPlayType() == Play_Type_File) {
        CDecodeChannel* channel = Channel(nWndNo);
        return channel && channel->PlaySoundW(0);
    }
    Inner_Msg msg{};
    msg.nOperate = LOT_Playback_Open_Audio;
    msg.nMsgType = LMT_Notify;
    PlaybackOpenAudioMsg{
        .deviceId = wnd->GetDeviceID(), .channel = wnd->GetChannel(), .playType = wnd->GetPlayType()}
        .toInner(msg);
    sendToLogic(msg);
    return true;
}

bool CPlaybackHandle::CloseAudio(int nWndNo)
{
    CPlayWndInfo* wnd = window(nWndNo);
    if (!isPlaybackType(wnd) || wnd->GetStatus() == Play_Status_None)
        return false;
    if (wnd->GetPlayType() == Play_Type_File) {
        CDecodeChannel* channel = Channel(nWndNo);
        return channel && channel->StopSound(0);
    }
    Inner_Msg msg{};
    msg.nOperate = LOT_Playback_Close_Audio;
    msg.nMsgType = LMT_Notify;
    PlaybackCloseAudioMsg{.deviceId = wnd->GetDeviceID(), .channel = wnd->GetChannel()}.toInner(msg);
    sendToLogic(msg);
    return true;
}

// Enlarges the part of the picture between the two points, or ends that when bEnable is false. A
// local file does this on its decode channel; for other windows the same values go to the logic
// thread.
bool CPlaybackHandle::DisplayRegion(int nWndNo, QPoint start, QPoint end, int nWidth, int nHeight,
                                    bool bEnable)
{
    CPlayWndInfo* wnd = window(nWndNo);
    if (!wnd)
        return false;
    if (wnd->GetPlayType() == Play_Type_File) {
        CDecodeChannel* channel = Channel(nWndNo);
        if (!channel)
            return false;
        channel->RegionEnlarge(wnd->GetHWND(), start, end, nWidth, nHeight, bEnable);
        return true;
    }
    Inner_Msg msg{};
    msg.nOperate = LOT_Playback_Range;
    msg.nMsgType = LMT_Notify;
    PlaybackRangeMsg{.deviceId = wnd->GetDeviceID(),
                     .channel = wnd->GetChannel(),
                     .width = nWidth,
                     .height = nHeight,
                     .enable = bEnable,
                     .window = wnd->GetHWND(),
                     .start = start,
                     .end = end}
        .toInner(msg);
    sendToLogic(msg);
    return true;
}

// Both kinds of playback decode through the window's channel, so the size is asked there. An idle
// or stopped window is refused first and the two outputs stay untouched.
bool CPlaybackHandle::GetVideoSize(int nWndNo, int* pWidth, int* pHeight)
{
    CPlayWndInfo* wnd = window(nWndNo);
    if (!wnd || wnd->GetStatus() == Play_Status_None || wnd->GetStatus() == Play_Status_Stop)
        return false;
    CDecodeChannel* channel = Channel(nWndNo);
    return channel && channel->GetVideoSize(0, pWidth, pHeight);
}

int CPlaybackHandle::GetPlaybackStatus(int nWndNo)
{
    const CPlayWndInfo* wnd = window(nWndNo);
    return wnd ? wnd->GetStatus() : Play_Status_None;
}

bool CPlaybackHandle::StartNetSeriesDownLoad(Series_Play_Info* pInfo, const char* szSavePath)
{
    if (!pInfo || pInfo->nCurrIndex < 0 || pInfo->nCurrIndex >= pInfo->vecRecords.size())
        return false;
    // A new id is drawn for each download and written into the caller's struct, because
    // StopNetSeriesDownLoad needs it later. The series is stored under it before the request,
    // which carries only the id.
    pInfo->nId = CGlobalAppData::Instance()->GetReqSequence();
    CPlaybackDataCenter::Instance()->AddSerielPlayInfo(pInfo->nId, *pInfo);
    // QByteArray copies the path, so the caller's buffer need not outlive this call.
    Inner_Msg msg = MakeInnerRequest(StartPlaybackMsg{
        .playId = pInfo->nId, .mode = PlaybackType_DownloadFile, .saveFolder = QByteArray(szSavePath)});
    sendToLogic(msg);
    return true;
}

bool CPlaybackHandle::StopNetSeriesDownLoad(int nId)
{
    // An id that was not stored is refused, so no stop goes out for it.
    if (!CPlaybackDataCenter::Instance()->GetSerielPlayInfo(uint32_t(nId)))
        return false;
    Inner_Msg msg =
        MakeInnerRequest(StopPlaybackMsg{.playId = uint32_t(nId), .mode = PlaybackType_DownloadFile});
    sendToLogic(msg);
    return true;
}

bool CPlaybackHandle::StartNetTimeDownLoad(Time_Play_Info* pInfo, const char* szSavePath,
                                           const char* szFileName)
{
    // An empty or reversed time span is refused before an id is drawn or anything is stored.
    if (!pInfo || pInfo->endTime <= pInfo->startTime)
        return false;
    pInfo->nId = CGlobalAppData::Instance()->GetReqSequence();
    CPlaybackDataCenter::Instance()->AddTimePlayInfo(pInfo->nId, *pInfo);
    Inner_Msg msg = MakeInnerRequest(StartPlaybackMsg{.playId = pInfo->nId,
                                                      .mode = PlaybackType_DownloadTime,
                                                      .saveFolder = QByteArray(szSavePath),
                                                      .fileName = QByteArray(szFileName)});
    sendToLogic(msg);
    return true;
}

bool CPlaybackHandle::StopNetTimeDownLoad(int nId)
{
    if (!CPlaybackDataCenter::Instance()->GetTimePlayInfo(uint32_t(nId)))
        return false;
    Inner_Msg msg =
        MakeInnerRequest(StopPlaybackMsg{.playId = uint32_t(nId), .mode = PlaybackType_DownloadTime});
    sendToLogic(msg);
    return true;
}

int CPlaybackHandle::ChangeRecordFormatFromH264ToAVI(const QString& strSrcFile, const QString& strDstFile)
{
    QByteArray src = strSrcFile.toLocal8Bit();
    QByteArray dst = strDstFile.toLocal8Bit();
    return CDecodeManager::Instance()->ChangedRecordFormatFromH264ToAVI(
        src.data(), dst.data(), kAviConversionKind, &CPlaybackHandle::CoverFileCallBack,
        reinterpret_cast<intptr_t>(this));
}

// Reads the start time from the first 14 characters of the file name: four for the year and two
// each for month, day, hour, minute and second, taken as local time.
uint32_t CPlaybackHandle::GetStartTimeFromFileName(const QString& strPath)
{
    QString path = strPath;
    path.replace('\\', '/');
    // Without a slash lastIndexOf gives -1, so mid starts at 0 and the whole string counts as the
    // file name.
    const QString base = path.mid(path.lastIndexOf('/') + 1).left(14);
    const QDateTime time = QDateTime::fromString(base, "yyyyMMddhhmmss");
    return uint32_t(time.toSecsSinceEpoch());
}

// pUser is the handler given to SetFileEndCallBack. Only the signal is emitted here; the real work
// follows in Slot_FileEnd.
void CPlaybackHandle::FileEndCallback(int nWndNo, void* pUser)
{
    if (pUser)
        emit static_cast<CPlaybackHandle*>(pUser)->Sig_FileEnd(nWndNo);
}

void CPlaybackHandle::CoverFileCallBack(uint32_t, uint32_t, intptr_t) {}

void CPlaybackHandle::Slot_FileEnd(int nWndNo)
{
    OnFileEnd(nWndNo);
}

// Moves a local series to its next record, or closes the window after the last. The series is
// looked up with the window number as its id, so it is found only if it was stored with nId equal
// to its window.
void CPlaybackHandle::OnFileEnd(int nWndNo)
{
    CPlayWndInfo* wnd = window(nWndNo);
    const auto registry = CPlaybackDataCenter::Instance();
    std::optional<Series_Play_Info> stored = registry->GetSerielPlayInfo(uint32_t(nWndNo));
    if (wnd && wnd->GetPlayType() != Play_Type_None && stored) {
        if (stored->callback)
            stored->callback(nWndNo, -1, 0, stored->pUser);
        // The advanced entry is copied back into stored, which the bounds test and the restart
        // then use. With three records the index goes from 2 to 3, 3 < 3 fails and the window is
        // closed.
        const bool moved = registry->ChangeSerielPlayInfo(uint32_t(nWndNo), [&](Series_Play_Info& entry) {
            ++entry.nCurrIndex;
            stored = entry;
        });
        if (moved && stored->nCurrIndex < stored->vecRecords.size()) {
            // Read before the close, which resets the window.
            const int speed = wnd->GetPlaySpeed();
            ClosePlaybackByWnd(nWndNo);
            if (StartLocSeriesPlayback(*stored, false)) {
                // The restarted record runs at normal speed, so the old speed is reached again in
                // steps of two: four times normal takes two calls of QuickPlayback. At normal
                // speed neither loop runs.
                for (int s = CPlayWndInfo::kNormalSpeed; s < speed; s *= 2)
                    QuickPlayback(nWndNo);
                for (int s = CPlayWndInfo::kNormalSpeed; s > speed; s /= 2)
                    SlowPlayback(nWndNo);
            }
        } else {
            ClosePlaybackByWnd(nWndNo);
        }
    }
    LeaveLocalList(nWndNo);
}

void CPlaybackHandle::LeaveLocalList(int nWndNo)
{
    std::lock_guard lock(m_mutexLocalPlaybackWnd);
    m_listLocalPlaybackWnd.removeAll(nWndNo);
}

void CPlaybackHandle::OnLogicMsgAck(const Inner_Msg& request, const Inner_Msg& response)
{
    // A download the module refused has ended before it began.
    if (request.nOperate == LOT_Start_Playback && response.nResult != 0) {
        const auto start = StartPlaybackMsg::fromInner(request);
        if (isDownload(start.mode))
            ReportDownloadProgress(start.mode, start.playId, kDownloadEnded);
    }
    // Released for whatever request was acknowledged, not just for stops, which is why
    // StartLocSeriesPlayback drains the semaphore before it waits.
    m_semStopPlayback.release();
}

void CPlaybackHandle::OnLogicMsgNotify(const Inner_Msg& msg)
{
    if (msg.nOperate == LOT_Notify_Playback_Status) {
        OnNotifyPlaybackStatus(msg);
        return;
    }
    if (msg.nOperate != LOT_Notify_Dev_Status)
        return;
    const auto status = DevStatusMsg::fromInner(msg);
    const uint32_t lDevID = status.deviceId;
    // Nothing is ended if no login was lost, or if the device is logged in again by the time the
    // notice arrives.
    if (status.lostLoginHandle == 0 || CDataCenter::Instance()->GetDevStatus(lDevID) == Dev_Logined)
        return;
    std::map<int, int> playing;
    {
        // Copied so that the map's lock is free while playbacks are stopped and messages sent.
        std::lock_guard lock(m_mtxPlayFileMap);
        playing = m_playFileMap;
    }
    for (const auto& [port, nWndNo] : playing) {
        const CPlayWndInfo* wnd = window(nWndNo);
        if (wnd && wnd->GetPlayType() == Play_Type_Net && wnd->GetDeviceID() == lDevID)
            LosePlayback(nWndNo);
    }
}

void CPlaybackHandle::LosePlayback(int nWndNo)
{
    CPlayWndInfo* wnd = window(nWndNo);
    if (!wnd || wnd->GetPlayType() != Play_Type_Net)
        return;
    // Both are kept aside, as the stop below resets the window and the event still has to name the
    // device and channel.
    const uint32_t lDevID = wnd->GetDeviceID();
    const int32_t nChannel = wnd->GetChannel();
    // The window stays in the progress map, which tells the caller's callback the end as for any end.
    StopNetPlaybackSeries(wnd->GetPlayID(), true, -1, 0, false);
    sendEvent(VideoWindowControlEvent_ChangeBtnState, lDevID, nChannel, kButtonLost, nullptr, asText(nWndNo),
              1);
}

void CPlaybackHandle::OnNotifyPlaybackStatus(const Inner_Msg& msg)
{
    const auto status = PlaybackStatusMsg::fromInner(msg);
    if (status.kind == Playback_Notify_Abnormal && status.mode == PlaybackType_File) {
        const std::optional<Series_Play_Info> info =
            CPlaybackDataCenter::Instance()->GetSerielPlayInfo(status.playId);
        const CPlayWndInfo* wnd = info ? window(info->nPlayWnd) : nullptr;
        // The id must still be the window's own; a notice about a replaced playback must not end
        // the new one.
        if (wnd && wnd->GetPlayID() == status.playId)
            LosePlayback(info->nPlayWnd);
        return;
    }
    if (status.kind != Playback_Notify_Pos && status.kind != Playback_Notify_Download_Pos)
        return;
    const uint32_t id = status.playId;
    const uint32_t pos = status.position;
    switch (status.mode) {
    case PlaybackType_File: {
        const std::optional<Series_Play_Info> info = CPlaybackDataCenter::Instance()->GetSerielPlayInfo(id);
        const CPlayWndInfo* wnd = info ? window(info->nPlayWnd) : nullptr;
        // A record played to its end hands over to the next. With three records, index 1 gives 2
        // >= 3, which is false, so record 2 starts; at index 2 the stop is the last one.
        if (wnd && wnd->GetPlayID() == id && pos == CPlaybackSession::kPerMille)
            StopNetPlaybackSeries(id, info->nCurrIndex + 1 >= info->vecRecords.size(), -1, 0, false);
        break;
    }
    case PlaybackType_DownloadFile: {
        const auto download = PlaybackDownloadStatusMsg::fromInner(msg);
        // The last position goes out before the stop, whose end the page would otherwise hear first.
        sendEvent(VideoWindowControlEvent_GetDownloadFilePos, download.deviceId, download.channel,
                  int32_t(id), download.recordName.constData(), download.downloadName.constData(), pos);
        ReportDownloadProgress(status.mode, id, int32_t(pos));
        if (pos == CPlaybackSession::kPerMille)
            StopNetSeriesDownLoad(int(id));
        break;
    }
    case PlaybackType_DownloadTime: {
        const auto download = PlaybackDownloadStatusMsg::fromInner(msg);
        sendEvent(VideoWindowControlEvent_DownloadByTimePos, download.deviceId, download.channel, int32_t(id),
                  download.recordName.constData(), download.downloadName.constData(), pos);
        ReportDownloadProgress(status.mode, id, int32_t(pos));
        if (pos == CPlaybackSession::kPerMille)
            StopNetTimeDownLoad(int(id));
        break;
    }
    default:
        break;
    }
}

// Passes a download's position to the caller and turns the full position into the end mark as
// well. Positions 400, 1000, 1000 reach the callback as 400, 1000 and the end; the second 1000 is
// dropped. The set of ended ids has no lock, so calls must not overlap on different threads.
void CPlaybackHandle::ReportDownloadProgress(int32_t mode, uint32_t id, int32_t position)
{
    // A session may report its last position more than once; the caller hears of the end once.
    if (m_endedDownloads.count(id))
        return;
    if (position != kDownloadEnded)
        reportDownload(mode, id, position);
    if (position == kDownloadEnded || position == int32_t(CPlaybackSession::kPerMille)) {
        // Marked before the callback runs, so a report made from within the callback already finds
        // the download ended.
        m_endedDownloads.insert(id);
        reportDownload(mode, id, kDownloadEnded);
    }
}

void CPlaybackHandle::PlayingFile(int key, int nWndNo)
{
    std::lock_guard lock(m_mtxPlayFileMap);
    m_playFileMap[key] = nWndNo;
}

// The progress thread's loop: one round over the playing windows, then a wait of one period that a
// stop cuts short. The first round comes at once, before any wait.
void CPlaybackHandle::getTimeProcess()
{
    std::unique_lock lock(m_mtxProgress);
    while (!m_bStopProgress) {
        // Released during the round, so the destructor can set the flag while callbacks run.
        lock.unlock();
        std::map<int, int> snapshot;
        {
            // ReportProgress takes this mutex itself and the caller's callbacks run inside it, so
            // the round works on a copy and not under the lock.
            std::lock_guard mapLock(m_mtxPlayFileMap);
            snapshot = m_playFileMap;
        }
        for (const auto& [port, wndNo] : snapshot)
            ReportProgress(wndNo);
        lock.lock();
        m_cvProgress.wait_for(lock, std::chrono::milliseconds(kProgressPeriodMs),
                              [this] { return m_bStopProgress.load(); });
    }
}

// Tells the caller's callback where one window stands: the position in per mille with the time
// stamp, or -1 once the window has gone idle. Like OnFileEnd it looks the series up by window
// number; without a series, callback or channel the window is passed over.
void CPlaybackHandle::ReportProgress(int nWndNo)
{
    CDecodeChannel* channel = Channel(nWndNo);
    const std::optional<Series_Play_Info> info =
        CPlaybackDataCenter::Instance()->GetSerielPlayInfo(uint32_t(nWndNo));
    CPlayWndInfo* wnd = window(nWndNo);
    if (!channel || !info || !info->callback || !wnd || info->vecRecords.isEmpty())
        return;
    if (wnd->GetStatus() == Play_Status_None) {
        // The end is told once. A start sets its status before it joins the map, so a window still
        // idle under the map's lock has no new playback to lose.
        {
            std::lock_guard lock(m_mtxPlayFileMap);
            if (wnd->GetStatus() != Play_Status_None)
                return;
            // Erased by value, since the key may be a port or a window number and only the window
            // is known here.
            std::erase_if(m_playFileMap, [nWndNo](const auto& entry) { return entry.second == nWndNo; });
        }
        info->callback(nWndNo, -1, 0, info->pUser);
        return;
    }
    const int64_t stamp = channel->GetCurStamp(0);
    const VG_RECORD_INFO& first = info->vecRecords.front();
    if (wnd->GetPlayType() == Play_Type_File) {
        info->callback(nWndNo, int(channel->GetPlayPos(0) * 1000), stamp, info->pUser);
        if (info->vecRecords.size() == 1 && first.recordType == 2 && stamp >= first.lendTime)
            ClosePlaybackByWnd(channel->GetCurPort());
        return;
    }
    // While the device is still on its way to the seek time, its stamps would show the caller a
    // position before the one asked for.
    if (info->nCurrIndex == 0 && BeforeStartPoint(nWndNo, stamp))
        return;
    // The position is measured against the first record: from 1000 to 1600, stamp 1150 gives 150 *
    // 1000 / 600 = 250. A record without length is not reported, which also keeps the division
    // from dividing by zero.
    const int64_t span = int64_t(first.lendTime) - first.lstartTime;
    if (span > 0)
        info->callback(nWndNo, int((stamp - first.lstartTime) * 1000 / span), stamp, info->pUser);
}

// True while a device playback has not yet reached its seek time. With a start point of 1150,
// stamp 1148 is held back, as 1149 < 1150; stamp 1149 passes and removes the point, so later
// stamps go through unchecked.
bool CPlaybackHandle::BeforeStartPoint(int nWndNo, int64_t stamp)
{
    // Stamps are whole seconds, and a device lands on the frame at or just before the time.
    constexpr int64_t kLandingSlack = 1;
    std::lock_guard lock(m_mtxStartPoints);
    const auto it = m_startPoints.find(nWndNo);
    if (it == m_startPoints.end())
        return false;
    if (stamp + kLandingSlack < it->second)
        return true;
    m_startPoints.erase(it);
    return false;
}
