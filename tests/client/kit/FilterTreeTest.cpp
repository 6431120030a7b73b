/*
 * Checks a tree view that filters its rows by typed text and reports clicks and check changes, and
 * the edit field with a clear button that goes with such a filter. The tree tests fill a source
 * model and read the rows back through the view's own model, so they see only what passes the
 * filter. Patterns go straight into the view's slots, while clicks and keys are sent as events.
 */
#include "kit/CMyFilterProxyModel.h"
#include "kit/CMyFilterTreeView.h"
#include "kit/FilterWidget.h"
#include "kit/HintLineEdit.h"
#include "kit/IconButton.h"

#include "WidgetTestKit.h"

#include <QPropertyAnimation>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>

using namespace WidgetTestKit;

namespace {

class FilterTreeTest : public WidgetTest
{
protected:
    FilterTreeTest()
    {
        // The names hold characters that are special in regular expressions and wildcards, next to
        // lookalikes: a dot read as any character would let "2.5" match "gate 2x5" as well.
        for (const char* name :
             {"gate 2.5", "gate 2x5", "cam 1", "a(b", "[1] door", "c++ lab", "x*y", "xxy"}) {
            auto* item = new QStandardItem(name);
            item->setCheckable(true);
            model.appendRow(item);
        }
        // Row 8 has no check box, as setCheckable is not called for it.
        model.appendRow(new QStandardItem("plain"));
        view.setModel(&model);
        view.resize(300, 400);
    }

    QStringList shown() const
    {
        // The view's model is the filtered one, so its row numbers agree with those of the source
        // model only while no row is hidden.
        QStringList names;
        for (int row = 0; row < view.model()->rowCount(); ++row)
            names << view.model()->index(row, 0).data().toString();
        return names;
    }

    // Declared before the view and so destroyed after it, which keeps the model alive as long as
    // the view uses it.
    QStandardItemModel model;
    CMyFilterTreeView view;
};

TEST_F(FilterTreeTest, PatternsMatchTheOperatorsTextLiterallyAndIgnoreCase)
{
    struct Case
    {
        QString pattern;
        QStringList rows;
    };
    // "$" must find nothing, since no name contains it; as a regular expression it would match
    // every row.
    const Case cases[] = {
        {"2.5", {"gate 2.5"}}, {"CAM", {"cam 1"}}, {"a(b", {"a(b"}}, {"[1]", {"[1] door"}},
        {"c++", {"c++ lab"}},  {"x*", {"x*y"}},    {"$", {}},        {"gate", {"gate 2.5", "gate 2x5"}},
    };
    for (const Case& c : cases) {
        // Each pattern replaces the one before it, with no reset in between.
        view.searchActived(c.pattern);
        EXPECT_EQ(shown(), c.rows) << c.pattern.toStdString();
    }
}

TEST_F(FilterTreeTest, AllHideEmptiesTheViewAndClearsThePatternWhenLifted)
{
    view.patternChanged("cam");
    view.setAllHide(true);
    EXPECT_TRUE(shown().isEmpty());
    view.patternChanged("cam");
    EXPECT_TRUE(shown().isEmpty()) << "whatever the pattern";
    view.setAllHide(false);
    // All nine rows return, not just "cam 1", so the pattern set while hidden is dropped as well.
    EXPECT_EQ(shown().size(), model.rowCount());
}

TEST_F(FilterTreeTest, PressesReportOnlyOnItems)
{
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QSignalSpy left(&view, &CMyFilterTreeView::leftClicked);
    QSignalSpy right(&view, &CMyFilterTreeView::rightClicked);
    // No filter is set, so row 2 is "cam 1" in both models.
    const QRect item = view.visualRect(view.model()->index(2, 0));
    QTest::mousePress(view.viewport(), Qt::RightButton, {}, item.center());
    QTest::mouseRelease(view.viewport(), Qt::RightButton, {}, item.center());
    EXPECT_EQ(right.count(), 1);
    EXPECT_EQ(left.count(), 0);
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, QPoint(150, 390));
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, QPoint(150, 390));
    EXPECT_EQ(left.count(), 0) << "an empty spot of the view";
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, item.center());
    // The left click is reported on the press; no release has been sent for it yet.
    EXPECT_EQ(left.count(), 1);
    EXPECT_EQ(left.first().at(0).toModelIndex().data().toString(), "cam 1");
}

TEST_F(FilterTreeTest, AReleaseInTheCheckStripFlipsTheItem)
{
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QSignalSpy checked(&view, &CMyFilterTreeView::checkChanged);
    const QModelIndex first = view.model()->index(0, 0);
    const QRect rect = view.visualRect(first);
    // Only a release is sent, and that alone flips the item. Offsets 3 and 25 from the row's left
    // edge lie inside the strip, 26 lies outside.
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, QPoint(rect.left() + 25, rect.center().y()));
    EXPECT_EQ(model.item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(checked.count(), 1);
    // A partly checked item flips to unchecked, not to checked. Setting the state on the model is
    // not reported, as the final count of 2 covers just the two flips by mouse.
    model.item(0)->setCheckState(Qt::PartiallyChecked);
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, QPoint(rect.left() + 3, rect.center().y()));
    EXPECT_EQ(model.item(0)->checkState(), Qt::Unchecked);
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, QPoint(rect.left() + 26, rect.center().y()));
    EXPECT_EQ(model.item(0)->checkState(), Qt::Unchecked) << "right of the strip";
    const QRect plain = view.visualRect(view.model()->index(8, 0));
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, QPoint(plain.left() + 3, plain.center().y()));
    EXPECT_EQ(checked.count(), 2) << "an item without a check box";
}

TEST(FilterWidget, ClearButtonFadesWithTheTextAndResetEmpties)
{
    ensureApp();
    FilterWidget filter;
    filter.resize(200, 20);
    filter.show();
    QSignalSpy changed(&filter, &FilterWidget::filterChanged);
    QTest::keyClick(filter.editor(), Qt::Key_A);
    // Read straight after the key, while the fade started by the first letter still exists.
    EXPECT_EQ(filter.clearButton()->findChildren<QPropertyAnimation*>().size(), 1);
    // The finished fade goes away through the event loop, later on a loaded machine.
    EXPECT_TRUE(waitForGui([&] {
        return filter.clearButton()->fader() == 1.0f &&
               filter.clearButton()->findChildren<QPropertyAnimation*>().isEmpty();
    }));
    QTest::keyClick(filter.editor(), Qt::Key_B);
    EXPECT_TRUE(filter.clearButton()->findChildren<QPropertyAnimation*>().isEmpty())
        << "a second letter does not animate";
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(changed.last().at(0).toString(), "ab");

    QTest::mouseClick(filter.clearButton(), Qt::LeftButton);
    EXPECT_EQ(filter.text(), QString());
    EXPECT_EQ(changed.last().at(0).toString(), QString());
    EXPECT_TRUE(waitForGui([&] { return filter.clearButton()->fader() == 0.0f; }));
    // The count is taken after the clear, so the check asks only that resetting an empty field
    // sends nothing more.
    const int count = changed.count();
    filter.reset();
    EXPECT_EQ(changed.count(), count) << "nothing to clear";
}

// The former focus policy has to be remembered when focus is refused, since it is compared with
// the value read before.
TEST(FilterWidget, RefusingFocusRestoresTheFormerPolicy)
{
    ensureApp();
    FilterWidget filter(nullptr, FilterWidget::LayoutAlignNone);
    const Qt::FocusPolicy before = filter.editor()->focusPolicy();
    filter.setRefuseFocus(true);
    EXPECT_EQ(filter.editor()->focusPolicy(), Qt::NoFocus);
    filter.setRefuseFocus(false);
    EXPECT_EQ(filter.editor()->focusPolicy(), before);
    filter.setFixedHeight(20);
    EXPECT_EQ(filter.editor()->height(), 20);
}

} // namespace
