/*
 * Paints just the button's icon, centred, at the opacity held in the fader. The fader starts at 0,
 * so nothing is seen until setFader or animateShow raises it.
 */
#include "IconButton.h"

#include <QPainter>
#include <QPropertyAnimation>

namespace {
constexpr int kIconFadeMs = 160;
constexpr int kIconSide = 16;
} // namespace

IconButton::IconButton(QWidget* parent) : QToolButton(parent)
{
    setCursor(Qt::ArrowCursor);
}

void IconButton::setFader(float value)
{
    m_fader = value;
    update();
}

void IconButton::animateShow(bool bVisible)
{
    // No start value is set, so a fade begins at the present opacity; the animation deletes itself
    // when it ends.
    auto* animation = new QPropertyAnimation(this, "fader", this);
    animation->setDuration(kIconFadeMs);
    animation->setEndValue(bVisible ? 1.0f : 0.0f);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void IconButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QIcon::Mode mode = !isEnabled() ? QIcon::Disabled : (isDown() ? QIcon::Selected : QIcon::Normal);
    const QPixmap pixmap = icon().pixmap(QSize(kIconSide, kIconSide), mode, QIcon::Off);
    QRect target = pixmap.rect();
    target.moveCenter(rect().center());
    painter.setOpacity(m_fader);
    painter.drawPixmap(target, pixmap);
}
