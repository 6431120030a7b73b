// The program under an alarm burst: devsim pushes 1,000 alarms a second, spread over its devices, while
// the facade turns each into its signal, the item models add the alarm row, the log record and the
// unprocessed count, and a table and the desktop alarm tip show them. A 1 ms timer on the GUI thread
// measures its longest stall (goal under 50 ms). Motion alarms by default; with `--kind sensor` alarm
// inputs, which the program also writes to its log. Resident memory is sampled every `--sample` seconds,
// and after the burst the program is closed as at its end: the facade stops the engine and the log
// store, which writes what is still queued; the time from that close to its end, and what the log holds.

#include "AlarmBurst.h"
#include "BenchProcess.h"
#include "LiveBench.h"
#include "ProgramBench.h"
#include "core/CGlobalLogic.h"
#include "core/CSqlLogManager.h"
#include "ini/CMainIni.h"
#include "kit/CModelManager.h"
#include "mainwnd/CDesktopInfoTipWidget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <vector>

namespace {

constexpr int kStartLimitMs = 60000;
constexpr double kKiBPerMiB = 1024.0;

struct Sample
{
    double seconds;
    long long rssKiB;
};

struct LogFigures
{
    long long rows = 0;
    long long records = 0;
    long long coalescedRows = 0;
};

// The alarm rows of the administrator's log, and how many records they stand for.
LogFigures ReadLog(const QString& home)
{
    LogFigures figures;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench"));
        db.setDatabaseName(home + QStringLiteral("/data/users/admin/logs.db"));
        QSqlQuery query(db);
        if (db.open() && query.exec(QStringLiteral("select Info from alarmLogInfo"))) {
            while (query.next()) {
                const qint64 count = CSqlLogManager::coalescedCount(query.value(0).toString());
                ++figures.rows;
                figures.records += count;
                figures.coalescedRows += count > 1;
            }
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench"));
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    int seconds = 10;
    int sampleSeconds = 10;
    bool sensor = false;
    const LiveBench::Option kind{QStringLiteral("--kind"), 1, [&sensor](const QStringList& values) {
                                     sensor = values[0] == QLatin1String("sensor");
                                     return sensor || values[0] == QLatin1String("motion");
                                 }};
    if (!LiveBench::ParseOptions(app.arguments(),
                                 {LiveBench::IntOption(QStringLiteral("--seconds"), seconds),
                                  LiveBench::IntOption(QStringLiteral("--sample"), sampleSeconds), kind}) ||
        seconds <= 0 || sampleSeconds <= 0) {
        std::printf("usage: client_alarms_bench [--seconds S] [--kind motion|sensor] [--sample S]\n");
        return 2;
    }
    QTemporaryDir home;
    qputenv("KORVI_HOME", home.path().toLocal8Bit());

    std::unique_ptr<CDevSim> sim = AlarmBurst::StartDevices();
    if (!sim) {
        std::printf("devsim did not start\n");
        return 1;
    }
    CGlobalLogic* logic = CGlobalLogic::Instance();
    if (!ProgramBench::LogInAdministrator(kStartLimitMs)) {
        std::printf("the administrator's login was refused\n");
        return 1;
    }
    // The operator takes in the alarms of the burst; the others are off by default.
    if (sensor)
        CMainIni::EnableIOAlarm(true);
    else
        CMainIni::EnableMotionDetect(true);
    CModelManager* models = CModelManager::Instance();
    logic->updateDeviceList();
    if (ProgramBench::AddConnected(AlarmBurst::Endpoints(*sim), QStringLiteral("alarm"), kStartLimitMs)
            .empty()) {
        std::printf("the devices were not added and logged in\n");
        return 1;
    }

    QTableView table;
    table.setModel(models->getModel(ModelType_AlarmInfo));
    table.resize(900, 500);
    table.show();
    CDesktopInfoTipWidget tip(nullptr);
    QObject::connect(models, &CModelManager::updateUnprocessedAlarmNum, &tip,
                     &CDesktopInfoTipWidget::onUpdateUnprocessedInfoNum);
    tip.show();
    long received = 0;
    QObject::connect(logic, &CGlobalLogic::alarmInfo, [&received](Olvar_LogInfo) { ++received; });

    std::vector<Sample> samples;
    QElapsedTimer sinceStart;
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        samples.push_back({static_cast<double>(sinceStart.elapsed()) / 1000.0, RssKiB()});
    });
    sinceStart.start();
    samples.push_back({0, RssKiB()});
    sampler.start(sampleSeconds * 1000);
    const AlarmBurst::Result burst = AlarmBurst::Run(
        *sim, seconds, [&received] { return received; },
        sensor ? AlarmBurst::kSensorEvent : AlarmBurst::kMotionEvent);
    sampler.stop();
    samples.push_back({static_cast<double>(sinceStart.elapsed()) / 1000.0, RssKiB()});

    std::printf("%s alarms sent %ld, received %ld, rows %d, unprocessed shown \"%s\"\n",
                sensor ? "sensor" : "motion", burst.sent, received,
                models->getModel(ModelType_AlarmInfo)->rowCount(), qPrintable(tip.infoLabel()->text()));
    std::printf(
        "GUI thread: longest stall %.1f ms (goal < 50), 99th percentile tick gap %.2f ms, drained %.2f s "
        "after the burst\n",
        burst.longestStallMs, burst.p99GapMs, burst.drainSeconds);
    std::printf("resident memory, MiB:");
    for (const Sample& s : samples)
        std::printf(" %.0fs %.1f", s.seconds, static_cast<double>(s.rssKiB) / kKiBPerMiB);
    std::printf("\n");
    // The first sample's interval takes in the warm-up of the models and the log store.
    if (samples.size() > 2) {
        const Sample& from = samples[1];
        const Sample& to = samples.back();
        std::printf("growth after the first %.0f s: %.3f MiB/s\n", from.seconds,
                    static_cast<double>(to.rssKiB - from.rssKiB) / kKiBPerMiB / (to.seconds - from.seconds));
    }
    std::printf("log store: queue peak %lld records (bound %lld)\n",
                static_cast<long long>(CSqlLogManager::Instance()->queuePeak()),
                static_cast<long long>(CSqlLogManager::kQueueBound));

    table.setModel(nullptr);
    // The close: what the program's shutdown does with the engine and the log store.
    QElapsedTimer close;
    close.start();
    CGlobalLogic::Uninstance();
    const qint64 closeMs = close.elapsed();
    std::printf("close to end of the engine and the log store: %lld ms\n", static_cast<long long>(closeMs));
    if (sensor) {
        const LogFigures log = ReadLog(home.path());
        std::printf("log: %lld alarm rows standing for %lld records (%lld rows coalesced) of %ld alarms "
                    "received%s\n",
                    log.rows, log.records, log.coalescedRows, received,
                    log.records < received ? " (RECORDS LOST)" : "");
    }
    CModelManager::Uninstance();
    sim.reset();
    return 0;
}
