// Korvi with an operator who logs in as the administrator and then waits to be ended by a signal. Prints
// "operator: ready" once the program runs with its main window shown or, with the argument "ask",
// "operator: asked" once the operator's close has put its question up.
#include "app/KorviMain.h"
#include "mainwnd/CKorviMainWidget.h"
#include "mainwnd/CLoginDlg.h"

#include "WhenShown.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QThread>
#include <QToolButton>

#include <cstdio>
#include <cstring>

namespace {

// The main window once the start-up has reached its event loop, not before.
QWidget* MainWindow()
{
    if (QThread::currentThread()->loopLevel() != 1)
        return nullptr;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* widget : windows) {
        auto* window = qobject_cast<CKorviMainWidget*>(widget);
        if (window && window->getCurrentWidgetType() == Korvi_MainWidgetType_Main)
            return window;
    }
    return nullptr;
}

void Say(const char* what)
{
    std::printf("operator: %s\n", what);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char* argv[])
{
    const bool ask = argc > 1 && std::strcmp(argv[1], "ask") == 0;
    int programArgc = 1;
    return KorviMain(programArgc, argv, [ask] {
        whenShown([] { return qobject_cast<CLoginDlg*>(QApplication::activeModalWidget()); },
                  [](QWidget* widget) {
                      auto* login = static_cast<CLoginDlg*>(widget);
                      QTest::keyClicks(login->passwordEdit(), QStringLiteral("qorvu"));
                      login->acceptButton()->click();
                  });
        whenShown(&MainWindow, [ask](QWidget* window) {
            if (!ask) {
                Say("ready");
                return;
            }
            whenShown([] { return QApplication::activeModalWidget(); }, [](QWidget*) { Say("asked"); });
            QMetaObject::invokeMethod(window, &QWidget::close, Qt::QueuedConnection);
        });
    });
}
