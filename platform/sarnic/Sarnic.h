#pragma once

// Sarnic, the device configuration library: turns fixed-size configuration records into a device's raw
// configuration commands and back. It reaches the device only through the two callbacks of the session
// registered under a key (the device id), which is the last argument of every call. Calls return 1 on
// success or a negative error number of the own-device library (SARNIC_ERR_*).

#include <cstdint>

#define SARNIC_API extern "C" __attribute__((visibility("default")))

constexpr int32_t SARNIC_OK = 1;
constexpr int32_t SARNIC_ERR_PARAM = -10002;
constexpr int32_t SARNIC_ERR_NO_DEVICE = -10007;
constexpr int32_t SARNIC_ERR_NOT_SUPPORT = -11001;
constexpr int32_t SARNIC_ERR_NOT_LOGIN = -11306;

// A raw read: 0 when the device cannot be reached, else the device library's result (above 0 success);
// the returned size tells how many bytes the device sent.
typedef int32_t (*SarnicGetParmFunc)(int32_t nCommand, int32_t nChannel, char* pBuf, int32_t nSize,
                                     void* pUser, int32_t* pReturned);
// A raw write: -1 no session, -2 no such device, -3 not logged in, -25 the device's library cannot carry
// the command, 0 no connector; else the device library's result.
typedef int32_t (*SarnicSaveParmFunc)(int32_t nCommand, int32_t nChannel, char* pBuf, int32_t nSize,
                                      void* pUser, int32_t nReserved);

// The library's records; opaque here, laid out as the engine's records of the same operation.
#define SARNIC_RECORD(Name, Size)                                                                            \
    struct Name                                                                                              \
    {                                                                                                        \
        uint8_t bytes[Size];                                                                                 \
    };                                                                                                       \
    static_assert(sizeof(Name) == (Size))

SARNIC_RECORD(SDK_ChannelNameConfigAll, 4096);
SARNIC_RECORD(SDK_SystemFunction, 158);
SARNIC_RECORD(NET_CONFIG_INFO, 2980);
SARNIC_RECORD(GENERAL_CONFIG_INFO, 8812);
SARNIC_RECORD(SYSTEM_VIRSION_INFO, 636);
SARNIC_RECORD(STORAGEDEVICEINFO_CONFIG, 5224);
SARNIC_RECORD(ENCODE_CONFIG_INFO, 3916304);
SARNIC_RECORD(OUTPUT_MODE_CONFIG_INFO, 1376640);
SARNIC_RECORD(PTZ_CONFIG_INFO, 17172);
SARNIC_RECORD(CAMERA_PARAM_INFO, 23288);
SARNIC_RECORD(ABNORMAL_ALARM_CONFIG_INFO, 12828);
SARNIC_RECORD(MOTION_ALARM_CONFIG_INFO, 2720);
SARNIC_RECORD(SHELTER_ALARM_CONFIG_INFO, 2580);
SARNIC_RECORD(VIDEO_LOSS_ALARM_CONFIG_INFO, 2576);
SARNIC_RECORD(ALARM_IN_CONFIG_INFO, 166432);
SARNIC_RECORD(ALARM_OUT_CONFIG_INFO, 528);
SARNIC_RECORD(RECORDSETTING_CONFIG, 1372);
SARNIC_RECORD(SDK_SnapshotConfig, 1356);
SARNIC_RECORD(RESUME_DEFAULT_INFO, 14);
SARNIC_RECORD(_USER_MANAGE_INFO, 721972);
SARNIC_RECORD(_USER_INFO, 6536);
SARNIC_RECORD(_USER_GROUP_INFO, 6468);
SARNIC_RECORD(_CONF_MODIFYUSER, 6568);
SARNIC_RECORD(_CONF_MODIFYGROUP, 6500);
SARNIC_RECORD(_CONF_MODIFY_PSW, 96);
SARNIC_RECORD(DIGIT_CHANNEL_CONFIG_INFO, 1239336);
SARNIC_RECORD(DIGITAL_CHANNAEL_REMOTE_CHANNEL_INFO, 216);
SARNIC_RECORD(UART_CONFIG_INFO, 3308);
SARNIC_RECORD(AUTOMAINTAIN_CONFIG, 96);
SARNIC_RECORD(UPGRADE_CONFIG, 2988);
SARNIC_RECORD(DEVICEIMPORTANDEXPORT_CONFIG, 65604);
SARNIC_RECORD(SDK_NetDecorderChnStatusAll, 13696);
SARNIC_RECORD(CHANNEL_MODE_CONFIG, 2188);
SARNIC_RECORD(SDK_CONFIG_NET_COMMON, 144);
SARNIC_RECORD(SDK_NetDevList, 102404);
SARNIC_RECORD(SDK_NetWifiDeviceAll, 4484);
SARNIC_RECORD(SDK_IPSetCfg, 220);
SARNIC_RECORD(SDK_VIDEO_FORMAT, 28);

// Qualified bit rates: entries 0 to 5, lowest first, in kbit/s; the others are left as they were.
constexpr int SARNIC_BITRATE_VALUES = 32;

SARNIC_API int32_t Sarnic_init(SarnicGetParmFunc fGet, SarnicSaveParmFunc fSave, void* pUser, int32_t lKey);
SARNIC_API int32_t Sarnic_UnInit(int32_t lKey);

SARNIC_API int32_t Sarnic_GetChannelName(SDK_ChannelNameConfigAll* pNames, int32_t lKey);
SARNIC_API int32_t Sarnic_GetSystemFunction(SDK_SystemFunction* pFunction, int32_t lKey);
SARNIC_API int32_t Sarnic_GetNetCommonConfigInfo(NET_CONFIG_INFO* pConfig, int32_t lKey);
SARNIC_API int32_t Sarnic_SaveNetCommonConfigInfo(NET_CONFIG_INFO* pConfig, int32_t lKey);
SARNIC_API int32_t Sarnic_GetGeneralConfigInfo(GENERAL_CONFIG_INFO* pConfig, int32_t lKey);
SARNIC_API int32_t Sarnic_SaveGeneralConfigInfo(GENERAL_CONFIG_INFO* pConfig, int32_t lKey);
SARNIC_API int32_t Sarnic_GetSystemVirsionInfo(SYSTEM_VIRSION_INFO* pInfo, int32_t lKey);
SARNIC_API int32_t Sarnic_GetDiskInfo(STORAGEDEVICEINFO_CONFIG* pInfo, int32_t lKey);
// Performs the disk action of the record's control part.
SARNIC_API int32_t Sarnic_SetDiskCtlInfo(STORAGEDEVICEINFO_CONFIG* pInfo, int32_t lKey);
SARNIC_API int32_t Sarnic_GetEncodeConfigInfo(ENCODE_CONFIG_INFO* pConfig, int32_t nChannel, int32_t lKey);
SARNIC_API int32_t Sarnic_SaveEncodeConfigInfo(int32_t nChannel, ENCODE_CONFIG_INFO* pConfig, int32_t lKey);
SARNIC_API int32_t Sarnic_GetDisplayConfigInfo(int32_t nChannel, OUTPUT_MODE_CONFIG_INFO* pConfig,
                                               int32_t lKey);
SARNIC_API int32_t Sarnic_SaveDisplayConfigInfo(int32_t nChannel, OUTPUT_MODE_CONFIG_INFO* pConfig,
                                                int32_t lKey);
SARNIC_API int32_t Sarnic_GetPTZConfigInfo(PTZ_CONFIG_INFO* pConfig, int32_t lKey);
SARNIC_API int32_t Sarnic_SavePTZConfigInfo(PTZ_CONFIG_INFO* pConfig, int32_t lKey);
SARNIC_API int32_t Sarnic_GetCameraParamInfo(int32_t nChannel, CAMERA_PARAM_INFO* pConfig, int32_t lKey);
SARNIC_API int32_t Sarnic_SaveCameraParamInfo(int32_t nChannel, CAMERA_PARAM_INFO* pConfig, int32_t lKey);
SARNIC_API int32_t Sarnic_GetAbnormalAlarmConfigInfo(ABNORMAL_ALARM_CONFIG_INFO* pConfig, int32_t lKey);
SARNIC_API int32_t Sarnic_SaveAbnormalAlarmConfigInfo(ABNORMAL_ALARM_CONFIG_INFO* pConfig, int32_t lKey);
// The record's size follows from the selector; an unknown selector is not supported.
SARNIC_API int32_t Sarnic_GetNetServiceConfigInfo(void* pConfig, int32_t nSelector, int32_t lKey);
SARNIC_API int32_t Sarnic_SaveNetServiceConfigInfo(void* pConfig, int32_t nSelector, int32_t lKey);
SARNIC_API int32_t Sarnic_GetMotionAlarmConfigInfo(int32_t nChannel, MOTION_ALARM_CONFIG_INFO* pConfig,
                                                   int32_t lKey);
SARNIC_API int32_t Sarnic_SaveMotionAlarmConfigInfo(int32_t nChannel, MOTION_ALARM_CONFIG_INFO* pConfig,
                                                    int32_t lKey);
SARNIC_API int32_t Sarnic_GetShelterAlarmConfigInfo(int32_t nChannel, SHELTER_ALARM_CONFIG_INFO* pConfig,
                                                    int32_t lKey);
SARNIC_API int32_t Sarnic_SaveShelterAlarmConfigInfo(int32_t nChannel, SHELTER_ALARM_CONFIG_INFO* pConfig,
                                                     int32_t lKey);
SARNIC_API int32_t Sarnic_GetVideoLossAlarmConfigInfo(int32_t nChannel, VIDEO_LOSS_ALARM_CONFIG_INFO* pConfig,
                                                      int32_t lKey);
SARNIC_API int32_t Sarnic_SaveVideoLossAlarmConfigInfo(int32_t nChannel,
                                                       VIDEO_LOSS_ALARM_CONFIG_INFO* pConfig, int32_t lKey);
SARNIC_API int32_t Sarnic_GetAlarmInConfigInfo(int32_t nChannel, int16_t nIndex,
                                               ALARM_IN_CONFIG_INFO* pConfig, int32_t lKey);
SARNIC_API int32_t Sarnic_SaveAlarmInConfigInfo(int32_t nChannel, int16_t nIndex,
                                                ALARM_IN_CONFIG_INFO* pConfig, int32_t lKey);
SARNIC_API int32_t Sarnic_GetAlarmOutConfigInfo(ALARM_OUT_CONFIG_INFO* pConfig, int32_t lKey);
SARNIC_API int32_t Sarnic_SaveAlarmOutConfigInfo(ALARM_OUT_CONFIG_INFO* pConfig, int32_t lKey);
SARNIC_API int32_t Sarnic_GetRecordConfigInfo(RECORDSETTING_CONFIG* pConfig, int32_t nChannel, int32_t lKey);
SARNIC_API int32_t Sarnic_SaveRecordConfigInfo(RECORDSETTING_CONFIG* pConfig, int32_t nChannel, int32_t lKey);
SARNIC_API int32_t Sarnic_GetSnapshotConfigInfo(SDK_SnapshotConfig* pConfig, int32_t nChannel, int32_t lKey);
SARNIC_API int32_t Sarnic_SaveSnapshotConfigInfo(SDK_SnapshotConfig* pConfig, int32_t nChannel, int32_t lKey);
SARNIC_API int32_t Sarnic_GetDefaultSetInfo(RESUME_DEFAULT_INFO* pInfo, int32_t lKey);
SARNIC_API int32_t Sarnic_ResumeDefault(RESUME_DEFAULT_INFO* pInfo, int32_t lKey);
SARNIC_API int32_t Sarnic_GetUserManagerConfigInfo(_USER_MANAGE_INFO* pInfo, int32_t lKey);
SARNIC_API int32_t Sarnic_AddUserInfo(_USER_INFO user, int32_t lKey);
SARNIC_API int32_t Sarnic_AddGroupInfo(_USER_GROUP_INFO group, int32_t lKey);
SARNIC_API int32_t Sarnic_ModifyUserInfo(_CONF_MODIFYUSER user, int32_t lKey);
SARNIC_API int32_t Sarnic_ModifyGroupInfo(_CONF_MODIFYGROUP group, int32_t lKey);
SARNIC_API int32_t Sarnic_ModifyPassword(_CONF_MODIFY_PSW password, int32_t lKey);
// Names are read up to 32 bytes.
SARNIC_API int32_t Sarnic_DeleteUserInfo(const char* pName, int32_t lKey);
SARNIC_API int32_t Sarnic_DeleteGroupInfo(const char* pName, int32_t lKey);
SARNIC_API int32_t Sarnic_GetDigChannelInfo(DIGIT_CHANNEL_CONFIG_INFO* pConfig, int32_t lKey);
SARNIC_API int32_t Sarnic_SaveDigChannelInfo(DIGIT_CHANNEL_CONFIG_INFO* pConfig, int32_t lKey);
SARNIC_API int32_t Sarnic_GetDigRemoteChannelInfo(DIGITAL_CHANNAEL_REMOTE_CHANNEL_INFO* pConfig,
                                                  int32_t lKey);
SARNIC_API int32_t Sarnic_ModifyDeviceCommNetInfo(SDK_IPSetCfg* pConfig, int32_t lKey);
SARNIC_API int32_t Sarnic_GetUartConfigInfo(UART_CONFIG_INFO* pConfig, int32_t lKey);
SARNIC_API int32_t Sarnic_SaveUartConfigInfo(UART_CONFIG_INFO* pConfig, int32_t lKey);
SARNIC_API int32_t Sarnic_GetAutoMaintainConfigInfo(AUTOMAINTAIN_CONFIG* pConfig, int32_t lKey);
SARNIC_API int32_t Sarnic_SaveAutoMaintainConfigInfo(AUTOMAINTAIN_CONFIG* pConfig, int32_t lKey);
SARNIC_API int32_t Sarnic_GetUpgradeConfigInfo(UPGRADE_CONFIG* pConfig, int32_t lKey);
SARNIC_API int32_t Sarnic_GetExportConfigInfo(DEVICEIMPORTANDEXPORT_CONFIG* pConfig, int32_t lKey);
SARNIC_API int32_t Sarnic_SaveImportConfigInfo(DEVICEIMPORTANDEXPORT_CONFIG* pConfig, int32_t lKey);
SARNIC_API int32_t Sarnic_GetDecorderChannelState(SDK_NetDecorderChnStatusAll* pState, int32_t lKey);
SARNIC_API int32_t Sarnic_GetChannelModeConfigInfo(CHANNEL_MODE_CONFIG* pConfig, int32_t lKey);
SARNIC_API int32_t Sarnic_SaveChannelModeConfigInfo(CHANNEL_MODE_CONFIG* pConfig, int32_t lKey);
// Devices a recorder can add as digital channels: up to nMax entries; the rest of the array is left
// zero. Protocol -1 asks for every protocol.
SARNIC_API int32_t Sarnic_SearchLocalDeviceList(SDK_CONFIG_NET_COMMON* pList, int32_t nMax, int32_t nProtocol,
                                                int32_t lKey);
SARNIC_API int32_t Sarnic_SearchDeviceList(SDK_NetDevList* pList, int32_t nProtocol, int32_t lKey);
SARNIC_API int32_t Sarnic_SearchWifiDevices(SDK_NetWifiDeviceAll* pList, int32_t lKey);
// pValues holds SARNIC_BITRATE_VALUES entries; stream 0 is the main, 1 the extra stream.
SARNIC_API int32_t Sarnic_GetCodeStreamValue(ENCODE_CONFIG_INFO* pConfig, int32_t nChannel, int32_t nStream,
                                             int32_t* pValues, int32_t lKey);
SARNIC_API int32_t Sarnic_FrameChange(ENCODE_CONFIG_INFO* pConfig, int32_t nChannel, SDK_VIDEO_FORMAT format,
                                      int32_t nStream, int32_t* pValues, int32_t lKey);
