#pragma once

#include <array>
#include <chrono>
#include <cstddef>

// How many of the pictures decoded for a window over the last second were superseded before it showed
// them. Decode thread only.
class CShowMeter
{
public:
    using Clock = std::chrono::steady_clock;

    // A picture goes to the window; nSuperseded is the window's count of superseded pictures before it.
    void Decoded(Clock::time_point now, long long nSuperseded);
    // A steady stream's last second (at least three quarters of its frame rate decoded) of which more than
    // a third never reached the screen: a window short of time, not one the GUI thread was late for once.
    bool Behind(Clock::time_point now, int nFrameRate, long long nSuperseded);
    void Reset() { m_nCount = 0; }

private:
    struct Entry
    {
        Clock::time_point at;
        long long nSuperseded;
    };
    void DropOlderThanASecond(Clock::time_point now);

    // A second of the fastest stream a port decodes.
    std::array<Entry, 64> m_entries{};
    std::size_t m_nFirst = 0;
    std::size_t m_nCount = 0;
};
