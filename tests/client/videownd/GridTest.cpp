/*
 * Tests the video grid: how it finds cells by native handle or index, which one is active, and how
 * its page lays them out, zooms and floats them. A test first sets the shown count, which creates
 * cells as needed, then acts through calls or mouse events and compares the recorded signals with
 * the state of the cells. Two rules run through it: shrinking keeps the cells it hides, and a
 * handle is valid only as long as the native window behind it. Code that holds a handle therefore
 * has to follow wndHandleChanged.
 */
#include "videownd/CMonitorWidget.h"
#include "videownd/CVideoFrame.h"
#include "videownd/CVideoWindow.h"
#include "videownd/CVideoWnd.h"
#include "videownd/QSubWidget.h"

#include "WidgetTestKit.h"

#include <QGridLayout>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace WidgetTestKit;

namespace {

// Makes a widget's native window again, as a move between screens or a tear-off can.
struct NativeWindow : QWidget
{
    // destroy() and create() are protected in QWidget. Naming them through this subclass passes
    // the access check, while the resulting pointers still have type QWidget member and so can be
    // called on any widget. The id 0 makes create() build a window of its own.
    static void recreate(QWidget* widget)
    {
        (widget->*&NativeWindow::destroy)(true, true);
        (widget->*&NativeWindow::create)(0, true, true);
    }
};

class GridTest : public WidgetTest
{
protected:
    GridTest()
    {
        qRegisterMetaType<Btn_Type_EX>();
        grid.resize(640, 480);
        // 64 is the largest number of cells the grid accepts. After this call there is one cell
        // and none is active.
        grid.Init(Monitor_Wnd, 64, 6);
    }

    // The order of the activation signals, with the handles they carry.
    QStringList recordActivation()
    {
        // Entries gather in events, which a test clears between steps. A sound entry holds the old
        // and the new index, with -1 when there was no cell before.
        QStringList* log = &events;
        QObject::connect(&grid, &CVideoWnd::sig_activeWnd, &grid, [this, log](void* h) {
            *log << "sig_activeWnd " + QString::number(grid.IndexFromHandle(h));
        });
        QObject::connect(&grid, &CVideoWnd::activeWnd, &grid,
                         [log](int i) { *log << "activeWnd " + QString::number(i); });
        QObject::connect(&grid, &CVideoWnd::soundWndChanged, &grid, [this, log](void* a, void* b) {
            *log << QString("sound %1 %2").arg(grid.IndexFromHandle(a)).arg(grid.IndexFromHandle(b));
        });
        // Always empty; the entries are read from events.
        return {};
    }

    // Looks the handle up afresh each time, so it still finds the cell after its native window has
    // been replaced.
    CVideoWidget* cell(int i) { return grid.GetVideoWidget(grid.GetHWND(i)); }

    CVideoWnd grid;
    QStringList events;
};

TEST_F(GridTest, CountsAreCheckedAndCellsAreKeptWhenShrinking)
{
    EXPECT_EQ(grid.GetWndCount(), 1);
    EXPECT_EQ(grid.GetCurrentWnd(), nullptr);
    EXPECT_EQ(grid.currentIndex(), -1);
    // One above the limit and one below zero: both are ignored and the count stays 1.
    grid.SetShowWndNum(65);
    grid.SetShowWndNum(-1);
    EXPECT_EQ(grid.GetWndCount(), 1);
    grid.SetShowWndNum(64);
    EXPECT_EQ(grid.GetWndCount(), 64);
    EXPECT_EQ(grid.GetAllWnd().size(), 64);
    grid.SetShowWndNum(16);
    // Without an argument all created cells are counted, 64; with a page number only those shown
    // there, 16. Page 1 does not exist and counts 0.
    EXPECT_EQ(grid.GetWndCount(), 64);
    EXPECT_EQ(grid.GetWndCount(0), 16);
    EXPECT_EQ(grid.GetWndCount(1), 0);
    EXPECT_EQ(grid.GetPageCount(), 1);
}

TEST_F(GridTest, HandlesAndIndicesMapBothWays)
{
    grid.SetShowWndNum(9);
    QSet<void*> handles;
    for (int i = 0; i < 9; ++i) {
        void* h = grid.GetHWND(i);
        ASSERT_NE(h, nullptr);
        handles.insert(h);
        EXPECT_EQ(grid.IndexFromHandle(h), i);
        EXPECT_EQ(grid.GetVideoWidget(h)->GetWinIndex(), i);
        // The handle is the native window of the cell's inner frame: the engine draws there.
        EXPECT_EQ(h, reinterpret_cast<void*>(grid.GetVideoWidget(h)->GetWndFrame()->winId()));
    }
    EXPECT_EQ(handles.size(), 9);
    EXPECT_EQ(grid.GetHWND(9), nullptr);
    EXPECT_EQ(grid.GetHWND(-1), nullptr);
    // The address of a local variable serves as a handle no cell can have. Lookups answer with -1,
    // nullptr or 0, and setting a parameter for it is ignored.
    int unknown = 0;
    EXPECT_EQ(grid.IndexFromHandle(&unknown), -1);
    EXPECT_EQ(grid.GetVideoWidget(&unknown), nullptr);
    EXPECT_EQ(grid.GetWndParam(&unknown), 0);
    grid.SetWndParam(&unknown, 5);
    grid.SetWndParam(grid.GetHWND(2), MakeWndParam(7, 200));
    EXPECT_EQ(grid.GetWndParam(grid.GetHWND(2)), MakeWndParam(7, 200));
}

TEST_F(GridTest, CallerActivationNotifiesOnlyWhenAsked)
{
    grid.SetShowWndNum(4);
    recordActivation();
    // The caller did not ask for notification, so only the change of sound is reported, from no
    // cell to cell 0.
    grid.SetActiveWnd(0);
    EXPECT_EQ(events, (QStringList{"sound -1 0"}));
    events.clear();
    grid.SetActiveWnd(0);
    EXPECT_TRUE(events.isEmpty()) << "already active";
    // With true the two activation signals come first and the sound change last.
    grid.SetActiveWnd(grid.GetHWND(2), true);
    EXPECT_EQ(events, (QStringList{"sig_activeWnd 2", "activeWnd 2", "sound 0 2"}));
    EXPECT_TRUE(cell(2)->isActive());
    EXPECT_FALSE(cell(0)->isActive());
}

TEST_F(GridTest, AClickActivatesBeforeAnySignal)
{
    grid.SetShowWndNum(4);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    grid.SetActiveWnd(0);
    recordActivation();
    // Looks at the cells while the signal is being delivered. Exactly one may be active, so the
    // old cell must have been released before anyone is told.
    QObject::connect(&grid, &CVideoWnd::sig_activeWnd, &grid, [this](void* h) {
        int active = 0;
        for (CVideoWidget* c : grid.GetAllWnd())
            active += c->isActive();
        EXPECT_EQ(active, 1);
        EXPECT_TRUE(grid.GetVideoWidget(h)->isActive());
    });
    QTest::mouseClick(cell(1)->surface(), Qt::LeftButton, {}, QPoint(30, 30));
    EXPECT_EQ(events, (QStringList{"sig_activeWnd 1", "activeWnd 1", "sound 0 1"}));

    events.clear();
    QSignalSpy right(&grid, &CVideoWnd::sig_OnRightMouseClick);
    QTest::mouseClick(cell(3)->surface(), Qt::RightButton, {}, QPoint(30, 30));
    EXPECT_EQ(events.first(), "sig_activeWnd 3") << "a right click activates first";
    ASSERT_EQ(right.count(), 1);
    EXPECT_EQ(right.first().at(0).value<void*>(), grid.GetHWND(3));
}

// Nine cells are created and then four shown. Wrapping at the created count would go on from 3 to
// 4; wrapping at the shown count goes back to 0.
TEST_F(GridTest, ActiveNextWrapsAtTheShownCountAndWaitsWhileZoomed)
{
    grid.SetShowWndNum(9);
    grid.SetShowWndNum(4);
    grid.SetActiveWnd(0);
    QList<int> order;
    QObject::connect(&grid, &CVideoWnd::activeWnd, &grid, [&](int i) { order << i; });
    for (int i = 0; i < 4; ++i)
        grid.ActiveNext(false);
    EXPECT_EQ(order, (QList<int>{1, 2, 3, 0}));

    // Zooms cell 0 to fill the page, as a double click would.
    grid.slot_dbWndClick(grid.GetHWND(0));
    EXPECT_EQ(grid.GetVideoWindow(0)->showMode(), MULTI_WND_ONE_EX);
    grid.ActiveNext(false);
    EXPECT_EQ(order.size(), 4) << "one zoomed cell: nothing moves";
}

TEST_F(GridTest, DoubleClickZoomsAndAsksForStreamsOnlyWhenTheSettingIsOn)
{
    grid.SetShowWndNum(4);
    grid.show();
    QSignalSpy stream(&grid, &CVideoWnd::sig_DoubleClickChangedStreamType);
    // The first double click leaves only cell 2 visible, the second brings all four back. No query
    // is set yet, so no stream change is asked for.
    grid.slot_dbWndClick(grid.GetHWND(2));
    EXPECT_TRUE(cell(2)->isVisible());
    EXPECT_FALSE(cell(0)->isVisible());
    grid.slot_dbWndClick(grid.GetHWND(2));
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(cell(i)->isVisible());
    EXPECT_EQ(stream.count(), 0);

    grid.setAutoStreamQuery([] { return true; });
    // Zooms in with a real double click and out again through the slot. Each change asks once,
    // with the new mode as second argument.
    QTest::mouseDClick(cell(1)->surface(), Qt::LeftButton, {}, QPoint(30, 30));
    grid.slot_dbWndClick(grid.GetHWND(1));
    ASSERT_EQ(stream.count(), 2);
    EXPECT_EQ(stream[0].at(1).toInt(), int(MULTI_WND_ONE_EX));
    EXPECT_EQ(stream[1].at(1).toInt(), int(MUTLI_WND_EX));
}

TEST_F(GridTest, AudioButtonFlipsTheSoundStateBeforeTheOwnerHears)
{
    grid.SetShowWndNum(4);
    void* h = grid.GetHWND(1);
    // Starts false, so it turns true only if the sound state has already flipped when the signal
    // arrives.
    bool seen = false;
    QObject::connect(&grid, &CVideoWnd::wndBtnClicked, &grid, [&](void* hWnd, Btn_Type_EX type) {
        EXPECT_EQ(hWnd, h);
        EXPECT_EQ(type, Btn_Audio_EX);
        seen = grid.SoundState(hWnd);
    });
    // The cast holds because a grid set up as Monitor_Wnd is made of monitor cells.
    static_cast<CMonitorWidget*>(cell(1))->audioButton()->click();
    EXPECT_TRUE(seen);
    EXPECT_EQ(grid.GetCurrentWnd(), h);
}

TEST_F(GridTest, ProportionChoicesFollowOrStopFollowingTheStream)
{
    grid.SetShowWndNum(4);
    grid.setWndProportionEnable(true);
    grid.show();
    QSubWidget* surface = cell(0)->surface();
    // A height of 0 gives no usable ratio, so the proportion stays 0.
    grid.onRealResolutionChanged(0, 1920, 0);
    EXPECT_EQ(surface->wndProportion(), 0);
    grid.onRealResolutionChanged(0, 1920, 1080);
    // Choice 1 takes up the resolution reported earlier, 1920 by 1080, about 1.78, and follows the
    // next one to 800 by 600, about 1.33.
    grid.slot_OnChangeProtortion(grid.GetHWND(0), 1);
    EXPECT_DOUBLE_EQ(surface->wndProportion(), 1920.0 / 1080.0);
    grid.onRealResolutionChanged(0, 800, 600);
    EXPECT_DOUBLE_EQ(surface->wndProportion(), 800.0 / 600.0);
    grid.slot_OnChangeProtortion(grid.GetHWND(0), 3);
    EXPECT_DOUBLE_EQ(surface->wndProportion(), 16.0 / 9.0);
    grid.onRealResolutionChanged(0, 800, 600);
    EXPECT_DOUBLE_EQ(surface->wndProportion(), 16.0 / 9.0) << "a fixed choice stops following";
    // Choice 0 sets the proportion back to 0 and so drops the fixed ratio.
    grid.slot_OnChangeProtortion(grid.GetHWND(0), 0);
    EXPECT_EQ(surface->wndProportion(), 0);
}

TEST_F(GridTest, ChannelPlayingReadsTheParameterOfShownPlayingCells)
{
    grid.SetShowWndNum(9);
    // The parameter alone does not make a channel count as playing; the status has to be set too,
    // and both numbers have to match.
    grid.SetWndParam(grid.GetHWND(8), MakeWndParam(12, 200));
    EXPECT_FALSE(grid.IsChannelPlaying(12, 200)) << "not playing";
    grid.SetWndStatus(grid.GetHWND(8), 1);
    EXPECT_TRUE(grid.IsChannelPlaying(12, 200));
    EXPECT_FALSE(grid.IsChannelPlaying(12, 8));
    // Cell 8 still exists after shrinking, but the search stops at the four shown cells.
    grid.SetShowWndNum(4);
    EXPECT_FALSE(grid.IsChannelPlaying(12, 200)) << "the cell is no longer shown";
}

TEST_F(GridTest, ANewNativeWindowReKeysTheCell)
{
    grid.SetShowWndNum(4);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    // The cell is made active first, so the test can see that the current handle moves along with
    // the cell.
    grid.SetActiveWnd(1);
    CVideoWidget* floated = cell(1);
    void* before = floated->GetFrameHWND();
    QSignalSpy changed(&grid, &CVideoWnd::wndHandleChanged);
    // A native window made again, as reparenting across screens or tear-off does.
    NativeWindow::recreate(floated->GetWndFrame());
    void* after = reinterpret_cast<void*>(floated->GetWndFrame()->winId());
    ASSERT_NE(after, before);
    // Destroying and creating the window is reported as one change, from the old handle straight
    // to the new.
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.first().at(0).value<void*>(), before);
    EXPECT_EQ(changed.first().at(1).value<void*>(), after);
    EXPECT_EQ(floated->GetFrameHWND(), after);
    EXPECT_EQ(grid.GetVideoWidget(after), floated);
    // The old handle has to be forgotten, since the system may give the same value to another
    // window later.
    EXPECT_EQ(grid.GetVideoWidget(before), nullptr);
    EXPECT_EQ(grid.GetCurrentWnd(), after);
    EXPECT_EQ(grid.IndexFromHandle(after), 1);
}

TEST_F(GridTest, FloatingAndDockingKeepTheCell)
{
    grid.SetShowWndNum(4);
    grid.show();
    CVideoWidget* c = cell(2);
    grid.setWndFloating(grid.GetHWND(2), true);
    // The handle is asked for again through the cell, because floating may give it a new native
    // window.
    EXPECT_TRUE(grid.isWndFloating(c->GetFrameHWND()));
    EXPECT_TRUE(c->surface()->isWindow());
    c->surface()->close();
    EXPECT_FALSE(c->isFloating()) << "closing a floated window docks it";
    EXPECT_FALSE(c->surface()->isWindow());
    EXPECT_EQ(c->surface()->parentWidget(), c);
}

// Uses no fixture, so it has to make sure of the application object itself before creating a
// widget.
TEST(VideoPage, LayoutPlacesCellsAndZoomRestoresTheFirstN)
{
    ensureApp();
    CVideoWnd grid;
    grid.Init(Monitor_Wnd, 64, 6);
    grid.SetShowWndNum(13);
    CVideoWindow* page = grid.GetVideoWindow(0);
    QGridLayout* layout = page->displayLayout();
    int row, column, rowSpan, columnSpan;
    // Cell 0 is the large one in the middle: it starts at row 1, column 1 and covers two by two
    // places. In a four by four grid that leaves 16 - 4 = 12 single cells, 13 in all.
    layout->getItemPosition(layout->indexOf(page->getVideoWidget(0)), &row, &column, &rowSpan, &columnSpan);
    EXPECT_EQ((QList<int>{row, column, rowSpan, columnSpan}), (QList<int>{1, 1, 2, 2}));
    // Index -1 stands for the last cell, here number 12.
    EXPECT_EQ(page->getVideoWidget(-1), page->getVideoWidget(12));

    // Creates 36 cells and then shows one, so later steps run with many more cells than are shown.
    grid.SetShowWndNum(36);
    grid.SetShowWndNum(1);
    EXPECT_EQ(page->showMode(), SINGLE_WND_EX);
    page->changeShowMode(page->GetHWND(0));
    EXPECT_EQ(page->showMode(), SINGLE_WND_EX) << "one window does not zoom";
    grid.SetShowWndNum(9);
    grid.show();
    page->changeShowMode(page->GetHWND(5));
    // nullptr ends the zoom. Nine cells must come back, not all 36 that exist.
    page->changeShowMode(nullptr);
    int visible = 0;
    for (CVideoWidget* c : grid.GetAllWnd())
        visible += c->isVisible();
    EXPECT_EQ(visible, 9);
    // A cell the page already holds is refused with -1 and not added twice.
    EXPECT_EQ(page->appendWidget(page->getVideoWidget(0)), -1);
    EXPECT_EQ(page->wndCount(), 36);
    // The page on its own creates no cells: asked for 64, it shows the 36 it has.
    page->SetShowWndNum(64);
    EXPECT_EQ(page->showWndNum(), 36);
}

} // namespace
