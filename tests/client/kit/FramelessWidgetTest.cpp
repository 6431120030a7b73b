/*
 * Checks a borderless child widget that is moved and resized with the mouse inside a container
 * rectangle. The helpers send mouse events with matching local and global positions: a hover picks
 * the handle, a press and a move drag it, and a release ends the drag. The tests read the handle,
 * the cursor and the resulting geometry straight afterwards.
 */
#include "kit/CFramelessWidget.h"
#include "kit/CStyleManager.h"

#include "WidgetTestKit.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace WidgetTestKit;

namespace {

// Mouse events carry the global position the widget uses for dragging.
void mouse(QWidget* w, QEvent::Type type, const QPoint& local, Qt::MouseButton button, Qt::MouseButtons held)
{
    // Mapped when the event is built, so it depends on where the widget stands at that moment.
    const QPointF global = w->mapToGlobal(QPointF(local));
    QMouseEvent event(type, QPointF(local), global, button, held, Qt::NoModifier);
    // sendEvent returns after the event has been handled, so the callers need no wait.
    QApplication::sendEvent(w, &event);
}

// Hovers at the start, presses there, moves by the delta and releases.
void drag(QWidget* w, const QPoint& start, const QPoint& delta, Qt::MouseButton button = Qt::LeftButton)
{
    // The handle is chosen by moving without a button, so this step has to come before the press.
    mouse(w, QEvent::MouseMove, start, Qt::NoButton, Qt::NoButton);
    mouse(w, QEvent::MouseButtonPress, start, button, button);
    mouse(w, QEvent::MouseMove, start + delta, Qt::NoButton, button);
    // The widget may have moved by now, which puts this global point farther along than that of
    // the move before. A move by 30 would end at 60 if the release dragged too; the expected
    // rectangles allow only the 30.
    mouse(w, QEvent::MouseButtonRelease, start + delta, button, Qt::NoButton);
}

class FramelessWidgetTest : public WidgetTest
{
protected:
    void SetUp() override
    {
        // Loaded before a widget is made, as the close button's picture comes from the skin.
        CStyleManager::loadStyles();
        m_parent.resize(600, 400);
        m_parent.show();
    }

    // QRect counts inclusively: the right side is 50 + 400 - 1 = 449 and the bottom 40 + 300 - 1 =
    // 339.
    const QRect m_container{50, 40, 400, 300};
    QWidget m_parent;
};

TEST_F(FramelessWidgetTest, BordersThreePixelsWideChooseTheHandle)
{
    CFramelessWidget w(m_container, &m_parent);
    // A new widget sits at the container's top left corner, 100 pixels wide and high, and doesn't
    // fill the container.
    ASSERT_EQ(w.geometry(), QRect(50, 40, 100, 100));
    // In a width of 100 the borders reach to 3 and begin again at 97. The top left corner is no
    // handle, so (2, 2) gives the same result as the middle.
    struct Case
    {
        QPoint at;
        Click_Position position;
        Qt::CursorShape cursor;
    } cases[] = {
        {{3, 10}, Click_Position_Left, Qt::SizeHorCursor},
        {{97, 50}, Click_Position_Right, Qt::SizeHorCursor},
        {{50, 3}, Click_Position_Top, Qt::SizeVerCursor},
        {{50, 97}, Click_Position_Bottom, Qt::SizeVerCursor},
        {{98, 98}, Click_Position_RightBottom, Qt::SizeFDiagCursor},
        {{1, 98}, Click_Position_LeftBottom, Qt::SizeBDiagCursor},
        {{98, 1}, Click_Position_RightTop, Qt::SizeBDiagCursor},
        {{2, 2}, Click_Position_Unknown, Qt::SizeAllCursor},
        {{50, 50}, Click_Position_Unknown, Qt::SizeAllCursor},
    };
    for (const Case& c : cases) {
        mouse(&w, QEvent::MouseMove, c.at, Qt::NoButton, Qt::NoButton);
        EXPECT_EQ(w.position(), c.position) << c.at.x() << "," << c.at.y();
        EXPECT_EQ(w.cursor().shape(), c.cursor) << c.at.x() << "," << c.at.y();
    }
}

TEST_F(FramelessWidgetTest, DragsMoveAndResizeWithinTheContainer)
{
    // The stops follow from the container and the fixed opposite side. Moving right ends at 449 -
    // 100 = 349, and the right edge can grow to 449 - 50 = 399. Dragging the left edge keeps the
    // right side at 150, so a width of 25 puts x at 125; the top edge likewise keeps 140 and ends
    // at 115.
    struct Case
    {
        const char* name;
        QPoint start, delta;
        Qt::MouseButton button;
        QRect expected;
    } cases[] = {
        {"move inside", {50, 50}, {30, 20}, Qt::LeftButton, {80, 60, 100, 100}},
        {"move past the right side", {50, 50}, {900, 0}, Qt::LeftButton, {349, 40, 100, 100}},
        {"move past the top left", {50, 50}, {-200, -200}, Qt::LeftButton, {50, 40, 100, 100}},
        {"left edge stops at width 25", {2, 50}, {200, 0}, Qt::LeftButton, {125, 40, 25, 100}},
        {"right edge stops at the container", {98, 50}, {900, 0}, Qt::LeftButton, {50, 40, 399, 100}},
        {"bottom edge grows", {50, 98}, {0, 30}, Qt::LeftButton, {50, 40, 100, 130}},
        {"top edge stops at height 25", {50, 1}, {0, 300}, Qt::LeftButton, {50, 115, 100, 25}},
        {"right-bottom corner", {98, 98}, {10, 20}, Qt::LeftButton, {50, 40, 110, 120}},
        {"right button does nothing", {50, 50}, {30, 20}, Qt::RightButton, {50, 40, 100, 100}},
    };
    for (const Case& c : cases) {
        // A new widget for each case, so no case starts from the geometry another one left.
        CFramelessWidget w(m_container, &m_parent);
        w.show();
        drag(&w, c.start, c.delta, c.button);
        EXPECT_EQ(w.geometry(), c.expected) << c.name;
        EXPECT_EQ(w.cursor().shape(), Qt::ArrowCursor) << c.name;
    }
}

TEST_F(FramelessWidgetTest, CloseButtonSitsTopLeftAndClosesTheWidget)
{
    CFramelessWidget plain(m_container, &m_parent);
    EXPECT_EQ(plain.closeButton(), nullptr);

    CFramelessWidget w(m_container, &m_parent, true);
    w.show();
    QToolButton* close = w.closeButton();
    ASSERT_NE(close, nullptr);
    // The button has to keep its corner and size when the widget is resized.
    w.resize(200, 150);
    EXPECT_EQ(close->geometry(), QRect(0, 0, 20, 20));
    // The close button wears the skin's picture.
    const QColor face = pixelAt(close, QPoint(4, 10));
    // The tolerance of 40 leaves room for shading in the picture.
    EXPECT_TRUE(near(face, QColor(0xe0, 0x4f, 0x4f), 40)) << qPrintable(face.name());
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
}

} // namespace
