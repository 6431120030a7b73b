// The toast under a window manager (openbox on Xvfb): seen over the login dialog when a refused login
// was submitted with Return, above the maximised main window and above a question over it, and a click
// on it reaches the window under it.
#include "kit/FancyMessageBox.h"
#include "mainwnd/CKorviMainWidget.h"
#include "mainwnd/CLoginDlg.h"
#include "mainwnd/CMainTabBar.h"

#include "ProgramOperator.h"
#include "WindowStacking.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

FancyMessageBox* toast()
{
    return FancyMessageBox::Instance();
}

// Shown in full and stacked above the window.
bool ToastSeenOver(const QWidget* window)
{
    return window != nullptr && toast()->isVisible() && toast()->opacity() >= 1.0 &&
           StackedAbove(toast(), window);
}

// Counts the presses that reach a widget of the main window.
class PressCounter : public QObject
{
public:
    int presses = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::MouseButtonPress && widget != nullptr &&
            widget->window() == mainWindow())
            ++presses;
        return false;
    }
};

class ToastStacking : public MaximisedOnX
{};

TEST_F(ToastStacking, ToastsAreSeenOverTheMaximisedWindowAndItsDialogsAndLetClicksThrough)
{
    const auto login = [] { return qobject_cast<CLoginDlg*>(QApplication::activeModalWidget()); };
    PressCounter counter;
    QWidget* question = nullptr;
    QList<Operator::Step> steps = {
        {"the login dialog", [login] { return login() != nullptr; },
         [login] {
             QTest::keyClicks(login()->passwordEdit(), QStringLiteral("wrong"));
             QTest::keyClick(login()->passwordEdit(), Qt::Key_Return);
         }},
        {"the refusal of a login submitted with Return, seen over the dialog",
         [login] { return login() != nullptr && ToastSeenOver(login()); },
         [login] {
             // The password is selected for another try.
             QTest::keyClicks(login()->passwordEdit(), QStringLiteral("qorvu"));
             login()->acceptButton()->click();
         }},
        {"the maximised main window",
         [] {
             return mainWindow() != nullptr && mainWindow()->tabBar()->isMaximized() &&
                    QApplication::activeModalWidget() == nullptr && mainWindow()->isActiveWindow();
         },
         [] { FancyMessageBox::showMessage(QStringLiteral("Saved")); }},
        {"the toast above the maximised main window", [] { return ToastSeenOver(mainWindow()); },
         [] {
             // The operator goes for the control under the toast.
             const QPoint at = toast()->frameGeometry().center();
             QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("mousemove"),
                                                           QString::number(at.x()), QString::number(at.y())});
         }},
        {"the toast making way for the pointer", [] { return !toast()->isVisible(); },
         [&counter] {
             qApp->installEventFilter(&counter);
             QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("click"), QStringLiteral("1")});
         }},
        {"the click where the toast was reaching the main window", [&counter] { return counter.presses > 0; },
         [&counter] {
             qApp->removeEventFilter(&counter);
             QTimer::singleShot(0, qApp, [] { mainWindow()->close(); });
         }},
        {"the close question",
         [&question] {
             question = QApplication::activeModalWidget();
             return question != nullptr && question->isVisible();
         },
         [] { FancyMessageBox::showMessage(QStringLiteral("Over the question")); }},
        {"the toast above the question", [&question] { return ToastSeenOver(question); },
         [&question] {
             for (QAbstractButton* b : question->findChildren<QAbstractButton*>())
                 if (b->text() == QStringLiteral("Yes") && b->isVisible())
                     b->click();
         }},
    };
    const QString failed = RunProgram(steps);
    EXPECT_EQ(failed, QString()) << "the operator waited in vain for " << failed.toStdString();
}

} // namespace
