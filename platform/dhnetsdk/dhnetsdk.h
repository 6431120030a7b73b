/*
 * Declares a C interface in which 32-bit ids tie the calls together: CLIENT_Login returns a login
 * id, and the live, playback, record-search, alarm and reboot calls take it. Live view, playback
 * and download starts return a handle of their own, which the matching stop call takes. Data,
 * progress and alarms come back through callbacks that carry the id or handle they belong to and a
 * user value. The records have fixed layouts held by static_asserts, because the library and its
 * callers may be built separately and must agree on every offset.
 */
#pragma once

// dhnetsdk, the Dahua network library: the calls, records and error numbers the engine's Dahua connector
// uses. BOOL results are non-zero on success; CLIENT_GetLastError tells why a call failed.

#include <cstdint>

// C linkage keeps the names unmangled, so the library's symbols can be found by their plain names,
// and it also means that no two of these functions may share a name. Default visibility exports
// them even when the build hides symbols.
#define DHNETSDK_API extern "C" __attribute__((visibility("default")))

// Nine 32-bit values fill bytes 0 to 35 and four single bytes bring the offset to 40, so
// nPicBufSize is aligned without hidden padding; the last four reserved bytes end the record at
// 48. A new field has to come out of the reserved bytes, or the size changes.
struct NET_PARAM
{
    int32_t nWaittime;
    int32_t nConnectTime;
    int32_t nConnectTryNum;
    int32_t nSubConnectSpaceTime;
    int32_t nGetDevInfoTime;
    int32_t nConnectBufSize;
    int32_t nGetConnInfoTime;
    int32_t nSearchRecordTime;
    int32_t nsubDisconnetTime;
    uint8_t byNetType;
    uint8_t byPlaybackBufSize;
    uint8_t bReserved[2];
    int32_t nPicBufSize;
    uint8_t bReserved2[4];
};
static_assert(sizeof(NET_PARAM) == 48);

// Made of bytes only, so it has alignment 1 and no tail padding: 48 + 5 = 53. A wider field would
// bring in padding and break the assert below.
struct NET_DEVICEINFO
{
    uint8_t sSerialNumber[48];
    uint8_t byAlarmInPortNum;
    uint8_t byAlarmOutPortNum;
    uint8_t byDiskNum;
    uint8_t byDVRType;
    uint8_t byChanNum;
};
static_assert(sizeof(NET_DEVICEINFO) == 53);

// Six 32-bit values without a time zone, 24 bytes in all. The year and month are plain fields,
// unlike those of std::tm, which count from 1900 and from 0.
struct DH_NET_TIME
{
    uint32_t dwYear;
    uint32_t dwMonth;
    uint32_t dwDay;
    uint32_t dwHour;
    uint32_t dwMinute;
    uint32_t dwSecond;
};
static_assert(sizeof(DH_NET_TIME) == 24);

// Offsets: 4 + 124 + 4 + 4 = 136 up to the times, two times of 24 bytes reach 184, the two cluster
// fields reach 192 and the four flag bytes end at 196. CLIENT_QueryRecordFile takes an array of
// these and CLIENT_DownloadByRecordFile takes one of them.
struct NET_RECORDFILE_INFO
{
    uint32_t ch;
    char filename[124];
    uint32_t framenum;
    uint32_t size;
    DH_NET_TIME starttime;
    DH_NET_TIME endtime;
    uint32_t driveno;
    uint32_t startcluster;
    uint8_t nRecordFileType;
    uint8_t bImportantRecID;
    uint8_t bHint;
    uint8_t bRecType;
};
static_assert(sizeof(NET_RECORDFILE_INFO) == 196);

// The 16-byte address text puts nPort at offset 16, so it is aligned; the texts end at 124 and the
// last 32 bytes are single-byte fields, which gives 156.
struct DEVICE_NET_INFO
{
    char szIP[16];
    int32_t nPort;
    char szSubmask[16];
    char szGateway[16];
    char szMac[40];
    char szDeviceType[32];
    uint8_t byManuFactory;
    uint8_t byIPVersion;
    uint8_t bReserved[30];
};
static_assert(sizeof(DEVICE_NET_INFO) == 156);

// Live play types.
constexpr int32_t DH_RType_Realplay = 0;
// The values 0, 2 and 3 leave a gap at 1, so a play type can't serve as a dense array index.
constexpr int32_t DH_RType_Realplay_0 = 2;
constexpr int32_t DH_RType_Realplay_1 = 3;

// The user value is an intptr_t, wide enough to carry a pointer to the object that should receive
// the event.
typedef void (*fDisConnect)(int32_t lLoginID, char* pchDVRIP, int32_t nDVRPort, intptr_t dwUser);
typedef void (*fHaveReConnect)(int32_t lLoginID, char* pchDVRIP, int32_t nDVRPort, intptr_t dwUser);
typedef void (*fRealDataCallBack)(int32_t lRealHandle, uint32_t dwDataType, char* pBuffer, uint32_t dwBufSize,
                                  intptr_t dwUser);
typedef void (*fDownLoadPosCallBack)(int32_t lPlayHandle, uint32_t dwTotalSize, uint32_t dwDownLoadSize,
                                     intptr_t dwUser);
// Differs from fRealDataCallBack in its return type, its unsigned buffer and its signed type and
// size, so one function can't serve as both without an adapter.
typedef int (*fDataCallBack)(int32_t lRealHandle, int32_t dwDataType, unsigned char* pBuffer,
                             int32_t dwBufSize, intptr_t dwUser);

// Alarm messages of the logins that listen (CLIENT_StartListenEx): the command names the kind and the buffer
// holds one byte per channel, 1 for a channel in alarm.
constexpr int32_t DH_ALARM_ALARM_EX = 0x2101;
constexpr int32_t DH_MOTION_ALARM_EX = 0x2102;
constexpr int32_t DH_VIDEOLOST_ALARM_EX = 0x2103;
constexpr int32_t DH_SHELTER_ALARM_EX = 0x2104;
// For the four alarm commands dwBufLen is the number of channels: a length of 4 with the bytes 0,
// 1, 0, 0 means that only the second channel is in alarm. Read the buffer by its length, not as
// text, since a zero byte is a normal value.
typedef int32_t (*fMessCallBack)(int32_t lCommand, int32_t lLoginID, char* pBuf, uint32_t dwBufLen,
                                 char* pchDVRIP, int32_t nDVRPort, intptr_t dwUser);

DHNETSDK_API int32_t CLIENT_Init(fDisConnect cbDisConnect, intptr_t dwUser);
DHNETSDK_API void CLIENT_SetDVRMessCallBack(fMessCallBack cbMessage, intptr_t dwUser);
DHNETSDK_API void CLIENT_Cleanup();
DHNETSDK_API void CLIENT_SetAutoReconnect(fHaveReConnect cbAutoConnect, intptr_t dwUser);
DHNETSDK_API void CLIENT_SetConnectTime(int32_t nWaitTime, int32_t nTryTimes);
DHNETSDK_API void CLIENT_SetNetworkParam(NET_PARAM* pNetParam);
DHNETSDK_API uint32_t CLIENT_GetLastError();
DHNETSDK_API int32_t CLIENT_Login(const char* pchDVRIP, uint16_t wDVRPort, const char* pchUserName,
                                  const char* pchPassword, NET_DEVICEINFO* lpDeviceInfo, int32_t* error);
DHNETSDK_API int32_t CLIENT_Logout(int32_t lLoginID);
DHNETSDK_API int32_t CLIENT_RealPlayEx(int32_t lLoginID, int32_t nChannelID, uintptr_t hWnd, int32_t rType);
DHNETSDK_API int32_t CLIENT_SetRealDataCallBack(int32_t lRealHandle, fRealDataCallBack cbRealData,
                                                intptr_t dwUser);
DHNETSDK_API int32_t CLIENT_StopRealPlay(int32_t lRealHandle);
DHNETSDK_API int32_t CLIENT_MakeKeyFrame(int32_t lLoginID, int32_t nChannelID, int32_t nSubChannel);
DHNETSDK_API int32_t CLIENT_PTZControl(int32_t lLoginID, int32_t nChannelID, uint32_t dwPTZCommand,
                                       uint32_t dwStep, int32_t dwStop);
DHNETSDK_API int32_t CLIENT_QueryRecordFile(int32_t lLoginID, int32_t nChannelId, int32_t nRecordFileType,
                                            DH_NET_TIME* tmStart, DH_NET_TIME* tmEnd, char* pchCardid,
                                            NET_RECORDFILE_INFO* nriFileinfo, int32_t maxlen,
                                            int32_t* filecount, int32_t waittime, int32_t bTime);
// Takes two separate user values, dwPosUser for the progress callback and dwDataUser for the data
// callback, whereas CLIENT_DownloadByRecordFile has only a progress callback and one value.
DHNETSDK_API int32_t CLIENT_PlayBackByTimeEx(int32_t lLoginID, int32_t nChannelID, DH_NET_TIME* lpStartTime,
                                             DH_NET_TIME* lpStopTime, uintptr_t hWnd,
                                             fDownLoadPosCallBack cbDownLoadPos, intptr_t dwPosUser,
                                             fDataCallBack fDownLoadDataCallBack, intptr_t dwDataUser);
DHNETSDK_API int32_t CLIENT_PausePlayBack(int32_t lPlayHandle, int32_t bPause);
DHNETSDK_API int32_t CLIENT_StopPlayBack(int32_t lPlayHandle);
DHNETSDK_API int32_t CLIENT_SeekPlayBack(int32_t lPlayHandle, uint32_t offsettime, uint32_t offsetbyte);
DHNETSDK_API int32_t CLIENT_DownloadByRecordFile(int32_t lLoginID, NET_RECORDFILE_INFO* lpRecordFile,
                                                 const char* sSavedFileName,
                                                 fDownLoadPosCallBack cbDownLoadPos, intptr_t dwUserData);
DHNETSDK_API int32_t CLIENT_StopDownload(int32_t lFileHandle);
DHNETSDK_API int32_t CLIENT_SearchDevices(char* szBuf, int32_t nBufLen, int32_t* pRetLen,
                                          uint32_t dwSearchTime, char* szLocalIp);
DHNETSDK_API int32_t CLIENT_SetupDeviceTime(int32_t lLoginID, DH_NET_TIME* pDeviceTime);
DHNETSDK_API int32_t CLIENT_StartListenEx(int32_t lLoginID);
DHNETSDK_API int32_t CLIENT_StopListen(int32_t lLoginID);
DHNETSDK_API int32_t CLIENT_RebootDev(int32_t lLoginID);
