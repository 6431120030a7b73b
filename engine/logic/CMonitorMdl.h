#pragma once

#include "CMyThread.h"
#include "CProcessBase.h"
#include "decode/LocalRecordPath.h"
#include "global/CStopSignal.h"
#include "store/CPlayWndInfo.h"

#include <QString>
#include <QThreadPool>

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <set>

struct OpenVideoMsg;
struct OpenVideoResultMsg;

class CRealPlaySession;

// The live view module: one live session per device channel, opened into play windows, with its
// recordings, snapshots, sound, colour and render controls.
class CMonitorMdl : public CProcessBase
{
public:
    // Longest wait for the first picture of a stream opened only for a snapshot, polled in steps.
    static constexpr int kCaptureWarmUpMs = 2000;
    static constexpr int kCapturePollMs = 10;
    static constexpr int kRecordCheckMs = 1000;
    static constexpr int kNoDiskSleepMs = 1000;
    // Manual recordings are split after this many minutes unless the storage settings say otherwise.
    static constexpr int kManualPackMinutes = 3;
    // Streams opened at the same time; each open waits mostly on its device's answer.
    static constexpr int kOpenWorkers = 8;

    explicit CMonitorMdl(CProcessBase* receiver);
    ~CMonitorMdl() override;

    // The recording by settings of the channel; 0 when no session.
    int GetRecordState(int32_t lDevID, int32_t nChannel);

    static QString SessionKey(int32_t lDevID, int32_t nChannel);

    // Record files are cut after whole minutes; tests shorten the minute instead of waiting for it.
    static void SetPackMinuteSeconds(int seconds);
    // Tests lengthen the wait for a snapshot's first picture to watch it run.
    static void SetCaptureWarmUpMs(int ms);

protected:
    int DealWithOneRequest(Logic_Msg& msg) override;
    int DealWithOneNotify(Logic_Msg& msg) override;
    int DealWithOneResponse(Logic_Msg& response, Logic_Msg& request) override;

private:
    void HandleOpenVideo(Logic_Msg& msg);
    // Opens the new session on a worker and adds it to the map when its device has answered.
    void OpenNewSession(std::unique_ptr<CRealPlaySession> session, const OpenVideoMsg& open);
    // Until no open of another thread runs; every message but an independent open waits for them, so
    // the module still handles its messages as if one by one.
    void WaitForOpens();
    bool OpenRunsFor(const QString& key, int32_t nWnd);
    void OnLoginDeviceResponse(const Logic_Msg& response, const Logic_Msg& request);
    int HandleCloseVideoByWndNo(const Logic_Msg& msg);
    int HandleCloseVideoByCamera(const Logic_Msg& msg);
    int HandleCloseVideoByDevID(const Logic_Msg& msg);
    int HandleCloseAllVideo(const Logic_Msg& msg);
    void HandleCheckSession(const Logic_Msg& msg);

    int HandleStartLocalRecord(const Logic_Msg& msg);
    int HandleStopLocalRecord(const Logic_Msg& msg);
    int HandleStartRecord(const Logic_Msg& msg);
    int HandleStopRecord(const Logic_Msg& msg);
    int StopAllRecord();
    void HandleStartHevloAlarmRecord(const Logic_Msg& msg);
    void HandleStopHevloAlarmRecord(const Logic_Msg& msg);
    int HandleCapturePicture(Logic_Msg& msg);
    // Until the session's channel shows a picture, the warm-up ends or the module stops.
    void WaitForFirstPicture(const CRealPlaySession& session) const;
    void HandleSetPlatRenderStatus(const Logic_Msg& msg);
    void HandleIsSupportOpenGL(const Logic_Msg& msg);
    void HandleSessionNotify(const Logic_Msg& msg);

    // Asks the login module to log the device in; the message is kept until it answers.
    void RequestLogin(const Logic_Msg& original);
    bool HasRoomToRecord();
    void StartRecordCheck();
    static uint32_t CheckRecord(void* user);
    void CheckRecordTime();

    // Stops the session's running recordings with their notices; the caller holds the session mutex. A
    // recording cut (bCut) by a lost device ends at its file's last write.
    void StopSessionRecords(CRealPlaySession& session, bool bManual, bool bCut = false);
    // A recording just started is kept in the store until its stop is handled.
    void RememberOpen(const CRealPlaySession& session, LocalRecordKind nKind);
    // Stops and reports the session's motion and alarm recordings, with the continuation flag of the
    // notices; callers hold m_sessionMutex.
    void StopEventRecords(CRealPlaySession& session, int nContinue, bool bCut = false);
    // The session leaves its window: its recordings by settings (and the play library's when bManual),
    // motion and alarm recordings stop and are reported, so that each is indexed; callers hold
    // m_sessionMutex.
    void StopWindowRecords(CRealPlaySession& session, bool bManual, bool bCut = false);

    void Ack(const Logic_Msg& request, int result);
    void NotifyVideoOpenResult(const OpenVideoResultMsg& result);
    void NotifyDevStatus(int32_t lDevID);
    void NotifyLocalRecordInfo(int32_t nWnd, int32_t lDevID, int32_t nChannel, int nContinue,
                               uint32_t tmStart, uint32_t tmEnd, const QString& strFile,
                               const QString& strFolder, int nType);
    void NotifyApp(Logic_Msg& msg);

    CRealPlaySession* FindSession(const QString& key);
    void AddRealSession(const QString& key, CRealPlaySession* session);
    void DeleteRealSession(const QString& key);
    void ClearRealSession();

    std::map<QString, std::unique_ptr<CRealPlaySession>> m_sessionMap;
    std::recursive_mutex m_sessionMutex;
    QThreadPool m_openers;
    std::mutex m_openMutex;
    std::condition_variable m_openDone;
    std::set<QString> m_openingKeys;
    std::set<int32_t> m_openingWnds;
    CMyThread m_recordCheckthread;
    CStopSignal m_recordCheckStop;
    static std::atomic<int> s_nPackMinuteSeconds;
    static std::atomic<int> s_nCaptureWarmUpMs;
};
