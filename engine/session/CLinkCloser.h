#pragma once

#include <functional>

// Closes live stream links off the caller's thread: a device answers a stream's stop in its own time,
// and the window that asked for the close is free at once.
class CLinkCloser
{
public:
    static void Close(std::function<void()> job);
    // Until every close handed over so far has ended; the engine's end waits here before the vendor
    // libraries go.
    static void WaitForAll();
};
