/*
 * Defines the interface through which sessions drive a device of any vendor, with the callback
 * types that carry results back. A caller gets a connector from CreateObject, logs in with
 * ConnectDevice and passes the resulting login handle to the other calls. Live channels, talks,
 * playbacks and downloads have handles of their own, which their stop calls take. The protected
 * part maps live handles to receivers for the connectors' use.
 */
#pragma once

#include "OlvarClientDefine.h"
#include "SdkConnectDefine.h"
#include "global/VgRecords.h"

#include <cstdint>
#include <map>
#include <mutex>

// Callbacks the connectors make; they run on the vendor libraries' threads.
typedef void (*fChannelRealDataCallBack)(int32_t lRealHandle, uint32_t dwDataType, char* pBuffer,
                                         uint32_t dwBufSize, intptr_t dwUser);
// The talk handle lets the receiver reject audio that belongs to another talk; CDevControlSession
// compares it with its own.
typedef void (*fTalkDataCallBack)(int32_t lTalkHandle, char* pDataBuf, uint32_t dwBufSize, char byAudioFlag,
                                  intptr_t dwUser);
// CVendorConnect passes a buffer that lives on its stack, so a handler must copy whatever it needs
// after returning. There the length is 172 bytes.
typedef void (*fAlarmInfoCallBack)(int32_t lLoginID, int32_t nAlarmType, uint8_t* pBuf, uint32_t dwBufLen,
                                   intptr_t dwUser);
// CVendorConnect passes 0 as lReserved, so only lLoginID tells which device was lost.
typedef void (*fDeviceDisconnectCallBack)(int32_t lReserved, int32_t lLoginID, intptr_t dwUser);
// nCount: records found, 0 none, -1 the query failed, -25 the connector cannot query.
typedef void (*fRecordQueryCallBack)(int32_t lLoginID, VG_DEVICE_RECORD_INFO* pRecords, int32_t nCount,
                                     intptr_t dwUser);
// Playback and download progress; a downloaded size of all ones marks the end.
typedef void (*fPlayPosCallBack)(int32_t lPlayHandle, uint32_t dwTotalSize, uint32_t dwDownLoadSize,
                                 intptr_t dwUser);
typedef int (*fPlayDataCallBack)(int32_t lPlayHandle, int32_t dwDataType, unsigned char* pBuffer,
                                 int32_t lBufSize, intptr_t dwUser);

// The value tells RegisterAllCallback which function type its untyped pointer really has.
enum CALLBACK_TYPE
{
    CALLBACK_ALARM_INFO = 0,
    CALLBACK_DEVC_DISCONNECT = 1,
};

// 8 bytes on 32-bit; 16 here.
struct __Real_Func
{
    // Both fields must be non-zero for a block to be delivered. The user value is handed back
    // unchanged with each block.
    fChannelRealDataCallBack func = nullptr;
    intptr_t dwUserParm = 0;
};

// Three 4-byte words and two flags take 14 bytes, which alignment pads to 16.
struct PtzCfgParam
{
    int32_t lParam1; // speed or step
    int32_t lParam2;
    int32_t lParam3;
    bool bStop;
    bool bGet;
};
// Stops the build if a changed field or packing alters the size of the record.
static_assert(sizeof(PtzCfgParam) == 16);

// One connector per vendor library; the engine reaches every device through this interface.
class ISocketInterFace
{
public:
    // Virtual, so that deleting a connector through this interface also runs the derived
    // destructor.
    virtual ~ISocketInterFace() = default;

    // The device record comes in by value, so a connector may change its copy, for instance to put
    // a resolved address in it, without touching the caller's.
    virtual int32_t ConnectDevice(Olvar_DeviceInfo devInfo, Olvar_DeviceInfo* pOut) = 0;
    virtual int DisconnectDevice(int32_t lLoginHandle) = 0;
    // The returned play handle, not the login handle, is what DisconnectChannel takes and what
    // live blocks are routed by.
    virtual int32_t ConnectChanel(int32_t lLoginHandle, int32_t nChannel, int32_t nStream, uintptr_t hWnd,
                                  fChannelRealDataCallBack pFunc, intptr_t dwUser) = 0;
    virtual int DisconnectChannel(int32_t lPlayHandle, int32_t nReserved1, int32_t nReserved2) = 0;
    // dwReturned is a reference and so must name a real variable, even when the caller does not
    // need the size.
    virtual int GetDevConfig(int32_t lLoginHandle, int32_t lDevID, int32_t nCommand, int32_t nChannel,
                             char* pBuf, uint32_t dwBufSize, uint32_t& dwReturned, int32_t bRaw) = 0;
    virtual int SetDevConfig(int32_t lLoginHandle, int32_t lDevID, int32_t nCommand, int32_t nChannel,
                             char* pBuf, uint32_t dwBufSize, int32_t bRaw) = 0;
    virtual bool QuerySystemInfo(int32_t lLoginHandle, int32_t nParam1, int32_t nParam2, int32_t nParam3,
                                 char* pBuf, uint32_t dwBufSize, uint32_t& dwReturned) = 0;
    virtual bool MakeKeyFrame(int32_t lLoginHandle, int32_t nChannel, int32_t nStream) = 0;
    virtual bool PtzCmdCtrl(int32_t lLoginHandle, int32_t nCommand, int32_t nChannel, PtzCfgParam* pParam,
                            char* pReserved, uint32_t dwReserved, bool bReserved) = 0;
    virtual int32_t StartTalk(int32_t lLoginHandle, char* pTalkFormat, fTalkDataCallBack pFunc,
                              intptr_t dwUser) = 0;
    virtual bool StopTalk(int32_t lTalkHandle, int32_t nReserved) = 0;
    virtual int SendTalkData(int32_t lTalkHandle, char* pBuf, uint32_t dwLen) = 0;
    // Takes the query by value and reports through pFunc; the callback's nCount separates an empty
    // result from a failed query.
    virtual int QueryRecrodFile(VG_QUERY_RECORD query, fRecordQueryCallBack pFunc, intptr_t dwUser) = 0;
    virtual int32_t PlaybackByRecordFile(int32_t lLoginHandle, int32_t nChannel, VG_RECORD_INFO* pRecord,
                                         fPlayPosCallBack pPosFunc, fPlayDataCallBack pDataFunc,
                                         intptr_t dwUser, uintptr_t hWnd) = 0;
    // Not pure, unlike PlaybackByTime: a connector without download by time inherits an answer of
    // -1.
    virtual int32_t DownloadByTime(int32_t lLoginHandle, int32_t nChannel, int64_t lBegin, int64_t lEnd,
                                   char* pFileName, const char* pFolder, fPlayPosCallBack pPosFunc,
                                   void* pReserved, intptr_t dwUser);
    virtual int32_t DownLoadByRecordFile(int32_t lLoginHandle, int32_t nChannel, VG_RECORD_INFO* pRecord,
                                         const char* pFileName, fPlayPosCallBack pPosFunc,
                                         intptr_t dwUser) = 0;
    virtual int32_t PlaybackByTime(int32_t lLoginHandle, int32_t nChannel, int64_t lBegin, int64_t lEnd,
                                   fPlayPosCallBack pPosFunc, fPlayDataCallBack pDataFunc, intptr_t dwUser,
                                   int32_t nReserved) = 0;
    virtual bool PausePlayback(int32_t lPlayHandle, int32_t nReserved1, int32_t nReserved2, bool bPause) = 0;
    virtual bool StopPlayback(int32_t lPlayHandle, int32_t nReserved1, int32_t nReserved2) = 0;
    virtual bool StopDownLoad(int32_t lFileHandle, int32_t nReserved1, int32_t nReserved2) = 0;
    virtual bool SeekPlayBack(int32_t lPlayHandle, uint32_t dwTimeOffset, uint32_t dwByteOffset,
                              int32_t nReserved1, int32_t nReserved2) = 0;
    // Speed changes are optional as well. The inherited versions return false and do nothing.
    virtual bool Fast(int32_t lPlayHandle, int32_t nReserved, int32_t nLevel);
    virtual bool Slow(int32_t lPlayHandle, int32_t nReserved, int32_t nLevel);
    virtual bool SearchDevice(Olvar_LanDeviceInfo* pList, int32_t nMax, int32_t* pCount, int32_t nWaitMs) = 0;
    // The inherited version returns false and leaves pList and pCount untouched, so a caller must
    // not read the count after a failure.
    virtual bool SearchDevice_V2(Olvar_LanDeviceInfo* pList, int32_t nMax, int32_t* pCount, int32_t nWaitMs,
                                 int32_t nSearchType);
    virtual bool SynDeviceTime(int32_t lLoginHandle) = 0;
    // Takes no login handle, so the device has to be identified by the contents of pConfig.
    virtual int ModifyIPWithoutLogin(tagOlvar_AddrConfig* pConfig) = 0;
    virtual bool SetAlarmEnable(int32_t lLoginHandle, bool bEnable) = 0;
    virtual int QueryDeviceLogInfo(int32_t lLoginHandle, char* pCondition, char* pResult,
                                   uint32_t dwResultSize, uint32_t* pReturned) = 0;
    virtual bool RebootDevice(int32_t lLoginHandle) = 0;
    // pFunc must point to the function type that belongs to eType, since nothing checks it. dwUser
    // is kept and passed to each call of the handler.
    virtual void RegisterAllCallback(CALLBACK_TYPE eType, void* pFunc, intptr_t dwUser) = 0;

    // The process-wide connector of the vendor type, created on first use; null when none serves it.
    static ISocketInterFace* CreateObject(int32_t nDeviceType, int32_t nVendorType);
    // Connectors are shared by the whole process, so this ends the connector for all devices of
    // the vendor type, not for a single one. Pointers obtained earlier from CreateObject should
    // not be used afterwards.
    static void DeleteObject(int32_t nDeviceType, int32_t nVendorType);

protected:
    // Returns 0 in every case; an existing entry for the handle is overwritten.
    int AddRealFuncByHandle(int32_t lHandle, const __Real_Func& oFunc);
    // Returns 0 and fills oFunc with a copy, or returns -1 and leaves oFunc as it was.
    int FindRealFuncByHandle(int32_t lHandle, __Real_Func& oFunc);
    // Returns -1 when the handle had no entry, so a second removal is harmless.
    int DelRealFuncByHandle(int32_t lHandle);
    // Hands a live block to the session that opened the handle; dropped when none is registered.
    void RealDataCallBack(int32_t lHandle, uint32_t dwDataType, char* pBuffer, uint32_t dwBufSize);

private:
    // Keyed by live handle. Each connector object has its own map, so equal handle numbers from
    // different vendor libraries do not collide.
    std::map<int32_t, __Real_Func> m_realFuncMap;
    // Needed because blocks arrive on library threads while other threads open and close channels.
    std::mutex m_realFunMutex;
};
