#pragma once

#include <cstdint>
#include <functional>

// Closes live stream links off the caller's thread: a device answers a stream's stop in its own time,
// and the window that asked for the close is free at once. A few workers take the closes, one device's
// in the order given and never two of them at once, so a slow device holds up only its own.
class CLinkCloser
{
public:
    static constexpr int kMaxWorkers = 16;

    // nDevice names the device whose link the job closes.
    static void Close(int64_t nDevice, std::function<void()> job);
    // Until every close handed over so far has ended and its worker is gone; the engine's end waits here
    // before the vendor libraries go.
    static void WaitForAll();
};
