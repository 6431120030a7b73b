/*
 * Checks the pauses CReloginBackoff imposes before a device may log in again, using a time point
 * moved by hand so that no test has to sleep. The first test runs two ways of failing through the
 * same doubling series, and the second follows one device through short and long connections. In
 * both, the pause returned for a failure and the later answers of IsDue have to agree on the same
 * time line.
 */
#include "logic/CReloginBackoff.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <utility>

namespace {

using namespace std::chrono_literals;
using Clock = CReloginBackoff::Clock;

TEST(ReloginBackoff, ConnectionsBreakingSoonAfterLoginAndFailedReloginsDoubleThePauseUpToItsBound)
{
    using Step = std::function<std::chrono::milliseconds(CReloginBackoff&, Clock::time_point&)>;
    // Both steps return the pause they caused for device 7. The time goes in by reference because
    // the first one moves it on by 50 ms, so its pause counts from the loss and not from the
    // login.
    const std::pair<const char*, Step> ways[] = {
        {"lost soon after login",
         [](CReloginBackoff& b, Clock::time_point& t) {
             b.LoggedIn(7, t);
             t += 50ms;
             return b.Lost(7, t);
         }},
        {"relogin failed", [](CReloginBackoff& b, Clock::time_point& t) { return b.Failed(7, t); }},
    };
    for (const auto& [what, step] : ways) {
        SCOPED_TRACE(what);
        CReloginBackoff backoff;
        Clock::time_point t{};
        std::chrono::milliseconds expected = CReloginBackoff::kFirstDelay;
        for (int round = 0; round < 8; ++round) {
            SCOPED_TRACE(round);
            ASSERT_TRUE(backoff.IsDue(7, t));
            EXPECT_EQ(step(backoff, t), expected);
            // One millisecond early the device is still held; the check at the top of the next
            // round shows it released exactly when the pause ends.
            EXPECT_FALSE(backoff.IsDue(7, t + expected - 1ms));
            t += expected;
            expected = std::min(expected * 2, CReloginBackoff::kMaxDelay);
        }
        EXPECT_EQ(expected, CReloginBackoff::kMaxDelay);
        // Another device is never held back by this one.
        EXPECT_TRUE(backoff.IsDue(8, t - 1ms));
        // A login that then lasts starts afresh.
        backoff.LoggedIn(7, t);
        t += CReloginBackoff::kStableConnection;
        EXPECT_EQ(backoff.Lost(7, t).count(), 0);
        EXPECT_TRUE(backoff.IsDue(7, t));
    }
}

TEST(ReloginBackoff, AStableConnectionStartsAfreshAndAnUnknownDeviceIsNeverDelayed)
{
    CReloginBackoff backoff;
    Clock::time_point t{};
    EXPECT_EQ(backoff.Lost(3, t).count(), 0) << "never logged in";
    backoff.LoggedIn(3, t);
    EXPECT_EQ(backoff.Lost(3, t + 10ms), CReloginBackoff::kFirstDelay);
    t += 2s;
    backoff.LoggedIn(3, t);
    // The two seconds in between do not reset the series: only a connection that lasts does, so
    // the second short one doubles the pause.
    EXPECT_EQ(backoff.Lost(3, t + 10ms), 2 * CReloginBackoff::kFirstDelay);
    t += 3s;
    backoff.LoggedIn(3, t);
    t += CReloginBackoff::kStableConnection;
    EXPECT_EQ(backoff.Lost(3, t).count(), 0);
    EXPECT_TRUE(backoff.IsDue(3, t));
    backoff.LoggedIn(3, t);
    EXPECT_EQ(backoff.Lost(3, t + 10ms), CReloginBackoff::kFirstDelay);

    backoff.Forget(3);
    // Only 10 ms after the loss the pause would still be running, so being due shows that Forget
    // dropped it.
    EXPECT_TRUE(backoff.IsDue(3, t + 10ms));
}

} // namespace
