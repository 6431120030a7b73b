// The live video pipeline beside its physical limit. Camera-like streams (libx264 veryfast, GOP 25, no
// B-frames; 4 Mbit/s 1280x720 main streams, 512 kbit/s 352x288 sub-streams) come at 25 fps per window
// from the devsim program through the real connector, session and decode channel into real widgets that
// tile a 1920x1080 grid. Each run prints the CPU per shown frame and the frames shown per window, and
// beside them plain libavcodec decoding the same bytes, alone and with one sws_scale to the tile size.
// Each configuration runs in a child process of its own, repeated; the figures are medians.

#include "BenchProcess.h"
#include "CCameraClip.h"
#include "CHostEvents.h"
#include "CHostLiveWindows.h"
#include "OlvarClient.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <sched.h>
#include <thread>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libswscale/swscale.h>
}

namespace {

constexpr int kChannels = 4;
constexpr int kFps = 25;
constexpr int kGridWidth = 1920;
constexpr int kGridHeight = 1080;
constexpr int kStartLimitMs = 90000;
constexpr int kWarmUpMs = 2000;
constexpr int kPlainFrames = 500;

struct StreamKind
{
    const char* name;
    int stream; // 0 main, 1 sub
    int width;
    int height;
    int kbps;
};

constexpr StreamKind kMain{"main", 0, 1280, 720, 4000};
constexpr StreamKind kSub{"sub", 1, 352, 288, 512};

struct Options
{
    int cores = 0;
    int seconds = 10;
    int repeat = 3;
    std::vector<int> windows{1, 16, 64};
    std::vector<StreamKind> kinds{kMain, kSub};
    // Child: one measurement of this kind and window count.
    int childWindows = 0;
    StreamKind childKind = kMain;
};

struct Endpoint
{
    QString address;
    int port = 0;
};

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double ThreadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

QString LoadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    return QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 2);
}

QSize TileSize(int windows)
{
    const int side = std::max(1, int(std::ceil(std::sqrt(double(windows)))));
    const int rows = std::max(1, (windows + side - 1) / side);
    return {kGridWidth / side, kGridHeight / rows};
}

bool Pump(const std::function<bool()>& condition, int limitMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() >= limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Counts each widget's paints; installed last, it sees them before the play library's painter takes them.
class PaintCounter : public QObject
{
public:
    std::map<QObject*, long long> paints;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A widget paints its picture; an OpenGL view asks for one update per picture it takes.
        if (event->type() == QEvent::Paint || event->type() == QEvent::UpdateRequest)
            ++paints[watched];
        return false;
    }
};

// Plain libavcodec on the calling thread over the clip looped to `frames` pictures; with a tile size, each
// picture is also scaled once to it as the play library does. CPU microseconds per picture.
double PlainUsPerFrame(const StreamKind& kind, QSize tile)
{
    const auto clip = CCameraClip::Get(kind.width, kind.height, kFps, kind.kbps, false);
    if (!clip || clip->empty())
        return 0;
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_H264);
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    ctx->thread_count = 1;
    if (avcodec_open2(ctx, codec, nullptr) < 0) {
        avcodec_free_context(&ctx);
        return 0;
    }
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    SwsContext* sws = nullptr;
    std::vector<uint8_t> bgra(std::size_t(std::max(1, tile.width() * tile.height() * 4)));
    int pictures = 0;
    const double start = ThreadCpuSeconds();
    for (int n = 0; n < kPlainFrames; ++n) {
        const auto& p = (*clip)[std::size_t(n) % clip->size()];
        packet->data = const_cast<uint8_t*>(p.bytes.data());
        packet->size = int(p.bytes.size());
        avcodec_send_packet(ctx, packet);
        while (avcodec_receive_frame(ctx, frame) >= 0) {
            ++pictures;
            if (tile.isValid()) {
                sws = sws_getCachedContext(sws, frame->width, frame->height, AVPixelFormat(frame->format),
                                           tile.width(), tile.height(), AV_PIX_FMT_BGRA, SWS_FAST_BILINEAR,
                                           nullptr, nullptr, nullptr);
                uint8_t* dst[4] = {bgra.data(), nullptr, nullptr, nullptr};
                const int stride[4] = {tile.width() * 4, 0, 0, 0};
                sws_scale(sws, frame->data, frame->linesize, 0, frame->height, dst, stride);
            }
            av_frame_unref(frame);
        }
    }
    const double cpu = ThreadCpuSeconds() - start;
    sws_freeContext(sws);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&ctx);
    return pictures ? cpu / pictures * 1e6 : 0;
}

// One measurement in this process: prints "result <us per shown frame> <min fps> <median fps> <shown
// fraction>" and the drawing path.
int RunChild(const Options& options, const std::vector<Endpoint>& endpoints)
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
    const QSize tile = TileSize(windows);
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
        kWarmUpMs);

    // With OpenGL, a child window of the widget's own draws the pictures.
    std::vector<QObject*> painters;
    bool openGl = false;
    for (int wnd = 0; wnd < windows; ++wnd) {
        QWindow* handle = live.At(wnd).widget->windowHandle();
        QWindow* view = handle ? handle->findChild<QWindow*>() : nullptr;
        openGl = openGl || view;
        painters.push_back(view ? static_cast<QObject*>(view) : live.At(wnd).widget);
    }
    PaintCounter counter;
    for (QObject* painter : painters)
        painter->installEventFilter(&counter);
    const double cpuBefore = ProcessCpuSeconds();
    QElapsedTimer clock;
    clock.start();
    Pump(
        [&] {
            live.Update();
            return false;
        },
        options.seconds * 1000);
    const double seconds = double(clock.elapsed()) / 1000.0;
    const double cpu = ProcessCpuSeconds() - cpuBefore;
    std::vector<double> fps;
    long long shown = 0;
    for (int wnd = 0; wnd < windows; ++wnd) {
        const long long n = counter.paints[painters[std::size_t(wnd)]];
        shown += n;
        fps.push_back(double(n) / seconds);
    }
    for (QObject* painter : painters)
        painter->removeEventFilter(&counter);
    std::printf("result %.1f %.2f %.2f %.4f %.1f\n", shown ? cpu / double(shown) * 1e6 : 0.0,
                *std::min_element(fps.begin(), fps.end()), Median(fps),
                double(shown) / (seconds * kFps * windows), 100.0 * cpu / seconds);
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

std::vector<Endpoint> StartDevsim(QProcess& devsim, const QString& folder, int devices)
{
    QFile list(folder + "/devices.txt");
    if (!list.open(QIODevice::WriteOnly))
        return {};
    for (int i = 0; i < devices; ++i)
        list.write(QStringLiteral("address=127.0.0.%1 name=bench%2 channels=%3 main=%4x%5 sub=%6x%7 fps=%8 "
                                  "mainkbps=%9 subkbps=%10 user=admin:admin\n")
                       .arg(2 + i)
                       .arg(i)
                       .arg(kChannels)
                       .arg(kMain.width)
                       .arg(kMain.height)
                       .arg(kSub.width)
                       .arg(kSub.height)
                       .arg(kFps)
                       .arg(kMain.kbps)
                       .arg(kSub.kbps)
                       .toUtf8());
    list.close();
    devsim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    devsim.start(QCoreApplication::applicationDirPath() + "/devsim", {list.fileName()});
    std::vector<Endpoint> endpoints;
    const QRegularExpression device(R"(^devsim: device \d+ on ([0-9.]+):(\d+)$)");
    const QRegularExpression discovery(R"(^devsim: discovery on 127\.0\.0\.1:(\d+)$)");
    QElapsedTimer clock;
    clock.start();
    while (int(endpoints.size()) < devices && clock.elapsed() < kStartLimitMs) {
        if (!devsim.canReadLine() && !devsim.waitForReadyRead(1000)) {
            if (devsim.state() != QProcess::Running)
                break;
            continue;
        }
        while (devsim.canReadLine()) {
            const QString line = QString::fromUtf8(devsim.readLine()).trimmed();
            if (const auto m = device.match(line); m.hasMatch())
                endpoints.push_back({m.captured(1), m.captured(2).toInt()});
            else if (const auto d = discovery.match(line); d.hasMatch())
                qputenv("KORVI_DEVSIM_DISCOVERY_PORT", d.captured(1).toUtf8());
        }
    }
    return endpoints;
}

// Pins this process (and the children it starts from now on) to the first `cores` CPUs it may use.
bool Pin(int cores)
{
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0)
        return false;
    cpu_set_t pinned;
    CPU_ZERO(&pinned);
    int taken = 0;
    for (int cpu = 0; cpu < CPU_SETSIZE && taken < cores; ++cpu) {
        if (CPU_ISSET(cpu, &allowed)) {
            CPU_SET(cpu, &pinned);
            ++taken;
        }
    }
    return taken == cores && sched_setaffinity(0, sizeof pinned, &pinned) == 0;
}

struct ChildResult
{
    bool ok = false;
    double usPerShown = 0;
    double minFps = 0;
    double medianFps = 0;
    double shownFraction = 0;
    double cpuPercent = 0;
    QString drawing;
};

// Each run has a home of its own, so no run finds another's devices.
ChildResult RunOnce(const QStringList& args, const QString& home)
{
    QProcess child;
    QDir().mkpath(home);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KORVI_HOME"), home);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), args);
    ChildResult result;
    if (!child.waitForFinished(-1))
        return result;
    const QRegularExpression line(R"(^result (\S+) (\S+) (\S+) (\S+) (\S+)$)");
    for (const QString& text : QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        if (const auto m = line.match(text.trimmed()); m.hasMatch()) {
            result.ok = true;
            result.usPerShown = m.captured(1).toDouble();
            result.minFps = m.captured(2).toDouble();
            result.medianFps = m.captured(3).toDouble();
            result.shownFraction = m.captured(4).toDouble();
            result.cpuPercent = m.captured(5).toDouble();
        } else if (text.startsWith(QStringLiteral("drawing "))) {
            result.drawing = text.mid(8).trimmed();
        } else if (!text.trimmed().isEmpty()) {
            std::printf("    child: %s\n", qPrintable(text));
        }
    }
    return result;
}

bool ParseOptions(const QStringList& args, Options& options)
{
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        const QString next = i + 1 < args.size() ? args[i + 1] : QString();
        bool ok = true;
        if (a == "--cores") {
            options.cores = next.toInt(&ok);
            ++i;
        } else if (a == "--seconds") {
            options.seconds = next.toInt(&ok);
            ++i;
        } else if (a == "--repeat") {
            options.repeat = next.toInt(&ok);
            ++i;
        } else if (a == "--windows") {
            options.windows.clear();
            for (const QString& n : next.split(QLatin1Char(',')))
                options.windows.push_back(n.toInt(&ok));
            ++i;
        } else if (a == "--streams") {
            options.kinds.clear();
            for (const QString& n : next.split(QLatin1Char(',')))
                options.kinds.push_back(n == "sub" ? kSub : kMain);
            ++i;
        } else if (a == "--child") {
            options.childKind = next == "sub" ? kSub : kMain;
            options.childWindows = i + 2 < args.size() ? args[i + 2].toInt(&ok) : 0;
            i += 2;
        } else {
            ok = false;
        }
        if (!ok)
            return false;
    }
    return options.seconds > 0 && options.repeat > 0 && options.cores >= 0;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    Options options;
    if (!ParseOptions(app.arguments(), options)) {
        std::printf("usage: pipeline [--cores N] [--seconds S] [--repeat R] [--windows 1,16,64] "
                    "[--streams main,sub]\n");
        return 2;
    }
    if (options.childWindows > 0) {
        std::vector<Endpoint> endpoints;
        for (const QString& e : qEnvironmentVariable("KORVI_PIPELINE_DEVICES").split(QLatin1Char(','))) {
            const qsizetype colon = e.indexOf(QLatin1Char(':'));
            if (colon > 0)
                endpoints.push_back({e.left(colon), e.mid(colon + 1).toInt()});
        }
        return RunChild(options, endpoints);
    }

    QTemporaryDir home;
    qputenv("KORVI_HOME", home.path().toUtf8());
    const int most = *std::max_element(options.windows.begin(), options.windows.end());
    QProcess devsim;
    const int devices = (most + kChannels - 1) / kChannels;
    const std::vector<Endpoint> endpoints = StartDevsim(devsim, home.path(), devices);
    if (int(endpoints.size()) < devices) {
        std::printf("devsim did not start its %d devices\n", devices);
        return 1;
    }
    QStringList list;
    for (const Endpoint& e : endpoints)
        list << QStringLiteral("%1:%2").arg(e.address).arg(e.port);
    qputenv("KORVI_PIPELINE_DEVICES", list.join(QLatin1Char(',')).toUtf8());
    // The simulator was started before: it keeps every core.
    if (options.cores > 0 && !Pin(options.cores)) {
        std::printf("could not pin the run to %d cores\n", options.cores);
        return 1;
    }
    std::printf("pipeline: %s cores for the client (devsim apart), %u on the machine, load average %s; "
                "%d s per run, median of %d runs\n",
                options.cores > 0 ? qPrintable(QString::number(options.cores)) : "all",
                std::thread::hardware_concurrency(), qPrintable(LoadAverage()), options.seconds,
                options.repeat);
    for (const StreamKind& kind : options.kinds) {
        const double decode = PlainUsPerFrame(kind, QSize());
        std::printf(
            "\n%s streams: %dx%d H.264 at %d kbit/s, %d fps; plain libavcodec decoding: %.0f us CPU per "
            "frame\n",
            kind.name, kind.width, kind.height, kind.kbps, kFps, decode);
        for (int windows : options.windows) {
            const QSize tile = TileSize(windows);
            const double scaled = PlainUsPerFrame(kind, tile);
            std::vector<double> us, minFps, medianFps, shown, cpu;
            QString drawing;
            for (int r = 0; r < options.repeat; ++r) {
                const ChildResult result = RunOnce(
                    {QStringLiteral("--seconds"), QString::number(options.seconds), QStringLiteral("--child"),
                     QString::fromLatin1(kind.name), QString::number(windows)},
                    home.path() + QStringLiteral("/%1-%2-%3").arg(kind.name).arg(windows).arg(r));
                if (!result.ok)
                    continue;
                us.push_back(result.usPerShown);
                minFps.push_back(result.minFps);
                medianFps.push_back(result.medianFps);
                shown.push_back(result.shownFraction);
                cpu.push_back(result.cpuPercent);
                drawing = result.drawing;
            }
            if (us.empty()) {
                std::printf("  %2d windows: no run finished\n", windows);
                continue;
            }
            const double perShown = Median(us);
            std::printf("  %2d windows of %dx%d (%zu runs, drawing: %s)\n", windows, tile.width(),
                        tile.height(), us.size(), qPrintable(drawing));
            std::printf("      CPU per shown frame %6.0f us   process CPU %5.0f %% of a core\n", perShown,
                        Median(cpu));
            std::printf("      frames shown per window: minimum %.1f fps, median %.1f fps (%.1f %% of those "
                        "sent)\n",
                        Median(minFps), Median(medianFps), 100.0 * Median(shown));
            std::printf(
                "      plain decode %6.0f us -> ratio %.2f;  plain decode + sws_scale to the tile %6.0f "
                "us -> ratio %.2f\n",
                decode, decode > 0 ? perShown / decode : 0.0, scaled, scaled > 0 ? perShown / scaled : 0.0);
            std::fflush(stdout);
        }
    }
    std::printf("\nload average at the end %s\n", qPrintable(LoadAverage()));
    devsim.terminate();
    devsim.waitForFinished(5000);
    return 0;
}
