// The GUI thread under an alarm burst: devsim pushes 1,000 alarms a second, spread over its devices,
// while the facade turns each into its signal, the item models add the alarm row, the log record and
// the unprocessed count, and a table and the desktop alarm tip show them. A 1 ms timer on the GUI
// thread measures its longest stall; the goal is under 50 ms.

#include "AlarmBurst.h"
#include "LiveBench.h"
#include "ProgramBench.h"
#include "app/CGlobalLogic.h"
#include "ini/CMainIni.h"
#include "kit/CModelManager.h"
#include "mainwnd/CDesktopInfoTipWidget.h"

#include <QApplication>
#include <QLabel>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int kStartLimitMs = 60000;

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    int seconds = 10;
    if (!LiveBench::ParseOptions(app.arguments(),
                                 {LiveBench::IntOption(QStringLiteral("--seconds"), seconds)}) ||
        seconds <= 0) {
        std::printf("usage: client_alarms_bench [--seconds S]\n");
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
    // The operator has motion alarms on; the others are off by default.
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

    const AlarmBurst::Result burst = AlarmBurst::Run(*sim, seconds, [&received] { return received; });

    std::printf("alarms sent %ld, received %ld, rows %d, unprocessed shown \"%s\"\n", burst.sent, received,
                models->getModel(ModelType_AlarmInfo)->rowCount(), qPrintable(tip.infoLabel()->text()));
    std::printf(
        "GUI thread: longest stall %.1f ms (goal < 50), 99th percentile tick gap %.2f ms, drained %.2f s "
        "after the burst\n",
        burst.longestStallMs, burst.p99GapMs, burst.drainSeconds);

    table.setModel(nullptr);
    CGlobalLogic::Uninstance();
    CModelManager::Uninstance();
    sim.reset();
    return 0;
}
