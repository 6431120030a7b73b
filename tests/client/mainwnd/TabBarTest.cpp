/*
 * Checks the main window's tab bar: how it wraps long names, which tabs it shows, which it moves
 * to the "more" menu, and which tab is current after opening, choosing or closing one. Tabs are
 * addressed by page id, and id 0 is Home, which the fixture adds first. The tests read the lists
 * of shown and hidden ids after each call. CFuncWidgetManager keeps which live pages are open, and
 * closing a live tab has to clear its entry there.
 */
#include "app/CFuncWidgetManager.h"
#include "mainwnd/CMainTab.h"
#include "mainwnd/CMainTabBar.h"

#include "WidgetTestKit.h"

#include <QSignalSpy>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace WidgetTestKit;

namespace {

// "Record Settings" with 15 characters stays whole, "Device Manager Xy" with 17 breaks at its
// space at index 6. In "A b c d e f g h i j" the spaces at 1 and 3 are passed over and the one at
// 5 is taken. The space stays at the start of the second line, and a name without one is not
// broken.
TEST(TabName, LongNamesBreakBeforeTheirFirstSpaceFromPositionFive)
{
    const struct
    {
        const char* name;
        const char* shown;
    } table[] = {{"Monitor(1)", "Monitor(1)"},
                 {"Record Settings", "Record Settings"},
                 {"Device Manager Xy", "Device\n Manager Xy"},
                 {"A b c d e f g h i j", "A b c\n d e f g h i j"},
                 {"AVeryLongNameWithoutSpace", "AVeryLongNameWithoutSpace"}};
    for (const auto& row : table)
        EXPECT_EQ(CMainTabBar::wrapName(QString::fromLatin1(row.name)), QString::fromLatin1(row.shown));
}

class TabBar : public WidgetTest
{
protected:
    TabBar()
    {
        // The fixed width decides how many tabs fit before the bar has to hide some.
        window.resize(1000, 80);
        // The window is the parent and deletes the bar.
        bar = new CMainTabBar(&window);
        bar->setGeometry(0, 0, 1000, 80);
        window.show();
        bar->addTab(QStringLiteral("Home"), QIcon(), false, nullptr, 0);
    }
    ~TabBar() override { CFuncWidgetManager::Uninstance(); }

    QWidget window;
    CMainTabBar* bar;
};

TEST_F(TabBar, TabsThatDoNotFitGoToTheMoreMenuAndComeBackWhenChosen)
{
    int opened = 0;
    // Adds pages until the first one is hidden; the bound of 40 ends the loop if the bar never
    // hides any.
    for (int id = 6; bar->hiddenTabs().isEmpty() && id < 40; ++id, ++opened)
        bar->addTab(QStringLiteral("Page %1").arg(id), QIcon(), true, nullptr, id);
    ASSERT_FALSE(bar->hiddenTabs().isEmpty());
    EXPECT_TRUE(bar->moreButton()->isVisible());
    // Ids start at 6, so after five pages the newest is 6 + 5 - 1 = 10.
    const int newest = 6 + opened - 1;
    // The newest page shows right after Home; the last shown tab moved to the menu.
    EXPECT_EQ(bar->shownTabs().value(0), 0);
    EXPECT_EQ(bar->shownTabs().value(1), newest);
    EXPECT_EQ(bar->currentTab(), newest);

    const int hidden = bar->hiddenTabs().first();
    const QList<int> shownBefore = bar->shownTabs();
    bar->setCurrentIndex(hidden);
    EXPECT_EQ(bar->currentTab(), hidden);
    EXPECT_EQ(bar->shownTabs().value(1), hidden);
    EXPECT_TRUE(bar->hiddenTabs().contains(shownBefore.last()));
    // Choosing a hidden tab is an exchange with the last shown one, so the number of shown tabs
    // stays the same.
    EXPECT_EQ(bar->shownTabs().size(), shownBefore.size());
}

TEST_F(TabBar, ClosingAnyTabMakesHomeCurrentAndResetsItsLivePage)
{
    bar->addTab(QStringLiteral("Monitor(1)"), QIcon(), true, nullptr, 2);
    bar->addTab(QStringLiteral("Playback"), QIcon(), true, nullptr, 7);
    // Live page 0 belongs to the tab with id 2; it is marked open here so that closing the tab has
    // something to reset.
    CFuncWidgetManager::Instance()->SetRealPlayWidgetShowed(0, true);
    QSignalSpy selected(bar, &CMainTabBar::selectedFunction);
    bar->tab(2)->onClosed();
    EXPECT_FALSE(bar->hasTab(2));
    EXPECT_FALSE(CFuncWidgetManager::Instance()->IsRealPlayWidgetShowed(0));
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.first().first().toInt(), 0);
    // Playback was opened last and is still there, yet Home becomes current, not the neighbouring
    // tab.
    EXPECT_EQ(bar->currentTab(), 0);
    EXPECT_EQ(bar->tabCount(), 2);
}

TEST_F(TabBar, OpeningAnOpenTabSwitchesToItWithoutASecond)
{
    bar->addTab(QStringLiteral("Playback"), QIcon(), true, nullptr, 7);
    bar->setCurrentIndex(0);
    // The call returns the id of the tab that is already open and makes it current.
    EXPECT_EQ(bar->addTab(QStringLiteral("Playback"), QIcon(), true, nullptr, 7), 7);
    EXPECT_EQ(bar->tabCount(), 2);
    EXPECT_EQ(bar->currentTab(), 7);
}

TEST_F(TabBar, HomeHasNoCloseButtonAndCannotBeDraggedOut)
{
    EXPECT_FALSE(bar->tab(0)->tabInfo().bCanClose);
    // No drag is made here: the missing drag hint is what sets Home apart from a tab such as
    // Playback.
    EXPECT_TRUE(bar->tab(0)->toolTip().isEmpty());
    bar->addTab(QStringLiteral("Playback"), QIcon(), true, nullptr, 7);
    EXPECT_EQ(bar->tab(7)->toolTip(), QStringLiteral("Drag out of the window"));
}

} // namespace
