/*
 * Works out where windows go on the desktop. placeBeside finds the screen and its free area, then
 * leaves the arithmetic to besideRect, which touches no window or screen.
 */
#include "kit/CenterOnDesktop.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include <algorithm>

QRect desktopGeometry()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->virtualGeometry() : QRect();
}

void centerOnDesktop(QWidget* window)
{
    const QRect desktop = desktopGeometry();
    window->move((desktop.width() - window->width()) / 2, (desktop.height() - window->height()) / 2);
}

void centerOnAvailableArea(QWidget* window)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    const QRect area = screen->availableGeometry();
    window->move(std::max((area.width() - window->width()) / 2, area.left()),
                 std::max((area.height() - window->height()) / 2, area.top()));
}

QPoint besideRect(const QSize& panel, const QRect& anchor, const QRect& area)
{
    // QRect::right() is the last pixel inside, so + 1 gives the first one outside. In an area 1920
    // wide from 0, an anchor from 1500 to 1699 and a panel 300 wide give 1700 + 300 > 1920, so the
    // panel goes left, to 1200.
    int x = anchor.right() + 1;
    if (x + panel.width() > area.right() + 1)
        x = anchor.left() - panel.width() >= area.left() ? anchor.left() - panel.width()
                                                         : area.right() + 1 - panel.width();
    x = std::max(x, area.left());
    // The max with the area's top comes last, so a panel taller than the area keeps its top edge
    // inside.
    const int y = std::max(std::min(anchor.top(), area.bottom() + 1 - panel.height()), area.top());
    return {x, y};
}

void placeBeside(QWidget* window, const QRect& anchor)
{
    QScreen* screen = QGuiApplication::screenAt(anchor.center());
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    window->move(besideRect(window->frameGeometry().size(), anchor, screen->availableGeometry()));
}
