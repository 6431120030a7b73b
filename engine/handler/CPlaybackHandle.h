#pragma once

#include "global/CPlaybackDataCenter.h"
#include "global/IAppHandler.h"

#include <QList>
#include <QObject>
#include <QPoint>
#include <QSemaphore>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <thread>

class CPlayWndInfo;
class CDecodeChannel;

// Playback windows on the caller's thread: local recordings straight through the window's decode
// channel, device recordings and every download through the playback module. A progress thread
// reports each playing window's position once a second to the caller's callback.
class CPlaybackHandle : public QObject, public IAppHandler
{
    Q_OBJECT

public:
    static constexpr int kDrainWaitMs = 100;
    // How long a local start waits for the previous playback's stop to be acknowledged.
    static constexpr int kStopAckWaitMs = 5000;
    static constexpr int kProgressPeriodMs = 1000;
    static constexpr int kAviConversionKind = 2;
    // The position a playback or download callback gets once its playback or download has ended.
    static constexpr int kDownloadEnded = -1;

    static CPlaybackHandle* Instance();
    static void Uninstace();

    bool StartLocSeriesPlayback(Series_Play_Info info, bool bFirst);
    bool StartNetSeriesPlayback(Series_Play_Info* pInfo);
    void ClosePlaybackByWnd(int nWndNo);
    bool PausePlayback(int nWndNo);
    bool SeekPlayback(int nWndNo, unsigned int lPose);
    bool PlaybackNextFrame(int nWndNo);
    bool PlaybackPreFrame(int nWndNo);
    bool QuickPlayback(int nWndNo);
    bool SlowPlayback(int nWndNo);
    bool OpenAudio(int nWndNo);
    bool CloseAudio(int nWndNo);
    bool DisplayRegion(int nWndNo, QPoint start, QPoint end, int nWidth, int nHeight, bool bEnable);
    bool GetVideoSize(int nWndNo, int* pWidth, int* pHeight);
    int GetPlaybackStatus(int nWndNo);
    bool StartNetSeriesDownLoad(Series_Play_Info* pInfo, const char* szSavePath);
    bool StopNetSeriesDownLoad(int nId);
    bool StartNetTimeDownLoad(Time_Play_Info* pInfo, const char* szSavePath, const char* szFileName);
    bool StopNetTimeDownLoad(int nId);
    // 1 when the AVI file was written, 0 when the conversion failed.
    int ChangeRecordFormatFromH264ToAVI(const QString& strSrcFile, const QString& strDstFile);

    static uint32_t GetStartTimeFromFileName(const QString& strPath);
    static void FileEndCallback(int nWndNo, void* pUser);
    static void CoverFileCallBack(uint32_t nDone, uint32_t nTotal, intptr_t nUser);

    void OnLogicMsgAck(const Inner_Msg& request, const Inner_Msg& response) override;
    void OnLogicMsgNotify(const Inner_Msg& msg) override;
    void OnNotifyPlaybackStatus(const Inner_Msg& msg);

signals:
    void Sig_FileEnd(int nWndNo);

private slots:
    void Slot_FileEnd(int nWndNo);

private:
    CPlaybackHandle();
    ~CPlaybackHandle() override;

    void OnFileEnd(int nWndNo);
    // The device of the window's playback went silent or away: the window stops, its callback hears the
    // end and the host hears it was lost (button state 2).
    void LosePlayback(int nWndNo);
    bool StopNetPlaybackSeries(uint32_t nId, bool bLast, int nNextIndex, uint32_t llValue, bool bFlag);
    bool ChangeSpeed(int nWndNo, bool bFaster);
    void getTimeProcess();
    // Lists a playing file or series for the progress reports, waking their thread.
    void PlayingFile(int key, int nWndNo);
    void ReportProgress(int nWndNo);
    // The download's callback gets the position, then the end mark once at 1000 or at kDownloadEnded.
    void ReportDownloadProgress(int32_t mode, uint32_t id, int32_t position);
    static CDecodeChannel* Channel(int nWndNo);
    void LeaveLocalList(int nWndNo);
    // True while a device playback started from a time still shows frames from before it.
    bool BeforeStartPoint(int nWndNo, int64_t stamp);

    QSemaphore m_semStopPlayback{0};
    std::thread m_getTimeThread;
    std::atomic<bool> m_bStopProgress{false};
    std::mutex m_mtxProgress;
    std::condition_variable m_cvProgress;

    std::mutex m_mutexLocalPlaybackWnd;
    QList<int> m_listLocalPlaybackWnd;

    // Downloads whose end the caller has been told of; touched on the pump thread only.
    std::set<uint32_t> m_endedDownloads;

    // The time each device playback started from a time has yet to show: a device may go on sending from
    // the file's start until its jump takes effect, and those frames are no position of this playback.
    std::mutex m_mtxStartPoints;
    std::map<int, int64_t> m_startPoints;

    static std::map<int, int> m_playFileMap;
    static std::mutex m_mtxPlayFileMap;
};
