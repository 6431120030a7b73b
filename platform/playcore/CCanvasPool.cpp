/*
 * Finds a reusable picture through Qt's implicit sharing: a pooled QImage with a reference count
 * of one is held by nobody else.
 */
#include "CCanvasPool.h"

#include <algorithm>

QImage CCanvasPool::Take(QSize size, QImage::Format format)
{
    for (const QImage& canvas : m_canvases) {
        if (canvas.isDetached() && canvas.size() == size && canvas.format() == format)
            return canvas;
    }
    QImage fresh(size, format);
    if (m_canvases.size() < kCanvases) {
        m_canvases.push_back(fresh);
    } else {
        auto stale = std::find_if(m_canvases.begin(), m_canvases.end(),
                                  [](const QImage& c) { return c.isDetached(); });
        // When every pooled picture is held outside, the fresh one goes out unpooled and the list
        // stays at three.
        if (stale != m_canvases.end())
            *stale = fresh;
    }
    return fresh;
}

uint8_t* CCanvasPool::Pixels(QImage& canvas)
{
    // Only the pool shares the picture, and it never reads it.
    return const_cast<uint8_t*>(canvas.constBits());
}
