/*
 * Runs a one-second fade on a "fader" property and positions and paints the strip that uses it.
 */
#include "EdgeFade.h"

#include <QPainter>
#include <QPixmap>
#include <QPropertyAnimation>
#include <QWidget>

namespace EdgeFade {

QPropertyAnimation* makeFade(QObject* target)
{
    // The target is also the parent, so the animation is deleted with it.
    auto* fade = new QPropertyAnimation(target, "fader", target);
    fade->setDuration(kFadeMs);
    fade->setEndValue(0.0F);
    return fade;
}

void startFade(QPropertyAnimation* fade, float from)
{
    // Stopping first lets a running fade begin again with its full duration.
    fade->stop();
    fade->setStartValue(from);
    fade->start();
}

void placeAtRightEdge(QWidget* widget, const QWidget* host, const QSize& size)
{
    widget->resize(size);
    if (host == nullptr)
        return;
    // A host of 800 by 600 and a size of 20 by 100 give the point (780, 250).
    const QPoint at = host->mapToGlobal(
        QPoint(host->width() - size.width(), (host->height() - size.height()) / 2));
    // A child widget is moved in its parent's coordinates, a window in global ones.
    widget->move(widget->parentWidget() != nullptr && !widget->isWindow()
                     ? widget->parentWidget()->mapFromGlobal(at)
                     : at);
}

void paintArrow(QPainter& painter, int stripHeight)
{
    const QPixmap arrow(QStringLiteral(":/resources/images/arrow_left.png"));
    painter.drawPixmap(QRect(QPoint(0, (stripHeight - arrow.height()) / 2), arrow.size()), arrow);
}

} // namespace EdgeFade
