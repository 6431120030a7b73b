#pragma once

// HCDorna, the Hikvision network library: the calls and records the engine's Hikvision connector uses.
// Login and play handles start at 0; -1 is failure, and NET_DVR_GetLastError tells why. BOOL results are
// non-zero on success.

#include <cstdint>

#define HCDORNA_API extern "C" __attribute__((visibility("default")))

struct NET_DVR_DEVICEINFO_V30
{
    uint8_t sSerialNumber[48];
    uint8_t byAlarmInPortNum;
    uint8_t byAlarmOutPortNum;
    uint8_t byDiskNum;
    uint8_t byDVRType;
    uint8_t byChanNum;
    uint8_t byStartChan;
    uint8_t byAudioChanNum;
    uint8_t byIPChanNum;
    uint8_t byRes[24]; // further capabilities, which the engine does not read
};
static_assert(sizeof(NET_DVR_DEVICEINFO_V30) == 80);

struct NET_DVR_CLIENTINFO
{
    int32_t lChannel;
    int32_t lLinkMode;
    uintptr_t hPlayWnd;
    char* sMultiCastIP;
    uint8_t byProtoType;
    uint8_t byRes[3];
};
// 20 bytes with 32-bit pointers; the window handle and the address make it 32 here.
static_assert(sizeof(void*) != 8 || sizeof(NET_DVR_CLIENTINFO) == 32);

typedef void (*fRealDataCallBack_V30)(int32_t lRealHandle, uint32_t dwDataType, uint8_t* pBuffer,
                                      uint32_t dwBufSize, void* pUser);

// Who sent an alarm message.
struct NET_DVR_ALARMER
{
    int32_t lUserID;
    char sDeviceIP[128];
    uint16_t wLinkPort;
    uint8_t byRes[2];
};

// An alarm (message COMM_ALARM_V30). dwAlarmType: 0 an alarm input (dwAlarmInputNumber, from 0), 2 video
// loss, 3 motion, 6 tampering; byChannel holds 1 for each channel in alarm.
constexpr int32_t COMM_ALARM_V30 = 0x4000;
struct NET_DVR_ALARMINFO_V30
{
    uint32_t dwAlarmType;
    uint32_t dwAlarmInputNumber;
    uint8_t byChannel[64];
};
static_assert(sizeof(NET_DVR_ALARMINFO_V30) == 72);

typedef int32_t (*MSGCallBack_V31)(int32_t lCommand, NET_DVR_ALARMER* pAlarmer, char* pAlarmInfo,
                                   uint32_t dwBufLen, void* pUser);

HCDORNA_API int32_t NET_DVR_Init();
HCDORNA_API int32_t NET_DVR_Cleanup();
HCDORNA_API uint32_t NET_DVR_GetLastError();
HCDORNA_API int32_t NET_DVR_Login_V30(const char* sDVRIP, uint16_t wDVRPort, const char* sUserName,
                                      const char* sPassword, NET_DVR_DEVICEINFO_V30* lpDeviceInfo);
HCDORNA_API int32_t NET_DVR_Logout(int32_t lUserID);
HCDORNA_API int32_t NET_DVR_RealPlay_V30(int32_t lUserID, NET_DVR_CLIENTINFO* lpClientInfo,
                                         fRealDataCallBack_V30 fRealDataCallBack, void* pUser,
                                         int32_t bBlocked);
HCDORNA_API int32_t NET_DVR_StopRealPlay(int32_t lRealHandle);
HCDORNA_API int32_t NET_DVR_MakeKeyFrame(int32_t lUserID, int32_t lChannel);
HCDORNA_API int32_t NET_DVR_MakeKeyFrameSub(int32_t lUserID, int32_t lChannel);
HCDORNA_API int32_t NET_DVR_RebootDVR(int32_t lUserID);
// Alarm messages of every login with an alarm channel.
HCDORNA_API int32_t NET_DVR_SetDVRMessageCallBack_V31(MSGCallBack_V31 fMessageCallBack, void* pUser);
// The alarm channel's handle (0 or more), or -1.
HCDORNA_API int32_t NET_DVR_SetupAlarmChan_V30(int32_t lUserID);
HCDORNA_API int32_t NET_DVR_CloseAlarmChan_V30(int32_t lAlarmHandle);
