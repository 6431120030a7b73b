#pragma once

#include "store/CPlayWndInfo.h"

#include <QPoint>
#include <QString>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>

class CDecodeChannel;

// The live stream of one device channel into one play window: the device's packets feed the decode
// channel of the play port, which shows them, takes snapshots and writes the local recordings.
class CRealPlaySession
{
public:
    // The result of a close the device refused.
    static constexpr int kCloseRefused = 156;

    CRealPlaySession(int32_t lDevID, int32_t nChannelNo, int32_t nWndId);
    ~CRealPlaySession();
    CRealPlaySession(const CRealPlaySession&) = delete;
    CRealPlaySession& operator=(const CRealPlaySession&) = delete;

    void ResetInfo();
    void SetStream(int32_t nStream) { m_nStream = nStream; }
    int32_t GetStream() const { return m_nStream; }

    bool OpenVideo(OlvarWindowHandle hWnd, int32_t nPlayPort);
    // 0, or kCloseRefused for a channel that never opened; the decode channel is closed in any case. An
    // open stream stops delivering at once and ends on the device in the background.
    int CloseVideo(OlvarWindowHandle hWnd, OlvarWindowHandle hWnd2);
    static void RealDataCallBack(int32_t lRealHandle, uint32_t dwDataType, char* pBuffer, uint32_t dwBufSize,
                                 intptr_t dwUser);
    void OnRealDataCallback(int32_t lRealHandle, uint32_t dwDataType, const char* pBuffer,
                            uint32_t dwBufSize);

    void AddHWnd(OlvarWindowHandle hWnd);
    void SetPlayTimerType(bool bTour) { m_bTour = bTour; }
    bool AdjustColor(int nBrightness, int nContrast, int nSaturation, int nHue);
    bool CapturePicture(const QString& strPath);
    bool OpenSound();
    bool CloseSound();
    // Levels 0 to 10.
    bool SetVoice(int nLevel);
    bool GetVoice(int& nLevel);

    // The play library's own recording.
    bool StartLocalRecord(int nKind, const QString& strRecordPath);
    bool StopLocalRecord();
    // Manual, motion and alarm recordings; starts and stops are reported as events (3, 3) and (3, 4).
    bool StartRecord(int nKind, const QString& strRecordPath);
    bool StopRecord();
    int GetRecordState();
    bool StartMotionRecord(const QString& strRecordPath);
    bool StopMotionRecord();
    int GetMotionRecordState();
    bool StartAlarmRecord(const QString& strRecordPath);
    bool StopAlarmRecord();
    int GetAlarmRecordState();
    const char* GetRecordFileName();

    void DrawRectangle(OlvarWindowHandle hWnd, QPoint start, QPoint end);
    void RegionEnlarge(OlvarWindowHandle hWnd, QPoint start, QPoint end, int nWidth, int nHeight,
                       bool bEnable);
    bool SetRenderStatus(bool bRender);
    bool SetFluencyLevel(int nLevel);
    bool ChangeShowType(int nKind, const QString& strText, OlvarWindowHandle hWnd, OlvarWindowHandle hWnd2);

    int32_t m_lDevID;
    int32_t m_nChannelNo;
    int32_t m_nWndId;
    std::atomic<uint32_t> m_lPlayHandle{0};
    int32_t m_nStream = 0;
    std::atomic<int32_t> m_nPlayPort{-1};
    bool m_bRecord = false;
    bool m_bSound = false;
    uint32_t m_lTimebegine = 0;
    uint32_t m_lTimeEnd = 0;
    QString m_strFileName;
    QString m_strFileDir;
    bool m_bRecord1 = false;
    uint32_t m_lTimebegine1 = 0;
    uint32_t m_lTimeEnd1 = 0;
    QString m_strFileName1;
    QString m_strFileDir1;
    bool m_bMotionRecord1 = false;
    uint32_t m_lMotionTimebegine1 = 0;
    uint32_t m_lMotionTimeEnd1 = 0;
    QString m_strMotionFileName1;
    QString m_strMotionFileDir1;
    int32_t m_nGetMotionStopCommond = 0;
    bool m_bAlarmRecord1 = false;
    uint32_t m_lAlarmTimebegine1 = 0;
    uint32_t m_lAlarmTimeEnd1 = 0;
    QString m_strAlarmFileName1;
    QString m_strAlarmFileDir1;
    int32_t m_nGetAlarmStopCommond = 0;
    int32_t m_nAlarmRecordDelayTime = 0;
    int32_t m_nRecordWnd = 0;
    std::atomic<int32_t> m_nVideoWidth{0};
    std::atomic<int32_t> m_nVideoHeight{0};
    bool m_bTour = false;

private:
    // The state a recording kind keeps, and the channel operations that run it.
    struct RecordKind
    {
        int nKind;
        const char* pSubFolder;
        bool& bRecord;
        uint32_t& lBegin;
        uint32_t& lEnd;
        QString& strFileName;
        QString& strFileDir;
        bool (CDecodeChannel::*start)(int, const char*);
        bool (CDecodeChannel::*stop)(int, int*);
        int (CDecodeChannel::*state)();
    };
    RecordKind Manual();
    RecordKind Motion();
    RecordKind Alarm();
    bool StartKind(const RecordKind& kind, const QString& strRecordPath);
    bool StopKind(const RecordKind& kind);
    int KindState(const RecordKind& kind);

    CDecodeChannel* Channel() const;
    CDecodeChannel* OpenChannel() const;
    // Detaches the stream's packets from the session and leaves its close on the device to the
    // background; false when there was no link.
    bool DisconnectLink();

    // What a stream's packets are given to: the session until its close detaches it (a delivery running
    // then is waited out); it lives until the library has closed the stream.
    struct SSink
    {
        std::mutex mutex;
        CRealPlaySession* pSession = nullptr;
    };
    // The device link the stream was opened on: it is closed there even when the device has left the
    // store meanwhile (removed, or the user who had it logged out).
    struct Link
    {
        int32_t nDevType = 0;
        int32_t nVendorType = 0;
        int32_t lLoginHandle = 0;
        SSink* pSink = nullptr;
    };
    std::optional<Link> m_link;
};
