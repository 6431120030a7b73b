/*
 * Drives the exported device and group calls against a running engine, checking both the return
 * codes and the records read back. Devices are added by address, by ID and by serial, then edited,
 * listed, searched for and removed; further tests cover the device limit, a restart with a stored
 * device, and calls from short-lived threads. Most tests start from the admin login made in SetUp,
 * while the limit test uses the plain fixture and sets its own user in the store. Success codes
 * differ between calls, so the expected values cannot be swapped from one call to another.
 */
#include "DevsimTestKit.h"
#include "ExportsFixture.h"
#include "FixedText.h"
#include "HostEventLog.h"
#include "HttpReplyServer.h"
#include "WaitFor.h"
#include "store/CDataCenter.h"
#include "store/CDeviceInfoManager.h"

#include <gtest/gtest.h>

#include <QDir>

#include <filesystem>
#include <thread>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

class DevicesExportTest : public ExportsFixture
{
protected:
    void SetUp() override
    {
        ExportsFixture::SetUp();
        LoginAdmin();
    }
};

TEST_F(DevicesExportTest, AdditionsAndChangesAnswerWithTheirCodes)
{
    const int group = Olvar_Client_AddGroup("Hall");
    ASSERT_GT(group, 0);
    EXPECT_EQ(Olvar_Client_AddGroup("Hall"), -1);
    const int first = Olvar_Client_AddDeviceByIP("127.0.0.2", 9000, "admin", "pw", 0, "cam", 0);
    ASSERT_GT(first, 0);
    const std::string longText(64, 'x');

    // Holds the call as a function, so nothing runs while the table is built; the loop below makes
    // the calls in table order.
    struct Case
    {
        const char* what;
        std::function<int()> call;
        int expected;
    };
    // Order matters at the end of the table: the last two additions succeed and expect first + 1
    // and first + 2. That also shows that the refused additions before them use up no ID. An
    // unknown numeric device ID is an error to remove, while an unknown text ID or group answers
    // 0.
    const std::vector<Case> cases = {
        {"name used", [] { return Olvar_Client_AddDeviceByIP("127.0.0.3", 9000, "a", "b", 0, "cam", 0); },
         OLVAR_CLIENT_ERROR_NAME_USED},
        {"address used", [] { return Olvar_Client_AddDeviceByIP("127.0.0.2", 9001, "a", "b", 0, "cam2", 0); },
         OLVAR_CLIENT_ERROR_ADDRESS_USED},
        {"no such group",
         [] { return Olvar_Client_AddDeviceByIP("127.0.0.4", 9000, "a", "b", 0, "c4", 999); },
         OLVAR_CLIENT_ERROR_NO_GROUP},
        {"id without underscore", [] { return Olvar_Client_AddDeviceByID("ABC", "a", "b", 0, "c5", 0); },
         OLVAR_CLIENT_ERROR_PARAM},
        {"over-long name",
         [&] { return Olvar_Client_AddDeviceByIP("127.0.0.5", 9000, "a", "b", 0, longText.c_str(), 0); },
         OLVAR_CLIENT_ERROR_PARAM},
        {"edit unknown",
         [] {
             Olvar_DeviceInfo d;
             return Olvar_Client_EditDevice(4242, &d);
         },
         OLVAR_CLIENT_ERROR_NOT_EXIST},
        {"edit by unknown id", [] { return Olvar_Client_EditDeviceByID("SN_00", "a", "b", "n", 0); },
         OLVAR_CLIENT_ERROR_NOT_EXIST},
        {"remove unknown", [] { return Olvar_Client_RemoveDevice(4242); }, OLVAR_CLIENT_ERROR_NOT_EXIST},
        {"remove unknown id", [] { return Olvar_Client_RemoveDeviceByID("SN_00"); }, 0},
        {"remove unknown group", [] { return Olvar_Client_RemoveGroup(4242); }, 0},
        {"cloud list", [] { return Olvar_Client_GetCloudDeviceList(nullptr, nullptr); },
         OLVAR_CLIENT_ERROR_NOT_SUPPORT},
        {"into the group",
         [&] { return Olvar_Client_AddDeviceByIP("127.0.0.6", 9000, "a", "b", 0, "c6", group); }, first + 1},
        {"by serial", [] { return Olvar_Client_AddDeviceByUUID("UUID-1", nullptr, nullptr, 3, nullptr, 0); },
         first + 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.call(), c.expected) << c.what;

    // This device was added with null for user name, password and name, so the values read here
    // are the ones the engine filled in.
    Olvar_DeviceInfo device;
    ASSERT_EQ(Olvar_Client_GetDeviceInfo(first + 2, &device), 1);
    EXPECT_STREQ(device.name, "UUID-1") << "the serial names a device given no name";
    EXPECT_STREQ(device.username, "admin");
    EXPECT_EQ(device.loginType, DeviceLoginType_UUID);
    EXPECT_EQ(device.vendorType, DeviceVendor_Olv);

    // An edit hands back a whole record, so it starts from the stored one and changes only the
    // fields meant to change.
    ASSERT_EQ(Olvar_Client_GetDeviceInfo(first, &device), 1);
    std::strcpy(device.name, "renamed");
    device.port = 9100;
    EXPECT_EQ(Olvar_Client_EditDevice(first, &device), 0);
    // "c6" belongs to the device the table put into the group. The refused edit must leave the
    // record as the first edit wrote it, with name "renamed" and port 9100.
    std::strcpy(device.name, "c6");
    EXPECT_EQ(Olvar_Client_EditDevice(first, &device), -1) << "another device has the name";
    ASSERT_EQ(Olvar_Client_GetDeviceInfo(first, &device), 1);
    EXPECT_STREQ(device.name, "renamed");
    EXPECT_EQ(device.port, 9100);

    Olvar_DeviceGroupInfo groups[4];
    int n = 4;
    EXPECT_EQ(Olvar_Client_GetGroupList(groups, &n), n);
    Olvar_DeviceGroupInfo hall{};
    ASSERT_EQ(Olvar_Client_GetGroupInfo(group, &hall), 1);
    EXPECT_STREQ(hall.name, "Hall");
    // The group still holds "c6" at this point, and removing it succeeds all the same.
    EXPECT_EQ(Olvar_Client_RemoveGroup(group), 1);
    EXPECT_EQ(Olvar_Client_GetGroupInfo(group, &hall), 0);

    EXPECT_EQ(Olvar_Client_RemoveDevice(first), 0);
    // A missing device is reported with an error code here, whereas a missing group gives 0 above.
    EXPECT_EQ(Olvar_Client_GetDeviceInfo(first, &device), OLVAR_CLIENT_ERROR_NOT_EXIST);
}

TEST_F(DevicesExportTest, ListsAreCutToTheCallersCapacity)
{
    for (int i = 0; i < 5; ++i)
        ASSERT_GT(Olvar_Client_AddDeviceByIP(("127.0.1." + std::to_string(i + 1)).c_str(), 9000, "a", "b", 0,
                                             ("d" + std::to_string(i)).c_str(), 0),
                  0);
    ASSERT_GT(Olvar_Client_AddDeviceByIP("::1", 9000, "a", "b", 0, "v6", 0), 0);
    Olvar_DeviceInfo list[6];
    // With six devices stored and room for two, the call returns the first two in order of
    // addition, d0 and d1, and sets n to match.
    int n = 2;
    EXPECT_EQ(Olvar_Client_GetLocalDeviceList(0, list, &n), 2);
    EXPECT_EQ(n, 2);
    EXPECT_STREQ(list[1].name, "d1");
    n = 6;
    EXPECT_EQ(Olvar_Client_GetLocalDeviceList(0, list, &n), 6);
    // The sixth device was added as "::1", and the address form alone decided its login type.
    EXPECT_EQ(list[5].loginType, DeviceLoginType_IPV6);
    n = 6;
    // Asking for 77, where no device was placed, gives an empty list and not an error.
    EXPECT_EQ(Olvar_Client_GetLocalDeviceList(77, list, &n), 0);

    Olvar_DeviceInfo device;
    int seen = 0;
    for (int more = Olvar_Client_GetFirstDevice(&device, 0); more == 1;
         more = Olvar_Client_GetNextDevice(&device, 0))
        ++seen;
    EXPECT_EQ(seen, 6);
    EXPECT_EQ(Olvar_Client_RemoveAllDevice(), 1);
    EXPECT_EQ(Olvar_Client_GetFirstDevice(&device, 0), 0);
}

TEST_F(ExportsFixture, TheThousandthDeviceIsTheLast)
{
    // A user without a user folder keeps devices in memory only, so the store fills quickly.
    Olvar_UserInfo user{};
    std::strcpy(user.name, "platform");
    user.accountType = Account_Platform;
    ASSERT_TRUE(CDataCenter::Instance()->setCurrentUser(user));
    const auto store = CDeviceInfoManager::Instance();
    store->readAllGroupsFromDB();
    // Inserts straight into the store, bypassing the exported calls, until d0 to d999 fill it.
    for (int i = 0; i < 1000; ++i) {
        Olvar_DeviceInfo d;
        CopyFixedText(d.name, QStringLiteral("d%1").arg(i));
        ASSERT_EQ(store->insertDevice(d), 1);
    }
    // All three ways of adding have to refuse the device after the thousandth with the same code.
    EXPECT_EQ(Olvar_Client_AddDeviceByIP("127.0.0.2", 9000, "a", "b", 0, "x", 0),
              OLVAR_CLIENT_ERROR_NEED_REBOOT);
    EXPECT_EQ(Olvar_Client_AddDeviceByID("SN_00", "a", "b", 0, "x", 0), OLVAR_CLIENT_ERROR_NEED_REBOOT);
    EXPECT_EQ(Olvar_Client_AddDeviceByUUID("U", "a", "b", 0, "x", 0), OLVAR_CLIENT_ERROR_NEED_REBOOT);
    // The limit counts the devices present, not those ever added: removing one leaves 999, and the
    // next addition goes through.
    Olvar_DeviceInfo first;
    ASSERT_TRUE(store->copyDeviceInfoByIndex(0, first));
    ASSERT_TRUE(store->removeDevice(first.ID));
    EXPECT_GT(Olvar_Client_AddDeviceByUUID("U", "a", "b", 0, "x", 0), 0);
}

TEST_F(DevicesExportTest, LanSearchFindsTheSimulatedDevicesWhichCanThenBeAdded)
{
    const auto sim = StartDevSim(2);
    ASSERT_TRUE(sim);
    std::vector<Olvar_LanDeviceInfo> found(16);
    // Goes in as the room for 16 results and comes back as the number found, 2.
    int n = int(found.size());
    ASSERT_EQ(Olvar_Client_SearchDevice(found.data(), &n, true, 600, 0), 0);
    ASSERT_EQ(n, 2);
    EXPECT_STREQ(found[0].IP, "127.0.0.2");
    EXPECT_STREQ(found[1].cloudSn, "DEVSIM0001");

    // A text ID is the serial, an underscore and the MAC. The code table above shows an ID without
    // the underscore being refused.
    const QString id = ReadFixedText(found[0].cloudSn) + "_" + ReadFixedText(found[0].mac);
    Olvar_LanDeviceInfo lan;
    ASSERT_EQ(Olvar_Client_GetLanDeviceInfo(id, &lan), 1);
    EXPECT_EQ(lan.TCPPort, sim->DevicePort(0));
    EXPECT_EQ(Olvar_Client_GetLanDeviceInfo("NOPE_00", &lan), 0);

    // Owns the bytes for the three calls below that take the ID as a plain pointer.
    const QByteArray idText = id.toUtf8();
    // No address or port is passed, so the ones checked below can only come from what the search
    // found for this ID.
    const int added = Olvar_Client_AddDeviceByID(idText.constData(), "admin", "admin", 0, "lan", 0);
    ASSERT_GT(added, 0);
    Olvar_DeviceInfo device;
    ASSERT_EQ(Olvar_Client_GetDeviceInfo(added, &device), 1);
    EXPECT_STREQ(device.IP, "127.0.0.2");
    EXPECT_EQ(device.port, sim->DevicePort(0));
    EXPECT_EQ(device.loginType, DeviceLoginType_Auto);
    EXPECT_STREQ(device.cloudSn, "DEVSIM0000");

    // Success is 1 here, while Olvar_Client_EditDevice answers 0.
    EXPECT_EQ(Olvar_Client_EditDeviceByID(idText.constData(), "admin", "admin", "lan2", 0), 1);
    ASSERT_EQ(Olvar_Client_GetDeviceByID(idText.constData(), &device), 1);
    EXPECT_STREQ(device.name, "lan2");

    // An address typed in takes the serial and MAC the search found there.
    const int typed =
        Olvar_Client_AddDeviceByIP("127.0.0.3", sim->DevicePort(1), "admin", "admin", 0, nullptr, 0);
    ASSERT_GT(typed, 0);
    ASSERT_EQ(Olvar_Client_GetDeviceInfo(typed, &device), 1);
    EXPECT_STREQ(device.cloudSn, "DEVSIM0001");
    // The name was passed as null, so the address takes its place.
    EXPECT_STREQ(device.name, "127.0.0.3");
}

// A host that calls from a thread per request leaves no store file open per thread it had.
// An address the operator adds as ONVIF answers every request with a reply nested 300,000 deep: its login
// fails as a device error when it is added and again at the next start, and the engine goes on.
TEST_F(DevicesExportTest, AnOnvifAddressAnsweringADeeplyNestedReplyFailsItsLoginAtAddAndAtTheNextStart)
{
    HttpReplyServer device(HttpReplyServer::NestedEnvelope(300000));
    ASSERT_NE(device.Port(), 0);
    const int32_t id = Olvar_Client_AddDeviceByIP("127.0.0.1", device.Port(), "admin", "admin",
                                                  DeviceVendor_Onvif, "deep", 0);
    ASSERT_GT(id, 0);
    // Counts as failed only while the record can still be read and its errorno is neither 0 nor 1,
    // so a device that has vanished does not pass.
    const auto failed = [&] {
        Olvar_DeviceInfo d{};
        return Olvar_Client_GetDeviceInfo(id, &d) == 1 && d.errorno != 0 && d.errorno != 1;
    };
    // Waiting for a request as well ties the failure to a device that was really contacted.
    ASSERT_TRUE(WaitFor([&] { return device.Requests() >= 1 && failed(); }, std::chrono::seconds(60)));
    // The server keeps running across the restart and its count goes on. Nothing adds the device
    // again, so a count above this one means the stored record was used to log in.
    const int asked = device.Requests();

    Olvar_Client_UnInit();
    HostEventLog restarted;
    ASSERT_EQ(Olvar_Client_Init(nullptr, &HostEventLog::Callback, &restarted, OlvarClientType_Korvi), 0);
    ASSERT_EQ(Olvar_Client_UserLogin("admin", kAdminPassword, Account_Local, nullptr), 1);
    ASSERT_TRUE(WaitFor([&] { return device.Requests() > asked && failed(); }, std::chrono::seconds(60)))
        << "the stored device is logged in at the start: " << device.Requests() << " requests";
    EXPECT_GE(Olvar_Client_RemoveDevice(id), 0);
}

TEST_F(DevicesExportTest, ShortLivedCallerThreadsLeaveNoStoreConnectionOpen)
{
    // Counts this process's open descriptors that point at a devices.db file. A descriptor may
    // vanish between listing and reading its link; the error code overload then yields an empty
    // path, which does not match, instead of throwing.
    const auto openStoreFiles = [] {
        int count = 0;
        for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
            std::error_code error;
            const std::string target = std::filesystem::read_symlink(fd.path(), error).string();
            count += target.ends_with("/devices.db");
        }
        return count;
    };
    // Room for the 300 groups made below, "first" and those already there, so the count is not
    // limited by the capacity.
    std::vector<Olvar_DeviceGroupInfo> groups(400);
    const auto groupCount = [&] {
        int count = int(groups.size());
        Olvar_Client_GetGroupList(groups.data(), &count);
        return count;
    };
    ASSERT_GT(Olvar_Client_AddGroup("first"), 0);
    // Both baselines are taken after a first group was added from this thread, so the store is
    // already open and its descriptor is part of the count.
    const int groupsBefore = groupCount();
    const int before = openStoreFiles();
    ASSERT_GT(before, 0) << "the store keeps its file open";
    // Each thread is joined before the next starts, so only one is alive at a time and the join
    // makes its result readable here. If each kept a connection after ending, the descriptor count
    // would grow by as many as 300.
    for (int i = 0; i < 300; ++i) {
        int added = 0;
        std::thread([&] {
            const QByteArray name = "group " + QByteArray::number(i);
            added = Olvar_Client_AddGroup(name.constData());
        }).join();
        ASSERT_GT(added, 0) << i;
    }
    EXPECT_EQ(openStoreFiles(), before);
    EXPECT_EQ(groupCount(), groupsBefore + 300) << "every thread's group is kept";
}

} // namespace
