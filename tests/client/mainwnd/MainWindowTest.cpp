#include "kit/CFuncWidgetManager.h"
#include "kit/FunctionWidget.h"
#include "mainwnd/CHomeWidget.h"
#include "mainwnd/CKorviMainWidget.h"
#include "mainwnd/CMainTab.h"
#include "mainwnd/CMainTabBar.h"

#include "WidgetTestKit.h"

#include <QPointer>
#include <gtest/gtest.h>

using namespace WidgetTestKit;

namespace {

class MainWindow : public WidgetTest
{
protected:
    MainWindow() : main(nullptr, Qt::Widget, Korvi_MainWidgetType_Main, Olvar_UserInfo{}) { main.show(); }
    ~MainWindow() override
    {
        CFuncWidgetManager::Instance()->closeAllSubKorviMainWidget();
        CFuncWidgetManager::Uninstance();
    }

    CKorviMainWidget main;
};

TEST_F(MainWindow, OpensWithItsHomeTabOnly)
{
    EXPECT_EQ(main.tabBar()->tabCount(), 1);
    EXPECT_EQ(main.tabBar()->currentTab(), Widget_Home);
    EXPECT_EQ(main.currentPage(), static_cast<QWidget*>(main.homeWidget()));
    EXPECT_FALSE(main.tabBar()->tab(Widget_Home)->tabInfo().bCanClose);
}

TEST_F(MainWindow, TearOffAndDropBackKeepEachPageOnce)
{
    QPointer<QWidget> page = new QWidget;
    const int id =
        main.addFunctionWidget(page, QStringLiteral("Playback"), QIcon(), true, true, Widget_Playback);
    main.onSelectedFuction(id);
    ASSERT_EQ(main.currentPage(), page.data());

    // Dragged out over the desktop: the source tab closes, a torn-off window shows the page.
    sTabInfo info = main.tabBar()->tab(id)->tabInfo();
    main.tabBar()->closeTab(id, true);
    main.onDropWidget(info, 0);
    const QList<CKorviMainWidget*> subs = CFuncWidgetManager::Instance()->subMainWidgets();
    ASSERT_EQ(subs.size(), 1);
    CKorviMainWidget* sub = subs.first();
    EXPECT_EQ(sub->getCurrentWidgetType(), Korvi_MainWidgetType_Sub);
    EXPECT_EQ(sub->currentPage(), page.data());
    EXPECT_TRUE(sub->tabBar()->hasTab(id));
    EXPECT_TRUE(sub->tabBar()->hasTab(Widget_Home));
    EXPECT_FALSE(main.tabBar()->hasTab(id));
    EXPECT_EQ(page->window(), sub);

    // Dropped back on the main window's bar: the page moves, the torn-off tab closes by itself.
    main.tabBar()->setDropOnMine(true);
    main.onDropWidget(sub->tabBar()->tab(id)->tabInfo(), 1);
    EXPECT_EQ(page->window(), &main);
    EXPECT_TRUE(main.tabBar()->hasTab(id));
    EXPECT_FALSE(sub->tabBar()->hasTab(id));
    EXPECT_EQ(main.currentPage(), page.data());
    EXPECT_EQ(sub->currentPage(), static_cast<QWidget*>(sub->homeWidget()));

    // Out and back once more: still one tab per page, in one window.
    info = main.tabBar()->tab(id)->tabInfo();
    main.tabBar()->closeTab(id, true);
    main.onDropWidget(info, 0);
    ASSERT_EQ(CFuncWidgetManager::Instance()->subMainWidgets().size(), 2);
    CKorviMainWidget* second = CFuncWidgetManager::Instance()->subMainWidgets().last();
    EXPECT_EQ(page->window(), second);
    EXPECT_FALSE(main.tabBar()->hasTab(id));
    EXPECT_FALSE(sub->tabBar()->hasTab(id));
    EXPECT_TRUE(second->tabBar()->hasTab(id));
}

TEST_F(MainWindow, ClosingATornOffWindowAsksNothing)
{
    QPointer<QWidget> page = new QWidget;
    const int id =
        main.addFunctionWidget(page, QStringLiteral("Log"), QIcon(), true, true, Widget_LogManager);
    sTabInfo info = main.tabBar()->tab(id)->tabInfo();
    main.tabBar()->closeTab(id, true);
    main.onDropWidget(info, 0);
    CKorviMainWidget* sub = CFuncWidgetManager::Instance()->subMainWidgets().value(0);
    ASSERT_NE(sub, nullptr);
    EXPECT_TRUE(sub->close());
    EXPECT_FALSE(sub->isVisible());
}

} // namespace
