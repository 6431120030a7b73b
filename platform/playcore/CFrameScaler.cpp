/*
 * Crops, scales and colour-adjusts a decoded frame into the caller's buffer with libswscale. The
 * region becomes whole pixels first, then the cached context is matched to the sizes and formats,
 * and the conversion reads from plane pointers moved to the region's corner. The context is
 * changed by each call, so two threads must not share a scaler at once.
 */
#include "CFrameScaler.h"

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

CFrameScaler::~CFrameScaler()
{
    sws_freeContext(m_sws);
}

bool CFrameScaler::IsPlanar420(int format)
{
    return format == AV_PIX_FMT_YUV420P || format == AV_PIX_FMT_YUVJ420P;
}

bool CFrameScaler::Scale(const AVFrame& frame, const QRect& region, const PlayColor& color, uint8_t* pixels,
                         int stride, QSize size, int format)
{
    int x = 0, y = 0, w = frame.width, h = frame.height;
    if (IsPlanar420(frame.format) && region.isValid()) {
        const auto px = [](int v, int side) { return int(qint64(v) * side / kRegionSpace); };
        // QRect's right and bottom are inclusive, hence the +1 and -1: units 0 to 4095 at width
        // 1920 give pixels 0 to 959, exactly half.
        const QRect r = QRect(QPoint(px(region.left(), w), px(region.top(), h)),
                              QPoint(px(region.right() + 1, w) - 1, px(region.bottom() + 1, h) - 1))
                            .intersected(QRect(0, 0, frame.width, frame.height));
        if (r.width() >= 2 && r.height() >= 2) {
            // Chroma has half the resolution, so the corner must be even: x 101 becomes 100, which
            // is chroma column 50. A region under two pixels either way shows the whole picture.
            x = r.x() & ~1;
            y = r.y() & ~1;
            w = r.width() & ~1;
            h = r.height() & ~1;
        }
    }
    m_sws = sws_getCachedContext(m_sws, w, h, AVPixelFormat(frame.format), size.width(), size.height(),
                                 AVPixelFormat(format), SWS_FAST_BILINEAR, nullptr, nullptr, nullptr);
    if (!m_sws)
        return false;
    if (color.nBrightness != PlayColor::kNeutral || color.nContrast != PlayColor::kNeutral ||
        color.nSaturation != PlayColor::kNeutral) {
        int* inv;
        int* table;
        int srcRange, dstRange, b, c, s;
        // The values are 16.16 fixed point: a contrast of 96 gives 96 * 65536 / 64 = 98304, a
        // factor of 1.5.
        if (sws_getColorspaceDetails(m_sws, &inv, &srcRange, &table, &dstRange, &b, &c, &s) >= 0)
            sws_setColorspaceDetails(m_sws, inv, srcRange, table, dstRange,
                                     ((color.nBrightness - PlayColor::kNeutral) << 16) / 256,
                                     (color.nContrast << 16) / PlayColor::kNeutral,
                                     (color.nSaturation << 16) / PlayColor::kNeutral);
    }
    const uint8_t* src[4] = {frame.data[0], frame.data[1], frame.data[2], nullptr};
    if (x || y) {
        src[0] += y * frame.linesize[0] + x;
        src[1] += (y / 2) * frame.linesize[1] + x / 2;
        src[2] += (y / 2) * frame.linesize[2] + x / 2;
    }
    uint8_t* dst[4] = {pixels, nullptr, nullptr, nullptr};
    const int dstStride[4] = {stride, 0, 0, 0};
    sws_scale(m_sws, src, frame.linesize, 0, h, dst, dstStride);
    return true;
}
