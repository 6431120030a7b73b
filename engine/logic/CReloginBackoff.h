#pragma once

#include <chrono>
#include <cstdint>
#include <map>

// How long a device whose connections keep breaking soon after login, or whose logins keep failing, waits
// before its next relogin. A device that sends malformed data is dropped at once by its library, and an
// unreachable one fails at once; without a growing pause either would be tried several times a second.
// A connection that lasted kStableConnection starts afresh.
// Not thread-safe: the login module guards it with its relogin lists.
class CReloginBackoff
{
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kFirstDelay{1000};
    static constexpr std::chrono::milliseconds kMaxDelay{30000};
    static constexpr std::chrono::milliseconds kStableConnection{10000};

    void LoggedIn(int32_t lDevID, Clock::time_point now);
    // The device's connection broke; the pause before it may be logged in again.
    std::chrono::milliseconds Lost(int32_t lDevID, Clock::time_point now);
    // A relogin failed; the pause before the next attempt.
    std::chrono::milliseconds Failed(int32_t lDevID, Clock::time_point now);
    bool IsDue(int32_t lDevID, Clock::time_point now) const;
    // The earliest time of the next relogin; the clock's minimum for a device without a pause.
    Clock::time_point DueAt(int32_t lDevID) const;
    void Forget(int32_t lDevID);

private:
    struct SState
    {
        Clock::time_point loggedInAt;
        Clock::time_point notBefore;
        std::chrono::milliseconds delay{0};
    };
    static std::chrono::milliseconds Grow(SState& state, Clock::time_point now);
    std::map<int32_t, SState> m_states;
};
