#pragma once

// Talpin, the ONVIF client library: the calls and records the engine's ONVIF connector uses. Login and
// play handles are greater than 0; other calls answer as each says.

#include <cstdint>

#define TALPIN_API extern "C" __attribute__((visibility("default")))

enum EZ_SDK_DEV_TYPE
{
    EZ_SDK_DEV_DVR = 0,
    EZ_SDK_DEV_NVS = 1,
    EZ_SDK_DEV_IPC = 2,
    EZ_SDK_DEV_HVR = 3,
    EZ_SDK_DEV_IVR = 4,
    EZ_SDK_DEV_MVR = 5,
};

enum EZ_SDK_STREAM_TYPE
{
    MAIN = 0,
    EXTRA1 = 1,
};

enum EZ_SDK_ABILITY_TYPE
{
    EZ_ABILITY_GENERAL = 0,
    EZ_ABILITY_HVR_CH_MODE = 11,
};

enum EZ_SDK_CONFIG_TYPE
{
    EZ_CONFIG_CH_MODE = 46,
};

enum EZ_SDK_PROC_TYPE
{
    REBOOT_DEV = 0,
    SET_UTC_TIME_ZONE = 5,
};

enum EZ_SDK_PACKET_TYPE
{
    EZ_PACKET_FILE = 0,
    EZ_PACKET_I_FRAME = 1,
    EZ_PACKET_B_FRAME = 2,
    EZ_PACKET_P_FRAME = 3,
    EZ_PACKET_J_FRAME = 4,
    EZ_PACKET_AUDIO = 5,
    EZ_PACKET_TRANSPARENT = 6,
};

// What an alarm callback reports.
enum EZ_SDK_ALARM_TYPE
{
    EZ_ALARM_MOTION = 1,
    EZ_ALARM_DIGITAL_INPUT = 2,
    EZ_ALARM_OTHER = 3,
};

// Talpin's error numbers: ONVIF_SDK_Login's *error, and what the calls answering below 0 answer.
enum EZ_SDK_ERROR
{
    EZ_ERROR_PARAM = -1,
    // Nothing accepted the connection.
    EZ_ERROR_CONNECT = -2,
    // No answer within the connect time.
    EZ_ERROR_TIMEOUT = -3,
    // The account was refused.
    EZ_ERROR_AUTH = -4,
    // The device service's address answered HTTP 404: no ONVIF service there.
    EZ_ERROR_NOT_FOUND = -5,
    // A SOAP fault, or an answer that is no SOAP reply.
    EZ_ERROR_DATA = -9,
    EZ_ERROR_NOT_SUPPORTED = -10,
};

// Operation codes of the PTZ call; the engine renumbers only the zoom, lamp and preset commands.
typedef int32_t EZ_SDK_PTZ_OP_CODE;

struct EZ_SDK_SYSTEM_TIME
{
    int32_t year;
    int32_t month;
    int32_t day;
    int32_t wday;
    int32_t hour;
    int32_t minute;
    int32_t second;
};
static_assert(sizeof(EZ_SDK_SYSTEM_TIME) == 28);

struct EZ_SDK_PROC_SET_TIME
{
    EZ_SDK_SYSTEM_TIME time;
    int32_t timezonemin;
    int32_t reserve[7];
};
static_assert(sizeof(EZ_SDK_PROC_SET_TIME) == 60);

struct EZ_SDK_GENERAL_INFO
{
    char serialNo[128];
    char softVersion[32];
    char hardVersion[32];
    char encryptVersion[32];
    char builddate[32];
    int32_t runtime;
    int32_t devType;
    char productName[64];
    int32_t reserve[32];
};
static_assert(sizeof(EZ_SDK_GENERAL_INFO) == 456);

struct EZ_SDK_ABILITY_GENERAL
{
    int32_t numVideoInCh;
    int32_t numVideoOutCh;
    int32_t numVideoStream;
    int32_t numAudioInCh;
    int32_t numTalkInCh;
    int32_t numTalkOutCh;
    int32_t numDigCh;
    int32_t numAlarmIn;
    int32_t numAlarmOut;
    int32_t numCom;
    int32_t numDisk;
    int32_t numNetInterface;
    int32_t maskLanguage;
    int32_t maskStandard;
    int32_t reserve[26];
};
static_assert(sizeof(EZ_SDK_ABILITY_GENERAL) == 160);

struct EZ_SDK_HVR_CH_PARAM
{
    int32_t nD1Chn;
    int32_t n960HChn;
    int32_t n720PChn;
    int32_t n1080PChn;
    int32_t nCIFChn;
    int32_t nHD1Chn;
    int32_t reserve[32];
};
static_assert(sizeof(EZ_SDK_HVR_CH_PARAM) == 152);

struct EZ_SDK_HVR_MODE
{
    EZ_SDK_HVR_CH_PARAM digitalCap;
    EZ_SDK_HVR_CH_PARAM analogCap;
};
static_assert(sizeof(EZ_SDK_HVR_MODE) == 304);

struct EZ_SDK_ABILITY_HVR_CH_MODE
{
    int32_t modeNum;
    EZ_SDK_HVR_MODE mode[32];
    int32_t reserve[32];
};
static_assert(sizeof(EZ_SDK_ABILITY_HVR_CH_MODE) == 9860);

struct EZ_SDK_REALPLAY_REQ
{
    int32_t channel;
    int32_t stream;
    int32_t reserve[32];
};
static_assert(sizeof(EZ_SDK_REALPLAY_REQ) == 136);

struct EZ_SDK_PACKET_INFO
{
    int32_t packetType;
    EZ_SDK_SYSTEM_TIME time;
    uint64_t timestamp;
    int32_t frameSeq;
    int32_t frameRate;
    int32_t width;
    int32_t height;
    int32_t reserve[32];
};
static_assert(sizeof(EZ_SDK_PACKET_INFO) == 184);

struct NetInterface
{
    char hostIP[32];
    char subMask[32];
    char gateway[32];
    char mac[32];
};

struct EZ_SDK_SEARCH_DEVICE
{
    char serialNo[128];
    int32_t devType;
    char productName[64];
    char hostname[128];
    NetInterface interfaces[2];
    int32_t tcpPort;
    int32_t udpPort;
    int32_t httpPort;
    int32_t reserve[32];
};
static_assert(sizeof(EZ_SDK_SEARCH_DEVICE) == 720);

struct EZ_SDK_PTZ_OPT
{
    EZ_SDK_PTZ_OP_CODE cmd;
    int32_t arg1;
    int32_t arg2;
    int32_t arg3;
    int32_t arg4;
};
static_assert(sizeof(EZ_SDK_PTZ_OPT) == 20);

typedef void (*fOnvifRealData)(int32_t lRealHandle, EZ_SDK_PACKET_INFO* pPacket, char* pBuffer,
                               uint32_t dwSize, void* pUser);
// An alarm of an attached login: its type, channel (video source or input, from 0), state (1 on, 0 off)
// and the PC's local time of the event.
typedef void (*fOnvifAlarm)(int32_t lLoginID, int32_t nType, int32_t nChannel, int32_t nState,
                            const EZ_SDK_SYSTEM_TIME* pTime, void* pUser);
typedef int32_t (*fOnvifDisconnect)(int32_t lLoginID, int32_t nValue1, int32_t nValue2, void* pUser);

// 1 on success, 0 on failure, unless stated.
TALPIN_API int32_t ONVIF_SDK_Init();
TALPIN_API int32_t ONVIF_SDK_CleanUp();
TALPIN_API int32_t ONVIF_SDK_SetDisconnectCB(fOnvifDisconnect cb, void* pUser);
TALPIN_API int32_t ONVIF_SDK_SetAlarmCB(fOnvifAlarm cb, void* pUser);
TALPIN_API int32_t ONVIF_SDK_SetConnectParam(int32_t nWaitMs, int32_t nTryTimes);
// The login handle, or 0 with the error in *error.
TALPIN_API int32_t ONVIF_SDK_Login(const char* sAddress, uint16_t wPort, const char* sUser,
                                   const char* sPassword, int32_t nReserved1, int32_t nReserved2,
                                   int32_t nReserved3, int32_t* error);
TALPIN_API int32_t ONVIF_SDK_Logout(int32_t lLoginID);
// These three answer 0 on success or an error number below 0.
TALPIN_API int32_t ONVIF_SDK_QueryDevInfo(int32_t lLoginID, int32_t nType, int32_t nChannel, void* pBuf,
                                          int32_t nSize, int32_t* pReturned);
TALPIN_API int32_t ONVIF_SDK_GetDevAbility(int32_t lLoginID, int32_t nAbility, int32_t nChannel, void* pBuf,
                                           int32_t nSize, int32_t* pReturned);
TALPIN_API int32_t ONVIF_SDK_GetDevConfig(int32_t lLoginID, int32_t nConfig, int32_t nChannel, void* pBuf,
                                          int32_t nSize, int32_t* pReturned);
// The play handle (greater than 0), or 0.
TALPIN_API int32_t ONVIF_SDK_StartRealPlay(int32_t lLoginID, EZ_SDK_REALPLAY_REQ req, fOnvifRealData cb,
                                           void* pUser);
TALPIN_API int32_t ONVIF_SDK_StopRealPlay(int32_t lRealHandle);
TALPIN_API int32_t ONVIF_SDK_ForceIFrame(int32_t lLoginID, int32_t nChannel, int32_t nStream);
TALPIN_API int32_t ONVIF_SDK_PTZ_Control(int32_t lLoginID, int32_t nChannel, EZ_SDK_PTZ_OPT opt,
                                         int32_t bStop);
TALPIN_API int32_t ONVIF_SDK_SearchDevice(EZ_SDK_SEARCH_DEVICE* pList, int32_t nCapacity, int32_t* pFound,
                                          int32_t nWaitMs);
// 0 or more on success.
TALPIN_API int32_t ONVIF_SDK_DevProc(int32_t lLoginID, int32_t nProc, void* pData, int32_t nSize);
TALPIN_API int32_t ONVIF_SDK_AttachAlarm(int32_t lLoginID);
TALPIN_API int32_t ONVIF_SDK_DetachAlarm(int32_t lLoginID);
