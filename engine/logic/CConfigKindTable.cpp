/*
 * Maps configuration kinds to the session calls that read and write their records, so callers get
 * one byte-buffer interface for many record types. A table row pairs a kind with two function
 * pointers of one signature, and small templates adapt the session's methods, which differ in
 * record type and in where they take the channel. The public calls look a kind up, then report its
 * record size or run its read or write. A null pointer in a row means the kind lacks that
 * direction, which is answered like an unknown kind.
 */
#include "CConfigKindTable.h"

#include "OlvarConfigTypes.h"
#include "session/CDeviceConfigSession.h"

namespace {

using S = CDeviceConfigSession;
using Op = int32_t (*)(S&, int32_t nChannel, int32_t nIndex, uint8_t* p);

// Views the caller's bytes as a T without copying or checking, so p must point to enough bytes,
// aligned for T. A heap buffer such as a vector's meets the alignment of ordinary structs.
template <typename T> T* As(uint8_t* p)
{
    return reinterpret_cast<T*>(p);
}

// Adapter for session methods that take only the record; channel and index are dropped. The method
// is a template argument, so each use becomes a plain function whose address fits Op, and a method
// with another record type than T fails to compile.
template <typename T, int32_t (S::*F)(T*)> int32_t Whole(S& s, int32_t, int32_t, uint8_t* p)
{
    return (s.*F)(As<T>(p));
}

// Adapter for session methods that take the channel before the record. The parameter order is part
// of the member pointer's type, so choosing this one for a ChannelLast method is a compile error,
// not a swapped argument.
template <typename T, int32_t (S::*F)(int32_t, T*)>
int32_t ChannelFirst(S& s, int32_t nChannel, int32_t, uint8_t* p)
{
    return (s.*F)(nChannel, As<T>(p));
}

// Adapter for methods that take the record first. A kind may mix both forms: encode settings are
// read through this one and written through ChannelFirst.
template <typename T, int32_t (S::*F)(T*, int32_t)>
int32_t ChannelLast(S& s, int32_t nChannel, int32_t, uint8_t* p)
{
    return (s.*F)(As<T>(p), nChannel);
}

// One row of the table. The buffer is untyped, so the type named in a row's adapter decides how
// the bytes are read; it must not be larger than the size olvarConfigRecordSize gives for the
// kind, by which callers allocate.
struct Entry
{
    int32_t kind;
    // Null in get marks a kind that is only written, such as DeviceConfig_NetEmailTest; null in
    // set marks one that is only read, such as DeviceConfig_SystemVersion.
    Op get;
    Op set;
};

// One row per kind: the lookup stops at the first match, so a second row for a kind would never be
// reached. Different kinds may share methods, as DeviceConfig_EncodeConfig and
// DeviceConfig_EncodeConfigSnapshot do. A new row also needs a size from olvarConfigRecordSize.
const Entry kEntries[] = {
    {DeviceConfig_SystemFunction, Whole<tagOlvar_SystemFunction, &S::GetSysFunction>, nullptr},
    {DeviceConfig_SystemVersion, Whole<tagOlvar_SysVersionInfo, &S::GetSystemVersionInfo>, nullptr},
    {DeviceConfig_NetTCPIP, Whole<tagOlvar_NetworkConfig, &S::GetNetTCPIPConfig>,
     Whole<tagOlvar_NetworkConfig, &S::SetNetTCPIPConfig>},
    {DeviceConfig_NetDAS, Whole<tagOlvar_DASSerConfig, &S::GetNetDASConfig>,
     Whole<tagOlvar_DASSerConfig, &S::SetNetDASConfig>},
    {DeviceConfig_NetCloud, Whole<tagOlvar_OlvCloudConfig, &S::GetNetCloudConfig>,
     Whole<tagOlvar_OlvCloudConfig, &S::SetNetCloudConfig>},
    {DeviceConfig_NetEmail, Whole<tagOlvar_NetEmailConfig, &S::GetNetEmailConfig>,
     Whole<tagOlvar_NetEmailConfig, &S::SetNetEmailConfig>},
    {DeviceConfig_NetEmailTest, nullptr, Whole<tagOlvar_NetEmailConfig, &S::SetNetEmailTestConfig>},
    {DeviceConfig_NetFTP, Whole<tagOlvar_FtpServerConfig, &S::GetNetFTPConfig>,
     Whole<tagOlvar_FtpServerConfig, &S::SetNetFTPConfig>},
    {DeviceConfig_NetDDNS, Whole<tagOlvar_DDNSServerConfig, &S::GetNetDDNSConfig>,
     Whole<tagOlvar_DDNSServerConfig, &S::SetNetDDNSConfig>},
    {DeviceConfig_NetPPOE, Whole<tagOlvar_NetPPPoEConfig, &S::GetNetPPOEConfig>,
     Whole<tagOlvar_NetPPPoEConfig, &S::SetNetPPOEConfig>},
    // Read as the whole network record; only its RTSP part is written.
    {DeviceConfig_NetRTSP, Whole<tagOlvar_NetworkConfig, &S::GetNetTCPIPConfig>,
     [](S& s, int32_t, int32_t, uint8_t* p) {
         // Takes the address of the RTSP part inside the full network record, so the buffer must
         // be a whole tagOlvar_NetworkConfig on writing too; with the RTSP struct alone the offset
         // would be wrong.
         return s.SetNetRTSPConfig(&As<tagOlvar_NetworkConfig>(p)->stNetRTSPConfig);
     }},
    {DeviceConfig_NetIPFiliter, Whole<tagOlvar_NetIPFiliterConfig, &S::GetNetIPFiliterConfig>,
     Whole<tagOlvar_NetIPFiliterConfig, &S::SetNetIPFiliterConfig>},
    {DeviceConfig_NetNTP, Whole<tagOlvar_NetNTPConfig, &S::GetNetNTPConfig>,
     Whole<tagOlvar_NetNTPConfig, &S::SetNetNTPConfig>},
    {DeviceConfig_NetARSP, Whole<tagOlvar_NetARSPConfigAll, &S::GetNetARSPConfig>,
     Whole<tagOlvar_NetARSPConfigAll, &S::SetNetARSPConfig>},
    {DeviceConfig_Net3G, Whole<tagOlvar_Net3GConfig, &S::GetNetN3GConfig>,
     Whole<tagOlvar_Net3GConfig, &S::SetNet3GConfig>},
    {DeviceConfig_NetMobile, Whole<tagOlvar_NetMoblieConfig, &S::GetNetMobileConfig>,
     Whole<tagOlvar_NetMoblieConfig, &S::SetNetMobileConfig>},
    {DeviceConfig_NetUPNP, Whole<tagOlvar_NetUPNPConfig, &S::GetNetUPNPConfig>,
     Whole<tagOlvar_NetUPNPConfig, &S::SetNetUPNPConfig>},
    {DeviceConfig_NetWIFI, Whole<tagOlvar_DHCP_WIFI_CONFIG_INFO, &S::GetNetWIFIConfig>,
     Whole<tagOlvar_DHCP_WIFI_CONFIG_INFO, &S::SetNetWIFIConfig>},
    {DeviceConfig_NetWIFI_SearchWifi, Whole<tagOlvar_NetWifiDeviceAll, &S::SearchWifiDevices>, nullptr},
    {DeviceConfig_NetAlarmCenter, Whole<tagOlvar_NetAlarmServerConfigAll, &S::GetNetAlarmCenterConfig>,
     Whole<tagOlvar_NetAlarmServerConfigAll, &S::SetNetAlarmCenterConfig>},
    {DeviceConfig_NetPMS, Whole<tagOlvar_NetPMSConfig, &S::GetNetPMSConfig>,
     Whole<tagOlvar_NetPMSConfig, &S::SetNetPMSConfig>},
    {DeviceConfig_NetPMSNum, nullptr, Whole<tagOlvar_PhoneInfoNum, &S::ClearPMSPhoneInfoNum>},
    {DeviceConfig_NetPhone, Whole<tagOlvar_NetShortMsgConfig, &S::GetNetPhoneConfig>,
     Whole<tagOlvar_NetShortMsgConfig, &S::SetNetPhoneConfig>},
    {DeviceConfig_NetPhoneMultiMediaMsg, Whole<tagOlvar_NetMultiMediaMsgConfig, &S::GetNetPhoneMultiMediaMsg>,
     Whole<tagOlvar_NetMultiMediaMsgConfig, &S::SetNetPhoneMultiMediaMsg>},
    {DeviceConfig_NetOlvHeartBeat, Whole<tagOlvar_NetOlvHeartbeatConfig, &S::GetNetOlvHeartbeatConfig>,
     Whole<tagOlvar_NetOlvHeartbeatConfig, &S::SetNetOlvHeartbeatConfig>},
    {DeviceConfig_NetBrevik, Whole<tagOlvar_NetBrevikConfig, &S::GetNetBrevikConfig>,
     Whole<tagOlvar_NetBrevikConfig, &S::SetNetBrevikConfig>},
    {DeviceConfig_NetKeyBoard, Whole<tagOlvar_NetKeyBoardConfig, &S::GetNetKeyBoardConfig>,
     Whole<tagOlvar_NetKeyBoardConfig, &S::SetNetKeyBoardConfig>},
    {DeviceConfig_NetLocalSDKPlatForm,
     Whole<tagOlvar_NetLocalSdkNetPlatformConfig, &S::GetNetLocalSdkNetPlatformConfig>,
     Whole<tagOlvar_NetLocalSdkNetPlatformConfig, &S::SetNetLocalSdkNetPlatformConfig>},
    {DeviceConfig_NetSPVMN, Whole<tagOlvar_ASB_NET_VSP_Config, &S::GetNetSPVMNConfig>,
     Whole<tagOlvar_ASB_NET_VSP_Config, &S::SetNetSPVMNConfig>},
    {DeviceConfig_NetVPN, Whole<tagOlvar_NetVPNConfig, &S::GetNetVPNConfig>,
     Whole<tagOlvar_NetVPNConfig, &S::SetNetVPNConfig>},
    {DeviceConfig_NetIPV6, Whole<tagOlvar_IPAddressV6, &S::GetNetIpv6Config>,
     Whole<tagOlvar_IPAddressV6, &S::SetNetIpv6Config>},
    {DeviceConfig_NetTUTKUUID, Whole<tagOlvar_NetPlatformCommonCfg, &S::GetNeTUTKUUIDConfig>,
     Whole<tagOlvar_NetPlatformCommonCfg, &S::SetNeTUTKUUIDConfig>},
    {DeciceConfig_StorageInfo, Whole<tagOlvar_DeviceStorageInfo, &S::GetStorageInfo>,
     Whole<tagOlvar_DeviceStorageInfo, &S::SetDiskCtlInfo>},
    {DeviceConfig_RecordConfig, ChannelLast<tagOlvar_RecordSetting_Config, &S::GetRecordSettingInfo>,
     ChannelLast<tagOlvar_RecordSetting_Config, &S::SetRecordSettingInfo>},
    {DeviceConfig_SnapConfig, ChannelLast<tagOlvar_SnapshotConfig, &S::GetSnapshotConfig>,
     ChannelLast<tagOlvar_SnapshotConfig, &S::SetSnapshotConfig>},
    {DeviceConfig_System, Whole<tagOlvar_GeneralConfig, &S::GetSystemConfig>,
     Whole<tagOlvar_GeneralConfig, &S::SetSystemConfig>},
    {DeviceConfig_ResumeDefault, Whole<tagOlvar_ResumeDefaultConfig, &S::GetResumeDefaultConfig>,
     Whole<tagOlvar_ResumeDefaultConfig, &S::SetResumeDefaultConfig>},
    {DeviceConfig_EncodeConfig, ChannelLast<tagOlvar_EncodeMediaConfig, &S::GetEncodeConfig>,
     ChannelFirst<tagOlvar_EncodeMediaConfig, &S::SetEncodeConfig>},
    {DeviceConfig_OutputModeConfig,
     ChannelFirst<tagOlvar_OUTPUT_MODE_CONFIG_INFO, &S::GetEncodeOutputModecConfig>,
     ChannelFirst<tagOlvar_OUTPUT_MODE_CONFIG_INFO, &S::SetEncodeOutputModeConfig>},
    {DeviceConfig_EncodeConfigSnapshot, ChannelLast<tagOlvar_EncodeMediaConfig, &S::GetEncodeConfig>,
     ChannelFirst<tagOlvar_EncodeMediaConfig, &S::SetEncodeConfig>},
    {DeviceConfig_PTZConfig, Whole<tagOlvar_PTZConfig, &S::GetPTZConfig>,
     Whole<tagOlvar_PTZConfig, &S::SetPTZConfig>},
    {DeviceConfig_CameraParamConfig, ChannelFirst<tagOlvar_CameraParamConfig, &S::GetCameraParamConfig>,
     ChannelFirst<tagOlvar_CameraParamConfig, &S::SetCameraConfig>},
    {DeviceConfig_ExceptionHandling, Whole<tagOlvar_ExceptionHandling, &S::GetExceptionHandling>,
     Whole<tagOlvar_ExceptionHandling, &S::SetExceptionHandling>},
    {DeviceConfig_AlarmMotionDetect,
     ChannelFirst<tagOlvar_MotionDetectConfig, &S::GetAlarmMotionDetectConfig>,
     ChannelFirst<tagOlvar_MotionDetectConfig, &S::SetAlarmMotionDetectConfig>},
    {DeviceConfig_AlarmBlindDetect, ChannelFirst<tagOlvar_BlindDetectConfig, &S::GetAlarmBlindDetectConfig>,
     ChannelFirst<tagOlvar_BlindDetectConfig, &S::SetAlarmBlindDetectConfig>},
    {DeviceConfig_AlarmVideoLossDetect,
     ChannelFirst<tagOlvar_VideoLossDetectConfig, &S::GetAlarmVideoLossDetectConfig>,
     ChannelFirst<tagOlvar_VideoLossDetectConfig, &S::SetAlarmVideoLossDetectConfig>},
    // Read per alarm index; written to index 0.
    {DeviceConfig_AlarmInput,
     [](S& s, int32_t nChannel, int32_t nIndex, uint8_t* p) {
         // The one read that needs both channel and alarm index, which none of the adapters passes
         // on.
         return s.GetAlarmInputConfig(nChannel, nIndex, As<tagOlvar_AlarmInputConfig>(p));
     },
     [](S& s, int32_t nChannel, int32_t, uint8_t* p) {
         return s.SetAlarmInputConfig(nChannel, 0, As<tagOlvar_AlarmInputConfig>(p));
     }},
    {DeviceConfig_AlarmOutput, ChannelFirst<tagOlvar_AlarmOutputConfig, &S::GetAlarmOutputConfig>,
     ChannelFirst<tagOlvar_AlarmOutputConfig, &S::SetAlarmOutputConfig>},
    {DeviceConfig_UserManager, Whole<tagOlvar_UserManageInfo, &S::GetUserManagerConfig>, nullptr},
    {DeviceConfig_UserManagerAddUser, nullptr, Whole<tagOlvar_DeviceUserInfo, &S::SetAddUserInfo>},
    {DeviceConfig_UserManagerAddGroup, nullptr, Whole<tagOlvar_UserGroupInfo, &S::SetAddGroupInfo>},
    {DeviceConfig_UserManagerModifyUser, nullptr, Whole<tagOlvar_ConfigModifyUser, &S::SetModifyUserInfo>},
    {DeviceConfig_UserManagerModifyGroup, nullptr, Whole<tagOlvar_ConfigModifyGroup, &S::SetModifyGroupInfo>},
    {DeviceConfig_UserManagerModifyPassword, nullptr,
     Whole<tagOlvar_ConfigModifyPassword, &S::SetModifyPasswordInfo>},
    {DeviceConfig_UserManagerDeleteUser, nullptr, Whole<tagOlvar_DeviceUserInfo, &S::SetDeleteUserInfo>},
    {DeviceConfig_UserManagerDeleteGroup, nullptr, Whole<tagOlvar_UserGroupInfo, &S::SetDeleteGroupInfo>},
    {DeviceConfig_UserManagerRefrush, Whole<tagOlvar_UserManageInfo, &S::GetUserManagerConfig>, nullptr},
    {DeviceConfig_DigitalChannel, Whole<tagOlvar_DigitalChannelConfig, &S::GetDigitalChannelConfig>,
     Whole<tagOlvar_DigitalChannelConfig, &S::SetDigitalChannelConfig>},
    {DeviceConfig_DigRemoteChannel,
     Whole<tagOlvar_Digital_RemoteChannelConfig, &S::GetDigRemoteChannelConfig>, nullptr},
    {DeviceConfig_DigitalChannel_SetIP, nullptr, Whole<tagOlvar_IPSetConfig, &S::SetDigitalChannelDeviceIP>},
    {DeviceConfig_UartConfig, Whole<tagOlvar_UARTConfig, &S::GetUartConfig>,
     Whole<tagOlvar_UARTConfig, &S::SetUartConfig>},
    // Both parts are read; only the automatic maintenance part is written.
    {DeviceConfig_OtherToolFunction,
     [](S& s, int32_t, int32_t, uint8_t* p) {
         // This method takes an untyped buffer with its byte count, so no adapter fits. The write
         // below views the same buffer as tagOlvar_AutoMaintainConfigInfo, which works only while
         // that part lies at the start of the record.
         return s.GetAutoMaintainConfig(p, sizeof(tagOlvar_OtherToolFunctionConfig));
     },
     Whole<tagOlvar_AutoMaintainConfigInfo, &S::SetAutoMaintainConfig>},
    {DeviceConfig_ImportAndExportDeviceConfig,
     Whole<tagOlvar_DeviceImportAndExportConfig, &S::GetExportConfig>,
     Whole<tagOlvar_DeviceImportAndExportConfig, &S::SetImportConfig>},
    {DeviceConfig_DigitalChannelStatus,
     Whole<tagOlvar_NetDecorderChnStatusAll, &S::GetNetDecorderChnStatusConfig>, nullptr},
    {DeviceConfig_DigitalChannelMode, Whole<tagOlvar_ChannelModeConfig, &S::GetChannelModeConfig>,
     Whole<tagOlvar_ChannelModeConfig, &S::SetChannelModeConfig>},
};

// Linear search, so the rows need no order. The result points into static storage and stays valid;
// null stands for an unknown kind, and callers test for it before touching get or set.
const Entry* Find(int32_t nKind)
{
    for (const Entry& e : kEntries) {
        if (e.kind == nKind)
            return &e;
    }
    return nullptr;
}

} // namespace

// Tells a caller how large a buffer Get needs. For DeviceConfig_NetEmailTest the row is found but
// its get is null, so the result is -1, just as for a kind with no row.
int32_t CConfigKindTable::GetSize(int32_t nKind)
{
    const Entry* e = Find(nKind);
    return e && e->get ? olvarConfigRecordSize(nKind) : -1;
}

// The size depends on the kind alone, so a kind that goes both ways has the same size here as in
// GetSize, even where the write uses just a part of the record.
int32_t CConfigKindTable::SetSize(int32_t nKind)
{
    const Entry* e = Find(nKind);
    return e && e->set ? olvarConfigRecordSize(nKind) : -1;
}

// pRecord must hold GetSize(nKind) bytes; nothing here checks it. The session's own return value
// is passed back unchanged, and the session is not touched when the kind has no read.
int32_t CConfigKindTable::Get(CDeviceConfigSession& session, int32_t nKind, int32_t nChannel, int32_t nIndex,
                              uint8_t* pRecord)
{
    const Entry* e = Find(nKind);
    return e && e->get ? e->get(session, nChannel, nIndex, pRecord) : OLVAR_CLIENT_ERROR_NOT_SUPPORT;
}

// pRecord is not const because the session methods take plain pointers, so a caller that must keep
// its bytes unchanged passes a copy.
int32_t CConfigKindTable::Set(CDeviceConfigSession& session, int32_t nKind, int32_t nChannel,
                              uint8_t* pRecord)
{
    const Entry* e = Find(nKind);
    // Writes have no index of their own: the 0 only fills the common signature, and no set in the
    // table reads it.
    return e && e->set ? e->set(session, nChannel, 0, pRecord) : OLVAR_CLIENT_ERROR_NOT_SUPPORT;
}
