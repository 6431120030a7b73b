/*
 * Draws a small picture of a window layout on a tool button, so the preview stays clickable.
 * setWindowMode stores the window count and schedules a repaint, and paintEvent picks the split
 * lines from it.
 */
#include "tour/CTourNodeWnd.h"

#include <QPainter>

#include <cmath>

CTourNodeWnd::CTourNodeWnd(QWidget* parent) : QToolButton(parent)
{
    setObjectName(QStringLiteral("TourNodeWnd"));
}

void CTourNodeWnd::setWindowMode(int count)
{
    m_nWndMode = count;
    update();
}

void CTourNodeWnd::paintEvent(QPaintEvent* event)
{
    {
        // The enclosing block ends this painter before the base class paints, since a widget may
        // have only one active painter at a time.
        QPainter painter(this);
        const int w = width();
        const int h = height();
        painter.fillRect(rect(), Qt::gray);
        painter.setPen(Qt::white);
        switch (m_nWndMode) {
        case 4:
        case 9:
        case 16:
        case 25:
        case 36:
        case 64: {
            // Square layouts have k windows per side: 16 gives k = 4. Multiplying before dividing
            // limits rounding, so a height of 115 gives lines at 28, 57, 86 and 115, the last on
            // the edge.
            const int k = static_cast<int>(std::sqrt(static_cast<double>(m_nWndMode)));
            for (int i = 1; i <= k; ++i)
                painter.drawLine(0, i * h / k, w, i * h / k);
            for (int i = 1; i <= k; ++i)
                painter.drawLine(i * w / k, 0, i * w / k, h);
            break;
        }
        // One large window of two thirds each way, two to its right and three below make six.
        case 6:
            painter.drawLine(2 * w / 3, h / 3, w, h / 3);
            painter.drawLine(0, 2 * h / 3, w, 2 * h / 3);
            painter.drawLine(w / 3, 2 * h / 3, w / 3, h);
            painter.drawLine(2 * w / 3, 0, 2 * w / 3, h);
            break;
        // One large window of three quarters each way, three to its right and four below make
        // eight.
        case 8:
            painter.drawLine(3 * w / 4, h / 4, w, h / 4);
            painter.drawLine(3 * w / 4, 2 * h / 4, w, 2 * h / 4);
            painter.drawLine(0, 3 * h / 4, w, 3 * h / 4);
            painter.drawLine(w / 4, 3 * h / 4, w / 4, h);
            painter.drawLine(2 * w / 4, 3 * h / 4, 2 * w / 4, h);
            painter.drawLine(3 * w / 4, 0, 3 * w / 4, h);
            break;
        // Other counts, such as 1, get no split lines.
        default:
            break;
        }
    }
    QToolButton::paintEvent(event);
}
