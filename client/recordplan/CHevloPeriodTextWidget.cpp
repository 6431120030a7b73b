/*
 * Draws the hour numbers 0 to 24 with a tall tick under each and a shorter tick at each half hour,
 * all placed afresh from the current width on each paint.
 */
#include "recordplan/CHevloPeriodTextWidget.h"

#include "kit/CStyleManager.h"

#include <QPainter>

namespace {
constexpr int kRulerBottom = 20;
} // namespace

CHevloPeriodTextWidget::CHevloPeriodTextWidget(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CHevloPeriodTextWidget"));
}

void CHevloPeriodTextWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const int b = m_nTimeBeginSpaceX;
    const int span = width() - 2 * b;
    p.setPen(CStyleManager::color(Color_StaticText));
    QFont font(QString(), 9);
    font.setWeight(QFont::Light);
    p.setFont(font);
    for (int i = 0; i <= 48; ++i) {
        const int x = b + span * i / 48;
        if (i % 2) {
            p.drawLine(x, m_nTimePeriodHeight / 2 + m_nTimeTextHeight, x, kRulerBottom);
            continue;
        }
        // Leaving out b centres the 12 pixel label on its tick, since the box then starts 6 pixels
        // left of x.
        p.drawText(QRect(span * i / 48, 0, m_nTimeTextWidth, m_nTimeTextHeight), Qt::AlignCenter,
                   QString::number(i / 2));
        p.drawLine(x, m_nTimeTextHeight, x, kRulerBottom);
    }
}
