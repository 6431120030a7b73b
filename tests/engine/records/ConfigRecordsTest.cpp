/*
 * Pins the binary layout of the device configuration records: the size olvarConfigRecordSize gives
 * for a kind number, the sizeof of the struct behind it, and the offsets of selected fields. The
 * expected numbers are plain literals, so a changed member or packing shows up as a mismatch
 * instead of moving the expectation along with it. Kind numbers fall into three groups that the
 * tests keep apart: fixed records, records sized by the caller, and unknown kinds. A count then
 * ties the first two groups to kOlvarConfigKindSizes.
 */
#include "OlvarConfigTypes.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <iterator>

namespace {

struct KindCase
{
    // Several kinds may share one struct: 5 and 6 both use tagOlvar_NetEmailConfig, and 41, 43, 52
    // and 53 all use tagOlvar_EncodeMediaConfig. A change to such a struct therefore breaks more
    // than one row.
    int32_t kind;
    // Must stay a literal byte count. If it were computed from the struct, the size checks would
    // accept any layout.
    int32_t writtenSize;
    // Taken by the compiler, so it includes whatever padding the packing in force adds. Kinds 0
    // and 40 expect 158 and 14 bytes, neither a multiple of 4, so tail padding to 4 would show up
    // there.
    size_t recordSize;
};

// The documented kinds with the record size written for each, and the record type the kind uses.
const KindCase kKindCases[] = {
    {0, 158, sizeof(tagOlvar_SystemFunction)},
    {1, 1072, sizeof(tagOlvar_SysVersionInfo)},
    {2, 2980, sizeof(tagOlvar_NetworkConfig)},
    {3, 264, sizeof(tagOlvar_DASSerConfig)},
    {4, 84, sizeof(tagOlvar_OlvCloudConfig)},
    {5, 716, sizeof(tagOlvar_NetEmailConfig)},
    {6, 716, sizeof(tagOlvar_NetEmailConfig)},
    {7, 472, sizeof(tagOlvar_FtpServerConfig)},
    {8, 2048, sizeof(tagOlvar_DDNSServerConfig)},
    {9, 44, sizeof(tagOlvar_NetDDNSInConfig)},
    {10, 2048, sizeof(tagOlvar_DDNSServerConfig)},
    {11, 212, sizeof(tagOlvar_NetPPPoEConfig)},
    {12, 2980, sizeof(tagOlvar_NetworkConfig)},
    {13, 516, sizeof(tagOlvar_NetIPFiliterConfig)},
    {16, 216, sizeof(tagOlvar_NetNTPConfig)},
    {17, 1720, sizeof(tagOlvar_NetARSPConfigAll)},
    {18, 464, sizeof(tagOlvar_Net3GConfig)},
    {19, 208, sizeof(tagOlvar_NetMoblieConfig)},
    {20, 16, sizeof(tagOlvar_NetUPNPConfig)},
    {21, 420, sizeof(tagOlvar_DHCP_WIFI_CONFIG_INFO)},
    {22, 4484, sizeof(tagOlvar_NetWifiDeviceAll)},
    {23, 1380, sizeof(tagOlvar_NetAlarmServerConfigAll)},
    {24, 232, sizeof(tagOlvar_NetPMSConfig)},
    {25, 4, sizeof(tagOlvar_PhoneInfoNum)},
    {26, 56, sizeof(tagOlvar_NetShortMsgConfig)},
    {27, 140, sizeof(tagOlvar_NetMultiMediaMsgConfig)},
    {28, 228, sizeof(tagOlvar_NetOlvHeartbeatConfig)},
    {29, 140, sizeof(tagOlvar_NetBrevikConfig)},
    {30, 2104, sizeof(tagOlvar_NetKeyBoardConfig)},
    {31, 144, sizeof(tagOlvar_NetLocalSdkNetPlatformConfig)},
    {32, 9064, sizeof(tagOlvar_ASB_NET_VSP_Config)},
    {33, 212, sizeof(tagOlvar_NetVPNConfig)},
    {34, 168, sizeof(tagOlvar_IPAddressV6)},
    {35, 392, sizeof(tagOlvar_NetPlatformCommonCfg)},
    {36, 5224, sizeof(tagOlvar_DeviceStorageInfo)},
    {37, 1372, sizeof(tagOlvar_RecordSetting_Config)},
    {38, 1356, sizeof(tagOlvar_SnapshotConfig)},
    {39, 8812, sizeof(tagOlvar_GeneralConfig)},
    {40, 14, sizeof(tagOlvar_ResumeDefaultConfig)},
    {41, 3916304, sizeof(tagOlvar_EncodeMediaConfig)},
    {42, 1376640, sizeof(tagOlvar_OUTPUT_MODE_CONFIG_INFO)},
    {43, 3916304, sizeof(tagOlvar_EncodeMediaConfig)},
    {44, 17172, sizeof(tagOlvar_PTZConfig)},
    {45, 23288, sizeof(tagOlvar_CameraParamConfig)},
    {46, 12828, sizeof(tagOlvar_ExceptionHandling)},
    {47, 2720, sizeof(tagOlvar_MotionDetectConfig)},
    {48, 2580, sizeof(tagOlvar_BlindDetectConfig)},
    {49, 2576, sizeof(tagOlvar_VideoLossDetectConfig)},
    {50, 166432, sizeof(tagOlvar_AlarmInputConfig)},
    {51, 528, sizeof(tagOlvar_AlarmOutputConfig)},
    {52, 3916304, sizeof(tagOlvar_EncodeMediaConfig)},
    {53, 3916304, sizeof(tagOlvar_EncodeMediaConfig)},
    {54, 721972, sizeof(tagOlvar_UserManageInfo)},
    {55, 6536, sizeof(tagOlvar_DeviceUserInfo)},
    {56, 6468, sizeof(tagOlvar_UserGroupInfo)},
    {57, 6568, sizeof(tagOlvar_ConfigModifyUser)},
    {58, 6500, sizeof(tagOlvar_ConfigModifyGroup)},
    {59, 96, sizeof(tagOlvar_ConfigModifyPassword)},
    {60, 6536, sizeof(tagOlvar_DeviceUserInfo)},
    {61, 6468, sizeof(tagOlvar_UserGroupInfo)},
    {62, 721972, sizeof(tagOlvar_UserManageInfo)},
    {63, 1239336, sizeof(tagOlvar_DigitalChannelConfig)},
    {64, 216, sizeof(tagOlvar_Digital_RemoteChannelConfig)},
    {66, 220, sizeof(tagOlvar_IPSetConfig)},
    {67, 3256, sizeof(tagOlvar_UARTConfig)},
    {68, 3084, sizeof(tagOlvar_OtherToolFunctionConfig)},
    {69, 65604, sizeof(tagOlvar_DeviceImportAndExportConfig)},
    {70, 13696, sizeof(tagOlvar_NetDecorderChnStatusAll)},
    {71, 2188, sizeof(tagOlvar_ChannelModeConfig)},
};

// Kinds whose buffer is whatever the caller passes.
const int32_t kCallerSizedKinds[] = {65, 93};

TEST(ConfigKindTable, GivesTheWrittenSizeOfEveryKind)
{
    for (const KindCase& c : kKindCases) {
        // Names the kind in a failure message. EXPECT lets the loop go on, so one run lists all
        // the kinds that disagree.
        SCOPED_TRACE(c.kind);
        // The lookup and the struct are each compared with the same literal, so a failure tells
        // which of the two has moved.
        EXPECT_EQ(olvarConfigRecordSize(c.kind), c.writtenSize);
        EXPECT_EQ(c.recordSize, static_cast<size_t>(c.writtenSize));
    }
}

// Kind 65 fills the gap between 64 and 66 in kKindCases and 93 lies beyond its last kind, 71.
// Neither has a struct to measure, so the lookup must answer with the caller-sized constant
// instead of a record size.
TEST(ConfigKindTable, CallerSizedKindsHaveNoFixedRecord)
{
    for (int32_t kind : kCallerSizedKinds) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(olvarConfigRecordSize(kind), kOlvarConfigCallerSized);
    }
}

TEST(ConfigKindTable, HoldsExactlyTheDocumentedKinds)
{
    // 69 fixed rows and 2 caller-sized kinds make 71 entries. The size tests ask only about kinds
    // listed in this file, so without the count an extra entry in kOlvarConfigKindSizes would go
    // unnoticed. A new kind needs a row here as well.
    EXPECT_EQ(std::size(kOlvarConfigKindSizes), std::size(kKindCases) + std::size(kCallerSizedKinds));
}

TEST(ConfigKindTable, KindsWithoutHandlingAreUnknown)
{
    // The values probe the edges of the known kinds: -1 lies below the first, 14 and 15 fill the
    // gap between 13 and 16, 72 follows the last fixed kind, and 92 and 94 stand on either side of
    // the caller-sized 93.
    for (int32_t kind : {-1, 14, 15, 72, 80, 92, 94}) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(olvarConfigRecordSize(kind), kOlvarConfigUnknownKind);
    }
}

// Pairs the offset the compiler gives a field with the expected literal. A size check alone cannot
// see two members of equal size change places, or padding move inside a struct whose total stays
// the same.
struct OffsetCase
{
    // Used only to label a failure. Nothing links the text to the offsetof beside it, so the two
    // have to be edited together.
    const char* field;
    size_t actual;
    size_t documented;
};

// Offsets can be cross-checked against the sizes above: stPhoneInfoNum starts at 228 in the
// 232-byte tagOlvar_NetPMSConfig, which leaves exactly the 4 bytes listed for
// tagOlvar_PhoneInfoNum. Odd offsets such as 109 and 593 can hold only while those fields need no
// alignment.
const OffsetCase kOffsetCases[] = {
    {"RemoteServerConfig.Anonymity", offsetof(tagOlvar_RemoteServerConfig, Anonymity), 200},
    {"NetworkCommon.sMac", offsetof(tagOlvar_NetworkCommon, sMac), 109},
    {"NetworkConfig.stNetDHCPCpnfig", offsetof(tagOlvar_NetworkConfig, stNetDHCPCpnfig), 148},
    {"NetworkConfig.stNetOnvif", offsetof(tagOlvar_NetworkConfig, stNetOnvif), 352},
    {"NetworkConfig.stNetRTSPConfig", offsetof(tagOlvar_NetworkConfig, stNetRTSPConfig), 2568},
    {"NetEmailConfig.Title", offsetof(tagOlvar_NetEmailConfig, Title), 593},
    {"NetEmailConfig.Schedule", offsetof(tagOlvar_NetEmailConfig, Schedule), 660},
    {"DDNSServerConfig.ddnsConfig", offsetof(tagOlvar_DDNSServerConfig, ddnsConfig), 324},
    {"DDNSServerConfig.ddnsInConfig", offsetof(tagOlvar_DDNSServerConfig, ddnsInConfig), 2004},
    {"NetDDNSConfig.Server", offsetof(tagOlvar_NetDDNSConfig, Server), 132},
    {"Net3GConfig.bSIMState", offsetof(tagOlvar_Net3GConfig, bSIMState), 460},
    {"DHCP_WIFI_CONFIG_INFO.stWifi", offsetof(tagOlvar_DHCP_WIFI_CONFIG_INFO, stWifi), 136},
    {"NetPMSConfig.stPMSCfg", offsetof(tagOlvar_NetPMSConfig, stPMSCfg), 4},
    {"NetPMSConfig.stPhoneInfoNum", offsetof(tagOlvar_NetPMSConfig, stPhoneInfoNum), 228},
    {"NetMultiMediaMsgConfig.gateWayPort", offsetof(tagOlvar_NetMultiMediaMsgConfig, gateWayPort), 92},
    {"ASB_NET_VSP_Config.sCsPort", offsetof(tagOlvar_ASB_NET_VSP_Config, sCsPort), 66},
    {"ASB_NET_VSP_Config.iHsIntervalTime", offsetof(tagOlvar_ASB_NET_VSP_Config, iHsIntervalTime), 328},
    {"ASB_NET_VSP_Config.uiAlarmStateGpinEnable",
     offsetof(tagOlvar_ASB_NET_VSP_Config, uiAlarmStateGpinEnable), 9040},
    {"IPAddressV6.iPrefix", offsetof(tagOlvar_IPAddressV6, iPrefix), 164},
    {"DeviceStorageInfo.stStorageDeviceControl", offsetof(tagOlvar_DeviceStorageInfo, stStorageDeviceControl),
     5192},
    {"DriverInformation.fsType", offsetof(tagOlvar_DriverInformation, fsType), 152},
    {"RecordSetting_Config.stRecordStorageType", offsetof(tagOlvar_RecordSetting_Config, stRecordStorageType),
     1368},
    {"RecordConfig.typeMask", offsetof(tagOlvar_RecordConfig, typeMask), 1192},
    {"SnapshotConfig.typeMask", offsetof(tagOlvar_SnapshotConfig, typeMask), 1188},
    {"OtherToolFunctionConfig.stUpgradeConfig", offsetof(tagOlvar_OtherToolFunctionConfig, stUpgradeConfig),
     96},
    {"UpgradeConfig.stCloudUpgradeList", offsetof(tagOlvar_UpgradeConfig, stCloudUpgradeList), 104},
    {"DeviceUserInfo.name", offsetof(tagOlvar_DeviceUserInfo, name), 6468},
    {"UserManageInfo.groupList", offsetof(tagOlvar_UserManageInfo, groupList), 6408},
    {"UserManageInfo.userList", offsetof(tagOlvar_UserManageInfo, userList), 329812},
    {"DigitalChannelConfig.stDecordCfgs", offsetof(tagOlvar_DigitalChannelConfig, stDecordCfgs), 296},
    {"DigitalChannelConfig.stTimeSynParam", offsetof(tagOlvar_DigitalChannelConfig, stTimeSynParam), 1239080},
    {"NetDigitChnConfig.EnSynchResolution", offsetof(tagOlvar_NetDigitChnConfig, EnSynchResolution), 19352},
    {"NetDecorderConfigV3.SubRtspUrl", offsetof(tagOlvar_NetDecorderConfigV3, SubRtspUrl), 476},
    {"PTZConfig.stPtzConfig", offsetof(tagOlvar_PTZConfig, stPtzConfig), 3084},
    {"PTZConfig.stComm", offsetof(tagOlvar_PTZConfig, stComm), 13968},
    {"COMConfig.dstComm", offsetof(tagOlvar_COMConfig, dstComm), 44},
    {"UARTConfig.vCommProtocol", offsetof(tagOlvar_UARTConfig, vCommProtocol), 56},
    {"OUTPUT_MODE_CONFIG_INFO.stGeneralConfig", offsetof(tagOlvar_OUTPUT_MODE_CONFIG_INFO, stGeneralConfig),
     1367824},
    {"SystemFunction.vOtherFunction", offsetof(tagOlvar_SystemFunction, vOtherFunction), 91},
};

TEST(ConfigRecordLayout, KeyFieldsSitAtTheirDocumentedOffsets)
{
    for (const OffsetCase& c : kOffsetCases) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(c.actual, c.documented);
    }
}

} // namespace
