/*
 * Checks the tour and view project stores against real tour.db and view.db files. Records go into
 * a store singleton, and the outcome is judged from two sides: the cached entries through the
 * getters, and the file through direct SQL. Calling Uninstance() and then readAllProjects() plays
 * a program restart, because a fresh instance knows no project until it has loaded. The last test
 * loads and appends on two threads at once to show that neither entries nor ids get lost.
 */
#include "StoreFixture.h"
#include "store/CSqlStore.h"
#include "store/CTourInfoManager.h"
#include "store/CViewProjectInfoManager.h"

#include <QSqlQuery>

#include <atomic>
#include <cstring>
#include <thread>
#include <tuple>

namespace {
Olvar_ProjectInfo tour(const char* name, int stay, int mode)
{
    Olvar_ProjectInfo record{};
    std::strcpy(record.name, name);
    record.nStayTime = stay;
    record.nWindowMode = mode;
    // Device numbers differ from window to window, so a row loaded into the wrong slot is noticed.
    // Window 9, for example, gets valid flag 1, device 109, channel 1 and stream 1.
    for (int wnd = 0; wnd < kProjectWindowCount; ++wnd)
        record.videoList[wnd] = {static_cast<uint8_t>(wnd % 2), 100 + wnd, wnd % 8, wnd % 2};
    return record;
}

// Sets a base index other than zero, so that the reload test can see it fall back to 0.
Olvar_ViewProjectInfo view(const char* name, int count)
{
    Olvar_ViewProjectInfo record{};
    std::strcpy(record.name, name);
    record.nBaseIndex = 3;
    record.nCount = count;
    record.videoList[5] = {1, 7, 2, 1};
    return record;
}

// Counts through a connection of its own, so the answer comes from the file and not from a store's
// cache. The -1 remains when the select delivers no row, which keeps a failed query apart from a
// count of 0.
int rowCount(const QString& db, const QString& sql)
{
    int count = -1;
    CSqlStore probe(QStringLiteral("probe"), db);
    probe.select(sql, {}, [&](const QSqlQuery& row) { count = row.value(0).toInt(); });
    return count;
}

using ProjectStores = StoreTest;
} // namespace

TEST_F(ProjectStores, TourProjectsSurviveARestartWithEveryWindow)
{
    Olvar_ProjectInfo first = tour("Lobby", 15, 4);
    ASSERT_TRUE(CTourInfoManager::Instance()->appendProject(&first));
    EXPECT_EQ(first.id, 1);
    Olvar_ProjectInfo second = tour("Gate", 30, 9);
    ASSERT_TRUE(CTourInfoManager::Instance()->appendProject(&second));
    EXPECT_EQ(second.id, 2);
    // Two projects with 64 windows each give 128 rows. Windows whose valid flag is 0, here the
    // even ones, are stored as well.
    EXPECT_EQ(rowCount("tour.db", "SELECT COUNT(*) FROM ProjectVideo"), 128);
    EXPECT_EQ(rowCount("tour.db", "SELECT COUNT(*) FROM Projects"), 2);

    // Without this the reads below could be answered from the entries cached by appendProject().
    CTourInfoManager::Uninstance();
    ASSERT_EQ(CTourInfoManager::Instance()->readAllProjects(), 1);
    ASSERT_EQ(CTourInfoManager::Instance()->getProjectsCount(), 2);
    const Olvar_ProjectInfo* read = CTourInfoManager::Instance()->getProjectInfo(2);
    ASSERT_NE(read, nullptr);
    EXPECT_STREQ(read->name, "Gate");
    EXPECT_EQ(read->nStayTime, 30);
    EXPECT_EQ(read->nWindowMode, 9);
    for (int wnd = 0; wnd < kProjectWindowCount; ++wnd) {
        const Olvar_ProjectVideoInfo& a = read->videoList[wnd];
        const Olvar_ProjectVideoInfo& b = second.videoList[wnd];
        EXPECT_EQ(std::tie(a.bValid, a.lDevID, a.nChannel, a.nStream),
                  std::tie(b.bValid, b.lDevID, b.nChannel, b.nStream))
            << "window " << wnd;
    }
}

TEST_F(ProjectStores, NewIdsFollowTheLargestCachedId)
{
    const auto store = CTourInfoManager::Instance();
    // One record serves for all appends, since a successful append overwrites its id.
    Olvar_ProjectInfo record = tour("a", 1, 1);
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(store->appendProject(&record));
    for (int id : {2, 3, 4})
        ASSERT_TRUE(store->removeProject(id));
    ASSERT_TRUE(store->appendProject(&record));
    // Ids 1 and 5 are left, so the next is 5 + 1 = 6 and not the free 2.
    EXPECT_EQ(record.id, 6);
    ASSERT_TRUE(store->removeProject(6));
    ASSERT_TRUE(store->appendProject(&record));
    // With 6 removed the largest is 5 again, which yields 6 a second time.
    EXPECT_EQ(record.id, 6);
    // Projects 1, 5 and 6 remain; the window rows of the removed ones must have gone with them.
    EXPECT_EQ(rowCount("tour.db", "SELECT COUNT(*) FROM ProjectVideo"), 3 * 64);
}

TEST_F(ProjectStores, AFailedWriteLeavesNothingBehind)
{
    const auto store = CTourInfoManager::Instance();
    Olvar_ProjectInfo kept = tour("kept", 5, 4);
    ASSERT_TRUE(store->appendProject(&kept));
    // A trigger that refuses the project row makes the last statement of the append fail.
    {
        CSqlStore probe(QStringLiteral("probe"), QStringLiteral("tour.db"));
        // RAISE(ABORT) undoes just the refused statement and keeps the earlier changes of an open
        // transaction, so the window rows vanish only if the store rolls back itself.
        ASSERT_TRUE(probe.execText("CREATE TRIGGER refuse BEFORE INSERT ON Projects BEGIN "
                                   "SELECT RAISE(ABORT, 'full'); END"));
        ASSERT_TRUE(probe.execText("CREATE TRIGGER refuseUpdate BEFORE UPDATE ON Projects BEGIN "
                                   "SELECT RAISE(ABORT, 'full'); END"));
    }
    Olvar_ProjectInfo lost = tour("lost", 5, 4);
    EXPECT_FALSE(store->appendProject(&lost));
    EXPECT_EQ(store->getProjectsCount(), 1);
    // These 64 rows belong to the kept project; 128 would mean that the windows of the failed
    // append stayed.
    EXPECT_EQ(rowCount("tour.db", "SELECT COUNT(*) FROM ProjectVideo"), 64);

    Olvar_ProjectInfo changed = tour("changed", 99, 16);
    changed.videoList[0].lDevID = 4242;
    EXPECT_FALSE(store->updateProject(1, &changed));
    EXPECT_EQ(rowCount("tour.db", "SELECT COUNT(*) FROM ProjectVideo WHERE DeviceID=4242"), 0);
    // The cached entry must stay as it was too, otherwise cache and file would disagree until the
    // next load.
    EXPECT_STREQ(store->getProjectInfo(1)->name, "kept");
}

TEST_F(ProjectStores, UpdateOfAnUncachedIdWritesTheFileAndAnswersFalse)
{
    Olvar_ProjectInfo record = tour("one", 5, 4);
    ASSERT_TRUE(CTourInfoManager::Instance()->appendProject(&record));
    CTourInfoManager::Uninstance();
    record.nStayTime = 77;
    // The fresh instance has loaded nothing, so id 1 is not cached and the answer is false,
    // although the row in the file takes the new stay time.
    EXPECT_FALSE(CTourInfoManager::Instance()->updateProject(1, &record));
    ASSERT_EQ(CTourInfoManager::Instance()->readAllProjects(), 1);
    EXPECT_EQ(CTourInfoManager::Instance()->getProjectInfo(1)->nStayTime, 77);
    EXPECT_TRUE(CTourInfoManager::Instance()->updateProject(1, &record));
}

TEST_F(ProjectStores, ViewProjectsDropTheBaseIndexAndFindByName)
{
    const auto store = CViewProjectInfoManager::Instance();
    Olvar_ViewProjectInfo a = view("Front", 4);
    Olvar_ViewProjectInfo b = view("Back", 9);
    EXPECT_EQ(store->appendProject(&a), 1);
    EXPECT_EQ(store->appendProject(&b), 2);
    // Both lookups have to return the same address, the one cached entry, and not two equal
    // copies.
    EXPECT_EQ(store->getProjectInfo("Back"), store->getProjectInfo(2));
    EXPECT_EQ(store->getProjectInfo(static_cast<const char*>(nullptr)), nullptr);
    EXPECT_EQ(store->getProjectInfo("Bac"), nullptr);

    CViewProjectInfoManager::Uninstance();
    ASSERT_EQ(CViewProjectInfoManager::Instance()->readAllProjects(), 1);
    const Olvar_ViewProjectInfo* read = CViewProjectInfoManager::Instance()->getProjectInfo(1);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->nBaseIndex, 0);
    EXPECT_EQ(read->nCount, 4);
    EXPECT_STREQ(read->name, "Front");
    EXPECT_EQ(read->videoList[5].lDevID, 7);
    EXPECT_EQ(read->videoList[5].bValid, 1);
}

TEST_F(ProjectStores, OnlyViewRemovalTellsTheHostOnce)
{
    Olvar_ProjectInfo t = tour("t", 1, 1);
    ASSERT_TRUE(CTourInfoManager::Instance()->appendProject(&t));
    ASSERT_TRUE(CTourInfoManager::Instance()->removeProject(1));
    EXPECT_TRUE(events().empty());

    Olvar_ViewProjectInfo v = view("v", 1);
    ASSERT_EQ(CViewProjectInfoManager::Instance()->appendProject(&v), 1);
    // The address is taken before the removal and only compared afterwards, never read, because
    // the entry has left the cache by then.
    const void* cached = CViewProjectInfoManager::Instance()->getProjectInfo(1);
    ASSERT_TRUE(CViewProjectInfoManager::Instance()->removeProject(1));
    ASSERT_EQ(events().size(), 1u);
    EXPECT_EQ(events()[0].kind, Msg_VideoWindowControl);
    EXPECT_EQ(events()[0].event, VideoWindowControlEvent_GetRemoveViewLogInfo);
    EXPECT_EQ(events()[0].text1, cached);
    EXPECT_EQ(rowCount("view.db", "SELECT COUNT(*) FROM ProjectVideo"), 0);
}

TEST_F(ProjectStores, LoadIgnoresForeignSlotsAndBoundsLongNames)
{
    {
        CSqlStore file(QStringLiteral("seed"), QStringLiteral("tour.db"));
        ASSERT_TRUE(
            file.execText("CREATE TABLE Projects (ID INTEGER PRIMARY KEY AUTOINCREMENT, TourIndex INTEGER "
                          "NOT NULL, Name VARCHAR(64) NOT NULL, StayTime INTEGER NOT NULL, WindowMode "
                          "INTEGER NOT NULL, isValid INTEGER NOT NULL)"));
        ASSERT_TRUE(
            file.execText("CREATE TABLE ProjectVideo (ID INTEGER PRIMARY KEY AUTOINCREMENT, ProjectIndex "
                          "INTEGER NOT NULL, WndNo INTEGER NOT NULL, DeviceID INTEGER NOT NULL, Channel "
                          "INTEGER NOT NULL, Stream INTEGER NOT NULL, isValid INTEGER)"));
        // In UTF-8 each of these 200 characters takes two bytes, so a cut at a fixed byte count
        // can fall inside a character.
        ASSERT_TRUE(
            file.exec("INSERT INTO Projects (TourIndex,Name,StayTime,WindowMode,isValid) VALUES (?,?,?,?,1)",
                      {4, QString(200, QChar(0x00e9)), 10, 4}));
        // Slots 64 and -1 lie just outside 0 to 63 and carry device 99; slot 2 comes twice with
        // device 20.
        for (int wnd : {64, -1, 2, 2})
            ASSERT_TRUE(
                file.exec("INSERT INTO ProjectVideo (ProjectIndex,WndNo,DeviceID,Channel,Stream,isValid) "
                          "VALUES (4,?,?,1,0,7)",
                          {wnd, wnd == 2 ? 20 : 99}));
        // AUTOINCREMENT numbered the four rows 1 to 4, so this marks the second row of slot 2, the
        // one that has to win.
        ASSERT_TRUE(file.exec("UPDATE ProjectVideo SET DeviceID=21 WHERE ID=4"));
    }
    ASSERT_EQ(CTourInfoManager::Instance()->readAllProjects(), 1);
    const Olvar_ProjectInfo* read = CTourInfoManager::Instance()->getProjectInfo(4);
    ASSERT_NE(read, nullptr);
    // 62 bytes are 31 whole characters; a 63rd byte would be half of one.
    EXPECT_EQ(std::strlen(read->name), 62u);
    EXPECT_EQ(read->videoList[2].lDevID, 21);
    EXPECT_EQ(read->videoList[2].bValid, 1);
    for (int wnd = 0; wnd < kProjectWindowCount; ++wnd)
        EXPECT_NE(read->videoList[wnd].lDevID, 99);
}

TEST_F(ProjectStores, WalkSurvivesRemovalOfTheCurrentProject)
{
    const auto store = CTourInfoManager::Instance();
    Olvar_ProjectInfo record = tour("w", 1, 1);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(store->appendProject(&record));
    ASSERT_EQ(store->GetFirstProjectInfo()->id, 1);
    ASSERT_TRUE(store->removeProject(1));
    // Removing the project the walk stands on must neither end the walk nor skip an entry: the
    // next is 2, not 3.
    EXPECT_EQ(store->GetNextProjectInfo()->id, 2);
    EXPECT_EQ(store->GetNextProjectInfo()->id, 3);
    EXPECT_EQ(store->GetNextProjectInfo(), nullptr);
}

TEST_F(ProjectStores, AnUnnamedViewIsStored)
{
    Olvar_ViewProjectInfo unnamed{};
    EXPECT_EQ(CViewProjectInfoManager::Instance()->appendProject(&unnamed), 1);
}

TEST_F(ProjectStores, ProjectsStoredDuringALoadAreKeptWithTheirOwnIds)
{
    const auto store = CTourInfoManager::Instance();
    Olvar_ProjectInfo record = tour("seed", 5, 4);
    constexpr int kSeeded = 10;
    constexpr int kAppended = 40;
    for (int i = 0; i < kSeeded; ++i)
        ASSERT_TRUE(store->appendProject(&record));
    std::atomic<bool> done{false};
    std::thread appender([&] {
        Olvar_ProjectInfo added = tour("added", 5, 4);
        // Results are not checked on this thread; a lost append shows up in the counts after
        // join().
        for (int i = 0; i < kAppended; ++i)
            store->appendProject(&added);
        done = true;
    });
    int loads = 0;
    // The second condition guarantees one load even if the appender finishes before the loop
    // begins.
    while (!done || loads == 0) {
        EXPECT_EQ(store->readAllProjects(), 1);
        ++loads;
    }
    appender.join();
    EXPECT_EQ(store->getProjectsCount(), kSeeded + kAppended);
    // New ids derive from the cached ones, so a load that briefly emptied the cache could make an
    // append reuse a number, leaving fewer than 50 distinct values.
    EXPECT_EQ(rowCount("tour.db", "SELECT COUNT(DISTINCT TourIndex) FROM Projects"), kSeeded + kAppended);
    for (int id = 1; id <= kSeeded + kAppended; ++id)
        EXPECT_NE(store->getProjectInfo(id), nullptr) << "project " << id;
}
