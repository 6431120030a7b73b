/*
 * Checks the time axis first as plain arithmetic and then through a panel of rows that handle
 * mouse, wheel and painting. The scale tests fix the day and a 1000-pixel width, so each expected
 * pixel and second can be worked out by hand. The fixture tests send events to a row, then read
 * the axis shared through the panel to see what the row did to it. Expected positions there come
 * from that live scale, so they hold at whatever width the layout gives the rows.
 */
#include "WidgetTestKit.h"

#include "playback/CTimePanel.h"
#include "playback/CTimeScale.h"

#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

namespace {

using namespace WidgetTestKit;

// A scale 1000 pixels wide without margins: 83-pixel label steps, the centre at pixel 500.
CTimeScale Scale1000(int zoomIns)
{
    CTimeScale s;
    s.resize(1000, 0);
    s.setDate(QDate(2026, 3, 15));
    for (int i = 0; i < zoomIns; ++i)
        s.halfRange();
    return s;
}

QDateTime At(int h, int m, int sec = 0)
{
    return QDateTime(QDate(2026, 3, 15), QTime(h, m, sec));
}

TEST(TimeScale, ZoomLadderStopsAtBothEnds)
{
    CTimeScale s = Scale1000(0);
    EXPECT_FALSE(s.doubleRange());
    const double ranges[] = {43200, 21600, 10800, 5400};
    for (double range : ranges) {
        EXPECT_TRUE(s.halfRange());
        // Each zoom in halves the seconds across the axis, and a label unit stays a twelfth of
        // them: 43200 s gives 3600 s a label. The fifth call returns false and must leave the
        // range at 5400.
        EXPECT_EQ(range, s.range());
        EXPECT_EQ(range / 12, s.unitTime());
    }
    EXPECT_FALSE(s.halfRange());
    EXPECT_EQ(5400, s.range());
    for (double range : {10800.0, 21600.0, 43200.0, 86400.0}) {
        EXPECT_TRUE(s.doubleRange());
        EXPECT_EQ(range, s.range());
    }
    EXPECT_FALSE(s.doubleRange());
}

TEST(TimeScale, ZoomKeepsThePanInSeconds)
{
    CTimeScale s = Scale1000(0);
    s.pan(100);
    s.halfRange();
    // The offset is in pixels, so it has to change with the zoom to stand for the same time: 100
    // pixels at 86.4 s are 8640 s, which are 200 pixels at 43.2 s.
    EXPECT_EQ(200, s.offset());
    s.doubleRange();
    EXPECT_EQ(100, s.offset());
}

TEST(TimeScale, SnapMakesEveryWholeStepWorthOneUnit)
{
    const CTimeScale s = Scale1000(0);
    ASSERT_EQ(83, s.space());
    // 83 pixels at 86.4 s each are 7171.2 s; the snap adds the 28.8 s a step lacks.
    const struct
    {
        double distance;
        double snap;
    } cases[] = {{0, 0},      {82, 0},     {83, 28.8},   {165, 28.8},
                 {166, 57.6}, {-1, -28.8}, {-83, -28.8}, {-84, -57.6}};
    // Steps are counted by rounding down, not towards zero. So 82 is still in step 0 and 83 starts
    // step 1, while -1 already counts as step -1 and -84 as step -2.
    for (const auto& c : cases)
        EXPECT_NEAR(c.snap, s.getCheckTime(c.distance), 1e-9) << c.distance;
}

TEST(TimeScale, PixelToTimeAtEveryZoom)
{
    const struct
    {
        int zoomIns;
        int pixel;
        QDateTime time;
    } cases[] = {
        {0, 499, At(12, 0)},     {0, 582, At(14, 0)},
        {0, 416, At(10, 0)},     {0, 1000, At(12, 0).addSecs(43459)},
        {1, 582, At(13, 0)},     {1, 416, At(11, 0)},
        {2, 582, At(12, 30)},    {3, 582, At(12, 15)},
        {4, 582, At(12, 7, 30)}, {4, 416, At(11, 52, 30)},
        {4, 0, At(11, 14, 53)},
    };
    // The distance from the centre is pixel + 1 - 500, so 499 is noon and 582 is one whole step
    // later. Pixel 1000 is 501 pixels out: 43286.4 s plus six snaps of 28.8 s gives 43459.2 s,
    // kept as 43459. At four zooms a pixel is 5.4 s and a snap 1.8 s: pixel 0 is -2694.6 s less
    // seven snaps, or 2707 s before noon.
    for (const auto& c : cases) {
        const CTimeScale s = Scale1000(c.zoomIns);
        EXPECT_EQ(c.time, s.pixelToTime(c.pixel)) << c.zoomIns << " " << c.pixel;
    }
}

TEST(TimeScale, TimeToPixelAndPan)
{
    CTimeScale s = Scale1000(0);
    // This is not the exact inverse of pixelToTime: noon is drawn at 497 but read back at 499.
    // Both directions still move by 83 pixels for a two-hour label.
    EXPECT_EQ(497, s.timeToPixel(At(12, 0)));
    EXPECT_EQ(580, s.timeToPixel(At(14, 0)));
    // An invalid time is read on the axis day.
    QDateTime noon;
    noon.setTime(QTime(12, 0));
    EXPECT_EQ(497, s.timeToPixel(noon));
    // One label step to the right: noon moves with the labels and the centre shows 10:00.
    s.pan(83);
    EXPECT_EQ(At(10, 0), s.midTime());
    EXPECT_EQ(At(12, 0), s.pixelToTime(582));
    EXPECT_EQ(580, s.timeToPixel(At(12, 0)));
}

class Timeline : public WidgetTest
{
protected:
    Timeline()
    {
        // The rows get less than the panel's width, hence the extra 190 pixels. Tests that depend
        // on positions wait until their row is over 900 pixels wide before they use it.
        panel.resize(190 + 1000, 200);
        panel.show();
        panel.setDate(QDate(2026, 3, 15));
    }
    QWidget* row(int i) { return panel.item(i); }

    CTimePanel panel;
};

TEST_F(Timeline, StartsWithFourNumberedRowsAndClearKeepsRows)
{
    EXPECT_EQ(4, panel.itemCount());
    EXPECT_EQ(0, panel.currentIndex());
    panel.setItems(2);
    panel.setItemExtentText(4, "DVR1-2");
    EXPECT_EQ("(5) DVR1-2", panel.itemText(4));
    panel.addTime(5, At(1, 0), At(2, 0), Qt::blue);
    panel.setCurrentTime(5, At(1, 30));
    panel.addTime(9, At(1, 0), At(2, 0), Qt::blue);
    panel.clear();
    // Six rows remain: indexes 4 and 5 were reached one after the other, while index 9 added none.
    // Clearing keeps that count but resets the texts to bare numbers, drops the spans and puts the
    // cursor at 00:00:01.
    ASSERT_EQ(6, panel.itemCount());
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(QString("(%1)").arg(i + 1), panel.itemText(i));
    EXPECT_TRUE(panel.item(5)->times().isEmpty());
    EXPECT_EQ(QTime(0, 0, 1), panel.item(5)->cursorTime().time());
}

TEST_F(Timeline, AClickReportsItsRowAndTheTimeUnderTheMouse)
{
    ASSERT_TRUE(waitForGui([&] { return row(1)->width() > 900; }));
    const CTimeScale& s = panel.axle()->scale();
    // The tick under the 14:00 label.
    const int at = int(s.margin() + s.midPos() + s.space() - 1);
    QSignalSpy clicks(&panel, &CTimePanel::currentTimeChanged);
    QTest::mouseClick(row(1), Qt::LeftButton, {}, QPoint(at, 10));
    ASSERT_EQ(1, clicks.size());
    EXPECT_EQ(1, clicks[0][0].toInt());
    EXPECT_EQ(At(14, 0), clicks[0][1].toDateTime());
    EXPECT_EQ(0, s.offset());
}

TEST_F(Timeline, ADragOfUnderFivePixelsIsStillAClickALongerOneOnlyPans)
{
    ASSERT_TRUE(waitForGui([&] { return row(2)->width() > 900; }));
    // The scale is held by reference, so the offsets read below are those after each drag.
    const CTimeScale& s = panel.axle()->scale();
    const int at = int(s.margin() + s.midPos() - s.space() - 1);
    QSignalSpy clicks(&panel, &CTimePanel::currentTimeChanged);
    for (int drag : {4, 5}) {
        QTest::mousePress(row(2), Qt::LeftButton, {}, QPoint(at - drag, 10));
        // A move event names no changed button; the held left button goes in the button state. The
        // global position is left empty, so the drag distance has to come from the local one.
        QMouseEvent move(QEvent::MouseMove, QPointF(at, 10), QPointF(), Qt::NoButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(row(2), &move);
        QTest::mouseRelease(row(2), Qt::LeftButton, {}, QPoint(at, 10));
        if (drag == 4) {
            ASSERT_EQ(1, clicks.size());
            EXPECT_EQ(2, clicks[0][0].toInt());
            // The short drag panned the axis too, so the click reads the moved axis.
            EXPECT_EQ(4, s.offset());
            EXPECT_EQ(s.pixelToTime(at), clicks[0][1].toDateTime());
        }
    }
    EXPECT_EQ(1, clicks.size());
    // The second drag adds its 5 pixels to the 4 already there, but it reports no click.
    EXPECT_EQ(9, s.offset());
}

TEST_F(Timeline, WheelZoomsWithinTheLadder)
{
    auto wheel = [this](int delta) {
        QWheelEvent e(QPointF(500, 10), QPointF(), QPoint(), QPoint(0, delta), Qt::NoButton, {},
                      Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(row(0), &e);
    };
    wheel(120);
    EXPECT_EQ(86400, panel.axle()->scale().range());
    // Four notches reach the narrowest range and the other two must change nothing. The single
    // notch back then gives 10800 at once, which shows that surplus notches are not stored up.
    for (int i = 0; i < 6; ++i)
        wheel(-120);
    EXPECT_EQ(5400, panel.axle()->scale().range());
    wheel(120);
    EXPECT_EQ(10800, panel.axle()->scale().range());
}

TEST_F(Timeline, ASpanEndingAtMidnightFillsItsDay)
{
    const QColor span(200, 0, 0);
    // Start and end are the same instant here, yet the span has to cover the whole day rather than
    // nothing. The samples lie near both ends and at 06:00, away from the cursor at noon.
    panel.addTime(0, At(0, 0), QDateTime(QDate(2026, 3, 15), QTime(0, 0)), span);
    panel.setCurrentTime(0, At(12, 0));
    QWidget* r = row(0);
    ASSERT_TRUE(waitForGui([&] { return r->width() > 900; }));
    const CTimeScale& s = panel.axle()->scale();
    // Half opacity over the row's background: the red channel rises well above green and blue.
    for (const QDateTime& t : {At(0, 30), At(6, 0), At(23, 30)}) {
        const QColor c = pixelAt(r, QPoint(s.timeToPixel(t), 5));
        EXPECT_GT(c.red(), c.green() + 60) << t.toString().toStdString();
    }
    // The cursor line is red at full strength.
    const QColor cursor = pixelAt(r, QPoint(s.timeToPixel(At(12, 0)), 22));
    EXPECT_TRUE(near(cursor, Qt::red, 40)) << cursor.name().toStdString();
}

} // namespace
