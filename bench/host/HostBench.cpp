// Opens 64 live windows on 16 simulated devices along the engine host's own path (the exported
// interface, one real widget per window), and reports the time to all first pictures, the pictures
// drawn per second, the process's CPU and its peak memory; then decodes the same streams with plain
// libavcodec in the same run. The simulator is the devsim program beside this one, in a process of its
// own, so its encoding is not counted.

#include "BenchProcess.h"
#include "CHostEvents.h"
#include "CHostLiveWindows.h"
#include "OlvarClient.h"
#include "PatternPackets.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>
#include <vector>

namespace {

constexpr int kDevices = 16;
constexpr int kChannels = 4;
// Equals kDevices * kChannels, so that each window plays a channel of its own.
constexpr int kWindows = 64;
constexpr int kWidth = 176;
constexpr int kHeight = 144;
constexpr int kFps = 25;
constexpr int kStartLimitMs = 60000;
constexpr int kMeasureMs = 10000;
constexpr int kPlainFrames = 1000;

// Counts the paints of the widgets it watches; installed last, it sees them before the play library's
// painter takes them.
class PaintCounter : public QObject
{
public:
    long long paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // The comparison adds 1 for a paint and 0 for anything else. Returning false passes the
        // event on, so counting does not stop the widget from being drawn.
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

// Waits on the calling thread while Qt events keep being handled, which the widgets need in order
// to paint. The condition is tested before the clock, so one that already holds succeeds at once.
// False means that the limit passed; callers also use a condition that is never true to run for a
// fixed time. A pass may overrun the limit by the events it is handling.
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

struct Endpoint
{
    QString address;
    int port = 0;
};

// Starts the devsim program on a device list of its own; the devices' endpoints it printed.
std::vector<Endpoint> StartDevsim(QProcess& devsim, const QString& folder)
{
    QFile list(folder + "/devices.txt");
    if (!list.open(QIODevice::WriteOnly))
        return {};
    for (int i = 0; i < kDevices; ++i)
        list.write(
            QStringLiteral("address=127.0.0.%1 name=bench%2 channels=%3 main=%4x%5 fps=%6 user=admin:admin\n")
                .arg(2 + i)
                .arg(i)
                .arg(kChannels)
                .arg(kWidth)
                .arg(kHeight)
                .arg(kFps)
                .toUtf8());
    // Closing writes out the buffered lines, which must be in the file before devsim is started on
    // it.
    list.close();
    // Only standard error is passed through; standard output stays readable here, because the
    // endpoints are taken from it.
    devsim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    devsim.start(QCoreApplication::applicationDirPath() + "/devsim", {list.fileName()});
    std::vector<Endpoint> endpoints;
    const QRegularExpression device(R"(^devsim: device \d+ on ([0-9.]+):(\d+)$)");
    const QRegularExpression discovery(R"(^devsim: discovery on 127\.0\.0\.1:(\d+)$)");
    QElapsedTimer clock;
    clock.start();
    // Ends when all devices have reported, when the time is up or when devsim has exited. The
    // caller tells success by the number of endpoints.
    while (int(endpoints.size()) < kDevices && clock.elapsed() < kStartLimitMs) {
        // A failed wait means either a quiet second or a process that has ended, and the state
        // tells which. Only the second ends the loop.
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

// Takes a copy because it sorts. With an even count it returns the upper of the two middle values,
// so 1, 2, 3, 4 gives 3; an empty list gives 0.
double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The host path: login, devices, 64 windows; the engine's CPU per drawn picture in microseconds.
double HostPath(const std::vector<Endpoint>& endpoints)
{
    // The client gets a pointer to this object for its callback, so it has to outlive the client:
    // both ways out call Olvar_Client_UnInit before events is destroyed.
    CHostEvents events(false);
    Olvar_Client_Init(nullptr, &CHostEvents::OnEvent, &events, OlvarClientType_Korvi);
    const QByteArray password = qEnvironmentVariable("KORVI_ADMIN_PASSWORD", "qorvu").toUtf8();
    if (Olvar_Client_UserLogin("admin", password.constData(), Account_Local, nullptr) != 1) {
        std::printf("the administrator's login was refused\n");
        Olvar_Client_UnInit();
        return 0;
    }
    // The result is not looked at: if the event does not come in time, the run still goes on.
    Pump(
        [&] { return !events.Find(Msg_VideoWindowControl, VideoWindowControlEvent_GetLoginLogInfo).empty(); },
        kStartLimitMs);
    // Keeps the order of the endpoints, on which the choice of device for each window below
    // relies.
    std::vector<int32_t> ids;
    for (const Endpoint& e : endpoints)
        ids.push_back(Olvar_Client_AddDeviceByIP(e.address.toUtf8().constData(), e.port, "admin", "admin",
                                                 DeviceVendor_Olv, e.address.toUtf8().constData(), 0));
    // Holds once every id has a connect event with a positive value2. One device that stays away
    // uses up the whole limit, then the run goes on with a message.
    const bool connected = Pump(
        [&] {
            for (int32_t id : ids)
                if (events
                        .Find([&](const HostEvent& e) {
                            return e.kind == Msg_DeviceControl && e.event == DeviceControlEvent_Connect &&
                                   e.device == id && e.value2 > 0;
                        })
                        .empty())
                    return false;
            return true;
        },
        kStartLimitMs);
    if (!connected)
        std::printf("not every device connected\n");

    CHostLiveWindows live(events);
    live.Create(kWindows, kWidth, kHeight);
    // Read after the widgets are created, so the growth printed later is that of opening and
    // playing, not of the widgets' creation.
    const long long rssBefore = RssKiB();
    const int64_t openAt = events.ElapsedMs();
    // Four windows in a row share a device: window 5 plays channel 1 of ids[1], window 63 channel
    // 3 of ids[15]. The remainder keeps the index inside ids.
    for (int wnd = 0; wnd < kWindows; ++wnd)
        live.Open(wnd, ids[std::size_t(wnd / kChannels) % ids.size()], wnd % kChannels, 0);
    const bool shown = Pump(
        [&] {
            live.Update();
            return live.AllShown();
        },
        kStartLimitMs);
    const int64_t shownAt = events.ElapsedMs();
    // This wait has a limit of its own, but the times are still counted from openAt, before the
    // first window was opened.
    const bool pictured = Pump(
        [&] {
            live.Update();
            return live.AllPictured();
        },
        kStartLimitMs);
    std::vector<double> firsts;
    int64_t last = 0;
    for (int wnd = 0; wnd < kWindows; ++wnd) {
        // A negative time marks a window without a picture. Such windows are left out of the
        // median and the last time, so those two have to be read with the count, such as 62/64.
        const int64_t at = live.At(wnd).firstPictureMs;
        if (at >= 0) {
            firsts.push_back(double(at - openAt));
            last = std::max(last, at - openAt);
        }
    }
    std::printf("host path: %d windows on %zu devices, %dx%d H.264 at %d fps\n", kWindows, ids.size(), kWidth,
                kHeight, kFps);
    std::printf("  all windows shown:        %s after %lld ms\n", shown ? "yes" : "NO",
                static_cast<long long>(shownAt - openAt));
    std::printf("  all first pictures:       %s, %zu/%d, median %.0f ms, last %lld ms\n",
                pictured ? "yes" : "NO", firsts.size(), kWindows, Median(firsts),
                static_cast<long long>(last));

    // Installed only now, so the paints made while the windows were starting are not in the count.
    PaintCounter counter;
    for (int wnd = 0; wnd < kWindows; ++wnd)
        live.At(wnd).widget->installEventFilter(&counter);
    const double cpuBefore = ProcessCpuSeconds();
    QElapsedTimer clock;
    clock.start();
    // The condition never holds, so this plays for the full kMeasureMs, and the false that Pump
    // returns is expected.
    Pump(
        [&] {
            live.Update();
            return false;
        },
        kMeasureMs);
    // Uses the time that really passed, since Pump can run a little past its limit.
    const double seconds = double(clock.elapsed()) / 1000.0;
    const double cpu = ProcessCpuSeconds() - cpuBefore;
    const double drawn = double(counter.paints) / seconds;
    std::printf("  pictures drawn:           %.0f per second (the devices send %d)\n", drawn,
                kWindows * kFps);
    // 5 s of CPU over 10 s are 50 % of a core and 0.78 % per window. Several busy cores can take
    // the first figure above 100.
    std::printf("  CPU:                      %.0f %% of a core, %.2f %% per window\n", 100.0 * cpu / seconds,
                100.0 * cpu / seconds / kWindows);
    std::printf("  resident memory:          %.1f MiB now (%+.1f MiB for the windows), peak %.1f MiB\n",
                double(RssKiB()) / 1024.0, double(RssKiB() - rssBefore) / 1024.0,
                double(PeakRssKiB()) / 1024.0);

    // Closing needs further Update calls before it is complete, so the windows are pumped until
    // all are closed. Only then are the devices removed and the client shut down.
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
    return counter.paints > 0 ? cpu / double(counter.paints) * 1e6 : 0;
}

// The same streams decoded by plain libavcodec, one thread a window as the play library runs them.
void PlainPath(double hostUsPerPicture)
{
    // Indexed by channel, packet and byte. The packets are made before the CPU reading, so making
    // them is not charged to the decoding.
    std::vector<std::vector<std::vector<uint8_t>>> streams;
    for (int channel = 0; channel < kChannels; ++channel)
        streams.push_back(PatternPackets(channel, kWidth, kHeight, kFps, false, kPlainFrames));
    const double cpuBefore = ProcessCpuSeconds();
    QElapsedTimer clock;
    clock.start();
    // Sized in advance so that each thread writes only its own element and no lock is needed. The
    // threads take wnd by value, because the loop goes on changing it, and the rest by reference,
    // which holds because they are joined before the function ends.
    std::vector<int> pictures(kWindows, 0);
    std::vector<std::thread> threads;
    for (int wnd = 0; wnd < kWindows; ++wnd)
        threads.emplace_back([&, wnd] {
            // Sixteen windows share each of the four streams; window 5 decodes stream 1, as it
            // does on the host path.
            pictures[std::size_t(wnd)] = DecodePlain(streams[std::size_t(wnd % kChannels)], false);
        });
    for (std::thread& t : threads)
        t.join();
    const double seconds = double(clock.elapsed()) / 1000.0;
    const double cpu = ProcessCpuSeconds() - cpuBefore;
    long long total = 0;
    for (int n : pictures)
        total += n;
    std::printf("plain libavcodec, the same %d streams (%d frames each), one thread a stream\n", kWindows,
                kPlainFrames);
    // CPU time is summed over all threads: 32 s for 64 windows of 1000 frames would be 500 us per
    // frame, however many cores shared the work.
    std::printf("  decoded:                  %.0f frames per second on %u cores, %.0f us CPU per frame\n",
                double(total) / seconds, std::thread::hardware_concurrency(),
                total ? cpu / double(total) * 1e6 : 0);
    std::printf(
        "  host path CPU per drawn picture: %.0f us (receiving, splitting, decoding, scaling, drawing)\n",
        hostUsPerPicture);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir home;
    // Set before devsim starts and the client is initialised, so both have the temporary folder in
    // their environment. The folder is deleted when main returns.
    qputenv("KORVI_HOME", home.path().toUtf8());
    QProcess devsim;
    const std::vector<Endpoint> endpoints = StartDevsim(devsim, home.path());
    if (int(endpoints.size()) < kDevices) {
        std::printf("devsim did not start its %d devices\n", kDevices);
        return 1;
    }
    const double hostUs = HostPath(endpoints);
    // The simulator is stopped before the plain run, so that its encoding does not compete with
    // the decoders for the cores.
    devsim.terminate();
    devsim.waitForFinished(5000);
    PlainPath(hostUs);
    return 0;
}
