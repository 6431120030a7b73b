// Live video from real RTSP cameras beside its physical limit. Each camera is GStreamer's RTSP server
// (x264 ultrafast, zero latency, GOP 25, a moving test pattern of 640x480 at 25 fps) behind the small ONVIF
// device service of Talpin's tests; the engine logs in to each as an ONVIF device, and its pictures come
// through Talpin, the connector, the session and the decode channel into real widgets tiling a 1920x1080
// grid. Beside it, taking turns with it over the whole run: the plain program a user would hold it to (a
// process with a thread per camera reading its stream with libavformat over TCP, decoding and scaling
// each picture to the tile), and plain libavcodec over the same bytes (a clip of the first camera's
// stream taken through libavformat as Talpin takes it, whole access units with their parameter sets),
// alone, with one sws_scale to the tile, as many decoders as windows taking turns on one thread, and a
// thread per stream at the cameras' rate. Each run is a child process of its own; the figures are
// medians and spreads of the rounds.

#include "BenchProcess.h"
#include "CHostEvents.h"
#include "CHostLiveWindows.h"
#include "CPlainCamera.h"
#include "LiveBench.h"
#include "OlvarClient.h"
#include "RtspClip.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

extern "C" {
#include <libavutil/log.h>
}

namespace {

using namespace LiveBench;

constexpr char kPython[] = "/usr/bin/python3";
constexpr char kCamerasVariable[] = "KORVI_RTSP_BENCH_CAMERAS";
constexpr char kStreamsVariable[] = "KORVI_RTSP_BENCH_STREAMS";
constexpr char kUser[] = "admin";
constexpr char kPassword[] = "secret";
constexpr int kClipGops = 12;
constexpr int kWarmUpMs = 2000;
constexpr std::size_t kResultValues = 8;

struct Options : RunOptions
{
    std::vector<int> windows{1, 16};
    // Child: one measurement of this many windows.
    int childWindows = 0;
    // Child: the plain program over this many cameras.
    int plainCameras = 0;
};

// The camera processes, each serving on a loopback address of its own and telling its ports in its log.
class CCameras
{
public:
    ~CCameras()
    {
        for (auto& p : m_processes) {
            p->terminate();
            p->waitForFinished(5000);
        }
    }

    // Starts `count` cameras and waits for their ports; their device services' endpoints, fewer when one
    // did not start (the reason printed).
    std::vector<Endpoint> Start(int count, const QString& folder)
    {
        std::vector<QString> logs;
        for (int i = 0; i < count; ++i) {
            logs.push_back(QStringLiteral("%1/camera%2.log").arg(folder).arg(i));
            m_addresses.push_back(QStringLiteral("127.0.1.%1").arg(i + 1));
            auto process = std::make_unique<QProcess>();
            process->setProcessChannelMode(QProcess::ForwardedChannels);
            process->start(QString::fromLatin1(kPython),
                           {QStringLiteral(KORVI_ONVIF_CAMERA), QStringLiteral("--log"), logs.back(),
                            QStringLiteral("--password"), QString::fromLatin1(kPassword),
                            QStringLiteral("--no-audio"), QStringLiteral("--moving"),
                            QStringLiteral("--address"), m_addresses.back()});
            m_processes.push_back(std::move(process));
        }
        static const QRegularExpression ready(QStringLiteral("^ready http=(\\d+) rtsp=(\\d+)"),
                                              QRegularExpression::MultilineOption);
        std::vector<Endpoint> endpoints;
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < count; ++i) {
            for (;;) {
                QFile log(logs[std::size_t(i)]);
                const QRegularExpressionMatch m = log.open(QIODevice::ReadOnly)
                                                      ? ready.match(QString::fromUtf8(log.readAll()))
                                                      : QRegularExpressionMatch();
                if (m.hasMatch()) {
                    endpoints.push_back({m_addresses[std::size_t(i)], m.captured(1).toInt()});
                    m_rtspPorts.push_back(m.captured(2).toInt());
                    break;
                }
                if (m_processes[std::size_t(i)]->state() == QProcess::NotRunning ||
                    clock.elapsed() > kStartLimitMs) {
                    std::printf(
                        "camera %d did not start: GStreamer's RTSP server (gir1.2-gst-rtsp-server-1.0), "
                        "python3-gi and the x264 and RTP plug-ins are needed\n",
                        i);
                    return endpoints;
                }
                m_processes[std::size_t(i)]->waitForFinished(100);
            }
        }
        return endpoints;
    }

    QString MainStream(int camera) const
    {
        return QStringLiteral("rtsp://%1:%2@%3:%4/main")
            .arg(QLatin1String(kUser), QLatin1String(kPassword), m_addresses[std::size_t(camera)])
            .arg(m_rtspPorts[std::size_t(camera)]);
    }

private:
    std::vector<std::unique_ptr<QProcess>> m_processes;
    std::vector<QString> m_addresses;
    std::vector<int> m_rtspPorts;
};

std::vector<Endpoint> InheritedCameras()
{
    std::vector<Endpoint> cameras;
    for (const QString& camera :
         qEnvironmentVariable(kCamerasVariable).split(QLatin1Char(','), Qt::SkipEmptyParts))
        cameras.push_back(
            {camera.section(QLatin1Char(':'), 0, 0), camera.section(QLatin1Char(':'), 1).toInt()});
    return cameras;
}

// One measurement in this process: prints "result <us per newly shown picture> <min fps> <median fps>
// <process CPU %> <decoded> <converted> <newly shown> <slowest second's fps>", decoded to newly shown per
// window a second.
int RunMeasurement(int windows, int seconds, const std::vector<Endpoint>& cameras)
{
    CHostEvents events(false);
    Olvar_Client_Init(nullptr, &CHostEvents::OnEvent, &events, OlvarClientType_Korvi);
    const QByteArray admin = qEnvironmentVariable("KORVI_ADMIN_PASSWORD", "qorvu").toUtf8();
    if (Olvar_Client_UserLogin("admin", admin.constData(), Account_Local, nullptr) != 1) {
        std::printf("the administrator's login was refused\n");
        return 1;
    }
    Pump(
        [&] { return !events.Find(Msg_VideoWindowControl, VideoWindowControlEvent_GetLoginLogInfo).empty(); },
        kStartLimitMs);
    std::vector<int32_t> ids;
    for (int i = 0; i < windows && i < int(cameras.size()); ++i) {
        const QByteArray name = QStringLiteral("camera%1").arg(i).toUtf8();
        const QByteArray address = cameras[std::size_t(i)].address.toUtf8();
        ids.push_back(Olvar_Client_AddDeviceByIP(address.constData(), cameras[std::size_t(i)].port, kUser,
                                                 kPassword, DeviceVendor_Onvif, name.constData(), 0));
    }
    const bool connected = Pump(
        [&] {
            return std::all_of(ids.begin(), ids.end(), [&](int32_t id) {
                return !events
                            .Find([&](const HostEvent& e) {
                                return e.kind == Msg_DeviceControl && e.event == DeviceControlEvent_Connect &&
                                       e.device == id && e.value2 > 0;
                            })
                            .empty();
            });
        },
        kStartLimitMs);
    if (!connected || int(ids.size()) < windows) {
        std::printf("not every camera connected\n");
        return 1;
    }
    const QSize tile = TileSize(windows);
    CHostLiveWindows live(events);
    live.Create(windows, tile.width(), tile.height());
    for (int wnd = 0; wnd < windows; ++wnd)
        live.Open(wnd, ids[std::size_t(wnd)], 0, 0);
    // Reads the windows' events each turn of the loop, until the condition holds.
    const auto updating = [&live](std::function<bool()> done) {
        return [&live, done = std::move(done)] {
            live.Update();
            return done();
        };
    };
    const auto update = updating([] { return false; });
    if (!Pump(updating([&] { return live.AllPictured(); }), kStartLimitMs))
        std::printf("not every window showed a picture\n");
    Pump(update, kWarmUpMs, kMeasureTickMs);

    std::vector<const QObject*> widgets;
    for (int wnd = 0; wnd < windows; ++wnd)
        widgets.push_back(live.At(wnd).widget);
    const Measured m = MeasureWindows(widgets, seconds, [&live] { live.Update(); });
    const GridFigures& f = m.pictures;
    std::printf("result %.1f %.2f %.2f %.1f %.2f %.2f %.2f %.2f\n", m.usPerShown, f.minFps, f.medianFps,
                m.cpuPercent, f.decodedFps, f.convertedFps, f.shownFps, m.slowestSecondFps);
    std::fflush(stdout);
    live.CloseAll();
    Pump(updating([&] { return live.AllClosed(); }), kStartLimitMs);
    for (int32_t id : ids)
        Olvar_Client_RemoveDevice(id);
    Olvar_Client_UnInit();
    return 0;
}

// The plain program in this process, a thread per camera: prints "result <CPU us per picture> <pictures
// per camera a second>", the process's CPU over the measured span as the engine's run counts its own.
int RunPlainProgram(int cameras, int seconds, const QStringList& urls)
{
    if (urls.size() < cameras) {
        std::printf("the plain program has %lld of its %d cameras\n", static_cast<long long>(urls.size()),
                    cameras);
        return 1;
    }
    const QSize tile = TileSize(cameras);
    const int level = av_log_get_level();
    av_log_set_level(AV_LOG_QUIET);
    // Each camera is opened on its own thread, which reads it from then on, so no camera's stream queues
    // up while the others open and no catching up falls into the measurement.
    std::vector<std::unique_ptr<CPlainCamera>> opened(static_cast<std::size_t>(cameras));
    std::atomic<int> started{0};
    std::atomic<int> failed{0};
    std::atomic<bool> stop{false};
    std::atomic<long long> pictures{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < cameras; ++i)
        threads.emplace_back([&, i] {
            auto& camera = opened[std::size_t(i)];
            camera = std::make_unique<CPlainCamera>(urls[i], tile);
            ++(camera->IsOpen() ? started : failed);
            camera->Run(stop, pictures);
        });
    const auto openLimit = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartLimitMs);
    while (started + failed < cameras && std::chrono::steady_clock::now() < openLimit)
        std::this_thread::sleep_for(std::chrono::milliseconds(kPumpTickMs));
    if (started < cameras) {
        std::printf("the plain program could not open %d of its %d cameras\n", cameras - started, cameras);
        stop = true;
        for (std::thread& t : threads)
            t.join();
        return 1;
    }
    // Warmed as the engine's windows are before their measurement.
    std::this_thread::sleep_for(std::chrono::milliseconds(kWarmUpMs));
    const long long before = pictures;
    const double cpuBefore = ProcessCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const double cpu = ProcessCpuSeconds() - cpuBefore;
    const double span = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const long long taken = pictures - before;
    stop = true;
    for (std::thread& t : threads)
        t.join();
    av_log_set_level(level);
    std::printf("result %.1f %.2f\n", taken ? cpu / double(taken) * 1e6 : 0.0,
                double(taken) / double(cameras) / span);
    std::fflush(stdout);
    return 0;
}

bool ParseOptions(const QStringList& args, Options& options)
{
    const std::vector<Option> table{IntOption(QStringLiteral("--child"), options.childWindows),
                                    IntOption(QStringLiteral("--plain"), options.plainCameras),
                                    {QStringLiteral("--windows"), 1, [&options](const QStringList& values) {
                                         bool ok = true;
                                         options.windows.clear();
                                         for (const QString& n : values[0].split(QLatin1Char(',')))
                                             options.windows.push_back(n.toInt(&ok));
                                         return ok &&
                                                std::all_of(options.windows.begin(), options.windows.end(),
                                                            [](int w) { return w > 0; });
                                     }}};
    return ParseRunOptions(args, options, table);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    Options options;
    if (!ParseOptions(app.arguments(), options)) {
        std::printf("usage: rtsp [--cores N] [--seconds S] [--repeat R] [--windows 1,16]\n");
        return 2;
    }
    if (options.childWindows > 0)
        return RunMeasurement(options.childWindows, options.seconds, InheritedCameras());
    if (options.plainCameras > 0)
        return RunPlainProgram(
            options.plainCameras, options.seconds,
            qEnvironmentVariable(kStreamsVariable).split(QLatin1Char(' '), Qt::SkipEmptyParts));

    QTemporaryDir home;
    qputenv("KORVI_HOME", home.path().toUtf8());
    const int most = *std::max_element(options.windows.begin(), options.windows.end());
    // The cameras' encoders go onto the cores the run leaves free.
    if (!PinDevsimApart(options.cores))
        return 1;
    CCameras cameras;
    const std::vector<Endpoint> endpoints = cameras.Start(most, home.path());
    if (int(endpoints.size()) < most)
        return 1;
    QStringList served;
    for (const Endpoint& e : endpoints)
        served << QStringLiteral("%1:%2").arg(e.address).arg(e.port);
    qputenv(kCamerasVariable, served.join(QLatin1Char(',')).toUtf8());
    QStringList streams;
    for (int i = 0; i < most; ++i)
        streams << cameras.MainStream(i);
    qputenv(kStreamsVariable, streams.join(QLatin1Char(' ')).toUtf8());
    double kbps = 0;
    // The stream is joined in before a key frame: what the parser says of the pictures before it is noise.
    const int level = av_log_get_level();
    av_log_set_level(AV_LOG_QUIET);
    const Clip clip = RtspClip::Capture(cameras.MainStream(0), kClipGops, kFps, kbps);
    av_log_set_level(level);
    if (!clip) {
        std::printf("the first camera's RTSP stream could not be read\n");
        return 1;
    }
    if (!PinRun(options.cores))
        return 1;
    const CoreTimes runStart = CoreTimesNow();
    std::printf("rtsp: %s cores for the client (the cameras apart), %u on the machine, load average %s; "
                "%d s per run, median of %d runs\n",
                qPrintable(CoresText(options.cores)), std::thread::hardware_concurrency(),
                qPrintable(LoadAverage()), options.seconds, options.repeat);
    std::printf(
        "\nGStreamer RTSP cameras: 640x480 H.264 (x264 ultrafast, GOP %d) at %.0f kbit/s, %d fps, over "
        "RTSP on TCP; the references decode a clip of %zu pictures of the same stream\n",
        kGop, kbps, kFps, clip->size());
    for (int windows : options.windows) {
        const QSize tile = TileSize(windows);
        const CoreTimes configStart = CoreTimesNow();
        Series program, programFps, decode, scaled, turns, engine;
        std::vector<PacedFigures> paced;
        std::vector<std::vector<double>> column(kResultValues);
        // The plain program and the references take turns with the engine's runs over the whole run.
        const auto references = [&](int) {
            const ChildResult plain = RunChild({QStringLiteral("--seconds"), QString::number(options.seconds),
                                                QStringLiteral("--plain"), QString::number(windows)},
                                               home.path() + QStringLiteral("/plain"));
            const bool ok = plain.ok && plain.values.size() >= 2;
            program.push_back(ok ? plain.values[0] : 0.0);
            programFps.push_back(ok ? plain.values[1] : 0.0);
            decode.push_back(PlainUsPerFrame(clip, QSize()));
            scaled.push_back(PlainUsPerFrame(clip, tile));
            turns.push_back(windows > 1 ? PlainUsPerFrame(clip, tile, windows) : 0.0);
            paced.push_back(PacedRun(clip, tile, windows, options.seconds));
        };
        const auto measure = [&](int r) {
            const ChildResult result =
                RunChild({QStringLiteral("--seconds"), QString::number(options.seconds),
                          QStringLiteral("--child"), QString::number(windows)},
                         home.path() + QStringLiteral("/%1-%2").arg(windows).arg(r));
            const bool ok = result.ok && result.values.size() >= kResultValues;
            engine.push_back(ok ? result.values[0] : 0.0);
            if (!ok)
                return;
            for (std::size_t v = 0; v < kResultValues; ++v)
                column[v].push_back(result.values[v]);
        };
        TakeTurns(options.repeat, references, measure);
        const std::vector<double>& us = column[0];
        if (us.empty()) {
            std::printf("  %2d windows: no run finished\n", windows);
            continue;
        }
        std::printf("  %2d windows of %dx%d (%zu runs)\n", windows, tile.width(), tile.height(), us.size());
        std::printf("      CPU per newly shown picture %s us   process CPU %5.0f %% of a core\n",
                    qPrintable(SpreadText(engine)), Median(column[3]));
        PrintFigures("      ", Median(column[4]), Median(column[5]), Median(column[6]), Median(column[1]),
                     Median(column[2]));
        std::printf("      the slowest second of any window %s fps\n", qPrintable(SpreadText(column[7], 1)));
        PrintReference("      ",
                       QStringLiteral("the plain program (libavformat RTSP over TCP, decode, sws_scale; a "
                                      "thread per camera; %1 fps a camera)")
                           .arg(SpreadText(programFps, 1)),
                       engine, program);
        PrintReference("      ", QStringLiteral("plain decode"), engine, decode);
        PrintReference("      ", QStringLiteral("plain decode + sws_scale to the tile"), engine, scaled);
        if (windows > 1)
            PrintReference("      ",
                           QStringLiteral("plain decode + sws_scale, %1 streams taking turns on one thread")
                               .arg(windows),
                           engine, turns);
        PrintPacedFloor("      ", engine, paced);
        std::printf("      machine during these runs: %s\n", qPrintable(MachineText(configStart)));
        std::fflush(stdout);
    }
    std::printf("\nthe whole run: %s\n", qPrintable(MachineText(runStart)));
    return 0;
}
