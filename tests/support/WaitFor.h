#pragma once

#include <chrono>
#include <functional>
#include <thread>

// Polls until the condition holds or the bound runs out; the bound only keeps a broken test from
// hanging, it is never what a test asserts about speed.
inline bool WaitFor(const std::function<bool()>& condition,
                    std::chrono::milliseconds bound = std::chrono::milliseconds(10000))
{
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}
