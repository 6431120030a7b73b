// The GUI thread under an alarm burst: devsim pushes 1,000 alarms a second, spread over its devices,
// while the facade turns each into its signal, the item models add the alarm row, the log record and
// the unprocessed count, and a table and the desktop alarm tip show them. A 1 ms timer on the GUI
// thread measures its longest stall; the goal is under 50 ms.

#include "LiveBench.h"
#include "app/CGlobalLogic.h"
#include "ini/CMainIni.h"
#include "kit/CModelManager.h"
#include "mainwnd/CDesktopInfoTipWidget.h"

#include "CDevSim.h"
#include "DevsimProtocol.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

using LiveBench::Pump;

constexpr int kDevices = 4;
constexpr int kRate = 1000;
constexpr int kMotionEvent = 4;
constexpr int kStartLimitMs = 60000;

std::unique_ptr<CDevSim> StartDevices()
{
    auto sim = std::make_unique<CDevSim>();
    for (int i = 0; i < kDevices; ++i) {
        DevsimDeviceConfig c;
        c.address = "127.0.0." + std::to_string(2 + i);
        c.name = "alarm" + std::to_string(i);
        c.serial = "BENCHALM0" + std::to_string(i);
        c.mac = "00:12:31:cc:dd:0" + std::to_string(i);
        c.accounts = {{"admin", "admin", DevsimAccount::Normal}};
        c.channels.assign(4, DevsimChannel{});
        sim->AddDevice(c);
    }
    if (!sim->Start())
        return nullptr;
    setenv(devsim::kDiscoveryPortEnv, std::to_string(sim->DiscoveryPort()).c_str(), 1);
    return sim;
}

// Injects alarms at the rate until told to stop, starts and stops in turn over every device and
// channel; the number sent.
void Feed(CDevSim& sim, int seconds, std::atomic<long>& sent)
{
    using clock = std::chrono::steady_clock;
    const auto begin = clock::now();
    for (long n = 0; n < static_cast<long>(seconds) * kRate; ++n) {
        std::this_thread::sleep_until(begin + std::chrono::microseconds(n * 1000000 / kRate));
        const int device = static_cast<int>(n % kDevices);
        const int channel = static_cast<int>((n / kDevices) % 4);
        if (sim.InjectAlarm(device, channel, kMotionEvent, static_cast<int>((n / (kDevices * 4)) % 2)) == 1)
            sent.fetch_add(1);
    }
}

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

    std::unique_ptr<CDevSim> sim = StartDevices();
    if (!sim) {
        std::printf("devsim did not start\n");
        return 1;
    }
    CGlobalLogic* logic = CGlobalLogic::Instance();
    const QString password = qEnvironmentVariable("KORVI_ADMIN_PASSWORD", "qorvu");
    if (logic->userLogin(QStringLiteral("admin"), password, Account_Local, nullptr) != 1) {
        std::printf("the administrator's login was refused\n");
        return 1;
    }
    // The operator has motion alarms on; the others are off by default.
    CMainIni::EnableMotionDetect(true);
    CModelManager* models = CModelManager::Instance();
    logic->updateDeviceList();
    int connected = 0;
    QObject::connect(logic, &CGlobalLogic::deviceConnected, [&connected](long) { ++connected; });
    for (int i = 0; i < kDevices; ++i)
        if (logic->addDevice(0, DeviceLoginType_Addr, QString::fromStdString(sim->DeviceAddress(i)),
                             sim->DevicePort(i), QString(), QStringLiteral("admin"), QStringLiteral("admin"),
                             QStringLiteral("alarm%1").arg(i), DeviceVendor_Olv) <= 0) {
            std::printf("device %d was not added\n", i);
            return 1;
        }
    if (!Pump([&] { return connected >= kDevices; }, kStartLimitMs)) {
        std::printf("only %d of %d devices logged in\n", connected, kDevices);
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

    std::vector<double> gaps;
    QElapsedTimer sinceTick;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        gaps.push_back(static_cast<double>(sinceTick.nsecsElapsed()) / 1e6);
        sinceTick.restart();
    });
    Pump([] { return false; }, 500);
    sinceTick.start();
    ticker.start(1);

    std::atomic<long> sent{0};
    std::thread feeder(Feed, std::ref(*sim), seconds, std::ref(sent));
    QElapsedTimer wall;
    wall.start();
    QEventLoop burst;
    QTimer::singleShot(seconds * 1000, &burst, &QEventLoop::quit);
    burst.exec();
    feeder.join();
    // The alarms still queued when the burst ends are part of it.
    Pump([&] { return received >= sent.load(); }, 30000);
    ticker.stop();
    const double drain = static_cast<double>(wall.elapsed()) / 1000.0 - seconds;

    std::sort(gaps.begin(), gaps.end());
    const double longest = gaps.empty() ? 0 : gaps.back();
    const double p99 = gaps.empty() ? 0 : gaps[gaps.size() * 99 / 100];
    std::printf("alarms sent %ld, received %ld, rows %d, unprocessed shown \"%s\"\n", sent.load(), received,
                models->getModel(ModelType_AlarmInfo)->rowCount(), qPrintable(tip.infoLabel()->text()));
    std::printf(
        "GUI thread: longest stall %.1f ms (goal < 50), 99th percentile tick gap %.2f ms, drained %.2f s "
        "after the burst\n",
        longest, p99, drain);

    table.setModel(nullptr);
    CGlobalLogic::Uninstance();
    CModelManager::Uninstance();
    sim.reset();
    return 0;
}
