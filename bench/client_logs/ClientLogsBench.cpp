// The client log page over a logs.db of 1,000,000 operation records: searches and page turns through the
// log store beside the same statements on a plain SQLite connection to the same file, and the page
// itself driven through its buttons while a 1 ms timer measures the longest stall of the GUI thread.

#include "core/CGlobalLogic.h"
#include "core/CSqlLogManager.h"
#include "log/CLogInfoClient.h"

#include "CKorviPaths.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRecords = 1000000;
constexpr int kPageSize = CLogInfoClient::kPageSize;
constexpr int kTurns = 40;
constexpr int kRepeat = 5;
const QDateTime kBase(QDate(2026, 1, 1), QTime(0, 0, 0));

double ms(const QElapsedTimer& timer)
{
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void fill(const QString& file)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fill"));
        db.setDatabaseName(file);
        db.open();
        QSqlQuery query(db);
        query.exec(QStringLiteral(
            "create table operateLogInfo(id INTEGER primary key AUTOINCREMENT,time DateTime,DeviceID "
            "int,ChannelID int,LogType int,SubLogType int, DeviceName varchar(64),Info varchar(256),Status "
            "int)"));
        db.transaction();
        query.prepare(QStringLiteral("INSERT INTO operateLogInfo(time,DeviceID,ChannelID,LogType,SubLogType,"
                                     "Info,Status) VALUES (?,0,?,0,?,?,0)"));
        for (int i = 0; i < kRecords; ++i) {
            query.addBindValue(kBase.addSecs(i));
            query.addBindValue(i % 4);
            query.addBindValue(i % 27);
            query.addBindValue(QStringLiteral("operation record %1").arg(i));
            query.exec();
        }
        db.commit();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fill"));
}

struct Scenario
{
    const char* name;
    QDateTime begin;
    QDateTime end;
    int subType;
    // Page turns after the search: forward, then as many back.
    int turns;
};

// The store's statement for one page, on a connection of its own, reading every column of every row.
class PlainSqlite
{
public:
    explicit PlainSqlite(const QString& file)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("plain"));
        db.setDatabaseName(file);
        db.open();
    }
    ~PlainSqlite() { QSqlDatabase::removeDatabase(QStringLiteral("plain")); }

    // The rows' first and last numbers; `after` > 0 pages on past it.
    std::pair<int, int> page(const Scenario& s, int after, int from)
    {
        QSqlQuery query(QSqlDatabase::database(QStringLiteral("plain")));
        query.setForwardOnly(true);
        QString sql =
            QStringLiteral("select * from operateLogInfo where LogType = ? and time >= ? and time <= ?");
        if (s.subType != 0)
            sql += QStringLiteral(" and SubLogType = ?");
        if (after > 0)
            sql += QStringLiteral(" and id > ?");
        else if (from > 0)
            sql += QStringLiteral(" and id >= ?");
        sql += QStringLiteral(" order by id limit ?");
        query.prepare(sql);
        query.addBindValue(0);
        query.addBindValue(s.begin);
        query.addBindValue(s.end);
        if (s.subType != 0)
            query.addBindValue(s.subType);
        if (after > 0)
            query.addBindValue(after);
        else if (from > 0)
            query.addBindValue(from);
        query.addBindValue(kPageSize);
        query.exec();
        int first = 0, last = 0;
        while (query.next()) {
            const int id = query.value(0).toInt();
            if (first == 0)
                first = id;
            last = id;
            for (int column = 1; column < 9; ++column)
                query.value(column);
        }
        return {first, last};
    }

    // The search and its page turns; per page, in ms.
    double run(const Scenario& s)
    {
        QElapsedTimer timer;
        timer.start();
        std::vector<std::pair<int, int>> pages{page(s, 0, 0)};
        for (int i = 0; i < s.turns; ++i)
            pages.push_back(page(s, pages.back().second, 0));
        for (int i = 0; i < s.turns; ++i) {
            pages.pop_back();
            page(s, 0, pages.back().first);
        }
        return ms(timer) / (1 + 2 * s.turns);
    }
};

// The store as the page asks it, on the calling thread; per page, in ms.
double storeRun(const Scenario& s)
{
    CSqlLogManager* store = CSqlLogManager::Instance();
    QElapsedTimer timer;
    timer.start();
    store->queryLogInfo(kPageSize, s.begin, s.end, 0, s.subType, -1, CSqlLogManager::SearchLogType_Search);
    for (int i = 0; i < s.turns; ++i)
        store->queryLogInfo(kPageSize, s.begin, s.end, 0, s.subType, -1, CSqlLogManager::SearchLogType_Next);
    for (int i = 0; i < s.turns; ++i)
        store->queryLogInfo(kPageSize, s.begin, s.end, 0, s.subType, -1,
                            CSqlLogManager::SearchLogType_Previous);
    return ms(timer) / (1 + 2 * s.turns);
}

// The page through its buttons: per page from the click to its last row shown, in ms.
double pageRun(CLogInfoClient& page, const Scenario& s)
{
    page.beginEdit()->setDateTime(s.begin);
    page.endEdit()->setDateTime(s.end);
    page.subTypeList()->setCurrentIndex(page.subTypeList()->findData(s.subType));
    const auto press = [&page](QToolButton* button) {
        button->click();
        while (page.searching())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    };
    QElapsedTimer timer;
    timer.start();
    press(page.searchButton());
    for (int i = 0; i < s.turns && page.nextButton()->isEnabled(); ++i)
        press(page.nextButton());
    for (int i = 0; i < s.turns && page.previousButton()->isEnabled(); ++i)
        press(page.previousButton());
    return ms(timer) / (1 + 2 * s.turns);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QTemporaryDir home;
    qputenv("KORVI_HOME", home.path().toUtf8());
    if (CGlobalLogic::Instance()->userLogin(QStringLiteral("admin"), QStringLiteral("qorvu"), Account_Local,
                                            nullptr) != 1) {
        std::fprintf(stderr, "cannot log in\n");
        return 1;
    }
    const QString folder = CKorviPaths::DataRoot() + QStringLiteral("/data/users/admin");
    QDir().mkpath(folder);
    const QString file = folder + QStringLiteral("/logs.db");
    QElapsedTimer timer;
    timer.start();
    fill(file);
    std::printf("logs.db with %d operation records made in %.1f s\n", kRecords, ms(timer) / 1000);

    const QDateTime last = kBase.addSecs(kRecords - 1);
    const Scenario scenarios[] = {
        {"all records, whole range", kBase, last, 0, kTurns},
        {"one sub-type in 27, whole range", kBase, last, 5, kTurns},
        {"one sub-type, the last 2 hours (scan to the end)", last.addSecs(-7200), last, 20, 0},
        {"one sub-type, a range with no record (whole scan)", kBase.addYears(-1), kBase.addSecs(-1), 5, 0},
    };

    PlainSqlite plain(file);
    // Warm the file cache and the store's connection.
    storeRun(scenarios[3]);
    plain.run(scenarios[3]);

    // The store alone beside plain SQLite: no page is listening yet, so neither side builds a table.
    std::vector<double> storeMs, plainMs;
    for (const Scenario& s : scenarios) {
        std::vector<double> store, direct;
        for (int r = 0; r < kRepeat; ++r) {
            store.push_back(storeRun(s));
            direct.push_back(plain.run(s));
        }
        storeMs.push_back(median(store));
        plainMs.push_back(median(direct));
    }

    CLogInfoClient page;
    page.resize(1200, 700);
    page.show();
    // The GUI thread's longest stall while the page works: the gap between ticks of a 1 ms timer.
    QElapsedTimer tick;
    qint64 longestStall = 0;
    bool watching = false;
    QTimer watch;
    watch.setTimerType(Qt::PreciseTimer);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (watching)
            longestStall = std::max(longestStall, tick.nsecsElapsed());
        tick.restart();
    });
    watch.start(1);

    std::printf("%-52s %12s %12s %12s %8s\n", "per page (search, then page turns)", "store ms", "plain ms",
                "page ms", "ratio");
    for (std::size_t i = 0; i < std::size(scenarios); ++i) {
        std::vector<double> shown;
        for (int r = 0; r < kRepeat; ++r) {
            tick.restart();
            watching = true;
            shown.push_back(pageRun(page, scenarios[i]));
            watching = false;
        }
        std::printf("%-52s %12.3f %12.3f %12.3f %8.2f\n", scenarios[i].name, storeMs[i], plainMs[i],
                    median(shown), storeMs[i] / plainMs[i]);
    }
    std::printf("longest GUI thread stall while the page searched and paged: %.1f ms\n",
                static_cast<double>(longestStall) / 1e6);

    // What the same searches would cost the GUI thread if it scanned the file itself.
    timer.restart();
    storeRun(scenarios[3]);
    std::printf("a whole scan run on the GUI thread would stall it for %.1f ms\n", ms(timer));
    CSqlLogManager::Uninstance();
    CGlobalLogic::Uninstance();
    return 0;
}
