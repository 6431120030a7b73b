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
inline const QColor kGold(0xf2, 0xc2, 0x4b);
inline const QColor kPanel(0x20, 0x25, 0x2d); // the panel colour of the default skin.xml
inline const QColor kMuted(0x8a, 0x94, 0xa3);

// Strokes with round ends and joins, as every skin picture draws them.
inline QPen pen(const QColor& c, qreal w)
{
    return QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A transparent w by h picture that draw paints with antialiasing.
template <typename Draw> QImage painted(int w, int h, const Draw& draw)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    return image;
}

// Writes a picture as PNG into the skin.
inline bool save(const QImage& image, const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// Saves a picture drawn on a w by h canvas at 1x and, beside it as "<name>@2x.png", drawn again at twice
// the size, which Qt picks for icons and style sheets on high-density screens.
template <typename Draw> bool saveBothScales(int w, int h, const Draw& draw, const QString& path)
{
    QString twice = path;
    twice.insert(path.lastIndexOf('.'), QStringLiteral("@2x"));
    return save(painted(w, h, draw), path) && save(painted(2 * w, 2 * h,
                                                           [&](QPainter& p) {
                                                               p.scale(2, 2);
                                                               draw(p);
                                                           }),
                                                   twice);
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

// A disc with a white cross whose arms end inset from its bounds: a close or remove mark.
inline void crossedDisc(QPainter& p, const QRectF& disc, const QColor& fill, qreal inset, qreal width)
{
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawEllipse(disc);
    const QRectF cross = disc.adjusted(inset, inset, -inset, -inset);
    p.setPen(pen(Qt::white, width));
    p.drawLine(cross.topLeft(), cross.bottomRight());
    p.drawLine(cross.topRight(), cross.bottomLeft());
}

// A side panel's toggle: a chevron on a plate midway along a strip of 9 by 192 pixels, pointing across
// it towards its near side (left or up) or its far side.
inline QImage panelArrow(Qt::Orientation strip, bool towardsNear)
{
    const bool vertical = strip == Qt::Vertical;
    const auto at = [vertical](qreal across, qreal along) {
        return vertical ? QPointF(across, along) : QPointF(along, across);
    };
    return painted(vertical ? 9 : 192, vertical ? 192 : 9, [&](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(kPlate);
        p.drawRoundedRect(QRectF(at(0.5, 60), at(8.5, 132)), 3, 3);
        p.setPen(pen(kLight, 1.5));
        const qreal tip = towardsNear ? 2.5 : 6.5;
        const qreal back = towardsNear ? 6.5 : 2.5;
        p.drawPolyline(QPolygonF({at(back, 90), at(tip, 96), at(back, 102)}));
    });
}
