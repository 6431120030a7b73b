#pragma once

#include <atomic>
#include <cstdint>

// Hands out 1, 2, 3, … atomically; wraps modulo 2^32.
struct IDGenerator
{
    std::atomic<uint32_t> id{0};

    uint32_t getId() { return id.fetch_add(1, std::memory_order_relaxed) + 1; }
};
