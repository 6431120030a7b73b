/*
 * Floods a CEngineEventQueue from a second thread and checks what reaches its handler. Alarms from
 * four sources are mixed with a few connection and recording events. The flood ends before this
 * test first runs the Qt event loop, so the queue's size is measured at the end of the burst. The
 * handled events are then sorted by kind to compare order, alarm total and latest time.
 */
#include "core/CEngineEvent.h"

#include "OlvarClient.h"
#include "WaitFor.h"
#include "WidgetTestKit.h"

#include <QCoreApplication>
#include <QObject>

#include <gtest/gtest.h>

#include <map>
#include <thread>
#include <vector>

namespace {

// The channel lands in slot a and the time in b, which is where the test reads them back.
CEngineEvent alarm(int device, int channel, int time)
{
    return CEngineEvent::capture(Msg_Alarm, AlarmType_Motion, device, channel, time, nullptr, nullptr, 0);
}

} // namespace

// A motion flood from a few cameras while the program is busy: what waits stays within the bound and
// its sources, every connection and recording event comes through in order, and the alarms of each
// source are all counted, the latest kept.
TEST(EngineEventQueue, AnAlarmFloodIsBoundedAndLosesNothingElse)
{
    WidgetTestKit::ensureApp();
    QObject receiver;
    std::vector<CEngineEvent> handled;
    // The handler writes to handled by reference, so handled and receiver are declared first and
    // outlive the queue.
    CEngineEventQueue queue(&receiver, [&](const CEngineEvent& e) { handled.push_back(e); });
    constexpr int kAlarms = 200000;
    constexpr int kSources = 4;
    constexpr int kEvery = 5000;
    std::thread engine([&] {
        for (int n = 0; n < kAlarms; ++n) {
            // Device and channel cycle through (1,0), (2,0), (1,1), (2,1), so any four alarms in a
            // row cover every source once. n serves as the time and only rises.
            queue.push(alarm(1 + n % 2, (n / 2) % 2, n));
            if (n % kEvery == 0) {
                queue.push(CEngineEvent::capture(Msg_DeviceControl, DeviceControlEvent_Connect, n, 0, 1,
                                                 nullptr, nullptr, 0));
                queue.push(CEngineEvent::capture(Msg_VideoWindowControl, VideoWindowControlEvent_RecordStart,
                                                 n, 0, 0, nullptr, nullptr, 0));
            }
        }
    });
    engine.join();
    // Events that must not be merged or dropped: 200000 / 5000 = 40 of each of the two kinds, 80
    // in all.
    constexpr std::size_t kKept = 2 * (kAlarms / kEvery);
    EXPECT_LE(queue.pending(), CEngineEventQueue::kBound + kSources + kKept);

    ASSERT_TRUE(WaitFor(
        [&] {
            QCoreApplication::processEvents();
            return queue.pending() == 0;
        },
        std::chrono::seconds(60)));
    std::vector<int> connected;
    std::vector<int> recorded;
    std::map<std::pair<int, int>, int> latest;
    long long alarms = 0;
    for (const CEngineEvent& e : handled) {
        if (e.kind == Msg_DeviceControl)
            connected.push_back(e.device);
        else if (e.kind == Msg_VideoWindowControl)
            recorded.push_back(e.device);
        else if (e.kind == Msg_Alarm) {
            // One handled alarm may stand for several pushed ones, so the total adds up nCount
            // rather than counting events.
            alarms += e.nCount;
            latest[{e.device, e.a}] = e.b;
        }
    }
    std::vector<int> expected;
    for (int n = 0; n < kAlarms; n += kEvery)
        expected.push_back(n);
    EXPECT_EQ(connected, expected);
    EXPECT_EQ(recorded, expected);
    EXPECT_EQ(alarms, kAlarms);
    ASSERT_EQ(latest.size(), std::size_t(kSources));
    // The last four alarms carry times 199996 to 199999, one per source, so a smaller latest time
    // means that a newer alarm was lost.
    for (const auto& [source, time] : latest)
        EXPECT_GE(time, kAlarms - kSources) << source.first << "/" << source.second;
}
