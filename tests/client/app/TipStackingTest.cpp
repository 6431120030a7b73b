// The alarm tip under a window manager (openbox on Xvfb): above the main window also when it is
// maximised, below the dialogs opened over it, and a click opens the alarm list.
#include "kit/FunctionWidget.h"
#include "mainwnd/CDesktopInfoTipWidget.h"
#include "mainwnd/CKorviMainWidget.h"
#include "mainwnd/CMainTabBar.h"

#include "ProgramOperator.h"
#include "WindowStacking.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class TipStacking : public MaximisedOnX
{};

TEST_F(TipStacking, TheTipStaysAboveTheMaximisedMainWindowAndBelowItsDialogsAndOpensTheAlarmListOnAClick)
{
    // Set by the condition of the last step and used by its action, so it must outlive the list of
    // steps.
    QWidget* dialog = nullptr;
    QList<Operator::Step> steps = {LoginStep()};
    steps.append({"the tip above the maximised main window",
                  [] {
                      CKorviMainWidget* window = mainWindow();
                      // The null checks come first because StackedAbove reads the window ids of
                      // both. The condition may be tried before either window exists.
                      return window != nullptr && shownTip() != nullptr && window->tabBar()->isMaximized() &&
                             StackedAbove(shownTip(), window);
                  },
                  [] { QTest::mouseClick(shownTip(), Qt::LeftButton); }});
    // The close is posted, not called: it opens a modal question, and a direct call would hold
    // this step until that was answered, while the answer is the next step's work.
    steps.append({"the alarm list after a click on the tip",
                  [] { return mainWindow()->tabBar()->currentTab() == Widget_AlarmInfo; },
                  [] { QTimer::singleShot(0, qApp, [] { mainWindow()->close(); }); }});
    steps.append({"the close question above the tip",
                  [&] {
                      dialog = QApplication::activeModalWidget();
                      return dialog != nullptr && StackedAbove(dialog, shownTip());
                  },
                  [&] {
                      // Yes lets the window close, which ends the program and lets RunProgram
                      // return.
                      for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>())
                          if (b->text() == QStringLiteral("Yes") && b->isVisible())
                              b->click();
                  }});
    // RunProgram gives the name of the step that was waited for in vain, or an empty string when
    // each step was reached.
    const QString failed = RunProgram(steps);
    EXPECT_EQ(failed, QString()) << "the operator waited in vain for " << failed.toStdString();
}

} // namespace
