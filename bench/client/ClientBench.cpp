// The whole desktop program along the operator's path, beside plain libavcodec decoding the same bytes in
// the same run: the Korvi binary's start to its login dialog; the login to a device tree filled from a
// store of devices that do not answer, beside the engine's own load of that store; live windows on devsim
// (sub streams and main streams): time to every first picture, CPU per drawn picture beside the
// `pipeline` benchmark's for the same windows, resident memory per window; the longest stall of the GUI
// thread during a burst of 1,000 alarms a second. Each stage but the first runs Korvi itself in a child
// process with a scripted operator who logs in, works and closes the program, which must end in time.

#include "AlarmBurst.h"
#include "BenchProcess.h"
#include "LiveBench.h"
#include "ProgramBench.h"
#include "app/KorviMain.h"
#include "core/CGlobalLogic.h"
#include "kit/CDeviceTreeModel.h"
#include "kit/CModelManager.h"
#include "kit/FunctionWidget.h"
#include "live/CRealPlayWidget.h"
#include "mainwnd/CKorviMainWidget.h"
#include "mainwnd/CLoginDlg.h"
#include "videownd/CDisplayWidget.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <poll.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace LiveBench;

constexpr int kPollMs = 10;
constexpr int kStepLimitMs = 120000;
constexpr int kWarmUpMs = 2000;
// A child that has not ended this long after its work is stopped: its shutdown hangs.
constexpr int kShutdownLimitMs = 60000;
constexpr int kStartGoalMs = 1000;
constexpr double kTreeGoal = 1.5;
constexpr double kPipelineGoal = 1.1;
constexpr int kMainWindowGoalMiB = 30;
constexpr int kStallGoalMs = 50;
constexpr double kIdleWakeGoal = 5;
constexpr double kIdleCpuGoal = 0.1;
constexpr int kIdleDevices = 4;
// Threads listed by name beside the idle totals, at most this many.
constexpr int kIdleThreadsShown = 6;
// The values of a live stage's first result line.
constexpr std::size_t kLiveValues = 13;

struct Options
{
    int cores = 0;
    int starts = 5;
    int devices = 1000;
    int channels = 16;
    int seconds = 10;
    int alarmSeconds = 10;
    int idleSeconds = 20;
    std::vector<Shape> live{{kSub, 64}, {kMain, 16}};
    // Child: the stage and its two arguments.
    QString child;
    QString first;
    int second = 0;
};

// ---- the child: Korvi with a scripted operator -------------------------------------------------------

QElapsedTimer g_shutdown;
// The parent reads this child's results here; the program's own output to stdout is dropped.
FILE* g_results = stdout;

QWidget* VisibleTopLevel(const QString& objectName)
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == objectName && widget->isVisible())
            return widget;
    return nullptr;
}

void Fail(const QString& why)
{
    std::fprintf(g_results, "operator: %s\n", qPrintable(why));
    std::fflush(g_results);
    // A failure inside a nested loop (the login dialog's) would end only that loop, and the main loop
    // started after it would run on; asking again every tick ends whichever loop runs.
    auto* again = new QTimer(qApp);
    QObject::connect(again, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    again->start(100);
    QCoreApplication::exit(1);
}

// Runs `then` once `ready` holds, polling from the event loop; fails the run past the step limit.
void When(const QString& what, const std::function<bool()>& ready, const std::function<void()>& then)
{
    auto* timer = new QTimer(qApp);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(timer, &QTimer::timeout, [=] {
        const bool done = ready();
        if (!done && clock->elapsed() < kStepLimitMs)
            return;
        timer->stop();
        timer->deleteLater();
        if (done)
            then();
        else
            Fail(QStringLiteral("timed out waiting until ") + what);
    });
    timer->start(kPollMs);
}

// The operator closes the main window and confirms; the shutdown clock starts with the confirmation.
void CloseProgram(QWidget* window)
{
    When(
        QStringLiteral("the close is confirmed"), [] { return QApplication::activeModalWidget() != nullptr; },
        [] {
            for (QAbstractButton* button :
                 QApplication::activeModalWidget()->findChildren<QAbstractButton*>())
                if (button->text() == QStringLiteral("Yes") && button->isVisible()) {
                    g_shutdown.start();
                    button->click();
                    return;
                }
            Fail(QStringLiteral("the close box has no Yes"));
        });
    // The confirmation runs a loop of its own, which must not run inside this step.
    QTimer::singleShot(0, window, &QWidget::close);
}

// Logs in as the administrator, then runs the stage's work on the main window; `loggedIn` starts at the
// click on the login button.
void Operate(QElapsedTimer& loggedIn, const std::function<bool(CKorviMainWidget&)>& work)
{
    When(
        QStringLiteral("the login dialog shows"), [] { return VisibleTopLevel(QStringLiteral("LoginDlg")); },
        [&loggedIn, work] {
            auto* login = qobject_cast<CLoginDlg*>(VisibleTopLevel(QStringLiteral("LoginDlg")));
            login->passwordEdit()->setText(qEnvironmentVariable("KORVI_ADMIN_PASSWORD", "qorvu"));
            // The dialog's own loop ends after this callback; the main window follows it.
            QTimer::singleShot(0, login, [login, &loggedIn] {
                loggedIn.start();
                login->acceptButton()->click();
            });
            When(
                QStringLiteral("the main window shows"),
                [] { return VisibleTopLevel(QStringLiteral("MainWindow")); },
                [work] {
                    auto* window =
                        qobject_cast<CKorviMainWidget*>(VisibleTopLevel(QStringLiteral("MainWindow")));
                    if (work(*window))
                        CloseProgram(window);
                });
        });
}

// Devices and channels the device tree shows; channels are counted in the selection tree, where devices
// that are not logged in also list theirs, made or waiting for the device's first expansion.
std::pair<int, int> TreeCounts()
{
    CModelManager* models = CModelManager::Instance();
    const auto count = [](QStandardItemModel* model, bool channels) {
        int n = 0;
        for (int g = 0; g < model->rowCount(); ++g) {
            const QModelIndex group = model->index(g, 0);
            if (!channels) {
                n += model->rowCount(group);
                continue;
            }
            for (int d = 0; d < model->rowCount(group); ++d) {
                const QModelIndex device = model->index(d, 0, group);
                n += model->rowCount(device) +
                     CDeviceTreeModel::deferredChannels(model->itemFromIndex(device));
            }
        }
        return n;
    };
    return {count(models->getModel(ModelType_DeviceTreeNormal), false),
            count(models->getModel(ModelType_DeviceTreeSelect), true)};
}

// "result <ms to the main window> <ms to the filled tree> <devices shown> <channels shown>"
bool LoginWork(const QElapsedTimer& loggedIn, int devices, int channels)
{
    const qint64 window = loggedIn.elapsed();
    const bool filled = Pump(
        [&] {
            const auto [shownDevices, shownChannels] = TreeCounts();
            return shownDevices >= devices && shownChannels >= devices * channels;
        },
        kStepLimitMs);
    const qint64 tree = loggedIn.elapsed();
    const auto [shownDevices, shownChannels] = TreeCounts();
    std::fprintf(g_results, "result %lld %lld %d %d\n", window, filled ? tree : -1LL, shownDevices,
                 shownChannels);
    std::fflush(g_results);
    // A close right after the main window shows races its start-up and leaves the program running.
    Pump([] { return false; }, kWarmUpMs);
    return true;
}

CRealPlayWidget* LivePage(CKorviMainWidget& window)
{
    for (CRealPlayWidget* page : window.findChildren<CRealPlayWidget*>())
        if (page->isVisible())
            return page;
    return nullptr;
}

// "result <us per newly drawn picture> <median fps> <minimum fps> <ms to every first picture> <KiB per
// window> <process CPU %> <decoded> <converted> <newly drawn> <picture width> <picture height> <grid width>
// <grid height>", the pictures per window a second.
bool LiveWork(CKorviMainWidget& window, const StreamKind& kind, int windows, int seconds)
{
    const int devices = (windows + kChannels - 1) / kChannels;
    std::vector<Endpoint> endpoints = InheritedEndpoints();
    if (int(endpoints.size()) < devices) {
        Fail(QStringLiteral("devsim serves too few devices"));
        return false;
    }
    endpoints.resize(std::size_t(devices));
    const std::vector<long> ids = ProgramBench::AddConnected(endpoints, QStringLiteral("live"), kStepLimitMs);
    if (ids.empty()) {
        Fail(QStringLiteral("the devices were not added and logged in"));
        return false;
    }
    window.onSelectedFuction(Widget_Monitor1);
    CRealPlayWidget* page = nullptr;
    if (!Pump([&] { return (page = LivePage(window)) != nullptr; }, kStepLimitMs)) {
        Fail(QStringLiteral("the live view did not show"));
        return false;
    }
    page->SetRealPreviewWndCount(windows);
    CDisplayWidget& display = *page->displayWidget();
    // The grid gets the 1920x1080 that the pipeline's windows tile, as on a screen larger than this one.
    window.showNormal();
    window.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    window.resize(window.size() + QSize(kGridWidth, kGridHeight) - display.size());
    Pump([] { return false; }, 500);
    const int base = page->GetBaseWndID();

    const ProgramBench::CellFigures figures =
        ProgramBench::MeasureCells(display, base, windows, seconds, RssKiB(), [&] {
            // A double click on each device in the tree fills the windows from the active one on.
            for (int d = 0; d < devices; ++d) {
                page->SetActiveWndNo(base + d * kChannels);
                page->onPlayDevice(ids[std::size_t(d)], kind.stream);
            }
        });
    const GridFigures& p = figures.pictures;
    std::fprintf(g_results, "result %.1f %.2f %.2f %lld %lld %.1f %.2f %.2f %.2f %d %d %d %d\n",
                 figures.usPerDrawn, p.medianFps, p.minFps, figures.allFirstMs, figures.kibPerCell,
                 figures.cpuPercent, p.decodedFps, p.convertedFps, p.shownFps, figures.frame.width(),
                 figures.frame.height(), display.width(), display.height());
    std::fflush(g_results);
    return true;
}

// "result <sent> <received> <rows shown> <longest stall ms> <99th percentile tick gap ms> <drain s>"
bool AlarmWork(CKorviMainWidget& window, CDevSim& sim, int seconds)
{
    if (ProgramBench::AddConnected(AlarmBurst::Endpoints(sim), QStringLiteral("alarm"), kStepLimitMs)
            .empty()) {
        Fail(QStringLiteral("the devices were not added and logged in"));
        return false;
    }
    window.onSelectedFuction(Widget_AlarmInfo);
    long received = 0;
    const QMetaObject::Connection counting = QObject::connect(
        CGlobalLogic::Instance(), &CGlobalLogic::alarmInfo, [&received](Olvar_LogInfo) { ++received; });
    const AlarmBurst::Result burst = AlarmBurst::Run(sim, seconds, [&received] { return received; });
    QObject::disconnect(counting);
    std::fprintf(g_results, "result %ld %ld %d %.1f %.2f %.2f\n", burst.sent, received,
                 CModelManager::Instance()->getModel(ModelType_AlarmInfo)->rowCount(), burst.longestStallMs,
                 burst.p99GapMs, burst.drainSeconds);
    std::fflush(g_results);
    return true;
}

// "result <wake-ups a second> <% of a core>", then a line for each of the threads that woke most.
bool IdleWork(int devices, int seconds)
{
    std::vector<Endpoint> endpoints = InheritedEndpoints();
    if (int(endpoints.size()) < devices) {
        Fail(QStringLiteral("devsim serves too few devices"));
        return false;
    }
    endpoints.resize(std::size_t(devices));
    if (ProgramBench::AddConnected(endpoints, QStringLiteral("idle"), kStepLimitMs).empty()) {
        Fail(QStringLiteral("the devices were not added and logged in"));
        return false;
    }
    // What follows the login (channel names, statuses) settles first.
    Pump([] { return false; }, kWarmUpMs, kWarmUpMs);
    const std::map<int, ThreadSleeps> before = ThreadSleepCounts();
    const double cpuBefore = ProcessCpuSeconds();
    QElapsedTimer clock;
    clock.start();
    // One tick: the harness itself wakes once.
    Pump([] { return false; }, seconds * 1000, seconds * 1000);
    const double elapsed = double(clock.nsecsElapsed()) / 1e9;
    const double cpu = ProcessCpuSeconds() - cpuBefore;
    std::map<std::string, long long> byName;
    long long total = 0;
    for (const auto& [tid, thread] : ThreadSleepCounts()) {
        const auto was = before.find(tid);
        const long long woke = thread.sleeps - (was == before.end() ? 0 : was->second.sleeps);
        byName[thread.name] += woke;
        total += woke;
    }
    std::fprintf(g_results, "result %.2f %.3f\n", double(total) / elapsed, 100.0 * cpu / elapsed);
    std::vector<std::pair<long long, std::string>> ranked;
    for (const auto& [name, woke] : byName)
        if (woke > 0)
            ranked.emplace_back(woke, name);
    std::sort(ranked.rbegin(), ranked.rend());
    for (std::size_t n = 0; n < ranked.size() && n < std::size_t(kIdleThreadsShown); ++n)
        std::fprintf(g_results, "thread %s woke %.2f times a second\n", ranked[n].second.c_str(),
                     double(ranked[n].first) / elapsed);
    std::fflush(g_results);
    return true;
}

// One stage in this process; after its result, "result <shutdown ms>" once the program has ended.
int RunStage(const Options& options, char** argv)
{
    QElapsedTimer loggedIn;
    std::unique_ptr<CDevSim> sim;
    std::function<bool(CKorviMainWidget&)> work;
    if (options.child == QLatin1String("login")) {
        const int devices = options.first.toInt();
        const int channels = options.second;
        work = [&loggedIn, devices, channels](CKorviMainWidget&) {
            return LoginWork(loggedIn, devices, channels);
        };
    } else if (options.child == QLatin1String("idle")) {
        work = [&options](CKorviMainWidget&) { return IdleWork(options.second, options.idleSeconds); };
    } else if (options.child == QLatin1String("live")) {
        work = [&options](CKorviMainWidget& window) {
            return LiveWork(window, KindByName(options.first), options.second, options.seconds);
        };
    } else {
        sim = AlarmBurst::StartDevices();
        if (!sim) {
            std::fprintf(g_results, "devsim did not start\n");
            return 1;
        }
        work = [&sim, &options](CKorviMainWidget& window) {
            return AlarmWork(window, *sim, options.alarmSeconds);
        };
    }
    std::fflush(stdout);
    g_results = fdopen(dup(STDOUT_FILENO), "w");
    if (g_results == nullptr || std::freopen("/dev/null", "w", stdout) == nullptr)
        return 1;
    // Only the program's own name reaches the application object.
    int argc = 1;
    KorviMain(argc, argv, [&loggedIn, work] { Operate(loggedIn, work); });
    if (g_shutdown.isValid())
        std::fprintf(g_results, "result %lld\n", g_shutdown.elapsed());
    std::fclose(g_results);
    return 0;
}

// ---- the parent --------------------------------------------------------------------------------------

// A data root where the first-run wizard does not start and motion alarms are taken in, as an operator
// who has used the program leaves it.
QString PrepareHome(const QString& path)
{
    QDir().mkpath(path);
    QFile config(path + QStringLiteral("/config.ini"));
    if (config.open(QIODevice::WriteOnly))
        config.write("[GUI]\nshowwizard=false\n[AlarmGlobal]\nMotionDetect=true\n");
    config.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

QString Sibling(const char* name)
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(name);
}

const char* Meets(bool met)
{
    return met ? "met" : "NOT met";
}

// The id of the process that owns a window, by the property toolkits set on their windows.
uint32_t WindowPid(xcb_connection_t* x, xcb_atom_t pidAtom, xcb_window_t window)
{
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(x, xcb_get_property(x, 0, window, pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
    uint32_t pid = 0;
    if (reply && xcb_get_property_value_length(reply) == 4)
        pid = *static_cast<const uint32_t*>(xcb_get_property_value(reply));
    std::free(reply);
    return pid;
}

// Starts the Korvi binary in the data root and times it until its first window (the login dialog) is
// mapped on the X display; negative when none came within the limit or there is no display.
double MsToFirstWindow(const QString& home)
{
    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x)) {
        xcb_disconnect(x);
        return -1;
    }
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, 11, "_NET_WM_PID"), nullptr);
    xcb_atom_t pidAtom = XCB_ATOM_NONE;
    if (atom)
        pidAtom = atom->atom;
    std::free(atom);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(x);

    QProcess korvi;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KORVI_HOME"), home);
    // Its window is watched on the X display, whatever platform this process draws on.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    korvi.setProcessEnvironment(env);
    korvi.setStandardOutputFile(QProcess::nullDevice());
    korvi.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    korvi.start(Sibling("Korvi"), {});
    double shown = -1;
    if (korvi.waitForStarted(kStepLimitMs)) {
        const auto pid = uint32_t(korvi.processId());
        while (shown < 0 && clock.elapsed() < kStepLimitMs && korvi.state() == QProcess::Running) {
            pollfd ready{xcb_get_file_descriptor(x), POLLIN, 0};
            poll(&ready, 1, 50);
            while (xcb_generic_event_t* event = xcb_poll_for_event(x)) {
                if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY && shown < 0 &&
                    WindowPid(x, pidAtom, reinterpret_cast<xcb_map_notify_event_t*>(event)->window) == pid)
                    shown = double(clock.nsecsElapsed()) / 1e6;
                std::free(event);
            }
        }
    }
    korvi.terminate();
    if (!korvi.waitForFinished(kShutdownLimitMs)) {
        korvi.kill();
        korvi.waitForFinished(-1);
    }
    xcb_disconnect(x);
    return shown;
}

void StartStage(const Options& options, const QString& root)
{
    std::printf("\n(a) start to login dialog (the Korvi binary, %d starts in one data root)\n",
                options.starts);
    std::vector<double> later;
    double first = -1;
    for (int r = 0; r < options.starts; ++r) {
        const double ms = MsToFirstWindow(PrepareHome(root + QStringLiteral("/start")));
        if (ms < 0) {
            std::printf("  no login dialog was seen (this stage needs an X display: run under xvfb-run)\n");
            return;
        }
        if (r == 0)
            first = ms;
        else
            later.push_back(ms);
    }
    const double usual = later.empty() ? first : Median(later);
    std::printf("  first start %.0f ms; later starts median %.0f ms (goal < %d ms: %s)\n", first, usual,
                kStartGoalMs, Meets(usual < kStartGoalMs));
}

void PrintShutdown(const ChildResult& run, std::size_t measured)
{
    if (!run.finished)
        std::printf("  shutdown: the program did not end within %d s and was killed\n",
                    kShutdownLimitMs / 1000);
    else if (run.values.size() > measured)
        std::printf("  shutdown after the operator's close %.0f ms\n", run.values[measured]);
}

int LimitMs(int seconds)
{
    return 4 * kStepLimitMs + seconds * 1000 + kShutdownLimitMs;
}

void LoginStage(const Options& options, const QString& root)
{
    std::printf("\n(b) login to a filled device tree: %d devices of %d channels that do not answer\n",
                options.devices, options.channels);
    const QString home = PrepareHome(root + QStringLiteral("/login"));
    const QStringList counts{QString::number(options.devices), QString::number(options.channels)};
    const ChildResult store = RunChild(counts, home, Sibling("client_bench_store"));
    if (!store.ok || store.values.size() < 2) {
        std::printf("  the store was not filled\n");
        return;
    }
    const ChildResult run = RunChild(QStringList{QStringLiteral("--child"), QStringLiteral("login")} + counts,
                                     home, {}, LimitMs(0));
    if (!run.ok || run.values.size() < 4) {
        std::printf("  no login finished\n");
        PrintShutdown(run, 4);
        return;
    }
    // The same login over an empty store: what the devices add is the tree's share.
    const ChildResult empty =
        RunChild({QStringLiteral("--child"), QStringLiteral("login"), QStringLiteral("0"), counts[1]},
                 PrepareHome(root + QStringLiteral("/login-empty")), {}, LimitMs(0));
    const double load = store.values[1];
    const double tree = run.values[1];
    std::printf("  engine's own load of the store %.1f ms (filled in %.0f ms)\n", load, store.values[0]);
    std::printf("  login to main window %.0f ms; to the filled tree %.0f ms, %.0f devices and %.0f channels "
                "shown\n",
                run.values[0], tree, run.values[2], run.values[3]);
    PrintShutdown(run, 4);
    if (!empty.ok || empty.values.size() < 2 || tree < 0) {
        std::printf("  the login over an empty store did not finish\n");
        return;
    }
    const double added = tree - empty.values[1];
    std::printf(
        "  the same login over an empty store %.0f ms; the devices add %.0f ms -> %.2f x the engine's "
        "load (goal < %.1f: %s)\n",
        empty.values[1], added, added / load, kTreeGoal, Meets(added / load < kTreeGoal));
}

void LiveStage(const Options& options, const QString& root, const StreamKind& kind, int windows)
{
    std::printf(
        "\n(c) %d live windows of %s streams (%dx%d H.264 at %d kbit/s, %d fps) on %d devsim devices\n",
        windows, kind.name, kind.width, kind.height, kind.kbps, kFps, (windows + kChannels - 1) / kChannels);
    const QStringList shape{QString::fromLatin1(kind.name), QString::number(windows)};
    const QStringList timing{QStringLiteral("--seconds"), QString::number(options.seconds)};
    const QString name = QStringLiteral("/%1-%2").arg(kind.name).arg(windows);
    const ChildResult run =
        RunChild(timing + QStringList{QStringLiteral("--child"), QStringLiteral("live")} + shape,
                 PrepareHome(root + QStringLiteral("/live") + name), {}, LimitMs(options.seconds));
    if (!run.ok || run.values.size() < kLiveValues) {
        std::printf("  the live windows did not run\n");
        PrintShutdown(run, kLiveValues);
        return;
    }
    // The pipeline and the plain scaling draw pictures of the size Korvi's windows drew.
    const QSize tile(int(run.values[9]), int(run.values[10]));
    const ChildResult pipeline =
        RunChild(timing +
                     QStringList{QStringLiteral("--tile"),
                                 QStringLiteral("%1x%2").arg(tile.width()).arg(tile.height()),
                                 QStringLiteral("--child")} +
                     shape,
                 root + QStringLiteral("/pipeline") + name, Sibling("pipeline"), LimitMs(options.seconds));
    const double decode = PlainUsPerFrame(kind, QSize());
    const double scaled = PlainUsPerFrame(kind, tile);
    const double perDrawn = run.values[0];
    const double engine = pipeline.ok && !pipeline.values.empty() ? pipeline.values[0] : 0;
    std::printf("  a grid of %.0fx%.0f, pictures of %dx%d; every first picture after %.0f ms\n",
                run.values[11], run.values[12], tile.width(), tile.height(), run.values[3]);
    std::printf("  CPU per newly drawn picture %.0f us (process at %.0f %% of a core)\n", perDrawn,
                run.values[5]);
    PrintFigures("  ", run.values[6], run.values[7], run.values[8], run.values[2], run.values[1]);
    if (engine > 0)
        std::printf(
            "  pipeline for the same windows and picture size %.0f us per newly shown picture -> ratio "
            "%.2f (goal < %.1f: %s)\n",
            engine, perDrawn / engine, kPipelineGoal, Meets(perDrawn / engine < kPipelineGoal));
    else
        std::printf("  the pipeline run did not finish\n");
    std::printf(
        "  plain libavcodec decode %.0f us -> ratio %.2f; decode + sws_scale to %dx%d %.0f us -> ratio "
        "%.2f\n",
        decode, decode > 0 ? perDrawn / decode : 0.0, tile.width(), tile.height(), scaled,
        scaled > 0 ? perDrawn / scaled : 0.0);
    const double mib = run.values[4] / 1024.0;
    if (kind.stream == kMain.stream)
        std::printf("  resident memory per window %.1f MiB (goal < %d MiB: %s)\n", mib, kMainWindowGoalMiB,
                    Meets(mib < kMainWindowGoalMiB));
    else
        std::printf("  resident memory per window %.1f MiB\n", mib);
    PrintShutdown(run, kLiveValues);
}

void IdleStage(const Options& options, const QString& root)
{
    std::printf("\n(e) idle: logged in to %d devsim devices without video, %d s\n", kIdleDevices,
                options.idleSeconds);
    const ChildResult run = RunChild(
        {QStringLiteral("--idle-seconds"), QString::number(options.idleSeconds), QStringLiteral("--child"),
         QStringLiteral("idle"), QStringLiteral("-"), QString::number(kIdleDevices)},
        PrepareHome(root + QStringLiteral("/idle")), {}, LimitMs(options.idleSeconds));
    if (!run.ok || run.values.size() < 2) {
        std::printf("  the idle program did not run\n");
        PrintShutdown(run, 2);
        return;
    }
    std::printf("  %.1f wake-ups a second (goal < %.0f: %s), %.3f %% of a core (goal < %.1f %%: %s)\n",
                run.values[0], kIdleWakeGoal, Meets(run.values[0] < kIdleWakeGoal), run.values[1],
                kIdleCpuGoal, Meets(run.values[1] < kIdleCpuGoal));
    PrintShutdown(run, 2);
}

void AlarmStage(const Options& options, const QString& root)
{
    std::printf("\n(d) %d s of %d alarms a second from %d devices, through the whole program\n",
                options.alarmSeconds, AlarmBurst::kRate, AlarmBurst::kDevices);
    const ChildResult run = RunChild(
        {QStringLiteral("--alarm-seconds"), QString::number(options.alarmSeconds), QStringLiteral("--child"),
         QStringLiteral("alarms"), QStringLiteral("-"), QStringLiteral("0")},
        PrepareHome(root + QStringLiteral("/alarms")), {}, LimitMs(options.alarmSeconds));
    if (!run.ok || run.values.size() < 6) {
        std::printf("  the burst did not run\n");
        PrintShutdown(run, 6);
        return;
    }
    std::printf("  alarms sent %.0f, received %.0f%s, rows shown %.0f\n", run.values[0], run.values[1],
                run.values[1] < run.values[0] ? " (LOST ALARMS)" : "", run.values[2]);
    std::printf("  GUI thread: longest stall %.1f ms (goal < %d ms: %s), 99th percentile tick gap %.2f ms, "
                "drained %.2f s after the burst\n",
                run.values[3], kStallGoalMs, Meets(run.values[3] < kStallGoalMs), run.values[4],
                run.values[5]);
    PrintShutdown(run, 6);
}

bool ParseOptions(const QStringList& args, Options& options)
{
    const std::vector<Option> table{IntOption(QStringLiteral("--cores"), options.cores),
                                    IntOption(QStringLiteral("--starts"), options.starts),
                                    IntOption(QStringLiteral("--devices"), options.devices),
                                    IntOption(QStringLiteral("--channels"), options.channels),
                                    IntOption(QStringLiteral("--seconds"), options.seconds),
                                    IntOption(QStringLiteral("--alarm-seconds"), options.alarmSeconds),
                                    IntOption(QStringLiteral("--idle-seconds"), options.idleSeconds),
                                    ShapesOption(QStringLiteral("--live"), options.live),
                                    {QStringLiteral("--child"), 3, [&options](const QStringList& values) {
                                         bool ok = false;
                                         options.child = values[0];
                                         options.first = values[1];
                                         options.second = values[2].toInt(&ok);
                                         return ok;
                                     }}};
    return LiveBench::ParseOptions(args, table) && options.cores >= 0 && options.starts > 0 &&
           options.devices > 0 && options.channels > 0 && options.seconds > 0 && options.alarmSeconds > 0 &&
           options.idleSeconds > 0;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    if (!ParseOptions(args, options)) {
        std::printf("usage: client_bench [--cores N] [--starts N] [--devices N] [--channels N] [--seconds S] "
                    "[--alarm-seconds S] [--idle-seconds S] [--live sub:64,main:16]\n");
        return 2;
    }
    // The child is Korvi itself, which makes its own application object.
    if (!options.child.isEmpty())
        return RunStage(options, argv);

    QApplication app(argc, argv);
    QTemporaryDir root;
    QProcess devsim;
    const int devices = std::max(DevicesFor(options.live), kIdleDevices);
    if (!PinDevsimApart(options.cores))
        return 1;
    if (int(StartDevsim(devsim, root.path(), devices).size()) < devices) {
        std::printf("devsim did not start its %d devices\n", devices);
        return 1;
    }
    if (!PinRun(options.cores))
        return 1;
    const CoreTimes runStart = CoreTimesNow();
    std::printf("client_bench: %s cores for the programs (devsim apart), %u on the machine, load average %s, "
                "%s platform; live spans of %d s\n",
                qPrintable(CoresText(options.cores)), std::thread::hardware_concurrency(),
                qPrintable(LoadAverage()), qPrintable(QGuiApplication::platformName()), options.seconds);
    StartStage(options, root.path());
    LoginStage(options, root.path());
    for (const Shape& shape : options.live)
        LiveStage(options, root.path(), shape.kind, shape.windows);
    AlarmStage(options, root.path());
    IdleStage(options, root.path());
    std::printf("\nthe whole run: %s\n", qPrintable(MachineText(runStart)));
    devsim.terminate();
    devsim.waitForFinished(5000);
    return 0;
}
