/*
 * Runs the data centre's background load with fake login and record services and checks what is
 * loaded at which moment. The fakes' hooks run inside the load, at the link check and at the
 * record start, so they can look at the data centre midway or hold the load up. A
 * Msg_VideoWindowControl event marks the end, and the tests wait for it before they judge the
 * result. The last two tests call the settings functions directly, without a load.
 */
#include "FakeServices.h"
#include "StoreFixture.h"
#include "WaitFor.h"
#include "logic/CLogicMdl.h"

#include <QFile>
#include <QSqlDatabase>

#include <gtest/gtest.h>

namespace {

struct Loading : StoreFixture
{
    FakeServices services;

    void SetUp() override
    {
        StoreFixture::SetUp();
        CLogicMdl* logic = CGlobalAppData::Instance()->GetLogicMdl();
        logic->SetLoginService(&services);
        logic->SetRecordService(&services);
    }

    void TearDown() override
    {
        // The data centre goes while the fakes are still set; the logic module's pointers are then
        // cleared, because services dies with this fixture.
        CDataCenter::UnInstance();
        CGlobalAppData::Instance()->GetLogicMdl()->SetLoginService(nullptr);
        CGlobalAppData::Instance()->GetLogicMdl()->SetRecordService(nullptr);
        StoreFixture::TearDown();
    }

    // True from the first such event on, so a test that needs exactly one must count them itself.
    bool loaded() { return !events(Msg_VideoWindowControl).empty(); }
};

} // namespace

TEST_F(Loading, LoadsInTheWrittenOrderAndEndsWithItsEvent)
{
    login();
    Olvar_DeviceInfo d = device("cam", "");
    ASSERT_EQ(CDeviceInfoManager::Instance()->insertDevice(d), 1);
    CDeviceInfoManager::Uninstance();

    CDataCenter* dc = CDataCenter::Instance();
    // The project stores make their files when they load.
    const auto projectFiles = [dc] {
        // Adds two bools: 0 means neither store has loaded, 2 means both have.
        return QFile::exists(dc->GetUserDir() + "/view.db") + QFile::exists(dc->GetUserDir() + "/tour.db");
    };
    // The starting values differ from the expected ones, so a hook that never runs fails the
    // checks below instead of passing unseen.
    int projectsAtLinkCheck = -1;
    int projectsAtRecordStart = -1;
    int devicesAtLinkCheck = -1;
    bool groupsAtLinkCheck = false;
    QString captureAtLinkCheck = "unset";
    QString captureAtRecordStart;
    size_t eventsAtRecordStart = 1;
    services.onLinkCheck = [&] {
        devicesAtLinkCheck = dc->GetDevCount();
        groupsAtLinkCheck = dc->GetGroupInfo(0) != nullptr;
        captureAtLinkCheck = dc->GetCapturePath();
        projectsAtLinkCheck = projectFiles();
    };
    services.onRecordStart = [&] {
        captureAtRecordStart = dc->GetCapturePath();
        projectsAtRecordStart = projectFiles();
        eventsAtRecordStart = events(Msg_VideoWindowControl).size();
    };
    dc->StartReadAllDataThread();
    ASSERT_TRUE(WaitFor([&] { return loaded(); }));

    EXPECT_EQ(services.taken(), (std::vector<std::string>{"link check", "record start"}));
    // At the link check devices and groups are there, but the settings (empty capture path) and
    // the projects are not. By the record start both have followed, and the end event is still to
    // come.
    EXPECT_EQ(devicesAtLinkCheck, 1);
    EXPECT_TRUE(groupsAtLinkCheck);
    EXPECT_TRUE(captureAtLinkCheck.isEmpty());
    EXPECT_EQ(projectsAtLinkCheck, 0);
    EXPECT_EQ(projectsAtRecordStart, 2);
    EXPECT_EQ(captureAtRecordStart, dc->GetUserDir() + "/pictures");
    EXPECT_EQ(eventsAtRecordStart, 0u);
    const auto end = events(Msg_VideoWindowControl);
    ASSERT_EQ(end.size(), 1u);
    EXPECT_EQ(end[0].event, VideoWindowControlEvent_GetLoginLogInfo);
    EXPECT_EQ(end[0].device, -1);
    EXPECT_EQ(end[0].value1, -1);
    EXPECT_EQ(end[0].value2, -1);
}

TEST_F(Loading, EndsWithItsEventEvenWhenEveryStoreFails)
{
    login();
    QFile bad(CDataCenter::Instance()->GetUserDir() + "/devices.db");
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // These bytes form no database, so reading the devices fails. The load must report an error
    // and still send its end event, or whoever waits for it would wait in vain.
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
    // Holds the first load inside its link check until the second start has been made; atomic
    // because the hook reads it while the test sets it.
    std::atomic<bool> release{false};
    services.onLinkCheck = [&] { WaitFor([&] { return release.load(); }); };
    CDataCenter* dc = CDataCenter::Instance();
    dc->StartReadAllDataThread();
    // Only once the link check is noted is the first load known to be running.
    ASSERT_TRUE(WaitFor([&] { return !services.taken().empty(); }));
    dc->StartReadAllDataThread();
    release = true;
    ASSERT_TRUE(WaitFor([&] { return loaded(); }));
    dc->StopReadAllDataThread();
    // A second load would have added another pair of calls and another end event.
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
    // Cleared in memory, so "/shots" can only come back from the saved file.
    dc->SetCapturePath(QString());
    ASSERT_TRUE(dc->initSettings());
    EXPECT_EQ(dc->GetCapturePath(), "/shots");
    EXPECT_EQ(dc->GetDownloadPath(), dc->GetUserDir() + "/downloads");
}

TEST_F(Loading, EngineSettingsOfTheGlobalFile)
{
    CDataCenter* dc = CDataCenter::Instance();
    EXPECT_TRUE(dc->getAutoSyncSystemTime());
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "credential");
    dc->SetSqlDatabaseUserNameAndPassword(db);
    EXPECT_EQ(db.userName(), "tunel");
    EXPECT_EQ(db.password(), "tunel");

    QFile f(home() + "/config.ini");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Local]\nAutoSyncSystemTime=false\n[Security]\nDatabaseCredential=other\n");
    f.close();
    // No reload comes between the write and this call, so the change shows that the file is
    // consulted again.
    EXPECT_FALSE(dc->getAutoSyncSystemTime());
    dc->SetSqlDatabaseUserNameAndPassword(db);
    EXPECT_EQ(db.password(), "other");
    // Qt wants no QSqlDatabase object to refer to a connection when it is removed, so the local
    // one is emptied first.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase("credential");
}
