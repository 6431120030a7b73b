#pragma once

#include "IPlaybackListener.h"
#include "OlvarClientDefine.h"
#include "store/CPlayWndInfo.h"

#include <QFile>
#include <QPoint>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

class CDecodeChannel;
class ISocketInterFace;
struct Series_Play_Info;
struct Time_Play_Info;

enum EnumPlaybackType
{
    PlaybackType_File = 0,
    PlaybackType_Time = 1,
    PlaybackType_DownloadFile = 2,
    PlaybackType_DownloadTime = 3,
};

enum Speed_Mode
{
    Speed_Mode_Normal = 0,
    Speed_Mode_Slow = 1,
    Speed_Mode_Fast = 2,
};

// One playback or download of a device's recordings, by file or by time span. A timer thread reports the
// play position every half second and notices the end of a file and a stalled download.
class CPlaybackSession
{
public:
    static constexpr int kMaxSpeedLevel = 3;
    static constexpr uint32_t kPerMille = 1000;
    static constexpr uint32_t kEndOfData = 0xFFFFFFFFu;
    static constexpr int kHeartBeatMs = 500;
    // Seconds without news after which a download counts as stalled and a frozen position as the end.
    static constexpr uint32_t kStallSeconds = 30;
    static constexpr uint32_t kNearEnd = 900;
    static constexpr uint32_t kNearlyDone = 951;

    explicit CPlaybackSession(IPlaybackListener* pListener);
    ~CPlaybackSession();
    CPlaybackSession(const CPlaybackSession&) = delete;
    CPlaybackSession& operator=(const CPlaybackSession&) = delete;

    void Reset();
    // The play or download handle, 0 on failure, -1 when the device is unknown. Positions are per mille.
    int32_t StartPlaybackByTime(bool bDownload, Time_Play_Info* pInfo, uint32_t nPos,
                                const QString& strFolder, const QString& strFileName);
    int32_t StartPlaybackByFile(bool bDownload, Series_Play_Info* pInfo, bool bUseTime, uint32_t nPos,
                                const QString& strFolder);
    bool SetTimeSeekPose(uint32_t nPos, Time_Play_Info* pInfo, bool bRestart);
    bool SetFileSeekPose(uint32_t nPos, Series_Play_Info* pInfo, bool bRestart);
    // Toggles the pause.
    bool PausePlayback(bool bPause);
    bool SpeedChange(Speed_Mode eMode);
    bool NextFrame();
    bool PreFrame();
    bool OpenSound();
    bool CloseSound();
    void RegionEnlarge(OlvarWindowHandle hWnd, QPoint start, QPoint end, int nWidth, int nHeight,
                       bool bEnable);
    bool StopDownload();
    bool StopPlayback();
    bool OpenDownLoadFile(const QString& strName, bool bNoOpen);

    static void DownPoseCallback(int32_t lPlayHandle, uint32_t dwTotalSize, uint32_t dwDownLoadSize,
                                 intptr_t dwUser);
    static int DataCallback(int32_t lPlayHandle, int32_t dwDataType, unsigned char* pBuffer, int32_t lBufSize,
                            intptr_t dwUser);
    void DealWithDownPosCallback(int32_t lPlayHandle, uint32_t dwTotalSize, uint32_t dwDownLoadSize);
    int DealWithData(int32_t dwDataType, const unsigned char* pBuffer, int32_t lBufSize);

    bool GetCurFrameTime(uint32_t& nSeconds);
    bool GetPlayPose(uint32_t& nPos);
    // Declares the end when the position stood above kNearEnd for more than kStallSeconds.
    void IsPlayOver(uint32_t& nPos, uint32_t nNow);
    // One pass of the timer thread at the given second.
    void HeartBeat(uint32_t nNow);

    std::atomic<int32_t> m_nPlaybackType{0};
    IPlaybackListener* m_plistener = nullptr;
    uint32_t m_lPlayID = 0;
    std::atomic<uint32_t> m_lPlayHandle{0};
    std::atomic<bool> m_bDownLoad{false};
    bool m_bDownFunc = true;
    int32_t m_lDevID = 0;
    int32_t m_nChannelNo = 0;
    std::atomic<int32_t> m_nWndNo{-1};
    std::atomic<bool> m_bPause{false};
    QFile m_file;
    std::atomic<uint32_t> m_dwTotalSize{0};
    std::atomic<uint32_t> m_dwDownSize{0};
    std::atomic<tagOlvar_DeviceVendor> m_devFac{DeviceVendor_Olv};
    bool m_bUseTime = false;
    std::atomic<bool> m_bDataOver{false};
    char m_RecordFileName[256] = {};
    char m_DownLoadFileName[256] = {};
    int32_t m_nDownloadStatue = 0;
    Speed_Mode m_emSpeedMode = Speed_Mode_Normal;
    int32_t m_nSpeedValue = 0;
    std::thread m_thread;
    std::atomic<uint32_t> m_lastCheckTime{0};
    std::atomic<bool> m_bExitThread{false};
    std::atomic<uint32_t> m_lStartTime{0};
    std::atomic<uint32_t> m_lEndTime{0};
    std::atomic<uint32_t> m_lastDataReceive{0};
    std::atomic<uint32_t> m_lastPlayPose{0};
    std::atomic<uint32_t> m_lastPlayPoseTime{0};
    std::atomic<bool> m_bFileEnd{false};
    std::atomic<bool> m_bOpenFile{false};

private:
    // Positions wait while a start is still in the connector: the device names a time download's file
    // in its answer, and a short span can be done before that answer is handed back.
    std::mutex m_posMutex;
    bool m_bHoldPos = false;
    int m_nHeldPos = -1;

    void MsgThreadFunc();
    void StartGetTimerThread();
    void StopGetTimerThread();
    void Notify(EnumPBNotifyType eType, int nValue);
    bool StepFrame(bool bForward);
    CDecodeChannel* WindowChannel(int32_t nWnd) const;
    CDecodeChannel* OpenChannel() const;
    // Opens the window's decode channel for a playback stream; null when it cannot.
    CDecodeChannel* PrepareChannel(int32_t nWnd, OlvarWindowHandle hWnd);
    static void CloseChannel(CDecodeChannel* pChannel);
    // The connector of the kept vendor, which stops a stream even when the device record is gone.
    ISocketInterFace* Connector() const;
    bool KeepDownloadPath(const QString& strFolder, const QString& strName);
    // Stops the stream still open before another starts, so no callback of it outlives the session.
    void StopOpenStream(ISocketInterFace* pConn);
    // What a refused download start left behind: its file, when nothing was written.
    void RemoveEmptyDownload();

    std::mutex m_timerMutex;
    std::condition_variable m_timerCv;
};
