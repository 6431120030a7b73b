#pragma once

// The configuration kinds and the record each kind reads or writes.

#include "OlvarConfigRecords.h"

#include <cstdint>

enum tagOlvar_DeviceConfigType
{
    DeviceConfig_SystemFunction = 0,
    DeviceConfig_SystemVersion = 1,
    DeviceConfig_NetTCPIP = 2,
    DeviceConfig_NetDAS = 3,
    DeviceConfig_NetCloud = 4,
    DeviceConfig_NetEmail = 5,
    DeviceConfig_NetEmailTest = 6,
    DeviceConfig_NetFTP = 7,
    DeviceConfig_NetDDNS = 8,
    DeviceConfig_NetDDNS_ADDR_INFO = 9,
    DeviceConfig_NetDDNS_APPLY = 10,
    DeviceConfig_NetPPOE = 11,
    DeviceConfig_NetRTSP = 12,
    DeviceConfig_NetIPFiliter = 13,
    DeviceConfig_NetNTP = 16,
    DeviceConfig_NetARSP = 17,
    DeviceConfig_Net3G = 18,
    DeviceConfig_NetMobile = 19,
    DeviceConfig_NetUPNP = 20,
    DeviceConfig_NetWIFI = 21,
    DeviceConfig_NetWIFI_SearchWifi = 22,
    DeviceConfig_NetAlarmCenter = 23,
    DeviceConfig_NetPMS = 24,
    DeviceConfig_NetPMSNum = 25,
    DeviceConfig_NetPhone = 26,
    DeviceConfig_NetPhoneMultiMediaMsg = 27,
    DeviceConfig_NetOlvHeartBeat = 28,
    DeviceConfig_NetBrevik = 29,
    DeviceConfig_NetKeyBoard = 30,
    DeviceConfig_NetLocalSDKPlatForm = 31,
    DeviceConfig_NetSPVMN = 32,
    DeviceConfig_NetVPN = 33,
    DeviceConfig_NetIPV6 = 34,
    DeviceConfig_NetTUTKUUID = 35,
    DeciceConfig_StorageInfo = 36,
    DeviceConfig_RecordConfig = 37,
    DeviceConfig_SnapConfig = 38,
    DeviceConfig_System = 39,
    DeviceConfig_ResumeDefault = 40,
    DeviceConfig_EncodeConfig = 41,
    DeviceConfig_OutputModeConfig = 42,
    DeviceConfig_EncodeConfigSnapshot = 43,
    DeviceConfig_PTZConfig = 44,
    DeviceConfig_CameraParamConfig = 45,
    DeviceConfig_ExceptionHandling = 46,
    DeviceConfig_AlarmMotionDetect = 47,
    DeviceConfig_AlarmBlindDetect = 48,
    DeviceConfig_AlarmVideoLossDetect = 49,
    DeviceConfig_AlarmInput = 50,
    DeviceConfig_AlarmOutput = 51,
    DeviceConfig_EncodeConfigBitRateVlaue = 52,
    DeviceConfig_EncodeConfigFrameChange = 53,
    DeviceConfig_UserManager = 54,
    DeviceConfig_UserManagerAddUser = 55,
    DeviceConfig_UserManagerAddGroup = 56,
    DeviceConfig_UserManagerModifyUser = 57,
    DeviceConfig_UserManagerModifyGroup = 58,
    DeviceConfig_UserManagerModifyPassword = 59,
    DeviceConfig_UserManagerDeleteUser = 60,
    DeviceConfig_UserManagerDeleteGroup = 61,
    DeviceConfig_UserManagerRefrush = 62,
    DeviceConfig_DigitalChannel = 63,
    DeviceConfig_DigRemoteChannel = 64,
    DeviceConfig_DigitalChannel_SearchDevice = 65,
    DeviceConfig_DigitalChannel_SetIP = 66,
    DeviceConfig_UartConfig = 67,
    DeviceConfig_OtherToolFunction = 68,
    DeviceConfig_ImportAndExportDeviceConfig = 69,
    DeviceConfig_DigitalChannelStatus = 70,
    DeviceConfig_DigitalChannelMode = 71,
    DeviceConfig_CHANNELTILE_DOT = 93,
};

// A kind whose buffer is the caller's own, of the caller's size.
constexpr int32_t kOlvarConfigCallerSized = 0;
// A number that is no configuration kind, or a kind nothing handles.
constexpr int32_t kOlvarConfigUnknownKind = -1;

struct OlvarConfigKindSize
{
    tagOlvar_DeviceConfigType kind;
    int32_t size;
};

inline constexpr OlvarConfigKindSize kOlvarConfigKindSizes[] = {
    {DeviceConfig_SystemFunction, sizeof(tagOlvar_SystemFunction)},
    {DeviceConfig_SystemVersion, sizeof(tagOlvar_SysVersionInfo)},
    {DeviceConfig_NetTCPIP, sizeof(tagOlvar_NetworkConfig)},
    {DeviceConfig_NetDAS, sizeof(tagOlvar_DASSerConfig)},
    {DeviceConfig_NetCloud, sizeof(tagOlvar_OlvCloudConfig)},
    {DeviceConfig_NetEmail, sizeof(tagOlvar_NetEmailConfig)},
    {DeviceConfig_NetEmailTest, sizeof(tagOlvar_NetEmailConfig)},
    {DeviceConfig_NetFTP, sizeof(tagOlvar_FtpServerConfig)},
    {DeviceConfig_NetDDNS, sizeof(tagOlvar_DDNSServerConfig)},
    {DeviceConfig_NetDDNS_ADDR_INFO, sizeof(tagOlvar_NetDDNSInConfig)},
    {DeviceConfig_NetDDNS_APPLY, sizeof(tagOlvar_DDNSServerConfig)},
    {DeviceConfig_NetPPOE, sizeof(tagOlvar_NetPPPoEConfig)},
    {DeviceConfig_NetRTSP, sizeof(tagOlvar_NetworkConfig)},
    {DeviceConfig_NetIPFiliter, sizeof(tagOlvar_NetIPFiliterConfig)},
    {DeviceConfig_NetNTP, sizeof(tagOlvar_NetNTPConfig)},
    {DeviceConfig_NetARSP, sizeof(tagOlvar_NetARSPConfigAll)},
    {DeviceConfig_Net3G, sizeof(tagOlvar_Net3GConfig)},
    {DeviceConfig_NetMobile, sizeof(tagOlvar_NetMoblieConfig)},
    {DeviceConfig_NetUPNP, sizeof(tagOlvar_NetUPNPConfig)},
    {DeviceConfig_NetWIFI, sizeof(tagOlvar_DHCP_WIFI_CONFIG_INFO)},
    {DeviceConfig_NetWIFI_SearchWifi, sizeof(tagOlvar_NetWifiDeviceAll)},
    {DeviceConfig_NetAlarmCenter, sizeof(tagOlvar_NetAlarmServerConfigAll)},
    {DeviceConfig_NetPMS, sizeof(tagOlvar_NetPMSConfig)},
    {DeviceConfig_NetPMSNum, sizeof(tagOlvar_PhoneInfoNum)},
    {DeviceConfig_NetPhone, sizeof(tagOlvar_NetShortMsgConfig)},
    {DeviceConfig_NetPhoneMultiMediaMsg, sizeof(tagOlvar_NetMultiMediaMsgConfig)},
    {DeviceConfig_NetOlvHeartBeat, sizeof(tagOlvar_NetOlvHeartbeatConfig)},
    {DeviceConfig_NetBrevik, sizeof(tagOlvar_NetBrevikConfig)},
    {DeviceConfig_NetKeyBoard, sizeof(tagOlvar_NetKeyBoardConfig)},
    {DeviceConfig_NetLocalSDKPlatForm, sizeof(tagOlvar_NetLocalSdkNetPlatformConfig)},
    {DeviceConfig_NetSPVMN, sizeof(tagOlvar_ASB_NET_VSP_Config)},
    {DeviceConfig_NetVPN, sizeof(tagOlvar_NetVPNConfig)},
    {DeviceConfig_NetIPV6, sizeof(tagOlvar_IPAddressV6)},
    {DeviceConfig_NetTUTKUUID, sizeof(tagOlvar_NetPlatformCommonCfg)},
    {DeciceConfig_StorageInfo, sizeof(tagOlvar_DeviceStorageInfo)},
    {DeviceConfig_RecordConfig, sizeof(tagOlvar_RecordSetting_Config)},
    {DeviceConfig_SnapConfig, sizeof(tagOlvar_SnapshotConfig)},
    {DeviceConfig_System, sizeof(tagOlvar_GeneralConfig)},
    {DeviceConfig_ResumeDefault, sizeof(tagOlvar_ResumeDefaultConfig)},
    {DeviceConfig_EncodeConfig, sizeof(tagOlvar_EncodeMediaConfig)},
    {DeviceConfig_OutputModeConfig, sizeof(tagOlvar_OUTPUT_MODE_CONFIG_INFO)},
    {DeviceConfig_EncodeConfigSnapshot, sizeof(tagOlvar_EncodeMediaConfig)},
    {DeviceConfig_PTZConfig, sizeof(tagOlvar_PTZConfig)},
    {DeviceConfig_CameraParamConfig, sizeof(tagOlvar_CameraParamConfig)},
    {DeviceConfig_ExceptionHandling, sizeof(tagOlvar_ExceptionHandling)},
    {DeviceConfig_AlarmMotionDetect, sizeof(tagOlvar_MotionDetectConfig)},
    {DeviceConfig_AlarmBlindDetect, sizeof(tagOlvar_BlindDetectConfig)},
    {DeviceConfig_AlarmVideoLossDetect, sizeof(tagOlvar_VideoLossDetectConfig)},
    {DeviceConfig_AlarmInput, sizeof(tagOlvar_AlarmInputConfig)},
    {DeviceConfig_AlarmOutput, sizeof(tagOlvar_AlarmOutputConfig)},
    // The bit-rate queries take an encode record and answer with a table of their own.
    {DeviceConfig_EncodeConfigBitRateVlaue, sizeof(tagOlvar_EncodeMediaConfig)},
    {DeviceConfig_EncodeConfigFrameChange, sizeof(tagOlvar_EncodeMediaConfig)},
    {DeviceConfig_UserManager, sizeof(tagOlvar_UserManageInfo)},
    {DeviceConfig_UserManagerAddUser, sizeof(tagOlvar_DeviceUserInfo)},
    {DeviceConfig_UserManagerAddGroup, sizeof(tagOlvar_UserGroupInfo)},
    {DeviceConfig_UserManagerModifyUser, sizeof(tagOlvar_ConfigModifyUser)},
    {DeviceConfig_UserManagerModifyGroup, sizeof(tagOlvar_ConfigModifyGroup)},
    {DeviceConfig_UserManagerModifyPassword, sizeof(tagOlvar_ConfigModifyPassword)},
    {DeviceConfig_UserManagerDeleteUser, sizeof(tagOlvar_DeviceUserInfo)},
    {DeviceConfig_UserManagerDeleteGroup, sizeof(tagOlvar_UserGroupInfo)},
    {DeviceConfig_UserManagerRefrush, sizeof(tagOlvar_UserManageInfo)},
    {DeviceConfig_DigitalChannel, sizeof(tagOlvar_DigitalChannelConfig)},
    {DeviceConfig_DigRemoteChannel, sizeof(tagOlvar_Digital_RemoteChannelConfig)},
    {DeviceConfig_DigitalChannel_SearchDevice, kOlvarConfigCallerSized},
    {DeviceConfig_DigitalChannel_SetIP, sizeof(tagOlvar_IPSetConfig)},
    {DeviceConfig_UartConfig, sizeof(tagOlvar_UARTConfig)},
    {DeviceConfig_OtherToolFunction, sizeof(tagOlvar_OtherToolFunctionConfig)},
    {DeviceConfig_ImportAndExportDeviceConfig, sizeof(tagOlvar_DeviceImportAndExportConfig)},
    {DeviceConfig_DigitalChannelStatus, sizeof(tagOlvar_NetDecorderChnStatusAll)},
    {DeviceConfig_DigitalChannelMode, sizeof(tagOlvar_ChannelModeConfig)},
    {DeviceConfig_CHANNELTILE_DOT, kOlvarConfigCallerSized},
};

// The record size of a kind: kOlvarConfigCallerSized or kOlvarConfigUnknownKind for the others.
constexpr int32_t olvarConfigRecordSize(int32_t kind)
{
    for (const OlvarConfigKindSize& entry : kOlvarConfigKindSizes) {
        if (entry.kind == kind)
            return entry.size;
    }
    return kOlvarConfigUnknownKind;
}
