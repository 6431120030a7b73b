#include "CPacketPool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/buffer.h>
}

namespace {

struct Unref
{
    void operator()(AVBufferRef* b) const { av_buffer_unref(&b); }
};
using Buffer = std::unique_ptr<AVBufferRef, Unref>;

bool PaddingZeroed(const AVBufferRef& b, std::size_t nLen)
{
    for (std::size_t i = 0; i < AV_INPUT_BUFFER_PADDING_SIZE; ++i) {
        if (b.data[nLen + i] != 0)
            return false;
    }
    return true;
}

TEST(PacketPoolTest, AFrameGivenBackIsReusedForTheNextOfItsSizeWithFreshPadding)
{
    CPacketPool pool;
    // A sub-stream frame, a main-stream key frame and sizes at the edges of a power of two.
    for (const std::size_t len :
         {std::size_t(1), std::size_t(2500), std::size_t(4096), std::size_t(4097), std::size_t(180000)}) {
        Buffer first(pool.Take(len));
        ASSERT_TRUE(first) << len;
        ASSERT_GE(std::size_t(first->size), len + AV_INPUT_BUFFER_PADDING_SIZE) << len;
        EXPECT_TRUE(PaddingZeroed(*first, len)) << len;
        const uint8_t* pooled = first->data;
        // The frame's bytes and whatever the decoder left in the padding.
        std::memset(first->data, 0x5a, std::size_t(first->size));
        first.reset();

        Buffer again(pool.Take(len));
        ASSERT_TRUE(again) << len;
        EXPECT_EQ(again->data, pooled) << len << ": a fresh buffer for a steady stream";
        EXPECT_TRUE(PaddingZeroed(*again, len)) << len;
    }
}

TEST(PacketPoolTest, ABufferStillHeldIsNeverGivenOutAndMayOutliveThePool)
{
    auto pool = std::make_unique<CPacketPool>();
    Buffer held(pool->Take(3000));
    ASSERT_TRUE(held);
    held->data[0] = 7;
    for (int i = 0; i < 4; ++i) {
        Buffer next(pool->Take(3000));
        ASSERT_TRUE(next);
        ASSERT_NE(next->data, held->data);
        next->data[0] = 9;
    }
    EXPECT_EQ(held->data[0], 7);

    // Beyond the largest frame there is no buffer.
    EXPECT_EQ(pool->Take(CPacketPool::kLargest + 1), nullptr);

    // The port may go while the decoder still holds its last frame.
    pool.reset();
    EXPECT_EQ(held->data[0], 7);
}

} // namespace
