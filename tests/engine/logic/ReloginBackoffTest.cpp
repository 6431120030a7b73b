#include "logic/CReloginBackoff.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace std::chrono_literals;
using Clock = CReloginBackoff::Clock;

TEST(ReloginBackoff, ConnectionsBreakingSoonAfterLoginDoubleThePauseUpToItsBound)
{
    CReloginBackoff backoff;
    Clock::time_point t{};
    std::chrono::milliseconds expected = CReloginBackoff::kFirstDelay;
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(backoff.IsDue(7, t));
        backoff.LoggedIn(7, t);
        t += 50ms;
        EXPECT_EQ(backoff.Lost(7, t), expected);
        EXPECT_FALSE(backoff.IsDue(7, t + expected - 1ms));
        t += expected;
        expected = std::min(expected * 2, CReloginBackoff::kMaxDelay);
    }
    EXPECT_EQ(expected, CReloginBackoff::kMaxDelay);
    // Another device is never held back by this one.
    EXPECT_TRUE(backoff.IsDue(8, t - 1ms));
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
    EXPECT_EQ(backoff.Lost(3, t + 10ms), 2 * CReloginBackoff::kFirstDelay);
    t += 3s;
    backoff.LoggedIn(3, t);
    t += CReloginBackoff::kStableConnection;
    EXPECT_EQ(backoff.Lost(3, t).count(), 0);
    EXPECT_TRUE(backoff.IsDue(3, t));
    backoff.LoggedIn(3, t);
    EXPECT_EQ(backoff.Lost(3, t + 10ms), CReloginBackoff::kFirstDelay);

    backoff.Forget(3);
    EXPECT_TRUE(backoff.IsDue(3, t + 10ms));
}

} // namespace
