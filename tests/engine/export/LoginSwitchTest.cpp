// Built against the shared library alone, as a host program is: the records it constructs and every call
// it makes must come from the library's exports and the header.
#include "CCloudSim.h"
#include "CIniSettings.h"
#include "OlvarClient.h"
#include "TempHome.h"
#include "UnopenableFile.h"
#include "WaitFor.h"

#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

std::string Text(const char* field, std::size_t size)
{
    return std::string(field, strnlen(field, size));
}

// The defaults themselves are checked beside the engine; here it is that a host gets them at all.
TEST(ExportedRecordsTest, HostConstructsThemWithTheirDefaults)
{
    const Olvar_DeviceInfo device;
    EXPECT_STREQ(device.username, "admin");
    EXPECT_EQ(device.port, 25001);
    EXPECT_EQ(device.atomicInt, 1);

    const Olvar_LanDeviceInfo lan;
    Olvar_LanDeviceInfo zero;
    std::memset(static_cast<void*>(&zero), 0, sizeof zero);
    zero.TCPPort = 34567;
    EXPECT_EQ(std::memcmp(&lan, &zero, sizeof lan), 0);
}

std::mutex g_noticesMutex;
std::vector<std::pair<int32_t, std::string>> g_notices;

void CountLoads(int32_t kind, int32_t event, int32_t, int32_t, int32_t, char* text, char*, uint32_t,
                void* user)
{
    if (kind == Msg_VideoWindowControl && event == VideoWindowControlEvent_GetLoginLogInfo)
        ++*static_cast<std::atomic<int>*>(user);
    if (kind == Msg_AppError) {
        std::lock_guard lock(g_noticesMutex);
        g_notices.emplace_back(event, text ? text : "");
    }
}

std::vector<std::pair<int32_t, std::string>> Notices()
{
    std::lock_guard lock(g_noticesMutex);
    return g_notices;
}

// A cloud account with one device beside the installation's local administrator.
class LoginSwitchTest : public TempHome
{
protected:
    void SetUp() override
    {
        TempHome::SetUp();
        m_cloud.addAccount("alice", "pw");
        m_cloud.addDevice("alice", CCloudSimDevice{"SN1", "Door", "admin", "dpw", {}, {}, '1'});
        ASSERT_TRUE(m_cloud.start());
        CIniSettings settings(home() + "/config.ini");
        settings.setValue("Cloud/ServerPort", m_cloud.port());
        ASSERT_TRUE(settings.sync());
        ASSERT_EQ(Olvar_Client_Init(nullptr, &CountLoads, &m_loads, OlvarClientType_Korvi), 0);
    }
    void TearDown() override
    {
        Olvar_Client_UnInit();
        m_cloud.stop();
        TempHome::TearDown();
    }

    // Logs in and waits until the account's data is loaded.
    void Login(const char* name, const char* password, int type)
    {
        const int before = m_loads;
        ASSERT_EQ(Olvar_Client_UserLogin(name, password, type, type == Account_Cloud ? "127.0.0.1" : nullptr),
                  1);
        ASSERT_TRUE(WaitFor([&] { return m_loads > before; }));
    }
    void LoginAdmin() { Login("admin", "qorvu", Account_Local); }
    void LoginAlice() { Login("alice", "pw", Account_Cloud); }

    static Names DeviceNames()
    {
        Names names;
        Olvar_DeviceInfo device;
        for (int more = Olvar_Client_GetFirstDevice(&device, 0); more == 1;
             more = Olvar_Client_GetNextDevice(&device, 0))
            names.push_back(Text(device.name, sizeof device.name));
        return names;
    }
    static Names GroupNames()
    {
        std::vector<Olvar_DeviceGroupInfo> groups(16);
        int count = int(groups.size());
        Names names;
        if (Olvar_Client_GetGroupList(groups.data(), &count) < 0)
            return names;
        for (int i = 0; i < count; ++i)
            names.push_back(Text(groups[std::size_t(i)].name, sizeof groups[0].name));
        return names;
    }
    // The names in one column of a table of the user's devices.db, read beside the engine.
    Names Stored(const char* user, const char* table) const
    {
        Names names;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "peek");
            db.setDatabaseName(home() + "/data/users/" + user + "/devices.db");
            if (db.open()) {
                QSqlQuery query(db);
                query.exec(QString("select Name from %1 order by ID").arg(table));
                while (query.next())
                    names.push_back(query.value(0).toString().toStdString());
            }
        }
        QSqlDatabase::removeDatabase("peek");
        return names;
    }

    // Adds a group and a device in it; the device's id.
    static int AddGroupAndDevice(const char* group, const char* ip, const char* device)
    {
        const int groupId = Olvar_Client_AddGroup(group);
        EXPECT_GT(groupId, 0) << group;
        const int deviceId = Olvar_Client_AddDeviceByIP(ip, 9000, "admin", "pw", 0, device, groupId);
        EXPECT_GT(deviceId, 0) << device;
        return deviceId;
    }

    std::atomic<int> m_loads{0};
    CCloudSim m_cloud;
};

TEST_F(LoginSwitchTest, LocalLoginAfterACloudLoginUsesTheLocalUsersStore)
{
    LoginAlice();
    EXPECT_EQ(DeviceNames(), Names{"Door"});

    LoginAdmin();
    EXPECT_EQ(DeviceNames(), Names{}) << "the cloud account's devices stay with it";
    AddGroupAndDevice("Hall", "127.0.0.2", "cam");
    EXPECT_EQ(DeviceNames(), Names{"cam"});
    EXPECT_EQ(Stored("admin", "Devices"), Names{"cam"});
    EXPECT_EQ(Stored("admin", "Groups"), Names{"Hall"});
}

TEST_F(LoginSwitchTest, LocalDevicesComeBackAfterACloudSession)
{
    LoginAdmin();
    AddGroupAndDevice("Hall", "127.0.0.2", "cam");

    LoginAlice();
    EXPECT_EQ(DeviceNames(), Names{"Door"}) << "the local user's devices stay with that user";
    EXPECT_EQ(GroupNames(), Names{"Default Group"});

    LoginAdmin();
    EXPECT_EQ(DeviceNames(), Names{"cam"});
    EXPECT_EQ(GroupNames(), (Names{"Default Group", "Hall"}));
    AddGroupAndDevice("Yard", "127.0.0.3", "cam2");
    EXPECT_EQ(Stored("admin", "Devices"), (Names{"cam", "cam2"}));
    EXPECT_EQ(Stored("admin", "Groups"), (Names{"Hall", "Yard"}));
}

TEST_F(LoginSwitchTest, EachLocalUserHasADeviceStoreOfTheirOwn)
{
    LoginAdmin();
    AddGroupAndDevice("Hall", "127.0.0.2", "cam");
    ASSERT_GT(Olvar_Client_AddUser("op", "opw", 0xffff), 0);

    Login("op", "opw", Account_Local);
    EXPECT_EQ(DeviceNames(), Names{});
    AddGroupAndDevice("Desk", "127.0.0.4", "opcam");
    EXPECT_EQ(Stored("op", "Devices"), Names{"opcam"});

    LoginAdmin();
    EXPECT_EQ(DeviceNames(), Names{"cam"});
    EXPECT_EQ(Stored("admin", "Devices"), Names{"cam"});
}

// A store that cannot be opened is not damaged: the login stops on it, naming it, and it stays as it is,
// the user list above all, which a new store would replace with the initial administrator.
TEST_F(LoginSwitchTest, AStoreThatCannotBeOpenedStopsTheLoginAndIsKept)
{
    LoginAdmin();
    AddGroupAndDevice("Hall", "127.0.0.2", "cam");
    Olvar_Client_UnInit();
    for (const QString& path : {home() + "/data/users/admin/devices.db", home() + "/data/users/users.db"}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QByteArray before = file.readAll();
        file.close();
        {
            const CUnopenableFile unopenable(path);
            ASSERT_TRUE(unopenable.isSet());
            ASSERT_EQ(Olvar_Client_Init(nullptr, &CountLoads, &m_loads, OlvarClientType_Korvi), 0);
            EXPECT_EQ(Olvar_Client_UserLogin("admin", "qorvu", Account_Local, nullptr),
                      OLVAR_CLIENT_ERROR_DATA_FILE)
                << path.toStdString();
            char problem[1024] = {};
            EXPECT_GT(Olvar_Client_GetLoginProblem(problem, int(sizeof problem)), 0);
            EXPECT_NE(std::string(problem).find(path.toStdString()), std::string::npos) << problem;
            Olvar_Client_UnInit();
        }
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), before) << path.toStdString();
        file.close();
        EXPECT_TRUE(QDir(home() + "/data/users").entryList({"*.damaged-*"}).isEmpty());
        EXPECT_TRUE(QDir(home() + "/data/users/admin").entryList({"*.damaged-*"}).isEmpty());
    }
    // Once it can be opened again, so can the login, with the user's devices.
    ASSERT_EQ(Olvar_Client_Init(nullptr, &CountLoads, &m_loads, OlvarClientType_Korvi), 0);
    LoginAdmin();
    EXPECT_EQ(DeviceNames(), Names{"cam"});
}

// Another program holding the user list while the engine starts leaves it unread: the login names the
// file instead of calling the user unknown, and reads it again once it is free.
TEST_F(LoginSwitchTest, AUserListHeldByAnotherProgramIsNamedAndReadAgainOnceFree)
{
    Olvar_Client_UnInit();
    const QString path = home() + "/data/users/users.db";
    {
        QSqlDatabase holder = QSqlDatabase::addDatabase("QSQLITE", "holder");
        holder.setDatabaseName(path);
        ASSERT_TRUE(holder.open());
        QSqlQuery lock(holder);
        ASSERT_TRUE(lock.exec("begin exclusive"));
        ASSERT_EQ(Olvar_Client_Init(nullptr, &CountLoads, &m_loads, OlvarClientType_Korvi), 0);
        EXPECT_EQ(Olvar_Client_UserLogin("admin", "qorvu", Account_Local, nullptr),
                  OLVAR_CLIENT_ERROR_DATA_FILE);
        char problem[1024] = {};
        EXPECT_GT(Olvar_Client_GetLoginProblem(problem, int(sizeof problem)), 0);
        EXPECT_NE(std::string(problem).find(path.toStdString()), std::string::npos) << problem;
        ASSERT_TRUE(lock.exec("rollback"));
        holder.close();
    }
    QSqlDatabase::removeDatabase("holder");
    EXPECT_TRUE(QDir(home() + "/data/users").entryList({"*.damaged-*"}).isEmpty()) << "a held store is sound";
    LoginAdmin();
}

// The device list writes its tables when it is made: an empty one lost them and is damaged like any other.
TEST_F(LoginSwitchTest, AnEmptyDeviceListIsSetAsideAndTheOperatorIsTold)
{
    LoginAdmin();
    Olvar_Client_UnInit();
    const QString store = home() + "/data/users/admin/devices.db";
    ASSERT_TRUE(QFile::resize(store, 0));
    const std::size_t before = Notices().size();
    ASSERT_EQ(Olvar_Client_Init(nullptr, &CountLoads, &m_loads, OlvarClientType_Korvi), 0);
    LoginAdmin();
    const QStringList aside = QDir(home() + "/data/users/admin").entryList({"devices.db.damaged-*"});
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(QFileInfo(home() + "/data/users/admin/" + aside[0]).size(), 0);
    ASSERT_TRUE(WaitFor([&] {
        const auto notices = Notices();
        for (std::size_t i = before; i < notices.size(); ++i) {
            if (notices[i].first == 2 && notices[i].second.find(store.toStdString()) != std::string::npos)
                return true;
        }
        return false;
    }));
}

// The engine stopped while the user's data is still loading: the load calls into the modules, which
// must not go before it (under the sanitizers a late call is a use after free).
using StopDuringLoadTest = TempHome;

TEST_F(StopDuringLoadTest, UnInitRightAfterALoginEndsTheLoadFirst)
{
    std::atomic<int> loads{0};
    ASSERT_EQ(Olvar_Client_Init(nullptr, &CountLoads, &loads, OlvarClientType_Korvi), 0);
    ASSERT_EQ(Olvar_Client_UserLogin("admin", "qorvu", Account_Local, nullptr), 1);
    const int group = Olvar_Client_AddGroup("Hall");
    ASSERT_GT(group, 0);
    for (int n = 0; n < 8; ++n) {
        const std::string ip = "127.0.0." + std::to_string(2 + n);
        const std::string name = "cam" + std::to_string(n);
        ASSERT_GT(Olvar_Client_AddDeviceByIP(ip.c_str(), 9000, "admin", "pw", 0, name.c_str(), group), 0)
            << ip;
    }
    Olvar_Client_UnInit();

    for (int round = 0; round < 20; ++round) {
        ASSERT_EQ(Olvar_Client_Init(nullptr, &CountLoads, &loads, OlvarClientType_Korvi), 0);
        ASSERT_EQ(Olvar_Client_UserLogin("admin", "qorvu", Account_Local, nullptr), 1);
        Olvar_Client_UnInit();
    }
    // Nothing the interrupted loads touched was lost.
    ASSERT_EQ(Olvar_Client_Init(nullptr, &CountLoads, &loads, OlvarClientType_Korvi), 0);
    const int before = loads;
    ASSERT_EQ(Olvar_Client_UserLogin("admin", "qorvu", Account_Local, nullptr), 1);
    ASSERT_TRUE(WaitFor([&] { return loads > before; }));
    int count = 0;
    Olvar_DeviceInfo device;
    for (int more = Olvar_Client_GetFirstDevice(&device, 0); more == 1;
         more = Olvar_Client_GetNextDevice(&device, 0))
        ++count;
    EXPECT_EQ(count, 8);
    Olvar_Client_UnInit();
}

} // namespace
