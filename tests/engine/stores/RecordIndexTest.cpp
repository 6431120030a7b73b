/*
 * Tests the index of recorded files kept in storage.db: rows are written through CStorageManager,
 * then searched, inspected or recycled. The record() helper writes a row with or without a file
 * behind it, which lets tests tell the index from the disk. A second CSqlStore connection reads
 * the table directly where needed, and free space comes from a replaceable function, so no disk
 * has to be filled.
 */
#include "CSqlStore.h"
#include "CStorageManager.h"
#include "StoreFixture.h"
#include "global/CDataCenter.h"
#include "global/CRecordData.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSqlQuery>

namespace {
struct RecordIndex : StoreTest
{
    QString drive() const { return userDir() + QStringLiteral("/rec"); }

    // A real file of the given type on the test drive, indexed with the given span.
    QString record(int n, int type, int64_t start, int64_t end, bool onDisk = true)
    {
        const QString path = drive() + QStringLiteral("/%1.h264").arg(n);
        if (onDisk) {
            QDir().mkpath(drive());
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("frame");
        }
        LocalRecordFile rec;
        rec.nWnd = 2;
        rec.lDevID = 3;
        rec.nChannel = 1;
        rec.nType = type;
        rec.tmStart = start;
        rec.tmEnd = end;
        rec.strPath = path;
        rec.nSizeKiB = 4;
        rec.nProvider = 8;
        EXPECT_TRUE(CStorageManager::Instance()->WriteRecordFile(rec));
        return path;
    }
    int rows()
    {
        int count = -1;
        CSqlStore probe(QStringLiteral("probe"), QStringLiteral("storage.db"));
        probe.select(QStringLiteral("SELECT COUNT(*) FROM ManualRecord"), {},
                     [&](const QSqlQuery& row) { count = row.value(0).toInt(); });
        return count;
    }
};
} // namespace

TEST_F(RecordIndex, ChannelSearchCountsEdgesAndSurvivesARestart)
{
    const int64_t begin = 1'000'000;
    const int64_t end = 2'000'000;
    // Both edges count: record 1 ends exactly at begin and record 2 starts exactly at end, while
    // record 3 ends one second too early.
    record(1, 4, begin - 100, begin);
    record(2, 4, end, end + 100);
    record(3, 4, begin - 100, begin - 1);
    record(4, 1, begin + 10, begin + 20);
    record(5, 2, begin + 30, begin + 40, false);
    // Type 4 without its file is left out of the result, whereas record 5 of type 2 is found
    // although its file is missing too.
    record(6, 4, begin + 50, begin + 60, false);
    // These times exceed 4294967295, so they would not survive being stored in 32 bits.
    record(7, 4, int64_t{5'000'000'000}, int64_t{5'000'000'100});

    // A new instance has to answer from the database, not from anything the writer still held.
    CStorageManager::Uninstance();
    QList<LocalRecordFile> found;
    EXPECT_EQ(CStorageManager::Instance()->QueryRecordByChannel(3, 1, begin, end, found, 0), 4);
    QStringList names;
    for (const LocalRecordFile& r : found)
        names << QFileInfo(r.strPath).baseName();
    // The order is that of writing, not of start time: record 2 starts last but is listed second.
    EXPECT_EQ(names, (QStringList{"1", "2", "4", "5"}));
    EXPECT_EQ(found[0].nWnd, 2);
    EXPECT_EQ(found[0].nProvider, 8);
    EXPECT_EQ(found[0].nSizeKiB, 4);
    EXPECT_EQ(CStorageManager::Instance()->QueryRecordByChannel(3, 1, begin, end, found, 4), 2);
    EXPECT_EQ(CStorageManager::Instance()->QueryRecordByChannel(3, 2, begin, end, found, 0), 0);
    EXPECT_EQ(CStorageManager::Instance()->QueryRecordByChannel(3, 1, int64_t{5'000'000'050},
                                                                int64_t{5'000'000'060}, found, 0),
              1);
    // The seven records share window 2, yet this span gives three here and four by channel, so the
    // two searches select differently.
    EXPECT_EQ(CStorageManager::Instance()->QueryRecordByWnd(2, begin, end, found), 3);
}

TEST_F(RecordIndex, DayIsTheLocalDateOfTheBeginAndPathsStayWhole)
{
    // The recording ends 20 seconds later, on 5 July, but the Date column follows its begin: 2017
    // * 10000 + 7 * 100 + 4 = 20170704.
    const QDateTime lateEvening(QDate(2017, 7, 4), QTime(23, 59, 50));
    const QString longName = QString(200, QLatin1Char('x'));
    LocalRecordFile rec;
    rec.lDevID = 1;
    rec.tmStart = lateEvening.toSecsSinceEpoch();
    rec.tmEnd = rec.tmStart + 20;
    rec.strPath = drive() + QLatin1Char('/') + longName;
    ASSERT_TRUE(CStorageManager::Instance()->WriteRecordFile(rec));
    int date = 0;
    QString path;
    QString driveColumn;
    {
        CSqlStore probe(QStringLiteral("probe"), QStringLiteral("storage.db"));
        probe.select(QStringLiteral("SELECT Date,FilePath,FileDriver FROM ManualRecord"), {},
                     [&](const QSqlQuery& row) {
                         date = row.value(0).toInt();
                         path = row.value(1).toString();
                         driveColumn = row.value(2).toString();
                     });
    }
    EXPECT_EQ(date, 20170704);
    EXPECT_EQ(path, rec.strPath);
    EXPECT_EQ(driveColumn, CStorageManager::MountPointOf(userDir()));
    EXPECT_FALSE(driveColumn.isEmpty());

    int64_t b = -1, e = -1;
    EXPECT_TRUE(CStorageManager::Instance()->GetTimes(1, 0, rec.tmStart, b, e));
    EXPECT_EQ(b, rec.tmStart);
    EXPECT_EQ(e, rec.tmEnd);
    // A record of zero length is stored but not reported, and the output keeps its -1.
    rec.tmStart = rec.tmEnd = 77;
    ASSERT_TRUE(CStorageManager::Instance()->WriteRecordFile(rec));
    b = e = -1;
    EXPECT_FALSE(CStorageManager::Instance()->GetTimes(1, 0, 77, b, e));
    EXPECT_EQ(b, -1);
}

TEST_F(RecordIndex, RecyclingRemovesTheTenOldestOfThisClientsKind)
{
    QStringList manual;
    for (int n = 0; n < 12; ++n) {
        manual << record(n, 4, 1000 + n, 1100 + n);
        record(100 + n, 1, 1000 + n, 1100 + n);
    }
    record(200, 4, 5000, 5100, false);
    EXPECT_EQ(rows(), 25);

    RecordSettings settings;
    settings._bCover = true;
    settings._nLeaveSpace = 100;
    settings._disks = QStringList{drive()};
    ASSERT_TRUE(CRecordData::Instance()->SetRecordSettings(settings));
    // A drive with room needs no recycling; a full one does.
    CStorageManager::SetFreeSpaceSource([](const QString&) { return int64_t{2000} << 20; });
    EXPECT_FALSE(CStorageManager::Instance()->IsRecycleNeeded());
    // Shifting by 20 turns MiB into bytes. With _nLeaveSpace at 100, 1124 MiB (1024 + 100) must
    // already count as full.
    CStorageManager::SetFreeSpaceSource([](const QString&) { return int64_t{1124} << 20; });
    EXPECT_TRUE(CStorageManager::Instance()->IsRecycleNeeded());

    // Ten rows go in this call: type 4 records 0 to 9, so 25 - 10 = 15. The second call takes the
    // remaining 10, 11 and 200, the last without a file, and leaves the 12 of type 1.
    CStorageManager::Instance()->RemoveFile();
    for (int n = 0; n < 12; ++n)
        EXPECT_EQ(QFile::exists(manual[n]), n >= 10) << n;
    EXPECT_TRUE(QFile::exists(drive() + QStringLiteral("/100.h264")));
    EXPECT_EQ(rows(), 15);
    CStorageManager::Instance()->RemoveFile();
    EXPECT_EQ(rows(), 12);

    // Under this client type the type 1 records are recycled instead, with drives from
    // _hevloDisks: 100 to 109 go, 12 - 10 = 2.
    CDataCenter::Instance()->m_nOlvarClientType = OlvarClientType_Hevlo;
    CRecordData::Instance()->_hevloDisks = QStringList{drive()};
    CStorageManager::Instance()->RemoveFile();
    EXPECT_EQ(rows(), 2);
    EXPECT_FALSE(QFile::exists(drive() + QStringLiteral("/109.h264")));
    EXPECT_TRUE(QFile::exists(drive() + QStringLiteral("/110.h264")));
    // The source is set through a static call and does not belong to an instance, so it is reset
    // here for later tests.
    CStorageManager::SetFreeSpaceSource(nullptr);
}

TEST_F(RecordIndex, DrivesThatNameNoFileSystemSelectNothing)
{
    record(1, 4, 1, 2);
    QList<LocalRecordFile> oldest;
    // An empty list and a null name must select nothing rather than fall back to the whole index.
    EXPECT_EQ(CStorageManager::Instance()->QueryRecordTop10(oldest, {}), 0);
    EXPECT_EQ(CStorageManager::Instance()->QueryRecordTop10(oldest, {QString()}), 0);
    EXPECT_EQ(CStorageManager::Instance()->QueryRecordTop10(oldest, {drive()}), 1);
}
