/*
 * Exercises the client's small windows one at a time: the countdown, the alarm tip, the about box,
 * the home page with its tiles and the button panel. Each test builds its widget without a parent,
 * drives it with clicks, mouse events or direct calls, and reads back texts, visibility, sizes and
 * the signals caught by a QSignalSpy. The fixture loads the styles before a test builds its
 * widgets and drops the shared CFuncWidgetManager afterwards, so the next test starts with a new
 * one.
 */
#include "app/CFuncWidgetManager.h"
#include "kit/CButtonPanel.h"
#include "kit/CStyleManager.h"
#include "kit/FunctionWidget.h"
#include "mainwnd/CAboutDialog.h"
#include "mainwnd/CDesktopInfoTipWidget.h"
#include "mainwnd/CHomeWidget.h"
#include "mainwnd/CWaitingWidget.h"

#include "WidgetTestKit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMovie>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace WidgetTestKit;

namespace {

class SmallWindows : public WidgetTest
{
protected:
    SmallWindows() { CStyleManager::loadStyles(); }
    ~SmallWindows() override { CFuncWidgetManager::Uninstance(); }
};

TEST_F(SmallWindows, CountdownEndsAfterItsTicksAndCancelEndsItWithoutTheSignal)
{
    // A time of 0 must end as well, and once. The text left behind is the time less one: "0 s"
    // after 1, "-1 s" after 0.
    for (int time : {1, 0}) {
        CWaitingWidget wait(time, QStringLiteral("adding"), nullptr);
        QSignalSpy timeout(&wait, &CWaitingWidget::sig_timeout);
        wait.show();
        wait.start();
        ASSERT_TRUE(waitForGui([&] { return timeout.count() == 1; })) << "time " << time;
        EXPECT_FALSE(wait.isVisible());
        EXPECT_EQ(wait.timerText(), QStringLiteral("%1 s").arg(time - 1));
    }
    // Long enough that the cancel comes well before the countdown could end by itself.
    CWaitingWidget wait(3, QStringLiteral("adding"), nullptr);
    QSignalSpy timeout(&wait, &CWaitingWidget::sig_timeout);
    wait.show();
    wait.start();
    wait.cancelButton()->click();
    EXPECT_FALSE(wait.isVisible());
    // A new start counts the full time again.
    wait.start();
    // The first tick of a count from 3 shows "2 s". The test stops waiting there, so no timeout
    // has been sent when the signal is counted below.
    ASSERT_TRUE(waitForGui([&] { return wait.timerText() == QStringLiteral("2 s"); }));
    EXPECT_EQ(timeout.count(), 0);
}

TEST_F(SmallWindows, AlarmTipShowsTheUnprocessedCountAndAnimatesWhileThereIsOne)
{
    CDesktopInfoTipWidget tip(nullptr);
    EXPECT_EQ(tip.infoLabel()->text(), QStringLiteral("0"));
    EXPECT_NE(tip.movie()->state(), QMovie::Running);
    // The second number is the one shown: 5 and 3 give "3", while 5 and 0 give "0" and stop the
    // animation.
    tip.onUpdateUnprocessedInfoNum(5, 3);
    EXPECT_EQ(tip.infoLabel()->text(), QStringLiteral("3"));
    EXPECT_TRUE(tip.infoLabel()->styleSheet().contains(QColor(Qt::red).name()));
    EXPECT_EQ(tip.movie()->state(), QMovie::Running);
    tip.onUpdateUnprocessedInfoNum(5, 0);
    EXPECT_EQ(tip.infoLabel()->text(), QStringLiteral("0"));
    EXPECT_NE(tip.movie()->state(), QMovie::Running);

    QSignalSpy open(&tip, &CDesktopInfoTipWidget::showFunction);
    tip.show();
    QTest::mouseDClick(&tip, Qt::LeftButton);
    ASSERT_EQ(open.count(), 1);
    // The signal carries the id of the page to open, here the alarm page.
    EXPECT_EQ(open.first().first().toInt(), int(Widget_AlarmInfo));
}

TEST_F(SmallWindows, AboutBoxHidesTheRowsItHasNoValueFor)
{
    QFile version(home() + QStringLiteral("/version.txt"));
    CAboutDialog about(nullptr);
    // The dialog is never shown, so isVisible would be false for every label; isVisibleTo tells
    // whether the label would appear with the dialog.
    EXPECT_TRUE(about.valueLabel(QStringLiteral("labelName"))->isVisibleTo(&about));
    for (const char* row : {"labelVersion", "labelReleaseDate", "labelEmail", "labelHomePage"}) {
        QLabel* value = about.valueLabel(QLatin1String(row));
        ASSERT_NE(value, nullptr) << row;
        // Holds whatever values the build supplies: a row is visible exactly when its text is not
        // empty.
        EXPECT_EQ(value->isVisibleTo(&about), !value->text().isEmpty()) << row;
    }
}

TEST_F(SmallWindows, CountdownShowsItsMessageAndTimeWhole)
{
    const QString message = QStringLiteral("Please wait for the program to automatically add nearby devices");
    CWaitingWidget wait(30, message, nullptr);
    wait.show();
    // The label sizes are read only once the window is on screen and laid out.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&wait));
    for (const char* name : {"labelContent", "labelTimer"}) {
        auto* label = wait.findChild<QLabel*>(QLatin1String(name));
        ASSERT_NE(label, nullptr) << name;
        // Measures the text as a single line, so the label must be as wide as the whole message.
        EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text())) << name;
        EXPECT_GE(label->height(), label->fontMetrics().height()) << name;
    }
}

TEST_F(SmallWindows, HomeTilesGrowWithTheWindowAndKeepTheirPictureSizeInASmallOne)
{
    CHomeWidget home(nullptr);
    for (int id : {Widget_DeviceManager, Widget_Playback, Widget_Map})
        home.appendButton(0, QStringLiteral("Tile"), QString(), QIcon(), id, QStringLiteral("Log"));
    QAbstractButton* tile = home.panel(0)->button(Widget_Map);
    ASSERT_NE(tile, nullptr);
    // Taken before the page is shown or resized; this is the size the tiles must return to at the
    // end.
    const QSize picture = tile->size();
    home.resize(1910, 990);
    home.show();
    ASSERT_TRUE(waitForGui([&] { return tile->width() > picture.width(); }));
    // Growth stops at twice the picture size, however large the window is.
    EXPECT_LE(tile->width(), picture.width() * 2);
    // The tolerance leaves room for rounding width and height to whole pixels.
    EXPECT_NEAR(double(tile->width()) / tile->height(), double(picture.width()) / picture.height(), 0.02)
        << "the picture keeps its shape";
    home.resize(400, 300);
    // In a window this small the tiles go back to the picture size exactly and do not shrink below
    // it.
    ASSERT_TRUE(waitForGui([&] { return tile->size() == picture; }));
}

TEST_F(SmallWindows, MonitorButtonOpensTheNextFreeLiveViewPage)
{
    CHomeWidget home(nullptr);
    const int id = home.appendButton(0, QStringLiteral("Monitor"), QStringLiteral("Monitor"), QIcon(),
                                     Widget_Monitor, QStringLiteral("Monitor"));
    EXPECT_EQ(id, int(Widget_Monitor));
    // Panel 3 is refused with -1, whereas a successful call returns the button's id.
    EXPECT_EQ(home.appendButton(3, QString(), QString(), QIcon(), 7, QString()), -1);
    QSignalSpy selected(&home, &CHomeWidget::selectedFuction);
    for (int i = 0; i < 5; ++i)
        home.onFuctionSelected(Widget_Monitor);
    QList<int> ids;
    for (const QList<QVariant>& call : selected)
        ids.append(call.first().toInt());
    // Nothing is closed between the five requests: the first four take pages 2 to 5, and the
    // fifth, with none left free, gets 5 again.
    EXPECT_EQ(ids, QList<int>({2, 3, 4, 5, 5}));
}

TEST_F(SmallWindows, PanelButtonsReportOnALeftReleaseInsideAndShowTheirTip)
{
    CButtonPanel panel(nullptr);
    // An id of -1 asks the panel to choose one. The ids must differ across panels too, as the
    // comparison with the other panel's button shows.
    const int a = panel.appendButton(QStringLiteral("A"), QStringLiteral("tip A"), QIcon(), -1,
                                     QSize(140, 100), QStringLiteral("Log"));
    CButtonPanel other(nullptr);
    const int b = other.appendButton(QStringLiteral("B"), QStringLiteral("tip B"), QIcon(), -1,
                                     QSize(140, 100), QString());
    EXPECT_NE(a, b);
    panel.show();
    QSignalSpy clicked(&panel, &CButtonPanel::btnClicked);
    QAbstractButton* button = panel.button(a);
    ASSERT_NE(button, nullptr);
    // No press is sent, so the release alone decides. The right button and a left release at x
    // 500, outside the 140 wide button, report nothing; the left release at (5, 5) does.
    QTest::mouseRelease(button, Qt::RightButton, {}, QPoint(5, 5));
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(500, 5));
    EXPECT_EQ(clicked.count(), 0);
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.first().first().toInt(), a);

    // Sending the events directly makes the tip independent of where the real pointer is.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(button, &enter);
    EXPECT_EQ(panel.tipText(), QStringLiteral("tip A"));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(button, &leave);
    EXPECT_TRUE(panel.tipText().isEmpty());
    // An id the panel does not have must be passed over without effect.
    panel.setButtonHiden(12345, true);
    panel.setButtonHiden(a, true);
    EXPECT_TRUE(button->isHidden());
}

} // namespace
