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
