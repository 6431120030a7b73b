// The local record index with 100,000 recordings: insert, search by channel and a day, and the oldest-ten
// query, each beside the same statements on a plain SQLite file with the same table, indexes and commits.

#include "store/CDataCenter.h"
#include "store/CStorageManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>

namespace {
constexpr int kRecordings = 100000;
// Twenty devices of eight channels give 160 pairs, which the insert loop below visits in turn, so
// each pair gets 100,000 / 160 = 625 recordings.
constexpr int kDevices = 20;
constexpr int kChannels = 8;
constexpr int kSearches = 200;

double ms(const QElapsedTimer& timer)
{
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// Steps through the whole result, because SQLite computes rows as they are fetched; timing exec()
// alone would leave out much of the work.
int rowsOf(QSqlQuery& query)
{
    int rows = 0;
    while (query.next())
        ++rows;
    return rows;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    qputenv("KORVI_HOME", home.path().toUtf8());
    Olvar_UserInfo user{};
    std::strcpy(user.name, "bench");
    CDataCenter::Instance()->setCurrentUser(user);
    QDir().mkpath(CDataCenter::Instance()->GetUserDir());
    const QString folder = home.path() + QStringLiteral("/rec");
    QDir().mkpath(folder);

    const auto store = CStorageManager::Instance();
    QElapsedTimer timer;
    timer.start();
    // Starts are 60 s apart and each recording lasts 600 s, so neighbours overlap. A device and
    // channel pair comes round after 160 recordings, or 9,600 s: i = 5 and i = 165 both give
    // device 6, channel 0.
    for (int i = 0; i < kRecordings; ++i) {
        LocalRecordFile rec;
        rec.nWnd = i % 64;
        rec.lDevID = static_cast<uint32_t>(1 + i % kDevices);
        rec.nChannel = (i / kDevices) % kChannels;
        // Multiples of ten fall on i % 20 = 0 or 10, so type 2 rows belong to devices 1 and 11
        // alone, and those two hold no other type.
        rec.nType = i % 10 == 0 ? 2 : 4;
        rec.tmStart = 1'500'000'000 + int64_t{i} * 60;
        rec.tmEnd = rec.tmStart + 600;
        rec.strPath = folder + QStringLiteral("/%1.h264").arg(i);
        store->WriteRecordFile(rec);
    }
    const double storeInsert = ms(timer);

    // The same table with the same indexes in a file of its own, one commit per row as the store does.
    QSqlDatabase direct = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("direct"));
    direct.setDatabaseName(home.path() + QStringLiteral("/direct.db"));
    direct.open();
    for (const char* sql :
         {"CREATE TABLE ManualRecord (ID INTEGER PRIMARY KEY AUTOINCREMENT, Wnd INTEGER NOT NULL, DevID "
          "INTEGER "
          "NOT NULL, Channel INTEGER NOT NULL, Date INTEGER NOT NULL, StartTime INTEGER NOT NULL, EndTime "
          "INTEGER NOT NULL, Type INTEGER NOT NULL, FileSize INTEGER NOT NULL, FileDriver VARCHAR(256) NOT "
          "NULL, FilePath VARCHAR(256) NOT NULL, Provider INTEGER NOT NULL)",
          "CREATE INDEX ManualRecordChannel ON ManualRecord (DevID, Channel, StartTime)",
          "CREATE INDEX ManualRecordWnd ON ManualRecord (Wnd, StartTime)",
          "CREATE INDEX ManualRecordPath ON ManualRecord (FilePath)"})
        QSqlQuery(direct).exec(QString::fromLatin1(sql));
    // Worked out once before the timer restarts, so it adds nothing to the plain insert time. The
    // oldest-ten select at the end filters on this same string.
    const QString mountPoint = CStorageManager::MountPointOf(folder);
    timer.restart();
    {
        QSqlQuery insert(direct);
        // Prepared once and run for each row. exec() sets the bind position back to the first
        // placeholder, so the next row's addBindValue() calls start over.
        insert.prepare(
            QStringLiteral("INSERT INTO ManualRecord (Wnd,DevID,Channel,Date,StartTime,EndTime,Type,"
                           "FileSize,FileDriver,FilePath,Provider) VALUES (?,?,?,?,?,?,?,?,?,?,?)"));
        for (int i = 0; i < kRecordings; ++i) {
            const qlonglong start = 1'500'000'000 + qlonglong{i} * 60;
            for (const QVariant& value : QVariantList{
                     i % 64, 1 + i % kDevices, (i / kDevices) % kChannels, 20170714, start, start + 600,
                     i % 10 == 0 ? 2 : 4, 0, mountPoint, folder + QStringLiteral("/%1.h264").arg(i), 0})
                insert.addBindValue(value);
            insert.exec();
        }
    }
    const double directInsert = ms(timer);
    std::printf(
        "insert %d recordings, a commit each: store %.1f us, plain SQLite %.1f us per row, ratio %.2f\n",
        kRecordings, storeInsert * 1000 / kRecordings, directInsert * 1000 / kRecordings,
        storeInsert / directInsert);

    QList<LocalRecordFile> found;
    int listed = 0;
    timer.restart();
    for (int s = 0; s < kSearches; ++s) {
        // The day searched moves on 30,000 s each time, so search 199 begins at 5,970,000 s, still
        // inside the 6,000,000 s of starts. The plain loop below repeats the same days and pairs.
        const int64_t begin = 1'500'000'000 + int64_t{s} * 30'000;
        listed += store->QueryRecordByChannel(static_cast<uint32_t>(1 + s % kDevices), s % kChannels, begin,
                                              begin + 86'400, found, 0);
    }
    const double storeSearch = ms(timer) / kSearches;

    timer.restart();
    int rows = 0;
    {
        QSqlQuery query(direct);
        query.setForwardOnly(true);
        // A recording counts when it overlaps the day, both ends included. Search 0 asks for
        // device 1, channel 0 and finds i = 0, 160, ... 1440, ten rows, the last starting exactly
        // at the day's end.
        query.prepare(
            QStringLiteral("SELECT Wnd,DevID,Channel,StartTime,EndTime,Type,FileSize,FilePath,Provider "
                           "FROM ManualRecord WHERE DevID=? AND Channel=? AND StartTime<=? AND EndTime>=? "
                           "ORDER BY ID"));
        for (int s = 0; s < kSearches; ++s) {
            const int64_t begin = 1'500'000'000 + int64_t{s} * 30'000;
            query.addBindValue(1 + s % kDevices);
            query.addBindValue(s % kChannels);
            // The end is bound before the beginning because StartTime<=? stands before EndTime>=?.
            query.addBindValue(static_cast<qlonglong>(begin + 86'400));
            query.addBindValue(static_cast<qlonglong>(begin));
            query.exec();
            rows += rowsOf(query);
        }
    }
    const double directSearch = ms(timer) / kSearches;
    std::printf("search by channel and a day at %d recordings (%d rows; the store lists the %d whose files "
                "exist): store %.3f ms, plain SQLite with the same index %.3f ms, ratio %.2f\n",
                kRecordings, rows, listed, storeSearch, directSearch, storeSearch / directSearch);

    const QStringList drives{folder};
    timer.restart();
    for (int s = 0; s < kSearches; ++s)
        store->QueryRecordTop10(found, drives);
    std::printf("oldest ten on the record drive: %.2f ms each\n", ms(timer) / kSearches);

    timer.restart();
    for (int s = 0; s < kSearches; ++s) {
        // Prepared anew on each pass, so parsing the statement is part of this figure, unlike the
        // channel search, which prepares once.
        QSqlQuery query(direct);
        query.prepare(
            QStringLiteral("SELECT Wnd,DevID,Channel,StartTime,EndTime,Type,FileSize,FilePath,Provider "
                           "FROM ManualRecord WHERE FileDriver IN (?) AND Type=? ORDER BY ID LIMIT 10"));
        query.addBindValue(mountPoint);
        // Nine rows in ten have type 4, so the select returns the rows of i = 1 to 9 and 11.
        query.addBindValue(4);
        query.exec();
        rowsOf(query);
    }
    std::printf("direct: the same oldest-ten select: %.2f ms each\n", ms(timer) / kSearches);

    direct.close();
    // Dropping the last handle first matters: Qt warns that the connection is still in use if
    // removeDatabase() finds a live copy.
    direct = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("direct"));
    CStorageManager::Uninstance();
    return 0;
}
