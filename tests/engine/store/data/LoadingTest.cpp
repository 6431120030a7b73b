/*
 * Checks the load that fills the data centre after a login, and the XML and ini files behind it.
 * SetUp registers the fake services with the shared logic module; the load runs on its own thread,
 * calls their link check and record start on the way, and ends with a Msg_VideoWindowControl
 * event. Tests that start it wait for that event before they judge the result, and use the hooks
 * to look at the state in between. Files go into the folder of the logged-in user, so tests that
 * prepare them log in first.
 */
#include "FakeServices.h"
#include "StoreFixture.h"
#include "WaitFor.h"
#include "logic/CLogicMdl.h"
#include "store/CAlarmData.h"
#include "store/CAlarmManager.h"
#include "store/CRecordData.h"
#include "store/CStorageManager.h"
#include "xml/XMLAlarmLink.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

struct Loading : StoreFixture
{
    FakeServices services;

    void SetUp() override
    {
        StoreFixture::SetUp();
        CLogicMdl* logic = CLogicMdl::Shared();
        logic->SetLoginService(&services);
        logic->SetRecordService(&services);
    }

    // The data centre goes first, while the fakes are still registered. The logic module is shared
    // between tests, so its pointers to services must be cleared before that member is destroyed
    // with the fixture.
    void TearDown() override
    {
        CDataCenter::UnInstance();
        CLogicMdl::Shared()->SetLoginService(nullptr);
        CLogicMdl::Shared()->SetRecordService(nullptr);
        StoreFixture::TearDown();
    }

    bool loaded() { return !events(Msg_VideoWindowControl).empty(); }

    // Returns the path by value, so constData() on the result is valid only until the end of the
    // full expression. That is enough when it is passed straight to a save or load call, but the
    // pointer must not be kept.
    static QByteArray userFile(const char* name)
    {
        return (CDataCenter::Instance()->GetUserDir() + "/" + name).toLocal8Bit();
    }

    // Puts the XML declaration in front, so body starts at the root element.
    static void writeUserFile(const char* name, const QByteArray& body)
    {
        QFile file(QString::fromLocal8Bit(userFile(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n" + body);
    }
};

} // namespace

TEST_F(Loading, EachStepLoadsItsStoreInTheWrittenOrderAndTheEventEndsIt)
{
    login();
    CDataCenter* dc = CDataCenter::Instance();
    ASSERT_TRUE(dc->ReadAllGroupInfoFormDB());
    Olvar_DeviceGroupInfo group{};
    std::strcpy(group.name, "yard");
    // The returned ID ties the device below to this group and is looked up again after the load.
    const int gid = dc->AddGroupInfo(&group);
    ASSERT_GT(gid, 0);
    Olvar_DeviceInfo d = device("cam", "");
    d.lGroupID = gid;
    ASSERT_EQ(CDeviceInfoManager::Instance()->insertDevice(d), 1);
    Olvar_HevloDevice slot{};
    slot.lDeviceID = 41;
    std::strcpy(slot.szDeviceName, "gate");
    std::strcpy(slot.szUserName, "admin");
    ASSERT_EQ(dc->addHevloDevice(slot), 1);
    Olvar_HevloTime week{};
    week.lDevID = 41;
    // Weekday index 2, first period, from 100 to 200. The snapshot looks for the end time 200,
    // which tells a loaded plan from a zeroed one.
    week.stRecordPanInfo[2].stHevloInfoDay[0] = {HevloRecord_Regular, 100, 200};
    ASSERT_EQ(dc->addHevloTime(&week), 1);
    Olvar_ViewProjectInfo view{};
    std::strcpy(view.name, "lobby");
    view.nCount = 4;
    ASSERT_EQ(dc->AddViewProjectInfo(&view), 1);
    Olvar_ProjectInfo tour{};
    std::strcpy(tour.name, "round");
    ASSERT_EQ(dc->AddProjectInfo(&tour), 1);
    XMLAlarmLink link;
    link.addSource(12, 3, 0);
    ASSERT_EQ(link.saveFile(userFile("alarmlink.xml").constData()), 0);
    writeUserFile("backup.xml", "<BackupManager><Maininfo Name=\"night\"/></BackupManager>");
    writeUserFile("backupPeriod.xml", "<BackupManager><Weeks><Week WeekNo=\"2\"/></Weeks></BackupManager>");
    HevloUnit unit{};
    unit._nChannel = 5;
    unit._bEnabled = 1;
    // Window plans and alarm settings are stored through their managers, but the snapshot reads
    // them through CRecordData and CAlarmData, which the load has to fill.
    ASSERT_EQ(CStorageManager::Instance()->insertPlan(&unit), 1);
    AlarmSettings alarm;
    alarm._nDevID = 7;
    alarm._nChannel = 1;
    ASSERT_TRUE(CAlarmManager::Instance()->insertAlarm(&alarm));

    // A new process: every store and every loaded list starts empty.
    CDataCenter::UnInstance();
    CRecordData::UnInstance();
    CAlarmData::UnInstance();
    login();
    dc = CDataCenter::Instance();
    // One entry for each load step, true once the data of that step can be reached. It is called
    // from the hooks, so it shows how far the load has come at that moment.
    const auto snapshot = [&] {
        Olvar_HevloTime plannedWeek{};
        HevloUnit plan{};
        AlarmSettings settings;
        const Olvar_ViewProjectInfo* lobby = dc->GetViewProjectInfo(QStringLiteral("lobby"));
        return std::map<std::string, bool>{
            {"groups", dc->GetGroupInfo(gid) != nullptr},
            {"plan devices", dc->isExistingDeviceOnHevloByID(41, 1)},
            {"plan times", dc->getHevloTimeByIDandChannel(&plannedWeek, 41, 0, 1) == 1 &&
                               plannedWeek.stRecordPanInfo[2].stHevloInfoDay[0].nEndTime == 200},
            {"devices", dc->GetDevCount() == 1},
            {"view projects", lobby && lobby->nCount == 4},
            {"tour projects", dc->GetTourProjectsCount() == 1},
            {"alarm linkage", dc->ISAlarmSourceExist(12, 3, 0)},
            {"backup task", std::strcmp(dc->GetXmlBackupManager()->GetTaskName(), "night") == 0},
            {"backup periods", dc->GetXmlBackupTimeManager()->getWeek(2) != nullptr},
            {"settings", dc->GetCapturePath() == dc->GetUserDir() + "/pictures"},
            {"window plans", CRecordData::Instance()->GetHevlo(5, plan) == 1 && plan._bEnabled == 1},
            {"alarm settings", CAlarmData::Instance()->GetAlarmSettings(7, 1, settings) == 1},
        };
    };
    std::map<std::string, bool> atLinkCheck;
    std::map<std::string, bool> atRecordStart;
    // Starts at 1 so that a hook that did not run fails the later check for 0.
    size_t eventsAtRecordStart = 1;
    services.onLinkCheck = [&] { atLinkCheck = snapshot(); };
    services.onRecordStart = [&] {
        atRecordStart = snapshot();
        eventsAtRecordStart = events(Msg_VideoWindowControl).size();
    };
    dc->StartReadAllDataThread();
    ASSERT_TRUE(WaitFor([&] { return loaded(); }));

    EXPECT_EQ(services.taken(), (std::vector<std::string>{"link check", "record start"}));
    // These five steps must be complete at the link check and the other seven must not be, which
    // pins the order of the load and not just its outcome.
    const std::set<std::string> beforeLinkCheck = {"settings", "groups", "plan devices", "plan times",
                                                   "devices"};
    // Without this, a hook that did not run would leave an empty map and the loop would pass with
    // nothing checked.
    ASSERT_EQ(atLinkCheck.size(), 12u);
    for (const auto& [step, done] : atLinkCheck)
        EXPECT_EQ(done, beforeLinkCheck.count(step) == 1) << step;
    for (const auto& [step, done] : atRecordStart)
        EXPECT_TRUE(done) << step;
    // The event tells the host that loading is over, so none may have been posted while recording
    // was only just being started.
    EXPECT_EQ(eventsAtRecordStart, 0u);
    const auto end = events(Msg_VideoWindowControl);
    ASSERT_EQ(end.size(), 1u);
    EXPECT_EQ(end[0].event, VideoWindowControlEvent_GetLoginLogInfo);
    EXPECT_EQ(end[0].device, -1);
    EXPECT_EQ(end[0].value1, -1);
    EXPECT_EQ(end[0].value2, -1);
}

TEST_F(Loading, AlarmLinkageOfTheUserFolderIsReadAndSavedUnderItsLock)
{
    login();
    CDataCenter* dc = CDataCenter::Instance();
    // With no alarmlink.xml yet, the read gives 0 and an empty list instead of an error.
    EXPECT_EQ(dc->ReadAlarmXmlInfo(), 0);
    EXPECT_FALSE(dc->ISAlarmSourceExist(12, 3, 0));
    XMLAlarmLink written;
    written.addSource(12, 3, 0);
    ASSERT_EQ(written.saveFile(userFile("alarmlink.xml").constData()), 0);
    EXPECT_EQ(dc->ReadAlarmXmlInfo(), 0);
    EXPECT_TRUE(dc->ISAlarmSourceExist(12, 3, 0));
    EXPECT_FALSE(dc->ISAlarmSourceExist(12, 3, 1));

    // The pointer gives direct access to the shared list, so the change is made between lock and
    // unlock. The save that follows must keep the source read from the file beside the new one.
    dc->LockAlarmLinkConfig();
    dc->GetXmlAlarmLink()->addSource(9, 0, 0);
    dc->UnLockAlarmLinkConfig();
    EXPECT_EQ(dc->SaveAlarmXmlInfo(), 0);
    XMLAlarmLink saved;
    ASSERT_EQ(saved.loadFile(userFile("alarmlink.xml").constData()), 0);
    EXPECT_TRUE(saved.isSourceExist(9, 0, 0));
    EXPECT_TRUE(saved.isSourceExist(12, 3, 0));
}

TEST_F(Loading, BackupListsOfTheUserFolderAreRead)
{
    login();
    CDataCenter* dc = CDataCenter::Instance();
    // Neither backup file exists yet; this too counts as success, and the weeks stay empty.
    EXPECT_EQ(dc->ReadStorageInfo(), 0);
    EXPECT_EQ(dc->GetXmlBackupTimeManager()->getWeek(3), nullptr);
    writeUserFile("backup.xml",
                  "<BackupManager><Maininfo Name=\"night\" PacketTime=\"20\"/><ChannelS>"
                  "<Channel DevID=\"7\" ChannelNo=\"2\" Name=\"door\"/></ChannelS></BackupManager>");
    writeUserFile("backupPeriod.xml",
                  "<BackupManager><Weeks><Week WeekNo=\"3\"><Period StartTime=\"60\"/></Week></Weeks>"
                  "</BackupManager>");
    EXPECT_EQ(dc->ReadStorageInfo(), 0);
    EXPECT_EQ(dc->GetXmlBackupManager()->GetPacketTime(), 20);
    EXPECT_TRUE(dc->GetXmlBackupManager()->isChannelExist(7, 2));
    // Asserted because the next line goes through this pointer. The 60 shows that the period
    // inside the week was read and not only the week.
    ASSERT_NE(dc->GetXmlBackupTimeManager()->getWeek(3), nullptr);
    EXPECT_EQ(dc->GetXmlBackupTimeManager()->getWeek(3)->firstPeriod()->_startTime, 60);
}

TEST_F(Loading, CraftedFilesAreReportedAsLoadFailures)
{
    login();
    CDataCenter* dc = CDataCenter::Instance();
    // A good file is loaded first, so that there is something a failed read could wrongly clear.
    XMLAlarmLink written;
    written.addSource(12, 3, 0);
    ASSERT_EQ(written.saveFile(userFile("alarmlink.xml").constData()), 0);
    ASSERT_EQ(dc->ReadAlarmXmlInfo(), 0);
    ASSERT_TRUE(dc->ISAlarmSourceExist(12, 3, 0));

    // A hundred thousand open elements and no closing tag. A parser that called itself once for
    // each level could run out of stack long before the end.
    const int depth = 100000;
    QByteArray nested = "<AlarmLink>";
    for (int i = 0; i < depth; ++i)
        nested += "<AlarmDevice DevID=\"1\" Channel=\"1\" ChannelType=\"0\">";
    writeUserFile("alarmlink.xml", nested);
    // 0xF0 opens a four-byte UTF-8 sequence, and the file ends before the other three bytes.
    writeUserFile("backup.xml", "<BackupManager>\xF0");
    // Both reads return 0 although the files are refused, so the return value does not show the
    // failure and the test has to look in the error log.
    EXPECT_EQ(dc->ReadAlarmXmlInfo(), 0);
    EXPECT_EQ(dc->ReadStorageInfo(), 0);
    // The refused file leaves what was loaded before in place.
    EXPECT_TRUE(dc->ISAlarmSourceExist(12, 3, 0));
    EXPECT_TRUE(WaitFor([&] {
        const QString log = errorLog();
        return log.contains(QStringLiteral("alarmlink.xml failed")) &&
               log.contains(QStringLiteral("backup.xml failed"));
    }));
    // This list is simply absent, which is no failure and must not be logged as one.
    EXPECT_FALSE(errorLog().contains(QStringLiteral("backupPeriod.xml")));
}

TEST_F(Loading, AddsDuringTheLoadAreCheckedAgainstTheStoredDevices)
{
    login();
    CDataCenter* dc = CDataCenter::Instance();
    ASSERT_TRUE(dc->ReadAllGroupInfoFormDB());
    Olvar_DeviceInfo firstStored = device("cam0", "10.0.0.1");
    ASSERT_EQ(CDeviceInfoManager::Instance()->insertDevice(firstStored), 1);
    // The rest of a store one short of the limit, written in one transaction beside the store.
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "fill");
        db.setDatabaseName(dc->GetUserDir() + "/devices.db");
        ASSERT_TRUE(db.open());
        // Outside a transaction SQLite would commit after each of the many inserts, which is far
        // slower.
        ASSERT_TRUE(db.transaction());
        QSqlQuery copy(db);
        ASSERT_TRUE(copy.prepare("insert into Devices(GroupID, Name, Address, Port, CloudID, MAC, UserName, "
                                 "Password, AnalogChan, DigitalChan, AlarmChan, DeviceType, LoginType, "
                                 "Vendor, AlarmInputChan) select GroupID, ?, ?, Port, CloudID, MAC, "
                                 "UserName, Password, AnalogChan, DigitalChan, AlarmChan, DeviceType, "
                                 "LoginType, Vendor, AlarmInputChan from Devices where ID = ?"));
        for (int i = 1; i < CDataCenter::kMaxDevices - 1; ++i) {
            copy.addBindValue(QStringLiteral("cam%1").arg(i));
            copy.addBindValue(QStringLiteral("10.0.%1.%2").arg(i / 250).arg(i % 250 + 1));
            copy.addBindValue(firstStored.ID);
            ASSERT_TRUE(copy.exec()) << i;
        }
        ASSERT_TRUE(db.commit());
    }
    QSqlDatabase::removeDatabase("fill");
    // A new login: the cached devices are gone until the load brings them back.
    CDeviceInfoManager::Uninstance();
    dc->StartReadAllDataThread();
    Olvar_DeviceInfo sameName = device("cam5", "10.9.0.1");
    Olvar_DeviceInfo sameAddress = device("other", "10.0.0.8");
    Olvar_DeviceInfo first = device("new1", "10.9.0.2");
    Olvar_DeviceInfo second = device("new2", "10.9.0.3");
    EXPECT_EQ(dc->AddDevInfo(&sameName), OLVAR_CLIENT_ERROR_NAME_USED);
    EXPECT_EQ(dc->AddDevInfo(&sameAddress), OLVAR_CLIENT_ERROR_ADDRESS_USED);
    EXPECT_GT(dc->AddDevInfo(&first), 0);
    EXPECT_EQ(dc->AddDevInfo(&second), OLVAR_CLIENT_ERROR_NEED_REBOOT);
    ASSERT_TRUE(WaitFor([&] { return loaded(); }));
    EXPECT_EQ(dc->GetDevCount(), CDataCenter::kMaxDevices);

    // The store read back holds each name once.
    CDeviceInfoManager::Uninstance();
    ASSERT_TRUE(CDeviceInfoManager::Instance()->readAllDevicesFromDB());
    std::set<std::string> names;
    for (int i = 0; i < dc->GetDevCount(); ++i) {
        Olvar_DeviceInfo d;
        ASSERT_TRUE(dc->CopyDevcInfoByIndex(i, d));
        // insert() reports false for a name already in the set, so a device that was stored twice
        // is named in the failure.
        EXPECT_TRUE(names.insert(d.name).second) << d.name;
    }
    EXPECT_EQ(names.size(), std::size_t(CDataCenter::kMaxDevices));
}

TEST_F(Loading, EndsWithItsEventEvenWhenEveryStoreFails)
{
    login();
    QFile bad(CDataCenter::Instance()->GetUserDir() + "/devices.db");
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // These bytes lack the header of an SQLite file. The load has to go on past the failed store,
    // because a host that waits for the closing event would otherwise wait in vain.
    bad.write(QByteArray(2048, '\x7f'));
    bad.close();
    CDataCenter::Instance()->StartReadAllDataThread();
    ASSERT_TRUE(WaitFor([&] { return loaded(); }));
    EXPECT_EQ(CDataCenter::Instance()->GetDevCount(), 0);
    EXPECT_FALSE(events(Msg_AppError).empty());
}

TEST_F(Loading, ASecondStartDuringALoadStartsNoSecondLoad)
{
    login();
    // Atomic because the test sets it while the hook reads it on the loading thread.
    std::atomic<bool> release{false};
    services.onLinkCheck = [&] { WaitFor([&] { return release.load(); }); };
    CDataCenter* dc = CDataCenter::Instance();
    dc->StartReadAllDataThread();
    // The call is recorded before its hook runs, so a non-empty list means that the first load is
    // under way and held in the hook. The second start therefore falls inside it.
    ASSERT_TRUE(WaitFor([&] { return !services.taken().empty(); }));
    dc->StartReadAllDataThread();
    release = true;
    ASSERT_TRUE(WaitFor([&] { return loaded(); }));
    // Stopped before the counts are taken, so that they are not read while loading is still meant
    // to run.
    dc->StopReadAllDataThread();
    EXPECT_EQ(services.taken(), (std::vector<std::string>{"link check", "record start"}));
    EXPECT_EQ(events(Msg_VideoWindowControl).size(), 1u);
}

TEST_F(Loading, SettingsOfTheUserFolder)
{
    login();
    CDataCenter* dc = CDataCenter::Instance();
    const QString ini = dc->GetUserDir() + "/Config.ini";
    // Each text has its own length, so the settings cache never mistakes one file for the last.
    const std::vector<std::pair<const char*, int>> fluency = {{nullptr, 4}, {"0", 1}, {"+9", 7}, {"0005", 5}};
    // An absent value gives the default 4, 0 is raised to 1 and +9 lowered to 7, and 0005 is read
    // as the plain number 5.
    for (const auto& [text, level] : fluency) {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        if (text)
            f.write(QByteArray("[Local]\nFluencyLevel=") + text + "\n");
        f.close();
        ASSERT_TRUE(dc->initSettings());
        EXPECT_EQ(dc->m_nFluencyLevel.load(), level) << (text ? text : "absent");
    }
    EXPECT_TRUE(QDir(dc->GetUserDir() + "/pictures").exists());
    EXPECT_TRUE(QDir(dc->GetUserDir() + "/downloads").exists());

    dc->SetCapturePath("/shots");
    dc->SetRecordPath("/records");
    ASSERT_TRUE(dc->saveSettings());
    // Cleared in memory, so "/shots" can come back only from the saved file. The download path was
    // not set by this test and keeps its default under the user folder.
    dc->SetCapturePath(QString());
    ASSERT_TRUE(dc->initSettings());
    EXPECT_EQ(dc->GetCapturePath(), "/shots");
    EXPECT_EQ(dc->GetDownloadPath(), dc->GetUserDir() + "/downloads");
}

TEST_F(Loading, EngineSettingsOfTheGlobalFile)
{
    // No login here: these settings come from config.ini in the home folder and not from the
    // Config.ini of a user.
    CDataCenter* dc = CDataCenter::Instance();
    EXPECT_TRUE(dc->getAutoSyncSystemTime());
    // This connection is not opened; it only receives the user name and password.
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "credential");
    dc->SetSqlDatabaseUserNameAndPassword(db);
    EXPECT_EQ(db.userName(), "tunel");
    EXPECT_EQ(db.password(), "tunel");

    QFile f(home() + "/config.ini");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Local]\nAutoSyncSystemTime=false\n[Security]\nDatabaseCredential=other\n");
    f.close();
    // The new values count although nothing was told to reload, so neither may be remembered from
    // the first call.
    EXPECT_FALSE(dc->getAutoSyncSystemTime());
    dc->SetSqlDatabaseUserNameAndPassword(db);
    EXPECT_EQ(db.password(), "other");
    // The handle has to let go of the connection before it is removed.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase("credential");
}
