/*
 * Drives the playback control bar alone, with no engine behind it. The fixture parents the bar to
 * a small page, and the tests change its combo boxes, click its buttons or emit its signals, then
 * read back widget states, tooltips and spied signals.
 */
#include "WidgetTestKit.h"

#include "playback/CPlaybackToolBtnPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSignalSpy>
#include <QToolButton>

namespace {

// The bar wires its Open File button to its parent page.
class Page : public QWidget
{
    Q_OBJECT

public:
    int opened = 0;

public slots:
    void onOpenFile() { ++opened; }
};

class ControlBar : public WidgetTest
{
protected:
    // The page is shown because isVisible() on a child is false while its parent is hidden, and
    // the sync box checks depend on it.
    ControlBar() : bar(new CPlaybackToolBtnPanel(&page)) { page.show(); }

    Page page;
    CPlaybackToolBtnPanel* bar;
};

TEST_F(ControlBar, StartsInFileModeWithFourWindowsAndThePlayButtonChecked)
{
    EXPECT_EQ(0, bar->modeBox()->currentIndex());
    EXPECT_FALSE(bar->syncBox()->isVisible());
    EXPECT_EQ(1, bar->splitBox()->currentIndex());
    EXPECT_TRUE(bar->button(PlayBackControlBtnType_PlayOrPause)->isChecked());
    bar->button(PlayBackControlBtnType_OpenFile)->click();
    EXPECT_EQ(1, page.opened);
}

TEST_F(ControlBar, SplitChoicesAndFullScreenComeBackToTheLastSplit)
{
    QSignalSpy windows(bar, &CPlaybackToolBtnPanel::changeWindowMode);
    QSignalSpy full(bar, &CPlaybackToolBtnPanel::emitMaximizeWindow);
    // The bar starts at index 1, so every step here is a real change and gives one signal; setting
    // 1 first would give none.
    for (int index : {0, 2, 3, 2})
        bar->splitBox()->setCurrentIndex(index);
    ASSERT_EQ(4, windows.size());
    EXPECT_EQ((QList<int>{1, 9, 16, 9}), (QList<int>{windows[0][0].toInt(), windows[1][0].toInt(),
                                                     windows[2][0].toInt(), windows[3][0].toInt()}));
    // Index 4 is full screen, not a split. Leaving it restores index 2 and announces 9 windows
    // again, as the fifth signal.
    bar->splitBox()->setCurrentIndex(4);
    ASSERT_EQ(1, full.size());
    EXPECT_TRUE(full[0][0].toBool());
    bar->onSetWndModeNum();
    EXPECT_EQ(2, bar->splitBox()->currentIndex());
    ASSERT_EQ(5, windows.size());
    EXPECT_EQ(9, windows[4][0].toInt());
}

TEST_F(ControlBar, SpeedTooltipsShowTheEnginesSpeed)
{
    const struct
    {
        // 1024 is normal speed, so 256 is 256/1024 = 1/4. 3000 matches no step and leaves both
        // tooltips plain.
        int speed;
        const char* slow;
        const char* fast;
    } cases[] = {{128, "Slow X1/8", "Fast"}, {256, "Slow X1/4", "Fast"}, {512, "Slow X1/2", "Fast"},
                 {1024, "Slow", "Fast"},     {2048, "Slow", "Fast X2"},  {4096, "Slow", "Fast X4"},
                 {8192, "Slow", "Fast X8"},  {3000, "Slow", "Fast"}};
    for (const auto& c : cases) {
        bar->onSlowedSpeed(c.speed);
        bar->onFastedSpeed(c.speed);
        EXPECT_EQ(c.slow, bar->button(PlayBackControlBtnType_Slow)->toolTip().toStdString()) << c.speed;
        EXPECT_EQ(c.fast, bar->button(PlayBackControlBtnType_Fast)->toolTip().toStdString()) << c.speed;
    }
}

TEST_F(ControlBar, TimeModeShowsSyncPlayAndPauseStateFlipsThePlayButton)
{
    QSignalSpy modes(bar, &CPlaybackToolBtnPanel::emitChangeRecordPanelType);
    bar->setModeIndex(1);
    EXPECT_TRUE(bar->syncBox()->isVisible());
    // The tick must survive the box being hidden by the return to file mode.
    bar->syncBox()->setChecked(true);
    bar->setModeIndex(0);
    EXPECT_FALSE(bar->syncBox()->isVisible());
    EXPECT_TRUE(bar->syncBox()->isChecked());
    ASSERT_EQ(2, modes.size());
    EXPECT_EQ(1, modes[0][0].toInt());

    QToolButton* play = bar->button(PlayBackControlBtnType_PlayOrPause);
    emit bar->emitChangedPausedStyle(true);
    EXPECT_FALSE(play->isChecked());
    EXPECT_EQ("Play", play->toolTip());
    emit bar->emitChangedPausedStyle(false);
    EXPECT_TRUE(play->isChecked());
    EXPECT_EQ("Pause", play->toolTip());
    emit bar->emitChangedStopedStyle(false);
    EXPECT_FALSE(bar->button(PlayBackControlBtnType_Stop)->isEnabled());
}

} // namespace

#include "ControlBarTest.moc"
