/*
 * Lets a test drive Qt widgets from the GUI thread without blocking on them. The answering calls
 * arm a polling timer and return; the test then opens its dialog or menu, and the event loop it
 * runs ticks the timer, which hands the widget to the action. They must therefore be called before
 * the opening call, and whatever pointers they get must live until the answer. The application
 * object and KORVI_HOME are process-wide, so fixtures share the first and take turns with the
 * second.
 */
#include "WidgetTestKit.h"

#include "core/CAppVersionInfo.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QTest>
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
    // QApplication keeps references to argc and argv for its whole life, so both need static
    // storage.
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
    // The condition is tested before the clock, so one that already holds succeeds without running
    // any events, even with a zero bound.
    while (!condition()) {
        if (clock.elapsed() >= bound.count())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, kPollMs);
    }
    return true;
}

namespace {

// Polls until `ready` gives a widget, then hands it to the action; a widget that never comes is a
// test failure after the bound.
void answerWhen(const std::function<QWidget*()>& ready, const std::function<void(QWidget*)>& action,
                std::chrono::milliseconds bound, const char* missing)
{
    // Owned by the application and not by the caller, because the caller has returned long before
    // the timer fires.
    auto* timer = new QTimer(qApp);
    auto* clock = new QElapsedTimer;
    clock->start();
    QObject::connect(timer, &QTimer::timeout, timer, [timer, clock, ready, action, bound, missing] {
        QWidget* widget = ready();
        if (widget != nullptr && widget->isVisible()) {
            // Stopped before the action runs: an action may spin an event loop of its own, and
            // another tick there would use the deleted clock.
            timer->stop();
            timer->deleteLater();
            delete clock;
            action(widget);
            return;
        }
        if (clock->elapsed() >= bound.count()) {
            timer->stop();
            timer->deleteLater();
            delete clock;
            ADD_FAILURE() << missing;
        }
    });
    timer->start(kPollMs);
}

} // namespace

void answerNextModal(const std::function<void(QWidget* modal)>& action, std::chrono::milliseconds bound)
{
    answerWhen([] { return QApplication::activeModalWidget(); }, action, bound, "no modal dialog appeared");
}

void answerNextBox(const QString& button, QString* asked, std::chrono::milliseconds bound)
{
    answerNextModal(
        [button, asked](QWidget* box) {
            if (asked != nullptr)
                if (auto* text = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
                    *asked = text->text();
            // The match is exact, so a mnemonic's ampersand counts as part of the text.
            for (QAbstractButton* b : box->findChildren<QAbstractButton*>())
                if (b->text() == button && b->isVisible())
                    return QTest::mouseClick(b, Qt::LeftButton);
            ADD_FAILURE() << "no button " << button.toStdString();
        },
        bound);
}

void answerNextPopup(const QString& entry, QStringList* seen, std::chrono::milliseconds bound)
{
    // A popup that is not a menu, such as a combo box list, casts to null and the polling goes on.
    answerWhen([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); },
               [entry, seen](QWidget* popup) {
                   auto* menu = static_cast<QMenu*>(popup);
                   QAction* chosen = nullptr;
                   for (QAction* action : menu->actions()) {
                       if (seen)
                           *seen << action->text();
                       // There is no early exit, so `seen` gets every entry; among equal texts the
                       // last one is triggered.
                       if (action->text() == entry)
                           chosen = action;
                   }
                   if (chosen)
                       chosen->activate(QAction::Trigger);
                   menu->close();
               },
               bound, "no popup menu appeared");
}

void retype(QLineEdit* edit, const QString& text)
{
    edit->selectAll();
    // An empty text sends no keys, so the old contents would stay, merely selected.
    QTest::keyClicks(edit, text);
}

QColor pixelAt(QWidget* widget, const QPoint& at)
{
    return widget->grab().toImage().pixelColor(at);
}

bool near(const QColor& a, const QColor& b, int tolerance)
{
    // Alpha is ignored and the limit is inclusive: with tolerance 40, a channel of 215 still
    // matches 255.
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

} // namespace WidgetTestKit

WidgetTest::WidgetTest()
{
    // Set before the application and the derived fixture's members are built, so they already see
    // this home.
    qputenv("KORVI_HOME", m_home.path().toLocal8Bit());
    WidgetTestKit::ensureApp();
}

WidgetTest::~WidgetTest()
{
    // A window that asked for the version started the update check, which reads the test's home.
    CAppVersionInfo::Uninstance();
    qunsetenv("KORVI_HOME");
}
