/*
 * Traces the outline counter-clockwise from the top edge, joining four 90 degree arcs of diameter
 * 2 * radius with straight lines. Pixels inside become color1, which a mask shows, and the rest
 * stay color0.
 */
#include "kit/RoundedMask.h"

#include <QPainter>
#include <QPainterPath>

QBitmap roundedMask(const QSize& size, int radius)
{
    const int w = size.width();
    const int h = size.height();
    const int d = 2 * radius;
    QPainterPath path(QPointF(radius, 0));
    path.arcTo(0, 0, d, d, 90, 90);
    path.lineTo(0, h - radius);
    path.arcTo(0, h - d, d, d, 180, 90);
    path.lineTo(w - radius, h);
    path.arcTo(w - d, h - d, d, d, 270, 90);
    path.lineTo(w, radius);
    path.arcTo(w - d, 0, d, d, 0, 90);
    path.closeSubpath();

    QBitmap mask(size);
    mask.fill(Qt::color0);
    QPainter painter(&mask);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(path, Qt::color1);
    return mask;
}
