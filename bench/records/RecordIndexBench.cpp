// The local record index with 100,000 recordings: insert, search by channel and time span, and the
// oldest-ten query, each beside the same statement run directly on the SQLite file.

#include "CStorageManager.h"
#include "global/CDataCenter.h"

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
constexpr int kDevices = 20;
constexpr int kChannels = 8;
constexpr int kSearches = 200;

double ms(const QElapsedTimer& timer)
{
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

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
    for (int i = 0; i < kRecordings; ++i) {
        LocalRecordFile rec;
        rec.nWnd = i % 64;
        rec.lDevID = static_cast<uint32_t>(1 + i % kDevices);
        rec.nChannel = (i / kDevices) % kChannels;
        rec.nType = i % 10 == 0 ? 2 : 4;
        rec.tmStart = 1'500'000'000 + int64_t{i} * 60;
        rec.tmEnd = rec.tmStart + 600;
        rec.strPath = folder + QStringLiteral("/%1.h264").arg(i);
        store->WriteRecordFile(rec);
    }
    std::printf("insert %d recordings, one statement each: %.0f ms\n", kRecordings, ms(timer));

    QSqlDatabase direct = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("direct"));
    direct.setDatabaseName(CDataCenter::Instance()->GetUserDir() + QStringLiteral("/storage.db"));
    direct.open();
    store->CreateTable(1);
    timer.restart();
    {
        direct.transaction();
        QSqlQuery insert(direct);
        insert.prepare(
            QStringLiteral("INSERT INTO TimeRecord (Wnd,DevID,Channel,Date,StartTime,EndTime,Type,"
                           "FileSize,FileDriver,FilePath,Provider) VALUES (?,?,?,?,?,?,?,?,?,?,?)"));
        for (int i = 0; i < kRecordings; ++i) {
            const qlonglong start = 1'500'000'000 + qlonglong{i} * 60;
            for (const QVariant& value :
                 QVariantList{i % 64, 1 + i % kDevices, (i / kDevices) % kChannels, 20170714, start,
                              start + 600, i % 10 == 0 ? 2 : 4, 0, QStringLiteral("/"),
                              folder + QStringLiteral("/%1.h264").arg(i), 0})
                insert.addBindValue(value);
            insert.exec();
        }
        direct.commit();
    }
    std::printf("direct: the same inserts in one transaction: %.0f ms\n", ms(timer));

    QList<LocalRecordFile> found;
    int listed = 0;
    timer.restart();
    for (int s = 0; s < kSearches; ++s) {
        const int64_t begin = 1'500'000'000 + int64_t{s} * 30'000;
        listed += store->QueryRecordByChannel(static_cast<uint32_t>(1 + s % kDevices), s % kChannels, begin,
                                              begin + 86'400, found, 0);
    }
    std::printf("search by channel and a day's span, %d searches (%d listed): %.2f ms each\n", kSearches,
                listed, ms(timer) / kSearches);

    timer.restart();
    int rows = 0;
    for (int s = 0; s < kSearches; ++s) {
        const int64_t begin = 1'500'000'000 + int64_t{s} * 30'000;
        QSqlQuery query(direct);
        query.prepare(
            QStringLiteral("SELECT Wnd,DevID,Channel,StartTime,EndTime,Type,FileSize,FilePath,Provider "
                           "FROM ManualRecord WHERE DevID=? AND Channel=? AND StartTime<=? AND EndTime>=?"));
        query.addBindValue(1 + s % kDevices);
        query.addBindValue(s % kChannels);
        query.addBindValue(static_cast<qlonglong>(begin + 86'400));
        query.addBindValue(static_cast<qlonglong>(begin));
        query.exec();
        rows += rowsOf(query);
    }
    std::printf("direct: the same select (%d rows, no file checks): %.2f ms each\n", rows,
                ms(timer) / kSearches);

    const QStringList drives{folder};
    timer.restart();
    for (int s = 0; s < kSearches; ++s)
        store->QueryRecordTop10(found, drives);
    std::printf("oldest ten on the record drive: %.2f ms each\n", ms(timer) / kSearches);

    const QString mountPoint = CStorageManager::MountPointOf(folder);
    timer.restart();
    for (int s = 0; s < kSearches; ++s) {
        QSqlQuery query(direct);
        query.prepare(
            QStringLiteral("SELECT Wnd,DevID,Channel,StartTime,EndTime,Type,FileSize,FilePath,Provider "
                           "FROM ManualRecord WHERE FileDriver IN (?) AND Type=? ORDER BY ID LIMIT 10"));
        query.addBindValue(mountPoint);
        query.addBindValue(4);
        query.exec();
        rowsOf(query);
    }
    std::printf("direct: the same oldest-ten select: %.2f ms each\n", ms(timer) / kSearches);

    direct.close();
    direct = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("direct"));
    CStorageManager::Uninstance();
    return 0;
}
