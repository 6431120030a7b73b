/*
 * Shows the TV wall's function bar and its two item delegates as real widgets and checks their
 * geometry, their signals and the colours they paint. The tests work out probe points from the
 * laid-out rectangles, read one pixel at each and compare it loosely, so small differences in
 * rendering do not matter. The widgets must be shown and laid out before a rectangle is asked for,
 * because the probe points depend on it.
 */
#include "WidgetTestKit.h"

#include "kit/CStyleManager.h"
#include "tvwall/CDecoderFuncBar.h"
#include "tvwall/CTreeGridDelegate.h"
#include "tvwall/SheetDelegate.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>

#include <gtest/gtest.h>

using WidgetTestKit::near;
using WidgetTestKit::pixelAt;

namespace {

class DecoderWidgetsTest : public WidgetTest
{};

TEST_F(DecoderWidgetsTest, FunctionBarRelaysItsButtonsOverItsPaintedPlate)
{
    // The path starts at the test executable's directory, so the result does not depend on the
    // working directory.
    CStyleManager::loadStylesFrom(QCoreApplication::applicationDirPath() + QStringLiteral("/skin/default"));
    CDecoderFuncBar bar(nullptr);
    bar.show();
    EXPECT_EQ(bar.size(), QSize(300, 52));
    QSignalSpy save(&bar, &CDecoderFuncBar::savePreProgram);
    QSignalSpy saveAs(&bar, &CDecoderFuncBar::saveAsPreProgram);
    QSignalSpy tour(&bar, &CDecoderFuncBar::addTourPlan);
    // The buttons stand 79 units apart (50, 129, 208). The last one ends at 208 + 42 = 250, which
    // leaves the same 50 units free on the right of the 300 wide bar as on the left.
    const struct
    {
        QToolButton* button;
        int x;
        QSignalSpy* spy;
    } buttons[] = {{bar.saveButton(), 50, &save},
                   {bar.resaveButton(), 129, &saveAs},
                   {bar.tourPlanButton(), 208, &tour}};
    for (const auto& b : buttons) {
        EXPECT_EQ(b.button->geometry(), QRect(b.x, 0, 42, 42));
        EXPECT_FALSE(b.button->icon().pixmap(42, 42).isNull());
        b.button->click();
    }
    // Counted only after all three clicks, so a button that also raised another button's signal
    // would show up as a count of 2.
    for (const auto& b : buttons)
        EXPECT_EQ(b.spy->size(), 1);

    // The red outline runs along y 21 and 50; the plate below the buttons' row holds the gradient.
    EXPECT_TRUE(near(pixelAt(&bar, QPoint(40, 49)), Qt::red, 60));
    // The buttons end at y 41, so y 44 reads the plate and not an icon.
    EXPECT_TRUE(near(pixelAt(&bar, QPoint(25, 44)), QColor(28, 33, 32), 12));
}

QStandardItemModel* sheet(QObject* parent)
{
    auto* model = new QStandardItemModel(parent);
    auto* heading = new QStandardItem(QStringLiteral("Cameras"));
    heading->appendRow(new QStandardItem(QStringLiteral("Lobby")));
    model->appendRow(heading);
    model->appendRow(new QStandardItem(QStringLiteral("Decoders")));
    return model;
}

// Top-level rows are raised bars in the button colour with a dark bottom edge; rows below them are
// painted as plain rows.
TEST_F(DecoderWidgetsTest, SheetDelegatePaintsHeadingsAsBars)
{
    QTreeView view;
    view.setHeaderHidden(true);
    view.setModel(sheet(&view));
    view.setItemDelegate(new SheetDelegate(&view, &view));
    QPalette palette = view.palette();
    const QColor button(90, 140, 200);
    const QColor base(255, 255, 255);
    palette.setColor(QPalette::Button, button);
    palette.setColor(QPalette::Base, base);
    view.setPalette(palette);
    view.resize(240, 200);
    // The last check needs the first heading open, and the child needs a place in the view to have
    // a rectangle.
    view.expandAll();
    view.show();

    const QModelIndex heading = view.model()->index(0, 0);
    const QRect bar = view.visualRect(heading);
    const QRect child = view.visualRect(view.model()->index(0, 0, heading));
    QStyleOptionViewItem option;
    option.initFrom(&view);
    QItemDelegate plain;
    // Compared with the stock delegate because the absolute size depends on the font.
    EXPECT_EQ(view.itemDelegate()->sizeHint(option, heading), plain.sizeHint(option, heading) + QSize(2, 4));
    QWidget* surface = view.viewport();
    EXPECT_TRUE(near(pixelAt(surface, QPoint(bar.right() - 2, bar.center().y())), button, 12));
    EXPECT_TRUE(near(pixelAt(surface, QPoint(bar.right() - 2, bar.bottom())), button.darker(150), 4));
    EXPECT_TRUE(near(pixelAt(surface, QPoint(child.right() - 2, child.center().y())), base, 4));
    // Below an open heading the next one gets the dark top edge too.
    const QRect next = view.visualRect(view.model()->index(1, 0));
    EXPECT_TRUE(near(pixelAt(surface, QPoint(next.right() - 2, next.top())), button.darker(150), 4));
}

TEST_F(DecoderWidgetsTest, GridDelegateLinesEveryCell)
{
    QTreeWidget list;
    list.setColumnCount(2);
    list.setItemDelegate(new CTreeGridDelegate(&list));
    // With decoration, the rectangle of column 0 would start indented, and the full column width
    // added to it below would end past the column.
    list.setRootIsDecorated(false);
    auto* row = new QTreeWidgetItem(&list, {QStringLiteral("1"), QStringLiteral("Gate")});
    list.resize(240, 120);
    list.show();
    const QRect cell = list.visualItemRect(row);
    // The item's rectangle spans both columns, so it is cut down to the first one.
    const QRect first(cell.topLeft(), QSize(list.columnWidth(0), cell.height()));
    QWidget* surface = list.viewport();
    EXPECT_TRUE(near(pixelAt(surface, QPoint(first.right(), first.center().y())), Qt::gray, 4));
    EXPECT_TRUE(near(pixelAt(surface, QPoint(first.center().x() + 10, first.bottom())), Qt::gray, 4));
    QStyledItemDelegate plain;
    QStyleOptionViewItem option;
    option.initFrom(&list);
    const QModelIndex index = list.model()->index(0, 0);
    EXPECT_EQ(list.itemDelegate()->sizeHint(option, index), plain.sizeHint(option, index) + QSize(2, 6));
}

} // namespace
