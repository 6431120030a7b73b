/*
 * Drives the data centre singleton as a client would and checks its return codes, its in-memory
 * answers and what the database file gives back. The fixture logs in, loads the groups and plugs
 * one fake into CLogicMdl as both login and record service, so queued logins and reconnects can be
 * read back as strings. Tests that care about persistence call restart(), which drops the data
 * centre and the device manager, logs in again and reloads groups and devices. Users, record plans
 * and view projects have read calls of their own, which the tests make themselves.
 */
#include "FakeServices.h"
#include "StoreFixture.h"
#include "WaitFor.h"
#include "global/LogicOperate.h"
#include "handler/CAppThread.h"
#include "logic/CLogicMdl.h"
#include "store/CSqlStore.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTranslator>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <tuple>

namespace {

struct DataCenter : StoreFixture
{
    // Borrowed from the singleton. It dangles after CDataCenter::UnInstance(), so code that
    // recreates the data centre must assign it again.
    CDataCenter* dc = nullptr;
    FakeServices services;

    void SetUp() override
    {
        StoreFixture::SetUp();
        login();
        dc = CDataCenter::Instance();
        ASSERT_TRUE(dc->ReadAllGroupInfoFormDB());
        CLogicMdl* logic = CLogicMdl::Shared();
        logic->SetLoginService(&services);
        logic->SetRecordService(&services);
    }

    void TearDown() override
    {
        // CLogicMdl is shared and outlives the fixture, while the fake is a fixture member.
        // Without this the next user of CLogicMdl would find pointers to a destroyed object.
        CLogicMdl::Shared()->SetLoginService(nullptr);
        CLogicMdl::Shared()->SetRecordService(nullptr);
        StoreFixture::TearDown();
    }

    // Returns what AddDevInfo gives: a positive device id, or an error code that is not positive.
    // Group 0 is accepted without a group having been created.
    int add(const char* name, const char* ip, int32_t group = 0)
    {
        Olvar_DeviceInfo d = device(name, ip);
        d.lGroupID = group;
        return dc->AddDevInfo(&d);
    }

    // Restarts the stores and reads the devices back.
    void restart()
    {
        // Devices live in CDeviceInfoManager too, so both singletons go. Otherwise a later check
        // could be answered from old memory instead of the file.
        CDataCenter::UnInstance();
        CDeviceInfoManager::Uninstance();
        login();
        dc = CDataCenter::Instance();
        // A failed ASSERT here leaves only restart(), not the test that called it.
        ASSERT_TRUE(dc->ReadAllGroupInfoFormDB());
        ASSERT_TRUE(dc->ReadAllDevInfoFormDB());
    }
};

} // namespace

TEST_F(DataCenter, AddRefusesUsedNamesAddressesAndMissingGroups)
{
    ASSERT_GT(add("gate", "127.0.0.1"), 0);
    struct Case
    {
        const char* name;
        const char* ip;
        int32_t group;
        int result;
        int32_t idAfter;
    };
    // The second row breaks two rules, a used name and a missing group, and the name wins. Refused
    // duplicates overwrite the caller's ID with -1, whereas a missing group leaves the 55 as it
    // was.
    const Case cases[] = {
        {"gate", "127.0.0.1", 0, OLVAR_CLIENT_ERROR_NAME_USED, -1},
        {"gate", "127.0.0.9", 77, OLVAR_CLIENT_ERROR_NAME_USED, -1},
        {"other", "127.0.0.1", 0, OLVAR_CLIENT_ERROR_ADDRESS_USED, -1},
        {"other", "127.0.0.9", 77, OLVAR_CLIENT_ERROR_NO_GROUP, 55},
    };
    for (const Case& c : cases) {
        Olvar_DeviceInfo d = device(c.name, c.ip);
        d.lGroupID = c.group;
        d.ID = 55;
        EXPECT_EQ(dc->AddDevInfo(&d), c.result) << c.name << " " << c.ip;
        EXPECT_EQ(d.ID, c.idAfter);
    }
    // Devices without an address do not clash with one another; only a filled address has to be
    // unique.
    EXPECT_GT(add("cloud one", ""), 0);
    EXPECT_GT(add("cloud two", ""), 0);
    // The first device plus the two without an address; the four refused ones left nothing behind.
    EXPECT_EQ(dc->GetDevCount(), 3);
}

TEST_F(DataCenter, AddChoosesTheLoginQueueByReachabilityAndReservesAWindow)
{
    // Window 0 is made to look busy, so the first device has to get window 1 and the second window
    // 2.
    CGlobalAppData::Instance()->GetPlayWndInfo(0)->SetPlayType(Play_Type_Real);
    const int reachable = add("loopback", "127.0.0.1");
    // The two dots enclose an empty label, so this is not a valid host name and the lookup fails
    // without depending on the network.
    const int unresolvable = add("nowhere", "unresolvable..host");
    ASSERT_GT(reachable, 0);
    ASSERT_GT(unresolvable, 0);
    // The reachable device goes to the "next" queue and the unresolvable one to the "secondary"
    // queue, in the order they were added.
    EXPECT_EQ(services.taken(), (std::vector<std::string>{"next " + std::to_string(reachable),
                                                          "secondary " + std::to_string(unresolvable)}));
    const CPlayWndInfo* wnd = CGlobalAppData::Instance()->GetPlayWndInfo(1);
    EXPECT_EQ(wnd->GetDeviceID(), static_cast<uint32_t>(reachable));
    EXPECT_EQ(wnd->GetSubType(), Real_SubType_Manual);
    EXPECT_EQ(wnd->GetRealType(), Realplay_0);
    EXPECT_TRUE(wnd->IsReconnect());
    EXPECT_EQ(CGlobalAppData::Instance()->GetPlayWndInfo(2)->GetDeviceID(),
              static_cast<uint32_t>(unresolvable));
}

TEST_F(DataCenter, AddStillSucceedsWhenEveryWindowIsTaken)
{
    for (int n = 0; n < CGlobalAppData::kLiveWindowCount; ++n)
        CGlobalAppData::Instance()->GetPlayWndInfo(n)->SetDeviceID(999);
    // No window is left to reserve, yet the add must still give an id: the reservation is an
    // extra, not a condition.
    EXPECT_GT(add("late", "127.0.0.1"), 0);
}

TEST_F(DataCenter, EditsRacingRemovalsFindTheDeviceWholeOrNotAtAll)
{
    // Memory only: every device added again takes id 1 again.
    login(Account_Cloud);
    const auto store = CDeviceInfoManager::Instance();
    std::atomic<bool> done{false};
    std::thread churn([&] {
        for (int i = 0; i < 5000; ++i) {
            Olvar_DeviceInfo d = device("churn", "127.0.0.9");
            // Goes straight to the device manager while the main thread edits through the data
            // centre, so both paths meet on the same device list. The removal below relies on the
            // insert having put the new id into d.
            store->insertDevice(d);
            store->removeDevice(d.ID);
        }
        done = true;
    });
    while (!done) {
        Olvar_DeviceInfo edit = device("churn", "127.0.0.9");
        const int result = dc->EditDevInfo(1, &edit);
        // Removed before the lookup, or between the lookup and the write.
        EXPECT_TRUE(result == 0 || result == -2 || result == -3) << result;
    }
    // The churn ends with a removal, so the list must be empty once the thread is joined. An edit
    // that wrote a removed device back would show up here as a leftover with id 1.
    churn.join();
    EXPECT_FALSE(dc->HasDevcInfo(1));
    EXPECT_EQ(dc->GetDevCount(), 0);
}

TEST_F(DataCenter, EditReconnectsOnlyWhenTheConnectionChanges)
{
    const int id = add("cam", "127.0.0.1");
    const int other = add("other", "");
    Olvar_DeviceInfo d = dc->FindDevcInfo(id).value();
    // Three edits follow: a new name, a new password, then the same data again. Only the password
    // touches the connection, so one reconnect is expected from the three.
    std::strcpy(d.name, "renamed");
    EXPECT_EQ(dc->EditDevInfo(id, &d), 0);
    std::strcpy(d.password, "new secret");
    EXPECT_EQ(dc->EditDevInfo(id, &d), 0);
    EXPECT_EQ(dc->EditDevInfo(id, &d), 0);
    const auto calls = services.taken();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "reconnect " + std::to_string(id)), 1);
    const auto edits = events(Msg_DeviceControl);
    // An edit is announced even when nothing changed, hence three events against one reconnect.
    ASSERT_EQ(edits.size(), 3u);
    EXPECT_EQ(edits[0].event, DeviceControlEvent_ModifyDevice);
    EXPECT_EQ(edits[0].device, id);
    EXPECT_EQ(edits[0].value2, 1);

    Olvar_DeviceInfo unknown = d;
    // The name is made unused so that the unknown id is the only reason left for the refusal with
    // -2.
    std::strcpy(unknown.name, "fresh");
    EXPECT_EQ(dc->EditDevInfo(other + 100, &unknown), -2);
    // The name belongs to the other device, so the edit is refused with -1. The restart below
    // shows that "renamed" stayed in the file.
    std::strcpy(d.name, "other");
    EXPECT_EQ(dc->EditDevInfo(id, &d), -1);
    restart();
    EXPECT_STREQ(dc->FindDevcInfo(id).value().name, "renamed");
    EXPECT_STREQ(dc->FindDevcInfo(id).value().password, "new secret");
}

TEST_F(DataCenter, RemovalForgetsTheDeviceEverywhereAndOnlyThat)
{
    const int id = add("cam", "127.0.0.1");
    dc->SetDevStatus(id, Dev_Logined);
    // Channel states are keyed by text, "device:channel", so channel 0 of device 1 is "1:0".
    dc->SetChnStatus(QString("%1:0").arg(id), {Chn_Status_Open, 0});
    dc->SetDevChannelName(id, VG_CHANNELNAME_CFG{});
    // The ids 10 to 19 all start with the digit 1. If the removed device has id 1, a removal
    // matching keys by "1" instead of "1:" would wipe "10:3" to "19:3" as well.
    for (int other = 10; other < 20; ++other)
        dc->SetChnStatus(QString("%1:3").arg(other), {Chn_Status_Open, 1});

    EXPECT_EQ(dc->RemoveDevice(id + 100), OLVAR_CLIENT_ERROR_NOT_EXIST);
    EXPECT_EQ(dc->RemoveDevice(id), 0);
    EXPECT_FALSE(dc->HasDevcInfo(id));
    // A device that is no longer known reads as logged out, the same as one that is merely
    // offline.
    EXPECT_EQ(dc->GetDevStatus(id), Dev_LoginOut);
    __CHANEL_STATUS status{};
    EXPECT_FALSE(dc->GetChnStatus(QString("%1:0").arg(id), &status));
    VG_CHANNELNAME_CFG names;
    EXPECT_EQ(dc->GetDevChannelName(id, &names), -1);
    for (int other = 10; other < 20; ++other)
        EXPECT_TRUE(dc->GetChnStatus(QString("%1:3").arg(other), &status)) << other;
    restart();
    EXPECT_EQ(dc->GetDevCount(), 0);
}

TEST_F(DataCenter, LoggedInDeviceIsRemovedOnlyAfterItsLogoutReport)
{
    const int kept = add("kept", "127.0.0.1");
    const int gone = add("gone", "");
    // A nonzero login handle makes the removal request a logout and wait for its report.
    dc->ChangeDevcInfo(kept, [&](Olvar_DeviceInfo& d) { d.loginHandle = 5; });
    dc->ChangeDevcInfo(gone, [&](Olvar_DeviceInfo& d) { d.loginHandle = 6; });
    std::vector<std::thread> reporters;
    int nextResult = -5;
    // Runs inside RemoveDevice, and the answer comes from another thread through
    // ReportLogoutResult. The result is copied into the thread, because nextResult changes later
    // while an earlier thread may still be finishing.
    dc->SetLogoutRequest([&](const Olvar_DeviceInfo&) {
        const int result = nextResult;
        reporters.emplace_back([this, result] { dc->ReportLogoutResult(result); });
    });
    // A stale report from an earlier logout must not end the next wait.
    dc->ReportLogoutResult(0);

    // The negative report is handed back and the device stays. Had the stale 0 been taken as the
    // answer, this call would not return -5.
    EXPECT_EQ(dc->RemoveDevice(kept), -5);
    EXPECT_TRUE(dc->HasDevcInfo(kept));
    nextResult = 1;
    EXPECT_EQ(dc->RemoveDevice(gone), 1);
    EXPECT_FALSE(dc->HasDevcInfo(gone));
    // Destroying a std::thread that is still joinable terminates the process, so the reporters are
    // joined before the vector goes.
    for (std::thread& t : reporters)
        t.join();
}

TEST_F(DataCenter, RemovalReportsATimeOutAndKeepsTheDevice)
{
    Olvar_DeviceInfo d = device("silent", "");
    std::strcpy(d.cloudSn, "SN9");
    std::strcpy(d.mac, "AA:BB");
    const int id = dc->AddDevInfo(&d);
    // The device counts as logged in, but no logout request is set and nobody reports, so the
    // removal can only run into its time limit.
    dc->ChangeDevcInfo(id, [&](Olvar_DeviceInfo& d) { d.loginHandle = 3; });
    EXPECT_EQ(dc->RemoveDevice(id), OLVAR_CLIENT_ERROR_TIMEOUT);
    EXPECT_TRUE(dc->HasDevcInfo(id));

    // With the handle back at 0 there is no logout to wait for, and the removals below answer at
    // once.
    dc->ChangeDevcInfo(id, [&](Olvar_DeviceInfo& d) { d.loginHandle = 0; });
    // The text id is the cloud serial, an underscore and the MAC, here "SN9_AA:BB". A missing
    // underscore or one differing character must not match.
    EXPECT_FALSE(dc->RemoveDeviceByID("SN9AA:BB"));
    EXPECT_FALSE(dc->RemoveDeviceByID("SN9_AA:BC"));
    EXPECT_TRUE(dc->RemoveDeviceByID("SN9_AA:BB"));
    EXPECT_FALSE(dc->HasDevcInfo(id));
}

TEST_F(DataCenter, RemovalThatTheFileRefusesKeepsTheCacheEqualToTheFile)
{
    const int id = add("cam", "");
    {
        // A second, named connection to the same file. The inner block destroys the handle and its
        // query before removeDatabase, since Qt wants no user of a connection left at that point.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "refuse");
        db.setDatabaseName(dc->GetUserDir() + "/devices.db");
        ASSERT_TRUE(db.open());
        // The trigger aborts deletes on Devices while reads and inserts go on working, so the
        // removal alone fails.
        ASSERT_TRUE(QSqlQuery(db).exec("create trigger refuse before delete on Devices "
                                       "begin select raise(abort, 'refused'); end"));
    }
    QSqlDatabase::removeDatabase("refuse");
    EXPECT_EQ(dc->RemoveDevice(id), OLVAR_CLIENT_ERROR_PARAM);
    // The cache may drop the device only after the file has done so; otherwise the device would
    // vanish now and come back at the next start.
    EXPECT_TRUE(dc->HasDevcInfo(id));
    restart();
    EXPECT_TRUE(dc->HasDevcInfo(id));
}

TEST_F(DataCenter, GroupsAndTheDeviceWriteBackNotification)
{
    Olvar_DeviceGroupInfo g{0, "yard"};
    const int gid = dc->AddGroupInfo(&g);
    ASSERT_GT(gid, 0);
    Olvar_DeviceGroupInfo again{0, "yard"};
    // A second group with the same name is refused, and the caller's ID is set to -1 as well.
    EXPECT_EQ(dc->AddGroupInfo(&again), -1);
    EXPECT_EQ(again.ID, -1);
    const int id = add("cam", "", gid);
    ASSERT_GT(id, 0);

    dc->ChangeDevcInfo(id, [&](Olvar_DeviceInfo& d) { d.analogChanNum = 12; });
    Inner_Msg msg{};
    msg.nOperate = LOT_Notify_Update_DevXml;
    msg.nMsgType = LMT_Notify;
    // The notification carries only the device id. The handler writes back the data the cache
    // holds for it, which is why the change is made first.
    msg.llParam1 = static_cast<uint32_t>(id);
    ASSERT_EQ(CAppThread::Handler(EAppHandler::DeviceData), dc);
    CAppThread::Handler(EAppHandler::DeviceData)->OnLogicMsgNotify(msg);
    EXPECT_TRUE(dc->DelGroupInfo(gid));
    EXPECT_FALSE(dc->DelGroupInfo(gid));
    restart();
    // The 12 was set in the cache, so finding it after the restart shows that the notification
    // reached the file.
    EXPECT_EQ(dc->FindDevcInfo(id).value().analogChanNum, 12);
    // Deleting a group leaves its devices alone: the device still names gid although the group
    // lookup gives null. Callers have to cope with a group id that leads nowhere.
    EXPECT_EQ(dc->FindDevcInfo(id).value().lGroupID, gid);
    EXPECT_EQ(dc->GetGroupInfo(gid), nullptr);
}

TEST_F(DataCenter, UsersAreReachedThroughTheDataCentre)
{
    ASSERT_NE(dc->GetUserInfo("admin"), nullptr);
    const int id = dc->AddUser("op", QString(80, 'p'), 0b10);
    ASSERT_GT(id, 0);
    // The 80 characters are cut to 63 rather than refused.
    EXPECT_EQ(std::strlen(dc->GetUserInfo("op")->password), 63u);
    // A copy, so the new password does not touch the stored user until UpdateUserInfo is called.
    Olvar_UserInfo changed = *dc->GetUserInfo("op");
    std::strcpy(changed.password, "short");
    EXPECT_EQ(dc->UpdateUserInfo("nobody", &changed), OLVAR_CLIENT_ERROR_NO_USER);
    EXPECT_EQ(dc->UpdateUserInfo("op", nullptr), OLVAR_CLIENT_ERROR_PARAM);
    EXPECT_EQ(dc->UpdateUserInfo("op", &changed), 1);
    // Reading the users again replaces the cached ones, so "short" below comes from the store.
    EXPECT_EQ(dc->ReadAllUserInfo(), 1);
    EXPECT_STREQ(dc->GetUserInfo("op")->password, "short");
    int count = 0;
    // The walk keeps its position inside the data centre: GetFirstUser starts it and GetNextUser
    // moves on until null. It finds admin and op.
    for (Olvar_UserInfo* u = dc->GetFirstUser(); u; u = dc->GetNextUser())
        ++count;
    EXPECT_EQ(count, 2);
    EXPECT_TRUE(dc->RemoveUser("op"));
    EXPECT_EQ(dc->GetUserInfo("op"), nullptr);

    Olvar_UserInfo user{};
    std::strcpy(user.name, "op");
    // Rights are a bit mask, with the right's number as the bit position.
    user.right = (1 << UserRight_PTZ) | (1 << UserRight_Record);
    ASSERT_TRUE(dc->setCurrentUser(user));
    EXPECT_TRUE(dc->GetUserRightPower(UserRight_PTZ));
    // A number 32 higher lands on the same bit, so this answers as UserRight_Record does.
    EXPECT_TRUE(dc->GetUserRightPower(UserRight_Record + 32));
    EXPECT_FALSE(dc->GetUserRightPower(UserRight_Playback));
}

namespace {
Olvar_HevloDevice planSlot(int device, int channel, int stream)
{
    Olvar_HevloDevice r{};
    r.lDeviceID = device;
    r.nChannel = channel;
    r.nStreamType = stream;
    std::strcpy(r.szDeviceName, "gate");
    std::strcpy(r.szUserName, "admin");
    std::strcpy(r.szPassWord, "pw");
    return r;
}

Olvar_HevloTime planWeek(int device, int channel)
{
    Olvar_HevloTime w{};
    w.lDevID = device;
    w.nChannel = channel;
    // The start time encodes device and day, device * 10 + day, so device 41 on day 3 gives 413. A
    // value read back thus tells which week and which day it came from.
    for (int d = 0; d < kDaysPerWeek; ++d)
        w.stRecordPanInfo[d].stHevloInfoDay[0] = {HevloRecord_Regular, device * 10 + d, 86000};
    return w;
}
} // namespace

TEST_F(DataCenter, RecordPlanIsReachedThroughTheDataCentre)
{
    // Gives device 41 on channel 0 with stream 1, device 42 on channel 1 with stream 0, and device
    // 43 on channel 2 with stream 1.
    for (int n = 1; n <= 3; ++n)
        ASSERT_EQ(dc->addHevloDevice(planSlot(40 + n, n - 1, n % 2)), 1);
    for (const Olvar_HevloTime& week : {planWeek(41, 0), planWeek(42, 1)})
        ASSERT_EQ(dc->addHevloTime(&week), 1);

    Olvar_HevloDevice buffer[4]{};
    // A marker just past the two entries asked for. It must survive the first call, which shows
    // that the limit is respected although three slots exist.
    buffer[2].lID = -7;
    EXPECT_EQ(dc->getAllHevloDevices(buffer, 2), 2);
    EXPECT_EQ(buffer[1].lDeviceID, 42);
    EXPECT_EQ(buffer[2].lID, -7);
    EXPECT_EQ(dc->getAllHevloDevices(buffer, 4), 3);
    EXPECT_EQ(buffer[2].lID, 3);

    restart();
    // The last argument picks the source: 1 asks memory, 0 asks the file. restart() does not load
    // the plan, so device 42 is found only in the file until readAllHevloDevice has run.
    EXPECT_FALSE(dc->isExistingDeviceOnHevloByID(42, 1));
    EXPECT_TRUE(dc->isExistingDeviceOnHevloByID(42, 0));
    EXPECT_TRUE(dc->readAllHevloDevice());
    EXPECT_TRUE(dc->readAllHevloTime());
    EXPECT_TRUE(dc->isExistingDeviceOnHevloByID(42, 1));
    EXPECT_FALSE(dc->isExistingDeviceOnHevloByID(44, 1));
    // The answer is the slot's own id, 3 for the third one added, and 0 when no slot fits. Memory
    // and file must agree.
    EXPECT_EQ(dc->isDeviceChannelNeedRecordByDeviceIDandChannel(43, 2, 1), 3);
    EXPECT_EQ(dc->isDeviceChannelNeedRecordByDeviceIDandChannel(43, 2, 0), 3);
    EXPECT_EQ(dc->isDeviceChannelNeedRecordByDeviceIDandChannel(43, 1, 0), 0);
    EXPECT_EQ(dc->getStreamTypeByDeviceIDandChannel(41, 0), 1);
    EXPECT_EQ(dc->getStreamTypeByDeviceIDandChannel(42, 1), 0);
    Olvar_HevloTime read{};
    ASSERT_EQ(dc->getHevloTimeByIDandChannel(&read, 41, 0, 1), 1);
    EXPECT_EQ(read.stRecordPanInfo[3].stHevloInfoDay[0].nStartTime, 413);

    EXPECT_TRUE(dc->removeHevloTime(41, 0));
    read = {};
    // Asked from the file, so the week is gone there too, while the week of device 42 is
    // untouched: its day 6 still starts at 42 * 10 + 6 = 426.
    EXPECT_EQ(dc->getHevloTimeByIDandChannel(&read, 41, 0, 0), 0);
    EXPECT_EQ(dc->getHevloTimeByIDandChannel(&read, 42, 1, 0), 1);
    EXPECT_EQ(read.stRecordPanInfo[6].stHevloInfoDay[0].nStartTime, 426);
}

TEST_F(DataCenter, ViewProjectAddedThroughTheDataCentreSurvivesItsRecreation)
{
    Olvar_ViewProjectInfo view{};
    std::strcpy(view.name, "lobby");
    view.nCount = 9;
    // Index 8 is the last of the nine tiles, so a save or load that stops one short loses it. Its
    // second and third values are device 5 and channel 2.
    view.videoList[8] = {1, 5, 2, 1};
    ASSERT_EQ(dc->AddViewProjectInfo(&view), 1);
    ASSERT_EQ(dc->GetViewProjectsCount(), 1);

    // The host asks for its lists before the operator has logged in again.
    CDataCenter::UnInstance();
    CDeviceInfoManager::Uninstance();
    dc = CDataCenter::Instance();
    // Before a login the lists are simply empty, and asking for them must not fail.
    EXPECT_EQ(dc->GetViewProjectsCount(), 0);
    EXPECT_EQ(dc->GetDevCount(), 0);
    {
        // A store opened without a user directory must stay closed. Joining an unset directory, a
        // slash and the file name would otherwise create the database at the root of the file
        // system.
        CSqlStore unbound(QStringLiteral("unbound"), QStringLiteral("korvi-unbound-probe.db"));
        EXPECT_FALSE(unbound.isOpen());
        EXPECT_FALSE(unbound.exec(QStringLiteral("CREATE TABLE t (a INTEGER)")));
        EXPECT_FALSE(QFile::exists(QStringLiteral("/korvi-unbound-probe.db")));
    }
    login();
    // The view projects are read only now, because the login is what makes the user's database
    // available.
    EXPECT_EQ(dc->ReadAllViewInfoFromDB(), 1);
    ASSERT_EQ(dc->GetViewProjectsCount(), 1);
    const Olvar_ViewProjectInfo* read = dc->GetViewProjectInfo(QStringLiteral("lobby"));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->nCount, 9);
    EXPECT_EQ(read->videoList[8].lDevID, 5);
    EXPECT_EQ(read->videoList[8].nChannel, 2);
}

namespace {
// Stands for the host's language file: knows one name.
class GateTranslator : public QTranslator
{
public:
    QString translate(const char*, const char* source, const char*, int) const override
    {
        // A null string tells Qt that this translator has no entry, and the lookup falls back to
        // the source text.
        return QByteArray(source) == "gate" ? QStringLiteral("Tor") : QString();
    }
    // The base class counts as empty while no file is loaded, and installTranslator refuses an
    // empty translator.
    bool isEmpty() const override { return false; }
};
} // namespace

TEST_F(DataCenter, PlayWindowNamesItsDeviceThroughTheHostTranslation)
{
    // QCoreApplication keeps a reference to argc and the argv pointer, so both are declared before
    // it and outlive it.
    int argc = 1;
    char arg0[] = "test";
    char* argv[] = {arg0, nullptr};
    QCoreApplication app(argc, argv);
    GateTranslator translator;
    ASSERT_TRUE(QCoreApplication::installTranslator(&translator));

    const int gate = add("gate", "127.0.0.1");
    const int door = add("door", "");
    ASSERT_GT(gate, 0);
    ASSERT_GT(door, 0);
    CPlayWndInfo wnd(0);
    // The translated name is used for "gate", while "door" has no translation and keeps its own.
    // An unknown device and id 0 return false and must leave the caller's string as it was.
    const std::vector<std::tuple<uint32_t, bool, QString>> cases = {
        {static_cast<uint32_t>(gate), true, QStringLiteral("Tor")},
        {static_cast<uint32_t>(door), true, QStringLiteral("door")},
        {static_cast<uint32_t>(door + 100), false, QStringLiteral("kept")},
        {0, false, QStringLiteral("kept")},
    };
    for (const auto& [device, found, expected] : cases) {
        wnd.SetDeviceID(device);
        QString name = QStringLiteral("kept");
        EXPECT_EQ(wnd.GetPlayDevname(name), found) << device;
        EXPECT_EQ(name, expected) << device;
    }
}
