/*
 * Runs the cloud client's C functions against a simulated server and checks return codes, the
 * bytes the server received and the state it keeps. The fixture's m_sim serves most tests; some
 * start a simulator of their own and point the client at it through Init or UseUpdateServer. The
 * server address is process-wide, so a test that changes it affects the calls after it. Negative
 * results are errors, but success differs by function: a device count for the list, 1 for most
 * others, 0 for the batch state query and the update check.
 */
#include "CloudSimFixture.h"

#include "CIniSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace {

// A record ready to be added, zeroed first so that unset fields are empty strings. The serial goes
// into Devmac and must fit there, since strcpy does not check.
DB_DevInfo_t NewDevice(const char* serial)
{
    DB_DevInfo_t device{};
    std::strcpy(device.Devmac, serial);
    std::strcpy(device.Devname, "Garage");
    std::strcpy(device.Devip, "192.0.2.1");
    std::strcpy(device.devPort, "25001");
    std::strcpy(device.loginName, "admin");
    std::strcpy(device.loginPsw, "gpw");
    return device;
}

// New values for an existing device. The serial in _devId selects it; alias, login name and
// password are what the change writes.
UserInfo Changed(const char* serial)
{
    UserInfo info{};
    std::strcpy(info._devId, serial);
    std::strcpy(info._Alias, "Front");
    std::strcpy(info._loginName, "root");
    std::strcpy(info._loginPsw, "rpw");
    return info;
}

// Returns the device count or a negative code. The function writes into a raw buffer, so room for
// the maximum number of records is provided and then thrown away.
int List(const char* user, const char* psw)
{
    std::vector<UserInfo> info(OlvCloudClient_MaxDevices);
    return OlvCloudClient_GetDeviceByUserName(reinterpret_cast<char*>(info.data()), user, psw);
}

// The level that the request's answer carries, from the message the server received.
int LevelOf(const std::string& request)
{
    // Left at -1 for a message shorter than 44 bytes; -1 % 5 is -1 in C++, which matches no
    // expected level.
    int16_t selector = -1;
    if (request.size() >= 44)
        std::memcpy(&selector, request.data() + 16 + 22, sizeof(selector));
    // For instance, selector 7 belongs to level 2.
    return selector % 5;
}

struct Case
{
    const char* name;
    // Held as a callable, so the request goes out only after its own server has been started and
    // set.
    std::function<int()> call;
    int expected;
    int level;
};

} // namespace

TEST_F(CloudSimTest, EveryRequestAnswersWithItsCode)
{
    const UserInfo front = Changed("SN1");
    const UserInfo missing = Changed("SN9");
    const char* serials[] = {"SN1", "SN9"};
    char states[2];
    // The codes that recur: -21 no such account, -22 wrong password, -23 name taken, -25 serial
    // already registered, -27 device not in the account, -28 empty name. Adding SN1 to carol fails
    // because alice has it, yet copying it from alice to carol is allowed.
    const std::vector<Case> cases = {
        {"list", [] { return List("alice", "pw"); }, 2, 0},
        {"list, no devices", [] { return List("carol", "cpw"); }, 0, 0},
        {"list, no account", [] { return List("bob", "pw"); }, -21, 0},
        {"list, wrong password", [] { return List("alice", "bad"); }, -22, 0},
        {"register", [] { return OlvCloudClient_UserRegister("dave", "dpw", "d@example.org"); }, 1, 3},
        {"register, name used", [] { return OlvCloudClient_UserRegister("alice", "x", ""); }, -23, 3},
        {"register, no name", [] { return OlvCloudClient_UserRegister("", "x", ""); }, -28, 3},
        {"check, free", [] { return OlvCloudClient_UserCheckValid("zed"); }, 1, 0},
        {"check, used", [] { return OlvCloudClient_UserCheckValid("alice"); }, -23, 0},
        {"change password", [] { return OlvCloudClient_ChangePsw("alice", "pw", "pw2"); }, 1, 2},
        {"change password, wrong", [] { return OlvCloudClient_ChangePsw("alice", "bad", "pw2"); }, -22, 2},
        {"change password, no account", [] { return OlvCloudClient_ChangePsw("bob", "pw", "pw2"); }, -21, 2},
        {"restore password", [] { return OlvCloudClient_RestorePsw("alice", "pw3"); }, 1, 4},
        {"restore password, no account", [] { return OlvCloudClient_RestorePsw("bob", "pw3"); }, -21, 4},
        {"add device", [] { return OlvCloudClient_AddDevice(NewDevice("SN3"), "alice", "pw"); }, 1, 1},
        {"add device, serial used", [] { return OlvCloudClient_AddDevice(NewDevice("SN1"), "carol", "cpw"); },
         -25, 1},
        {"add device, wrong password",
         [] { return OlvCloudClient_AddDevice(NewDevice("SN3"), "alice", "x"); }, -22, 1},
        {"change device", [&] { return OlvCloudClient_ChangeDevInfo(&front, "alice", "pw"); }, 1, 2},
        {"change device, not the account's",
         [&] { return OlvCloudClient_ChangeDevInfo(&missing, "alice", "pw"); }, -27, 2},
        {"delete device", [] { return OlvCloudClient_DeleteDevice("SN2", "alice", "pw"); }, 1, 2},
        {"delete device, not the account's",
         [] { return OlvCloudClient_DeleteDevice("SN1", "carol", "cpw"); }, -27, 2},
        {"copy device", [] { return OlvCloudClient_CopyDeviceInfo("SN1", "alice", "carol", "Shared"); }, 1,
         1},
        {"copy device, no source", [] { return OlvCloudClient_CopyDeviceInfo("SN1", "bob", "carol", "S"); },
         -21, 1},
        {"copy device, no destination",
         [] { return OlvCloudClient_CopyDeviceInfo("SN1", "alice", "bob", "S"); }, -21, 1},
        {"copy device, not the source's",
         [] { return OlvCloudClient_CopyDeviceInfo("SN9", "alice", "carol", "S"); }, -27, 1},
        {"state, online", [] { return OlvCloudClient_GetDeviceState("SN1", "alice", "pw"); }, 1, 0},
        {"state, offline", [] { return OlvCloudClient_GetDeviceState("SN2", "alice", "pw"); }, 0, 0},
        {"state, unknown", [] { return OlvCloudClient_GetDeviceState("SN9", "alice", "pw"); }, -1, 0},
        {"states", [&] { return OlvCloudClient_GetDevicesState(serials, 2, states, "alice", "pw"); }, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Many requests change accounts or devices, so each case gets a freshly seeded server and
        // the order of the table does not matter.
        CCloudSim sim;
        Seed(sim);
        ASSERT_TRUE(sim.start());
        // Replaces the process-wide server address; without it the call would still go to the
        // previous case's server.
        ASSERT_EQ(OlvCloudClient_Init("127.0.0.1", sim.port(), 5000), 1);
        EXPECT_EQ(c.call(), c.expected);
        EXPECT_EQ(LevelOf(sim.lastRequest()), c.level);
        EXPECT_EQ(sim.refusedAnswers(), 0);
    }
}

TEST_F(CloudSimTest, BadArgumentsAreRefusedBeforeAnyConnection)
{
    const char* withNull[] = {"SN1", nullptr};
    char states[2];
    // Far longer than a name may be: it has to be refused, not shortened and sent.
    const std::string longName(1000, 'n');
    EXPECT_EQ(OlvCloudClient_GetDeviceByUserName(nullptr, "alice", "pw"), -100);
    EXPECT_EQ(List("alice", nullptr), -100);
    EXPECT_EQ(OlvCloudClient_UserCheckValid(longName.c_str()), -100);
    EXPECT_EQ(OlvCloudClient_ChangeDevInfo(nullptr, "alice", "pw"), -100);
    // Each serial in the list is checked, not just the array pointer: the first is valid and the
    // second null.
    EXPECT_EQ(OlvCloudClient_GetDevicesState(withNull, 2, states, "alice", "pw"), -100);
    EXPECT_EQ(OlvCloudClient_TestUpdate(nullptr, nullptr, 0), -100);
    // An empty last request shows that none of the calls above got as far as the server.
    EXPECT_EQ(m_sim.lastRequest(), "");
}

TEST_F(CloudSimTest, AccountDevicesFollowAddChangeAndDelete)
{
    ASSERT_EQ(OlvCloudClient_AddDevice(NewDevice("SN3"), "alice", "pw"), 1);
    const UserInfo front = Changed("SN1");
    ASSERT_EQ(OlvCloudClient_ChangeDevInfo(&front, "alice", "pw"), 1);
    ASSERT_EQ(OlvCloudClient_DeleteDevice("SN2", "alice", "pw"), 1);
    // Makes SN3 offline so that the two remaining devices answer with different states.
    m_sim.setDeviceState("SN3", '0');

    std::vector<UserInfo> info(OlvCloudClient_MaxDevices);
    ASSERT_EQ(OlvCloudClient_GetDeviceByUserName(reinterpret_cast<char*>(info.data()), "alice", "pw"), 2);
    // SN1 keeps its place after the change, and the added SN3 comes after it.
    EXPECT_EQ(FieldOf(info[0]._devId), "SN1");
    EXPECT_EQ(FieldOf(info[0]._Alias), "Front");
    EXPECT_EQ(FieldOf(info[0]._loginName), "root");
    EXPECT_EQ(FieldOf(info[0]._loginPsw), "rpw");
    EXPECT_EQ(FieldOf(info[1]._devId), "SN3");
    EXPECT_EQ(FieldOf(info[1]._Alias), "Garage");
    EXPECT_EQ(FieldOf(info[1]._loginName), "admin");
    EXPECT_EQ(FieldOf(info[1]._loginPsw), "gpw");
    // Read from the server's own account record, as the port was given only when the device was
    // added.
    EXPECT_EQ(m_sim.account("alice")->devices.at(1).port, "25001");

    // The states of the account's devices, by their serials; a deleted one is not named.
    const char* serials[] = {info[0]._devId, info[1]._devId, "SN2"};
    char states[3] = {};
    ASSERT_EQ(OlvCloudClient_GetDevicesState(serials, 3, states, "alice", "pw"), 0);
    EXPECT_EQ(states[0], '1');
    EXPECT_EQ(states[1], '0');
    // An unknown serial gets the byte 0xFF while the call as a whole still returns 0. The cast is
    // needed because a signed char would compare as -1.
    EXPECT_EQ(static_cast<unsigned char>(states[2]), 0xFF);
    EXPECT_EQ(m_sim.lastRequest().find("pw"), std::string::npos);
}

TEST_F(CloudSimTest, PasswordChangeAndRegistrationTakeEffect)
{
    ASSERT_EQ(OlvCloudClient_ChangePsw("alice", "pw", "n3w"), 1);
    EXPECT_EQ(List("alice", "n3w"), 2);
    EXPECT_EQ(List("alice", "pw"), -22);
    // Needs no old password, unlike the change above, and replaces the one just set.
    ASSERT_EQ(OlvCloudClient_RestorePsw("alice", "again"), 1);
    EXPECT_EQ(List("alice", "again"), 2);

    ASSERT_EQ(OlvCloudClient_UserRegister("dave", "dpw", "d@example.org"), 1);
    EXPECT_EQ(m_sim.account("dave")->email, "d@example.org");
    EXPECT_EQ(List("dave", "dpw"), 0);
    EXPECT_EQ(OlvCloudClient_UserCheckValid("dave"), -23);

    // The alias passed here names the copy in the receiving account; carol had no devices before,
    // so the list holds exactly one.
    ASSERT_EQ(OlvCloudClient_CopyDeviceInfo("SN1", "alice", "carol", "Shared"), 1);
    std::vector<UserInfo> info(OlvCloudClient_MaxDevices);
    ASSERT_EQ(OlvCloudClient_GetDeviceByUserName(reinterpret_cast<char*>(info.data()), "carol", "cpw"), 1);
    EXPECT_EQ(FieldOf(info[0]._Alias), "Shared");
}

TEST_F(CloudSimTest, StateRequestsDoNotSendTheAccount)
{
    ASSERT_EQ(OlvCloudClient_GetDeviceState("SN1", "alice", "secret-account-pw"), 1);
    // The serial is everything that follows the 44-byte header. The password given does not match
    // alice's, yet the query succeeds, so callers cannot use it to check a login.
    EXPECT_EQ(m_sim.lastRequest().substr(44), "SN1");
    const char* serials[] = {"SN1"};
    char state = 0;
    ASSERT_EQ(OlvCloudClient_GetDevicesState(serials, 1, &state, "alice", "secret-account-pw"), 0);
    EXPECT_EQ(m_sim.lastRequest().find("secret"), std::string::npos);
    EXPECT_EQ(m_sim.lastRequest().find("alice"), std::string::npos);
}

TEST_F(CloudSimTest, UpdateCheckGoesToItsOwnAddressOnly)
{
    // A second server for updates only, so each side can show what it did and did not receive.
    CCloudSim update;
    ASSERT_TRUE(update.start());
    update.setNewerVersion("2.1.0", "http://127.0.0.1/korvi-2.1.0.deb", "Faster start;Fewer crashes");
    UseUpdateServer(update.port());

    Movari movari{};
    // Input and output at once: the installed version goes out in the request, and the newer one
    // replaces it in the answer.
    std::strcpy(movari.APPVision, "2.0.0");
    PicUpdate pics[64]{};
    std::strcpy(pics[0].PicName, "1");
    std::strcpy(pics[0].PicTime, "2015-06-23-15");
    ASSERT_EQ(OlvCloudClient_TestUpdate(&movari, pics, 1), 0);
    EXPECT_EQ(movari.SignUpdate, 1);
    EXPECT_EQ(FieldOf(movari.APPVision), "2.1.0");
    EXPECT_EQ(FieldOf(movari.APPDownloadPath), "http://127.0.0.1/korvi-2.1.0.deb");
    // The semicolon between the notes arrives as a line break.
    EXPECT_EQ(FieldOf(movari.MovariTip), "Faster start\nFewer crashes");
    // The server was given only a new program version, so the picture entry is not marked for
    // update.
    EXPECT_EQ(pics[0].SignUpdate, 0);
    EXPECT_NE(update.lastRequest().find("<AppVision>2.0.0</AppVision>"), std::string::npos);
    EXPECT_EQ(m_sim.lastRequest(), "");

    // Account requests still go to the account server, and credentials never reach the update service.
    ASSERT_EQ(OlvCloudClient_AddDevice(NewDevice("SN3"), "alice", "pw"), 1);
    // The two seeded devices plus SN3.
    EXPECT_EQ(m_sim.account("alice")->devices.size(), 3u);
    EXPECT_EQ(update.lastRequest().find("alice"), std::string::npos);
    update.stop();
}

TEST_F(CloudSimTest, UpdateCheckWithoutNewerVersionKeepsTheRecord)
{
    // Here one simulator plays both roles; it has no newer version to offer.
    UseUpdateServer(m_sim.port());
    Movari movari{};
    std::strcpy(movari.APPVision, "2.0.0");
    // This text and the 5 below are markers: the flag must be reset to 0, while the path must come
    // through untouched.
    std::strcpy(movari.APPDownloadPath, "kept");
    movari.SignUpdate = 5;
    // No picture list is fine when the count is 0, whereas a null record is refused with -100.
    ASSERT_EQ(OlvCloudClient_TestUpdate(&movari, nullptr, 0), 0);
    EXPECT_EQ(movari.SignUpdate, 0);
    EXPECT_EQ(FieldOf(movari.APPVision), "2.0.0");
    EXPECT_EQ(FieldOf(movari.APPDownloadPath), "kept");
}

TEST_F(CloudSimTest, InitKeepsTheServerWhenGivenNoUsableAddress)
{
    const std::string tooLong(256, '1');
    EXPECT_EQ(OlvCloudClient_Init(nullptr, 1, 5000), -100);
    EXPECT_EQ(OlvCloudClient_Init(tooLong.c_str(), 1, 5000), -100);
    // Finding alice's two devices proves that the refused calls left the fixture's address in
    // force.
    EXPECT_EQ(List("alice", "pw"), 2);
}

using CloudSettingsTest = TempHome;

// The address comes from config.ini in the temporary home, which has to be written with sync()
// before the client reads it.
TEST_F(CloudSettingsTest, BeforeInitTheSettingsNameTheAccountServer)
{
    // The server an Init names holds for the whole process, so the request runs in a fresh one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    CCloudSim sim;
    Seed(sim);
    ASSERT_TRUE(sim.start());
    CIniSettings settings(home() + "/config.ini");
    settings.setValue("Cloud/ServerAddress", "127.0.0.1");
    settings.setValue("Cloud/ServerPort", sim.port());
    ASSERT_TRUE(settings.sync());
    // The threadsafe style starts the test program again, and the child runs this body with its
    // own server and settings up to here. The exit code carries the result: 2 is alice's device
    // count, while an error such as -30 would end as 226 on POSIX. _Exit skips cleanup in the
    // child.
    EXPECT_EXIT(std::_Exit(List("alice", "pw")), ::testing::ExitedWithCode(2), "");
    sim.stop();
}

TEST(CloudClient, UnreachableServerFailsEveryRequestInTheHandshake)
{
    uint16_t port = 0;
    {
        // Started only to obtain a free port; leaving the block destroys the server, so nothing
        // listens there afterwards.
        CCloudSim closed;
        ASSERT_TRUE(closed.start());
        port = closed.port();
    }
    // Returns 1 although nobody answers: Init takes the address, and the failure shows up with the
    // first request.
    ASSERT_EQ(OlvCloudClient_Init("127.0.0.1", port, 5000), 1);
    const UserInfo front = Changed("SN1");
    const char* serials[] = {"SN1"};
    char state = 0;
    const std::vector<std::function<int()>> calls = {
        [] { return List("alice", "pw"); },
        [] { return OlvCloudClient_UserRegister("a", "b", "c"); },
        [] { return OlvCloudClient_UserCheckValid("a"); },
        [] { return OlvCloudClient_ChangePsw("a", "b", "c"); },
        [] { return OlvCloudClient_RestorePsw("a", "b"); },
        [] { return OlvCloudClient_AddDevice(NewDevice("SN3"), "a", "b"); },
        [&] { return OlvCloudClient_ChangeDevInfo(&front, "a", "b"); },
        [] { return OlvCloudClient_DeleteDevice("SN1", "a", "b"); },
        [] { return OlvCloudClient_CopyDeviceInfo("SN1", "a", "b", "c"); },
        [] { return OlvCloudClient_GetDeviceState("SN1", "a", "b"); },
        [&] { return OlvCloudClient_GetDevicesState(serials, 1, &state, "a", "b"); },
    };
    // Arguments are valid in each call, so -30 comes from the connection and not from a check
    // beforehand.
    for (std::size_t i = 0; i < calls.size(); ++i)
        EXPECT_EQ(calls[i](), -30) << "call " << i;
    // A failed batch query leaves the caller's state buffer as it was.
    EXPECT_EQ(state, 0);
}
