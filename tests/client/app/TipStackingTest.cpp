// The alarm tip under a window manager (openbox on Xvfb): above the main window also when it is
// maximised, below the dialogs opened over it, and a click opens the alarm list.
#include "kit/FunctionWidget.h"
#include "mainwnd/CDesktopInfoTipWidget.h"
#include "mainwnd/CKorviMainWidget.h"
#include "mainwnd/CMainTabBar.h"

#include "ProgramOperator.h"
#include "TempHome.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The managed windows from bottom to top, as the window manager stacks them; empty without xprop.
QList<quint64> Stacking()
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"),
                {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
    if (!xprop.waitForFinished(10000))
        return {};
    QList<quint64> ids;
    const QString out = QString::fromLatin1(xprop.readAllStandardOutput());
    for (const QRegularExpressionMatch& m :
         QRegularExpression(QStringLiteral("0x([0-9a-f]+)")).globalMatch(out))
        ids.append(m.captured(1).toULongLong(nullptr, 16));
    return ids;
}

// Whether the window manager stacks the upper window above the lower one.
bool StackedAbove(const QWidget* upper, const QWidget* lower)
{
    const QList<quint64> ids = Stacking();
    const qsizetype up = ids.indexOf(quint64(upper->winId()));
    const qsizetype low = ids.indexOf(quint64(lower->winId()));
    return up >= 0 && low >= 0 && up > low;
}

class TipStacking : public TempHome
{};

TEST_F(TipStacking, TheTipStaysAboveTheMaximisedMainWindowAndBelowItsDialogsAndOpensTheAlarmListOnAClick)
{
    ASSERT_EQ(qgetenv("QT_QPA_PLATFORM"), QByteArray("xcb")) << "the test runs on an X display";
    ASSERT_FALSE(qgetenv("DISPLAY").isEmpty()) << "the test runs on an X display";
    QProcess probe;
    probe.start(QStringLiteral("xprop"),
                {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
    ASSERT_TRUE(probe.waitForFinished(10000) && probe.exitCode() == 0)
        << "xprop is needed to read the stacking";
    {
        // Restored maximised, as the last session left it.
        QFile config(home() + QStringLiteral("/config.ini"));
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        config.write("[GUI]\nshowwizard=false\nwindowstatus=2\n");
    }
    QWidget* dialog = nullptr;
    QList<Operator::Step> steps = {LoginStep()};
    steps.append({"the tip above the maximised main window",
                  [] {
                      CKorviMainWidget* window = mainWindow();
                      return window != nullptr && shownTip() != nullptr && window->tabBar()->isMaximized() &&
                             StackedAbove(shownTip(), window);
                  },
                  [] { QTest::mouseClick(shownTip(), Qt::LeftButton); }});
    steps.append({"the alarm list after a click on the tip",
                  [] { return mainWindow()->tabBar()->currentTab() == Widget_AlarmInfo; },
                  [] { QTimer::singleShot(0, qApp, [] { mainWindow()->close(); }); }});
    steps.append({"the close question above the tip",
                  [&] {
                      dialog = QApplication::activeModalWidget();
                      return dialog != nullptr && StackedAbove(dialog, shownTip());
                  },
                  [&] {
                      for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>())
                          if (b->text() == QStringLiteral("Yes") && b->isVisible())
                              b->click();
                  }});
    const QString failed = RunProgram(steps);
    EXPECT_EQ(failed, QString()) << "the operator waited in vain for " << failed.toStdString();
}

} // namespace
