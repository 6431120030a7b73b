/*
 * Checks how the main window keeps its tabs and pages in step, above all when a tab is torn off
 * into a window of its own and dropped back. A page is registered with the window, selected by its
 * id and then moved by passing its tab's sTabInfo to onDropWidget(). CFuncWidgetManager keeps the
 * list of torn-off windows, which the tests read to find the new one. The page itself is one
 * widget throughout, so its window() tells which window holds it at the moment.
 */
#include "app/CFuncWidgetManager.h"
#include "core/CGlobalLogic.h"
#include "ini/CMainIni.h"
#include "kit/FunctionWidget.h"
#include "mainwnd/CHomeWidget.h"
#include "mainwnd/CKorviMainWidget.h"
#include "mainwnd/CMainTab.h"
#include "mainwnd/CMainTabBar.h"

#include "ClientEngineTest.h"

#include <QPointer>
#include <gtest/gtest.h>

using namespace WidgetTestKit;

namespace {

class MainWindow : public ClientEngineTest
{
protected:
    void SetUp() override
    {
        // The engine comes first, since the window is built with the user that the logic reports.
        ClientEngineTest::SetUp();
        Olvar_UserInfo user{};
        CGlobalLogic::Instance()->getCurrentUser(&user);
        window = std::make_unique<CKorviMainWidget>(nullptr, Qt::Widget, Korvi_MainWidgetType_Main, user);
        window->show();
    }
    void TearDown() override
    {
        // Torn-off windows go first, then the main window, then the page manager and last the
        // engine, so that a part is taken down before what it relies on.
        CFuncWidgetManager::Instance()->closeAllSubKorviMainWidget();
        window.reset();
        CFuncWidgetManager::Uninstance();
        ClientEngineTest::TearDown();
    }

    // Held by pointer because a test may replace it with a second window to stand for the next
    // start.
    std::unique_ptr<CKorviMainWidget> window;
};

TEST_F(MainWindow, OpensWithItsHomeTabOnly)
{
    EXPECT_EQ(window->tabBar()->tabCount(), 1);
    EXPECT_EQ(window->tabBar()->currentTab(), Widget_Home);
    EXPECT_EQ(window->currentPage(), static_cast<QWidget*>(window->homeWidget()));
    // The home tab cannot be closed, so the window has a page to fall back on when the others have
    // gone.
    EXPECT_FALSE(window->tabBar()->tab(Widget_Home)->tabInfo().bCanClose);
}

// The cloud server form is a page of the page manager without a function of its own: no tab leads to it.
TEST_F(MainWindow, TheCloudFormPageIsNoFunctionOfTheWindow)
{
    EXPECT_FALSE(window->offers(Widget_MyCloud));
    // Selecting an id the window does not offer changes nothing: no tab is added and the home page
    // stays current.
    window->onSelectedFuction(Widget_MyCloud);
    EXPECT_FALSE(window->tabBar()->hasTab(Widget_MyCloud));
    EXPECT_EQ(window->currentPage(), static_cast<QWidget*>(window->homeWidget()));
}

TEST_F(MainWindow, TearOffAndDropBackKeepEachPageOnce)
{
    QPointer<QWidget> page = new QWidget;
    const int id = window->addFunctionWidget(page, QStringLiteral("Tour Config"), QIcon(), true, true,
                                             Widget_TourConfig);
    window->onSelectedFuction(id);
    ASSERT_EQ(window->currentPage(), page.data());

    // Dragged out over the desktop: the source tab closes, a torn-off window shows the page.
    sTabInfo info = window->tabBar()->tab(id)->tabInfo();
    // The tab's info is copied before this call, since the tab it comes from is gone afterwards
    // while the drop still needs it.
    window->tabBar()->closeTab(id, true);
    // With 0 as the second argument the page lands in a new window; the drop back further down
    // passes 1 and stays in this one.
    window->onDropWidget(info, 0);
    const QList<CKorviMainWidget*> subs = CFuncWidgetManager::Instance()->subMainWidgets();
    ASSERT_EQ(subs.size(), 1);
    CKorviMainWidget* sub = subs.first();
    EXPECT_EQ(sub->getCurrentWidgetType(), Korvi_MainWidgetType_Sub);
    EXPECT_EQ(sub->currentPage(), page.data());
    EXPECT_TRUE(sub->tabBar()->hasTab(id));
    // A torn-off window gets a home tab of its own beside the page it was made for.
    EXPECT_TRUE(sub->tabBar()->hasTab(Widget_Home));
    EXPECT_FALSE(window->tabBar()->hasTab(id));
    EXPECT_EQ(page->window(), sub);

    // Dropped back on the main window's bar: the page moves, the torn-off tab closes by itself.
    window->tabBar()->setDropOnMine(true);
    // Here the test does not close the source tab itself, so its disappearance from the torn-off
    // window is the work of the drop.
    window->onDropWidget(sub->tabBar()->tab(id)->tabInfo(), 1);
    EXPECT_EQ(page->window(), window.get());
    EXPECT_TRUE(window->tabBar()->hasTab(id));
    EXPECT_FALSE(sub->tabBar()->hasTab(id));
    EXPECT_EQ(window->currentPage(), page.data());
    // The emptied window stays open and shows its home page again.
    EXPECT_EQ(sub->currentPage(), static_cast<QWidget*>(sub->homeWidget()));

    // Out and back once more: still one tab per page, in one window.
    info = window->tabBar()->tab(id)->tabInfo();
    window->tabBar()->closeTab(id, true);
    window->onDropWidget(info, 0);
    // Two, because the first torn-off window still exists with its home tab; the new one is the
    // last in the list.
    ASSERT_EQ(CFuncWidgetManager::Instance()->subMainWidgets().size(), 2);
    CKorviMainWidget* second = CFuncWidgetManager::Instance()->subMainWidgets().last();
    EXPECT_EQ(page->window(), second);
    EXPECT_FALSE(window->tabBar()->hasTab(id));
    EXPECT_FALSE(sub->tabBar()->hasTab(id));
    EXPECT_TRUE(second->tabBar()->hasTab(id));
}

// The next start shows the window as the operator left it.
TEST_F(MainWindow, TheConfirmedCloseKeepsWhetherTheWindowWasMaximised)
{
    window->tabBar()->setMaxWindow(true);
    // The answer is prepared before close(), which raises the question and waits for it.
    answerNextBox(QStringLiteral("Yes"));
    EXPECT_TRUE(window->close());
    EXPECT_EQ(CMainIni::windowStatus(), int(Qt::WindowMaximized));

    Olvar_UserInfo user{};
    CGlobalLogic::Instance()->getCurrentUser(&user);
    // The new window is built before the assignment destroys the closed one, so for a moment both
    // exist.
    window = std::make_unique<CKorviMainWidget>(nullptr, Qt::Widget, Korvi_MainWidgetType_Main, user);
    window->showWndStatus(CMainIni::windowStatus());
    EXPECT_TRUE(window->tabBar()->isMaximized());
    // The opposite state is saved next, which shows that a close overwrites the stored value and
    // does not just keep the maximised one.
    window->tabBar()->setMaxWindow(false);
    answerNextBox(QStringLiteral("Yes"));
    EXPECT_TRUE(window->close());
    EXPECT_EQ(CMainIni::windowStatus(), int(Qt::WindowNoState));
}

TEST_F(MainWindow, ClosingATornOffWindowAsksNothing)
{
    QPointer<QWidget> page = new QWidget;
    const int id =
        window->addFunctionWidget(page, QStringLiteral("Alarm Info"), QIcon(), true, true, Widget_AlarmInfo);
    sTabInfo info = window->tabBar()->tab(id)->tabInfo();
    window->tabBar()->closeTab(id, true);
    window->onDropWidget(info, 0);
    // value(0) gives null for an empty list, so a failed tear-off is reported by the check below
    // instead of reading past the list.
    CKorviMainWidget* sub = CFuncWidgetManager::Instance()->subMainWidgets().value(0);
    ASSERT_NE(sub, nullptr);
    // No answer has been prepared here, so a question would find nobody to reply to it.
    EXPECT_TRUE(sub->close());
    EXPECT_FALSE(sub->isVisible());
}

} // namespace
