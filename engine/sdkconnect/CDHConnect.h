/*
 * Declares the connector that puts one vendor's devices behind the common CVendorConnect
 * interface. Callers cannot construct it; they obtain the object through the static Instance().
 * ConnectDevice takes the device's address and login data, and the calls that act on a device take
 * a login handle. The calls that stop, pause or seek take a play or file handle instead, so the
 * two kinds of handle must not be mixed. The private static functions have the plain shape a C
 * library needs for its callbacks.
 */
#pragma once

#include "CVendorConnect.h"

// The connector of Dahua devices (vendor type 3), over the dhnetsdk library.
class CDHConnect : public CVendorConnect
{
public:
    // Static because the constructor is private: code outside the class has no other way to reach
    // an object.
    static CDHConnect* Instance();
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
    // Private, so that only members of the class can create the connector, and the destructor is
    // private so that no outside code can delete it.
    CDHConnect();
    ~CDHConnect() override;

    // A static member has no object of its own; dwUser is the one parameter that can carry a
    // caller's value into these two callbacks.
    static int32_t MessCallBack(int32_t lCommand, int32_t lLoginID, char* pBuf, uint32_t dwBufLen,
                                char* pchDVRIP, int32_t nDVRPort, intptr_t dwUser);
    static void DisConnectBackCallFunc(int32_t lLoginID, char* pchDVRIP, int32_t nDVRPort, intptr_t dwUser);

    static CDHConnect* s_pSDKSocket;
    static bool s_bEnableSDK;
};
