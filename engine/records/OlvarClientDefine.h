#pragma once

// Records, enumerations, error codes and the callback type of the engine's exported interface.

#include <atomic>
#include <cstdint>
#include <cstring>

#define OLVAR_API extern "C" __attribute__((visibility("default")))

// Client error codes: 1, a count or a new id is success; negative values are failures.
enum OlvarClientError
{
    OLVAR_CLIENT_ERROR_PARAM = -1,
    OLVAR_CLIENT_ERROR_NOT_EXIST = -2,
    OLVAR_CLIENT_ERROR_OFFLINE = -3,
    OLVAR_CLIENT_ERROR_TIMEOUT = -4,
    OLVAR_CLIENT_ERROR_CONNECT = -5,
    OLVAR_CLIENT_ERROR_NO_GROUP = -6,
    OLVAR_CLIENT_ERROR_PASSWORD = -7,
    OLVAR_CLIENT_ERROR_NO_USER = -8,
    OLVAR_CLIENT_ERROR_OPEN_CHANNEL = -10,
    OLVAR_CLIENT_ERROR_SDK_NOT_INIT = -11,
    OLVAR_CLIENT_ERROR_NAME_USED = -12,
    OLVAR_CLIENT_ERROR_ADDRESS_USED = -13,
    OLVAR_CLIENT_ERROR_NO_POWER = -15,
    OLVAR_CLIENT_ERROR_CLOSE_CHANNEL = -21,
    OLVAR_CLIENT_ERROR_NOTHING_PLAYING = -23,
    OLVAR_CLIENT_ERROR_NOT_SUPPORT = -25,
    OLVAR_CLIENT_ERROR_USER_LOCKED = -27,
    OLVAR_CLIENT_ERROR_BLACK_LIST = -28,
    OLVAR_CLIENT_ERROR_SAME_NAME = -33,
    OLVAR_CLIENT_ERROR_NO_WINDOW = -37,
    OLVAR_CLIENT_ERROR_USER_EXIST = -38,
    OLVAR_CLIENT_ERROR_CONFIG_REJECTED = -40,
    OLVAR_CLIENT_ERROR_CONFIG_NOT_PRESENT = -41,
    OLVAR_CLIENT_ERROR_DATA_FILE = -42,
    // What answered at the device's address is no ONVIF device service (HTTP 404).
    OLVAR_CLIENT_ERROR_NOT_ONVIF = -50,
    // The device answered with a fault, or with something that is no answer of its kind.
    OLVAR_CLIENT_ERROR_DEVICE_FAULT = -51,
    OLVAR_CLIENT_ERROR_NEED_REBOOT = -100,
};

enum OlvarClientType
{
    OlvarClientType_Korvi = 0,
    OlvarClientType_Hevlo = 1,
    OlvarClientType_Decoder = 2,
};

enum tagOlvar_MsgType
{
    Msg_SearchDevice = 0,
    Msg_DeviceControl = 1,
    Msg_ChannelControl = 2,
    Msg_VideoWindowControl = 3,
    Msg_DeviceRemoteConfig = 4,
    Msg_UserConfig = 5,
    Msg_QueryRecords = 6,
    Msg_AppError = 7,
    Msg_Alarm = 8,
};

enum tagOlvar_DeviceControlEvent
{
    DeviceControlEvent_AddDevice = 0,
    DeviceControlEvent_ModifyDevice = 1,
    DeviceControlEvent_RemoveDevice = 2,
    DeviceControlEvent_Connect = 3,
    DeviceControlEvent_Disconnent = 4,
    DeviceControlEvent_StartTalk = 5,
    DeviceControlEvent_StopTalk = 6,
    DeviceControlEvent_Reboot = 7,
    DeviceControlEvent_Upgrade = 8,
    DeviceControlEvent_SynSystemTime = 9,
    DeviceControlEvent_QueryDeviceLog = 10,
    DeviceControlEvent_QueryDeviceLog_GetBtnState = 11,
    DeviceControlEvent_QueryDeviceRecord = 12,
    DeviceControlEvent_GetStartRecordLogInfo = 13,
    DeviceControlEvent_GetStopRecordLogInfo = 14,
    DeviceControlEvent_GetAutoGetAddressInfo = 15,
    DeviceControlEvent_UpdateModifyDeviceIPResult = 16,
};

enum tagOlvar_ChannelControlEvent
{
    ChannelControlEvent_Connect = 0,
    ChannelControlEvent_DisConnect = 1,
    ChannelControlEvent_PtzControl = 2,
    ChannelControlEvent_DisConnectByDevice = 3,
};

enum tagOlvar_VideoWindowControlEvent
{
    VideoWindowControlEvent_ShowVideo = 0,
    VideoWindowControlEvent_CloseVideo = 1,
    VideoWindowControlEvent_Caputure = 2,
    VideoWindowControlEvent_RecordStart = 3,
    VideoWindowControlEvent_RecordStop = 4,
    VideoWindowControlEvent_OpenSound = 5,
    VideoWindowControlEvent_CloseSound = 6,
    VideoWindowControlEvent_VideoChangeSize = 7,
    VideoWindowControlEvent_OpenPlayBackVideo = 8,
    VideoWindowControlEvent_ClosePlayBackVideo = 9,
    VideoWindowControlEvent_GetDownloadFilePos = 10,
    VideoWindowControlEvent_DownloadByTimePos = 11,
    VideoWindowControlEvent_UpdateDownloadState = 12,
    VideoWindowControlEvent_DownloadByTimeState = 13,
    VideoWindowControlEvent_PlaybackPaused = 14,
    VideoWindowControlEvent_ChangeBtnState = 15,
    VideoWindowControlEvent_SetChanegdPlayBackSpeed = 16,
    VideoWindowControlEvent_ChangeSplit = 17,
    VideoWindowControlEvent_GetPtzControlResult = 18,
    VideoWindowControlEvent_GetSoundState = 19,
    VideoWindowControlEvent_GetVideoColor = 20,
    VideoWindowControlEvent_GetLoginLogInfo = 21,
    VideoWindowControlEvent_GetRemoveViewLogInfo = 22,
    VideoWindowControlEvent_ShowVideoPicture = 23,
};

enum tagOlvar_DeviceRemoteConfigEvent
{
    DeviceRemoteConfig_GetConfig = 0,
    DeviceRemoteConfig_SetConfig = 1,
    DeviceRemoteConfig_GetQualifiedRate = 2,
    DeviceRemoteConfig_GetConfigEncodeBitRateValue = 3,
    DeviceRemoteConfig_GetChannelNameByDevice = 4,
    DeviceRemoteConfig_GetDecoderStatusByDevice = 5,
    DeviceRemoteConfig_GetFishEyeEnableByDevice = 6,
    DeviceRemoteConfig_Upgrade = 7,
};

enum tagOlvar_AlarmType
{
    AlarmType_Loss = 0,
    AlarmType_Sensor = 1,
    AlarmType_Motion = 2,
    AlarmType_VideoAnalyse = 3,
    AlarmType_Blind = 4,
    AlarmType_DiskFull = 5,
    AlarmType_DiskError = 6,
};

enum tagOlvar_DeviceVendor
{
    DeviceVendor_Olv = 0,
    DeviceVendor_Onvif = 1,
    DeviceVendor_HK = 2,
    DeviceVendor_DH = 3,
    DeviceVendor_HH = 4,
    DeviceVendor_JC = 5,
    DeviceVendor_iCatch = 6,
    DeviceVendor_YuShi = 7,
    DeviceVendor_Yadrel = 8,
    DeviceVendor_Yadrel_Harlo = 9,
};

enum tagOlvar_DeviceType
{
    DeviceType_DVR = 0,
    DeviceType_NVS = 1,
    DeviceType_IPC = 2,
    DeviceType_HVR = 3,
    DeviceType_IVR = 4,
    DeviceType_MVR = 5,
};

enum _Olvar_DeviceLoginType_
{
    DeviceLoginType_Auto = -1,
    DeviceLoginType_Addr = 0,
    DeviceLoginType_ArspSN = 1,
    DeviceLoginType_CloudSN = 2,
    DeviceLoginType_MAC = 3,
    DeviceLoginType_UUID = 4,
    DeviceLoginType_IPV6 = 5,
    DeviceLoginTypeNum = 6,
};

enum tagOlvar_AccountType
{
    Account_Local = 0,
    Account_Cloud = 1,
    Account_Platform = 2,
    Account_ARSP = 3,
};

enum tagOlvar_UserType
{
    UserType_Admin = 0,
    UserType_Operator = 1,
};

enum tagOlvar_UserRight
{
    UserRight_MonitorProj = 0,
    UserRight_Playback = 1,
    UserRight_PTZ = 2,
    UserRight_DeviceConfig = 3,
    UserRight_DeviceManger = 4,
    UserRight_ClientLog = 5,
    UserRight_AlarmConfig = 6,
    UserRight_Emap = 7,
    UserRight_ClientConfig = 8,
    UserRight_Record = 9,
    UserRight_Num = 10,
};

// Every engine event: kind, event code, device, two values, two texts, a third value, the host's
// user pointer. Texts and records passed by pointer are valid only during the call.
typedef void (*fClientMsgCallback)(int32_t MsgType, int32_t nType2, int32_t nDevId, int32_t nChnnel,
                                   int32_t nParam1, char* pParam1, char* pParam2, uint32_t llParam1,
                                   void* pUser);

typedef struct tagOlvar_UserInfo
{
    int32_t id;
    char name[64];
    char password[64];
    int32_t accountType;
    int32_t type;
    int32_t right;
} Olvar_UserInfo;
static_assert(sizeof(Olvar_UserInfo) == 144, "Olvar_UserInfo crosses the interface by copy");

// One device: what the operator entered, what the device reported at login and the login state.
// The store owns cached records; a holder across a long operation raises atomicInt and calls deref().
struct Olvar_DeviceInfo
{
    int32_t ID;
    int32_t lGroupID;
    char name[64];
    char IP[64];
    char username[64];
    char password[64];
    char mac[32];
    char cloudSn[64];
    int32_t port;
    int32_t analogChanNum;
    int32_t digtalChanNum;
    int32_t alarmInputNum;
    int32_t alarmChannelNum;
    int32_t errorno;
    int32_t loginType;
    int32_t loginHandle;
    int32_t devcType;
    int32_t vendorType;
    int32_t linkMode;
    int32_t accountType;
    int32_t loginHandleForUpgrade;
    int32_t atomicInt;
    uint8_t bRemove;

    // Defined here: the library exports only its functions, and a host builds these records too.
    Olvar_DeviceInfo()
    {
        std::memset(static_cast<void*>(this), 0, sizeof(*this));
        std::memcpy(username, "admin", sizeof("admin"));
        port = 25001;
        loginType = DeviceLoginType_Addr;
        devcType = DeviceType_IPC;
        vendorType = DeviceVendor_Olv;
        atomicInt = 1;
    }

    // The reference count is the engine's, for the records of its store (a host only ever holds
    // copies), so these stay in the engine.
    // Takes a reference for a holder that keeps the record across a long operation.
    void ref();
    // Drops a reference; frees the record when the store has dropped it and no holder is left, and
    // then answers true. The caller must not touch the record afterwards.
    bool deref();
    // The store's own drop: marks the record removed, then gives up the store's reference.
    bool removeFromStore();

    std::atomic_ref<int32_t> refCount() { return std::atomic_ref<int32_t>(atomicInt); }
};
static_assert(sizeof(Olvar_DeviceInfo) == 420, "Olvar_DeviceInfo crosses the interface by copy");

typedef struct tagOlvar_DeviceGroupInfo
{
    int32_t ID;
    char name[64];
} Olvar_DeviceGroupInfo;
static_assert(sizeof(Olvar_DeviceGroupInfo) == 68, "Olvar_DeviceGroupInfo crosses the interface by copy");

// A device found by a LAN search. A new record is zero except the TCP port.
struct Olvar_LanDeviceInfo
{
    char name[64];
    char IP[16];
    char submask[16];
    char gateway[16];
    char cloudSn[64];
    char mac[32];
    int32_t TCPPort;
    int32_t UDPPort;
    int32_t HttpPort;
    int32_t SSLPort;
    int32_t MaxConn;
    int32_t MonMode;
    int32_t MaxBps;
    int32_t TransferPlan;
    uint8_t bUseHSDownLoad;
    int32_t vendorType;
    int32_t devcType;
    int32_t ChannelNum;
    char pLocalLinkAddr[32];
    char pAddr[64];
    char pGateway[64];
    char Resume[8];

    Olvar_LanDeviceInfo()
    {
        std::memset(static_cast<void*>(this), 0, sizeof(*this));
        TCPPort = 34567;
    }
};
static_assert(sizeof(Olvar_LanDeviceInfo) == 424, "Olvar_LanDeviceInfo crosses the interface by copy");

// A device address change sent without a login: the LAN record with the new address, and the account.
struct tagOlvar_AddrConfig
{
    Olvar_LanDeviceInfo lanDevInfo;
    char UserName[64];
    char Password[64];
    char LocalMac[32];
    int32_t nPasswordType;
};
static_assert(sizeof(tagOlvar_AddrConfig) == 588, "tagOlvar_AddrConfig crosses the interface by copy");

typedef struct tagOlvar_Time
{
    int32_t year;
    int32_t month;
    int32_t day;
    int32_t wday;
    int32_t hour;
    int32_t minute;
    int32_t second;
    int32_t isdst;
} Olvar_Time;

typedef struct tagOlvar_LogInfo
{
    int32_t type;
    int32_t subType;
    Olvar_Time time;
    int32_t lDevID;
    int32_t nChannel;
    char UserName[64];
    int32_t nNo;
    char DescrInfo[256];
    int32_t DescrType;
} Olvar_LogInfo;
static_assert(sizeof(Olvar_LogInfo) == 376, "Olvar_LogInfo crosses the interface by copy");

// One record file found by a device record search, as the host receives it.
typedef struct tagOlvar_RecordInfo
{
    int32_t lDevID;
    int32_t nChannelNo;
    int32_t nIndex;
    int32_t nSource;
    int32_t nType;
    int32_t nStream;
    int32_t nFileSize;
    int32_t nProvider;
    char sFileName[108];
    int64_t stBeginTime;
    int64_t stEndTime;
} Olvar_RecordInfo;
static_assert(sizeof(Olvar_RecordInfo) == 160, "Olvar_RecordInfo crosses the interface by copy");

// A time span of one device channel to download into the named file.
typedef struct tarOlvar_TimeRecordInfo
{
    int32_t lDevID;
    int32_t nChannelNo;
    int32_t nType;
    int64_t stBeginTime;
    int64_t stEndTime;
    char szFileName[108];
} Olvar_TimeRecordInfo;
static_assert(sizeof(Olvar_TimeRecordInfo) == 144, "tarOlvar_TimeRecordInfo crosses the interface by copy");

// Play-end and download callback: window or download id, a state or per-mille value, a time, the user
// pointer.
typedef void (*fPlayEndCallback)(int32_t nId, int32_t nValue, int64_t llValue, void* pUser);
