#pragma once

#include "CVendorConnect.h"

#include <QString>

#include <ctime>
#include <map>
#include <mutex>

struct EZ_SDK_PACKET_INFO;
struct EZ_SDK_PROC_SET_TIME;
struct EZ_SDK_SYSTEM_TIME;
struct _VG_SYSTEM_TIME;

// A local date and time without week day or daylight-saving flag.
struct OnvifDateTime
{
    int32_t year;
    int32_t month;
    int32_t day;
    int32_t hour;
    int32_t minute;
    int32_t second;
};
static_assert(sizeof(OnvifDateTime) == 24);

// One piece of a cut text: where it starts and how many characters it has.
struct OnvifTextPiece
{
    int32_t nStart;
    int32_t nLength;
};

// The connector of ONVIF devices (vendor type 1), over the Talpin library.
class COnvifConnect : public CVendorConnect
{
public:
    static COnvifConnect* Instance();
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
    int ModifyIPWithoutLogin(tagOlvar_AddrConfig* pConfig) override;
    bool SetAlarmEnable(int32_t lLoginHandle, bool bEnable) override;
    bool RebootDevice(int32_t lLoginHandle) override;

    // The time record that sets a device to the PC's clock at the moment now: UTC and the zone offset.
    static void TimeRecord(std::time_t now, EZ_SDK_PROC_SET_TIME& out);
    // Seconds since 1970 as local calendar records and back; the full record also gets its week day
    // (0 Sunday) and daylight-saving flag, which the way back ignores.
    static void TimeToLocal(int64_t nTime, _VG_SYSTEM_TIME& out);
    static void TimeToLocal(int64_t nTime, OnvifDateTime& out);
    static int64_t LocalToTime(const _VG_SYSTEM_TIME& time);
    static int64_t LocalToTime(const OnvifDateTime& time);
    // Cuts the text at every separator into at most nMax pieces and returns their count; an empty last
    // piece is dropped.
    static int SplitText(const char* pText, char cSeparator, OnvifTextPiece* pPieces, int nMax);

    // Repeats the library set-up the constructor does.
    void InitSdk();

private:
    COnvifConnect();
    ~COnvifConnect() override;

    static void OnvifRealDataCallback(int32_t lRealHandle, EZ_SDK_PACKET_INFO* pPacket, char* pBuffer,
                                      uint32_t dwSize, void* pUser);
    static void OnvifAlarmCallback(int32_t lLoginID, int32_t nType, int32_t nChannel, int32_t nState,
                                   const EZ_SDK_SYSTEM_TIME* pTime, void* pUser);
    static int32_t OnvifDisConnectBackCallFunc(int32_t lLoginID, int32_t nValue1, int32_t nValue2,
                                               void* pUser);

    // Writes a failed login's cause to the error log when it differs from that address's last one.
    void NoteLogin(const QString& where, int32_t nResult);

    std::mutex m_failureMutex;
    std::map<QString, int32_t> m_lastFailure;

    static COnvifConnect* s_pSDKSocket;
    static bool s_bEnableSDK;
};
