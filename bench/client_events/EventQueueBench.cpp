// The engine event queue under a motion alarm flood: an engine thread pushes `--rate` alarms a second
// (default 20,000) from `--sources` cameras (default 64) for `--seconds` (default 60), with a connection
// event every thousand alarms, while the GUI thread's handler takes `--cost` microseconds per event
// (default 100, so it keeps up with a tenth of the flood). Every second it prints the resident memory and
// the events waiting; after the flood, how long the backlog took to drain.

#include "BenchProcess.h"
#include "OlvarClient.h"
#include "core/CEngineEvent.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {

int Option(const QStringList& arguments, const QString& name, int fallback)
{
    const qsizetype at = arguments.indexOf(name);
    return at >= 0 && at + 1 < arguments.size() ? arguments[at + 1].toInt() : fallback;
}

void Spin(int microseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::microseconds(microseconds);
    while (std::chrono::steady_clock::now() < end) {
    }
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const int rate = Option(arguments, QStringLiteral("--rate"), 20000);
    const int sources = Option(arguments, QStringLiteral("--sources"), 64);
    const int seconds = Option(arguments, QStringLiteral("--seconds"), 60);
    const int cost = Option(arguments, QStringLiteral("--cost"), 100);

    QObject receiver;
    long long handled = 0;
    long long counted = 0;
    CEngineEventQueue queue(&receiver, [&](const CEngineEvent& e) {
        ++handled;
        counted += e.nCount;
        Spin(cost);
    });
    std::atomic<bool> flooding{true};
    std::thread engine([&] {
        const auto start = std::chrono::steady_clock::now();
        long long sent = 0;
        while (std::chrono::steady_clock::now() - start < std::chrono::seconds(seconds)) {
            const double elapsed =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            for (; sent < static_cast<long long>(elapsed * rate); ++sent) {
                const int source = int(sent % sources);
                queue.push(CEngineEvent::capture(Msg_Alarm, AlarmType_Motion, 1 + source / 16, source % 16,
                                                 int(sent), nullptr, nullptr, 0));
                if (sent % 1000 == 0)
                    queue.push(CEngineEvent::capture(Msg_DeviceControl, DeviceControlEvent_Connect, 1, 0, 1,
                                                     nullptr, nullptr, 0));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        std::printf("sent %lld alarms\n", sent);
        flooding = false;
    });

    std::printf("seconds rss_mib waiting\n");
    QElapsedTimer clock;
    clock.start();
    qint64 floodEndedMs = -1;
    QTimer sample;
    QObject::connect(&sample, &QTimer::timeout, [&] {
        const std::size_t waiting = queue.pending();
        std::printf("%7.1f %7.1f %zu\n", double(clock.elapsed()) / 1000.0, double(RssKiB()) / 1024.0,
                    waiting);
        std::fflush(stdout);
        if (!flooding && floodEndedMs < 0)
            floodEndedMs = clock.elapsed();
        if (!flooding && waiting == 0) {
            std::printf("backlog drained %.1f s after the flood; %lld events handled, standing for %lld\n",
                        double(clock.elapsed() - floodEndedMs) / 1000.0, handled, counted);
            QCoreApplication::quit();
        }
    });
    sample.start(1000);
    QCoreApplication::exec();
    engine.join();
    return 0;
}
