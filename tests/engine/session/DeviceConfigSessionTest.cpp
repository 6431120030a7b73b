/*
 * Checks that device configuration survives a trip through the session to a simulated device and
 * back. A table describes each configuration kind as a byte record with a getter, an optional
 * setter and an offset to inspect, so one loop can treat unrelated record types alike. Separate
 * tests cover buffer limits, user and storage actions, searches, bit rates and error codes. The
 * fixture gives each test one started device and one session bound to it, and most calls are
 * expected to return 1 on success and a client error code otherwise.
 */
#include "Sarnic.h"
#include "SessionFixture.h"
#include "WaitFor.h"
#include "sdkconnect/CErrorParser.h"
#include "session/CDeviceConfigSession.h"

#include <gtest/gtest.h>

#include <chrono>

#include <cstddef>
#include <functional>
#include <vector>

namespace {

using Op = std::function<int32_t(CDeviceConfigSession&, uint8_t*)>;

// The cast checks nothing, so the buffer behind p must hold at least sizeof(T) bytes. The table
// keeps to this by storing the record's size beside the calls that use it.
template <typename T> T* R(uint8_t* p)
{
    return reinterpret_cast<T*>(p);
}

// One configuration kind: the record it reads, where a changed field sits in it, how it reads and how it
// writes (none for kinds only read), and for read-only kinds what the new device says there.
struct Case
{
    // Labels the failure trace and becomes the second byte of the marker that the round trip
    // writes. It is not passed to the session, so the getter and setter alone decide what is
    // requested.
    int kind;
    std::size_t size;
    // A byte offset from the start of the record. The round trip requires field + 8 to stay within
    // size.
    std::size_t field;
    Op get;
    // Left empty, this turns the case into a read-only one, and expected is compared instead of a
    // written marker.
    Op set;
    // Compared from field onwards and only for its own length, so a short list checks just the
    // first bytes there.
    std::vector<uint8_t> expected = {};
};

// Builds a case for getters and setters that take nothing but the record. The member pointers are
// captured by value because the lambdas live on in the table after this call returns. The field
// defaults to offset 8; kinds whose byte 8 is not suitable pass their own offset.
template <typename T>
Case NetCase(int kind, int32_t (CDeviceConfigSession::*get)(T*), int32_t (CDeviceConfigSession::*set)(T*),
             std::size_t field = 8)
{
    return {kind, sizeof(T), field, [get](CDeviceConfigSession& s, uint8_t* p) { return (s.*get)(R<T>(p)); },
            [set](CDeviceConfigSession& s, uint8_t* p) { return (s.*set)(R<T>(p)); }};
}

// Keeps the terminating zero, so a comparison also proves that the device's text ends there:
// "V1.0.0.devsim" gives 14 bytes, not 13.
std::vector<uint8_t> Text(const char* t)
{
    return std::vector<uint8_t>(t, t + std::strlen(t) + 1);
}

using S = CDeviceConfigSession;

const std::vector<Case>& Cases()
{
    // Kind 12 reads the whole network record but writes only the RTSP part inside it. Its setter
    // therefore gets p + kRtsp, and its marker sits at kRtsp + 8, which is byte 8 of that inner
    // record.
    constexpr std::size_t kRtsp = offsetof(tagOlvar_NetworkConfig, stNetRTSPConfig);
    // Entries are written out in full where a call needs more than the record, such as a channel
    // number, or where there is no setter. Some kinds share a getter: 41 and 43 differ in the
    // number they pass, 1 and 0, while 54 and 62 read one user record at two offsets and expect 3
    // users and 2 groups as little-endian integers.
    static const std::vector<Case> cases = {
        {0,
         sizeof(tagOlvar_SystemFunction),
         0,
         [](S& s, uint8_t* p) { return s.GetSysFunction(R<tagOlvar_SystemFunction>(p)); },
         nullptr,
         {1}},
        {1, sizeof(tagOlvar_SysVersionInfo), 0,
         [](S& s, uint8_t* p) { return s.GetSystemVersionInfo(R<tagOlvar_SysVersionInfo>(p)); }, nullptr,
         Text("V1.0.0.devsim")},
        NetCase<tagOlvar_NetworkConfig>(2, &S::GetNetTCPIPConfig, &S::SetNetTCPIPConfig, 4),
        NetCase<tagOlvar_DASSerConfig>(3, &S::GetNetDASConfig, &S::SetNetDASConfig),
        NetCase<tagOlvar_OlvCloudConfig>(4, &S::GetNetCloudConfig, &S::SetNetCloudConfig),
        NetCase<tagOlvar_NetEmailConfig>(5, &S::GetNetEmailConfig, &S::SetNetEmailConfig),
        NetCase<tagOlvar_FtpServerConfig>(7, &S::GetNetFTPConfig, &S::SetNetFTPConfig),
        NetCase<tagOlvar_DDNSServerConfig>(8, &S::GetNetDDNSConfig, &S::SetNetDDNSConfig,
                                           offsetof(tagOlvar_DDNSServerConfig, ddnsConfig) + 8),
        NetCase<tagOlvar_NetPPPoEConfig>(11, &S::GetNetPPOEConfig, &S::SetNetPPOEConfig),
        {12, sizeof(tagOlvar_NetworkConfig), kRtsp + 8,
         [](S& s, uint8_t* p) { return s.GetNetTCPIPConfig(R<tagOlvar_NetworkConfig>(p)); },
         [](S& s, uint8_t* p) { return s.SetNetRTSPConfig(R<tagOlvar_NetRTSPConfig>(p + kRtsp)); }},
        NetCase<tagOlvar_NetIPFiliterConfig>(13, &S::GetNetIPFiliterConfig, &S::SetNetIPFiliterConfig),
        NetCase<tagOlvar_NetNTPConfig>(16, &S::GetNetNTPConfig, &S::SetNetNTPConfig),
        NetCase<tagOlvar_NetARSPConfigAll>(17, &S::GetNetARSPConfig, &S::SetNetARSPConfig),
        NetCase<tagOlvar_Net3GConfig>(18, &S::GetNetN3GConfig, &S::SetNet3GConfig),
        NetCase<tagOlvar_NetMoblieConfig>(19, &S::GetNetMobileConfig, &S::SetNetMobileConfig),
        NetCase<tagOlvar_NetUPNPConfig>(20, &S::GetNetUPNPConfig, &S::SetNetUPNPConfig, 4),
        NetCase<tagOlvar_DHCP_WIFI_CONFIG_INFO>(21, &S::GetNetWIFIConfig, &S::SetNetWIFIConfig),
        {22, sizeof(tagOlvar_NetWifiDeviceAll), 4,
         [](S& s, uint8_t* p) { return s.SearchWifiDevices(R<tagOlvar_NetWifiDeviceAll>(p)); }, nullptr,
         Text("devsim-lab")},
        NetCase<tagOlvar_NetAlarmServerConfigAll>(23, &S::GetNetAlarmCenterConfig,
                                                  &S::SetNetAlarmCenterConfig),
        NetCase<tagOlvar_NetPMSConfig>(24, &S::GetNetPMSConfig, &S::SetNetPMSConfig),
        NetCase<tagOlvar_NetShortMsgConfig>(26, &S::GetNetPhoneConfig, &S::SetNetPhoneConfig),
        NetCase<tagOlvar_NetMultiMediaMsgConfig>(27, &S::GetNetPhoneMultiMediaMsg,
                                                 &S::SetNetPhoneMultiMediaMsg),
        NetCase<tagOlvar_NetOlvHeartbeatConfig>(28, &S::GetNetOlvHeartbeatConfig,
                                                &S::SetNetOlvHeartbeatConfig),
        NetCase<tagOlvar_NetBrevikConfig>(29, &S::GetNetBrevikConfig, &S::SetNetBrevikConfig),
        NetCase<tagOlvar_NetKeyBoardConfig>(30, &S::GetNetKeyBoardConfig, &S::SetNetKeyBoardConfig),
        NetCase<tagOlvar_NetLocalSdkNetPlatformConfig>(31, &S::GetNetLocalSdkNetPlatformConfig,
                                                       &S::SetNetLocalSdkNetPlatformConfig),
        NetCase<tagOlvar_ASB_NET_VSP_Config>(32, &S::GetNetSPVMNConfig, &S::SetNetSPVMNConfig),
        NetCase<tagOlvar_NetVPNConfig>(33, &S::GetNetVPNConfig, &S::SetNetVPNConfig),
        NetCase<tagOlvar_IPAddressV6>(34, &S::GetNetIpv6Config, &S::SetNetIpv6Config),
        NetCase<tagOlvar_NetPlatformCommonCfg>(35, &S::GetNeTUTKUUIDConfig, &S::SetNeTUTKUUIDConfig),
        {36,
         sizeof(tagOlvar_DeviceStorageInfo),
         offsetof(tagOlvar_DeviceStorageInfo, stDeviceStorageInfoAll),
         [](S& s, uint8_t* p) { return s.GetStorageInfo(R<tagOlvar_DeviceStorageInfo>(p)); },
         nullptr,
         {1}},
        {37, sizeof(tagOlvar_RecordSetting_Config), 8,
         [](S& s, uint8_t* p) { return s.GetRecordSettingInfo(R<tagOlvar_RecordSetting_Config>(p), 1); },
         [](S& s, uint8_t* p) { return s.SetRecordSettingInfo(R<tagOlvar_RecordSetting_Config>(p), 1); }},
        {38, sizeof(tagOlvar_SnapshotConfig), 8,
         [](S& s, uint8_t* p) { return s.GetSnapshotConfig(R<tagOlvar_SnapshotConfig>(p), 1); },
         [](S& s, uint8_t* p) { return s.SetSnapshotConfig(R<tagOlvar_SnapshotConfig>(p), 1); }},
        NetCase<tagOlvar_GeneralConfig>(39, &S::GetSystemConfig, &S::SetSystemConfig,
                                        offsetof(tagOlvar_GeneralConfig, stConfigNormal.sMachineName)),
        {40,
         sizeof(tagOlvar_ResumeDefaultConfig),
         0,
         [](S& s, uint8_t* p) { return s.GetResumeDefaultConfig(R<tagOlvar_ResumeDefaultConfig>(p)); },
         nullptr,
         {1, 1, 1}},
        {41, sizeof(tagOlvar_EncodeMediaConfig), offsetof(tagOlvar_EncodeMediaConfig, nExpendCodeMode),
         [](S& s, uint8_t* p) { return s.GetEncodeConfig(R<tagOlvar_EncodeMediaConfig>(p), 1); },
         [](S& s, uint8_t* p) { return s.SetEncodeConfig(1, R<tagOlvar_EncodeMediaConfig>(p)); }},
        {42, sizeof(tagOlvar_OUTPUT_MODE_CONFIG_INFO), 1000000,
         [](S& s, uint8_t* p) {
             // The marker for this kind lies 1000000 bytes in, so the round trip fails if only the
             // front of this large record is carried over.
             return s.GetEncodeOutputModecConfig(0, R<tagOlvar_OUTPUT_MODE_CONFIG_INFO>(p));
         },
         [](S& s, uint8_t* p) {
             return s.SetEncodeOutputModeConfig(0, R<tagOlvar_OUTPUT_MODE_CONFIG_INFO>(p));
         }},
        {43, sizeof(tagOlvar_EncodeMediaConfig), 8,
         [](S& s, uint8_t* p) { return s.GetEncodeConfig(R<tagOlvar_EncodeMediaConfig>(p), 0); },
         [](S& s, uint8_t* p) { return s.SetEncodeConfig(0, R<tagOlvar_EncodeMediaConfig>(p)); }},
        NetCase<tagOlvar_PTZConfig>(44, &S::GetPTZConfig, &S::SetPTZConfig),
        {45, sizeof(tagOlvar_CameraParamConfig), 8,
         [](S& s, uint8_t* p) { return s.GetCameraParamConfig(1, R<tagOlvar_CameraParamConfig>(p)); },
         [](S& s, uint8_t* p) { return s.SetCameraConfig(1, R<tagOlvar_CameraParamConfig>(p)); }},
        NetCase<tagOlvar_ExceptionHandling>(46, &S::GetExceptionHandling, &S::SetExceptionHandling),
        {47, sizeof(tagOlvar_MotionDetectConfig), 8,
         [](S& s, uint8_t* p) { return s.GetAlarmMotionDetectConfig(1, R<tagOlvar_MotionDetectConfig>(p)); },
         [](S& s, uint8_t* p) { return s.SetAlarmMotionDetectConfig(1, R<tagOlvar_MotionDetectConfig>(p)); }},
        {48, sizeof(tagOlvar_BlindDetectConfig), 8,
         [](S& s, uint8_t* p) { return s.GetAlarmBlindDetectConfig(1, R<tagOlvar_BlindDetectConfig>(p)); },
         [](S& s, uint8_t* p) { return s.SetAlarmBlindDetectConfig(1, R<tagOlvar_BlindDetectConfig>(p)); }},
        {49, sizeof(tagOlvar_VideoLossDetectConfig), 8,
         [](S& s, uint8_t* p) {
             // The setter must pass the same leading 1 as this getter, or the marker would be
             // written to one place and looked for in another.
             return s.GetAlarmVideoLossDetectConfig(1, R<tagOlvar_VideoLossDetectConfig>(p));
         },
         [](S& s, uint8_t* p) {
             return s.SetAlarmVideoLossDetectConfig(1, R<tagOlvar_VideoLossDetectConfig>(p));
         }},
        {50, sizeof(tagOlvar_AlarmInputConfig), 100000,
         [](S& s, uint8_t* p) { return s.GetAlarmInputConfig(1, 2, R<tagOlvar_AlarmInputConfig>(p)); },
         [](S& s, uint8_t* p) { return s.SetAlarmInputConfig(1, 2, R<tagOlvar_AlarmInputConfig>(p)); }},
        {51, sizeof(tagOlvar_AlarmOutputConfig), 8,
         [](S& s, uint8_t* p) { return s.GetAlarmOutputConfig(0, R<tagOlvar_AlarmOutputConfig>(p)); },
         [](S& s, uint8_t* p) { return s.SetAlarmOutputConfig(0, R<tagOlvar_AlarmOutputConfig>(p)); }},
        {54,
         sizeof(tagOlvar_UserManageInfo),
         offsetof(tagOlvar_UserManageInfo, userNum),
         [](S& s, uint8_t* p) { return s.GetUserManagerConfig(R<tagOlvar_UserManageInfo>(p)); },
         nullptr,
         {3, 0, 0, 0}},
        {62,
         sizeof(tagOlvar_UserManageInfo),
         offsetof(tagOlvar_UserManageInfo, groupNum),
         [](S& s, uint8_t* p) { return s.GetUserManagerConfig(R<tagOlvar_UserManageInfo>(p)); },
         nullptr,
         {2, 0, 0, 0}},
        NetCase<tagOlvar_DigitalChannelConfig>(63, &S::GetDigitalChannelConfig, &S::SetDigitalChannelConfig,
                                               1200000),
        {64,
         sizeof(tagOlvar_Digital_RemoteChannelConfig),
         0,
         [](S& s, uint8_t* p) {
             // Only the first letter of the version text is compared, so a change to the rest of
             // the version does not break this case.
             return s.GetDigRemoteChannelConfig(R<tagOlvar_Digital_RemoteChannelConfig>(p));
         },
         nullptr,
         {'V'}}, // the recorder's version text
        NetCase<tagOlvar_UARTConfig>(67, &S::GetUartConfig, &S::SetUartConfig, 3000),
        {68, sizeof(tagOlvar_OtherToolFunctionConfig), 8,
         [](S& s, uint8_t* p) {
             // The getter is given the size of the larger record, while the setter below takes the
             // same bytes as the smaller auto-maintain record. The marker at offset 8 has to fall
             // inside that leading part to come back.
             return s.GetAutoMaintainConfig(p, sizeof(tagOlvar_OtherToolFunctionConfig));
         },
         [](S& s, uint8_t* p) { return s.SetAutoMaintainConfig(R<tagOlvar_AutoMaintainConfigInfo>(p)); }},
        {70,
         sizeof(tagOlvar_NetDecorderChnStatusAll),
         0,
         [](S& s, uint8_t* p) {
             // Expecting a zero here still proves something, because the round trip fills the
             // buffer with 0xEE before it reads.
             return s.GetNetDecorderChnStatusConfig(R<tagOlvar_NetDecorderChnStatusAll>(p));
         },
         nullptr,
         {0}},
        NetCase<tagOlvar_ChannelModeConfig>(71, &S::GetChannelModeConfig, &S::SetChannelModeConfig),
    };
    // The table is built on the first call and shared from then on, so the returned reference
    // stays valid for the rest of the run.
    return cases;
}

class DeviceConfigSessionTest : public SessionFixture
{
protected:
    void SetUp() override
    {
        SessionFixture::SetUp();
        m_ids = StartDevices(1);
        // A failed assertion in SetUp keeps the test body from running, so no test uses an empty
        // m_session or an id that does not exist.
        ASSERT_EQ(m_ids.size(), 1u);
        m_session = std::make_unique<CDeviceConfigSession>(QString::number(m_ids[0]), m_ids[0]);
    }
    void TearDown() override
    {
        // The session goes first, while the fixture it was started on is still up.
        m_session.reset();
        SessionFixture::TearDown();
    }

    std::vector<int32_t> m_ids;
    std::unique_ptr<CDeviceConfigSession> m_session;
};

// A device's reply can miss the engine's own wait on a loaded machine; a request that timed out is
// asked again, within a generous bound.
int32_t Answered(const std::function<int32_t()>& request)
{
    // Starting from the timeout code means that if the bound runs out, the caller gets a timeout
    // and its own assertion fails.
    int32_t result = OLVAR_CLIENT_ERROR_TIMEOUT;
    WaitFor(
        [&] {
            result = request();
            // Only a timeout is worth another try. Another error ends the wait at once and is
            // handed back as it is, so a refused request does not use up the 60 seconds.
            return result != OLVAR_CLIENT_ERROR_TIMEOUT;
        },
        std::chrono::seconds(60));
    return result;
}

// Reads each record, plants a marker in it, writes it back and reads it again into a fresh buffer.
// Kinds without a setter stop after the first read.
TEST_F(DeviceConfigSessionTest, EveryKindRoundTripsThroughTheDevice)
{
    for (const Case& c : Cases()) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind);
        // The 0xEE fill differs from the expected bytes in the table, so a getter that reports
        // success without filling the field is caught.
        std::vector<uint8_t> record(c.size, 0xEE);
        ASSERT_EQ(Answered([&] { return c.get(*m_session, record.data()); }), 1);
        // Guards the raw copy below: the marker is 4 bytes long, and this leaves 8 bytes from the
        // field to the end of the record.
        ASSERT_LE(c.field + 8, c.size);
        if (!c.set) {
            EXPECT_TRUE(
                std::equal(c.expected.begin(), c.expected.end(), record.begin() + std::ptrdiff_t(c.field)));
            continue;
        }
        // The kind number makes each marker different, so a record stored under the wrong kind
        // shows up. Kind 2 writes 4B 02 00 00, which reads as 587 in a little-endian integer, and
        // the zeros also end the value if the field is text.
        const std::vector<uint8_t> value = {'K', uint8_t(c.kind), 0, 0};
        // The marker goes into the record just read, so the other fields return to the device with
        // the values it reported.
        std::copy(value.begin(), value.end(), record.begin() + std::ptrdiff_t(c.field));
        ASSERT_EQ(Answered([&] { return c.set(*m_session, record.data()); }), 1);
        // A fresh zeroed buffer means the marker can only have come from the device, not from the
        // record that was sent.
        std::vector<uint8_t> back(c.size, 0);
        ASSERT_EQ(Answered([&] { return c.get(*m_session, back.data()); }), 1);
        EXPECT_TRUE(std::equal(value.begin(), value.end(), back.begin() + std::ptrdiff_t(c.field)));
    }
}

TEST_F(DeviceConfigSessionTest, NetworkDefaultsMatchTheSimulatedAddress)
{
    tagOlvar_NetworkConfig net{};
    ASSERT_EQ(m_session->GetNetTCPIPConfig(&net), 1);
    // The simulated device's address ends in 2, and the port it reports must be the one the
    // simulator listens on, which is why the port is asked for and not written as a constant.
    EXPECT_EQ(net.stNetCommon.HostIP.c[3], 2);
    EXPECT_EQ(net.stNetCommon.TCPPort, m_sim->DevicePort(0));
    // The names record is not initialised, so the call must be asserted before any title is read
    // from it.
    tagOlvar_ChannelNameConfigAll names;
    ASSERT_EQ(m_session->GetChannelNameByDevice(&names), 1);
    EXPECT_STREQ(names.channelTitle[0], "CAM1");
}

TEST_F(DeviceConfigSessionTest, LibraryRecordsLargerThanTheEngineRecordStayInside)
{
    // The buffer is large enough for the bigger tool record, but the call is told only the smaller
    // size. The first byte after that size must keep its 0xAB, which shows that the copy stopped
    // at the given length.
    std::vector<uint8_t> buffer(sizeof(tagOlvar_OtherToolFunctionConfig), 0xAB);
    ASSERT_EQ(m_session->GetAutoMaintainConfig(buffer.data(), sizeof(tagOlvar_AutoMaintainConfigInfo)), 1);
    EXPECT_EQ(buffer[sizeof(tagOlvar_AutoMaintainConfigInfo)], 0xAB);
    // A length of 10 is too short for the record and is refused with a parameter error.
    EXPECT_EQ(m_session->GetAutoMaintainConfig(buffer.data(), 10), OLVAR_CLIENT_ERROR_PARAM);

    // This getter takes no length, so 64 spare bytes follow the record, and the first and last of
    // them are checked for overwriting.
    std::vector<uint8_t> uart(sizeof(tagOlvar_UARTConfig) + 64, 0xAB);
    ASSERT_EQ(m_session->GetUartConfig(R<tagOlvar_UARTConfig>(uart.data())), 1);
    EXPECT_EQ(uart[sizeof(tagOlvar_UARTConfig)], 0xAB);
    EXPECT_EQ(uart.back(), 0xAB);
}

TEST_F(DeviceConfigSessionTest, ActionsReachTheDevice)
{
    tagOlvar_NetEmailConfig mail{};
    EXPECT_EQ(m_session->SetNetEmailTestConfig(&mail), 1);

    tagOlvar_NetPMSConfig pms{};
    pms.stPhoneInfoNum.nNum = 5;
    ASSERT_EQ(m_session->SetNetPMSConfig(&pms), 1);
    // The device was just given the number 5. Clearing with 0 and reading back into the same
    // record, which still holds 5, shows that the 0 came from the device.
    tagOlvar_PhoneInfoNum none{0};
    ASSERT_EQ(m_session->ClearPMSPhoneInfoNum(&none), 1);
    ASSERT_EQ(m_session->GetNetPMSConfig(&pms), 1);
    EXPECT_EQ(pms.stPhoneInfoNum.nNum, 0);

    tagOlvar_DeviceUserInfo user{};
    std::strcpy(user.name, "guard");
    std::strcpy(user.Groupname, "user");
    EXPECT_EQ(m_session->SetAddUserInfo(&user), 1);
    // A second add with the same name must be rejected. The user stays in place for the password
    // check below and is deleted near the end of this block.
    EXPECT_EQ(m_session->SetAddUserInfo(&user), OLVAR_CLIENT_ERROR_CONFIG_REJECTED);
    tagOlvar_ConfigModifyPassword password{};
    std::strcpy(password.sUserName, "guard");
    std::strcpy(password.Password, "bad");
    EXPECT_EQ(m_session->SetModifyPasswordInfo(&password), OLVAR_CLIENT_ERROR_PASSWORD);
    tagOlvar_UserGroupInfo group{};
    std::strcpy(group.name, "night");
    EXPECT_EQ(m_session->SetAddGroupInfo(&group), 1);
    tagOlvar_ConfigModifyGroup renamed{};
    // The rename names the old group in GroupName and the new one in Group. The delete that
    // follows passes renamed.Group, so it asks for "late", not "night".
    std::strcpy(renamed.GroupName, "night");
    std::strcpy(renamed.Group.name, "late");
    EXPECT_EQ(m_session->SetModifyGroupInfo(&renamed), 1);
    EXPECT_EQ(m_session->SetDeleteGroupInfo(&renamed.Group), 1);
    EXPECT_EQ(m_session->SetDeleteUserInfo(&user), 1);
    // The user is already gone, so a repeated delete has its own code, distinct from the one for a
    // rejected duplicate.
    EXPECT_EQ(m_session->SetDeleteUserInfo(&user), OLVAR_CLIENT_ERROR_CONFIG_NOT_PRESENT);

    tagOlvar_DeviceStorageInfo storage{};
    ASSERT_EQ(m_session->GetStorageInfo(&storage), 1);
    // Only the control part of the record just read is replaced. The result is then looked up on
    // the first disk's first partition, after a fresh read.
    storage.stStorageDeviceControl = {
        OLVAR_STORAGE_DEVICE_CONTROL_SETTYPE, 0, 0, FileSystemDriverType_Read, {}};
    EXPECT_EQ(m_session->SetDiskCtlInfo(&storage), 1);
    ASSERT_EQ(m_session->GetStorageInfo(&storage), 1);
    EXPECT_EQ(storage.stDeviceStorageInfoAll.vStorageDeviceInfoAll[0].diPartitions[0].iDriverType,
              FileSystemDriverType_Read);

    tagOlvar_GeneralConfig general{};
    ASSERT_EQ(m_session->GetSystemConfig(&general), 1);
    std::strcpy(general.stConfigNormal.sMachineName, "moved");
    ASSERT_EQ(m_session->SetSystemConfig(&general), 1);
    // The export has to be taken while the name is "moved" and before the reset. The reset brings
    // back "dev0", so finding "moved" again after the import shows that the exported data restored
    // it.
    auto exported = std::make_unique<tagOlvar_DeviceImportAndExportConfig>();
    ASSERT_EQ(m_session->GetExportConfig(exported.get()), 1);
    tagOlvar_ResumeDefaultConfig defaults{};
    defaults.stSetDefaultCfgTypes.vDefaultFactory = 1;
    ASSERT_EQ(m_session->SetResumeDefaultConfig(&defaults), 1);
    ASSERT_EQ(m_session->GetSystemConfig(&general), 1);
    EXPECT_STREQ(general.stConfigNormal.sMachineName, "dev0");
    ASSERT_EQ(m_session->SetImportConfig(exported.get()), 1);
    ASSERT_EQ(m_session->GetSystemConfig(&general), 1);
    EXPECT_STREQ(general.stConfigNormal.sMachineName, "moved");

    tagOlvar_IPSetConfig address{};
    EXPECT_EQ(m_session->SetDigitalChannelDeviceIP(&address), 1);
}

TEST_F(DeviceConfigSessionTest, SearchesAndBitRates)
{
    // The number of slots is passed along with the array. The entries are not inspected, since the
    // test asks only that the search succeeds.
    std::vector<tagOlvar_NetworkCommon> found(4);
    ASSERT_EQ(
        Answered([&] { return m_session->SearchDigitalChannelDevices(found.data(), int32_t(found.size())); }),
        1);
    auto list = std::make_unique<tagOlvar_NetDevList>();
    ASSERT_EQ(Answered([&] {
                  return m_session->SearchDigitalChannelDevicesByProtocol(list.get(),
                                                                          OLVAR_PROTOCOL_LOCALSEARCH);
              }),
              1);
    // An empty result is accepted; a negative count is not.
    EXPECT_GE(list->vNetDevNum, 0);

    // This record is the basis for both rate queries below, so it has to be read from the device
    // first.
    auto encode = std::make_unique<tagOlvar_EncodeMediaConfig>();
    ASSERT_EQ(Answered([&] { return m_session->GetEncodeConfig(encode.get(), 0); }), 1);
    // Starting from zeros, a positive first entry proves that the call filled the list.
    int32_t rates[32] = {};
    ASSERT_EQ(m_session->GetEncodeConfigBitRateValue(encode.get(), 0, 0, rates), 1);
    EXPECT_GT(rates[0], 0);
    // A copy of the first main format, so changing its resolution leaves the encode record as the
    // device reported it. Resolution 14 must offer a higher first rate than the device's current
    // format.
    tagOlvar_VIDEO_FORMAT hd = encode->stEncodeCfgs.vEncodeConfigAll[0].dstMainFmt[0].vfFormat;
    hd.iResolution = 14;
    int32_t hdRates[32] = {};
    ASSERT_EQ(m_session->GetEncodeConfigFrameChanged(encode.get(), 0, &hd, 0, hdRates), 1);
    EXPECT_GT(hdRates[0], rates[0]);
    // A resolution value of 99 has to give an error, and the test accepts any negative code.
    hd.iResolution = 99;
    EXPECT_LT(m_session->GetEncodeConfigFrameChanged(encode.get(), 0, &hd, 0, hdRates), 0);
}

TEST_F(DeviceConfigSessionTest, OfflineRemovedAndForeignDevicesGiveClearCodes)
{
    CDataCenter* data = CDataCenter::Instance();
    const auto setVendor = [&](int32_t vendor) {
        data->ChangeDevcInfo(m_ids[0], [&](Olvar_DeviceInfo& d) { d.vendorType = vendor; });
    };
    tagOlvar_GeneralConfig general{};
    // A null record is reported as a parameter error while the device is still online, so this
    // cannot be confused with the offline code below.
    EXPECT_EQ(m_session->GetSystemConfig(nullptr), OLVAR_CLIENT_ERROR_PARAM);
    char unknown[16] = {};
    // Goes to the library directly with kind 77, which the table above does not use, and checks
    // how the parser turns the library's failure into a client code.
    EXPECT_EQ(CErrorParser::ParseError(Sarnic_GetNetServiceConfigInfo(unknown, 77, m_ids[0]), 0),
              OLVAR_CLIENT_ERROR_NOT_SUPPORT);

    tagOlvar_DeviceStorageInfo storage{};
    setVendor(DeviceVendor_DH);
    EXPECT_EQ(m_session->SetDiskCtlInfo(&storage), OLVAR_CLIENT_ERROR_NOT_SUPPORT);
    // The vendor is put back so that the following failures come from the missing login and not
    // from the vendor.
    setVendor(DeviceVendor_Olv);

    // The handle is saved because the next step zeroes it. With a handle of 0, both reading and
    // writing must report the device as offline.
    const int32_t handle = data->FindDevcInfo(m_ids[0]).value().loginHandle;
    data->ChangeDevcInfo(m_ids[0], [](Olvar_DeviceInfo& d) { d.loginHandle = 0; });
    EXPECT_EQ(m_session->GetSystemConfig(&general), OLVAR_CLIENT_ERROR_OFFLINE);
    EXPECT_EQ(m_session->SetSystemConfig(&general), OLVAR_CLIENT_ERROR_OFFLINE);
    // With the real handle back in place, the last check meets a device that has stopped while its
    // record still looks logged in. Only a negative result is required there, not a particular
    // code.
    data->ChangeDevcInfo(m_ids[0], [&](Olvar_DeviceInfo& d) { d.loginHandle = handle; });

    m_sim->StopDevice(0);
    EXPECT_LT(m_session->GetSystemConfig(&general), 0);
}

} // namespace
