#pragma once

#include <chrono>
#include <cstdint>

namespace talpin {

// Milliseconds of the monotonic clock, for deadlines.
inline int64_t NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace talpin
