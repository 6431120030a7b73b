/*
 * Derives panel shades from one shared base colour and paints gradients, arrows, shadowed icons
 * and stretched frame images. Highlight, shadow and border are computed from the base on each
 * call, so a new base counts from the next paint. Gradients, arrows and icons are painted into
 * pixmaps kept in QPixmapCache and painted again when an entry has been dropped. The gradient keys
 * contain the base colour, so changing it leads to new entries.
 */
#include "kit/StyleHelper.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmapCache>
#include <QStyleOption>
#include <QWidget>

namespace Utils {

namespace {
constexpr int kLightFactor = 230;

// Works in HSV so that the hue stays put, and caps saturation and value at 255, the most setHsv
// accepts. From the starting base of value 102, a factor of 0.5 gives 51 and 1.16 gives 118.
QColor withValue(const QColor& color, qreal factor, qreal saturation = 1.0)
{
    QColor result;
    result.setHsv(color.hue(), std::min(255, int(color.saturation() * saturation)),
                  std::min(255, int(color.value() * factor)));
    return result;
}

// Paints a gradient once into a pixmap cached under the key, then draws it.
template <typename Paint>
void cachedPaint(QPainter* painter, const QRect& spanRect, const QRect& clipRect, const QString& key,
                 Paint paint)
{
    // The pixmap has the clip's size and is painted from 0,0; the position comes in only when it
    // is drawn, so one entry serves several places. The key must therefore name whatever else
    // changes the picture.
    QPixmap pixmap;
    if (!QPixmapCache::find(key, &pixmap)) {
        pixmap = QPixmap(clipRect.size());
        QPainter p(&pixmap);
        paint(&p, QRect(0, 0, clipRect.width(), clipRect.height()), spanRect);
        p.end();
        QPixmapCache::insert(key, pixmap);
    }
    painter->drawPixmap(clipRect.topLeft(), pixmap);
}
} // namespace

QColor StyleHelper::m_baseColor(0x66, 0x66, 0x66);

QPalette StyleHelper::sidebarFontPalette(const QPalette& original)
{
    QPalette palette = original;
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        palette.setColor(QPalette::Active, role, original.color(QPalette::Active, role).darker(200));
    return palette;
}

QColor StyleHelper::panelTextColor(bool lightColored)
{
    return lightColored ? Qt::black : Qt::white;
}

QColor StyleHelper::baseColor(bool lightColored)
{
    return lightColored ? m_baseColor.lighter(kLightFactor) : m_baseColor;
}

QColor StyleHelper::highlightColor(bool lightColored)
{
    return withValue(baseColor(lightColored), lightColored ? 1.06 : 1.16);
}

QColor StyleHelper::shadowColor(bool lightColored)
{
    return withValue(baseColor(lightColored), 0.7, 1.1);
}

QColor StyleHelper::borderColor(bool lightColored)
{
    return withValue(baseColor(lightColored), 0.5);
}

void StyleHelper::setBaseColor(const QColor& color)
{
    QColor base;
    // Squeezes the value into 64 to 149: black gives 64, white gives 64 + 255 / 3 = 149. This
    // leaves the derived shades room to be both lighter and darker than the base.
    base.setHsv(color.hue(), int(color.saturation() * 0.7), 64 + color.value() / 3);
    if (base.isValid() && base != m_baseColor) {
        m_baseColor = base;
        for (QWidget* w : QApplication::topLevelWidgets())
            w->update();
    }
}

// The factor is colorA's share in percent, from 0 to 100, and colorB gets the rest. Each product
// is divided separately in integers: 102 and 244 at factor 25 give 25 + 183 = 208. Alpha is not
// mixed; the result is opaque.
QColor StyleHelper::mergedColors(const QColor& colorA, const QColor& colorB, int factor)
{
    const int max = 100;
    QColor merged;
    merged.setRed((colorA.red() * factor) / max + (colorB.red() * (max - factor)) / max);
    merged.setGreen((colorA.green() * factor) / max + (colorB.green() * (max - factor)) / max);
    merged.setBlue((colorA.blue() * factor) / max + (colorB.blue() * (max - factor)) / max);
    return merged;
}

void StyleHelper::verticalGradient(QPainter* painter, const QRect& spanRect, const QRect& clipRect,
                                   bool lightColored)
{
    const QColor key = baseColor(lightColored);
    const QString name = QString::asprintf("mh_vertical %d %d %d %d %d", spanRect.width(), spanRect.height(),
                                           clipRect.width(), clipRect.height(), key.rgb());
    cachedPaint(painter, spanRect, clipRect, name,
                [lightColored](QPainter* p, const QRect& rect, const QRect&) {
                    // Runs from right to left, so position 0 is the highlight at the right edge
                    // and position 1 the shadow at the left.
                    QLinearGradient grad(rect.topRight(), rect.topLeft());
                    grad.setColorAt(0, highlightColor(lightColored).lighter(117));
                    grad.setColorAt(1, shadowColor(lightColored).darker(109));
                    p->fillRect(rect, grad);
                    p->setPen(QColor(255, 255, 255, 80));
                    p->drawLine(rect.topRight(), rect.bottomRight());
                    p->setPen(QColor(0, 0, 0, 90));
                    p->drawLine(rect.topLeft(), rect.bottomLeft());
                });
}

void StyleHelper::horizontalGradient(QPainter* painter, const QRect& spanRect, const QRect& clipRect,
                                     bool lightColored)
{
    const QColor key = baseColor(lightColored);
    // The light flag belongs in the key because the two modes take different branches below, not
    // just different colours.
    const QString name =
        QString::asprintf("mh_horizontal %d %d %d %d %d %d", spanRect.width(), spanRect.height(),
                          clipRect.width(), clipRect.height(), key.rgb(), int(lightColored));
    cachedPaint(painter, spanRect, clipRect, name,
                [lightColored](QPainter* p, const QRect& rect, const QRect&) {
                    QLinearGradient grad(rect.topLeft(), rect.bottomLeft());
                    if (lightColored) {
                        grad.setColorAt(0, QColor(0xF0, 0xF0, 0xF0));
                        grad.setColorAt(1, QColor(0xCF, 0xCF, 0xCF));
                    } else {
                        grad.setColorAt(0, highlightColor().lighter(120));
                        // For a bar of exactly 24 pixels, two stops 0.001 apart make a hard step
                        // about 10 pixels down; other heights get a smooth fall from highlight to
                        // shadow.
                        if (rect.height() == navigationWidgetHeight()) {
                            grad.setColorAt(0.4, highlightColor());
                            grad.setColorAt(0.401, baseColor());
                        }
                        grad.setColorAt(1, shadowColor());
                    }
                    p->fillRect(rect, grad);
                    QLinearGradient shine(rect.topLeft(), rect.topRight());
                    shine.setColorAt(0, QColor(0, 0, 0, 30));
                    QColor middle = highlightColor().lighter(130);
                    middle.setAlpha(100);
                    shine.setColorAt(0.7, middle);
                    shine.setColorAt(1, QColor(0, 0, 0, 40));
                    p->fillRect(rect, shine);
                });
}

void StyleHelper::menuGradient(QPainter* painter, const QRect& spanRect, const QRect& clipRect)
{
    const QString name = QString::asprintf("mh_menu %d %d %d %d %d", spanRect.width(), spanRect.height(),
                                           clipRect.width(), clipRect.height(), baseColor().rgb());
    cachedPaint(painter, spanRect, clipRect, name, [](QPainter* p, const QRect& rect, const QRect&) {
        QLinearGradient grad(rect.topLeft(), rect.topRight());
        const QColor menuColor = mergedColors(baseColor(), QColor(244, 244, 244), 25);
        grad.setColorAt(0, menuColor.lighter(112));
        grad.setColorAt(1, menuColor);
        p->fillRect(rect, grad);
    });
}

void StyleHelper::drawArrow(QStyle::PrimitiveElement element, QPainter* painter, const QStyleOption* option)
{
    const QRect r = option->rect;
    const bool enabled = option->state & QStyle::State_Enabled;
    // The sunken state is not in the key and is cleared before painting, so a pressed and a
    // released button share one picture.
    const QString key = QString::asprintf("arrow-%s-%d-%d-%d-%lld", "$qt_ia", int(enabled), r.width(),
                                          r.height(), qint64(element));
    QPixmap pixmap;
    if (!QPixmapCache::find(key, &pixmap)) {
        pixmap = QPixmap(r.size());
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        QStyleOption tweak = *option;
        tweak.state &= ~QStyle::State_Sunken;
        // Two passes give an engraved look: a faint black arrow one pixel lower, then the visible
        // one over it.
        tweak.rect = QRect(0, 1, r.width(), r.height());
        tweak.palette.setColor(QPalette::ButtonText, QColor(0, 0, 0, 100));
        QApplication::style()->drawPrimitive(element, &tweak, &p);
        tweak.rect.moveTop(0);
        tweak.palette.setColor(QPalette::ButtonText,
                               enabled ? QColor(255, 255, 255, 210) : QColor(150, 150, 150, 150));
        QApplication::style()->drawPrimitive(element, &tweak, &p);
        p.end();
        QPixmapCache::insert(key, pixmap);
    }
    painter->drawPixmap(r.topLeft(), pixmap);
}

void StyleHelper::drawIconWithShadow(const QIcon& icon, const QRect& rect, QPainter* painter,
                                     QIcon::Mode mode, int radius, const QColor& color, const QPoint& offset)
{
    const QSize size = icon.actualSize(rect.size());
    const QString key =
        QStringLiteral("icon %0 %1 %2").arg(icon.cacheKey()).arg(int(mode)).arg(rect.height());
    QPixmap cache;
    if (!QPixmapCache::find(key, &cache)) {
        QImage image = icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        if (mode == QIcon::Disabled) {
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    const QRgb c = image.pixel(x, y);
                    // The weights add up to 32, so white stays 255 and pure red becomes 255 * 11 /
                    // 32 = 87. Alpha is kept, which preserves the icon's outline.
                    const int grey = (qRed(c) * 11 + qGreen(c) * 16 + qBlue(c) * 5) / 32;
                    image.setPixel(x, y, qRgba(grey, grey, grey, qAlpha(c)));
                }
            }
        }
        // Room for the spread plus the offset: radius 3 gives a margin of 6, and the default
        // offset reaches 3 + 2 = 5. An offset larger than the radius would be clipped.
        const int margin = radius * 2;
        QImage shadow(image.size() + QSize(margin * 2, margin * 2), QImage::Format_ARGB32_Premultiplied);
        shadow.fill(Qt::transparent);
        QPainter p(&shadow);
        // A soft shadow: the icon's shape in the shadow colour, spread over a few offsets.
        QImage shape = image;
        // Painting on the shape detaches it from the shared image data, so the icon drawn last
        // keeps its own colours.
        tintImage(shape, color);
        for (int dx = -radius; dx <= radius; ++dx)
            for (int dy = -radius; dy <= radius; ++dy) {
                // Radius 3 makes 7 * 7 = 49 copies at 2 / 49 opacity each; they build up where
                // they overlap and fade towards the rim.
                p.setOpacity(1.0 / ((2 * radius + 1) * (2 * radius + 1)) * 2);
                // The vertical offset is subtracted, so the default of -2 moves the shadow down by
                // two pixels.
                p.drawImage(margin + dx + offset.x(), margin + dy - offset.y(), shape);
            }
        p.setOpacity(1.0);
        p.drawImage(margin, margin, image);
        p.end();
        cache = QPixmap::fromImage(shadow);
        QPixmapCache::insert(key, cache);
    }
    const QRect target(rect.center() - QPoint(cache.width() / 2, cache.height() / 2), cache.size());
    painter->drawPixmap(target, cache);
}

void StyleHelper::tintImage(QImage& image, const QColor& tintColor)
{
    QPainter p(&image);
    // SourceIn multiplies the tint's alpha with the image's own: under a tint of alpha 130 an
    // opaque pixel ends at 130 and a clear one stays clear.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(image.rect(), tintColor);
}

// Draws the image in nine parts: corners keep their size, edges stretch in one direction, the
// middle in both. A 30 pixel wide image with 10 left and right, drawn 100 wide, has its middle 10
// pixels stretched to 80. With zero margins the whole image is the middle.
void StyleHelper::drawCornerImage(const QImage& image, QPainter* painter, const QRect& rect, int left,
                                  int top, int right, int bottom)
{
    const QSize size = image.size();
    const int w = size.width(), h = size.height();
    auto part = [&](const QRect& target, const QRect& source) {
        if (target.isValid() && source.isValid())
            painter->drawImage(target, image, source);
    };
    part(QRect(rect.left(), rect.top(), left, top), QRect(0, 0, left, top));
    part(QRect(rect.left() + left, rect.top(), rect.width() - left - right, top),
         QRect(left, 0, w - left - right, top));
    // QRect::right() is left + width - 1, so the + 1 makes this part end on the last pixel column;
    // bottom() works alike.
    part(QRect(rect.right() - right + 1, rect.top(), right, top), QRect(w - right, 0, right, top));
    part(QRect(rect.left(), rect.top() + top, left, rect.height() - top - bottom),
         QRect(0, top, left, h - top - bottom));
    part(QRect(rect.left() + left, rect.top() + top, rect.width() - left - right,
               rect.height() - top - bottom),
         QRect(left, top, w - left - right, h - top - bottom));
    part(QRect(rect.right() - right + 1, rect.top() + top, right, rect.height() - top - bottom),
         QRect(w - right, top, right, h - top - bottom));
    part(QRect(rect.left(), rect.bottom() - bottom + 1, left, bottom), QRect(0, h - bottom, left, bottom));
    part(QRect(rect.left() + left, rect.bottom() - bottom + 1, rect.width() - left - right, bottom),
         QRect(left, h - bottom, w - left - right, bottom));
    part(QRect(rect.right() - right + 1, rect.bottom() - bottom + 1, right, bottom),
         QRect(w - right, h - bottom, right, bottom));
}

} // namespace Utils
