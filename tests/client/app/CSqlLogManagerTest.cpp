/*
 * Drives the log store through its whole path: records queued from several threads, written to a
 * SQLite file by a background writer, then queried, exported and purged. Operation records (type
 * 0) and alarm records (type 1) go to separate tables. Writing is asynchronous, so the tests wait
 * for row counts, or shut the store down to flush its queue, before they look at the result.
 * Queries and exports deliver their records through signals during the call. Trouble is covered as
 * well: a locked file, a folder that does not exist and a full disk.
 */
#include "LogStoreFixture.h"

#include "core/CSqlLogManager.h"

#include "LogCapture.h"
#include "DriveMount.h"
#include "WaitFor.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <QSqlDatabase>
#include <QSqlQuery>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// A fixed start keeps the expected results independent of the clock; the tests place their records
// at offsets from it.
const QDateTime kBase(QDate(2024, 3, 1), QTime(8, 0, 0));

// The numbers stand in the order of delivery; the summary holds page, count, first number and last
// number.
struct SPage
{
    QList<int> numbers;
    QList<int> summary;
};

// One query, with what it delivered.
SPage Query(int pageSize, int type, int subType, int mode, const QDateTime& begin = kBase.addYears(-1),
            const QDateTime& end = kBase.addYears(1))
{
    CSqlLogManager* store = CSqlLogManager::Instance();
    SPage page;
    // With no context object the lambdas run directly in the emitting thread, so the page is
    // complete when queryLogInfo returns.
    const auto records = QObject::connect(store, &CSqlLogManager::queryLogInfoResult,
                                          [&](Olvar_LogInfo info) { page.numbers << info.nNo; });
    const auto summary = QObject::connect(store, &CSqlLogManager::getQueryLogInfoNumResult,
                                          [&](int p, int count, int first, int last) {
                                              page.summary = {p, count, first, last};
                                          });
    store->queryLogInfo(pageSize, begin, end, type, subType, -1, mode);
    // The lambdas refer to the local page, so they must be cut off before it goes out of scope;
    // the store outlives this call.
    QObject::disconnect(records);
    QObject::disconnect(summary);
    return page;
}

} // namespace

TEST_F(LogStoreTest, RecordsFromManyThreadsAllArriveAndQueuedOnesSurviveShutdown)
{
    constexpr int kThreads = 4;
    constexpr int kPerThread = 60;
    CSqlLogManager* store = CSqlLogManager::Instance();
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t) {
        writers.emplace_back([store, t] {
            for (int i = 0; i < kPerThread; ++i)
                EXPECT_EQ(store->writeLog(MakeRecord(i % 2, t, kBase.addSecs(i))), 1);
        });
    }
    // The writers use the store's pointer, so they have to end before it is destroyed.
    for (std::thread& w : writers)
        w.join();
    // Shutdown right away: whatever is still queued must be written, not dropped.
    CSqlLogManager::Uninstance();
    // Each thread alternates between the two types, so the 240 records split into 120 for each
    // table.
    EXPECT_EQ(countRows(QStringLiteral("operateLogInfo")), kThreads * kPerThread / 2);
    EXPECT_EQ(countRows(QStringLiteral("alarmLogInfo")), kThreads * kPerThread / 2);
}

TEST_F(LogStoreTest, AFloodBeyondTheQueueIsCoalescedAndEveryRecordIsCounted)
{
    // Three times the bound cannot fit in the queue, so records must be merged while the writer is
    // held up.
    constexpr qsizetype kFlood = 3 * CSqlLogManager::kQueueBound;
    constexpr int kChannels = 2;
    CSqlLogManager* store = CSqlLogManager::Instance();
    // This record makes sure the file and its tables exist before the lock is taken. It is an
    // operation record, so it does not enter the alarm count below.
    ASSERT_EQ(store->writeLog(MakeRecord(0, 1, kBase)), 1);
    ASSERT_TRUE(WaitFor([&] { return countRows(QStringLiteral("operateLogInfo")) == 1; }));
    {
        // A connection holding the file's write lock keeps the writer from the disk, as a slow disk would.
        QSqlDatabase holder = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("holder"));
        holder.setDatabaseName(logsDb());
        ASSERT_TRUE(holder.open());
        QSqlQuery lock(holder);
        ASSERT_TRUE(lock.exec(QStringLiteral("BEGIN EXCLUSIVE")));
        for (qsizetype i = 0; i < kFlood; ++i) {
            Olvar_LogInfo alarm = MakeRecord(1, 1, kBase.addSecs(i));
            // Records alternate between two channels, and merging must keep the channels apart.
            alarm.nChannel = int(i % kChannels);
            // The call must go on accepting records while the writer is stuck; a full queue is no
            // reason to refuse.
            ASSERT_EQ(store->writeLog(alarm), 1);
        }
        // Read while the lock is still held, when the queue has had to take the whole flood.
        EXPECT_LE(store->queuePeak(), CSqlLogManager::kQueueBound);
        EXPECT_TRUE(lock.exec(QStringLiteral("COMMIT")));
        holder.close();
    }
    // Qt wants the connection's objects gone before its name is removed, hence the inner block
    // around them.
    QSqlDatabase::removeDatabase(QStringLiteral("holder"));
    CSqlLogManager::Uninstance();

    qint64 counted = 0;
    int rows = 0;
    int coalescedRows = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("read"));
        db.setDatabaseName(logsDb());
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        ASSERT_TRUE(query.exec(QStringLiteral("select Info, ChannelID from alarmLogInfo")));
        while (query.next()) {
            // The count is read back from the row's text. Rows standing for 1, 1 and 5 records add
            // up to 7, so a record lost in merging would show in the sum.
            const qint64 count = CSqlLogManager::coalescedCount(query.value(0).toString());
            ++rows;
            coalescedRows += count > 1;
            counted += count;
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("read"));
    EXPECT_EQ(counted, kFlood) << "the log must say how many records each row stands for";
    EXPECT_LT(rows, kFlood);
    // At least one row per channel for the records beyond the queue.
    EXPECT_GE(coalescedRows, kChannels);
}

TEST_F(LogStoreTest, PagesRememberTheirFirstAndLastNumbers)
{
    CSqlLogManager* store = CSqlLogManager::Instance();
    for (int i = 0; i < 10; ++i)
        store->writeLog(MakeRecord(0, 0, kBase.addSecs(i)));
    ASSERT_TRUE(WaitFor([&] { return countRows(QStringLiteral("operateLogInfo")) == 10; }));

    struct SStep
    {
        int mode;
        QList<int> numbers;
        QList<int> summary;
    };
    // The steps build on each other, because the store remembers the page between queries. Ten
    // records at four to a page give pages 0 to 2, the last with two records. A step back from
    // page 0 stays there and delivers the same page again.
    const SStep steps[] = {
        {CSqlLogManager::SearchLogType_Search, {1, 2, 3, 4}, {0, 4, 1, 4}},
        {CSqlLogManager::SearchLogType_Next, {5, 6, 7, 8}, {1, 4, 5, 8}},
        // Without a filter the count is the page size even on a short page.
        {CSqlLogManager::SearchLogType_Next, {9, 10}, {2, 4, 9, 10}},
        {CSqlLogManager::SearchLogType_Previous, {5, 6, 7, 8}, {1, 4, 5, 8}},
        {CSqlLogManager::SearchLogType_Previous, {1, 2, 3, 4}, {0, 4, 1, 4}},
        {CSqlLogManager::SearchLogType_Previous, {1, 2, 3, 4}, {0, 4, 1, 4}},
    };
    for (const SStep& step : steps) {
        const SPage page = Query(4, 0, 0, step.mode);
        EXPECT_EQ(page.numbers, step.numbers) << "mode " << step.mode;
        EXPECT_EQ(page.summary, step.summary) << "mode " << step.mode;
    }
    // The other table starts again at page 0.
    EXPECT_EQ(Query(4, 1, 0, CSqlLogManager::SearchLogType_Next).summary, (QList<int>{0, 4, 0, 0}));
}

TEST_F(LogStoreTest, FiltersTimesAndDescriptions)
{
    CSqlLogManager* store = CSqlLogManager::Instance();
    const QByteArray longText(100, 'd');
    for (int sub = 1; sub <= 4; ++sub) {
        store->writeLog(MakeRecord(0, sub, kBase.addSecs(sub), longText));
        store->writeLog(MakeRecord(1, sub, kBase.addSecs(sub), "alarm text"));
    }
    ASSERT_TRUE(WaitFor([&] { return countRows(QStringLiteral("alarmLogInfo")) == 4; }));
    ASSERT_TRUE(WaitFor([&] { return countRows(QStringLiteral("operateLogInfo")) == 4; }));

    // The alarm page's filter counts from one, the operation page's from the sub-type itself.
    SPage alarms = Query(128, 1, 3, CSqlLogManager::SearchLogType_Search);
    EXPECT_EQ(alarms.numbers, (QList<int>{2}));
    // With a sub-type filter the count is the number of matches, not the page size of 128.
    EXPECT_EQ(alarms.summary[1], 1);
    EXPECT_EQ(Query(128, 0, 3, CSqlLogManager::SearchLogType_Search).numbers, (QList<int>{3}));
    // Begin and end hold to the second.
    EXPECT_EQ(Query(128, 0, 0, 0, kBase.addSecs(2), kBase.addSecs(3)).numbers, (QList<int>{2, 3}));

    QList<Olvar_LogInfo> records;
    // Connected after the queries above, so the list holds just the results of the two below.
    QObject::connect(store, &CSqlLogManager::queryLogInfoResult,
                     [&](Olvar_LogInfo info) { records << info; });
    store->queryLogInfo(1, kBase, kBase.addSecs(10), 0, 1, -1, 0);
    // Filter value 2 on the alarm side selects sub-type 1, the same sub-type as the operation
    // query before it.
    store->queryLogInfo(1, kBase, kBase.addSecs(10), 1, 2, -1, 0);
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(QByteArray(records[0].DescrInfo), longText.left(64));
    EXPECT_EQ(records[0].time.second, 1);
    EXPECT_EQ(records[0].lDevID, 3);
    EXPECT_EQ(records[0].DescrType, 0);
    EXPECT_EQ(QByteArray(records[1].DescrInfo), QByteArray()) << "alarm texts are not kept";
    EXPECT_EQ(records[1].DescrType, 1);
}

TEST_F(LogStoreTest, ExportWalksEveryMatchBetweenItsMarks)
{
    CSqlLogManager* store = CSqlLogManager::Instance();
    for (int i = 0; i < 5; ++i)
        store->writeLog(MakeRecord(0, 7, kBase.addSecs(i)));
    ASSERT_TRUE(WaitFor([&] { return countRows(QStringLiteral("operateLogInfo")) == 5; }));
    QStringList events;
    QObject::connect(store, &CSqlLogManager::emitCreateExcel, [&] { events << "create"; });
    QObject::connect(store, &CSqlLogManager::emitGetBackupLogInfo, [&](Olvar_LogInfo info, int n) {
        events << QStringLiteral("%1:%2").arg(n).arg(info.nNo);
    });
    QObject::connect(store, &CSqlLogManager::emitCloseExcel, [&] { events << "close"; });
    // The limits fall on the second and fourth records and include both. In "1:2" the first number
    // is the running count of the export and the second is the record's own number.
    store->BackupLogInfo(kBase.addSecs(1), kBase.addSecs(3), 0, 0, -1);
    EXPECT_EQ(events, (QStringList{"create", "1:2", "2:3", "3:4", "close"}));
}

TEST_F(LogStoreTest, OldRecordsArePurgedWhenTheStoreOpens)
{
    // Offsets in days from the first record; the store keeps 30 days before the newest.
    const int days[] = {0, 4, 19, 40};
    CSqlLogManager* store = CSqlLogManager::Instance();
    for (int d : days) {
        store->writeLog(MakeRecord(0, 1, kBase.addDays(d)));
        store->writeLog(MakeRecord(1, 1, kBase.addDays(d / 2)));
    }
    // Closing here writes out the queue and makes the next Instance() open the file afresh, which
    // is when the purge runs.
    CSqlLogManager::Uninstance();
    ASSERT_EQ(countRows(QStringLiteral("operateLogInfo")), 4);

    CSqlLogManager::Instance();
    // The newest operation record is at day 40, so the limit is day 10: days 0 and 4 go, 19 and 40
    // stay. The purge runs in the background, so the test has to wait for it.
    EXPECT_TRUE(WaitFor([&] { return countRows(QStringLiteral("operateLogInfo")) == 2; }));
    const SPage left = Query(128, 0, 0, CSqlLogManager::SearchLogType_Search);
    // The records left keep their old numbers; the purge does not renumber them.
    EXPECT_EQ(left.numbers, (QList<int>{3, 4}));
    // The alarm table spans only 20 days and keeps everything.
    EXPECT_EQ(countRows(QStringLiteral("alarmLogInfo")), 4);
}

// Nobody is logged in, so the store has no folder to open its file in.
class LogStoreWithoutUser : public TempHome
{
protected:
    void TearDown() override
    {
        CSqlLogManager::Uninstance();
        TempHome::TearDown();
    }
};

TEST_F(LogStoreWithoutUser, RefusesRecordsOnceTheFileCannotOpen)
{
    CSqlLogManager* store = CSqlLogManager::Instance();
    // A record may still be accepted before the writer has tried to open the file, so the call is
    // repeated until it is refused.
    EXPECT_TRUE(WaitFor([&] { return store->writeLog(Olvar_LogInfo{}) == -1; }));
    SPage page = Query(10, 0, 1, CSqlLogManager::SearchLogType_Search);
    EXPECT_TRUE(page.numbers.isEmpty());
    // The summary is sent even without a database, with zeros throughout.
    EXPECT_EQ(page.summary, (QList<int>{0, 0, 0, 0}));
}

// The disk under the data root fills while records keep coming: the operator hears once, the log says it
// once, and the records that come once there is room again are written, each whole.
TEST_F(LogStoreTest, AFullDiskIsToldOnceAndTheLogGoesOnAfterIt)
{
    const QString folder = QFileInfo(logsDb()).absolutePath();
    // The small disk is mounted over the log folder before the store first opens its file there.
    CDriveMount disk(folder, 1);
    if (!disk.mounted())
        GTEST_SKIP() << "cannot mount a small disk here: " << disk.why().toStdString();
    // The notice may come from the writer's thread, so the counter is atomic.
    std::atomic<int> notices{0};
    CSqlLogManager::SetTroubleNotice([&](const QString&) { ++notices; });
    CSqlLogManager* store = CSqlLogManager::Instance();
    ASSERT_EQ(store->writeLog(MakeRecord(1, 1, kBase)), 1);
    ASSERT_TRUE(WaitFor([&] { return countRows(QStringLiteral("alarmLogInfo")) == 1; }));
    QFile filler(folder + "/filler");
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
    const QByteArray block(4096, 'f');
    // The flush matters: QFile buffers its writes, so a full disk may not show until the data is
    // pushed out.
    while (filler.write(block) == block.size() && filler.flush()) {
    }
    filler.close();

    {
        LogCapture capture;
        // Twenty turns of a hundred records arrive while there is no room; the checks below expect
        // none of these 2000 in the tables.
        for (int turn = 0; turn < 20; ++turn) {
            for (int i = 0; i < 100; ++i)
                store->writeLog(MakeRecord(i % 2, 2, kBase.addSecs(turn * 100 + i)));
            // Records that arrive while the writer works make turns of their own.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ASSERT_TRUE(WaitFor([&] { return notices > 0; }, std::chrono::seconds(30)));
        // Removing the filler makes room again, and the ten records after it must reach the file.
        ASSERT_TRUE(filler.remove());
        for (int i = 0; i < 10; ++i)
            store->writeLog(MakeRecord(1, 3, kBase.addSecs(5000 + i)));
        // Shutting down inside the capture's scope flushes the queue and catches the messages of
        // the closing store too.
        CSqlLogManager::Uninstance();
        int about = 0;
        for (const QString& line : capture.Lines())
            about += line.contains("log") ? 1 : 0;
        EXPECT_LE(about, 2) << capture.Lines().join('\n').left(2000).toStdString();
    }
    EXPECT_EQ(notices, 1);
    // One record from before the disk filled, ten from after it had room, and none from between.
    EXPECT_EQ(countRows(QStringLiteral("alarmLogInfo")) + countRows(QStringLiteral("operateLogInfo")),
              1 + 10 + 0);
    // A separate sqlite3 process checks that the failed writes have not damaged the file.
    QProcess sqlite;
    sqlite.start("sqlite3", {logsDb(), "pragma integrity_check"});
    ASSERT_TRUE(sqlite.waitForFinished(60000))
        << "sqlite3 is missing: " << sqlite.errorString().toStdString();
    EXPECT_EQ(sqlite.readAllStandardOutput().trimmed(), "ok");
    // The notice refers to a local counter, so it must be taken away before that counter goes out
    // of scope.
    CSqlLogManager::SetTroubleNotice(nullptr);
}
