/*
 * Serves each request from one of twelve FFmpeg buffer pools, whose sizes double from 4 KiB to 8
 * MiB.
 */
#include "CPacketPool.h"

#include <algorithm>
#include <bit>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/buffer.h>
}

CPacketPool::CPacketPool()
{
    for (std::size_t i = 0; i < m_pools.size(); ++i)
        m_pools[i] = av_buffer_pool_init(
            (std::size_t(1) << (kSmallestShift + i)) + AV_INPUT_BUFFER_PADDING_SIZE, nullptr);
}

CPacketPool::~CPacketPool()
{
    for (AVBufferPool*& pool : m_pools)
        av_buffer_pool_uninit(&pool);
}

AVBufferRef* CPacketPool::Take(std::size_t nLen)
{
    // Taking one off keeps an exact power in its own pool: 4096 gives shift 12, 4097 gives 13.
    // Zero is tested first, as it would wrap.
    const int shift = std::max(kSmallestShift, int(std::bit_width(nLen > 0 ? nLen - 1 : 0)));
    if (shift > kLargestShift)
        return nullptr;
    AVBufferPool* pool = m_pools[std::size_t(shift - kSmallestShift)];
    AVBufferRef* buffer = pool ? av_buffer_pool_get(pool) : nullptr;
    if (buffer)
        std::memset(buffer->data + nLen, 0, AV_INPUT_BUFFER_PADDING_SIZE);
    return buffer;
}
