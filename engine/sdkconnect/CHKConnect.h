/*
 * Declares the connector that fits HCDorna to the common CVendorConnect interface as a single
 * shared object. Callers fetch it with Instance(), log in with ConnectDevice and pass the returned
 * handle to the calls on that device; the handle from ConnectChanel goes back to
 * DisconnectChannel. The two private static callbacks receive the library's alarm messages and
 * live data, and find the object through their pUser argument. Alarm channels are the one kind of
 * library handle remembered here, by login.
 */
#pragma once

#include "CVendorConnect.h"

#include <map>
#include <mutex>

// A forward declaration is enough for the pointer parameter below, and keeps the library's header
// out of the files that include this one.
struct NET_DVR_ALARMER;

// The connector of Hikvision devices (vendor type 2), over the HCDorna library. HCDorna's handles start at
// 0 while the engine's start at 1: every handle leaves here one higher than HCDorna gave it.
class CHKConnect : public CVendorConnect
{
public:
    static CHKConnect* Instance();
    // Deletes the shared object, whose destructor also cleans up the library, so logins must be
    // finished before this.
    static void UnInstace();

    int32_t ConnectDevice(Olvar_DeviceInfo devInfo, Olvar_DeviceInfo* pOut) override;
    int DisconnectDevice(int32_t lLoginHandle) override;
    int32_t ConnectChanel(int32_t lLoginHandle, int32_t nChannel, int32_t nStream, uintptr_t hWnd,
                          fChannelRealDataCallBack pFunc, intptr_t dwUser) override;
    int DisconnectChannel(int32_t lPlayHandle, int32_t nReserved1, int32_t nReserved2) override;
    bool MakeKeyFrame(int32_t lLoginHandle, int32_t nChannel, int32_t nStream) override;
    bool PtzCmdCtrl(int32_t lLoginHandle, int32_t nCommand, int32_t nChannel, PtzCfgParam* pParam,
                    char* pReserved, uint32_t dwReserved, bool bReserved) override;
    int QueryRecrodFile(VG_QUERY_RECORD query, fRecordQueryCallBack pFunc, intptr_t dwUser) override;
    int32_t PlaybackByRecordFile(int32_t lLoginHandle, int32_t nChannel, VG_RECORD_INFO* pRecord,
                                 fPlayPosCallBack pPosFunc, fPlayDataCallBack pDataFunc, intptr_t dwUser,
                                 uintptr_t hWnd) override;
    int32_t DownLoadByRecordFile(int32_t lLoginHandle, int32_t nChannel, VG_RECORD_INFO* pRecord,
                                 const char* pFileName, fPlayPosCallBack pPosFunc, intptr_t dwUser) override;
    bool PausePlayback(int32_t lPlayHandle, int32_t nReserved1, int32_t nReserved2, bool bPause) override;
    bool StopPlayback(int32_t lPlayHandle, int32_t nReserved1, int32_t nReserved2) override;
    bool StopDownLoad(int32_t lFileHandle, int32_t nReserved1, int32_t nReserved2) override;
    bool SeekPlayBack(int32_t lPlayHandle, uint32_t dwTimeOffset, uint32_t dwByteOffset, int32_t nReserved1,
                      int32_t nReserved2) override;
    bool SearchDevice(Olvar_LanDeviceInfo* pList, int32_t nMax, int32_t* pCount, int32_t nWaitMs) override;
    bool SynDeviceTime(int32_t lLoginHandle) override;
    bool SetAlarmEnable(int32_t lLoginHandle, bool bEnable) override;
    bool RebootDevice(int32_t lLoginHandle) override;

    // Repeats the library set-up the constructor does.
    void InitSdk();

private:
    // Private together with the destructor, so that the object can be made and deleted only
    // through Instance() and UnInstace().
    CHKConnect();
    ~CHKConnect() override;

    static int32_t MessageCallBack(int32_t lCommand, NET_DVR_ALARMER* pAlarmer, char* pAlarmInfo,
                                   uint32_t dwBufLen, void* pUser);
    static void fHKRealDataCallBack(int32_t lRealHandle, uint32_t dwDataType, uint8_t* pBuffer,
                                    uint32_t dwBufSize, void* pUser);

    // Guards m_alarmHandles. Its keys are the engine's login handles, one higher than the
    // library's, while its values are the library's own alarm handles, left unshifted because they
    // never leave the class.
    std::mutex m_alarmMutex;
    // Each login's alarm channel.
    std::map<int32_t, int32_t> m_alarmHandles;

    static CHKConnect* s_pSDKSocket;
    // Holds what the latest NET_DVR_Init returned; the constructor and a repeated InitSdk both
    // overwrite it.
    static int32_t s_bEnableSDK;
};
