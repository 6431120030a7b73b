/*
 * Checks several small interface helpers: a wrapping layout, icon lookup, a page that takes
 * dragged tabs, and the column widths and tips of tables. The layout and drop tests call the
 * classes or send them events directly and compare the results at once. The table tests change a
 * model and wait for the header to follow.
 */
#include "kit/CDropWidget.h"
#include "kit/CItemProcessbarDelegate.h"
#include "kit/FlowLayout.h"
#include "kit/IconLoader.h"
#include "kit/TableSizing.h"

#include "WidgetTestKit.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QMimeData>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolTip>
#include <gtest/gtest.h>

using namespace WidgetTestKit;

namespace {

// A fixed-size box to lay out.
QWidget* block(QWidget* parent, int w, int h)
{
    // The parent owns the block, so callers need not delete it.
    auto* widget = new QWidget(parent);
    widget->setFixedSize(w, h);
    return widget;
}

TEST(FlowLayout, WrapsRowsAndGivesAnOverWideItemARowOfItsOwn)
{
    ensureApp();
    QWidget host;
    // The numbers are the margin 5, the horizontal gap 4 and the vertical gap 6.
    auto* flow = new FlowLayout(&host, 5, 4, 6);
    for (QSize s : {QSize(60, 20), QSize(60, 30), QSize(60, 20), QSize(500, 10), QSize(30, 10)})
        flow->addWidget(block(&host, s.width(), s.height()));
    // Inner width 150: two 60-pixel items fit a row (60 + 4 + 60), the third wraps.
    flow->setGeometry(QRect(0, 0, 160, 400));
    auto at = [&](int i) { return flow->itemAt(i)->geometry().topLeft(); };
    // Across, the second item starts at 5 + 60 + 4 = 69. Down, each row starts below the tallest
    // item of the row before: 5 + 30 + 6 = 41, then 41 + 20 + 6 = 67, then 67 + 10 + 6 = 83. The
    // item of width 500 keeps its size and shares its row with nothing.
    EXPECT_EQ(at(0), QPoint(5, 5));
    EXPECT_EQ(at(1), QPoint(69, 5));
    EXPECT_EQ(at(2), QPoint(5, 41));
    EXPECT_EQ(at(3), QPoint(5, 67));
    EXPECT_EQ(at(4), QPoint(5, 83));
    EXPECT_EQ(flow->heightForWidth(160), 83 + 10 + 5);
    // The widest and the tallest item plus both margins: 500 + 10 and 30 + 10, although those are
    // two different items.
    EXPECT_EQ(flow->minimumSize(), QSize(510, 40));
    // An index out of range gives null, both for looking and for taking.
    EXPECT_EQ(flow->itemAt(5), nullptr);
    EXPECT_EQ(flow->takeAt(-1), nullptr);
}

TEST(FlowLayout, EmptyLayoutNeedsOnlyItsMargins)
{
    ensureApp();
    FlowLayout flow(7, 2, 2);
    // The margin of 7 counts at the top and at the bottom.
    EXPECT_EQ(flow.heightForWidth(300), 14);
    EXPECT_EQ(flow.count(), 0);
    EXPECT_EQ(flow.horizontalSpacing(), 2);
    // A spacing of -1 leaves the choice to the parent's style.
    FlowLayout styled(0, -1, -1);
    EXPECT_EQ(styled.horizontalSpacing(), -1) << "without a parent the style cannot decide";
}

TEST(IconLoader, FindsTheBuiltInPictureAndPrefersTheMainFolder)
{
    ensureApp();
    // Reads one pixel of the icon, enough to tell which of the single-coloured pictures was
    // loaded.
    auto colourOf = [](const QIcon& icon) { return icon.pixmap(4, 4).toImage().pixelColor(1, 1); };
    EXPECT_EQ(colourOf(createIconSet(QStringLiteral("probe.xpm"))), QColor(Qt::red));
    EXPECT_EQ(colourOf(createIconSet(QStringLiteral("onlywin.xpm"))), QColor(Qt::green));
    // An unknown name gives a null icon that callers can test for.
    EXPECT_TRUE(createIconSet(QStringLiteral("missing.png")).isNull());
    // The device tree's search box takes its clear icon from the program's own pictures.
    EXPECT_FALSE(createIconSet(QStringLiteral("cleartext.png")).isNull());
}

struct DragCase
{
    const char* name;
    // Left empty when the drag carries no channel id; the format is then not added at all.
    QByteArray id;
    bool rows;
    bool accepted;
};

TEST(DropWidget, TakesTabDragsAsMovesAndRefusesChannelsAndRows)
{
    ensureApp();
    CDropWidget page;
    page.resize(200, 200);
    EXPECT_TRUE(page.acceptDrops());
    const DragCase cases[] = {
        {"tab", {}, false, true},
        {"e-map channel", "3_1", false, false},
        {"item rows", {}, true, false},
    };
    for (const DragCase& c : cases) {
        QMimeData mime;
        // Every case carries the tab format, so the refused ones are turned down because of the
        // extra format beside it.
        mime.setData(QStringLiteral("Type"), "123456");
        if (!c.id.isEmpty())
            mime.setData(QStringLiteral("id"), c.id);
        if (c.rows)
            mime.setData(QStringLiteral("application/x-qabstractitemmodeldatalist"), "x");

        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton,
                              Qt::NoModifier);
        // Qt events can start out accepted. Clearing the flag means that acceptance can come only
        // from the page.
        enter.ignore();
        QApplication::sendEvent(&page, &enter);
        EXPECT_EQ(enter.isAccepted(), c.accepted) << c.name;

        QDropEvent drop(QPointF(10, 10), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton,
                        Qt::NoModifier);
        // Starts as a copy, so a move at the end shows that the page itself changed the action; a
        // refused drop must leave it alone.
        drop.setDropAction(Qt::CopyAction);
        drop.ignore();
        QApplication::sendEvent(&page, &drop);
        EXPECT_EQ(drop.isAccepted(), c.accepted) << c.name;
        EXPECT_EQ(drop.dropAction(), c.accepted ? Qt::MoveAction : Qt::CopyAction) << c.name;
    }
}

TEST(DropWidget, ADragFromAPageIsRefusedThereAndTakenByAnother)
{
    ensureApp();
    CDropWidget first, second;
    QWidget notAPage;
    QMimeData tab;
    tab.setData(QStringLiteral("Type"), "123456");
    // The source decides here: the same tab data is refused when it comes from the page itself,
    // yet taken from another page or from a plain widget.
    EXPECT_FALSE(first.acceptsDrag(&first, &tab));
    EXPECT_TRUE(second.acceptsDrag(&first, &tab));
    EXPECT_TRUE(first.acceptsDrag(&notAPage, &tab));
    QMimeData channel;
    channel.setData(QStringLiteral("id"), "3_1");
    EXPECT_FALSE(second.acceptsDrag(&first, &channel));
}

TEST(TableSizing, ColumnsKeepTheirTitlesAndCellsWholeAsRowsComeAndGo)
{
    ensureApp();
    QStandardItemModel model(0, 3);
    model.setHorizontalHeaderLabels(
        {QStringLiteral("No."), QStringLiteral("Processing Status"), QStringLiteral("Operation")});
    QTableView table;
    table.setModel(&model);
    table.resize(150, 200);
    table.show();
    // The columns start far too narrow, so the widths checked below can only come from the
    // fitting.
    for (int c = 0; c < 3; ++c)
        table.setColumnWidth(c, 10);
    // The list gives smallest widths from the first column on; the other two columns are held only
    // by their contents.
    KeepColumnsFitted(&table, {40});
    QHeaderView* header = table.horizontalHeader();
    auto fits = [&](int column, const QString& text) {
        return header->sectionSize(column) >= table.fontMetrics().horizontalAdvance(text);
    };
    EXPECT_GE(header->sectionSize(0), 40);
    EXPECT_TRUE(fits(1, QStringLiteral("Processing Status")));
    EXPECT_TRUE(fits(2, QStringLiteral("Operation")))
        << "a narrow table scrolls rather than cut the last title";
    table.resize(800, 200);
    // The width follows the resize through the event loop, so it is waited for.
    ASSERT_TRUE(waitForGui([&] { return header->length() == table.viewport()->width(); }))
        << "a wide table's last column fills the room left";

    const QString status = QStringLiteral("Waiting for the device to answer once more");
    model.appendRow({new QStandardItem(QStringLiteral("1")), new QStandardItem(status), new QStandardItem});
    ASSERT_TRUE(waitForGui([&] { return fits(1, status); }));
    model.removeRows(0, 1);
    // With the row gone the column shrinks again, but not below its title, as the next check
    // shows.
    ASSERT_TRUE(waitForGui([&] { return !fits(1, status); })) << "a column narrows with its longest text";
    EXPECT_TRUE(fits(1, QStringLiteral("Processing Status")));
}

TEST(TableSizing, AProgressCellKeepsItsTextAndPercentageWhole)
{
    ensureApp();
    QStandardItemModel model(0, 2);
    model.setHorizontalHeaderLabels({QStringLiteral("Length"), QStringLiteral("Operation")});
    model.appendRow({new QStandardItem(QStringLiteral("1 min 72.0MB")), new QStandardItem});
    QTableView table;
    table.setModel(&model);
    // The table is the delegate's parent and so deletes it; the view itself doesn't take ownership
    // of a delegate set for a column.
    table.setItemDelegateForColumn(
        0, new CItemProcessbarDelegate(&table, CItemProcessbarDelegate::Look::Readable));
    table.resize(400, 200);
    table.show();
    KeepColumnsFitted(&table);
    // Asks for the bar's text at each call, so the width it demands grows when the item's data
    // changes.
    const auto fitsBar = [&] {
        return table.horizontalHeader()->sectionSize(0) >=
               table.fontMetrics().horizontalAdvance(CItemProcessbarDelegate::barText(model.index(0, 0)));
    };
    EXPECT_TRUE(fitsBar());
    // The download moves on: the percentage joins the text and the column follows.
    model.item(0, 0)->setData(1000, Qt::UserRole);
    ASSERT_EQ(CItemProcessbarDelegate::barText(model.index(0, 0)), QStringLiteral("1 min 72.0MB(100%)"));
    EXPECT_TRUE(waitForGui(fitsBar));
}

TEST(TableSizing, OnlyACutCellShowsItsWholeTextAsItsTip)
{
    ensureApp();
    const QString status = QStringLiteral("Run status is running (no record drive)");
    QStandardItemModel model(0, 3);
    model.appendRow({new QStandardItem(status), new QStandardItem(QStringLiteral("ok")),
                     new QStandardItem(QStringLiteral("has its own"))});
    model.item(0, 2)->setToolTip(QStringLiteral("own tip"));
    QTableView table;
    table.setModel(&model);
    // Narrow enough to cut the long status, while the 200 pixels of the next column show "ok"
    // whole.
    table.setColumnWidth(0, 40);
    table.setColumnWidth(1, 200);
    table.setColumnWidth(2, 200);
    table.resize(600, 200);
    ShowCutTextAsToolTip(&table);
    table.show();
    // Sends the tip request straight to the viewport at the middle of the cell, without waiting
    // for Qt's hover delay.
    auto hover = [&](int column) {
        const QPoint at = table.visualRect(model.index(0, column)).center();
        QHelpEvent help(QEvent::ToolTip, at, table.viewport()->mapToGlobal(at));
        QApplication::sendEvent(table.viewport(), &help);
    };
    // The whole cell comes first: a tip still open from another cell would spoil the check that
    // none is visible.
    hover(1);
    EXPECT_FALSE(QToolTip::isVisible()) << "a whole text needs no tip";
    hover(0);
    ASSERT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), status);
    // A tip set on the item wins over the one made from the cell's text.
    hover(2);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("own tip"));
    // The tip is shared by the whole application, so it is hidden before other tests run.
    QToolTip::hideText();
}

} // namespace
