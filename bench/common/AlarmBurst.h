#pragma once

// What the alarm burst benchmarks share: simulated devices in this process that push alarms at 1,000 a
// second, and a 1 ms timer on the GUI thread that measures how long it stalls.

#include "CDevSim.h"
#include "LiveBench.h"

#include <functional>
#include <memory>
#include <vector>

namespace AlarmBurst {

constexpr int kDevices = 4;
constexpr int kChannels = 4;
constexpr int kRate = 1000;
// The device's event numbers: a motion alarm, which the program does not log, and an alarm input
// (sensor), which it logs.
constexpr int kMotionEvent = 4;
constexpr int kSensorEvent = 1;

// kDevices devices of kChannels channels with the account admin/admin; null when they did not start.
std::unique_ptr<CDevSim> StartDevices();
std::vector<LiveBench::Endpoint> Endpoints(const CDevSim& sim);

struct Result
{
    long sent = 0;
    double longestStallMs = 0;
    double p99GapMs = 0;
    // From the burst's end until every alarm sent was received (or a bound passed).
    double drainSeconds = 0;
};

// Pushes kRate alarms of the event a second for the seconds, starting and stopping in turn over every
// device and channel, while the event loop runs and a 1 ms timer on this thread measures the gaps between
// its ticks; then waits, bounded, until `received` counts every alarm the simulator took.
Result Run(CDevSim& sim, int seconds, const std::function<long()>& received, int event = kMotionEvent);

} // namespace AlarmBurst
