/*
 * Drives the grid of video cells with a running client engine and a simulated device, and judges
 * video by the pixels a cell shows. The fixture adds one device with four channels, and
 * makeDisplay connects a new grid to the engine's open and close signals. A test asks the engine
 * to play a channel to a window number, which is kBase plus the cell index, and the matching cell
 * changes in answer. The idle picture has to be grabbed before play starts, because the checks for
 * live and for closed video compare against it.
 */
#include "ClientEngineTest.h"

#include "core/CGlobalLogic.h"
#include "videownd/CDisplayWidget.h"
#include "videownd/CVideoFrame.h"
#include "videownd/CVideoWidget.h"
#include "videownd/CVideoWnd.h"
#include "videownd/QSubWidget.h"
#include "videownd/VideoGeometry.h"

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

using WidgetTestKit::waitForGui;
using namespace std::chrono_literals;

namespace {

// The first window number of a grid: cell 2 plays under 128 + 2 = 130. Two live grids built on the
// same base would share their numbers.
constexpr int kBase = 128;
constexpr int kSubStream = 1;
// Limits a single wait. showsMovingVideo waits twice, so it can take up to 60 seconds before it
// reports failure.
constexpr auto kVideoBound = 30000ms;

// Makes a widget's native window again, as a move between screens or a tear-off can.
struct NativeWindow : QWidget
{
    // QWidget keeps destroy and create protected. Naming them through a derived class gives
    // pointers to QWidget members, which can then be applied to any widget, not just to a
    // NativeWindow. Passing 0 as the window id makes Qt create a fresh native window.
    static void recreate(QWidget* widget)
    {
        (widget->*&NativeWindow::destroy)(true, true);
        (widget->*&NativeWindow::create)(0, true, true);
    }
};

class DisplayWidgetTest : public ClientEngineTest
{
protected:
    void SetUp() override
    {
        // The base part is set up before its device helpers are used.
        ClientEngineTest::SetUp();
        startDevices(1, [](int, DevsimDeviceConfig& c) {
            c.channels.resize(4);
            for (auto& channel : c.channels) {
                // The tests play kSubStream, so the sub picture gets its size on every channel.
                channel.subWidth = 704;
                channel.subHeight = 576;
            }
        });
        m_device = addSimDevice(0, "grid");
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can rely on a
        // device handle above zero.
        ASSERT_GT(m_device, 0);
    }

    // The returned pointer is the only owner, as the widget has no parent. The display is the
    // receiver of both connections, so Qt drops them when it is destroyed and a later engine
    // signal can't reach a dead grid. A play request belongs after this call, or its answer could
    // come before the connections exist.
    std::unique_ptr<CDisplayWidget> makeDisplay(int count)
    {
        auto display = std::make_unique<CDisplayWidget>(nullptr, Monitor_Wnd, kBase, count);
        QObject::connect(CGlobalLogic::Instance(), &CGlobalLogic::showVideoRsp, display.get(),
                         &CDisplayWidget::onOpenVideo);
        QObject::connect(CGlobalLogic::Instance(), &CGlobalLogic::closeVideoRsp, display.get(),
                         &CDisplayWidget::onCloseVideo);
        display->resize(800, 600);
        display->show();
        return display;
    }

    // Goes from index to window handle to cell. The handle is read again at every call, since it
    // changes when a cell's native window is made again.
    CVideoWidget* cell(CDisplayWidget& display, int index)
    {
        return display.videoWnd()->GetVideoWidget(display.videoWnd()->GetHWND(index));
    }

    // The picture of a cell's video frame as the cell shows it.
    static QImage picture(CVideoWidget* c)
    {
        // The frame's geometry is relative to the surface it lies in. Adding the surface's
        // position turns it into a rectangle in the cell's own coordinates, which is what grab on
        // the cell expects.
        return c->grab(c->GetWndFrame()->geometry().translated(c->surface()->pos())).toImage();
    }

    // Whether the frame shows a picture other than the given one in the middle band.
    static bool differs(const QImage& a, const QImage& b)
    {
        // A change of size counts as a difference, and it also keeps the loops below from reading
        // pixels outside the smaller image.
        if (a.size() != b.size())
            return true;
        // Samples each seventh pixel of the middle half in both directions. In a 400 by 300
        // picture that is x from 100 and y from 75, ending before 300 and 225, so changes near the
        // edges don't count. Two empty images compare as equal.
        for (int y = a.height() / 4; y < a.height() * 3 / 4; y += 7)
            for (int x = a.width() / 4; x < a.width() * 3 / 4; x += 7)
                if (a.pixel(x, y) != b.pixel(x, y))
                    return true;
        return false;
    }

    // How fast the luminance climbs from pixel to pixel along the rows, leaving out the pattern's wraps.
    static double slope(const QImage& image)
    {
        // Takes the mean step between neighbouring pixels in the middle third of the rows. Steps
        // of zero count as well, which is what makes magnification visible: a climb of 4 per
        // pixel, stretched four times without smoothing, becomes 4, 0, 0, 0 and the mean falls to
        // 1.
        double sum = 0;
        int count = 0;
        for (int y = image.height() / 3; y < image.height() * 2 / 3; y += 5) {
            for (int x = 1; x < image.width(); ++x) {
                const int step = qGray(image.pixel(x, y)) - qGray(image.pixel(x - 1, y));
                // A wrap from bright back to dark, such as 250 to 5, is a step of 245 and would
                // swamp the small climbs.
                if (std::abs(step) < 20) {
                    sum += std::abs(step);
                    ++count;
                }
            }
        }
        // An image without a countable step gives 0 and not a division by zero.
        return count ? sum / count : 0;
    }

    // Waits until the cell shows two different pictures of live video in a row.
    bool showsMovingVideo(CVideoWidget* c, const QImage& idle)
    {
        // Overwritten at each poll, so after the first wait it holds the picture that differed
        // from the idle one. The second wait needs yet another picture, so a single frozen frame
        // is not enough. The idle picture must have the same size, or differs would be true at
        // once.
        QImage first;
        if (!waitForGui(
                [&] {
                    first = picture(c);
                    return c->IsPlaying() && differs(first, idle);
                },
                kVideoBound))
            return false;
        return waitForGui([&] { return differs(picture(c), first); }, kVideoBound);
    }

    // Handle of the simulated device, above zero once SetUp has passed.
    int m_device = 0;
};

// Channel 2 plays in cell 1, so mixing up channel and cell numbers would fail here.
TEST_F(DisplayWidgetTest, ACellBoundToAChannelShowsItsMovingPictureAndIdlesAfterClosing)
{
    auto display = makeDisplay(4);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(display.get()));
    CVideoWidget* c = cell(*display, 1);
    // Grabbed once the window is exposed and before play starts; it serves as the reference both
    // for live video and for the return to idle.
    const QImage idle = picture(c);

    CGlobalLogic::Instance()->startRealPlay(m_device, 2, kBase + 1, kSubStream);
    ASSERT_TRUE(showsMovingVideo(c, idle));
    // Device and channel are bound to the cell as one combined value, and 0 means that nothing is
    // bound, as the last check of this test shows.
    EXPECT_EQ(display->GetVideoParam(1), MakeWndParam(m_device, 2));
    EXPECT_TRUE(display->IsChannelPlaying(m_device, 2));
    EXPECT_FALSE(cell(*display, 0)->IsPlaying());

    CGlobalLogic::Instance()->stopRealPlayByWnd(kBase + 1);
    ASSERT_TRUE(waitForGui([&] { return !c->IsPlaying(); }, kVideoBound));
    // Waited for apart from the playing state, since the cell may repaint only after that state
    // has changed.
    EXPECT_TRUE(waitForGui([&] { return !differs(picture(c), idle); }, kVideoBound))
        << "the idle picture returns";
    EXPECT_EQ(display->GetVideoParam(1), 0);
}

// Cell windows are counted as created, not as shown: going from 4 to 9 and back to 4 leaves 9
// created with a window mode of 4.
TEST_F(DisplayWidgetTest, PlayWindowsAreCreatedOnceAndABoundChannelIsRestored)
{
    auto first = makeDisplay(4);
    EXPECT_EQ(first->createdWindowCount(), 4);
    first->setWindowMode(9);
    EXPECT_EQ(first->createdWindowCount(), 9);
    first->setWindowMode(4);
    EXPECT_EQ(first->createdWindowCount(), 9) << "a smaller count only hides cells";
    EXPECT_EQ(first->getWindowMode(), 4);

    CGlobalLogic::Instance()->startRealPlay(m_device, 3, kBase + 2, kSubStream);
    ASSERT_TRUE(waitForGui([&] { return cell(*first, 2)->IsPlaying(); }, kVideoBound));
    // The grid goes away while the engine still plays to window 130. It has to be gone before the
    // next one is built, because both use the same window numbers.
    first.reset();
    // A page built again finds its windows' channels in the engine.
    auto again = makeDisplay(4);
    // Checked without a wait, so the cell must already be bound when makeDisplay returns.
    EXPECT_TRUE(cell(*again, 2)->IsPlaying());
    EXPECT_EQ(again->GetVideoParam(2), MakeWndParam(m_device, 3));
    EXPECT_EQ(WndParamChannel(again->GetVideoParam(2)), 3);
    EXPECT_FALSE(cell(*again, 0)->IsPlaying());
    // Destroying a grid doesn't stop its channel, as this test relies on, so the stop is asked for
    // explicitly.
    CGlobalLogic::Instance()->stopRealPlayByWnd(kBase + 2);
}

TEST_F(DisplayWidgetTest, VideoReachesACellWhoseWindowIdChanged)
{
    auto display = makeDisplay(4);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(display.get()));
    CVideoWidget* c = cell(*display, 0);
    const QImage idle = picture(c);
    // Kept only to compare with the new handle; it names no window after the next line.
    void* before = c->GetFrameHWND();
    NativeWindow::recreate(c->GetWndFrame());
    // If the handle stayed the same, the rest of the test would prove nothing about a changed
    // window.
    ASSERT_NE(c->GetFrameHWND(), before);
    // The lookup from handle to index has to follow the change too, or calls that name a cell by
    // its handle would miss it.
    EXPECT_EQ(display->videoWnd()->IndexFromHandle(c->GetFrameHWND()), 0);

    // A channel opened now reaches the new window: the engine was given its id.
    CGlobalLogic::Instance()->startRealPlay(m_device, 1, kBase, kSubStream);
    ASSERT_TRUE(showsMovingVideo(c, idle));

    CGlobalLogic::Instance()->stopRealPlayByWnd(kBase);
}

// Zoom is measured by the luminance slope: the test pattern climbs more slowly from pixel to pixel
// when a part of it is stretched over the frame.
TEST_F(DisplayWidgetTest, DigitalZoomDrawsTheChosenRegion)
{
    auto display = makeDisplay(1);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(display.get()));
    CVideoWidget* c = cell(*display, 0);
    const QImage idle = picture(c);
    CGlobalLogic::Instance()->startRealPlay(m_device, 0, kBase, kSubStream);
    ASSERT_TRUE(showsMovingVideo(c, idle));
    const double whole = slope(picture(c));
    // The later limits are fractions of this slope, so a nearly flat picture would make them
    // meaningless.
    ASSERT_GT(whole, 0.5);

    const QSize frame = c->GetWndFrame()->size();
    // In a frame of 800 by 600 the region runs from (200, 150) to (400, 300), a quarter of each
    // side.
    const QPoint p1(frame.width() / 4, frame.height() / 4);
    const QPoint p2(frame.width() / 2, frame.height() / 2);
    display->slot_SelectRegion(c->GetFrameHWND(), p1, p2, frame.width(), frame.height());
    EXPECT_EQ(c->GetRegionRect(), VideoGeometry::ZoomRegion(p1, p2, frame.width(), frame.height(), QRect()));
    // A quarter of the width fills the frame: the gradient climbs about four times slower.
    EXPECT_TRUE(waitForGui([&] { return slope(picture(c)) < whole / 2.5; }, kVideoBound))
        << "whole picture slope " << whole;

    std::unique_ptr<QMenu> menu(display->buildContextMenu(c->GetFrameHWND()));
    // Stays null when no entry has the text, which the assertion below catches before the pointer
    // is used.
    QAction* zoom = nullptr;
    for (QAction* action : menu->actions())
        zoom = action->text() == "Digital Zoom" ? action : zoom;
    ASSERT_NE(zoom, nullptr);
    EXPECT_TRUE(zoom->isChecked());
    // On a real click Qt flips a checkable action before it reports the trigger. The handler is
    // called directly here, so the flip has to be done by hand first.
    zoom->setChecked(false);
    display->onMenuTriggered(zoom);
    EXPECT_TRUE(c->GetRegionRect().isNull());
    // For a whole slope of 2.0 this asks for more than 1.4, which the zoomed picture at about 0.5
    // cannot reach.
    EXPECT_TRUE(waitForGui([&] { return slope(picture(c)) > whole * 0.7; }, kVideoBound))
        << "the whole picture again";
    CGlobalLogic::Instance()->stopRealPlayByWnd(kBase);
}

// The context menu depends on the kind of grid and on the cell: an idle live cell offers a single
// entry, a playback cell none.
TEST_F(DisplayWidgetTest, MenusOfflineCellsAndSelectionOutline)
{
    auto live = makeDisplay(4);
    CVideoWidget* idleCell = cell(*live, 3);
    std::unique_ptr<QMenu> menu(live->buildContextMenu(idleCell->GetFrameHWND()));
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions().first()->text(), "Close All Video");

    // Its numbers start at 256, clear of the live grid's 128 to 131, as both grids exist at once.
    CDisplayWidget playback(nullptr, Playback_Wnd, 256, 4);
    std::unique_ptr<QMenu> empty(playback.buildContextMenu(playback.videoWnd()->GetHWND(0)));
    EXPECT_TRUE(empty->actions().isEmpty());

    live->slot_RectanglePoint(idleCell->GetFrameHWND(), QPoint(10, 10), QPoint(60, 40));
    EXPECT_TRUE(idleCell->GetWndFrame()->hasSelection());
    // Two equal points span no rectangle, and that takes the outline away.
    live->slot_RectanglePoint(idleCell->GetFrameHWND(), QPoint(0, 0), QPoint(0, 0));
    EXPECT_FALSE(idleCell->GetWndFrame()->hasSelection());
}

// The channel has to be playing before the double clicks. The third signal argument is 0 for
// MULTI_WND_ONE_EX and 1 for MUTLI_WND_EX.
TEST_F(DisplayWidgetTest, StreamChangeOnDoubleClickAndFullScreenEscape)
{
    auto display = makeDisplay(4);
    QSignalSpy stream(display.get(), &CDisplayWidget::changeStream);
    CGlobalLogic::Instance()->startRealPlay(m_device, 1, kBase + 1, kSubStream);
    ASSERT_TRUE(waitForGui([&] { return cell(*display, 1)->IsPlaying(); }, kVideoBound));
    display->onDoubleClickChangedStreamType(display->videoWnd()->GetHWND(1), MULTI_WND_ONE_EX);
    display->onDoubleClickChangedStreamType(display->videoWnd()->GetHWND(1), MUTLI_WND_EX);
    ASSERT_EQ(stream.count(), 2);
    EXPECT_EQ(stream[0], (QList<QVariant>{QVariant::fromValue(long(m_device)), 1, 0, 1}));
    EXPECT_EQ(stream[1].at(2).toInt(), 1);

    QSignalSpy back(display.get(), &CDisplayWidget::setWndModeNum);
    QTest::keyClick(display->videoWnd(), Qt::Key_Escape);
    EXPECT_EQ(back.count(), 0) << "not full screen";
    // Full screen turns the video area into a window of its own. Escape then sends setWndModeNum
    // once and puts the area back under the display, so the display owns it again.
    display->onShowFullScreen(true);
    EXPECT_TRUE(display->videoWnd()->isWindow());
    QTest::keyClick(display->videoWnd(), Qt::Key_Escape);
    EXPECT_EQ(back.count(), 1);
    EXPECT_FALSE(display->videoWnd()->isWindow());
    EXPECT_EQ(display->videoWnd()->parentWidget(), display.get());
    CGlobalLogic::Instance()->stopRealPlayByWnd(kBase + 1);
}

} // namespace
