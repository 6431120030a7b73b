#pragma once

// What the scripted operators of the program's tests share.

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

// Hands the first widget `ready` gives to `then` once it is visible, polling from whatever event loop runs.
inline void whenShown(const std::function<QWidget*()>& ready, const std::function<void(QWidget*)>& then)
{
    constexpr int kPollMs = 5;
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, ready, then] {
        QWidget* widget = ready();
        if (widget == nullptr || !widget->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        then(widget);
    });
    timer->start(kPollMs);
}
