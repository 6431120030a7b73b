/*
 * Checks the arithmetic behind the video windows against worked numbers: fitting the picture,
 * turning a pointer offset into a direction, placing windows on a page, zooming by selection and
 * packing a window parameter. The functions take plain values and return plain results, so no
 * application or widget is set up. Results are whole pixels or units with fractions cut off, and
 * the expected values depend on that rounding.
 */
#include "videownd/VideoGeometry.h"
#include "videownd/VideoWndTypes.h"

#include <gtest/gtest.h>

using VideoGeometry::CellPlace;

namespace {

TEST(VideoGeometry, FrameRectKeepsTheProportionBelowTheTitleBar)
{
    struct Case
    {
        int w, h, t;
        bool keep;
        double proportion;
        QRect expected;
    };
    // The first case leaves 200 below the title: 200 * 16 / 9 = 355, centred at (400 - 355) / 2 =
    // 22. In the second, width 400 allows 225; less the title's 20 that is 205, and the 225 block
    // centred in 320 starts at 47, putting the picture at 67. A proportion of 0 fills the area as
    // if none were kept.
    const Case cases[] = {
        {400, 220, 20, true, 16.0 / 9.0, QRect(22, 20, 355, 200)},
        // Too wide: the title bar comes off the fitted height.
        {400, 320, 20, true, 16.0 / 9.0, QRect(0, 67, 400, 205)},
        {400, 300, 20, false, 16.0 / 9.0, QRect(0, 20, 400, 280)},
        {400, 300, 20, true, 0, QRect(0, 20, 400, 280)},
        {400, 300, 0, true, 4.0 / 3.0, QRect(0, 0, 400, 300)},
        {300, 300, 0, true, 4.0 / 3.0, QRect(0, 37, 300, 225)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VideoGeometry::FrameRect(c.w, c.h, c.t, c.keep, c.proportion), c.expected)
            << c.w << "x" << c.h << " proportion " << c.proportion;
}

TEST(VideoGeometry, PointerDirectionBySector)
{
    struct Case
    {
        int dx, dy, direction;
    };
    // Sectors are 45 degrees wide and centred on the axes, so they change at slopes of about 0.414
    // and 2.414: (10, 4) is still right and (10, 5) right-down, (10, 24) still right-down and (10,
    // 25) down. Offsets with dx = 0 need an answer as well.
    const Case cases[] = {
        {10, 3, goRight}, {10, 5, goRightDown},  {10, 25, goDown},      {-10, -10, goLeftUp},
        {0, 7, goDown},   {0, -7, goUp},         {7, 0, goRight},       {-7, 0, goLeft},
        {-10, 3, goLeft}, {-10, 10, goLeftDown}, {10, -10, goRightUp},  {3, -30, goUp},
        {-3, 30, goDown}, {10, 4, goRight},      {10, 24, goRightDown},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VideoGeometry::ConfirmDirectOfMouse(c.dx, c.dy), c.direction) << c.dx << "," << c.dy;
}

TEST(VideoGeometry, SpecialLayoutsPlaceTheirLargeWindows)
{
    struct Case
    {
        int n;
        QVector<CellPlace> places;
    };
    // Each place is row, column, row span, column span, and its position in the list is the
    // window's index. The large window comes first even when it lies lower, as with 5, where it
    // fills row 1 below four small ones.
    const Case cases[] = {
        {5, {{1, 0, 1, 4}, {0, 0, 1, 1}, {0, 1, 1, 1}, {0, 2, 1, 1}, {0, 3, 1, 1}}},
        {6, {{0, 0, 2, 2}, {0, 2, 1, 1}, {1, 2, 1, 1}, {2, 0, 1, 1}, {2, 1, 1, 1}, {2, 2, 1, 1}}},
        {8,
         {{0, 0, 3, 3},
          {0, 3, 1, 1},
          {1, 3, 1, 1},
          {2, 3, 1, 1},
          {3, 0, 1, 1},
          {3, 1, 1, 1},
          {3, 2, 1, 1},
          {3, 3, 1, 1}}},
        {13,
         {{1, 1, 2, 2},
          {0, 0, 1, 1},
          {0, 1, 1, 1},
          {0, 2, 1, 1},
          {0, 3, 1, 1},
          {1, 0, 1, 1},
          {1, 3, 1, 1},
          {2, 0, 1, 1},
          {2, 3, 1, 1},
          {3, 0, 1, 1},
          {3, 1, 1, 1},
          {3, 2, 1, 1},
          {3, 3, 1, 1}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VideoGeometry::PagePlacement(c.n), c.places) << c.n;

    // Two 3x3 windows fill the top half of a 6x6 grid, and 18 small ones follow row by row. Index
    // 7 is the sixth of them, so it ends row 3 at column 5, and index 8 opens row 4.
    const QVector<CellPlace> twenty = VideoGeometry::PagePlacement(20);
    ASSERT_EQ(twenty.size(), 20);
    EXPECT_EQ(twenty[0], (CellPlace{0, 0, 3, 3}));
    EXPECT_EQ(twenty[1], (CellPlace{0, 3, 3, 3}));
    EXPECT_EQ(twenty[2], (CellPlace{3, 0, 1, 1}));
    EXPECT_EQ(twenty[7], (CellPlace{3, 5, 1, 1}));
    EXPECT_EQ(twenty[8], (CellPlace{4, 0, 1, 1}));
    EXPECT_EQ(twenty[19], (CellPlace{5, 5, 1, 1}));
}

TEST(VideoGeometry, OtherCountsUseThePlainSquareRootGrid)
{
    struct Case
    {
        int n, columns, rows;
    };
    // Columns are the square root rounded down and rows follow from the count: 7 gives 2 columns
    // and 4 rows, the last row holding one window.
    const Case cases[] = {{1, 1, 1},  {2, 1, 2},  {3, 1, 3},  {4, 2, 2},  {7, 2, 4},  {9, 3, 3},
                          {10, 3, 4}, {12, 3, 4}, {14, 3, 5}, {16, 4, 4}, {19, 4, 5}, {21, 4, 6},
                          {25, 5, 5}, {36, 6, 6}, {49, 7, 7}, {64, 8, 8}};
    for (const Case& c : cases) {
        const QVector<CellPlace> places = VideoGeometry::PagePlacement(c.n);
        // Must stop the test on a mismatch, because the loop below indexes by the expected count.
        ASSERT_EQ(places.size(), c.n);
        int rows = 0;
        int columns = 0;
        for (int i = 0; i < c.n; ++i) {
            EXPECT_EQ(places[i], (CellPlace{i / c.columns, i % c.columns, 1, 1})) << c.n << " cell " << i;
            rows = std::max(rows, places[i].row + 1);
            columns = std::max(columns, places[i].column + 1);
        }
        EXPECT_EQ(rows, c.rows) << c.n;
        EXPECT_EQ(columns, c.columns) << c.n;
    }
    EXPECT_TRUE(VideoGeometry::PagePlacement(0).isEmpty());
}

TEST(VideoGeometry, DigitalZoomRegionsInThe8192Space)
{
    // A null last rectangle starts from the whole picture: 10 * 8192 / 200 = 409 and 109 * 8192 /
    // 200 = 4464.
    const QRect first = VideoGeometry::ZoomRegion({10, 10}, {109, 109}, 200, 200, QRect());
    EXPECT_EQ(first, QRect(QPoint(409, 409), QPoint(4464, 4464)));
    // Corners in any order give the same region.
    EXPECT_EQ(VideoGeometry::ZoomRegion({109, 109}, {10, 10}, 200, 200, QRect()), first);
    // The same square again narrows inside the first region.
    const QRect second = VideoGeometry::ZoomRegion({10, 10}, {109, 109}, 200, 200, first);
    // QRect counts both corners, so the width is 4464 - 409 + 1 = 4056. The second region then
    // runs from 202 + 409 = 611 to 611 + 2028 = 2639.
    const int w = first.width();
    EXPECT_EQ(second.left(), 10 * w / 200 + 409);
    EXPECT_EQ(second.right(), second.left() + 100 * w / 200);
    EXPECT_TRUE(first.contains(second));
    // A selection that collapses shows the whole picture.
    EXPECT_EQ(VideoGeometry::ZoomRegion({10, 10}, {10, 50}, 200, 200, QRect()),
              QRect(QPoint(0, 0), QPoint(8192, 8192)));
}

TEST(VideoGeometry, WindowParameterKeepsChannelsAbove127)
{
    // The channel sits in the top byte, so from 128 on the int is negative. Reading it back must
    // not extend the sign, or 128 would return as -128.
    for (int channel : {0, 1, 127, 128, 255}) {
        const int param = MakeWndParam(0x123456, channel);
        EXPECT_EQ(WndParamChannel(param), channel);
        EXPECT_EQ(WndParamDevice(param), 0x123456);
        // Channel 0 alone does not make a parameter empty while the device part is set.
        EXPECT_FALSE(WndParamEmpty(param));
    }
    EXPECT_EQ(MakeWndParam(5, 2), (2 << 24) | 5);
    EXPECT_TRUE(WndParamEmpty(0));
}

} // namespace
