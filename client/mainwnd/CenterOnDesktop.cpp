/*
 * Centres a window by the size of the virtual desktop, which spans all screens; without a primary
 * screen that size is empty.
 */
#include "mainwnd/CenterOnDesktop.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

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
