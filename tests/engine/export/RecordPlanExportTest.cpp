/*
 * Exercises the exported client functions for recording plans, window plans, record and alarm
 * settings, the update check and argument refusal. The round-trip tests write a record through a
 * setter, read it back into a separate one, and compare fields. Tests on RecordPlanExportTest
 * start with the administrator logged in, while those on UpdateCheckTest run against two simulated
 * cloud servers whose ports must be handed over before any call uses them. The last test calls the
 * exports with null or overlong arguments through a table of deferred calls.
 */
#include "CCloudSim.h"
#include "CIniSettings.h"
#include "ExportsFixture.h"
#include "store/CGlobalAppData.h"
#include "store/CPlayWndInfo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

class RecordPlanExportTest : public ExportsFixture
{
protected:
    void SetUp() override
    {
        // The base setup comes first because the login uses the engine and home directory that the
        // fixture provides. RecordSettingsRoundTripAndReachTheUsersSettings relies on this login,
        // since it looks for the settings in the admin user's own folder.
        ExportsFixture::SetUp();
        LoginAdmin();
    }
};

// Builds a plan slot whose address, port and stream type are fixed, so tests vary only the device
// and channel. The slot number lID and nVendorType keep their {} defaults; a test that depends on
// either must set it itself.
Olvar_HevloDevice PlanSlot(int device, int channel)
{
    Olvar_HevloDevice slot{};
    slot.lDeviceID = device;
    slot.nChannel = channel;
    std::strcpy(slot.szDeviceName, "cam");
    std::strcpy(slot.szIP, "127.0.0.9");
    slot.nPort = 34567;
    slot.nStreamType = StreamType_Extra;
    return slot;
}

TEST_F(RecordPlanExportTest, PlanDevicesAndWeeksRoundTrip)
{
    // Both slots carry the same default lID, yet the listing must show two entries, so adding with
    // that default takes a further slot and does not overwrite the first.
    ASSERT_EQ(Olvar_Client_AddHevloDevice(PlanSlot(3, 1)), 1);
    ASSERT_EQ(Olvar_Client_AddHevloDevice(PlanSlot(4, 0)), 1);
    Olvar_HevloDevice planned[kHevloSlotCount]{};
    ASSERT_EQ(Olvar_Client_GetAllHevloDevices(planned, 1), 1) << "the caller's capacity bounds the copy";
    ASSERT_EQ(Olvar_Client_GetAllHevloDevices(planned, kHevloSlotCount), 2);
    // Wiping the second entry makes the later szDeviceName check meaningful: "cam" can only be
    // there if the call with capacity 0 wrote it again.
    planned[1] = {};
    ASSERT_EQ(Olvar_Client_GetAllHevloDevices(planned, 0), 2) << "0 stands for a buffer of every slot";
    EXPECT_EQ(planned[0].lDeviceID, 3);
    EXPECT_EQ(planned[0].nStreamType, StreamType_Extra);
    EXPECT_STREQ(planned[1].szDeviceName, "cam");

    Olvar_HevloTime week{};
    week.lDevID = 3;
    week.nChannel = 1;
    week.stRecordPanInfo[2].nPeriodNum = 1;
    // The record type is a set of flags, so two kinds of recording share one period. Only day
    // index 2 is filled; day 3 must read back as type 0, which shows that periods stay on their
    // own day.
    week.stRecordPanInfo[2].stHevloInfoDay[0] = {HevloRecord_Regular | HevloRecord_Motion, 3600, 7200};
    ASSERT_EQ(Olvar_Client_AddHevloTime(&week), 1);
    Olvar_HevloTime read{};
    ASSERT_EQ(Olvar_Client_GetHevloTimeByIDandChannel(&read, 3, 1), 1);
    EXPECT_EQ(read.stRecordPanInfo[2].stHevloInfoDay[0].nRecordType,
              HevloRecord_Regular | HevloRecord_Motion);
    EXPECT_EQ(read.stRecordPanInfo[2].stHevloInfoDay[0].nStartTime, 3600);
    EXPECT_EQ(read.stRecordPanInfo[2].stHevloInfoDay[0].nEndTime, 7200);
    EXPECT_EQ(read.stRecordPanInfo[3].stHevloInfoDay[0].nRecordType, 0);
    EXPECT_EQ(Olvar_Client_RemoveHevloTime(3, 1), 1);
    // Only the return value counts here, because read still holds the week fetched earlier. The
    // test accepts any result other than 1 for a removed week.
    EXPECT_NE(Olvar_Client_GetHevloTimeByIDandChannel(&read, 3, 1), 1);

    // An emptied slot names no device, so no device field is checked; it leaves the listing.
    Olvar_HevloDevice empty{};
    // The lID taken from the listing picks the slot to empty, here the one of device 3. Device 4
    // then moves from planned[1] to planned[0] in the next listing.
    empty.lID = planned[0].lID;
    empty.lDeviceID = -1;
    empty.nChannel = -1;
    ASSERT_EQ(Olvar_Client_AddHevloDevice(empty), 1);
    ASSERT_EQ(Olvar_Client_GetAllHevloDevices(planned, 0), 1);
    EXPECT_EQ(planned[0].lDeviceID, 4);
}

// A plan slot takes the vendors a device may be added with, and for a listed device only its own.
TEST_F(RecordPlanExportTest, PlanSlotsTakeOnlyOfferedVendorsAndTheListedDevicesOwn)
{
    const int listed =
        Olvar_Client_AddDeviceByIP("127.0.0.9", 34567, "admin", "pw", DeviceVendor_DH, "cam", 0);
    ASSERT_GT(listed, 0);
    Olvar_HevloDevice slot = PlanSlot(listed, 0);
    // None of these is the DH vendor the device was added with. HK is in the list on purpose: it
    // is accepted below for an unlisted device, so its refusal here comes from the mismatch with
    // the listed one.
    for (int vendor : {int(DeviceVendor_HH), int(DeviceVendor_JC), int(DeviceVendor_iCatch),
                       int(DeviceVendor_Olv), int(DeviceVendor_HK)}) {
        slot.nVendorType = vendor;
        EXPECT_EQ(Olvar_Client_AddHevloDevice(slot), OLVAR_CLIENT_ERROR_PARAM) << "vendor " << vendor;
    }
    Olvar_HevloDevice planned[kHevloSlotCount]{};
    // A refused add must not leave a half-written slot behind, so the plan is still empty after
    // five attempts.
    EXPECT_EQ(Olvar_Client_GetAllHevloDevices(planned, 0), 0);
    slot.nVendorType = DeviceVendor_DH;
    EXPECT_EQ(Olvar_Client_AddHevloDevice(slot), 1);
    // The test added a single device, so listed + 100 matches no entry in the device list and only
    // the general vendor rule applies: JC is refused and HK accepted. With the DH slot that makes
    // two.
    Olvar_HevloDevice unlisted = PlanSlot(listed + 100, 0);
    unlisted.nVendorType = DeviceVendor_JC;
    EXPECT_EQ(Olvar_Client_AddHevloDevice(unlisted), OLVAR_CLIENT_ERROR_PARAM);
    unlisted.nVendorType = DeviceVendor_HK;
    EXPECT_EQ(Olvar_Client_AddHevloDevice(unlisted), 1);
    EXPECT_EQ(Olvar_Client_GetAllHevloDevices(planned, 0), 2);
}

TEST_F(RecordPlanExportTest, WindowPlansRoundTrip)
{
    HevloUnit unit{};
    // A valid channel without a stored plan gives -1, which differs from the parameter error that
    // a null record gets.
    EXPECT_EQ(Olvar_Client_GetHevlo(4, &unit), -1);
    unit._nChannel = 4;
    unit._bEnabled = 1;
    // 0x3e has bits 1 to 5 set, while only _bMon and _bFri are raised below. Reading _bTue back as
    // 0 shows that the mask and the single day flags are stored independently, neither derived
    // from the other.
    unit._bDaysOfWeek = 0x3e;
    unit._nBeginTime = 8 * 3600;
    unit._nEndTime = 18 * 3600;
    unit._bMon = unit._bFri = 1;
    ASSERT_EQ(Olvar_Client_SetHevlo(&unit), 1);
    // Setting the same channel again replaces its plan: the end moves from 18 * 3600 = 64800 to 20
    // * 3600 = 72000, and the later read must return the second value.
    unit._nEndTime = 20 * 3600;
    ASSERT_EQ(Olvar_Client_SetHevlo(&unit), 1);
    HevloUnit read{};
    ASSERT_EQ(Olvar_Client_GetHevlo(4, &read), 1);
    EXPECT_EQ(read._nChannel, 4);
    EXPECT_EQ(read._bEnabled, 1);
    EXPECT_EQ(read._bDaysOfWeek, 0x3e);
    EXPECT_EQ(read._nBeginTime, 8 * 3600);
    EXPECT_EQ(read._nEndTime, 20 * 3600);
    EXPECT_EQ(read._bMon, 1);
    EXPECT_EQ(read._bTue, 0);
    EXPECT_EQ(read._bFri, 1);
}

TEST_F(RecordPlanExportTest, RecordSettingsRoundTripAndReachTheUsersSettings)
{
    RecordSettings settings;
    settings._nLeaveSpace = 1234;
    settings._nPacageTime = 45;
    settings._bCover = true;
    settings._disks = {home()};
    ASSERT_EQ(Olvar_Client_SetRecordSettings(&settings), 1);
    RecordSettings read;
    ASSERT_EQ(Olvar_Client_GetRecordSettings(&read), 1);
    EXPECT_EQ(read._nLeaveSpace, 1234);
    EXPECT_EQ(read._nPacageTime, 45);
    EXPECT_TRUE(read._bCover);
    EXPECT_EQ(read._disks, QStringList{home()});
    // Reading the file directly proves that the values reached the logged-in user's config.ini,
    // which the getter alone could not show. _nPacageTime is stored under the key
    // Record/PackageTime.
    const CIniSettings ini(home() + "/data/users/admin/config.ini");
    EXPECT_EQ(ini.value("Record/PackageTime").toInt(), 45);
    EXPECT_EQ(ini.value("Record/LeaveSpace").toInt(), 1234);
}

TEST_F(RecordPlanExportTest, AlarmSettingsFollowTheWindowsDeviceChannel)
{
    CPlayWndInfo* wnd = CGlobalAppData::Instance()->GetPlayWndInfo(5);
    ASSERT_NE(wnd, nullptr);
    // The window's device and channel decide where alarm settings are filed, so both must be set
    // before the settings calls for window 5.
    wnd->SetDeviceID(3);
    wnd->SetChannel(2);
    AlarmSettings settings;
    settings._alarm[AlarmType_Motion]._bEnabled = true;
    settings._alarm[AlarmType_Motion]._soundFile = "/sounds/motion.wav";
    settings._alarm[AlarmType_Loss]._bMaxWnd = true;
    // Window 300 is refused by both calls, but with different codes: the setter reports a
    // parameter error, the getter at the end of the test reports that it does not exist.
    EXPECT_EQ(Olvar_Client_SetAlarmSettings(300, &settings), OLVAR_CLIENT_ERROR_PARAM);
    ASSERT_EQ(Olvar_Client_SetAlarmSettings(5, &settings), 1);
    // The test never filled in these two fields; the setter writes the window's device and channel
    // into the caller's record.
    EXPECT_EQ(settings._nDevID, 3);
    EXPECT_EQ(settings._nChannel, 2);

    AlarmSettings read;
    ASSERT_EQ(Olvar_Client_GetAlarmSettings(5, &read), 1);
    EXPECT_EQ(read._nDevID, 3);
    EXPECT_EQ(read._nChannel, 2);
    EXPECT_TRUE(read._alarm[AlarmType_Motion]._bEnabled);
    EXPECT_EQ(read._alarm[AlarmType_Motion]._soundFile, "/sounds/motion.wav");
    EXPECT_TRUE(read._alarm[AlarmType_Loss]._bMaxWnd);
    EXPECT_FALSE(read._alarm[AlarmType_Sensor]._bEnabled);

    // Window 6 shows the same device on channel 1, where nothing was saved. The -1 shows that
    // settings belong to the pair of device and channel, not to the device alone.
    CPlayWndInfo* other = CGlobalAppData::Instance()->GetPlayWndInfo(6);
    other->SetDeviceID(3);
    other->SetChannel(1);
    EXPECT_EQ(Olvar_Client_GetAlarmSettings(6, &read), -1);
    EXPECT_EQ(Olvar_Client_GetAlarmSettings(300, &read), OLVAR_CLIENT_ERROR_NOT_EXIST);
}

class UpdateCheckTest : public ExportsFixture
{
protected:
    void TearDown() override
    {
        // The base teardown runs while both servers are still up, so they outlast the client side.
        // stop() must tolerate a server that never started or has already stopped, since
        // UnreachableServiceLeavesTheRecord leaves one of each.
        ExportsFixture::TearDown();
        m_update.stop();
        m_account.stop();
    }
    CCloudSim m_update;
    CCloudSim m_account;
};

TEST_F(UpdateCheckTest, AsksTheUpdateServiceOnlyAndLeavesTheAccountServer)
{
    m_account.addAccount("carol", "cpw");
    ASSERT_TRUE(m_account.start());
    ASSERT_TRUE(m_update.start());
    m_update.setNewerVersion("2.1.0", "http://127.0.0.1/korvi-2.1.0.deb", "Faster start");
    // The ports are read after start() and passed with the account server first, the update server
    // second. This has to happen before the login, which already contacts the account server.
    SetCloudPorts(m_account.port(), m_update.port());
    ASSERT_EQ(Olvar_Client_UserLogin("carol", "cpw", Account_Cloud, "127.0.0.1"), 1);

    Olvar_MovariInfo info{};
    // APPVision works in both directions: the caller puts in the version it runs, and the check
    // overwrites it with the newer one. The request sent to the service must therefore carry
    // 2.0.0, not 2.1.0.
    std::strcpy(info.APPVision, "2.0.0");
    ASSERT_EQ(Olvar_Client_CheckMovari(&info), 1);
    EXPECT_STREQ(info.APPVision, "2.1.0");
    EXPECT_STREQ(info.APPDownloadPath, "http://127.0.0.1/korvi-2.1.0.deb");
    EXPECT_STREQ(info.MovariTip, "Faster start");
    EXPECT_NE(m_update.lastRequest().find("<AppVision>2.0.0</AppVision>"), std::string::npos);

    // The account server set at login still serves the account.
    EXPECT_GT(Olvar_Client_AddDeviceByID("SN9_0011", "admin", "x", 0, "Gate", 0), 0);
    EXPECT_EQ(m_account.account("carol")->devices.size(), 1u);
    // The device was added after the update check, so a request sent to the wrong server would
    // show up here as the last one and name the account.
    EXPECT_EQ(m_update.lastRequest().find("carol"), std::string::npos);
}

TEST_F(UpdateCheckTest, UnreachableServiceLeavesTheRecord)
{
    ASSERT_TRUE(m_update.start());
    // Starting and stopping a server yields a port that was just free, so the connection fails
    // without a hard-coded number. The port is read before stop().
    const uint16_t closed = m_update.port();
    m_update.stop();
    SetCloudPorts(closed, closed);
    Olvar_MovariInfo info{};
    std::strcpy(info.APPVision, "2.0.0");
    // A marker value: if the failed check cleared or partly filled the record, this text would be
    // lost.
    std::strcpy(info.APPDownloadPath, "kept");
    EXPECT_EQ(Olvar_Client_CheckMovari(&info), -1);
    EXPECT_STREQ(info.APPVision, "2.0.0");
    EXPECT_STREQ(info.APPDownloadPath, "kept");
}

// Runs on the plain fixture without LoginAdmin, so bad arguments must be reported as such even
// though the test logs nobody in.
TEST_F(ExportsFixture, BadArgumentsAreRefused)
{
    const std::string longText(300, 'x');
    const char* lng = longText.c_str();
    Olvar_DeviceInfo device;
    struct Case
    {
        const char* what;
        std::function<int()> call;
    };
    // Where a call takes several arguments, most entries spoil just one, as in "AddDeviceByIP
    // user", where the address is fine and the 300-character user name is not. The lambdas capture
    // lng and device by reference, so they must run while this test's locals exist.
    const std::vector<Case> cases = {
        {"SearchDevice", [] { return Olvar_Client_SearchDevice(nullptr, nullptr, true, 100, 0); }},
        {"GetGroupList", [] { return Olvar_Client_GetGroupList(nullptr, nullptr); }},
        {"AddGroup null", [] { return Olvar_Client_AddGroup(nullptr); }},
        {"AddGroup long", [&] { return Olvar_Client_AddGroup(lng); }},
        {"GetGroupInfo", [] { return Olvar_Client_GetGroupInfo(0, nullptr); }},
        {"GetLocalDeviceList", [] { return Olvar_Client_GetLocalDeviceList(0, nullptr, nullptr); }},
        {"GetDeviceInfo", [] { return Olvar_Client_GetDeviceInfo(1, nullptr); }},
        {"GetDeviceByID", [&] { return Olvar_Client_GetDeviceByID(nullptr, &device); }},
        {"GetDeviceByCloudID", [&] { return Olvar_Client_GetDeviceByCloudID(lng, &device); }},
        {"GetFirstDevice", [] { return Olvar_Client_GetFirstDevice(nullptr, 0); }},
        {"GetNextDevice", [] { return Olvar_Client_GetNextDevice(nullptr, 0); }},
        {"AddDeviceByIP null", [] { return Olvar_Client_AddDeviceByIP(nullptr, 1, "a", "b", 0, "n", 0); }},
        {"AddDeviceByIP long", [&] { return Olvar_Client_AddDeviceByIP(lng, 1, "a", "b", 0, "n", 0); }},
        {"AddDeviceByIP user",
         [&] { return Olvar_Client_AddDeviceByIP("127.0.0.9", 1, lng, "b", 0, "n", 0); }},
        {"AddDeviceByID", [] { return Olvar_Client_AddDeviceByID(nullptr, "a", "b", 0, "n", 0); }},
        {"AddDeviceByUUID", [&] { return Olvar_Client_AddDeviceByUUID(lng, "a", "b", 0, "n", 0); }},
        {"EditDevice", [] { return Olvar_Client_EditDevice(1, nullptr); }},
        {"EditDeviceByID", [] { return Olvar_Client_EditDeviceByID(nullptr, "a", "b", "n", 0); }},
        {"RemoveDeviceByID", [&] { return Olvar_Client_RemoveDeviceByID(lng); }},
        {"GetLanDeviceInfo", [] { return Olvar_Client_GetLanDeviceInfo("x", nullptr); }},
        {"GetAutoGetAddress", [] { return Olvar_Client_GetAutoGetAddress(1, nullptr); }},
        {"ModifyDeviceIP", [] { return Olvar_Client_ModifyDeviceIP(1, nullptr); }},
        {"ModifyIPWithoutLogin",
         [] { return Olvar_Client_ModifyIPWithoutLogin(nullptr, "1", 1, "2", "3", "a", "b"); }},
        {"DevGetConfig", [] { return Olvar_Client_DevGetConfig(0, 1, nullptr, 10); }},
        {"DevSetConfig", [] { return Olvar_Client_DevSetConfig(0, 1, nullptr, 10); }},
        {"AddUser", [&] { return Olvar_Client_AddUser(lng, "p", 1); }},
        {"RemoveUser", [] { return Olvar_Client_RemoveUser(nullptr); }},
        {"EditUser", [] { return Olvar_Client_EditUser("admin", nullptr, "p", 1); }},
        {"GetLoginedUser", [] { return Olvar_Client_GetLoginedUser(nullptr); }},
        {"UserLogin null", [] { return Olvar_Client_UserLogin(nullptr, "p", Account_Local, nullptr); }},
        {"UserLogin long", [&] { return Olvar_Client_UserLogin("admin", lng, Account_Local, nullptr); }},
        {"GetAllHevloDevices", [] { return Olvar_Client_GetAllHevloDevices(nullptr, 3); }},
        {"AddHevloTime", [] { return Olvar_Client_AddHevloTime(nullptr); }},
        {"GetHevloTimeByIDandChannel", [] { return Olvar_Client_GetHevloTimeByIDandChannel(nullptr, 1, 1); }},
        {"SetHevlo", [] { return Olvar_Client_SetHevlo(nullptr); }},
        {"GetHevlo", [] { return Olvar_Client_GetHevlo(1, nullptr); }},
        {"SetRecordSettings", [] { return Olvar_Client_SetRecordSettings(nullptr); }},
        {"SetAlarmSettings", [] { return Olvar_Client_SetAlarmSettings(0, nullptr); }},
        {"CheckMovari", [] { return Olvar_Client_CheckMovari(nullptr); }},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.call(), OLVAR_CLIENT_ERROR_PARAM) << c.what;
    // These calls answer yes or no and have no error code to compare, so they are checked outside
    // the table.
    EXPECT_FALSE(Olvar_Client_CheckUserExist(nullptr));
    EXPECT_FALSE(Olvar_Client_GetUserPower(-1));
    EXPECT_FALSE(Olvar_Client_GetUserPower(4000));
}

} // namespace
