/*
 * Checks painted widgets by their numbers: where a dialog places its inner box and how the mask
 * trims it, which colours are derived from a base colour, and how bar buttons follow their
 * actions. The tests build their own widgets, while the base colour is set through a static call
 * that the later colour getters depend on.
 */
#include "kit/CFancyDialog.h"
#include "kit/FancyActionBar.h"
#include "kit/StyleHelper.h"

#include "WidgetTestKit.h"

#include <QAction>
#include <QHBoxLayout>
#include <gtest/gtest.h>

using namespace WidgetTestKit;

namespace {

class PaintedWidgetsTest : public WidgetTest
{};

TEST_F(PaintedWidgetsTest, ShadedDialogCentresItsRoundedBox)
{
    CFancyDialog dialog;
    EXPECT_EQ(dialog.size(), QSize(400, 300));
    EXPECT_NEAR(dialog.windowOpacity(), 0.5, 0.01);
    dialog.resize(800, 600);
    dialog.show();
    CWindow* box = dialog.box();
    ASSERT_TRUE(waitForGui([&] { return box->isVisible(); }));
    // The box gets its size first, so the dialog's resize on the next line has to place it: (900 -
    // 400) / 2 = 250 across and (700 - 300) / 2 = 200 down.
    box->resize(400, 300);
    dialog.resize(900, 700);
    EXPECT_EQ(box->pos(), dialog.pos() + QPoint(250, 200));
    EXPECT_EQ(box->contentsMargins(), QMargins(6, 38, 6, 6));
    const QRegion mask = box->mask();
    EXPECT_FALSE(mask.contains(QPoint(0, 0))) << "corners are cut";
    EXPECT_TRUE(mask.contains(QPoint(200, 150)));
    EXPECT_TRUE(mask.contains(QPoint(15, 0)));
    dialog.close();
}

TEST_F(PaintedWidgetsTest, StyleHelperDerivesItsColoursFromTheBaseColour)
{
    // The factor is the first colour's percentage: red is 200 * 0.25 + 0 * 0.75 = 50.
    EXPECT_EQ(Utils::StyleHelper::mergedColors(QColor(200, 100, 0), QColor(0, 100, 200), 25),
              QColor(50, 100, 150));
    Utils::StyleHelper::setBaseColor(QColor::fromHsv(200, 200, 150));
    const QColor base = Utils::StyleHelper::baseColor();
    // Hue is kept, but value 150 comes back as 114; the expectations below build on 114 and
    // truncate, so 132.24 becomes 132.
    EXPECT_EQ(base.hue(), 200);
    EXPECT_EQ(base.saturation(), 140);
    EXPECT_EQ(base.value(), 64 + 50);
    EXPECT_EQ(Utils::StyleHelper::highlightColor().value(), int(base.value() * 1.16));
    EXPECT_EQ(Utils::StyleHelper::borderColor().value(), base.value() / 2);
    EXPECT_EQ(Utils::StyleHelper::shadowColor().value(), int(base.value() * 0.7));
    EXPECT_EQ(Utils::StyleHelper::panelTextColor(true), QColor(Qt::black));
    EXPECT_EQ(Utils::StyleHelper::panelTextColor(false), QColor(Qt::white));
}

TEST_F(PaintedWidgetsTest, ActionBarButtonsFollowTheirActionsUnlessForced)
{
    FancyActionBar bar;
    EXPECT_EQ(bar.objectName(), QStringLiteral("actionbar"));
    QAction live(QStringLiteral("Live")), playback(QStringLiteral("Playback"));
    bar.insertAction(0, &live);
    bar.addProjectSelector(&playback);
    // The selector goes to the front, so playback has index 0 although it was added last.
    ASSERT_EQ(bar.actionsLayout()->count(), 2);
    auto* first = qobject_cast<FancyToolButton*>(bar.actionsLayout()->itemAt(0)->widget());
    auto* second = qobject_cast<FancyToolButton*>(bar.actionsLayout()->itemAt(1)->widget());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->defaultAction(), &playback);
    EXPECT_EQ(second->defaultAction(), &live);
    bar.show();

    live.setVisible(false);
    EXPECT_FALSE(second->isVisible());
    live.setVisible(true);
    EXPECT_TRUE(second->isVisible());
    second->forceVisible(false);
    live.setVisible(true);
    EXPECT_FALSE(second->isVisible());
    EXPECT_EQ(second->minimumSizeHint(), QSize(8, 8));
}

} // namespace
