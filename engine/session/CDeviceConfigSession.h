/*
 * Gives callers typed access to one device's settings: a getter fills a record the caller owns,
 * and a setter takes a record to be written. The key, device ID and sub-keys are given once at
 * construction, so the calls themselves name no device. For many settings the getter and setter
 * share a record type, so a record can be read, edited and written back. Two static functions do
 * the raw transfer for the configuration library, which hands them the session as an untyped
 * pointer.
 */
#pragma once

#include "CSessionBase.h"
#include "OlvarConfigRecords.h"

#include <cstdint>

// Reads and writes one device's configuration records through the configuration library, which reaches
// the device through this session's raw callbacks. Results: 1 success or a negative engine code.
class CDeviceConfigSession : public CSessionBase
{
public:
    // A caller without sub-keys leaves both at -1. The two IDs and the sub-keys are plain 32-bit
    // integers, so the compiler does not notice when they are passed in the wrong order.
    CDeviceConfigSession(const QString& strKey, int32_t lDevID, int32_t nSubKey1 = -1, int32_t nSubKey2 = -1);
    ~CDeviceConfigSession();
    // The configuration library knows the session by its address, which comes back as the user
    // pointer of the raw callbacks. A copy would live at another address, so copying is ruled out
    // and callers share a session by pointer or reference.
    CDeviceConfigSession(const CDeviceConfigSession&) = delete;
    CDeviceConfigSession& operator=(const CDeviceConfigSession&) = delete;

    // The getters take a pointer to storage the caller provides and report success through the
    // return value alone, so the result has to be checked before the record is used.
    int32_t GetChannelNameByDevice(tagOlvar_ChannelNameConfigAll* p);
    int32_t GetSysFunction(tagOlvar_SystemFunction* p);
    int32_t GetNetTCPIPConfig(tagOlvar_NetworkConfig* p);
    int32_t GetSystemConfig(tagOlvar_GeneralConfig* p);
    int32_t GetSystemVersionInfo(tagOlvar_SysVersionInfo* p);
    int32_t GetStorageInfo(tagOlvar_DeviceStorageInfo* p);
    // Here the record comes before the channel, while GetEncodeOutputModecConfig below takes the
    // channel first. The order varies through the whole class, so check the signature when copying
    // a call from one setting to another.
    int32_t GetEncodeConfig(tagOlvar_EncodeMediaConfig* p, int32_t nChannel);
    int32_t GetEncodeOutputModecConfig(int32_t nChannel, tagOlvar_OUTPUT_MODE_CONFIG_INFO* p);
    int32_t GetPTZConfig(tagOlvar_PTZConfig* p);
    int32_t GetCameraParamConfig(int32_t nChannel, tagOlvar_CameraParamConfig* p);
    int32_t GetExceptionHandling(tagOlvar_ExceptionHandling* p);
    int32_t GetNetDASConfig(tagOlvar_DASSerConfig* p);
    int32_t GetNetCloudConfig(tagOlvar_OlvCloudConfig* p);
    int32_t GetNetEmailConfig(tagOlvar_NetEmailConfig* p);
    int32_t GetNetFTPConfig(tagOlvar_FtpServerConfig* p);
    int32_t GetNetDDNSConfig(tagOlvar_DDNSServerConfig* p);
    int32_t GetNetPPOEConfig(tagOlvar_NetPPPoEConfig* p);
    int32_t GetNetRTSPConfig(tagOlvar_NetRTSPConfig* p);
    int32_t GetNetIPFiliterConfig(tagOlvar_NetIPFiliterConfig* p);
    int32_t GetNetNTPConfig(tagOlvar_NetNTPConfig* p);
    // Counterpart of SetNet3GConfig, despite the different spelling: both work on
    // tagOlvar_Net3GConfig.
    int32_t GetNetN3GConfig(tagOlvar_Net3GConfig* p);
    int32_t GetNetAlarmCenterConfig(tagOlvar_NetAlarmServerConfigAll* p);
    int32_t GetNetARSPConfig(tagOlvar_NetARSPConfigAll* p);
    int32_t GetNetMobileConfig(tagOlvar_NetMoblieConfig* p);
    int32_t GetNetUPNPConfig(tagOlvar_NetUPNPConfig* p);
    int32_t GetNetWIFIConfig(tagOlvar_DHCP_WIFI_CONFIG_INFO* p);
    int32_t GetNetPMSConfig(tagOlvar_NetPMSConfig* p);
    int32_t GetNetPhoneConfig(tagOlvar_NetShortMsgConfig* p);
    int32_t GetNetPhoneMultiMediaMsg(tagOlvar_NetMultiMediaMsgConfig* p);
    int32_t GetNetOlvHeartbeatConfig(tagOlvar_NetOlvHeartbeatConfig* p);
    int32_t GetNetBrevikConfig(tagOlvar_NetBrevikConfig* p);
    int32_t GetNetKeyBoardConfig(tagOlvar_NetKeyBoardConfig* p);
    int32_t GetNetLocalSdkNetPlatformConfig(tagOlvar_NetLocalSdkNetPlatformConfig* p);
    int32_t GetNetSPVMNConfig(tagOlvar_ASB_NET_VSP_Config* p);
    int32_t GetNetVPNConfig(tagOlvar_NetVPNConfig* p);
    int32_t GetNetIpv6Config(tagOlvar_IPAddressV6* p);
    int32_t GetNeTUTKUUIDConfig(tagOlvar_NetPlatformCommonCfg* p);
    int32_t GetAlarmMotionDetectConfig(int32_t nChannel, tagOlvar_MotionDetectConfig* p);
    int32_t GetAlarmBlindDetectConfig(int32_t nChannel, tagOlvar_BlindDetectConfig* p);
    int32_t GetAlarmVideoLossDetectConfig(int32_t nChannel, tagOlvar_VideoLossDetectConfig* p);
    // An alarm input is addressed by two numbers, a channel and an index. Both are int32_t, so
    // swapping them compiles and asks for a different input. SetAlarmInputConfig takes them in the
    // same order.
    int32_t GetAlarmInputConfig(int32_t nChannel, int32_t nIndex, tagOlvar_AlarmInputConfig* p);
    int32_t GetAlarmOutputConfig(int32_t nChannel, tagOlvar_AlarmOutputConfig* p);
    int32_t GetRecordSettingInfo(tagOlvar_RecordSetting_Config* p, int32_t nChannel);
    int32_t GetSnapshotConfig(tagOlvar_SnapshotConfig* p, int32_t nChannel);
    int32_t GetResumeDefaultConfig(tagOlvar_ResumeDefaultConfig* p);
    // Reads the user management record as a whole. There is no setter for that record: users,
    // groups and passwords are changed one at a time through the add, modify and delete calls
    // further down.
    int32_t GetUserManagerConfig(tagOlvar_UserManageInfo* p);
    int32_t GetDigitalChannelConfig(tagOlvar_DigitalChannelConfig* p);
    int32_t GetDigRemoteChannelConfig(tagOlvar_Digital_RemoteChannelConfig* p);
    int32_t GetUartConfig(tagOlvar_UARTConfig* p);
    // The automatic maintenance part, then, when the buffer holds it, the upgrade record behind it.
    int32_t GetAutoMaintainConfig(void* pBuffer, uint32_t nSize);
    int32_t GetExportConfig(tagOlvar_DeviceImportAndExportConfig* p);
    // The upgrade record can be read on its own here or as the second part of
    // GetAutoMaintainConfig's buffer. SetAutoMaintainConfig takes the maintenance record alone, so
    // a buffer read with both parts cannot be written back in one call.
    int32_t GetUpgradeConfig(tagOlvar_UpgradeConfig* p);
    int32_t GetNetDecorderChnStatusConfig(tagOlvar_NetDecorderChnStatusAll* p);
    int32_t GetChannelModeConfig(tagOlvar_ChannelModeConfig* p);
    // Up to nMax devices; the rest of the array stays as it was.
    int32_t SearchDigitalChannelDevices(tagOlvar_NetworkCommon* p, int32_t nMax);
    // Unlike SearchDigitalChannelDevices, this takes one list record and no count, so the caller
    // passes a single tagOlvar_NetDevList and not an array of devices.
    int32_t SearchDigitalChannelDevicesByProtocol(tagOlvar_NetDevList* p, int32_t nProtocol);

    int32_t SetNetTCPIPConfig(tagOlvar_NetworkConfig* p);
    int32_t SetNetDASConfig(tagOlvar_DASSerConfig* p);
    int32_t SetNetCloudConfig(tagOlvar_OlvCloudConfig* p);
    int32_t SetNetFTPConfig(tagOlvar_FtpServerConfig* p);
    int32_t SetNetDDNSConfig(tagOlvar_DDNSServerConfig* p);
    int32_t SetNetPPOEConfig(tagOlvar_NetPPPoEConfig* p);
    int32_t SetNetRTSPConfig(tagOlvar_NetRTSPConfig* p);
    int32_t SetNetIPFiliterConfig(tagOlvar_NetIPFiliterConfig* p);
    int32_t SetNetNTPConfig(tagOlvar_NetNTPConfig* p);
    int32_t SetNet3GConfig(tagOlvar_Net3GConfig* p);
    int32_t SetNetAlarmCenterConfig(tagOlvar_NetAlarmServerConfigAll* p);
    int32_t SetNetARSPConfig(tagOlvar_NetARSPConfigAll* p);
    int32_t SetNetMobileConfig(tagOlvar_NetMoblieConfig* p);
    int32_t SetNetUPNPConfig(tagOlvar_NetUPNPConfig* p);
    int32_t SetNetWIFIConfig(tagOlvar_DHCP_WIFI_CONFIG_INFO* p);
    int32_t SetNetPMSConfig(tagOlvar_NetPMSConfig* p);
    int32_t ClearPMSPhoneInfoNum(tagOlvar_PhoneInfoNum* p);
    int32_t SetNetPhoneConfig(tagOlvar_NetShortMsgConfig* p);
    int32_t SetNetPhoneMultiMediaMsg(tagOlvar_NetMultiMediaMsgConfig* p);
    int32_t SetNetOlvHeartbeatConfig(tagOlvar_NetOlvHeartbeatConfig* p);
    int32_t SetNetBrevikConfig(tagOlvar_NetBrevikConfig* p);
    int32_t SetNetKeyBoardConfig(tagOlvar_NetKeyBoardConfig* p);
    int32_t SetNetLocalSdkNetPlatformConfig(tagOlvar_NetLocalSdkNetPlatformConfig* p);
    int32_t SetNetSPVMNConfig(tagOlvar_ASB_NET_VSP_Config* p);
    int32_t SetNetVPNConfig(tagOlvar_NetVPNConfig* p);
    int32_t SetNetIpv6Config(tagOlvar_IPAddressV6* p);
    int32_t SetNeTUTKUUIDConfig(tagOlvar_NetPlatformCommonCfg* p);
    int32_t SetNetEmailConfig(tagOlvar_NetEmailConfig* p);
    // Takes the same record type as SetNetEmailConfig just above, so the compiler cannot tell a
    // test from a save; the method name is the whole difference at the call site.
    int32_t SetNetEmailTestConfig(tagOlvar_NetEmailConfig* p);
    int32_t SetEncodeConfig(int32_t nChannel, tagOlvar_EncodeMediaConfig* p);
    int32_t SetEncodeOutputModeConfig(int32_t nChannel, tagOlvar_OUTPUT_MODE_CONFIG_INFO* p);
    int32_t SetCameraConfig(int32_t nChannel, tagOlvar_CameraParamConfig* p);
    int32_t SetExceptionHandling(tagOlvar_ExceptionHandling* p);
    int32_t SetAlarmMotionDetectConfig(int32_t nChannel, tagOlvar_MotionDetectConfig* p);
    int32_t SetAlarmBlindDetectConfig(int32_t nChannel, tagOlvar_BlindDetectConfig* p);
    int32_t SetAlarmVideoLossDetectConfig(int32_t nChannel, tagOlvar_VideoLossDetectConfig* p);
    int32_t SetAlarmInputConfig(int32_t nChannel, int32_t nIndex, tagOlvar_AlarmInputConfig* p);
    int32_t SetAlarmOutputConfig(int32_t nChannel, tagOlvar_AlarmOutputConfig* p);
    // The library's own results, unmapped; pValues holds 32 entries.
    int32_t GetEncodeConfigBitRateValue(tagOlvar_EncodeMediaConfig* p, int32_t nChannel, int32_t nStream,
                                        int32_t* pValues);
    // pFormat is const and so input alone, while the results go to pValues. The class's rule of 1
    // or a negative code does not apply to this return value, so do not pass it to code that
    // expects that rule.
    int32_t GetEncodeConfigFrameChanged(tagOlvar_EncodeMediaConfig* p, int32_t nChannel,
                                        const tagOlvar_VIDEO_FORMAT* pFormat, int32_t nStream,
                                        int32_t* pValues);
    // Fills a different record from GetNetWIFIConfig: this one is tagOlvar_NetWifiDeviceAll, that
    // one the tagOlvar_DHCP_WIFI_CONFIG_INFO which SetNetWIFIConfig takes back.
    int32_t SearchWifiDevices(tagOlvar_NetWifiDeviceAll* p);
    int32_t SetSystemConfig(tagOlvar_GeneralConfig* p);
    int32_t SetResumeDefaultConfig(tagOlvar_ResumeDefaultConfig* p);
    int32_t SetRecordSettingInfo(tagOlvar_RecordSetting_Config* p, int32_t nChannel);
    int32_t SetSnapshotConfig(tagOlvar_SnapshotConfig* p, int32_t nChannel);
    // Adding and deleting a user take the same record type, as do adding and deleting a group, so
    // a mix-up between them compiles without a warning. The modify calls have record types of
    // their own.
    int32_t SetAddUserInfo(tagOlvar_DeviceUserInfo* p);
    int32_t SetAddGroupInfo(tagOlvar_UserGroupInfo* p);
    int32_t SetModifyUserInfo(tagOlvar_ConfigModifyUser* p);
    int32_t SetModifyGroupInfo(tagOlvar_ConfigModifyGroup* p);
    int32_t SetModifyPasswordInfo(tagOlvar_ConfigModifyPassword* p);
    int32_t SetDeleteUserInfo(tagOlvar_DeviceUserInfo* p);
    int32_t SetDeleteGroupInfo(tagOlvar_UserGroupInfo* p);
    int32_t SetDigitalChannelConfig(tagOlvar_DigitalChannelConfig* p);
    int32_t SetDigitalChannelDeviceIP(tagOlvar_IPSetConfig* p);
    int32_t SetPTZConfig(tagOlvar_PTZConfig* p);
    int32_t SetUartConfig(tagOlvar_UARTConfig* p);
    // Takes the record type that GetStorageInfo fills, so a disk command can start from the
    // storage record just read.
    int32_t SetDiskCtlInfo(tagOlvar_DeviceStorageInfo* p);
    int32_t SetAutoMaintainConfig(tagOlvar_AutoMaintainConfigInfo* p);
    int32_t SetImportConfig(tagOlvar_DeviceImportAndExportConfig* p);
    int32_t SetChannelModeConfig(tagOlvar_ChannelModeConfig* p);

    // The configuration library's raw read and write; user is the session.
    static int32_t GetParmCallFunc(int32_t nCommand, int32_t nChannel, char* pBuf, int32_t nSize, void* pUser,
                                   int32_t* pReturned);
    // Static, because a plain function pointer has no room for a this pointer; pUser carries the
    // session in its place. The signature must stay in step with what the library calls: the last
    // argument here is a plain number, whereas the reading function has a pointer for the returned
    // size.
    static int32_t SaveParmCallFunc(int32_t nCommand, int32_t nChannel, char* pBuf, int32_t nSize,
                                    void* pUser, int32_t nReserved);
};
