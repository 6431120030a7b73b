// The live video pipeline beside its physical limit. Camera-like streams (libx264 veryfast, GOP 25, no
// B-frames; 4 Mbit/s 1280x720 main streams, 512 kbit/s 352x288 sub-streams) come at 25 fps per window
// from the devsim program through the real connector, session and decode channel into real widgets that
// tile a 1920x1080 grid. Each run prints the CPU per newly shown picture and the pictures decoded,
// converted and newly shown per window, and
// beside them plain libavcodec decoding the same bytes, alone and with one sws_scale to the tile size, and
// as many decoders as windows taking turns on one thread, which pays what a grid's streams cost each
// other in the caches, and on a thread each at the windows' rate, which pays the threads' wake-ups and
// moves between cores too. Each configuration runs in a child process of its own, repeated, the
// references taking turns with those runs; the figures are medians and spreads of the rounds.

#include "BenchProcess.h"
#include "CHostEvents.h"
#include "CHostLiveWindows.h"
#include "LiveBench.h"
#include "OlvarClient.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

using namespace LiveBench;

constexpr int kWarmUpMs = 2000;
constexpr std::size_t kResultValues = 10;
// The play library's choice of drawing path, given to each child run.
constexpr char kDrawingVariable[] = "KORVI_VIDEO_DRAWING";

struct Options : RunOptions
{
    std::vector<int> windows{1, 16, 64};
    std::vector<StreamKind> kinds{kMain, kSub};
    // Drawing paths to measure; empty: the program's own choice.
    QStringList drawings;
    // Child: one measurement of this kind and window count.
    int childWindows = 0;
    StreamKind childKind = kMain;
    // Child: the windows' size, when not the tiles of a 1920x1080 grid.
    QSize childTile;
};

// One measurement in this process: prints "result <us per newly shown picture> <min fps> <median fps>
// <process CPU %> <decoded> <converted> <newly shown> <slowest second's fps> <longest gap ms> <long gaps a
// window a minute>", decoded to newly shown per window a second, and the drawing path.
int RunMeasurement(const Options& options, const std::vector<Endpoint>& endpoints)
{
    const int windows = options.childWindows;
    const StreamKind& kind = options.childKind;
    CHostEvents events(false);
    Olvar_Client_Init(nullptr, &CHostEvents::OnEvent, &events, OlvarClientType_Korvi);
    const QByteArray password = qEnvironmentVariable("KORVI_ADMIN_PASSWORD", "qorvu").toUtf8();
    if (Olvar_Client_UserLogin("admin", password.constData(), Account_Local, nullptr) != 1) {
        std::printf("the administrator's login was refused\n");
        return 1;
    }
    Pump(
        [&] { return !events.Find(Msg_VideoWindowControl, VideoWindowControlEvent_GetLoginLogInfo).empty(); },
        kStartLimitMs);
    const int devices = (windows + kChannels - 1) / kChannels;
    std::vector<int32_t> ids;
    for (int i = 0; i < devices && i < int(endpoints.size()); ++i)
        ids.push_back(Olvar_Client_AddDeviceByIP(
            endpoints[std::size_t(i)].address.toUtf8().constData(), endpoints[std::size_t(i)].port, "admin",
            "admin", DeviceVendor_Olv, endpoints[std::size_t(i)].address.toUtf8().constData(), 0));
    const bool connected = Pump(
        [&] {
            for (int32_t id : ids) {
                if (events
                        .Find([&](const HostEvent& e) {
                            return e.kind == Msg_DeviceControl && e.event == DeviceControlEvent_Connect &&
                                   e.device == id && e.value2 > 0;
                        })
                        .empty())
                    return false;
            }
            return true;
        },
        kStartLimitMs);
    if (!connected)
        std::printf("not every device connected\n");
    const QSize tile = options.childTile.isValid() ? options.childTile : TileSize(windows);
    CHostLiveWindows live(events);
    live.Create(windows, tile.width(), tile.height());
    for (int wnd = 0; wnd < windows; ++wnd)
        live.Open(wnd, ids[std::size_t(wnd / kChannels)], wnd % kChannels, kind.stream);
    const bool pictured = Pump(
        [&] {
            live.Update();
            return live.AllPictured();
        },
        kStartLimitMs);
    if (!pictured)
        std::printf("not every window showed a picture\n");
    Pump(
        [&] {
            live.Update();
            return false;
        },
        kWarmUpMs, kMeasureTickMs);

    // With OpenGL, a child window of the widget's own draws the pictures.
    bool openGl = false;
    for (int wnd = 0; wnd < windows; ++wnd) {
        QWindow* handle = live.At(wnd).widget->windowHandle();
        openGl = openGl || (handle && handle->findChild<QWindow*>());
    }
    const auto read = [&] {
        std::vector<Pictures> pictures;
        for (int wnd = 0; wnd < windows; ++wnd)
            pictures.push_back(PicturesOf(live.At(wnd).widget));
        return pictures;
    };
    const std::vector<Pictures> before = read();
    const double cpuBefore = ProcessCpuSeconds();
    const qint64 fromMs = SteadyMs();
    std::vector<std::vector<qint64>> times(static_cast<std::size_t>(windows));
    const auto takeTimes = [&] {
        for (int wnd = 0; wnd < windows; ++wnd)
            AddShownTimes(times[std::size_t(wnd)], live.At(wnd).widget);
    };
    QElapsedTimer clock;
    clock.start();
    qint64 takenMs = 0;
    Pump(
        [&] {
            live.Update();
            if (clock.elapsed() - takenMs >= kShownTimesEveryMs) {
                takeTimes();
                takenMs = clock.elapsed();
            }
            return false;
        },
        options.seconds * 1000, kMeasureTickMs);
    const double span = double(clock.elapsed()) / 1000.0;
    const double cpu = ProcessCpuSeconds() - cpuBefore;
    const qint64 toMs = SteadyMs();
    const GridFigures f = Figures(before, read(), span);
    takeTimes();
    const PictureGaps gaps = Gaps(times, fromMs, toMs);
    std::printf("result %.1f %.2f %.2f %.1f %.2f %.2f %.2f %.2f %.0f %.2f\n",
                f.shown ? cpu / double(f.shown) * 1e6 : 0.0, f.minFps, f.medianFps, 100.0 * cpu / span,
                f.decodedFps, f.convertedFps, f.shownFps, SlowestSecond(times, fromMs, toMs), gaps.longestMs,
                gaps.longPerMinute);
    std::printf("drawing %s on %s\n",
                openGl ? "OpenGL (YUV planes as textures, converted and scaled in a shader)"
                       : "CPU (one conversion to device pixels)",
                qPrintable(QGuiApplication::platformName()));
    std::fflush(stdout);
    live.CloseAll();
    Pump(
        [&] {
            live.Update();
            return live.AllClosed();
        },
        kStartLimitMs);
    for (int32_t id : ids)
        Olvar_Client_RemoveDevice(id);
    Olvar_Client_UnInit();
    return 0;
}

bool ParseOptions(const QStringList& args, Options& options)
{
    const auto numbers = [](std::vector<int>& target) {
        return [&target](const QStringList& values) {
            bool ok = true;
            target.clear();
            for (const QString& n : values[0].split(QLatin1Char(',')))
                target.push_back(n.toInt(&ok));
            return ok;
        };
    };
    const std::vector<Option> table{
        {QStringLiteral("--windows"), 1, numbers(options.windows)},
        {QStringLiteral("--streams"), 1,
         [&options](const QStringList& values) {
             options.kinds.clear();
             for (const QString& n : values[0].split(QLatin1Char(',')))
                 options.kinds.push_back(KindByName(n));
             return true;
         }},
        {QStringLiteral("--drawing"), 1,
         [&options](const QStringList& values) {
             options.drawings = values[0].split(QLatin1Char(','));
             return std::all_of(options.drawings.begin(), options.drawings.end(), [](const QString& d) {
                 return d == QLatin1String("cpu") || d == QLatin1String("opengl");
             });
         }},
        {QStringLiteral("--tile"), 1,
         [&options](const QStringList& values) {
             options.childTile =
                 QSize(values[0].section('x', 0, 0).toInt(), values[0].section('x', 1).toInt());
             return !options.childTile.isEmpty();
         }},
        {QStringLiteral("--child"), 2, [&options](const QStringList& values) {
             bool ok = false;
             options.childKind = KindByName(values[0]);
             options.childWindows = values[1].toInt(&ok);
             return ok;
         }}};
    return ParseRunOptions(args, options, table);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    Options options;
    if (!ParseOptions(app.arguments(), options)) {
        std::printf("usage: pipeline [--cores N] [--seconds S] [--repeat R] [--windows 1,16,64] "
                    "[--streams main,sub] [--drawing cpu,opengl]\n");
        return 2;
    }
    if (options.childWindows > 0)
        return RunMeasurement(options, InheritedEndpoints());

    QTemporaryDir home;
    qputenv("KORVI_HOME", home.path().toUtf8());
    const int most = *std::max_element(options.windows.begin(), options.windows.end());
    QProcess devsim;
    const int devices = (most + kChannels - 1) / kChannels;
    if (!PinDevsimApart(options.cores))
        return 1;
    const std::vector<Endpoint> endpoints = StartDevsim(devsim, home.path(), devices);
    if (int(endpoints.size()) < devices) {
        std::printf("devsim did not start its %d devices\n", devices);
        return 1;
    }
    if (!PinRun(options.cores))
        return 1;
    const CoreTimes runStart = CoreTimesNow();
    // Under a window system both paths, side by side; the offscreen platform has only the CPU's.
    if (options.drawings.isEmpty())
        options.drawings = QGuiApplication::platformName() == QLatin1String("offscreen")
                               ? QStringList{QStringLiteral("cpu")}
                               : QStringList{QStringLiteral("cpu"), QStringLiteral("opengl")};
    std::printf("pipeline: %s cores for the client (devsim apart), %u on the machine, load average %s; "
                "%d s per run, median of %d runs\n",
                qPrintable(CoresText(options.cores)), std::thread::hardware_concurrency(),
                qPrintable(LoadAverage()), options.seconds, options.repeat);
    for (const StreamKind& kind : options.kinds) {
        std::printf("\n%s streams: %dx%d H.264 at %d kbit/s, %d fps\n", kind.name, kind.width, kind.height,
                    kind.kbps, kFps);
        for (int windows : options.windows) {
            const QSize tile = TileSize(windows);
            for (const QString& path : options.drawings) {
                qputenv(kDrawingVariable, path.toLatin1());
                const CoreTimes configStart = CoreTimesNow();
                Series decode, scaled, turns, engine;
                std::vector<PacedFigures> paced;
                std::vector<std::vector<double>> column(kResultValues);
                QString drawing;
                // The references take turns with the engine's runs over the whole configuration.
                const auto references = [&](int) {
                    decode.push_back(PlainUsPerFrame(kind, QSize()));
                    scaled.push_back(PlainUsPerFrame(kind, tile));
                    turns.push_back(windows > 1 ? PlainUsPerFrame(kind, tile, windows) : 0.0);
                    paced.push_back(PacedRun(kind, tile, windows, options.seconds));
                };
                const auto measure = [&](int r) {
                    const ChildResult result = RunChild(
                        {QStringLiteral("--seconds"), QString::number(options.seconds),
                         QStringLiteral("--child"), QString::fromLatin1(kind.name), QString::number(windows)},
                        home.path() +
                            QStringLiteral("/%1-%2-%3-%4").arg(kind.name).arg(windows).arg(path).arg(r));
                    const bool ok = result.ok && result.values.size() >= kResultValues;
                    engine.push_back(ok ? result.values[0] : 0.0);
                    if (!ok)
                        return;
                    for (std::size_t v = 0; v < kResultValues; ++v)
                        column[v].push_back(result.values[v]);
                    drawing = result.drawing;
                };
                TakeTurns(options.repeat, references, measure);
                const std::vector<double>& us = column[0];
                if (us.empty()) {
                    std::printf("  %2d windows, %s drawing: no run finished\n", windows, qPrintable(path));
                    continue;
                }
                std::printf("  %2d windows of %dx%d (%zu runs, drawing: %s)\n", windows, tile.width(),
                            tile.height(), us.size(), qPrintable(drawing));
                std::printf("      CPU per newly shown picture %s us   process CPU %5.0f %% of a core\n",
                            qPrintable(SpreadText(engine)), Median(column[3]));
                PrintFigures("      ", Median(column[4]), Median(column[5]), Median(column[6]),
                             Median(column[1]), Median(column[2]));
                std::printf("      the slowest second of any window %s fps: the median window shows %.2f "
                            "times as many\n",
                            qPrintable(SpreadText(column[7], 1)),
                            Median(column[7]) > 0 ? Median(column[2]) / Median(column[7]) : 0.0);
                std::printf("      pauses between a window's pictures: the longest %.0f ms; %.1f of %lld ms "
                            "or more a "
                            "window a minute\n",
                            Median(column[8]), Median(column[9]), static_cast<long long>(kLongGapMs));
                PrintReference("      ", QStringLiteral("plain decode"), engine, decode);
                PrintReference("      ", QStringLiteral("plain decode + sws_scale to the tile"), engine,
                               scaled);
                if (windows > 1)
                    PrintReference(
                        "      ",
                        QStringLiteral("plain decode + sws_scale, %1 streams taking turns on one thread")
                            .arg(windows),
                        engine, turns);
                PrintPacedFloor("      ", engine, paced);
                std::printf("      machine during these runs: %s\n", qPrintable(MachineText(configStart)));
                std::fflush(stdout);
            }
        }
    }
    std::printf("\nthe whole run: %s\n", qPrintable(MachineText(runStart)));
    devsim.terminate();
    devsim.waitForFinished(5000);
    return 0;
}
