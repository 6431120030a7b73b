#pragma once

#include <QImage>
#include <QSize>

#include <cstddef>
#include <cstdint>
#include <vector>

// A few window-sized pictures reused frame after frame: a picture the window still holds is never
// written, and one it let go of is written again in place, sparing the allocation and page faults of
// a fresh picture.
class CCanvasPool
{
public:
    static constexpr std::size_t kCanvases = 3;

    // A picture of the size and format that no one but the pool holds.
    QImage Take(QSize size, QImage::Format format);
    // The pixels of a taken picture for writing. QImage::bits() would copy a picture the pool still
    // references, every frame, into a buffer the pool never sees again.
    static uint8_t* Pixels(QImage& canvas);

private:
    std::vector<QImage> m_canvases;
};
