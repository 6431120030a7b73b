#pragma once

#include "OlvarClientDefine.h"
#include "global/IAppHandler.h"
#include "global/IRecordPlanHost.h"
#include "store/CPlayWndInfo.h"
#include "store/CStorageManager.h"

#include <QString>

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

class CMonitorProcess;

// The application side of live view: keeps the play windows' state, posts one message per operation
// without waiting, and turns the live view module's answers into host events.
class CMonitorHandle : public IAppHandler, public IRecordPlanHost
{
public:
    static constexpr int kWindowLookupTries = 5;
    static constexpr int kWindowLookupSleepMs = 5;
    // Longest wait at a user switch for the live view module to have closed the leaving user's windows.
    static constexpr int kCloseUserWindowsWaitMs = 10000;
    // A closed record file this small holds no picture and is deleted.
    static constexpr int64_t kEmptyRecordBytes = CStorageManager::kEmptyRecordBytes;

    static CMonitorHandle* Instance();
    static void UnInstance();
    // Ends a running tour; the engine's tear-down does this before anything the tour uses goes.
    static void StopTour();

    void OpenVideo(uint32_t lDevID, int nChannel, int nWnd, int nStream, int nSubType, int nTour,
                   bool bCloseFirst);
    void CloseVideobyWnd(int nWnd, int nFlag) override;
    void CloseAllVideo();
    void CloseVideo(uint32_t lDevID, int nChannel);
    void CloseDevVideo(uint32_t lDevID, int nLogout);
    // Closes the device's windows and talk, then logs it out: through the login module while the store
    // holds it, else on the link the record names. The logout is reported to the data centre.
    void ReleaseDevice(const Olvar_DeviceInfo& device);
    // Ends every window, recording and talk of the user who leaves; returns once the recordings are
    // indexed in that user's store, or the wait for it ran out.
    void CloseUserWindows();
    void LogoutDevice(uint32_t lDevID);
    void LoginDevice(uint32_t lDevID);
    void NotifyLogoutDevice(uint32_t lDevID, int nLoginHandle) override;
    void NotifyDevBroken(uint32_t lDevID);
    void StopDevTalk(uint32_t lDevID);

    void StartLocalRecord(int nWnd, const QString& folder);
    void StopLocalRecord(int nWnd);
    void StartRecord(int nWnd, const QString& folder) override;
    void StopRecord(int nWnd) override;
    void StartRecord(uint32_t lDevID, int nChannel, const QString& folder) override;
    void StopRecord(uint32_t lDevID, int nChannel) override;
    void StopAllRecord();
    void StartAlarmRecord(uint32_t lDevID, int nChannel, int nAlarmType, uint32_t tmStart, uint32_t tmEnd);
    void StopAlarmRecord(uint32_t lDevID, int nChannel, int nAlarmType, uint32_t tmStart, uint32_t tmEnd);
    bool CaptureByWnd(int nWnd, const QString& path);
    bool CaptureByChannel(uint32_t lDevID, int nChannel, const QString& path);

    bool OpenAudio(int nWnd);
    bool CloseAudio(int nWnd);
    bool SetColor(int nWnd, int nBrightness, int nContrast, int nSaturation, int nHue);
    bool getColor(int nWnd, int& nBrightness, int& nContrast, int& nSaturation, int& nHue);
    bool DisplayRegion(int nWnd, int nStartX, int nStartY, int nEndX, int nEndY, int nWidth, int nHeight,
                       bool bEnable);
    bool GetVideoSize(int nWnd, int& nWidth, int& nHeight);
    bool SendPTZCOmmand(int nWnd, int nCommand, int nStep, int nParam);
    bool SetRenderStatus(int nFirst, int nEnd, bool bShow);
    int SetFluencyLevel(int nLevel);
    int IsSupportOpenGL();

    bool StartProject(int nBaseWnd);
    bool StopProject();
    int GetSysRunStatus();

    void OnLogicMsgAck(const Inner_Msg& request, const Inner_Msg& response) override;
    void OnLogicMsgNotify(const Inner_Msg& msg) override;

    // The record plans' view of this handler.
    void OpenVideo(uint32_t lDevID, int nChannel, int nWnd, int nStream, int nSubType, int nUnused, int nTour,
                   bool bCloseFirst) override;
    int DeviceLoginHandle(uint32_t lDevID) override;
    void ReadAllDevInfoFormDB() override;

private:
    CMonitorHandle();
    ~CMonitorHandle() override;

    void OnDeviceStatus(const Inner_Msg& msg);
    void OnOpenVideoResult(const Inner_Msg& msg);
    void OnLocalRecordStop(const Inner_Msg& msg);
    void OnCloseDevVideoAck(const Inner_Msg& request);
    void OnCloseByWndAck(const Inner_Msg& request);
    void OnCloseByCameraAck(const Inner_Msg& request);
    // The first live window playing the device channel; windows 0 to 255 are all searched.
    CPlayWndInfo* PlayingWindow(uint32_t lDevID, int nChannel);

    std::unique_ptr<CMonitorProcess> m_monitorProcess;
    std::mutex m_mtxClosedAll;
    std::condition_variable m_cvClosedAll;
    uint64_t m_nClosedAll = 0;
    // The windows, with their opens, that showed the channel when each close by camera was asked.
    std::mutex m_mtxCameraCloses;
    std::map<uint32_t, std::vector<std::pair<CPlayWndInfo*, uint32_t>>> m_cameraCloses;
    uint32_t m_nCameraCloses = 0;
};
