/*
 * Runs the Sarnic configuration calls against a simulated device. Each test has a DornaLink login
 * and registers a get and a save callback under kKey; Sarnic calls reach the device through these
 * callbacks, which forward to DornaLinkGet and DornaLinkSet. The user pointer given to Sarnic_init
 * leads a callback back to its login. The login must therefore exist before Sarnic_init, and the
 * registration is removed before the logout.
 */
#include "Sarnic.h"
#include "DevsimConfigCommands.h"
#include "DevsimProtocol.h"
#include "DevsimTestKit.h"
#include "DornaLink.h"
#include "OlvarConfigRecords.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace cfg = devsim::cfg;

namespace {

// Identifies the registration made by Sarnic_init; the calls that follow must pass the same key to
// reach its callbacks.
constexpr int32_t kKey = 7;

// Gives each test a fresh simulator, login and registration, so changes to the configuration do
// not carry over to the next test. Two flags let a test disturb the callbacks.
class SarnicTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The tests rely on the two digital channels, for instance for the names D1 and D2.
        m_sim = StartDevSim(1, [](int, DevsimDeviceConfig& c) { c.digitalChannels = 2; });
        // A fatal failure in SetUp skips the test body, but TearDown still runs.
        ASSERT_TRUE(m_sim);
        m_login = DornaLinkLogin(m_sim->DeviceAddress(0), m_sim->DevicePort(0));
        ASSERT_GT(m_login, 0);
        ASSERT_EQ(Sarnic_init(&SarnicTest::Get, &SarnicTest::Save, this, kKey), SARNIC_OK);
    }
    // Goes in the reverse order of SetUp: first the callbacks that use this object and its login,
    // then the login, and the simulator last, so that the device is still there for the logout.
    void TearDown() override
    {
        Sarnic_UnInit(kKey);
        DornaLinkLogout(m_login);
        m_sim.reset();
    }

    // Static because the library takes a plain function; user is the fixture passed to
    // Sarnic_init. When offline it returns 0 and leaves the returned count untouched.
    static int32_t Get(int32_t command, int32_t channel, char* buf, int32_t size, void* user,
                       int32_t* returned)
    {
        auto* self = static_cast<SarnicTest*>(user);
        if (self->m_offline)
            return 0;
        const int32_t r = DornaLinkGet(self->m_login, command, channel, buf, size, returned);
        // Reports one byte less than the device sent, so the length no longer matches the record
        // the library asked for.
        if (self->m_shortReply)
            --*returned;
        return r;
    }
    // Fails with a negative code when offline, where Get fails with 0; the tests expect
    // SARNIC_ERR_NOT_LOGIN for both.
    static int32_t Save(int32_t command, int32_t channel, char* buf, int32_t size, void* user, int32_t)
    {
        auto* self = static_cast<SarnicTest*>(user);
        if (self->m_offline)
            return -3;
        return DornaLinkSet(self->m_login, command, channel, buf, size);
    }

    std::unique_ptr<CDevSim> m_sim;
    int32_t m_login = 0;
    bool m_offline = false;
    // Read by Get alone, so saves are not affected by it.
    bool m_shortReply = false;
};

// Serves the test that has no fixture. Here user points to the login number itself, so that
// variable must outlive the registration.
int32_t SarnicRecorderGet(int32_t command, int32_t channel, char* buf, int32_t size, void* user,
                          int32_t* returned)
{
    return DornaLinkGet(*static_cast<int32_t*>(user), command, channel, buf, size, returned);
}

int32_t SarnicRecorderSave(int32_t command, int32_t channel, char* buf, int32_t size, void* user, int32_t)
{
    return DornaLinkSet(*static_cast<int32_t*>(user), command, channel, buf, size);
}

// Views a record of one header as the matching type of the other without copying, so what the
// library writes lands in the caller's object. This holds only while both declarations have the
// same layout.
template <typename L, typename E> L* Lib(E& engine)
{
    return reinterpret_cast<L*>(&engine);
}

TEST_F(SarnicTest, NewDeviceDefaultsNameItsAddressAndVersion)
{
    tagOlvar_NetworkConfig net{};
    ASSERT_EQ(Sarnic_GetNetCommonConfigInfo(Lib<NET_CONFIG_INFO>(net), kKey), SARNIC_OK);
    EXPECT_STREQ(net.stNetCommon.HostName, "dev0");
    // The address bytes are stored in reading order, so c[0] is the first number of the dotted
    // address and c[3] the last.
    EXPECT_EQ(net.stNetCommon.HostIP.c[0], 127);
    EXPECT_EQ(net.stNetCommon.HostIP.c[3], 2);
    EXPECT_EQ(net.stNetCommon.TCPPort, m_sim->DevicePort(0));
    EXPECT_STREQ(net.stNetCommon.sMac, "00:12:31:aa:bb:00");

    tagOlvar_GeneralConfig general{};
    ASSERT_EQ(Sarnic_GetGeneralConfigInfo(Lib<GENERAL_CONFIG_INFO>(general), kKey), SARNIC_OK);
    EXPECT_STREQ(general.stConfigNormal.sMachineName, "dev0");

    tagOlvar_SysVersionInfo version{};
    ASSERT_EQ(Sarnic_GetSystemVirsionInfo(Lib<SYSTEM_VIRSION_INFO>(version), kKey), SARNIC_OK);
    EXPECT_STREQ(version.strVirsion, "V1.0.0.devsim");
    EXPECT_STREQ(version.stAbilitySerialNo.serialNo, "DEVSIM0000");
    EXPECT_EQ(version.nByChannelCount, 2);

    tagOlvar_ChannelNameConfigAll names{};
    ASSERT_EQ(Sarnic_GetChannelName(Lib<SDK_ChannelNameConfigAll>(names), kKey), SARNIC_OK);
    EXPECT_STREQ(names.channelTitle[1], "CAM2");
    // The digital channels follow the two analog ones, each with a name of its own.
    EXPECT_STREQ(names.channelTitle[2], "D1");
    EXPECT_STREQ(names.channelTitle[3], "D2");
    // Two analog and two digital channels fill titles 0 to 3, so index 4 is the first unused one.
    EXPECT_STREQ(names.channelTitle[4], "");
}

TEST_F(SarnicTest, LargeRecordsTravelInPiecesAndComeBackWhole)
{
    auto encode = std::make_unique<tagOlvar_EncodeMediaConfig>();
    ASSERT_EQ(Sarnic_GetEncodeConfigInfo(Lib<ENCODE_CONFIG_INFO>(*encode), 1, kKey), SARNIC_OK);
    tagOlvar_VIDEO_FORMAT& main = encode->stEncodeCfgs.vEncodeConfigAll[1].dstMainFmt[0].vfFormat;
    EXPECT_EQ(main.iResolution, 4); // 176 x 144
    EXPECT_EQ(main.nFPS, 25);
    // One change in a channel's format and one in the last piece show that a save carries more
    // than the start of the record.
    main.nBitRate = 777;
    encode->nMainResolution[31] = 31; // in the last piece
    ASSERT_EQ(Sarnic_SaveEncodeConfigInfo(1, Lib<ENCODE_CONFIG_INFO>(*encode), kKey), SARNIC_OK);
    // Pieces are numbered from 0, so the last one is the count less one. Finding it in the
    // simulator for channel 1 shows that the save reached the device in pieces.
    EXPECT_TRUE(m_sim->Config(0, cfg::ChunkCommand(cfg::kEncode, cfg::ChunkCount(cfg::kEncode) - 1), 1));

    // Reading into a second, zeroed record makes sure the compared bytes come from the device and
    // not from the edited copy.
    auto back = std::make_unique<tagOlvar_EncodeMediaConfig>();
    ASSERT_EQ(Sarnic_GetEncodeConfigInfo(Lib<ENCODE_CONFIG_INFO>(*back), 1, kKey), SARNIC_OK);
    EXPECT_EQ(std::memcmp(back.get(), encode.get(), sizeof *back), 0);

    int32_t rates[SARNIC_BITRATE_VALUES] = {};
    // Set beforehand to show that the call leaves this entry as it was.
    rates[7] = 1;
    ASSERT_EQ(Sarnic_GetCodeStreamValue(Lib<ENCODE_CONFIG_INFO>(*back), 1, 0, rates, kKey), SARNIC_OK);
    // Integer division cuts at each step: 176 * 144 * 25 is 633600, divided by 10000 gives 63,
    // times 3 is 189, and a quarter of that is 47.
    EXPECT_EQ(rates[1], 176 * 144 * 25 / 10000 * 3 / 4);
    EXPECT_LT(rates[0], rates[5]);
    EXPECT_EQ(rates[7], 1);
}

TEST_F(SarnicTest, NetworkServicesBySelector)
{
    tagOlvar_NetRTSPConfig rtsp{};
    ASSERT_EQ(Sarnic_GetNetServiceConfigInfo(&rtsp, 19, kKey), SARNIC_OK);
    // Fills the whole record with one pattern, so the comparison below covers each of its bytes.
    // Reading it back through the common network record shows that both calls work on the same
    // stored configuration.
    std::memset(&rtsp, 0x5A, sizeof rtsp);
    ASSERT_EQ(Sarnic_SaveNetServiceConfigInfo(&rtsp, 19, kKey), SARNIC_OK);
    tagOlvar_NetworkConfig net{};
    ASSERT_EQ(Sarnic_GetNetCommonConfigInfo(Lib<NET_CONFIG_INFO>(net), kKey), SARNIC_OK);
    EXPECT_EQ(std::memcmp(&net.stNetRTSPConfig, &rtsp, sizeof rtsp), 0);

    tagOlvar_NetPMSConfig pms{};
    ASSERT_EQ(Sarnic_GetNetServiceConfigInfo(&pms, 29, kKey), SARNIC_OK);
    tagOlvar_NetPMSConfig changed = pms;
    changed.stPhoneInfoNum.nNum = 9;
    // For selector 29 the save is given a pointer 4 bytes into the record, while the get fills it
    // from its start.
    ASSERT_EQ(Sarnic_SaveNetServiceConfigInfo(reinterpret_cast<uint8_t*>(&changed) + 4, 29, kKey), SARNIC_OK);
    // Selector 1005 takes just the small phone number record. The count saved as 9 above must read
    // back as 0 through selector 29.
    tagOlvar_PhoneInfoNum clear{0};
    ASSERT_EQ(Sarnic_SaveNetServiceConfigInfo(&clear, 1005, kKey), SARNIC_OK);
    tagOlvar_NetPMSConfig back{};
    ASSERT_EQ(Sarnic_GetNetServiceConfigInfo(&back, 29, kKey), SARNIC_OK);
    EXPECT_EQ(back.stPhoneInfoNum.nNum, 0);

    // Selector 1001 can be read but not saved, as the last check shows; 77 is refused as an
    // unknown selector.
    tagOlvar_DDNSServerConfig ddns{};
    ASSERT_EQ(Sarnic_GetNetServiceConfigInfo(&ddns, 1001, kKey), SARNIC_OK);
    EXPECT_EQ(ddns.nTypeNum, 2);
    EXPECT_STREQ(ddns.vDDNSType[0], "Oray");

    char any[64] = {};
    EXPECT_EQ(Sarnic_GetNetServiceConfigInfo(any, 77, kKey), SARNIC_ERR_NOT_SUPPORT);
    EXPECT_EQ(Sarnic_SaveNetServiceConfigInfo(any, 1001, kKey), SARNIC_ERR_NOT_SUPPORT);
}

TEST_F(SarnicTest, UserAndGroupActions)
{
    tagOlvar_DeviceUserInfo user{};
    std::strcpy(user.name, "guard");
    std::strcpy(user.passWord, "pw");
    std::strcpy(user.Groupname, "user");
    EXPECT_EQ(Sarnic_AddUserInfo(*Lib<_USER_INFO>(user), kKey), SARNIC_OK);
    // The name is taken by now. The device's own code comes back instead of one of the SARNIC
    // codes.
    EXPECT_EQ(Sarnic_AddUserInfo(*Lib<_USER_INFO>(user), kKey), devsim::code::kValidateError);

    tagOlvar_ConfigModifyPassword password{};
    std::strcpy(password.sUserName, "guard");
    // The attempt with a wrong old password must change nothing, which the success with the first
    // password then confirms.
    std::strcpy(password.Password, "wrong");
    std::strcpy(password.NewPassword, "new");
    EXPECT_EQ(Sarnic_ModifyPassword(*Lib<_CONF_MODIFY_PSW>(password), kKey), devsim::code::kPasswordNotValid);
    std::strcpy(password.Password, "pw");
    EXPECT_EQ(Sarnic_ModifyPassword(*Lib<_CONF_MODIFY_PSW>(password), kKey), SARNIC_OK);

    auto users = std::make_unique<tagOlvar_UserManageInfo>();
    ASSERT_EQ(Sarnic_GetUserManagerConfigInfo(Lib<_USER_MANAGE_INFO>(*users), kKey), SARNIC_OK);
    // The new user comes after the three that the device has from the start, hence index 3.
    ASSERT_EQ(users->userNum, 4);
    EXPECT_STREQ(users->userList[3].name, "guard");
    EXPECT_STREQ(users->userList[3].passWord, "new");

    EXPECT_EQ(Sarnic_DeleteGroupInfo("user", kKey), devsim::code::kValidateError); // still has members
    EXPECT_EQ(Sarnic_DeleteUserInfo("guard", kKey), SARNIC_OK);
    // Deleting the same user again must report that it is gone, not succeed quietly.
    EXPECT_EQ(Sarnic_DeleteUserInfo("guard", kKey), devsim::code::kConfigNotExist);
}

TEST_F(SarnicTest, DiskControlActsOnTheStorageRecord)
{
    tagOlvar_DeviceStorageInfo storage{};
    ASSERT_EQ(Sarnic_GetDiskInfo(Lib<STORAGEDEVICEINFO_CONFIG>(storage), kKey), SARNIC_OK);
    // The third value selects the partition: the new driver type is looked for in diPartitions[1]
    // below.
    storage.stStorageDeviceControl = {
        OLVAR_STORAGE_DEVICE_CONTROL_SETTYPE, 0, 1, FileSystemDriverType_Redundant, {}};
    ASSERT_EQ(Sarnic_SetDiskCtlInfo(Lib<STORAGEDEVICEINFO_CONFIG>(storage), kKey), SARNIC_OK);
    storage.stStorageDeviceControl = {
        OLVAR_STORAGE_DEVICE_CONTROL_CLEAR, 0, -1, OLVAR_STORAGE_DEVICE_CLEAR_DATA, {}};
    ASSERT_EQ(Sarnic_SetDiskCtlInfo(Lib<STORAGEDEVICEINFO_CONFIG>(storage), kKey), SARNIC_OK);
    // Repeats the clear request with a serial number that the device does not have.
    storage.stStorageDeviceControl.iSerialNo = 5;
    EXPECT_EQ(Sarnic_SetDiskCtlInfo(Lib<STORAGEDEVICEINFO_CONFIG>(storage), kKey), SARNIC_ERR_PARAM);

    // Read into a new record, since the one used for the requests still holds the values from
    // before them.
    tagOlvar_DeviceStorageInfo back{};
    ASSERT_EQ(Sarnic_GetDiskInfo(Lib<STORAGEDEVICEINFO_CONFIG>(back), kKey), SARNIC_OK);
    const tagOlvar_StorageDisk& disk = back.stDeviceStorageInfoAll.vStorageDeviceInfoAll[0];
    // The type set first is still there after the clear, which resets the remaining space and not
    // the partition's type.
    EXPECT_EQ(disk.diPartitions[1].iDriverType, FileSystemDriverType_Redundant);
    EXPECT_EQ(disk.diPartitions[0].uiRemainSpace, disk.diPartitions[0].uiTotalSpace);
}

// Follows the machine name from dev0 to renamed, back to dev0 through the defaults, and to renamed
// again through the import. The export must be taken after the rename and before the reset, or the
// import would have nothing to bring back.
TEST_F(SarnicTest, DefaultsExportAndImport)
{
    tagOlvar_GeneralConfig general{};
    ASSERT_EQ(Sarnic_GetGeneralConfigInfo(Lib<GENERAL_CONFIG_INFO>(general), kKey), SARNIC_OK);
    std::strcpy(general.stConfigNormal.sMachineName, "renamed");
    ASSERT_EQ(Sarnic_SaveGeneralConfigInfo(Lib<GENERAL_CONFIG_INFO>(general), kKey), SARNIC_OK);

    auto exported = std::make_unique<tagOlvar_DeviceImportAndExportConfig>();
    ASSERT_EQ(Sarnic_GetExportConfigInfo(Lib<DEVICEIMPORTANDEXPORT_CONFIG>(*exported), kKey), SARNIC_OK);
    EXPECT_STREQ(exported->sVersion, "V1.0.0.devsim");

    tagOlvar_ResumeDefaultConfig defaults{};
    ASSERT_EQ(Sarnic_GetDefaultSetInfo(Lib<RESUME_DEFAULT_INFO>(defaults), kKey), SARNIC_OK);
    // Marks the general settings for the reset; the other kinds keep the values just read from the
    // device.
    defaults.stSetDefaultCfgTypes.vSetDefaultKinds[OLVAR_DEFAULT_CFG_GENERAL] = 1;
    ASSERT_EQ(Sarnic_ResumeDefault(Lib<RESUME_DEFAULT_INFO>(defaults), kKey), SARNIC_OK);
    ASSERT_EQ(Sarnic_GetGeneralConfigInfo(Lib<GENERAL_CONFIG_INFO>(general), kKey), SARNIC_OK);
    EXPECT_STREQ(general.stConfigNormal.sMachineName, "dev0");

    ASSERT_EQ(Sarnic_SaveImportConfigInfo(Lib<DEVICEIMPORTANDEXPORT_CONFIG>(*exported), kKey), SARNIC_OK);
    ASSERT_EQ(Sarnic_GetGeneralConfigInfo(Lib<GENERAL_CONFIG_INFO>(general), kKey), SARNIC_OK);
    EXPECT_STREQ(general.stConfigNormal.sMachineName, "renamed");

    // One byte more than the buffer can hold, so the import must refuse the length.
    exported->dwLen = sizeof exported->pConfigBuf + 1;
    EXPECT_EQ(Sarnic_SaveImportConfigInfo(Lib<DEVICEIMPORTANDEXPORT_CONFIG>(*exported), kKey),
              devsim::code::kInvalidFormat);
}

TEST_F(SarnicTest, UnreachableDevicesAndBadRepliesAreErrors)
{
    tagOlvar_NetworkConfig net{};
    // Each flag is tried on its own, as an offline Get returns before it looks at m_shortReply.
    m_shortReply = true;
    EXPECT_EQ(Sarnic_GetNetCommonConfigInfo(Lib<NET_CONFIG_INFO>(net), kKey), SARNIC_ERR_PARAM);
    m_shortReply = false;
    m_offline = true;
    EXPECT_EQ(Sarnic_GetNetCommonConfigInfo(Lib<NET_CONFIG_INFO>(net), kKey), SARNIC_ERR_NOT_LOGIN);
    EXPECT_EQ(Sarnic_SaveNetCommonConfigInfo(Lib<NET_CONFIG_INFO>(net), kKey), SARNIC_ERR_NOT_LOGIN);
    // Nothing is registered under this key, and that gives the same error as an unreachable
    // device.
    EXPECT_EQ(Sarnic_GetNetCommonConfigInfo(Lib<NET_CONFIG_INFO>(net), kKey + 1), SARNIC_ERR_NOT_LOGIN);
    // The device is still offline here, yet the null pointer is what gets reported, so the
    // argument is checked before the device is asked.
    EXPECT_EQ(Sarnic_GetNetCommonConfigInfo(nullptr, kKey), SARNIC_ERR_PARAM);
}

} // namespace

// What a new recorder offers its encode and channel pages: codecs and sizes for both streams with an
// encoding budget, its remote channel abilities, and digital channel states that follow its channels.
TEST(SarnicRecorderTest, EncodeOffersRemoteAbilitiesAndChannelStatesOfANewRecorder)
{
    std::unique_ptr<CDevSim> sim = StartDevSim(1, [](int, DevsimDeviceConfig& c) { c.digitalChannels = 2; });
    ASSERT_TRUE(sim);
    // The callbacks get the address of this variable, so it has to stay in scope until
    // Sarnic_UnInit.
    int32_t login = DornaLinkLogin(sim->DeviceAddress(0), sim->DevicePort(0));
    ASSERT_GT(login, 0);
    ASSERT_EQ(Sarnic_init(&SarnicRecorderGet, &SarnicRecorderSave, &login, kKey), SARNIC_OK);

    auto encode = std::make_unique<tagOlvar_EncodeMediaConfig>();
    ASSERT_EQ(Sarnic_GetEncodeConfigInfo(Lib<ENCODE_CONFIG_INFO>(*encode), 0, kKey), SARNIC_OK);
    EXPECT_EQ(encode->stEncodeCfgs.vEncodeConfigAll[0].dstMainFmt[0].vfFormat.iCompression,
              cfg::kCompressionH264);
    EXPECT_TRUE(encode->nMainCodeMode[7] && encode->nMainCodeMode[8] && encode->nExpendCodeMode[8]);
    // The arrays are indexed by resolution number, with a nonzero entry for an offered size. The
    // main stream has both 14 and 4, the extra stream only 4 of these two.
    EXPECT_TRUE(encode->nMainResolution[14] && encode->nMainResolution[4]);
    EXPECT_FALSE(encode->nExpendResolution[14]);
    EXPECT_TRUE(encode->nExpendResolution[4]);
    EXPECT_EQ(encode->stEncodeAbility.iMaxEncodePower, cfg::kEncodePower);
    // The entry for channel 0 and main resolution 14 is a mask of extra stream sizes. The shift
    // binds tighter than the mask, so this reads bit 4: a value of 16 would give 1.
    EXPECT_EQ(encode->stEncodeAbility.ExImageSizePerChannelEx[0][14] >> 4 & 1u, 1u);

    tagOlvar_Digital_RemoteChannelConfig remote{};
    ASSERT_EQ(Sarnic_GetDigRemoteChannelInfo(Lib<DIGITAL_CHANNAEL_REMOTE_CHANNEL_INFO>(remote), kKey),
              SARNIC_OK);
    EXPECT_TRUE(remote.bLocalSeachSupport);
    EXPECT_EQ(remote.stNetCommon.HostIP.c[0], 127);

    auto digital = std::make_unique<tagOlvar_DigitalChannelConfig>();
    ASSERT_EQ(Sarnic_GetDigChannelInfo(Lib<DIGIT_CHANNEL_CONFIG_INFO>(*digital), kKey), SARNIC_OK);
    EXPECT_EQ(digital->nDigCount, 2);
    EXPECT_EQ(digital->nGenChnCount, 2);
    tagOlvar_NetDigitChnConfig& second = digital->stDecordCfgs.DigitChnConf[1];
    // Only the second digital channel is enabled and given an address, so the states below must
    // differ: the first stays NoConfig and the second becomes Connected.
    second.Enable = 1;
    std::strcpy(second.NetDecorderConf[0].Address, "127.0.0.9");
    ASSERT_EQ(Sarnic_SaveDigChannelInfo(Lib<DIGIT_CHANNEL_CONFIG_INFO>(*digital), kKey), SARNIC_OK);

    tagOlvar_NetDecorderChnStatusAll states{};
    ASSERT_EQ(Sarnic_GetDecorderChannelState(Lib<SDK_NetDecorderChnStatusAll>(states), kKey), SARNIC_OK);
    EXPECT_STREQ(states.ChnStatusAll[0].ChnName, "D1");
    EXPECT_STREQ(states.ChnStatusAll[0].pStatus, "NoConfig");
    EXPECT_STREQ(states.ChnStatusAll[1].pStatus, "Connected");
    EXPECT_STREQ(states.ChnStatusAll[2].ChnName, "");
    // Without the fixture the test cleans up itself, with the registration first because its
    // callbacks read login. The simulator goes last, when sim leaves scope.
    Sarnic_UnInit(kKey);
    DornaLinkLogout(login);
}
