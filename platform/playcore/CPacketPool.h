#pragma once

#include <array>
#include <cstddef>

struct AVBufferPool;
struct AVBufferRef;

// Padded buffers for frames on their way to the decoder, one pool per power-of-two size: a steady
// stream's frames go into buffers its earlier frames gave back, with no allocation or fresh pages. Safe
// from any thread; a buffer may outlive the pool.
class CPacketPool
{
public:
    CPacketPool();
    ~CPacketPool();
    CPacketPool(const CPacketPool&) = delete;
    CPacketPool& operator=(const CPacketPool&) = delete;

    static constexpr int kLargestShift = 23;
    static constexpr std::size_t kLargest = std::size_t(1) << kLargestShift;

    // A buffer of at least nLen bytes, then the decoder's padding, which is zeroed; null beyond kLargest
    // or when none can be had.
    AVBufferRef* Take(std::size_t nLen);

private:
    static constexpr int kSmallestShift = 12;

    std::array<AVBufferPool*, kLargestShift - kSmallestShift + 1> m_pools{};
};
