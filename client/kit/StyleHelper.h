/*
 * Static helpers around one piece of shared state, the base colour. The shade getters compute from
 * it, the gradients are painted with those shades, and setBaseColor replaces it for the whole
 * program. The painting calls belong on the GUI thread, since they use pixmaps and the
 * application's style.
 */
#pragma once

#include <QColor>
#include <QIcon>
#include <QPalette>
#include <QStyle>

class QPainter;
class QRect;

namespace Utils {

// Colours and cached gradient, arrow and icon painting of the action bar's panels.
class StyleHelper
{
public:
    // horizontalGradient compares with this height to choose its stepped gradient, so changing it
    // moves that look to other bars.
    static int navigationWidgetHeight() { return 24; }
    static bool usePixmapCache() { return true; }
    static qreal sidebarFontSize() { return 10; }
    static QPalette sidebarFontPalette(const QPalette& original);

    static QColor panelTextColor(bool lightColored = false);
    static QColor baseColor(bool lightColored = false);
    static QColor highlightColor(bool lightColored = false);
    static QColor shadowColor(bool lightColored = false);
    static QColor borderColor(bool lightColored = false);
    static void setBaseColor(const QColor& color);
    // The factor is colorA's percentage; the default of 50 mixes both evenly.
    static QColor mergedColors(const QColor& colorA, const QColor& colorB, int factor = 50);

    static void verticalGradient(QPainter* painter, const QRect& spanRect, const QRect& clipRect,
                                 bool lightColored = false);
    static void horizontalGradient(QPainter* painter, const QRect& spanRect, const QRect& clipRect,
                                   bool lightColored = false);
    static void menuGradient(QPainter* painter, const QRect& spanRect, const QRect& clipRect);

    static void drawArrow(QStyle::PrimitiveElement element, QPainter* painter, const QStyleOption* option);
    static void drawIconWithShadow(const QIcon& icon, const QRect& rect, QPainter* painter, QIcon::Mode mode,
                                   int radius = 3, const QColor& color = QColor(0, 0, 0, 130),
                                   const QPoint& offset = QPoint(1, -2));
    static void tintImage(QImage& image, const QColor& tintColor);
    static void drawCornerImage(const QImage& image, QPainter* painter, const QRect& rect, int left = 0,
                                int top = 0, int right = 0, int bottom = 0);

private:
    // Starts as the grey 0x66 and is changed through setBaseColor, which also repaints the
    // top-level windows.
    static QColor m_baseColor;
};

} // namespace Utils
