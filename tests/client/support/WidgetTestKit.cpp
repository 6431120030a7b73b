#include "WidgetTestKit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdlib>

namespace WidgetTestKit {

namespace {
constexpr int kPollMs = 5;
} // namespace

void ensureApp()
{
    if (QApplication::instance() != nullptr)
        return;
    static int argc = 1;
    static char name[] = "korvi-client-tests";
    static char* argv[] = {name, nullptr};
    // Never destroyed: Qt's own statics (input devices, fonts) go away at exit and must outlive it.
    static QApplication* app = new QApplication(argc, argv);
    Q_UNUSED(app);
}

bool waitForGui(const std::function<bool()>& condition, std::chrono::milliseconds bound)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() >= bound.count())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, kPollMs);
    }
    return true;
}

void answerNextModal(const std::function<void(QWidget* modal)>& action, std::chrono::milliseconds bound)
{
    auto* timer = new QTimer(qApp);
    auto* clock = new QElapsedTimer;
    clock->start();
    QObject::connect(timer, &QTimer::timeout, timer, [timer, clock, action, bound] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != nullptr && modal->isVisible()) {
            timer->stop();
            timer->deleteLater();
            delete clock;
            action(modal);
            return;
        }
        if (clock->elapsed() >= bound.count()) {
            timer->stop();
            timer->deleteLater();
            delete clock;
            ADD_FAILURE() << "no modal dialog appeared";
        }
    });
    timer->start(kPollMs);
}

QColor pixelAt(QWidget* widget, const QPoint& at)
{
    return widget->grab().toImage().pixelColor(at);
}

bool near(const QColor& a, const QColor& b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

} // namespace WidgetTestKit

WidgetTest::WidgetTest()
{
    qputenv("KORVI_HOME", m_home.path().toLocal8Bit());
    WidgetTestKit::ensureApp();
}

WidgetTest::~WidgetTest()
{
    qunsetenv("KORVI_HOME");
}
