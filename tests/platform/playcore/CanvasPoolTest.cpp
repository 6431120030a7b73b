/*
 * Checks that a canvas pool reuses the memory of a picture once its holder drops it, and gives out
 * other memory while a picture is still held. Each test compares the addresses from constBits(),
 * which does not detach, and writes only through CCanvasPool::Pixels.
 */
#include "CCanvasPool.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

const QSize kSize(64, 32);
constexpr QImage::Format kFormat = QImage::Format_RGB32;

TEST(CanvasPoolTest, APictureTheWindowLetGoOfIsWrittenAgainInPlace)
{
    CCanvasPool pool;
    QImage first = pool.Take(kSize, kFormat);
    const uchar* pooled = first.constBits();
    uint8_t* pixels = CCanvasPool::Pixels(first);
    EXPECT_EQ(pixels, pooled) << "writing copied the pooled picture";
    std::memset(pixels, 0x5a, std::size_t(first.sizeInBytes()));
    // Drops the test's own reference; while it lasted, the next Take would have to give other
    // memory.
    first = QImage();

    QImage again = pool.Take(kSize, kFormat);
    EXPECT_EQ(again.constBits(), pooled);
    EXPECT_EQ(again.constBits()[again.sizeInBytes() - 1], 0x5a) << "the picture was not the one written";
}

TEST(CanvasPoolTest, APictureStillHeldIsNeverGivenOutAgain)
{
    CCanvasPool pool;
    QImage held = pool.Take(kSize, kFormat);
    CCanvasPool::Pixels(held)[0] = 7;
    // Two rounds more than kCanvases, so the pool has to come round while `held` is still out.
    for (std::size_t i = 0; i < CCanvasPool::kCanvases + 2; ++i) {
        QImage next = pool.Take(kSize, kFormat);
        ASSERT_NE(next.constBits(), held.constBits());
        CCanvasPool::Pixels(next)[0] = 9;
    }
    EXPECT_EQ(held.constBits()[0], 7);

    // Another size or format is another picture.
    const QImage wider = pool.Take(QSize(128, 32), kFormat);
    EXPECT_EQ(wider.size(), QSize(128, 32));
    EXPECT_EQ(pool.Take(kSize, QImage::Format_RGB888).format(), QImage::Format_RGB888);
}

} // namespace
