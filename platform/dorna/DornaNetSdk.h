/*
 * Declares the client interface for network recorders and cameras: error codes, fixed-size
 * records, callback types and exported functions. Dorna_Login or Dorna_LoginEx yields the lLoginID
 * that live view, configuration, PTZ, voice, playback, alarm and upgrade calls take. Calls that
 * start lasting work, such as Dorna_RealPlay or Dorna_Upgrade, return a second handle that goes to
 * its own stop or close function. Stream data and progress come back through callbacks, each given
 * the intptr_t the caller registered with it. The records cross the library boundary as raw
 * memory, so their sizes are pinned with static_assert.
 */
#pragma once

// Dorna, the network library of the system's own devices: our stand-in, speaking to devsim. Handles are
// above 0; 0 or a negative error number means failure and Dorna_GetLastError tells which. Callbacks run
// on threads of the library.

#include <cstdint>

// C linkage keeps the symbol names unmangled, so these functions can't be overloaded and variants
// need names of their own, such as Dorna_LoginEx. Default visibility exports them even when the
// library is built with hidden symbols.
#define DORNA_API extern "C" __attribute__((visibility("default")))

enum Dorna_ERROR
{
    // Zero means no error here, yet a zero handle means failure, so a returned handle has to be
    // tested with "> 0" and not compared with this value.
    Dorna_NOERROR = 0,
    Dorna_SUCCESS = 1,
    Dorna_SDK_NOTVALID = -10000,
    Dorna_NO_INIT = -10001,
    Dorna_ILLEGAL_PARAM = -10002,
    Dorna_SDK_TIMEOUT = -10005,
    Dorna_SDK_NET_ERROR = -10007,
    Dorna_OPEN_FILE_ERROR = -10008,
    Dorna_DEV_VER_NOMATCH = -11000,
    Dorna_SDK_NOTSUPPORT = -11001,
    Dorna_OPEN_CHANNEL_ERROR = -11200,
    Dorna_CLOSE_CHANNEL_ERROR = -11201,
    Dorna_SUB_CONNECT_ERROR = -11202,
    Dorna_NOPOWER = -11300,
    Dorna_PASSWORD_NOT_VALID = -11301,
    Dorna_LOGIN_USER_NOEXIST = -11302,
    Dorna_USER_LOCKED = -11303,
    Dorna_USER_IN_BLACKLIST = -11304,
    Dorna_USER_NOT_LOGIN = -11306,
    Dorna_CONNECT_DEVICE_ERROR = -11307,
    Dorna_ACCOUNT_PWD_NOT_VALID = -11314,
    Dorna_ACCOUNT_PWD_NOT_MATCH = -11315,
    Dorna_OPT_RESTART = -11400,
    Dorna_OPT_REBOOT = -11401,
    Dorna_OPT_VALIDATE_ERROR = -11404,
    Dorna_OPT_CONFIG_NOT_EXIST = -11405,
    Dorna_CLOUD_LOGIN_ERR = -11613,
    Dorna_UPGRADE_NO_ENOUGH_MEMORY = -11804,
    Dorna_UPGRADE_INVALID_FORMAT = -11805,
    Dorna_UPGRADE_PART_FAIL = -11806,
    Dorna_UPGRADE_INVALID_HARDWARE = -11807,
    Dorna_UPGRADE_INVALID_VENDOR = -11808,
    Dorna_UPGRADE_INVALID_COMPALIBLE = -11809,
    Dorna_UPGRADE_INVALID_VERSION = -11810,
    Dorna_UPGRADE_INVALID_WIFI_DRIVE = -11811,
};

enum SDK_CONFIG_TYPE
{
    E_SDK_CONFIG_SYSNET = 20,
    E_SDK_CONFIG_DISK_MANAGER = 29,
    E_SDK_CONFIG_EXPORT = 51,
    E_SDK_CONFIG_IMPORT = 52,
    E_SDK_CFG_NET_LOCALSEARCH = 129,
    E_SDK_CFG_MAIL_TEST = 134,
    E_SDK_CFG_IPC_IP = 161,
    E_SDK_CFG_UPGRADE_VERSION_LIST = 192,
};

enum SDK_PlayBackAction
{
    SDK_PLAY_BACK_PAUSE = 0,
    SDK_PLAY_BACK_CONTINUE = 1,
    SDK_PLAY_BACK_SEEK = 2,
    SDK_PLAY_BACK_FAST = 3,
    SDK_PLAY_BACK_SLOW = 4,
};

enum SDK_DeviceType
{
    SDK_DEVICE_TYPE_DVR = 0,
    SDK_DEVICE_TYPE_NVS = 1,
    SDK_DEVICE_TYPE_IPC = 2,
    SDK_DEVICE_TYPE_HVR = 3,
    SDK_DEVICE_TYPE_IVR = 4,
    SDK_DEVICE_TYPE_MVR = 5,
};

// Events of SDK_ALARM_INFO.iEvent.
enum SDK_EventCodeTypes
{
    SDK_EVENT_CODE_LOCAL_ALARM = 1,
    SDK_EVENT_CODE_NET_ALARM = 2,
    SDK_EVENT_CODE_MANUAL_ALARM = 3,
    SDK_EVENT_CODE_VIDEO_MOTION = 4,
    SDK_EVENT_CODE_VIDEO_LOSS = 5,
    SDK_EVENT_CODE_VIDEO_BLIND = 6,
    SDK_EVENT_CODE_STORAGE_FAILURE = 11,
    SDK_EVENT_CODE_LOW_SPACE = 12,
    SDK_EVENT_CODE_VIDEO_ANALYZE = 25,
};

// Upgrade states of Dorna_GetUpgradeState.
enum Dorna_UpgradeState
{
    // The states aren't ordered by progress: 2 is still running, while both 1 and 3 are final. A
    // polling loop has to test for those two by equality, since "state >= Dorna_UPGRADE_DONE" also
    // holds for running and failed.
    Dorna_UPGRADE_DONE = 1,
    Dorna_UPGRADE_RUNNING = 2,
    Dorna_UPGRADE_FAILED = 3,
};

// wday sits between day and hour, unlike in Dorna_TIME, so the two can't share a positional
// initializer. The values {2024, 5, 6, 10, 30, 0} mean 10:30:00 in Dorna_TIME, but here 10 lands
// in wday and 30 in hour. Copy between them field by field.
struct SDK_SYSTEM_TIME
{
    int32_t year;
    int32_t month;
    int32_t day;
    int32_t wday;
    int32_t hour;
    int32_t minute;
    int32_t second;
    int32_t isdst;
};
// The size checks in this header stop the build when a field is added or widened, but they don't
// notice two fields of equal size changing places. Field order has to be kept by hand.
static_assert(sizeof(SDK_SYSTEM_TIME) == 32);

struct _Dorna_DEVICEINFO
{
    char sSoftWareVersion[64];
    char sHardWareVersion[64];
    char sEncryptVersion[64];
    SDK_SYSTEM_TIME tmBuildTime;
    char sSerialNumber[64];
    int32_t byChanNum;
    int32_t iVideoOutChannel;
    int32_t byAlarmInPortNum;
    int32_t byAlarmOutPortNum;
    int32_t iTalkInChannel;
    int32_t iTalkOutChannel;
    int32_t iExtraChannel;
    int32_t iAudioInChannel;
    int32_t iCombineSwitch;
    int32_t iDigChannel;
    uint32_t uiDeviceRunTime;
    int32_t deviceTye;
    char sHardWare[64];
    char uUpdataTime[20];
    uint32_t uUpdataType;
    int32_t nLanguage;
    char sCloudErrCode[260];
    int32_t status[32];
};
// The sum has no padding: 288 bytes up to the end of sSerialNumber, 48 for the twelve 32-bit
// fields, then 64 + 20 + 4 + 4 + 260 + 128, which gives 816.
static_assert(sizeof(_Dorna_DEVICEINFO) == 816);

struct Dorna_TIME
{
    uint32_t dwYear;
    uint32_t dwMonth;
    uint32_t dwDay;
    uint32_t dwHour;
    uint32_t dwMinute;
    uint32_t dwSecond;
};
static_assert(sizeof(Dorna_TIME) == 24);

// 20 bytes on 32-bit; the window handle makes it 24 here.
struct Dorna_CLIENTINFO
{
    int32_t nChannel;
    int32_t nStream;
    int32_t nMode;
    int32_t nComType;
    void* hWnd;
};
static_assert(sizeof(Dorna_CLIENTINFO) == 24);

// 188 bytes on 32-bit; the window handle makes it 200 here.
struct Dorna_FILE_DATA
{
    int32_t ch;
    int32_t size;
    char sFileName[108];
    SDK_SYSTEM_TIME stBeginTime;
    SDK_SYSTEM_TIME stEndTime;
    void* hWnd;
    int32_t StreamType;
};
// The fields before hWnd end at byte 180, so 4 bytes of padding move the pointer to 184.
// StreamType follows at 192, and 4 more bytes round the size up to 200. Since Dorna_FindFile takes
// its capacity in bytes, room for 64 records is passed as 64 * 200 = 12800, not 64.
static_assert(sizeof(Dorna_FILE_DATA) == 200);

// 96 bytes on 32-bit; the window handle makes it 104 here.
struct Dorna_FINDINFO
{
    int32_t nChannelN0;
    int32_t nFileType;
    Dorna_TIME startTime;
    Dorna_TIME endTime;
    // Used in both directions: Dorna_GetFileByTime writes the name of the merged file here. The 32
    // bytes include the terminator, and a structure reused for another request still carries the
    // earlier name unless it is cleared.
    char szFileName[32];
    void* hWnd;
    int32_t StreamType;
};
static_assert(sizeof(Dorna_FINDINFO) == 104);

// Four single bytes have no alignment need and no byte order of their own. Copying them into a
// uint32_t gives a number that depends on the endianness of the machine.
struct CONFIG_IPAddress
{
    uint8_t c[4];
};

// Dorna_SearchDevice reports bytes rather than records, so the count is the returned length
// divided by 400: a length of 1200 means three devices.
struct SDK_CONFIG_NET_COMMON_V2
{
    char HostName[64];
    CONFIG_IPAddress HostIP;
    CONFIG_IPAddress Submask;
    CONFIG_IPAddress Gateway;
    char pLocalLinkAddr[32];
    char pAddr[64];
    char pGateway[64];
    int32_t HttpPort;
    int32_t TCPPort;
    int32_t SSLPort;
    int32_t UDPPort;
    int32_t MaxConn;
    int32_t MonMode;
    int32_t MaxBps;
    int32_t TransferPlan;
    uint8_t bUseHSDownLoad;
    char sMac[32];
    char sSn[32];
    // The byte-sized fields before this end at 333, so the compiler inserts 3 bytes and ChannelNum
    // starts at 336. Packing the structure would shift this field and those after it.
    int32_t ChannelNum;
    int32_t Device_Type;
    char OtherFunction[49];
    char Resume[7];
};
static_assert(sizeof(SDK_CONFIG_NET_COMMON_V2) == 400);

// Has the same 400 bytes as the V2 record, so a size check can't tell them apart. The layouts
// agree up to Gateway and part at byte 76, where HttpPort starts here while V2 has pLocalLinkAddr
// and puts HttpPort at 236. Casting one to the other misreads everything from there on.
struct SDK_CONFIG_NET_COMMON_V3
{
    char HostName[64];
    CONFIG_IPAddress HostIP;
    CONFIG_IPAddress Submask;
    CONFIG_IPAddress Gateway;
    int32_t HttpPort;
    int32_t TCPPort;
    int32_t SSLPort;
    int32_t UDPPort;
    int32_t MaxConn;
    int32_t MonMode;
    int32_t MaxBps;
    int32_t TransferPlan;
    uint8_t bUseHSDownLoad;
    char sMac[32];
    char UserName[64];
    char Password[64];
    char LocalMac[32];
    int32_t nPasswordType;
    char Resume[92];
};
static_assert(sizeof(SDK_CONFIG_NET_COMMON_V3) == 400);

// The list Dorna_SearchDeviceEX fills.
constexpr int SDK_MAX_NET_DEV = 256;
// Dorna_SearchDeviceEX takes this as a char pointer without a size, so the caller has to provide
// the whole structure. At 4 + 256 * 400 = 102404 bytes it is large for the stack of a small
// thread.
struct SDK_NetDevList
{
    int32_t iNetDevNum;
    SDK_CONFIG_NET_COMMON_V2 vNetDevList[SDK_MAX_NET_DEV];
};
static_assert(sizeof(SDK_NetDevList) == 102404);

struct SDK_ALARM_INFO
{
    int32_t nChannel;
    int32_t iEvent;
    int32_t iStatus;
    SDK_SYSTEM_TIME SysTime;
    char pExtInfo[128];
};
static_assert(sizeof(SDK_ALARM_INFO) == 172);

struct SDK_LogSearchCondition
{
    int32_t nType; // 0 every kind
    int32_t iLogPosition;
    SDK_SYSTEM_TIME stBeginTime;
    SDK_SYSTEM_TIME stEndTime;
};
static_assert(sizeof(SDK_LogSearchCondition) == 72);

struct SDK_LogItem
{
    char sType[24];
    char sUser[32];
    char sData[68];
    SDK_SYSTEM_TIME stLogTime;
    int32_t iLogPosition;
};
// The text fields take 24 + 32 + 68 = 124 bytes, the time 32 and the position 4, which makes 160
// without padding.
static_assert(sizeof(SDK_LogItem) == 160);

constexpr int SDK_MAX_LOG_ITEMS = 128;
// Logs has a fixed capacity, so iNumLog is the number of entries to read and must not lead past
// SDK_MAX_LOG_ITEMS. The full size is 4 + 128 * 160 = 20484 bytes.
struct SDK_LogList
{
    int32_t iNumLog;
    SDK_LogItem Logs[SDK_MAX_LOG_ITEMS];
};
static_assert(sizeof(SDK_LogList) == 20484);

// A PTZ position: pan, tilt, zoom and the stop flag.
struct SDK_PositionPoint
{
    int32_t iPan;
    int32_t iTilt;
    int32_t iZoom;
    int32_t iStop;
};
static_assert(sizeof(SDK_PositionPoint) == 16);

// dwUser is pointer-sized, so it can carry an object address. That object has to outlive the
// registration and guard what it shares with the caller's threads.
typedef void (*fDisConnect)(int32_t lLoginID, char* pchDVRIP, int32_t nDVRPort, intptr_t dwUser);
// The length comes separately in dwBufLen, so bound reads by it instead of looking for a
// terminator.
typedef bool (*fMessCallBack)(int32_t lLoginID, char* pBuf, uint32_t dwBufLen, intptr_t dwUser);
typedef void (*fSubDisConnectCallBack)(int32_t lLoginID, int32_t lHandle, int32_t nChannel, intptr_t dwUser);
// Serves live view, playback and downloads alike. A function registered for more than one of them
// needs dwUser to tell which kind of handle the first argument is.
typedef int (*fRealDataCallBack)(int32_t lRealHandle, int32_t dwDataType, unsigned char* pBuffer,
                                 int32_t lbufsize, intptr_t dwUser);
// Download size all ones marks the end.
typedef void (*fDownLoadPosCallBack)(int32_t lPlayHandle, uint32_t lTotalSize, uint32_t lDownLoadSize,
                                     intptr_t dwUser);
typedef void (*fVoiceDataCallBack)(int32_t lVoiceHandle, char* pDataBuf, uint32_t dwBufSize, char byAudioFlag,
                                   intptr_t dwUser);
typedef void (*fUpgradeCallBack)(int32_t lLoginID, int32_t lUpgradechannel, int32_t nTotalSize,
                                 int32_t nSendSize, intptr_t dwUser);
typedef void (*fSearchDevicesCB)(SDK_CONFIG_NET_COMMON_V2* pDevice, intptr_t dwUser);

constexpr int32_t Dorna_REAL_DATA_STREAM = 0;

DORNA_API int32_t Dorna_Init(fDisConnect cbDisConnect, intptr_t dwUser);
DORNA_API int32_t Dorna_Cleanup();
// Takes no login ID, so one registration covers the alarms of several devices and the callback
// separates them by its lLoginID. Dorna_SetupAlarmChan is then called per login.
DORNA_API void Dorna_SetDVRMessCallBack(fMessCallBack cbAlarmcallback, intptr_t dwUser);
DORNA_API void Dorna_SetSubDisconnectCallBack(fSubDisConnectCallBack cb, intptr_t dwUser);
DORNA_API int32_t Dorna_SetConnectTime(int32_t nWaitTime, int32_t nTryTimes);
// Takes no handle, so read it straight after the failed call, before another library call can
// replace the value.
DORNA_API int32_t Dorna_GetLastError();

// socketType: 0 address, 2 cloud serial number, 6 UUID (the address argument then carries the serial).
DORNA_API int32_t Dorna_Login(const char* sDVRIP, uint16_t wDVRPort, const char* sUserName,
                              const char* sPassword, _Dorna_DEVICEINFO* lpDeviceInfo, int32_t* error,
                              int32_t socketType);
// The last two arguments are in the opposite order to Dorna_Login: nType comes before the error
// pointer here.
DORNA_API int32_t Dorna_LoginEx(const char* sDVRIP, uint16_t wDVRPort, const char* sUserName,
                                const char* sPassword, _Dorna_DEVICEINFO* lpDeviceInfo, int32_t nType,
                                int32_t* error);
DORNA_API int32_t Dorna_Logout(int32_t lLoginID);

// The callback isn't part of this call: lpClientInfo picks the channel and stream, and the
// returned handle is then passed to Dorna_SetRealDataCallBack.
DORNA_API int32_t Dorna_RealPlay(int32_t lLoginID, Dorna_CLIENTINFO* lpClientInfo);
DORNA_API int32_t Dorna_StopRealPlay(int32_t lRealHandle);
DORNA_API int32_t Dorna_SetRealDataCallBack(int32_t lRealHandle, fRealDataCallBack cbRealData,
                                            intptr_t dwUser);
DORNA_API int32_t Dorna_MakeKeyFrame(int32_t lLoginID, int32_t nChannel, int32_t nStream);

// The buffer is untyped, so the compiler can't check that its structure fits dwCommand. Compare
// lpBytesReturned with the expected size before reading the fields.
DORNA_API int32_t Dorna_GetDevConfig(int32_t lLoginID, uint32_t dwCommand, int32_t nChannelNO,
                                     char* lpOutBuffer, uint32_t dwOutBufferSize, uint32_t* lpBytesReturned,
                                     int32_t waittime);
DORNA_API int32_t Dorna_SetDevConfig(int32_t lLoginID, uint32_t dwCommand, int32_t nChannelNO,
                                     char* lpInBuffer, uint32_t dwInBufferSize, int32_t waittime);
// lpBuffer is an SDK_NetDevList; the result is the number of devices found.
DORNA_API int32_t Dorna_SearchDeviceEX(int32_t lLoginID, char* lpBuffer, int32_t nType, int32_t waittime);
// There is no login ID here, unlike in Dorna_SetDevConfig, so this call isn't tied to a session.
DORNA_API int32_t Dorna_SetConfigOverNet(uint32_t dwCommand, int32_t nChannelNO, char* lpInBuffer,
                                         uint32_t dwInBufferSize, int32_t waittime);

DORNA_API int32_t Dorna_PTZControl(int32_t lLoginID, int32_t nChannelNo, int32_t lPTZCommand, bool bStop,
                                   int32_t lSpeed);
// bStop comes last here but before the speed in Dorna_PTZControl. Since bool and int32_t convert
// to each other silently, arguments in the wrong order still compile.
DORNA_API int32_t Dorna_PTZControlEx(int32_t lLoginID, int32_t nChannelNo, int32_t lPTZCommand,
                                     int32_t lParam1, int32_t lParam2, int32_t lParam3, bool bStop);
DORNA_API int32_t Dorna_PTZPostion(int32_t lLoginID, int32_t nChannel, SDK_PositionPoint* pPositionPoint);

DORNA_API int32_t Dorna_StartVoiceCom_MR(int32_t lLoginID, fVoiceDataCallBack pVcb, intptr_t dwDataUser);
DORNA_API int32_t Dorna_StopVoiceCom(int32_t lVoiceHandle);
DORNA_API int32_t Dorna_VoiceComSendData(int32_t lVoiceHandle, char* pSendBuf, int32_t lBufSize);

// lpFileData holds lMaxCount bytes of Dorna_FILE_DATA records; findcount receives how many were filled.
DORNA_API int32_t Dorna_FindFile(int32_t lLoginID, Dorna_FINDINFO* lpFindInfo, Dorna_FILE_DATA* lpFileData,
                                 int32_t lMaxCount, int32_t* findcount, int32_t waittime);
DORNA_API int32_t Dorna_PlayBackByName(int32_t lLoginID, Dorna_FILE_DATA* sPlayBackFile,
                                       fDownLoadPosCallBack cbDownLoadPos,
                                       fRealDataCallBack fDownLoadDataCallBack, intptr_t dwDataUser);
// Takes the data callback before the position callback, each with its own user value.
// Dorna_PlayBackByName has them the other way round and shares one dwDataUser.
DORNA_API int32_t Dorna_PlayBackByTimeEx(int32_t lLoginID, Dorna_FINDINFO* lpFindInfo,
                                         fRealDataCallBack fDownLoadDataCallBack, intptr_t dwDataUser,
                                         fDownLoadPosCallBack cbDownLoadPos, intptr_t dwPosUser);
DORNA_API int32_t Dorna_GetFileByName(int32_t lLoginID, Dorna_FILE_DATA* sPlayBackFile, char* sSavedFileName,
                                      fDownLoadPosCallBack cbDownLoadPos, intptr_t dwDataUser,
                                      fRealDataCallBack fDownLoadDataCallBack);
// Merges the span into one file in sSavedFileDIR; its name is left in lpFindInfo->szFileName.
DORNA_API int32_t Dorna_GetFileByTime(int32_t lLoginID, Dorna_FINDINFO* lpFindInfo, char* sSavedFileDIR,
                                      bool bMerge, fDownLoadPosCallBack cbDownLoadPos, intptr_t dwDataUser,
                                      fRealDataCallBack fDownLoadDataCallBack);
DORNA_API int32_t Dorna_PlayBackControl(int32_t lPlayHandle, int32_t lControlCode, int32_t lCtrlValue,
                                        int32_t lCtrlValue2);
DORNA_API int32_t Dorna_StopPlayBack(int32_t lPlayHandle);
// Ends a download by its file handle; playback handles go to Dorna_StopPlayBack instead.
DORNA_API int32_t Dorna_StopGetFile(int32_t lFileHandle);

// szBuf receives SDK_CONFIG_NET_COMMON_V2 records; nRetLength their total size in bytes.
DORNA_API int32_t Dorna_SearchDevice(char* szBuf, int32_t nBufLen, int32_t* pRetLength, int32_t nSearchTime);
DORNA_API int32_t Dorna_SearchDevice_V2(fSearchDevicesCB cb, intptr_t dwUser, int32_t nSearchTime);

DORNA_API int32_t Dorna_SetSystemDateTime(int32_t lLoginID, SDK_SYSTEM_TIME* pSysTime, char* pReserved);
DORNA_API int32_t Dorna_SetupAlarmChan(int32_t lLoginID);
DORNA_API int32_t Dorna_CloseAlarmChan(int32_t lLoginID);
DORNA_API int32_t Dorna_FindDVRLog(int32_t lLoginID, SDK_LogSearchCondition* pFindParam,
                                   SDK_LogList* pRetBuffer, int32_t lBufSize, int32_t waittime);
// type 0 reboots the device.
DORNA_API int32_t Dorna_ControlDVR(int32_t lLoginID, int32_t type, int32_t waittime);

// The returned handle is what Dorna_GetUpgradeState polls and Dorna_CloseUpgradeHandle releases,
// so keep it until the state is final.
DORNA_API int32_t Dorna_Upgrade(int32_t lLoginID, char* sFileName, int32_t nType, fUpgradeCallBack cbUpgrade,
                                intptr_t dwUser);
DORNA_API int32_t Dorna_Upgrade_Cloud(int32_t lLoginID, char* sFileName, int32_t nType,
                                      fUpgradeCallBack cbUpgrade, intptr_t dwUser);
DORNA_API int32_t Dorna_GetUpgradeState(int32_t lUpgradeHandle);
DORNA_API int32_t Dorna_CloseUpgradeHandle(int32_t lUpgradeHandle);
