/*
 * Numbers the device configuration kinds and ties each to the record that travels in its buffer.
 * One macro list pairs kind with record and is expanded twice, first into a table of sizes that
 * can be searched with a kind known only at run time, then into a type map for code that fixes the
 * kind when it is compiled. Two kinds have no record and are added to the size table by hand. A
 * new kind with a record needs an enum value and one list row; a kind without one needs an enum
 * value and a table row.
 */
#pragma once

// The configuration kinds and the record each kind reads or writes.

#include "OlvarConfigRecords.h"

#include <cstdint>

// The values are explicit and have gaps: 14, 15 and 72 to 92 name no kind. A number from such a
// gap matches no row of the size table, so olvarConfigRecordSize(14) gives -1. Code that walks the
// range must expect this rather than take every number up to 93 for a kind.
enum tagOlvar_DeviceConfigType
{
    DeviceConfig_SystemFunction = 0,
    DeviceConfig_SystemVersion = 1,
    // Shares tagOlvar_NetworkConfig with DeviceConfig_NetRTSP, so the record type alone does not
    // tell the two apart.
    DeviceConfig_NetTCPIP = 2,
    DeviceConfig_NetDAS = 3,
    DeviceConfig_NetCloud = 4,
    DeviceConfig_NetEmail = 5,
    // Carries the same record as DeviceConfig_NetEmail, so one filled tagOlvar_NetEmailConfig fits
    // either kind.
    DeviceConfig_NetEmailTest = 6,
    DeviceConfig_NetFTP = 7,
    DeviceConfig_NetDDNS = 8,
    DeviceConfig_NetDDNS_ADDR_INFO = 9,
    // Takes the tagOlvar_DDNSServerConfig of DeviceConfig_NetDDNS, not the
    // tagOlvar_NetDDNSInConfig of the kind numbered just before it.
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
    // The spelling Decice is part of the identifier. The record list uses it too, so a change has
    // to be made in both places or the list no longer compiles.
    DeciceConfig_StorageInfo = 36,
    DeviceConfig_RecordConfig = 37,
    DeviceConfig_SnapConfig = 38,
    DeviceConfig_System = 39,
    DeviceConfig_ResumeDefault = 40,
    DeviceConfig_EncodeConfig = 41,
    // This kind and the next are sized by the encode record they take as input. The size found for
    // them says nothing about the length of the answer.
    DeviceConfig_OutputModeConfig = 42,
    DeviceConfig_EncodeConfigSnapshot = 43,
    // The largest of the account records: 721972 bytes, with room for 200 rights, 50 groups and 60
    // users. DeviceConfig_UserManagerRefrush has the same record.
    DeviceConfig_PTZConfig = 44,
    // Adding and deleting a user both carry a whole tagOlvar_DeviceUserInfo of 6536 bytes, whereas
    // modifying one carries 6568, since the present name takes 32 bytes in front of that record.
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
    // Has no row in the record list. Its size is looked up as 0, and KindRecord has no type for
    // it.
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

// One row of the size table. The size is a byte count above 0 for a kind with a record, or
// kOlvarConfigCallerSized. kOlvarConfigUnknownKind is not stored in a row; it is what a failed
// search returns.
struct OlvarConfigKindSize
{
    tagOlvar_DeviceConfigType kind;
    int32_t size;
};

// Every kind with its record, once: the size table and the type map KindRecord are made from it.
#define OLVAR_CONFIG_KIND_RECORDS(X)                                                                         \
    X(DeviceConfig_SystemFunction, tagOlvar_SystemFunction)                                                  \
    X(DeviceConfig_SystemVersion, tagOlvar_SysVersionInfo)                                                   \
    X(DeviceConfig_NetTCPIP, tagOlvar_NetworkConfig)                                                         \
    X(DeviceConfig_NetDAS, tagOlvar_DASSerConfig)                                                            \
    X(DeviceConfig_NetCloud, tagOlvar_OlvCloudConfig)                                                        \
    X(DeviceConfig_NetEmail, tagOlvar_NetEmailConfig)                                                        \
    X(DeviceConfig_NetEmailTest, tagOlvar_NetEmailConfig)                                                    \
    X(DeviceConfig_NetFTP, tagOlvar_FtpServerConfig)                                                         \
    X(DeviceConfig_NetDDNS, tagOlvar_DDNSServerConfig)                                                       \
    X(DeviceConfig_NetDDNS_ADDR_INFO, tagOlvar_NetDDNSInConfig)                                              \
    X(DeviceConfig_NetDDNS_APPLY, tagOlvar_DDNSServerConfig)                                                 \
    X(DeviceConfig_NetPPOE, tagOlvar_NetPPPoEConfig)                                                         \
    X(DeviceConfig_NetRTSP, tagOlvar_NetworkConfig)                                                          \
    X(DeviceConfig_NetIPFiliter, tagOlvar_NetIPFiliterConfig)                                                \
    X(DeviceConfig_NetNTP, tagOlvar_NetNTPConfig)                                                            \
    X(DeviceConfig_NetARSP, tagOlvar_NetARSPConfigAll)                                                       \
    X(DeviceConfig_Net3G, tagOlvar_Net3GConfig)                                                              \
    X(DeviceConfig_NetMobile, tagOlvar_NetMoblieConfig)                                                      \
    X(DeviceConfig_NetUPNP, tagOlvar_NetUPNPConfig)                                                          \
    X(DeviceConfig_NetWIFI, tagOlvar_DHCP_WIFI_CONFIG_INFO)                                                  \
    X(DeviceConfig_NetWIFI_SearchWifi, tagOlvar_NetWifiDeviceAll)                                            \
    X(DeviceConfig_NetAlarmCenter, tagOlvar_NetAlarmServerConfigAll)                                         \
    X(DeviceConfig_NetPMS, tagOlvar_NetPMSConfig)                                                            \
    X(DeviceConfig_NetPMSNum, tagOlvar_PhoneInfoNum)                                                         \
    X(DeviceConfig_NetPhone, tagOlvar_NetShortMsgConfig)                                                     \
    X(DeviceConfig_NetPhoneMultiMediaMsg, tagOlvar_NetMultiMediaMsgConfig)                                   \
    X(DeviceConfig_NetOlvHeartBeat, tagOlvar_NetOlvHeartbeatConfig)                                          \
    X(DeviceConfig_NetBrevik, tagOlvar_NetBrevikConfig)                                                      \
    X(DeviceConfig_NetKeyBoard, tagOlvar_NetKeyBoardConfig)                                                  \
    X(DeviceConfig_NetLocalSDKPlatForm, tagOlvar_NetLocalSdkNetPlatformConfig)                               \
    X(DeviceConfig_NetSPVMN, tagOlvar_ASB_NET_VSP_Config)                                                    \
    X(DeviceConfig_NetVPN, tagOlvar_NetVPNConfig)                                                            \
    X(DeviceConfig_NetIPV6, tagOlvar_IPAddressV6)                                                            \
    X(DeviceConfig_NetTUTKUUID, tagOlvar_NetPlatformCommonCfg)                                               \
    X(DeciceConfig_StorageInfo, tagOlvar_DeviceStorageInfo)                                                  \
    X(DeviceConfig_RecordConfig, tagOlvar_RecordSetting_Config)                                              \
    X(DeviceConfig_SnapConfig, tagOlvar_SnapshotConfig)                                                      \
    X(DeviceConfig_System, tagOlvar_GeneralConfig)                                                           \
    X(DeviceConfig_ResumeDefault, tagOlvar_ResumeDefaultConfig)                                              \
    X(DeviceConfig_EncodeConfig, tagOlvar_EncodeMediaConfig)                                                 \
    X(DeviceConfig_OutputModeConfig, tagOlvar_OUTPUT_MODE_CONFIG_INFO)                                       \
    X(DeviceConfig_EncodeConfigSnapshot, tagOlvar_EncodeMediaConfig)                                         \
    X(DeviceConfig_PTZConfig, tagOlvar_PTZConfig)                                                            \
    X(DeviceConfig_CameraParamConfig, tagOlvar_CameraParamConfig)                                            \
    X(DeviceConfig_ExceptionHandling, tagOlvar_ExceptionHandling)                                            \
    X(DeviceConfig_AlarmMotionDetect, tagOlvar_MotionDetectConfig)                                           \
    X(DeviceConfig_AlarmBlindDetect, tagOlvar_BlindDetectConfig)                                             \
    X(DeviceConfig_AlarmVideoLossDetect, tagOlvar_VideoLossDetectConfig)                                     \
    X(DeviceConfig_AlarmInput, tagOlvar_AlarmInputConfig)                                                    \
    X(DeviceConfig_AlarmOutput, tagOlvar_AlarmOutputConfig)                                                  \
    /* The bit-rate queries take an encode record and answer with a table of their own. */                   \
    X(DeviceConfig_EncodeConfigBitRateVlaue, tagOlvar_EncodeMediaConfig)                                     \
    X(DeviceConfig_EncodeConfigFrameChange, tagOlvar_EncodeMediaConfig)                                      \
    X(DeviceConfig_UserManager, tagOlvar_UserManageInfo)                                                     \
    X(DeviceConfig_UserManagerAddUser, tagOlvar_DeviceUserInfo)                                              \
    X(DeviceConfig_UserManagerAddGroup, tagOlvar_UserGroupInfo)                                              \
    X(DeviceConfig_UserManagerModifyUser, tagOlvar_ConfigModifyUser)                                         \
    X(DeviceConfig_UserManagerModifyGroup, tagOlvar_ConfigModifyGroup)                                       \
    X(DeviceConfig_UserManagerModifyPassword, tagOlvar_ConfigModifyPassword)                                 \
    X(DeviceConfig_UserManagerDeleteUser, tagOlvar_DeviceUserInfo)                                           \
    X(DeviceConfig_UserManagerDeleteGroup, tagOlvar_UserGroupInfo)                                           \
    X(DeviceConfig_UserManagerRefrush, tagOlvar_UserManageInfo)                                              \
    X(DeviceConfig_DigitalChannel, tagOlvar_DigitalChannelConfig)                                            \
    X(DeviceConfig_DigRemoteChannel, tagOlvar_Digital_RemoteChannelConfig)                                   \
    X(DeviceConfig_DigitalChannel_SetIP, tagOlvar_IPSetConfig)                                               \
    X(DeviceConfig_UartConfig, tagOlvar_UARTConfig)                                                          \
    X(DeviceConfig_OtherToolFunction, tagOlvar_OtherToolFunctionConfig)                                      \
    X(DeviceConfig_ImportAndExportDeviceConfig, tagOlvar_DeviceImportAndExportConfig)                        \
    X(DeviceConfig_DigitalChannelStatus, tagOlvar_NetDecorderChnStatusAll)                                   \
    X(DeviceConfig_DigitalChannelMode, tagOlvar_ChannelModeConfig)

// Each sizeof is a constant converted to int32_t inside braces, so a record too large for int32_t
// would stop the build instead of wrapping. For example, DeviceConfig_UserManagerModifyPassword
// becomes the row {59, 96}. The two rows after the list are written out because they have no
// record to measure. A kind's number is not its index, and the rows are not sorted: 16 sits at
// index 14, and 65 stands after 71.
inline constexpr OlvarConfigKindSize kOlvarConfigKindSizes[] = {
#define OLVAR_CONFIG_KIND_SIZE(kind, record) {kind, sizeof(record)},
    OLVAR_CONFIG_KIND_RECORDS(OLVAR_CONFIG_KIND_SIZE)
#undef OLVAR_CONFIG_KIND_SIZE
        {DeviceConfig_DigitalChannel_SearchDevice, kOlvarConfigCallerSized},
    {DeviceConfig_CHANNELTILE_DOT, kOlvarConfigCallerSized},
};

// The record a kind carries, for code that names the kind when it is compiled; a kind with no record
// of its own (one the caller sizes) has none.
template <int32_t Kind> struct KindRecord;
// Each row becomes a full specialization, so KindRecord<DeviceConfig_NetNTP>::type is
// tagOlvar_NetNTPConfig. The primary template is declared but not defined, so naming type for 65,
// 93 or an unused number fails to compile.
#define OLVAR_CONFIG_KIND_RECORD(kind, record)                                                               \
    template <> struct KindRecord<kind>                                                                      \
    {                                                                                                        \
        using type = record;                                                                                 \
    };
// A kind listed twice would specialize the same template twice, which the compiler rejects, so
// this expansion also keeps repeated list rows out of the size table. The rows added there by hand
// are outside this check.
OLVAR_CONFIG_KIND_RECORDS(OLVAR_CONFIG_KIND_RECORD)
#undef OLVAR_CONFIG_KIND_RECORD

// The record size of a kind: kOlvarConfigCallerSized or kOlvarConfigUnknownKind for the others.
constexpr int32_t olvarConfigRecordSize(int32_t kind)
{
    // A linear search in which the first match wins. Being constexpr, it can also run at compile
    // time, as in a static_assert on a record's size.
    for (const OlvarConfigKindSize& entry : kOlvarConfigKindSizes) {
        // The enum is unscoped, so its value converts to an integer here and the caller may pass
        // any int32_t, whether or not it names a kind.
        if (entry.kind == kind)
            return entry.size;
    }
    // Reached for gap numbers, negatives and values past 93. A caller has to tell this -1 from the
    // 0 of a caller-sized kind before using the result as a length: 59 gives 96, 65 gives 0 and 72
    // gives -1.
    return kOlvarConfigUnknownKind;
}
