#pragma once

#include "ISocketInterFace.h"

#include <QString>

#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

struct SDK_CONFIG_NET_COMMON_V2;

// The connector of the system's own devices (vendor types 0, 8 and 9), over the Dorna library.
class COlvConnect : public ISocketInterFace
{
public:
    static constexpr int kQueryThreads = 64;
    // How long a request or a silent connection is waited for before the device counts as lost.
    static constexpr int kConnectWaitMs = 5000;
    // A device that answers its login slowly is waited for twice as long at each try that timed out, up
    // to this, well below the login module's bound on one login.
    static constexpr int kLongestLoginWaitMs = 30000;

    static COlvConnect* Instance();
    static void UnInstace();

    int32_t ConnectDevice(Olvar_DeviceInfo devInfo, Olvar_DeviceInfo* pOut) override;
    int DisconnectDevice(int32_t lLoginHandle) override;
    int32_t ConnectChanel(int32_t lLoginHandle, int32_t nChannel, int32_t nStream, uintptr_t hWnd,
                          fChannelRealDataCallBack pFunc, intptr_t dwUser) override;
    int DisconnectChannel(int32_t lPlayHandle, int32_t nReserved1, int32_t nReserved2) override;
    int GetDevConfig(int32_t lLoginHandle, int32_t lDevID, int32_t nCommand, int32_t nChannel, char* pBuf,
                     uint32_t dwBufSize, uint32_t& dwReturned, int32_t bRaw) override;
    int SetDevConfig(int32_t lLoginHandle, int32_t lDevID, int32_t nCommand, int32_t nChannel, char* pBuf,
                     uint32_t dwBufSize, int32_t bRaw) override;
    bool QuerySystemInfo(int32_t lLoginHandle, int32_t nParam1, int32_t nParam2, int32_t nParam3, char* pBuf,
                         uint32_t dwBufSize, uint32_t& dwReturned) override;
    bool MakeKeyFrame(int32_t lLoginHandle, int32_t nChannel, int32_t nStream) override;
    bool PtzCmdCtrl(int32_t lLoginHandle, int32_t nCommand, int32_t nChannel, PtzCfgParam* pParam,
                    char* pReserved, uint32_t dwReserved, bool bReserved) override;
    int32_t StartTalk(int32_t lLoginHandle, char* pTalkFormat, fTalkDataCallBack pFunc,
                      intptr_t dwUser) override;
    bool StopTalk(int32_t lTalkHandle, int32_t nReserved) override;
    int SendTalkData(int32_t lTalkHandle, char* pBuf, uint32_t dwLen) override;
    int QueryRecrodFile(VG_QUERY_RECORD query, fRecordQueryCallBack pFunc, intptr_t dwUser) override;
    int32_t PlaybackByRecordFile(int32_t lLoginHandle, int32_t nChannel, VG_RECORD_INFO* pRecord,
                                 fPlayPosCallBack pPosFunc, fPlayDataCallBack pDataFunc, intptr_t dwUser,
                                 uintptr_t hWnd) override;
    int32_t DownloadByTime(int32_t lLoginHandle, int32_t nChannel, int64_t lBegin, int64_t lEnd,
                           char* pFileName, const char* pFolder, fPlayPosCallBack pPosFunc, void* pReserved,
                           intptr_t dwUser) override;
    int32_t DownLoadByRecordFile(int32_t lLoginHandle, int32_t nChannel, VG_RECORD_INFO* pRecord,
                                 const char* pFileName, fPlayPosCallBack pPosFunc, intptr_t dwUser) override;
    int32_t PlaybackByTime(int32_t lLoginHandle, int32_t nChannel, int64_t lBegin, int64_t lEnd,
                           fPlayPosCallBack pPosFunc, fPlayDataCallBack pDataFunc, intptr_t dwUser,
                           int32_t nReserved) override;
    bool PausePlayback(int32_t lPlayHandle, int32_t nReserved1, int32_t nReserved2, bool bPause) override;
    bool StopPlayback(int32_t lPlayHandle, int32_t nReserved1, int32_t nReserved2) override;
    bool StopDownLoad(int32_t lFileHandle, int32_t nReserved1, int32_t nReserved2) override;
    bool SeekPlayBack(int32_t lPlayHandle, uint32_t dwTimeOffset, uint32_t dwByteOffset, int32_t nReserved1,
                      int32_t nReserved2) override;
    bool Fast(int32_t lPlayHandle, int32_t nReserved, int32_t nLevel) override;
    bool Slow(int32_t lPlayHandle, int32_t nReserved, int32_t nLevel) override;
    bool SearchDevice(Olvar_LanDeviceInfo* pList, int32_t nMax, int32_t* pCount, int32_t nWaitMs) override;
    bool SearchDevice_V2(Olvar_LanDeviceInfo* pList, int32_t nMax, int32_t* pCount, int32_t nWaitMs,
                         int32_t nSearchType) override;
    bool SynDeviceTime(int32_t lLoginHandle) override;
    int ModifyIPWithoutLogin(tagOlvar_AddrConfig* pConfig) override;
    bool SetAlarmEnable(int32_t lLoginHandle, bool bEnable) override;
    int QueryDeviceLogInfo(int32_t lLoginHandle, char* pCondition, char* pResult, uint32_t dwResultSize,
                           uint32_t* pReturned) override;
    bool RebootDevice(int32_t lLoginHandle) override;
    void RegisterAllCallback(CALLBACK_TYPE eType, void* pFunc, intptr_t dwUser) override;

    // The serial number of a device that reports none, from its MAC text.
    static QString DerivedSerial(const char* pMac);
    static QString ConnectLogPath();
    // Repeats the library set-up the constructor does.
    void InitSdk();

private:
    struct SQueryThread
    {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> pEnded;
    };

    COlvConnect();
    ~COlvConnect() override;

    static void DisConnectBackCallFunc(int32_t lLoginID, char* pchDVRIP, int32_t nDVRPort, intptr_t dwUser);
    static bool MessCallBack(int32_t lLoginID, char* pBuf, uint32_t dwBufLen, intptr_t dwUser);
    static void DisConnectSubCallFunc(int32_t lLoginID, int32_t lHandle, int32_t nChannel, intptr_t dwUser);
    static int OlvCallbackFuncRealData(int32_t lRealHandle, int32_t dwDataType, unsigned char* pBuffer,
                                       int32_t lBufSize, intptr_t dwUser);
    static void SearchDeviceCallBack(SDK_CONFIG_NET_COMMON_V2* pDevice, intptr_t dwUser);

    void DeviceMsgCallback(int32_t lLoginID, char* pBuf, uint32_t dwBufLen);
    void QueryRecordFileThread(VG_QUERY_RECORD query, fRecordQueryCallBack cb, intptr_t user);
    // Moves the slot's search out of the ring: to ended when it is over, else aside to the overrun list.
    void RetireQuery(SQueryThread& query, std::vector<std::thread>& ended);
    void write_log(const QString& strText);

    static COlvConnect* s_pSDKSocket;
    static bool s_bEnableSDK;

    // The wait for the next login of the device named by key (its address and port or its serial).
    int LoginWaitMs(const QString& key, int normalMs);
    // error 0 after a login that succeeded.
    void NoteLoginWait(const QString& key, int waitedMs, int32_t error);

    // The lock one login's logout and stream stops take; kept until that login is logged out.
    std::shared_ptr<std::mutex> LogoutLock(int32_t lLoginHandle);

    std::mutex m_mutexLogout;
    std::map<int32_t, std::shared_ptr<std::mutex>> m_logoutLocks;
    std::mutex m_mutexLoginWait;
    std::map<QString, int> m_loginWaitMs;
    fAlarmInfoCallBack m_AlarmInfoFunc = nullptr;
    intptr_t m_dwAlarmUser = 0;
    std::array<SQueryThread, kQueryThreads> m_threadQueryRecord;
    // Searches still running when their ring slot came round again; joined once they have ended.
    std::vector<SQueryThread> m_overrunQueries;
    fDeviceDisconnectCallBack m_DisDevcFunc = nullptr;
    intptr_t m_dwDisDevcUser = 0;
    int32_t m_threadRcordNum = 0;
    std::mutex m_mtxSearchDevice;
    Olvar_LanDeviceInfo* m_pLanDeviceInfo = nullptr;
    int32_t m_nPelorinDeviceCount = 0;
    int32_t m_nMaxDeviceCount = 0;
    int32_t m_nSearchType = 0;
    // Guards the handlers, the query ring and the connect log against the library's threads.
    std::mutex m_handlerMutex;
    std::mutex m_queryMutex;
    std::mutex m_logMutex;
};
