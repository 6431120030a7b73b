/*
 * Drives the loading overlay of a page and of a table, the frozen first column and the operation
 * cell through their public calls, and checks what the operator would see. A widget is shown, its
 * enabled state or upgrade step is changed, and the overlay is then read back; for a page it is
 * reached through the object name of its picture. The fixture loads the skin before a test starts,
 * so the picture has its animation unless the test loads an empty folder over it.
 */
#include "kit/CItemOperationWidget.h"
#include "kit/CLoadingTableView.h"
#include "kit/CLoadingWidget.h"
#include "kit/CStyleManager.h"
#include "kit/FancyMessageBox.h"

#include "WidgetTestKit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMovie>
#include <QProgressBar>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace WidgetTestKit;

namespace {

class LoadingTest : public WidgetTest
{
protected:
    void SetUp() override { CStyleManager::loadStyles(); }
};

// The overlay is reached as the parent of the named picture, so the page must hold that label: the
// search result is used without a null check.
QWidget* overlayOf(QWidget* page)
{
    return page->findChild<QLabel*>(QStringLiteral("PageDisabledForwordPic"))->parentWidget();
}

QLabel* pictureOf(QWidget* page)
{
    return page->findChild<QLabel*>(QStringLiteral("PageDisabledForwordPic"));
}

TEST_F(LoadingTest, DisablingAPageShowsTheRunningPictureCentredOverItAndEnablingHidesIt)
{
    CLoadingWidget page;
    page.resize(400, 300);
    page.show();
    QWidget* overlay = overlayOf(&page);
    QLabel* picture = pictureOf(&page);
    ASSERT_NE(picture->movie(), nullptr);

    page.setEnabled(false);
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_EQ(picture->movie()->state(), QMovie::Running);
    EXPECT_EQ(overlay->geometry(), page.rect());
    // Waited for rather than read at once, as the label may be moved to the centre only when the
    // event loop runs.
    ASSERT_TRUE(waitForGui([&] { return picture->geometry().center() == overlay->rect().center(); }));
    EXPECT_EQ(picture->size(), QSize(124, 124));

    page.setEnabled(true);
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_EQ(picture->movie()->state(), QMovie::NotRunning);

    // The overlay is hidden here and must follow the new size all the same, or the next disabling
    // would cover just the old 400 by 300.
    page.resize(640, 480);
    EXPECT_EQ(overlay->geometry(), page.rect());
}

TEST_F(LoadingTest, WithoutTheAnimationTheOverlayFollowsTheSameRules)
{
    // The folder is empty and has no animation to load, hence the null movie below.
    QTemporaryDir noSkin;
    CStyleManager::loadStylesFrom(noSkin.path());
    CLoadingWidget page;
    page.resize(300, 200);
    page.show();
    QLabel* picture = pictureOf(&page);
    EXPECT_EQ(picture->movie(), nullptr);
    EXPECT_EQ(picture->size(), QSize(124, 124));
    page.setEnabled(false);
    EXPECT_TRUE(overlayOf(&page)->isVisible());
    page.setEnabled(true);
    EXPECT_FALSE(overlayOf(&page)->isVisible());
}

TEST_F(LoadingTest, UpgradeStepsShowStatusAndProgressAndTheEndHidesThem)
{
    CLoadingWidget page;
    page.resize(400, 300);
    page.show();
    page.setEnabled(true);
    QProgressBar* bar = page.findChild<QProgressBar*>();
    ASSERT_NE(bar, nullptr);
    QLabel* status = nullptr;
    // The status label is told apart by being the one label that is not the picture.
    for (QLabel* label : page.findChildren<QLabel*>())
        if (label != pictureOf(&page))
            status = label;
    ASSERT_NE(status, nullptr);

    // In each row progress is what is passed in and value is what the bar must show. State 5 has
    // the range 1 to 99, so its progress of 0 shows as 1.
    struct Step
    {
        int state, progress;
        const char* status;
        int minimum, maximum, value;
    } steps[] = {
        {3, 100, "Downloading", 0, 100, 100},
        {4, 40, "Send Data", 0, 100, 40},
        {5, 0, "Upgrading", 1, 99, 1},
    };
    for (const Step& s : steps) {
        page.UpdateDeviceUpgradeProgress(7, 0, 0, s.progress, s.state, 0);
        EXPECT_TRUE(overlayOf(&page)->isVisible()) << s.status;
        EXPECT_FALSE(pictureOf(&page)->isVisible()) << s.status;
        EXPECT_EQ(status->text(), QString::fromLatin1(s.status));
        EXPECT_EQ(bar->minimum(), s.minimum) << s.status;
        EXPECT_EQ(bar->maximum(), s.maximum) << s.status;
        EXPECT_EQ(bar->value(), s.value) << s.status;
    }

    // States 2 and unknown ones change nothing.
    page.UpdateDeviceUpgradeProgress(7, 0, 0, 10, 2, 0);
    page.UpdateDeviceUpgradeProgress(7, 0, 0, 10, 9, 0);
    // The last step left the bar at 1; had either call been taken, it would read 10.
    EXPECT_EQ(bar->value(), 1);

    page.UpdateDeviceUpgradeProgress(7, 0, 0, 0, 0, 0);
    EXPECT_FALSE(overlayOf(&page)->isVisible());
    EXPECT_FALSE(bar->isVisible());
    FancyMessageBox* toast = FancyMessageBox::Instance();
    EXPECT_TRUE(toast->isVisible());
    EXPECT_TRUE(toast->text().startsWith(QStringLiteral("Device:")));
    EXPECT_TRUE(toast->text().endsWith(QStringLiteral(" Upgrade Failed")));
    // The waiting picture is back for the next wait.
    page.setEnabled(false);
    EXPECT_TRUE(pictureOf(&page)->isVisible());
}

TEST_F(LoadingTest, TableShowsTheOverlayByItsEnabledStateWhenShown)
{
    QStandardItemModel model(3, 4);
    // The state is set before show() and flipped after it, so both ways of reaching a state are
    // covered.
    for (bool enabled : {false, true}) {
        CLoadingTableView table;
        table.setModel(&model);
        table.setEnabled(enabled);
        table.resize(300, 200);
        table.show();
        EXPECT_EQ(table.overlay()->isVisible(), !enabled);
        EXPECT_EQ(table.overlay()->geometry(), table.rect());
        EXPECT_EQ(table.verticalScrollBar()->objectName(), QStringLiteral("VerticalScrollBar"));
        EXPECT_EQ(table.horizontalScrollBar()->objectName(), QStringLiteral("HorizontalScrollBar"));
        table.setEnabled(!enabled);
        EXPECT_EQ(table.overlay()->isVisible(), enabled);
    }
}

TEST_F(LoadingTest, FrozenFirstColumnStaysWhileTheTableScrollsSideways)
{
    // Twelve columns are wider than the 300 pixel table, which gives the scroll bar a range to
    // move through.
    QStandardItemModel model(5, 12);
    CLoadingTableView table;
    table.setModel(&model);
    table.resize(300, 200);
    table.show();
    QTableView* frozen = table.frozenView();
    ASSERT_TRUE(frozen->isVisible());
    EXPECT_FALSE(frozen->isColumnHidden(0));
    EXPECT_TRUE(frozen->isColumnHidden(1));
    const QRect before = frozen->geometry();
    table.horizontalScrollBar()->setValue(table.horizontalScrollBar()->maximum());
    EXPECT_GT(table.horizontalScrollBar()->value(), 0);
    EXPECT_EQ(frozen->geometry(), before);
    EXPECT_EQ(frozen->width(), table.columnWidth(0));
}

TEST_F(LoadingTest, OperationCellTakesButtonsAndIgnoresNull)
{
    CItemOperationWidget cell;
    EXPECT_EQ(cell.objectName(), QStringLiteral("ItemOperationWidget"));
    // Nothing of a null call is kept: no layout entry, and the id does not become 5.
    cell.appendSubWidget(nullptr, 5);
    EXPECT_EQ(cell.layout()->count(), 0);
    EXPECT_EQ(cell.id(), -1);

    // Made without a parent; appending hands them to the cell, which deletes them with itself.
    auto* edit = new QToolButton;
    auto* remove = new QToolButton;
    cell.appendSubWidget(edit, -1);
    cell.appendSubWidget(remove, 3);
    EXPECT_EQ(cell.layout()->count(), 2);
    EXPECT_EQ(edit->parentWidget(), &cell);
    EXPECT_EQ(cell.layout()->itemAt(1)->widget(), remove);
    EXPECT_EQ(cell.id(), 3);
}

} // namespace
