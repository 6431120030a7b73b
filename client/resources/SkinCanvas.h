#pragma once

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QString>

#include <cstdio>

// The skin's palette, shared by every set of pictures.
inline const QColor kLight(0xdf, 0xe6, 0xee);
inline const QColor kAccent(0x2f, 0x80, 0xed);
inline const QColor kFrame(0x3a, 0x43, 0x50);
inline const QColor kPlate(0x2e, 0x36, 0x42);
inline const QColor kDanger(0xe0, 0x4f, 0x4f);
inline const QColor kGo(0x3c, 0xc8, 0x6e);

// Strokes with round ends and joins, as every skin picture draws them.
inline QPen pen(const QColor& c, qreal w)
{
    return QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A filled shape's rim is its fill darkened.
inline void outlinedFill(QPainter& p, const QColor& fill, int darker)
{
    p.setPen(pen(fill.darker(darker), 1));
    p.setBrush(fill);
}

// A disc with a white plus whose arms reach arm from its centre: an "add" mark.
inline void plusBadge(QPainter& p, const QPointF& centre, qreal radius, const QColor& fill, qreal arm,
                      qreal width)
{
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawEllipse(centre, radius, radius);
    p.setPen(pen(Qt::white, width));
    p.drawLine(centre - QPointF(0, arm), centre + QPointF(0, arm));
    p.drawLine(centre - QPointF(arm, 0), centre + QPointF(arm, 0));
}

// A transparent picture to paint on, and its writing as PNG into the skin.
inline QImage canvas(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

inline bool save(const QImage& image, const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// A canvas of w by h that draw paints with antialiasing.
template <typename Draw> QImage painted(int w, int h, const Draw& draw)
{
    QImage image = canvas(w, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    return image;
}
