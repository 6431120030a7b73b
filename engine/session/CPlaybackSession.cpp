/*
 * Plays recorded video from a device in a window, or downloads it to disk, for one stream at a
 * time. A start call looks the device up, picks the connector for its vendor and hands over static
 * callbacks with the session as user value; stream data then go to the window's decode channel or
 * the open file, and progress goes to the listener. A timer thread watches for silence, works out
 * the play position and spots the end. A nonzero m_lPlayHandle marks a running stream, and
 * StopPlayback returns the session to its initial state.
 */
#include "CPlaybackSession.h"

#include "DownloadFileName.h"
#include "FixedText.h"
#include "decode/CDecodeManager.h"
#include "global/CPlaybackDataCenter.h"
#include "global/EngineLog.h"
#include "global/ToolFunctions.h"
#include "sdkconnect/ISocketInterFace.h"
#include "store/CDataCenter.h"
#include "store/CGlobalAppData.h"

#include <QDateTime>
#include <QDebug>
#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace {

constexpr int kQueryPlayTime = 1;
// Year, month, day, hour, minute and second, in the order GetCurFrameTime reads them.
constexpr int kPlayTimeFields = 6;
// Any date from 1971 on lies above zero in seconds since 1970 whatever the local time zone, so it
// fits the unsigned times used here.
constexpr int kFirstYear = 1971;

uint32_t Now()
{
    return uint32_t(QDateTime::currentSecsSinceEpoch());
}

// The vendors whose positions come from the play library's clock and the downloaded bytes.
bool HasOwnPositions(tagOlvar_DeviceVendor vendor)
{
    return vendor == DeviceVendor_Olv || vendor == DeviceVendor_Onvif || vendor == DeviceVendor_Yadrel ||
           vendor == DeviceVendor_Yadrel_Harlo;
}

// start + (end - start) x position, in single precision as the position bar works.
uint32_t SpanPoint(uint32_t nStart, uint32_t nEnd, uint32_t nPos)
{
    // An empty or reversed span has no inside, and the unsigned subtraction below would wrap to a
    // huge length. For a span of 1000 to 5000 and nPos at half of kPerMille, the result is 1000 +
    // 2000 = 3000.
    if (nEnd <= nStart)
        return nStart;
    return nStart + uint32_t(float(nEnd - nStart) * float(nPos) / float(CPlaybackSession::kPerMille));
}

// Turns a position into an offset within a recording of nLength bytes; a negative length counts as
// empty and gives 0. nPos is not capped here, so callers turn away values above kPerMille first.
uint32_t ByteOffset(uint32_t nPos, int32_t nLength)
{
    return uint32_t(float(nPos) / float(CPlaybackSession::kPerMille) * float(std::max(0, nLength)));
}

// Tells the application that a window's playback opened or closed. The IDs are passed in by value,
// so a caller that is about to Reset the session must send the event first.
void SendPlaybackEvent(int32_t nEvent, int32_t lDevID, int32_t nChannel, int32_t nWnd)
{
    CGlobalAppData::Instance()->sendAppMessage(Msg_VideoWindowControl, nEvent, lDevID, nChannel, nWnd,
                                               nullptr, nullptr, 0);
}

} // namespace

// The timer thread starts with the session but has nothing to do yet: HeartBeat returns at once
// while the play handle is 0.
CPlaybackSession::CPlaybackSession(IPlaybackListener* pListener)
{
    Reset();
    m_plistener = pListener;
    StartGetTimerThread();
}

// The thread is stopped first so that no heartbeat runs while the stream and its window are being
// taken down. StopPlayback may then stop it again, which does nothing once it has been joined.
CPlaybackSession::~CPlaybackSession()
{
    StopGetTimerThread();
    if (m_lPlayHandle != 0)
        StopPlayback();
}

// Puts the stream state back to idle. The listener, the timer thread and m_file are left alone, so
// whoever resets after a download has to close the file itself. The vendor falls back to
// DeviceVendor_Olv, so anything that needs the connector must fetch it before this call.
void CPlaybackSession::Reset()
{
    m_nPlaybackType = 0;
    m_lPlayID = 0;
    m_lPlayHandle = 0;
    m_bDownLoad = false;
    m_bPause = false;
    m_lDevID = 0;
    m_nChannelNo = 0;
    m_dwTotalSize = 0;
    m_dwDownSize = 0;
    m_devFac = DeviceVendor_Olv;
    m_bUseTime = false;
    m_bDataOver = false;
    m_lastCheckTime = 0;
    m_lStartTime = 0;
    m_lEndTime = 0;
    m_lastDataReceive = 0;
    m_lastPlayPose = 0;
    m_lastPlayPoseTime = 0;
    m_bFileEnd = false;
    m_bOpenFile = false;
    // No window. The start calls set the real number before the stream opens.
    m_nWndNo = -1;
    m_bDownFunc = true;
}

CDecodeChannel* CPlaybackSession::WindowChannel(int32_t nWnd) const
{
    return CDecodeManager::Instance()->GetDecodeChannel(nWnd);
}

// Gives the window's channel if it is open, otherwise null, so data and queries that come before
// opening or after closing are dropped by the callers.
CDecodeChannel* CPlaybackSession::OpenChannel() const
{
    CDecodeChannel* channel = WindowChannel(m_nWndNo);
    return channel && channel->IsOpened() ? channel : nullptr;
}

// Attaches the window, opens the channel and starts its display, in that order. If the display
// does not start, the channel is closed again, so a null result leaves nothing open for the caller
// to undo.
CDecodeChannel* CPlaybackSession::PrepareChannel(int32_t nWnd, OlvarWindowHandle hWnd)
{
    CDecodeChannel* channel = WindowChannel(nWnd);
    if (!channel)
        return nullptr;
    channel->AddHWnd(hWnd);
    if (!channel->Open(0, m_devFac, false))
        return nullptr;
    if (!channel->StartPreview(0)) {
        channel->Close(0);
        return nullptr;
    }
    return channel;
}

void CPlaybackSession::CloseChannel(CDecodeChannel* pChannel)
{
    if (!pChannel)
        return;
    pChannel->StopPreview(0, true);
    pChannel->Close(0);
}

// Works from the vendor remembered at the start and not from the device record, so a stream can
// still be stopped after the device has left the data center.
ISocketInterFace* CPlaybackSession::Connector() const
{
    return ISocketInterFace::CreateObject(0, m_devFac);
}

// Ends the previous stream when a new playback starts on the same session. Unlike StopPlayback it
// keeps the timer thread and the decode channel, which PrepareChannel has just set up for the new
// stream. The handle is forgotten whatever the connector answers.
void CPlaybackSession::StopOpenStream(ISocketInterFace* pConn)
{
    if (m_lPlayHandle == 0)
        return;
    pConn->StopPlayback(int32_t(m_lPlayHandle.load()), 0, 0);
    m_lPlayHandle = 0;
}

// Cleans up after a download that did not start. The file is closed before its size is read, and
// one that already holds data is kept.
void CPlaybackSession::RemoveEmptyDownload()
{
    m_file.close();
    m_bOpenFile = false;
    const QString path = QString::fromLocal8Bit(m_DownLoadFileName);
    if (QFileInfo(path).isFile() && QFileInfo(path).size() == 0)
        QFile::remove(path);
}

// Joins folder and name and stores the result as local 8-bit text, the form later handed to the
// connector. The length is checked on those bytes and not on the QString, because one character
// may take several bytes.
bool CPlaybackSession::KeepDownloadPath(const QString& strFolder, const QString& strName)
{
    QString path;
    if (!PathInFolder(strFolder, strName, path))
        return false;
    const QByteArray bytes = path.toLocal8Bit();
    // A path cut to fit would name another file.
    if (!FitsFixedText(sizeof m_DownLoadFileName, bytes))
        return false;
    CopyFixedText(m_DownLoadFileName, sizeof m_DownLoadFileName, bytes);
    return true;
}

// Returns the connector's handle if positive, -1 if the device is unknown and 0 for any other
// failure. nPos moves the start of a playback within the span; a download takes the whole span and
// ignores it.
int32_t CPlaybackSession::StartPlaybackByTime(bool bDownload, Time_Play_Info* pInfo, uint32_t nPos,
                                              const QString& strFolder, const QString& strFileName)
{
    // A download needs a session of its own.
    if (!pInfo || nPos > kPerMille || (bDownload && m_lPlayHandle != 0))
        return 0;
    m_bDownLoad = bDownload;
    m_nPlaybackType = bDownload ? PlaybackType_DownloadTime : PlaybackType_Time;
    m_lDevID = int32_t(pInfo->lDevID);
    m_nChannelNo = int32_t(pInfo->nChannelNo);
    m_lPlayID = pInfo->nId;
    CopyFixedText(m_RecordFileName, strFileName);
    const std::optional<Olvar_DeviceInfo> dev = CDataCenter::Instance()->FindDevcInfo(m_lDevID);
    if (!dev)
        return -1;
    const Olvar_DeviceInfo info = *dev;
    m_devFac = static_cast<tagOlvar_DeviceVendor>(info.vendorType);
    ISocketInterFace* conn = ISocketInterFace::CreateObject(info.devcType, info.vendorType);
    if (!conn)
        return 0;

    if (!bDownload) {
        CDecodeChannel* channel = PrepareChannel(pInfo->nPlayWnd, pInfo->hWnd);
        if (!channel)
            return 0;
        StopOpenStream(conn);
        // Data may arrive before the connector returns, and must find its window.
        m_nWndNo = pInfo->nPlayWnd;
        const uint32_t start = SpanPoint(pInfo->startTime, pInfo->endTime, nPos);
        const int32_t handle =
            conn->PlaybackByTime(info.loginHandle, m_nChannelNo, start, pInfo->endTime, DownPoseCallback,
                                 DataCallback, reinterpret_cast<intptr_t>(this), 0);
        // The channel was opened before the connector was asked, so a refusal has to close it
        // again, and Reset takes back the window number set above.
        if (handle <= 0) {
            CloseChannel(channel);
            Reset();
            return 0;
        }
        SendPlaybackEvent(VideoWindowControlEvent_OpenPlayBackVideo, m_lDevID, m_nChannelNo, m_nWndNo);
        m_lStartTime = pInfo->startTime;
        m_lEndTime = pInfo->endTime;
        // The handle goes in after the span. HeartBeat skips the session while the handle is 0, so
        // by the time it looks, GetPlayPose finds both ends of the new span.
        m_lPlayHandle = uint32_t(handle);
        StartGetTimerThread();
        return handle;
    }

    // A writable buffer, because the connector may put the final path into it. For
    // DeviceVendor_YuShi it already holds a suggested name; for the others it goes in empty.
    char name[sizeof m_DownLoadFileName] = {};
    if (m_devFac == DeviceVendor_YuShi)
        CopyFixedText(name, DownloadFileName(ReadFixedText(info.name), m_nChannelNo,
                                             DownloadTimeText(QDateTime::currentDateTime()), "time", true));
    {
        // Positions may be reported from another thread before DownloadByTime returns, when the
        // file name is not yet known. While m_bHoldPos is set, DealWithDownPosCallback stores the
        // position in m_nHeldPos instead of telling the listener; -1 means none has come.
        std::lock_guard lock(m_posMutex);
        std::memset(m_DownLoadFileName, 0, sizeof m_DownLoadFileName);
        m_bHoldPos = true;
        m_nHeldPos = -1;
    }
    const int32_t handle = conn->DownloadByTime(info.loginHandle, m_nChannelNo, pInfo->startTime,
                                                pInfo->endTime, name, strFolder.toLocal8Bit().constData(),
                                                DownPoseCallback, nullptr, reinterpret_cast<intptr_t>(this));
    // Ends the text whatever the connector wrote, so that the whole array can be copied as it is.
    name[sizeof name - 1] = '\0';
    if (handle > 0)
        m_lPlayHandle = uint32_t(handle);
    {
        // Publishes the name, ends the hold and passes on the latest held position under one lock,
        // so a newer position cannot overtake the held one. Earlier held values are overwritten
        // and not reported. The listener is called with m_posMutex held.
        std::lock_guard lock(m_posMutex);
        std::memcpy(m_DownLoadFileName, name, sizeof name);
        m_bHoldPos = false;
        if (handle > 0 && m_nHeldPos >= 0)
            Notify(Playback_Notify_Download_Pos, m_nHeldPos);
    }
    if (handle <= 0)
        return 0;
    StartGetTimerThread();
    return handle;
}

// Plays or downloads the recording at nCurrIndex, with the same results as StartPlaybackByTime.
// With bUseTime the recording is requested by its start and end times instead of by its file,
// which is also how a position inside it can be chosen at the start.
int32_t CPlaybackSession::StartPlaybackByFile(bool bDownload, Series_Play_Info* pInfo, bool bUseTime,
                                              uint32_t nPos, const QString& strFolder)
{
    if (!pInfo || nPos > kPerMille || (bDownload && m_lPlayHandle != 0))
        return 0;
    m_nPlaybackType = PlaybackType_File;
    m_bDownLoad = bDownload;
    m_bUseTime = bUseTime;
    m_lDevID = int32_t(pInfo->lDevID);
    m_nChannelNo = int32_t(pInfo->nChannelNo);
    m_lPlayID = pInfo->nId;
    const std::optional<Olvar_DeviceInfo> dev = CDataCenter::Instance()->FindDevcInfo(m_lDevID);
    if (!dev)
        return -1;
    const Olvar_DeviceInfo info = *dev;
    if (pInfo->nCurrIndex < 0 || pInfo->nCurrIndex >= pInfo->vecRecords.size())
        return 0;
    // A copy, since the connector takes the record through a non-const pointer and the caller's
    // list should not change.
    VG_RECORD_INFO record = pInfo->vecRecords[pInfo->nCurrIndex];
    CopyFixedText(m_RecordFileName, ReadFixedText(record.name));
    CopyFixedText(m_DownLoadFileName, strFolder);
    m_devFac = static_cast<tagOlvar_DeviceVendor>(info.vendorType);
    ISocketInterFace* conn = ISocketInterFace::CreateObject(info.devcType, info.vendorType);
    if (!conn)
        return 0;
    const auto user = reinterpret_cast<intptr_t>(this);
    const auto begin = uint32_t(record.lstartTime);
    const auto end = uint32_t(record.lendTime);

    if (!bDownload) {
        CDecodeChannel* channel = PrepareChannel(pInfo->nPlayWnd, pInfo->hWnd);
        if (!channel)
            return 0;
        StopOpenStream(conn);
        m_nWndNo = pInfo->nPlayWnd;
        int32_t handle;
        if (bUseTime) {
            handle = conn->PlaybackByTime(info.loginHandle, m_nChannelNo, SpanPoint(begin, end, nPos), end,
                                          DownPoseCallback, DataCallback, user, 0);
        } else {
            handle = conn->PlaybackByRecordFile(info.loginHandle, m_nChannelNo, &record, DownPoseCallback,
                                                DataCallback, user, pInfo->hWnd);
            const int64_t seek = pInfo->tmSeekTime;
            // The seek time applies to the first recording of a list alone, and just when it lies
            // strictly inside it. For a recording starting at 1000 and a seek to 1060,
            // DeviceVendor_YuShi gets the absolute time 1060 and the other vendors the offset 60.
            if (handle > 0 && pInfo->nCurrIndex == 0 && seek > record.lstartTime && seek < record.lendTime) {
                const bool ok = m_devFac == DeviceVendor_YuShi
                                    ? conn->SeekPlayBack(handle, uint32_t(seek), 0, 0, 0)
                                    : conn->SeekPlayBack(handle, uint32_t(seek - record.lstartTime),
                                                         ByteOffset(nPos, record.length), 0, 0);
                // A stream that cannot reach the requested time is stopped and treated as a failed
                // start, so the viewer does not see the wrong part.
                if (!ok) {
                    conn->StopPlayback(handle, 0, 0);
                    handle = 0;
                }
            }
        }
        if (handle <= 0) {
            CloseChannel(channel);
            Reset();
            return 0;
        }
        m_lPlayHandle = uint32_t(handle);
        // The span is kept for time playback. GetPlayPose needs a start below the end, so without
        // a span the heartbeat reports no position and the position callback is the source.
        if (bUseTime) {
            m_lStartTime = begin;
            m_lEndTime = end;
        } else {
            SendPlaybackEvent(VideoWindowControlEvent_OpenPlayBackVideo, m_lDevID, m_nChannelNo, m_nWndNo);
        }
        StartGetTimerThread();
        return handle;
    }

    m_nPlaybackType = PlaybackType_DownloadFile;
    const QString devName = ReadFixedText(info.name);
    const QString time = DownloadTimeText(QDateTime::currentDateTime());
    const QString suffix = DownloadStreamSuffix(ReadFixedText(record.name));
    int32_t handle;
    if (bUseTime || record.bPic) {
        // The playback stream is the download: its data go to the file.
        m_bDownFunc = false;
        // Name and file have to be ready before the stream starts, because DealWithData drops
        // whatever arrives while no file is open.
        const QString name = DownloadFileName(devName, m_nChannelNo, time,
                                              record.bPic ? QStringLiteral(".bmp") : suffix, false);
        if (!KeepDownloadPath(strFolder, name) ||
            !OpenDownLoadFile(QString::fromLocal8Bit(m_DownLoadFileName), false))
            return 0;
        handle = bUseTime ? conn->PlaybackByTime(info.loginHandle, m_nChannelNo, begin, end, DownPoseCallback,
                                                 DataCallback, user, 0)
                          : conn->PlaybackByRecordFile(info.loginHandle, m_nChannelNo, &record,
                                                       DownPoseCallback, DataCallback, user, pInfo->hWnd);
    } else {
        // The connector writes the file itself here, so no data callback is passed. The flag makes
        // StopPlayback end the transfer with StopDownLoad and not as a playback.
        m_bDownFunc = true;
        qCDebug(lcEnginePlayback) << "pInterFace->DownLoadByRecordFile" << info.loginHandle;
        const bool yuShi = m_devFac == DeviceVendor_YuShi;
        const QString name = DownloadFileName(devName, m_nChannelNo, time, yuShi ? QString() : suffix, yuShi);
        if (!KeepDownloadPath(strFolder, name))
            return 0;
        handle = conn->DownLoadByRecordFile(info.loginHandle, m_nChannelNo, &record, m_DownLoadFileName,
                                            DownPoseCallback, user);
    }
    if (handle <= 0) {
        RemoveEmptyDownload();
        return 0;
    }
    m_lPlayHandle = uint32_t(handle);
    StartGetTimerThread();
    return handle;
}

// Moves a time playback by stopping it and starting it again at nPos; without bRestart it refuses.
// The recording's name is read out first as a copy, because the new start writes to the same
// array.
bool CPlaybackSession::SetTimeSeekPose(uint32_t nPos, Time_Play_Info* pInfo, bool bRestart)
{
    if (m_lPlayHandle == 0 || !bRestart || !pInfo || nPos > kPerMille)
        return false;
    const QString source = ReadFixedText(m_RecordFileName);
    StopPlayback();
    return StartPlaybackByTime(false, pInfo, nPos, QString(), source) > 0;
}

// Either restarts the recording at nPos or asks the running stream to jump. m_bUseTime is saved
// before StopPlayback, since Reset clears it and the restart would otherwise always go by file.
bool CPlaybackSession::SetFileSeekPose(uint32_t nPos, Series_Play_Info* pInfo, bool bRestart)
{
    if (m_lPlayHandle == 0 || !pInfo || nPos > kPerMille)
        return false;
    if (bRestart) {
        const bool useTime = m_bUseTime;
        StopPlayback();
        return StartPlaybackByFile(false, pInfo, useTime, nPos, QString()) > 0;
    }
    m_lDevID = int32_t(pInfo->lDevID);
    m_nChannelNo = int32_t(pInfo->nChannelNo);
    m_lPlayID = pInfo->nId;
    ISocketInterFace* conn = Connector();
    if (!conn || pInfo->vecRecords.isEmpty())
        return false;
    // Frames already buffered belong to the old position and would still be shown after the jump,
    // so both buffers are emptied before the seek.
    if (CDecodeChannel* channel = WindowChannel(pInfo->nPlayWnd)) {
        channel->ResetBuffer(0);
        channel->ResetSourceBuffer(0);
    }
    const VG_RECORD_INFO& first = pInfo->vecRecords.first();
    const int64_t span = std::max<int64_t>(0, int64_t(first.lendTime) - first.lstartTime);
    // The product is taken in 64 bits, as span times nPos can pass 32. For a recording of 3600
    // seconds and nPos at a quarter of kPerMille, the offset is 900.
    const auto timeOffset = uint32_t(span * nPos / kPerMille);
    const auto handle = int32_t(m_lPlayHandle.load());
    if (m_devFac == DeviceVendor_YuShi)
        return conn->SeekPlayBack(handle, uint32_t(first.lstartTime) + timeOffset, 0, 0, 0);
    return conn->SeekPlayBack(handle, timeOffset, ByteOffset(nPos, first.length), 0, 0);
}

// Switches between paused and running; the argument is ignored. The connector is asked first, and
// m_bPause follows its answer even if the window then refuses. A download has no window to pause
// and ends there.
bool CPlaybackSession::PausePlayback(bool)
{
    const std::optional<Olvar_DeviceInfo> dev = CDataCenter::Instance()->FindDevcInfo(m_lDevID);
    ISocketInterFace* conn = dev ? ISocketInterFace::CreateObject(dev->devcType, dev->vendorType) : nullptr;
    if (!conn || m_lPlayHandle == 0)
        return false;
    const bool pause = !m_bPause;
    if (!conn->PausePlayback(int32_t(m_lPlayHandle.load()), 0, 0, pause))
        return false;
    m_bPause = pause;
    if (m_bDownLoad)
        return true;
    CDecodeChannel* channel = WindowChannel(m_nWndNo);
    const bool ok = channel && channel->Pause(0, pause);
    if (ok) {
        m_emSpeedMode = Speed_Mode_Normal;
        m_nSpeedValue = 0;
    }
    return ok;
}

// Moves one speed level in the given direction; any mode other than slow or fast returns to normal
// speed. From fast level 2, a slow step gives fast level 1, the next gives level 0 and normal
// mode, and one more gives slow level 1.
bool CPlaybackSession::SpeedChange(Speed_Mode eMode)
{
    const std::optional<Olvar_DeviceInfo> dev = CDataCenter::Instance()->FindDevcInfo(m_lDevID);
    ISocketInterFace* conn = dev ? ISocketInterFace::CreateObject(dev->devcType, dev->vendorType) : nullptr;
    if (!conn || m_lPlayHandle == 0)
        return false;
    const auto handle = int32_t(m_lPlayHandle.load());
    if (eMode != Speed_Mode_Slow && eMode != Speed_Mode_Fast) {
        m_emSpeedMode = Speed_Mode_Normal;
        m_nSpeedValue = 0;
        return conn->Fast(handle, m_nChannelNo, 0);
    }
    const Speed_Mode other = eMode == Speed_Mode_Slow ? Speed_Mode_Fast : Speed_Mode_Slow;
    // A step against the running direction takes one level back in that direction.
    auto step = [&](Speed_Mode mode, int level) {
        return mode == Speed_Mode_Fast ? conn->Fast(handle, m_nChannelNo, level)
                                       : conn->Slow(handle, m_nChannelNo, level);
    };
    if (m_emSpeedMode == other) {
        --m_nSpeedValue;
        if (m_nSpeedValue == 0)
            m_emSpeedMode = Speed_Mode_Normal;
        return step(other, m_nSpeedValue);
    }
    // At the highest level nothing is sent and the call reports false, so the speed stays as it
    // is.
    if (m_nSpeedValue >= kMaxSpeedLevel) {
        m_nSpeedValue = kMaxSpeedLevel;
        return false;
    }
    m_emSpeedMode = eMode;
    ++m_nSpeedValue;
    return step(eMode, m_nSpeedValue);
}

bool CPlaybackSession::StepFrame(bool bForward)
{
    CDecodeChannel* channel = OpenChannel();
    if (!channel)
        return false;
    const bool ok = bForward ? channel->PlayOneByOne(0) : channel->PlayOneByOneBack(0);
    m_emSpeedMode = Speed_Mode_Normal;
    m_nSpeedValue = 0;
    // Stepping stops the normal run of the picture, so the session counts as paused: HeartBeat
    // does not take the still picture for the end, and the next PausePlayback is a resume.
    m_bPause = true;
    return ok;
}

bool CPlaybackSession::NextFrame()
{
    return StepFrame(true);
}

bool CPlaybackSession::PreFrame()
{
    return StepFrame(false);
}

bool CPlaybackSession::OpenSound()
{
    CDecodeChannel* channel = WindowChannel(m_nWndNo);
    return channel && channel->PlaySoundW(0);
}

bool CPlaybackSession::CloseSound()
{
    CDecodeChannel* channel = WindowChannel(m_nWndNo);
    return channel && channel->StopSound(0);
}

void CPlaybackSession::RegionEnlarge(OlvarWindowHandle hWnd, QPoint start, QPoint end, int nWidth,
                                     int nHeight, bool bEnable)
{
    if (CDecodeChannel* channel = OpenChannel())
        channel->RegionEnlarge(hWnd, start, end, nWidth, nHeight, bEnable);
}

// Ends a download but keeps the rest of the session's state. A missing device or a zero handle
// counts as already stopped. If the connector refuses, the handle and the open file stay as they
// were, so the call can be repeated.
bool CPlaybackSession::StopDownload()
{
    if (!CDataCenter::Instance()->HasDevcInfo(m_lDevID) || m_lPlayHandle == 0)
        return true;
    ISocketInterFace* conn = Connector();
    if (!conn || !conn->StopDownLoad(int32_t(m_lPlayHandle.load()), m_lDevID, m_nChannelNo))
        return false;
    m_lPlayHandle = 0;
    if (m_bOpenFile) {
        m_file.close();
        m_bOpenFile = false;
    }
    return true;
}

// Ends either kind of stream and resets the session even when the connector refuses; the result
// tells whether it agreed. The connector, the window number and the IDs for the event are all used
// before Reset wipes them.
bool CPlaybackSession::StopPlayback()
{
    const auto handle = int32_t(m_lPlayHandle.load());
    if (handle == 0)
        return true;
    ISocketInterFace* conn = Connector();
    bool ok = false;
    if (m_bDownLoad) {
        if (conn)
            ok = m_bDownFunc ? conn->StopDownLoad(handle, 0, 0) : conn->StopPlayback(handle, 0, 0);
        m_file.close();
    } else {
        if (conn)
            ok = conn->StopPlayback(handle, 0, 0);
        // The heartbeat queries the decode channel, so its thread is stopped before the channel is
        // closed. When the call comes from a listener on that thread, the loop ends after the
        // current heartbeat instead.
        StopGetTimerThread();
        CloseChannel(WindowChannel(m_nWndNo));
        if (ok)
            SendPlaybackEvent(VideoWindowControlEvent_ClosePlayBackVideo, m_lDevID, m_nChannelNo, m_nWndNo);
    }
    Reset();
    return ok;
}

// With bNoOpen just the name is set and true is returned without a file being opened. Otherwise an
// existing file of that name is emptied.
bool CPlaybackSession::OpenDownLoadFile(const QString& strName, bool bNoOpen)
{
    if (m_file.isOpen())
        m_file.close();
    m_bOpenFile = false;
    m_file.setFileName(strName);
    if (bNoOpen)
        return true;
    m_bOpenFile = m_file.open(QIODevice::ReadWrite | QIODevice::Truncate);
    return m_bOpenFile;
}

// dwUser is the session's address passed at the start, so the session must outlive the stream. The
// handle is not compared with m_lPlayHandle, which may not be set yet when the first report comes.
void CPlaybackSession::DownPoseCallback(int32_t lPlayHandle, uint32_t dwTotalSize, uint32_t dwDownLoadSize,
                                        intptr_t dwUser)
{
    if (auto* self = reinterpret_cast<CPlaybackSession*>(dwUser))
        self->DealWithDownPosCallback(lPlayHandle, dwTotalSize, dwDownLoadSize);
}

int CPlaybackSession::DataCallback(int32_t, int32_t dwDataType, unsigned char* pBuffer, int32_t lBufSize,
                                   intptr_t dwUser)
{
    auto* self = reinterpret_cast<CPlaybackSession*>(dwUser);
    return self ? self->DealWithData(dwDataType, pBuffer, lBufSize) : 0;
}

int CPlaybackSession::DealWithData(int32_t dwDataType, const unsigned char* pBuffer, int32_t lBufSize)
{
    if (!pBuffer || lBufSize <= 0)
        return 0;
    if (m_bDownLoad) {
        // A short write, for instance on a full disk, is reported to the listener but does not
        // stop the stream; that decision stays with the listener.
        if (m_bOpenFile && m_file.write(reinterpret_cast<const char*>(pBuffer), lBufSize) != lBufSize)
            Notify(Playback_Notify_WriteFile_Error, 0);
        return 0;
    }
    CDecodeChannel* channel = OpenChannel();
    return channel ? channel->InputData(0, pBuffer, uint32_t(lBufSize), dwDataType, 0, 0, 0) : 0;
}

void CPlaybackSession::DealWithDownPosCallback(int32_t, uint32_t dwTotalSize, uint32_t dwDownLoadSize)
{
    // A total of 0 gives no position and would divide by zero below, so such a report is ignored
    // and does not count as a sign of life either.
    if (!m_plistener || dwTotalSize == 0)
        return;
    // This time is what HeartBeat measures silence from. It is refreshed by position reports and
    // not by the stream data in DealWithData.
    m_lastDataReceive = Now();
    m_dwTotalSize = dwTotalSize;
    m_dwDownSize = dwDownLoadSize;
    uint32_t pos = 0;
    if (HasOwnPositions(m_devFac)) {
        if (dwDownLoadSize == kEndOfData) {
            pos = kPerMille;
            m_dwDownSize = dwTotalSize;
            // Zero switches off the silence check: after the announced end, no more reports are
            // expected.
            m_lastDataReceive = 0;
        } else {
            // A peer's count past its total stops at the end.
            pos = uint32_t(std::min<uint64_t>(kPerMille, uint64_t(dwDownLoadSize) * kPerMille / dwTotalSize));
        }
    }
    std::lock_guard lock(m_posMutex);
    if (m_bHoldPos)
        m_nHeldPos = int(pos);
    else
        Notify(m_bDownLoad ? Playback_Notify_Download_Pos : Playback_Notify_Pos, int(pos));
}

// Asks the decoder for the calendar time of the picture on screen and turns it into seconds since
// 1970. It fails when no channel is open or the time is not filled in yet, which shows as an early
// year or a zero month or day.
bool CPlaybackSession::GetCurFrameTime(uint32_t& nSeconds)
{
    CDecodeChannel* channel = OpenChannel();
    if (!channel)
        return false;
    int32_t fields[kPlayTimeFields] = {};
    int outLen = 0;
    if (!channel->QueryPlayInfo(0, kQueryPlayTime, reinterpret_cast<char*>(fields), int(sizeof fields),
                                &outLen))
        return false;
    if (fields[0] < kFirstYear || fields[1] == 0 || fields[2] == 0)
        return false;
    std::tm tm{};
    // std::tm counts years from 1900 and months from 0, so March 2024 becomes 124 and 2.
    tm.tm_year = fields[0] - 1900;
    tm.tm_mon = fields[1] - 1;
    tm.tm_mday = fields[2];
    tm.tm_hour = fields[3];
    tm.tm_min = fields[4];
    tm.tm_sec = fields[5];
    const int64_t t = TimeOfLocal(tm);
    if (t < 0 || t > int64_t(UINT32_MAX))
        return false;
    nSeconds = uint32_t(t);
    return true;
}

// Places the current picture's time within the playback span, and fails for vendors without
// positions of their own or without a valid span. With a span of 1000 to 5000 and a picture at
// 2000, the result is a quarter of kPerMille; times outside the span go to the nearest end.
bool CPlaybackSession::GetPlayPose(uint32_t& nPos)
{
    const uint32_t start = m_lStartTime;
    const uint32_t end = m_lEndTime;
    uint32_t t = 0;
    if (!OpenChannel() || !HasOwnPositions(m_devFac) || start >= end || !GetCurFrameTime(t))
        return false;
    if (t <= start)
        nPos = 0;
    else if (t >= end)
        nPos = kPerMille;
    else
        nPos = uint32_t(uint64_t(t - start) * kPerMille / (end - start));
    return true;
}

// The last picture often lies a little before the span's end, so the position may never reach
// kPerMille. When it stands still beyond kNearEnd for more than kStallSeconds, nPos is raised to
// the end, once until the next Reset. Any other position restarts the count.
void CPlaybackSession::IsPlayOver(uint32_t& nPos, uint32_t nNow)
{
    if (nPos == m_lastPlayPose && nPos > kNearEnd && !m_bFileEnd) {
        if (nNow - m_lastPlayPoseTime > kStallSeconds) {
            m_bFileEnd = true;
            m_lastPlayPose = 0;
            m_lastPlayPoseTime = 0;
            nPos = kPerMille;
        }
        return;
    }
    m_lastPlayPose = nPos;
    m_lastPlayPoseTime = nNow;
}

void CPlaybackSession::Notify(EnumPBNotifyType eType, int nValue)
{
    if (m_plistener)
        m_plistener->OnRuntimeNotify(eType, this, nValue);
}

// One round of the timer thread: first the check for silence, then, for a playback that is not
// paused, the position report. m_lastCheckTime is set after a report, so a second round within the
// same second does nothing.
void CPlaybackSession::HeartBeat(uint32_t nNow)
{
    if (m_lPlayHandle == 0 || !m_plistener || nNow == m_lastCheckTime)
        return;
    const uint32_t last = m_lastDataReceive;
    if (!m_bDownLoad && m_bPause && last != 0) {
        // A paused device sends nothing: the pause is no silence.
        m_lastDataReceive = nNow;
    } else if (last != 0 && nNow - last >= kStallSeconds) {
        const bool reported = m_bDataOver.exchange(true);
        if (!m_bDownLoad) {
            // A playback whose device went silent before its end is lost; told once.
            if (!reported)
                Notify(Playback_Notify_Abnormal, 0);
        } else {
            // A download whose total never came cannot be judged: it counts as broken.
            const uint32_t total = m_dwTotalSize;
            const uint64_t done = total ? uint64_t(m_dwDownSize) * kPerMille / total : 0;
            // A transfer that falls silent this close to its total counts as complete and is
            // reported as the full position; short of that, silence means it broke off.
            if (done >= kNearlyDone)
                Notify(Playback_Notify_Pos, int(kPerMille));
            else
                Notify(Playback_Notify_Abnormal, 0);
        }
    }
    if (m_bDownLoad)
        return;
    if (m_bPause) {
        // Keeps the standstill clock of IsPlayOver current, so a long pause near the end is not
        // taken for the end of the recording.
        m_lastPlayPoseTime = nNow;
        return;
    }
    uint32_t pos = 0;
    if (GetPlayPose(pos)) {
        IsPlayOver(pos, nNow);
        Notify(Playback_Notify_Pos, int(pos));
        m_lastCheckTime = nNow;
    }
}

void CPlaybackSession::MsgThreadFunc()
{
    std::unique_lock lock(m_timerMutex);
    while (!m_bExitThread) {
        // The lock is released during the heartbeat because a listener called from it may stop the
        // session, and StopGetTimerThread takes the same mutex. The exit flag is checked again
        // under the lock before waiting, so a stop in between is not missed.
        lock.unlock();
        HeartBeat(Now());
        lock.lock();
        m_timerCv.wait_for(lock, std::chrono::milliseconds(kHeartBeatMs),
                           [this] { return m_bExitThread.load(); });
    }
}

// Makes sure the timer thread runs and may be called when it already does. A thread told to end by
// another caller is joined before the new one is assigned, since assigning to a std::thread that
// is still joinable terminates the program.
void CPlaybackSession::StartGetTimerThread()
{
    if (m_thread.joinable()) {
        // A listener that restarts the session from a report runs on this very thread.
        if (m_thread.get_id() == std::this_thread::get_id() || !m_bExitThread) {
            // Clearing the flag also takes back a stop requested earlier in the same heartbeat, so
            // the loop simply goes on.
            m_bExitThread = false;
            return;
        }
        m_thread.join();
    }
    m_bExitThread = false;
    m_thread = std::thread(&CPlaybackSession::MsgThreadFunc, this);
}

// The flag is set under the mutex so the thread cannot miss the notification between its check and
// its wait. A thread cannot join itself, so a call from the timer thread just leaves the flag for
// the loop to see.
void CPlaybackSession::StopGetTimerThread()
{
    {
        std::lock_guard lock(m_timerMutex);
        m_bExitThread = true;
    }
    m_timerCv.notify_all();
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
}
