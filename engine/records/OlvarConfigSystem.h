#pragma once

// Device configuration records of the device itself: capabilities, version, general settings,
// display output, camera, serial ports and PTZ, defaults, maintenance and upgrade.

#include "OlvarConfigCommon.h"

#include <cstdint>

// What the device offers, one flag per function.
struct tagOlvar_SystemFunction
{
    uint8_t vEncodeFunction[8];
    uint8_t vAlarmFunction[19];
    uint8_t vNetServerFunction[50];
    uint8_t vPreviewFunction[2];
    uint8_t vCommFunction[2];
    uint8_t vInputMethodFunction[1];
    uint8_t vTipShowFunction[4];
    uint8_t vMobileCarFunction[5];
    uint8_t vOtherFunction[67];
};
static_assert(sizeof(tagOlvar_SystemFunction) == 158);

// Indexes of the capability flags that the configuration pages read, each in its own group.
enum : int32_t
{
    EncodeFunction_SnapStream = 2,
    AlarmFucntion_MotionDetect = 0,
    AlarmFucntion_BlindDetect = 1,
    AlarmFucntion_VideoLossDetect = 2,
    AlarmFucntion_IOAlarm = 3,
    AlarmFucntion_NetAlarm = 4,
    AlarmFucntion_VideoAnalyse = 10,
    CommFunction_RS485 = 0,
    OtherFunction_DIGITAL_ENCODE = 33,
};

struct tagOlvar_NatStatusInfo
{
    int32_t iNatStatus;
    char NatInfoCode[256];
};
static_assert(sizeof(tagOlvar_NatStatusInfo) == 260);

struct tagOlvar_AbilitySerialNo
{
    char serialNo[128];
    char productType[128];
};
static_assert(sizeof(tagOlvar_AbilitySerialNo) == 256);

struct tagOlvar_TutkVersion
{
    char Product[32];
    int32_t version;
};
static_assert(sizeof(tagOlvar_TutkVersion) == 36);

// Version, counts and cloud identity of the device; read only.
struct tagOlvar_SysVersionInfo
{
    char strVirsion[64];
    int32_t nByChannelCount;
    int32_t nDigChannelCount;
    int32_t nAlarmInCount;
    int32_t nAlarmOutCount;
    int32_t nDevRunTime;
    uint8_t bSupportVersionProduct;
    tagOlvar_Time stSoftReleaseTime;
    tagOlvar_NatStatusInfo stNatStateInfo;
    tagOlvar_AbilitySerialNo stAbilitySerialNo;
    int32_t nGetTutkVersionResult;
    tagOlvar_TutkVersion stTutkVersion;
    int32_t nGetTutkUUIDConfigResult;
    tagOlvar_NetPlatformCommonCfg stTutkUUIDConfig;
};
static_assert(sizeof(tagOlvar_SysVersionInfo) == 1072);

// A QR Code symbol: its width in modules and the module bytes.
struct tagOlvar_DimenCode
{
    int32_t size;
    uint8_t code[3920];
};
static_assert(sizeof(tagOlvar_DimenCode) == 3924);

// The zone as minutes west of UTC (UTC+08:00 is -480).
struct tagOlvar_TimeZone
{
    int32_t minuteswest;
    int32_t FistFlag;
};
static_assert(sizeof(tagOlvar_TimeZone) == 8);

struct tagOlvar_MultiLangFunction
{
    int32_t nLangNum;
    char vLanguageName[128][64];
};
static_assert(sizeof(tagOlvar_MultiLangFunction) == 8196);

struct tagOlvar_MultiVstd
{
    int32_t nVstdNum;
    char vVstdName[3][64];
};
static_assert(sizeof(tagOlvar_MultiVstd) == 196);

// Clock, time zone, language, video standard and display formats of the device.
struct tagOlvar_GeneralConfig
{
    uint8_t bSupportTimeZone;
    uint8_t bSupportNTP;
    tagOlvar_NetNTPConfig stNetNTP;
    tagOlvar_TimeZone stTimeZone;
    tagOlvar_MultiLangFunction stLanguage;
    tagOlvar_MultiVstd stVstd;
    tagOlvar_NormalConfig stConfigNormal;
};
static_assert(sizeof(tagOlvar_GeneralConfig) == 8812);

// Picture-relative, in 1/8192 of the picture's width or height.
struct tagOlvar_Rect
{
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};
static_assert(sizeof(tagOlvar_Rect) == 16);

// One overlay or region mask.
struct tagOlvar_VIDEO_WIDGET
{
    uint32_t rgbaFrontground;
    uint32_t rgbaBackground;
    tagOlvar_Rect rcRelativePos;
    uint8_t bPreviewBlend;
    uint8_t bEncodeBlend;
};
static_assert(sizeof(tagOlvar_VIDEO_WIDGET) == 28);

// The masks, title and time overlays of one channel.
struct tagOlvar_CONFIG_VIDEOWIDGET
{
    tagOlvar_VIDEO_WIDGET dstCovers[8];
    tagOlvar_VIDEO_WIDGET ChannelTitle;
    tagOlvar_VIDEO_WIDGET TimeTitle;
    struct
    {
        char strName[64];
        int64_t iSerialNo;
    } ChannelName;
    int32_t iCoverNum;
};
static_assert(sizeof(tagOlvar_CONFIG_VIDEOWIDGET) == 360);

struct tagOlvar_VideoWidgetConfigAll
{
    tagOlvar_CONFIG_VIDEOWIDGET vVideoWidegetConfigAll[64];
};
static_assert(sizeof(tagOlvar_VideoWidgetConfigAll) == 23040);

// Channel names, 64 of 64 bytes.
struct tagOlvar_ChannelNameConfigAll
{
    char channelTitle[64][64];
};
static_assert(sizeof(tagOlvar_ChannelNameConfigAll) == 4096);

// The recorder's local menu; only the first flags are known, the rest are carried unchanged.
struct tagOlvar_GUISetConfig
{
    int32_t iWindowAlpha;
    uint8_t bAlarmStatus;
    uint8_t bRecordStatus;
    uint8_t bDeflick;
    uint8_t reserved[9];
};
static_assert(sizeof(tagOlvar_GUISetConfig) == 16);

// A channel title as a bitmap: one bit per pixel, most significant bit first, set for dark.
struct Olvar_TitleDot
{
    int32_t width;
    int32_t height;
    uint8_t pDotBuf[36864];
};
static_assert(sizeof(Olvar_TitleDot) == 36872);

// The display configuration; the members after the title bitmap are carried unchanged.
struct tagOlvar_OutPutConfig
{
    uint8_t bIsIPC;
    int32_t nAnologChannelNum;
    int32_t nDigitalChnnelNum;
    tagOlvar_VideoWidgetConfigAll stVideoWidgetCfgs;
    tagOlvar_ChannelNameConfigAll stChannelNameCfgs;
    tagOlvar_GUISetConfig stGuiSetCfg;
    Olvar_TitleDot stTitleDot;
    uint8_t reserved[1303784];
};
static_assert(sizeof(tagOlvar_OutPutConfig) == 1367824);

// Overlays and channel names with the general settings, one record per device.
struct tagOlvar_OUTPUT_MODE_CONFIG_INFO
{
    tagOlvar_OutPutConfig stOutPutConfig;
    tagOlvar_GeneralConfig stGeneralConfig;
};
static_assert(sizeof(tagOlvar_OUTPUT_MODE_CONFIG_INFO) == 1376640);

struct tagOlvar_GainCfg
{
    int32_t gain;
    int32_t autoGain;
};
static_assert(sizeof(tagOlvar_GainCfg) == 8);

// Exposure level 0 automatic, k the k-th shutter speed; the range in microseconds.
struct tagOlvar_ExposureCfg
{
    int32_t level;
    uint32_t leastTime;
    uint32_t mostTime;
};
static_assert(sizeof(tagOlvar_ExposureCfg) == 12);

// Wide dynamic range and video profile; the rest is carried unchanged.
struct tagOlvar_CameraParamEx
{
    tagOlvar_GainCfg broadTrends;
    int32_t style;
    uint8_t reserved[252];
};
static_assert(sizeof(tagOlvar_CameraParamEx) == 264);

struct tagOlvar_CameraParamExAll
{
    tagOlvar_CameraParamEx vCameraParamExAll[64];
};
static_assert(sizeof(tagOlvar_CameraParamExAll) == 16896);

// The picture settings of one camera.
struct tagOlvar_CameraParam
{
    uint32_t whiteBalance;
    uint32_t dayNightColor;
    int32_t elecLevel;
    uint32_t apertureMode;
    uint32_t BLCMode;
    tagOlvar_ExposureCfg exposureConfig;
    tagOlvar_GainCfg gainConfig;
    uint32_t PictureFlip;
    uint32_t PictureMirror;
    uint32_t RejectFlicker;
    uint32_t EsShutter;
    int32_t ircut_mode;
    int32_t dnc_thr;
    int32_t ae_sensitivity;
    int32_t Day_nfLevel;
    int32_t Night_nfLevel;
    int32_t Ircut_swap;
    int32_t high_light;
};
static_assert(sizeof(tagOlvar_CameraParam) == 84);

struct tagOlvar_AllCameraParam
{
    tagOlvar_CameraParam vCameraParamAll[64];
};
static_assert(sizeof(tagOlvar_AllCameraParam) == 5376);

// The shutter speeds the camera offers, in microseconds; the rest is carried unchanged.
struct tagOlvar_CameraAbility
{
    int32_t count;
    uint32_t speeds[16];
    uint8_t reserved[108];
};
static_assert(sizeof(tagOlvar_CameraAbility) == 176);

struct tagOlvar_CameraClearFog
{
    uint8_t enable;
    int32_t level;
    uint8_t reserved[4];
};
static_assert(sizeof(tagOlvar_CameraClearFog) == 12);

struct tagOlvar_CameraClearFogAll
{
    tagOlvar_CameraClearFog vCameraClearFogAll[64];
};
static_assert(sizeof(tagOlvar_CameraClearFogAll) == 768);

// Fisheye lens mount and display scene; the rest is carried unchanged.
struct tagOlvar_FishEyeParam
{
    int32_t appType;
    int32_t secene;
    uint8_t reserved[56];
};
static_assert(sizeof(tagOlvar_FishEyeParam) == 64);

// Camera picture settings of the channel asked for.
struct tagOlvar_CameraParamConfig
{
    uint8_t bSupportClearFog;
    uint8_t bSupportFishEyeParam;
    uint8_t bSupportBroadTrends;
    uint8_t bSupportImgStyle;
    uint8_t bSupportCorridorMode;
    tagOlvar_CameraParamExAll stCameraParamEx;
    tagOlvar_AllCameraParam stCamraParam;
    tagOlvar_CameraAbility stCameraAbility;
    tagOlvar_CameraClearFogAll stCameraClearFogAll;
    tagOlvar_FishEyeParam stFishEyeParam;
};
static_assert(sizeof(tagOlvar_CameraParamConfig) == 23288);

// A serial port and the functions the device offers for it.
struct tagOlvar_UARTConfig
{
    char ProtocolName[32];
    int32_t iPortNo;
    int32_t iDataBits;
    int32_t iStopBits;
    int32_t iParity;
    int32_t iBaudRate;
    int32_t nProNum;
    char vCommProtocol[100][32];
};
static_assert(sizeof(tagOlvar_UARTConfig) == 3256);

// The 64 saved PTZ states; the layout of one 48-byte state is the device's own.
struct tagOlvar_ResumePtzState
{
    uint8_t bEnable;
    uint8_t reserved[3];
    uint8_t ptzStateAll[64][48];
};
static_assert(sizeof(tagOlvar_ResumePtzState) == 3076);

struct tagOlvar_COMAttr
{
    int32_t iDataBits;
    int32_t iStopBits;
    int32_t iParity;
    int32_t iBaudRate;
};
static_assert(sizeof(tagOlvar_COMAttr) == 16);

// The PTZ head of one channel on the RS485 line.
struct tagOlvar_COMConfig
{
    char sProtocolName[32];
    int32_t ideviceNo;
    int32_t iNumberInMatrixs;
    int32_t iPortNo;
    tagOlvar_COMAttr dstComm;
};
static_assert(sizeof(tagOlvar_COMConfig) == 60);

struct tagOlvar_COMConfig_ALL
{
    tagOlvar_COMConfig ptzAll[64];
};
static_assert(sizeof(tagOlvar_COMConfig_ALL) == 3840);

struct tagOlvar_COMProtocls
{
    int32_t nProNum;
    char vCommProtocol[100][32];
};
static_assert(sizeof(tagOlvar_COMProtocls) == 3204);

// PTZ protocols and line settings per channel.
struct tagOlvar_PTZConfig
{
    int32_t nChannelCount;
    uint8_t bResumePtzState;
    tagOlvar_ResumePtzState stResumePtzState;
    tagOlvar_COMConfig_ALL stPtzConfig;
    tagOlvar_COMProtocls stPtzProtocol;
    tagOlvar_COMConfig_ALL stRS485Config;
    tagOlvar_COMProtocls stComm;
};
static_assert(sizeof(tagOlvar_PTZConfig) == 17172);

// The parts a restore of defaults can cover.
enum Olvar_DefaultConfigKinds
{
    OLVAR_DEFAULT_CFG_GENERAL = 0,
    OLVAR_DEFAULT_CFG_ENCODE = 1,
    OLVAR_DEFAULT_CFG_RECORD = 2,
    OLVAR_DEFAULT_CFG_NET_SERVICE = 3,
    OLVAR_DEFAULT_CFG_NET_COMMON = 4,
    OLVAR_DEFAULT_CFG_ALARM = 5,
    OLVAR_DEFAULT_CFG_PTZCOMM = 6,
    OLVAR_DEFAULT_CFG_USERMANAGER = 7,
    OLVAR_DEFAULT_CFG_PREVIEW = 8,
    OLVAR_DEFAULT_CFG_CAMERA_PARAM = 9,
    OLVAR_DEFAULT_CFG_END = 10,
};

struct tagOlvar_SetDefaultConfigTypes
{
    uint8_t vSetDefaultKinds[OLVAR_DEFAULT_CFG_END];
    uint8_t vDefaultFactory;
};
static_assert(sizeof(tagOlvar_SetDefaultConfigTypes) == 11);

// Which parts to restore to factory defaults, and which the device can restore.
struct tagOlvar_ResumeDefaultConfig
{
    uint8_t bCommPTZ;
    uint8_t bCameraResume;
    uint8_t bSupportEncodeSet;
    tagOlvar_SetDefaultConfigTypes stSetDefaultCfgTypes;
};
static_assert(sizeof(tagOlvar_ResumeDefaultConfig) == 14);

// Reboot day 0 never, 1 every day, 2 Sunday to 8 Saturday.
struct tagOlvar_AutoMaintainConfig
{
    int32_t iAutoRebootDay;
    int32_t iAutoRebootHour;
    int32_t iAutoDeleteFilesDays;
};
static_assert(sizeof(tagOlvar_AutoMaintainConfig) == 12);

struct tagOlvar_OnlineUpgradeCfg
{
    char cEnable;
    char pServerAddr[63];
    int32_t serverPort;
    char cAutoCheck;
    char cAutoUpgradeImp;
    char cIgnoreAllVersion;
    char cIgnoreCurVersion;
    uint32_t IgnoreCurTime;
    char cJustImpVersion;
    char rev[3];
};
static_assert(sizeof(tagOlvar_OnlineUpgradeCfg) == 80);

// Automatic reboot and file deletion with the online upgrade settings.
struct tagOlvar_AutoMaintainConfigInfo
{
    uint8_t bSupportCloudUpgradeConfig;
    tagOlvar_AutoMaintainConfig stAutoMaintainConfig;
    tagOlvar_OnlineUpgradeCfg stOnlineUpgradeConfig;
};
static_assert(sizeof(tagOlvar_AutoMaintainConfigInfo) == 96);

struct tagOlvar_CloudUpgradeVersion
{
    char name[128];
    char date[12];
    uint32_t length;
};
static_assert(sizeof(tagOlvar_CloudUpgradeVersion) == 144);

struct tagOlvar_CloudUpgradeList
{
    int32_t num;
    tagOlvar_CloudUpgradeVersion versions[20];
};
static_assert(sizeof(tagOlvar_CloudUpgradeList) == 2884);

// The firmware's identity and the versions offered by the cloud.
struct tagOlvar_UpgradeConfig
{
    char sHardWare[64];
    tagOlvar_Time tmBuildTime;
    int32_t nGetConfigResult;
    uint8_t bSupportCloudUpgradeConfig;
    tagOlvar_CloudUpgradeList stCloudUpgradeList;
};
static_assert(sizeof(tagOlvar_UpgradeConfig) == 2988);

// Maintenance and upgrade; a save writes the maintenance part only.
struct tagOlvar_OtherToolFunctionConfig
{
    tagOlvar_AutoMaintainConfigInfo stAutoMaintainConfigInfo;
    tagOlvar_UpgradeConfig stUpgradeConfig;
};
static_assert(sizeof(tagOlvar_OtherToolFunctionConfig) == 3084);

// The device's configuration as it exports it; opaque to the client.
struct tagOlvar_DeviceImportAndExportConfig
{
    uint32_t dwLen;
    char sVersion[64];
    char pConfigBuf[65536];
};
static_assert(sizeof(tagOlvar_DeviceImportAndExportConfig) == 65604);

// A decoder's screen split.
struct DeviceScreenDiv
{
    int32_t iValue;
    int32_t iState;
};
static_assert(sizeof(DeviceScreenDiv) == 8);
