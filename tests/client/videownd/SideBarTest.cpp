/*
 * Sends mouse events straight to the side bar and the tab strip and checks how they expand, fade,
 * shrink and open panels. A move expands a docked bar at its host's right edge; a leave starts a
 * fade that ends with a 12 pixel strip, while a floating bar stays open. The fade runs on its own
 * time, so the tests wait for a state before they check it. The PTZ and colour panels are shared
 * by the side bars and exist until the last bar is gone.
 */
#include "videownd/SideBar.h"
#include "videownd/CColorControlWidget.h"
#include "videownd/CFancyTabBar.h"
#include "videownd/CPtzCtrlPanel.h"

#include "WidgetTestKit.h"

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace WidgetTestKit;

namespace {

// An upper limit for waiting on a fade, not the time a fade should take.
constexpr auto kFadeBound = 15000ms;

// sendEvent delivers before it returns, so callers can check the result at once. The real cursor
// does not move. A release names the left button as its cause but reports no button as still held,
// as Qt does for a real one.
void send(QWidget* widget, QEvent::Type type, QPoint at = {})
{
    if (type == QEvent::Leave) {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(widget, &leave);
        return;
    }
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, widget->mapToGlobal(at), button,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// A host with a bar docked at its right edge, as a video window would hold it.
struct Docked
{
    Docked()
    {
        host.resize(600, 400);
        host.show();
        bar = new SideBar(&host);
        bar->setPiker(&host);
        bar->activeMove();
        bar->show();
    }

    QWidget host;
    // Created with host as its Qt parent, so it is deleted when host is.
    SideBar* bar;
};

using SideBarTest = WidgetTest;

// The host is 600 by 400 and the bar 120 high, 60 for each item, so its top is (400 - 120) / 2 =
// 140. The strip starts at 600 - 12 = 588, the open bar at 600 - 40 = 560.
TEST_F(SideBarTest, ExpandsUnderThePointerAndFadesToAStripUnlessFloating)
{
    Docked docked;
    Docked floating;
    floating.bar->setFloating(true);
    EXPECT_TRUE(docked.bar->isShrunk());
    EXPECT_EQ(docked.bar->geometry(), QRect(588, 140, 12, 120)) << "a strip as high as its two items";
    for (Docked* d : {&docked, &floating})
        send(d->bar, QEvent::MouseMove, {5, 5});
    EXPECT_FALSE(docked.bar->isShrunk());
    EXPECT_EQ(docked.bar->geometry(), QRect(560, 140, 40, 120)) << "at the right edge, centred";

    for (Docked* d : {&docked, &floating})
        send(d->bar, QEvent::Leave);
    // Both bars were left before this wait, so the floating one has had as long to shrink when it
    // is checked below.
    ASSERT_TRUE(waitForGui([&] { return docked.bar->isShrunk(); }, kFadeBound));
    EXPECT_EQ(docked.bar->geometry(), QRect(588, 140, 12, 120));
    EXPECT_FLOAT_EQ(docked.bar->fader(), 1.0F) << "the strip's arrow shows whole";
    EXPECT_FALSE(floating.bar->isShrunk());
    EXPECT_FLOAT_EQ(floating.bar->fader(), 1.0F);

    // Moving over a fading bar stops the fade.
    send(docked.bar, QEvent::MouseMove, {5, 5});
    send(docked.bar, QEvent::Leave);
    // The fader is back at 1 once the bar has shrunk, so a value below 1 catches the fade while it
    // is still running.
    ASSERT_TRUE(waitForGui([&] { return docked.bar->fader() < 1.0F; }, kFadeBound));
    send(docked.bar, QEvent::MouseMove, {5, 5});
    EXPECT_FLOAT_EQ(docked.bar->fader(), 1.0F);
    EXPECT_FALSE(docked.bar->isShrunk());
}

TEST_F(SideBarTest, LeavingAcrossTheRightEdgeBlanksTheBarUntilEntered)
{
    Docked d;
    send(d.bar, QEvent::MouseMove, {5, 5});
    // A leave event carries no position, so the real cursor is put 5 pixels past the right edge to
    // show which way the pointer went.
    QCursor::setPos(d.bar->mapToGlobal(QPoint(d.bar->width() + 5, 10)));
    send(d.bar, QEvent::Leave);
    EXPECT_TRUE(d.bar->isBlank());
    send(d.bar, QEvent::MouseMove, {5, 5});
    EXPECT_FALSE(d.bar->isBlank());
    QCursor::setPos(d.bar->mapToGlobal(QPoint(-5, 10)));
    send(d.bar, QEvent::Leave);
    EXPECT_FALSE(d.bar->isBlank()) << "leaving into the host keeps it drawn";
}

TEST_F(SideBarTest, ActionsShowTheSharedPanelsBesideTheBar)
{
    auto owner = std::make_unique<Docked>();
    Docked& first = *owner;
    auto second = std::make_unique<Docked>();
    CPtzCtrlPanel* ptz = SideBar::ptzPanel();
    CColorControlWidget* colour = SideBar::colorPanel();
    ASSERT_NE(ptz, nullptr);
    ASSERT_NE(colour, nullptr);
    EXPECT_FALSE(ptz->isVisible());
    EXPECT_FALSE(colour->isVisible());
    ASSERT_EQ(first.bar->actions().size(), 2);
    EXPECT_EQ(first.bar->actions()[0]->text(), QStringLiteral("PTZ"));
    EXPECT_EQ(first.bar->actions()[1]->text(), QStringLiteral("VideoColor"));

    // Expanding moves the bar's left edge, so this has to come before top is measured for the
    // panel positions.
    send(first.bar, QEvent::MouseMove, {5, 5});
    const QPoint top = first.bar->mapToGlobal(QPoint(0, 0));
    QSignalSpy pressed(first.bar, &SideBar::itemPressed);
    QSignalSpy clicked(first.bar, &SideBar::itemClicked);
    send(first.bar, QEvent::MouseButtonPress, {20, 30});
    send(first.bar, QEvent::MouseButtonRelease, {20, 30});
    ASSERT_EQ(pressed.size(), 1);
    ASSERT_EQ(clicked.size(), 1);
    EXPECT_EQ(pressed[0][0].value<QAction*>(), first.bar->actions()[0]);
    EXPECT_EQ(clicked[0][0].value<QAction*>(), first.bar->actions()[0]);
    EXPECT_TRUE(first.bar->actions()[0]->isChecked());
    EXPECT_TRUE(ptz->isVisible());
    EXPECT_EQ(ptz->pos(), QPoint(top.x() - ptz->width(), top.y())) << "just left of the bar, level with it";

    // y 90 falls in the second item, which covers 60 to 119, so the panel opens 60 below the bar's
    // top. The press alone is enough to open it.
    send(first.bar, QEvent::MouseButtonPress, {20, 90});
    EXPECT_TRUE(colour->isVisible());
    EXPECT_EQ(colour->pos(), QPoint(top.x() - colour->width(), top.y() + 60));

    // A second press turns the action off and hides its panel; a panel hidden otherwise turns it off.
    send(first.bar, QEvent::MouseButtonPress, {20, 30});
    EXPECT_FALSE(ptz->isVisible());
    EXPECT_FALSE(first.bar->actions()[0]->isChecked());
    // The first bar's colour action is already on from the press above, so hiding the shared panel
    // has to turn off the action in both bars.
    second->bar->actions()[1]->setChecked(true);
    colour->hide();
    EXPECT_FALSE(first.bar->actions()[1]->isChecked());
    EXPECT_FALSE(second->bar->actions()[1]->isChecked());

    // The panels go with the last bar.
    second.reset();
    EXPECT_EQ(SideBar::ptzPanel(), ptz);
    // first refers to the object destroyed here and must not be used after this.
    owner.reset();
    EXPECT_EQ(SideBar::ptzPanel(), nullptr);
    EXPECT_EQ(SideBar::colorPanel(), nullptr);
}

TEST_F(SideBarTest, TheStripExpandsAtItsHostsEdgeAndFloatsToItsCorner)
{
    QWidget host;
    host.resize(500, 300);
    host.move(100, 50);
    host.show();
    // Declared after host so that it is destroyed first and leaves the host's list of children;
    // otherwise the host would try to delete an object on the stack.
    CFancyTabBar docked;
    docked.setParent(&host);
    EXPECT_EQ(docked.parentWidget(), &host);
    EXPECT_EQ(docked.size(), QSize(12, 200));
    CFancyTabBar floating;
    // Set before setParent, which then leaves the strip a window of its own at the host's top
    // right corner.
    floating.setFloating(true);
    floating.setParent(&host);
    EXPECT_TRUE(floating.isWindow());
    EXPECT_EQ(floating.pos(), host.mapToGlobal(host.rect().topRight()));

    QSignalSpy entered(&docked, &CFancyTabBar::mouseEnter);
    for (CFancyTabBar* bar : {&docked, &floating})
        send(bar, QEvent::MouseMove, {5, 5});
    EXPECT_EQ(entered.size(), 1);
    EXPECT_FALSE(docked.isShrunk());
    // 500 - 80 = 420 across and (300 - 200) / 2 = 50 down; shrunk, the left edge is 500 - 12 =
    // 488.
    EXPECT_EQ(docked.geometry(), QRect(420, 50, 80, 200));
    for (CFancyTabBar* bar : {&docked, &floating})
        send(bar, QEvent::Leave);
    ASSERT_TRUE(waitForGui([&] { return docked.isShrunk(); }, kFadeBound));
    EXPECT_EQ(docked.geometry(), QRect(488, 50, 12, 200));
    EXPECT_FALSE(floating.isShrunk());
}

} // namespace
