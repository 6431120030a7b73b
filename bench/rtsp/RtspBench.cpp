// Live video from real RTSP cameras beside its physical limit. Each camera is GStreamer's RTSP server
// (x264 ultrafast, zero latency, GOP 25, a moving test pattern of 640x480 at 25 fps) behind the small ONVIF
// device service of Talpin's tests; the engine logs in to each as an ONVIF device, and its pictures come
// through Talpin, the connector, the session and the decode channel into real widgets tiling a 1920x1080
// grid. Beside each run: plain libavcodec over the same bytes (a clip of the first camera's stream taken
// through libavformat as Talpin takes it, whole access units with their parameter sets), alone, with one
// sws_scale to the tile, as many decoders as windows taking turns on one thread, and a thread per stream
// at the cameras' rate. Each configuration runs in a child process of its own, repeated; the figures are
// medians.

#include "CHostEvents.h"
#include "CHostLiveWindows.h"
#include "LiveBench.h"
#include "OlvarClient.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

extern "C" {
#include <libavformat/avformat.h>
}

namespace {

using namespace LiveBench;

constexpr char kPython[] = "/usr/bin/python3";
constexpr char kCamerasVariable[] = "KORVI_RTSP_BENCH_CAMERAS";
constexpr char kUser[] = "admin";
constexpr char kPassword[] = "secret";
constexpr int kClipGops = 12;
constexpr int kWarmUpMs = 2000;
constexpr int kPacedSeconds = 3;
constexpr std::size_t kResultValues = 8;

struct Options : RunOptions
{
    std::vector<int> windows{1, 16};
    // Child: one measurement of this many windows.
    int childWindows = 0;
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

bool HasParameterSets(const std::vector<uint8_t>& unit)
{
    for (std::size_t i = 0; i + 3 < unit.size(); ++i) {
        if (unit[i] == 0 && unit[i + 1] == 0 && unit[i + 2] == 1 && (unit[i + 3] & 0x1f) == 7)
            return true;
    }
    return false;
}

// Whole GOPs of the stream, read through libavformat as Talpin reads it: the packets of one time stamp
// joined into an access unit, starting on a key frame, the SDP's parameter sets in front of key frames
// that lack them. Empty when the stream cannot be read; the stream's bit rate into `kbps`.
Clip CaptureClip(const QString& url, double& kbps)
{
    AVFormatContext* format = nullptr;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "rtsp_transport", "tcp", 0);
    av_dict_set(&options, "timeout", "5000000", 0);
    const int opened = avformat_open_input(&format, url.toUtf8().constData(), nullptr, &options);
    av_dict_free(&options);
    if (opened < 0)
        return {};
    const int video = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    auto units = std::make_shared<std::vector<CPatternEncoder::Packet>>();
    if (video >= 0 && format->streams[video]->codecpar->codec_id == AV_CODEC_ID_H264) {
        const AVCodecParameters* par = format->streams[video]->codecpar;
        const std::vector<uint8_t> sets(par->extradata, par->extradata + par->extradata_size);
        AVPacket* packet = av_packet_alloc();
        CPatternEncoder::Packet unit;
        int64_t pts = AV_NOPTS_VALUE;
        int keys = 0;
        const auto finish = [&] {
            if (unit.bytes.empty() || (units->empty() && !unit.bKey))
                return;
            if (unit.bKey) {
                ++keys;
                if (!HasParameterSets(unit.bytes))
                    unit.bytes.insert(unit.bytes.begin(), sets.begin(), sets.end());
            }
            units->push_back(unit);
        };
        // One GOP more than kept, so the clip ends where the next key frame starts.
        while (keys <= kClipGops && av_read_frame(format, packet) >= 0) {
            if (packet->stream_index == video) {
                if (packet->pts != pts) {
                    finish();
                    unit = {};
                    pts = packet->pts;
                }
                unit.bKey = unit.bKey || (packet->flags & AV_PKT_FLAG_KEY) != 0;
                unit.bytes.insert(unit.bytes.end(), packet->data, packet->data + packet->size);
            }
            av_packet_unref(packet);
        }
        av_packet_free(&packet);
        if (keys > kClipGops)
            units->pop_back();
    }
    avformat_close_input(&format);
    std::size_t bytes = 0;
    for (const auto& u : *units)
        bytes += u.bytes.size();
    kbps = units->empty() ? 0 : double(bytes) * 8 * kFps / double(units->size()) / 1000;
    return units->empty() ? Clip() : units;
}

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

bool ParseOptions(const QStringList& args, Options& options)
{
    const std::vector<Option> table{IntOption(QStringLiteral("--child"), options.childWindows),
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
    double kbps = 0;
    // The stream is joined in before a key frame: what the parser says of the pictures before it is noise.
    const int level = av_log_get_level();
    av_log_set_level(AV_LOG_QUIET);
    const Clip clip = CaptureClip(cameras.MainStream(0), kbps);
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
        std::vector<double> decode, scaled, turns, paced;
        std::vector<std::vector<double>> column(kResultValues);
        for (int r = 0; r < options.repeat; ++r) {
            // The plain figures are taken beside each run, so both see the machine alike.
            decode.push_back(PlainUsPerFrame(clip, QSize()));
            scaled.push_back(PlainUsPerFrame(clip, tile));
            if (windows > 1)
                turns.push_back(PlainUsPerFrame(clip, tile, windows));
            paced.push_back(PacedUsPerFrame(clip, tile, windows, kPacedSeconds));
            const ChildResult result =
                RunChild({QStringLiteral("--seconds"), QString::number(options.seconds),
                          QStringLiteral("--child"), QString::number(windows)},
                         home.path() + QStringLiteral("/%1-%2").arg(windows).arg(r));
            if (!result.ok || result.values.size() < kResultValues)
                continue;
            for (std::size_t v = 0; v < kResultValues; ++v)
                column[v].push_back(result.values[v]);
        }
        const std::vector<double>& us = column[0];
        if (us.empty()) {
            std::printf("  %2d windows: no run finished\n", windows);
            continue;
        }
        const double perShown = Median(us);
        const auto ratio = [perShown](double plain) { return plain > 0 ? perShown / plain : 0.0; };
        std::printf("  %2d windows of %dx%d (%zu runs)\n", windows, tile.width(), tile.height(), us.size());
        std::printf("      CPU per newly shown picture %6.0f us   process CPU %5.0f %% of a core\n", perShown,
                    Median(column[3]));
        PrintFigures("      ", Median(column[4]), Median(column[5]), Median(column[6]), Median(column[1]),
                     Median(column[2]));
        std::printf("      the slowest second of any window %.1f fps\n", Median(column[7]));
        std::printf(
            "      plain decode %6.0f us -> ratio %.2f;  plain decode + sws_scale to the tile %6.0f us -> "
            "ratio %.2f\n",
            Median(decode), ratio(Median(decode)), Median(scaled), ratio(Median(scaled)));
        if (windows > 1)
            std::printf(
                "      plain decode + sws_scale, %d streams taking turns on one thread %6.0f us -> ratio "
                "%.2f\n",
                windows, Median(turns), ratio(Median(turns)));
        std::printf("      plain decode + sws_scale, a thread per stream at %d fps %6.0f us -> ratio %.2f\n",
                    kFps, Median(paced), ratio(Median(paced)));
        std::printf("      machine during these runs: %s\n", qPrintable(MachineText(configStart)));
        std::fflush(stdout);
    }
    std::printf("\nthe whole run: %s\n", qPrintable(MachineText(runStart)));
    return 0;
}
