/*
 * Checks through the exported calls who can log in and what each user may then do. The local tests
 * begin with a started engine and nobody logged in, so each makes its own logins; a later login
 * takes the place of the earlier one. The cloud tests run the same login call against a simulated
 * account server on the loopback address, and compare the engine's devices with the server's.
 * Refused calls are followed by a look at the user, rights or devices, to show that nothing
 * changed.
 */
#include "CCloudSim.h"
#include "CKorviPaths.h"
#include "ExportsFixture.h"

#include <QDir>

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using UsersExportTest = ExportsFixture;

// The length is bounded by the field, so a name that fills it without a terminator is still read
// correctly. A zeroed record gives an empty string.
std::string NameOf(const Olvar_UserInfo& user)
{
    return std::string(user.name, strnlen(user.name, sizeof user.name));
}

TEST_F(UsersExportTest, LocalLoginChecksNameAndPasswordThenLoadsTheUsersData)
{
    EXPECT_EQ(Olvar_Client_UserLogin("nobody", "x", Account_Local, nullptr), OLVAR_CLIENT_ERROR_NO_USER);
    // Differs from the right password only in the case of its first letter, so the comparison must
    // be case-sensitive.
    EXPECT_EQ(Olvar_Client_UserLogin("admin", "Qorvu", Account_Local, nullptr), OLVAR_CLIENT_ERROR_PASSWORD);
    Olvar_UserInfo user{};
    // The call answers 1 even when nobody is logged in; only the empty name tells the two states
    // apart.
    ASSERT_EQ(Olvar_Client_GetLoginedUser(&user), 1);
    EXPECT_EQ(NameOf(user), "") << "a failed login changes nothing";

    LoginAdmin();
    EXPECT_TRUE(QDir(home() + "/data/users/admin").exists());
    ASSERT_EQ(Olvar_Client_GetLoginedUser(&user), 1);
    EXPECT_EQ(NameOf(user), "admin");
    EXPECT_EQ(user.type, UserType_Admin);
    EXPECT_TRUE(Olvar_Client_GetUserPower(UserRight_DeviceConfig));
    // Logging in again as the user who is already logged in is accepted.
    EXPECT_EQ(Olvar_Client_UserLogin("admin", kAdminPassword, Account_Local, nullptr), 1);
}

TEST_F(UsersExportTest, PasswordsAreRefusedUnlessTheyAreUtf8SoTheSameBytesAlwaysLogIn)
{
    LoginAdmin();
    // The byte e9 is an accented e in Latin-1, but in UTF-8 it only opens a longer sequence and
    // cannot end a text. The same letter in UTF-8 is c3 a9, which is accepted below.
    EXPECT_EQ(Olvar_Client_AddUser("latin", "caf\xe9", 3), OLVAR_CLIENT_ERROR_PARAM);
    EXPECT_FALSE(Olvar_Client_CheckUserExist("latin"));
    ASSERT_GT(Olvar_Client_AddUser("utf", "caf\xc3\xa9", 3), 0);
    EXPECT_EQ(Olvar_Client_EditUser("utf", "utf", "\xff\xfe", 3), OLVAR_CLIENT_ERROR_PARAM);
    EXPECT_EQ(Olvar_Client_UserLogin("utf", "caf\xc3\xa9", Account_Local, nullptr), 1)
        << "a refused change keeps the password";
    // At login the malformed bytes count as a wrong password, not as a bad parameter.
    EXPECT_EQ(Olvar_Client_UserLogin("utf", "caf\xe9", Account_Local, nullptr), OLVAR_CLIENT_ERROR_PASSWORD);
}

TEST_F(UsersExportTest, OtherLoginTypes)
{
    EXPECT_EQ(Olvar_Client_UserLogin("admin", kAdminPassword, Account_Platform, nullptr),
              OLVAR_CLIENT_ERROR_NOT_SUPPORT);
    EXPECT_EQ(Olvar_Client_UserLogin("admin", kAdminPassword, Account_ARSP, nullptr), 0);
    // The last argument carries the server address in the cloud tests; without it a cloud login is
    // refused as a bad parameter.
    EXPECT_EQ(Olvar_Client_UserLogin("alice", "pw", Account_Cloud, nullptr), OLVAR_CLIENT_ERROR_PARAM);
}

// Walks through the rights in order: nobody logged in, the administrator, an ordinary user, and
// the administrator again.
TEST_F(UsersExportTest, OnlyAnAdministratorManagesOtherUsers)
{
    EXPECT_EQ(Olvar_Client_AddUser("op", "pw", 3), OLVAR_CLIENT_ERROR_NO_POWER) << "nobody is logged in";
    LoginAdmin();
    EXPECT_GT(Olvar_Client_AddUser("op", "pw", 3), 0);
    EXPECT_EQ(Olvar_Client_AddUser("op", "pw", 3), OLVAR_CLIENT_ERROR_USER_EXIST);
    // User data lies in a folder named after the user, and this name would lead out of the users
    // folder.
    EXPECT_EQ(Olvar_Client_AddUser("../op", "pw", 3), OLVAR_CLIENT_ERROR_PARAM);
    EXPECT_GT(Olvar_Client_AddUser("spare", "pw", 1), 0);
    EXPECT_TRUE(Olvar_Client_CheckUserExist("op"));
    EXPECT_FALSE(Olvar_Client_CheckUserExist("nobody"));
    EXPECT_EQ(Olvar_Client_RemoveUser("nobody"), OLVAR_CLIENT_ERROR_NO_USER);

    ASSERT_EQ(Olvar_Client_UserLogin("op", "pw", Account_Local, nullptr), 1);
    // The rights value 3 given to this user covers playback but not PTZ.
    EXPECT_FALSE(Olvar_Client_GetUserPower(UserRight_PTZ));
    EXPECT_TRUE(Olvar_Client_GetUserPower(UserRight_Playback));
    EXPECT_EQ(Olvar_Client_AddUser("other", "pw", 1), OLVAR_CLIENT_ERROR_NO_POWER);
    EXPECT_EQ(Olvar_Client_RemoveUser("spare"), OLVAR_CLIENT_ERROR_NO_POWER);
    EXPECT_EQ(Olvar_Client_EditUser("spare", "spare", "x", 1), OLVAR_CLIENT_ERROR_NO_POWER);
    EXPECT_EQ(Olvar_Client_EditUser("op", "op", "pw2", 0xffff), OLVAR_CLIENT_ERROR_NO_POWER)
        << "rights are the administrator's to give";
    // The same password change passes once the rights stay at 3, so users may change their own
    // password but not their rights.
    EXPECT_EQ(Olvar_Client_EditUser("op", "op", "pw2", 3), 1);
    EXPECT_EQ(Olvar_Client_UserLogin("op", "pw", Account_Local, nullptr), OLVAR_CLIENT_ERROR_PASSWORD);
    EXPECT_EQ(Olvar_Client_UserLogin("op", "pw2", Account_Local, nullptr), 1);

    ASSERT_EQ(Olvar_Client_UserLogin("admin", kAdminPassword, Account_Local, nullptr), 1);
    EXPECT_EQ(Olvar_Client_RemoveUser("spare"), 1);
    EXPECT_FALSE(Olvar_Client_CheckUserExist("spare"));
    int users = 0;
    Olvar_UserInfo user{};
    // Both calls return 1 while they deliver a user, and another value ends the loop. The
    // administrator and "op" remain, as "spare" was removed: 2.
    for (int more = Olvar_Client_GetFirstUser(&user); more == 1; more = Olvar_Client_GetNextUser(&user))
        ++users;
    EXPECT_EQ(users, 2);
}

// Adds a simulated account server to the started engine: "alice" owns two devices and "carol"
// none.
class CloudLoginTest : public ExportsFixture
{
protected:
    void SetUp() override
    {
        ExportsFixture::SetUp();
        m_sim.addAccount("alice", "pw");
        m_sim.addDevice("alice", CCloudSimDevice{"SN1", "Door", "admin", "dpw", {}, {}, '1'});
        m_sim.addDevice("alice", CCloudSimDevice{"SN2", "Yard", "op", "opw", {}, {}, '0'});
        m_sim.addAccount("carol", "cpw");
        // The server starts before its port is asked for, and the port is in the settings before a
        // test makes its first login.
        ASSERT_TRUE(m_sim.start());
        SetCloudPorts(m_sim.port(), m_sim.port());
    }
    void TearDown() override
    {
        // The engine stops first, while the server it may still be talking to is there.
        ExportsFixture::TearDown();
        m_sim.stop();
    }

    CCloudSim m_sim;
};

TEST_F(CloudLoginTest, AcceptedAccountBringsItsDevices)
{
    ASSERT_EQ(Olvar_Client_UserLogin("alice", "pw", Account_Cloud, "127.0.0.1"), 1);
    Olvar_UserInfo user{};
    ASSERT_EQ(Olvar_Client_GetLoginedUser(&user), 1);
    EXPECT_EQ(NameOf(user), "alice");
    EXPECT_EQ(user.accountType, Account_Cloud);
    EXPECT_TRUE(QDir(home() + "/data/cloudusers/alice").exists());

    Olvar_DeviceInfo device;
    ASSERT_EQ(Olvar_Client_GetDeviceByCloudID("SN1", &device), 1);
    EXPECT_STREQ(device.name, "Door");
    EXPECT_STREQ(device.username, "admin");
    EXPECT_STREQ(device.password, "dpw");
    EXPECT_EQ(device.loginType, DeviceLoginType_CloudSN);
    ASSERT_EQ(Olvar_Client_GetDeviceByCloudID("SN2", &device), 1);
    EXPECT_STREQ(device.name, "Yard");

    // Device changes of a cloud account are made on its server first.
    EXPECT_EQ(Olvar_Client_AddDeviceByID("ABC", "admin", "x", 0, "Gate", 0), OLVAR_CLIENT_ERROR_PARAM);
    // An ID with a serial, an underscore and twelve hex digits is accepted, where the bare "ABC"
    // was not. The server's list grows from 2 devices to 3.
    EXPECT_GT(Olvar_Client_AddDeviceByID("SN3_001122334455", "admin", "x", 0, "Gate", 0), 0);
    EXPECT_EQ(m_sim.account("alice")->devices.size(), 3u);
    EXPECT_EQ(m_sim.account("alice")->devices.back().alias, "Gate");
    // The record still holds "Yard" from the lookup by SN2. Removing a device answers 0 on
    // success, unlike most calls here, and takes the server's list back to 2.
    const int yard = device.ID;
    EXPECT_EQ(Olvar_Client_RemoveDevice(yard), 0);
    EXPECT_EQ(m_sim.account("alice")->devices.size(), 2u);
    EXPECT_EQ(Olvar_Client_GetDeviceInfo(yard, &device), OLVAR_CLIENT_ERROR_NOT_EXIST);
}

TEST_F(CloudLoginTest, RefusedAccountLeavesNoUser)
{
    EXPECT_EQ(Olvar_Client_UserLogin("alice", "wrong", Account_Cloud, "127.0.0.1"),
              OLVAR_CLIENT_ERROR_PASSWORD);
    EXPECT_EQ(Olvar_Client_UserLogin("mallory", "pw", Account_Cloud, "127.0.0.1"),
              OLVAR_CLIENT_ERROR_NO_USER);
    // Refused as a bad parameter rather than an unknown user: the name would also become a folder,
    // below cloudusers.
    EXPECT_EQ(Olvar_Client_UserLogin("../alice", "pw", Account_Cloud, "127.0.0.1"), OLVAR_CLIENT_ERROR_PARAM);
    Olvar_UserInfo user{};
    ASSERT_EQ(Olvar_Client_GetLoginedUser(&user), 1);
    EXPECT_EQ(NameOf(user), "");
    EXPECT_NE(user.accountType, Account_Cloud);
    EXPECT_FALSE(Olvar_Client_GetUserPower(UserRight_DeviceManger));
    Olvar_DeviceInfo device;
    EXPECT_EQ(Olvar_Client_GetFirstDevice(&device, 0), 0);
}

TEST_F(CloudLoginTest, UnreadableDeviceListFailsTheLoginAndLeavesNoUser)
{
    // The password is right in each round, so the failure comes from the server's faulty answers
    // alone.
    for (const CCloudSim::Fault fault : {CCloudSim::Fault::RequestGarbage, CCloudSim::Fault::RequestClose,
                                         CCloudSim::Fault::RequestDeepXml}) {
        SCOPED_TRACE(int(fault));
        m_sim.setFault(fault);
        EXPECT_EQ(Olvar_Client_UserLogin("alice", "pw", Account_Cloud, "127.0.0.1"),
                  OLVAR_CLIENT_ERROR_CONNECT);
        Olvar_UserInfo user{};
        ASSERT_EQ(Olvar_Client_GetLoginedUser(&user), 1);
        EXPECT_NE(user.accountType, Account_Cloud);
        Olvar_DeviceInfo device;
        EXPECT_EQ(Olvar_Client_GetFirstDevice(&device, 0), 0);
    }
    // The same engine then logs in normally, so the failed rounds leave nothing behind that blocks
    // a later login.
    m_sim.setFault(CCloudSim::Fault::None);
    EXPECT_EQ(Olvar_Client_UserLogin("alice", "pw", Account_Cloud, "127.0.0.1"), 1);
}

// The serial is the part of the ID before the underscore: "SN7_001122334455" gives "SN7". A null
// or empty name falls back to it, while "Porch" is kept.
TEST_F(CloudLoginTest, ADeviceAddedWithoutANameIsRegisteredUnderItsSerial)
{
    ASSERT_EQ(Olvar_Client_UserLogin("carol", "cpw", Account_Cloud, "127.0.0.1"), 1);
    const struct
    {
        const char* id;
        const char* name;
        const char* registered;
    } cases[] = {
        {"SN7_001122334455", nullptr, "SN7"},
        {"SN8_00112233445A", "", "SN8"},
        {"SN9_00112233445B", "Porch", "Porch"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_GT(Olvar_Client_AddDeviceByID(c.id, "admin", "x", 0, c.name, 0), 0);
        // Taken anew after each add, so back() is the device just registered; the check below
        // guards it against an empty list.
        const std::optional<CCloudSimAccount> carol = m_sim.account("carol");
        ASSERT_TRUE(carol && !carol->devices.empty());
        EXPECT_EQ(carol->devices.back().serial, std::string(c.id).substr(0, 3));
        EXPECT_EQ(carol->devices.back().alias, c.registered);
    }
}

// An empty device list is a valid answer and the login succeeds, unlike a list that cannot be
// read.
TEST_F(CloudLoginTest, AccountWithoutDevices)
{
    ASSERT_EQ(Olvar_Client_UserLogin("carol", "cpw", Account_Cloud, "127.0.0.1"), 1);
    Olvar_DeviceInfo device;
    EXPECT_EQ(Olvar_Client_GetFirstDevice(&device, 0), 0);
}

} // namespace
