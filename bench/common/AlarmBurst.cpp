/*
 * Feeds timed alarms into simulated devices from a second thread while the GUI thread runs its
 * event loop, and measures how far apart the ticks of a 1 ms timer on that loop fall. StartDevices
 * comes first, as Run and Endpoints work on the simulator it returns. The two threads share an
 * atomic count of the alarms the simulator took, which Run compares with the caller's own count to
 * know when the queue is drained.
 */
#include "AlarmBurst.h"

#include "DevsimProtocol.h"
#include "LiveBench.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace AlarmBurst {

namespace {

constexpr int kSettleMs = 500;
constexpr int kDrainLimitMs = 30000;

void Feed(CDevSim& sim, int seconds, int event, std::atomic<long>& sent)
{
    using clock = std::chrono::steady_clock;
    const auto begin = clock::now();
    for (long n = 0; n < static_cast<long>(seconds) * kRate; ++n) {
        // The deadline is counted from the start, not from the previous alarm, so a late wake-up
        // is caught up instead of added on: alarm 250 is due at 250000 us.
        std::this_thread::sleep_until(begin + std::chrono::microseconds(n * 1000000 / kRate));
        const int device = static_cast<int>(n % kDevices);
        const int channel = static_cast<int>((n / kDevices) % kChannels);
        // The status flips after each full round of 16 device and channel pairs: n from 0 to 15
        // sends 0, from 16 to 31 sends 1.
        const int status = static_cast<int>((n / (kDevices * kChannels)) % 2);
        if (sim.InjectAlarm(device, channel, event, status) == 1)
            sent.fetch_add(1);
    }
}

} // namespace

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
        c.channels.assign(kChannels, DevsimChannel{});
        sim->AddDevice(c);
    }
    if (!sim->Start())
        return nullptr;
    setenv(devsim::kDiscoveryPortEnv, std::to_string(sim->DiscoveryPort()).c_str(), 1);
    return sim;
}

std::vector<LiveBench::Endpoint> Endpoints(const CDevSim& sim)
{
    std::vector<LiveBench::Endpoint> endpoints;
    for (int i = 0; i < sim.DeviceCount(); ++i)
        endpoints.push_back({QString::fromStdString(sim.DeviceAddress(i)), sim.DevicePort(i)});
    return endpoints;
}

Result Run(CDevSim& sim, int seconds, const std::function<long()>& received, int event)
{
    std::vector<double> gaps;
    QElapsedTimer sinceTick;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        gaps.push_back(static_cast<double>(sinceTick.nsecsElapsed()) / 1e6);
        sinceTick.restart();
    });
    // Events left over from the set-up are handled first, so they do not count as stalls.
    LiveBench::Pump([] { return false; }, kSettleMs);
    sinceTick.start();
    ticker.start(1);

    std::atomic<long> sent{0};
    QEventLoop burst;
    QElapsedTimer wall;
    wall.start();
    std::thread feeder([&] {
        Feed(sim, seconds, event, sent);
        // The burst ends with its last alarm: joining a feeder still sending would stall this thread.
        QMetaObject::invokeMethod(&burst, &QEventLoop::quit, Qt::QueuedConnection);
    });
    burst.exec();
    feeder.join();
    // The alarms still queued when the burst ends are part of it.
    LiveBench::Pump([&] { return received() >= sent.load(); }, kDrainLimitMs);
    ticker.stop();

    Result result;
    result.sent = sent.load();
    result.drainSeconds = static_cast<double>(wall.elapsed()) / 1000.0 - seconds;
    std::sort(gaps.begin(), gaps.end());
    if (!gaps.empty()) {
        result.longestStallMs = gaps.back();
        // For 1000 gaps this is index 990; integer division keeps it below the size, and a single
        // gap gives index 0.
        result.p99GapMs = gaps[gaps.size() * 99 / 100];
    }
    return result;
}

} // namespace AlarmBurst
