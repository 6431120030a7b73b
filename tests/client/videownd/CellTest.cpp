/*
 * Checks the single video cell, its tour variant, the tool button painter and the grid's tool bar,
 * each without a grid around it. Many cells are never shown, so those tests read hidden flags,
 * check states and signals; where pixels or real visibility matter, the cell is placed in a host
 * window that is shown. A recurring rule is that state set by the program must not come back as a
 * signal, while a click or a choice by the operator must.
 */
#include "kit/CStyleManager.h"
#include "videownd/CMonitorToolBar.h"
#include "videownd/CMonitorWidget.h"
#include "videownd/CToolButtonPainter.h"
#include "videownd/CTourViewWidget.h"
#include "videownd/CVideoFrame.h"
#include "videownd/QSubWidget.h"

#include "WidgetTestKit.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace WidgetTestKit;

namespace {

class CellTest : public WidgetTest
{
protected:
    CellTest()
    {
        // QSignalSpy can record an argument only if its type is registered, and several signals
        // here carry this enum.
        qRegisterMetaType<Btn_Type_EX>();
        host.resize(320, 240);
    }
    // Owns the cells that tests create with new and deletes them when the fixture goes.
    QWidget host;
};

// The list depends on the mode passed in: modes such as 2 share four entries, mode 4 has a list of
// one, and an unknown mode has none.
TEST_F(CellTest, FisheyeSelectorFillsWithoutRelayingAndRelaysTheOperatorsChoice)
{
    CMonitorWidget cell(nullptr, 0, 6);
    QSignalSpy spy(&cell, &CVideoWidget::sig_ChangeFishMode);
    QComboBox* box = cell.fishModeBox();
    cell.SetFishEyeEnable(true, 2);
    ASSERT_EQ(box->count(), 4);
    EXPECT_EQ(box->currentIndex(), 2);
    EXPECT_TRUE(box->itemText(2).endsWith("_2P"));
    // isHidden() reads the box's own flag. isVisible() would be false in any case, because the
    // cell itself is never shown.
    EXPECT_FALSE(box->isHidden());
    EXPECT_EQ(spy.count(), 0);
    box->setCurrentIndex(3);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.first().at(1).toInt(), 3);

    // Switching off hides the box but leaves its entries, so the count stays 4.
    cell.SetFishEyeEnable(false, 1);
    EXPECT_EQ(box->count(), 4);
    EXPECT_TRUE(box->isHidden());
    // A negative mode hides the box even though the first argument asks for it.
    cell.SetFishEyeEnable(true, -1);
    EXPECT_TRUE(box->isHidden());
    // Mode 7 fits no list. The four earlier entries must go, which leaves a shown but empty box.
    cell.SetFishEyeEnable(true, 7);
    EXPECT_FALSE(box->isHidden());
    EXPECT_EQ(box->count(), 0);
    // The entry for mode 4 sits at index 0, so here the index is not the mode number.
    cell.SetFishEyeEnable(true, 4);
    ASSERT_EQ(box->count(), 1);
    EXPECT_TRUE(box->itemText(0).endsWith("_P180"));
}

TEST_F(CellTest, ButtonChecksAndResetFollowTheirKinds)
{
    CMonitorWidget cell(nullptr, 0, 6);
    QSignalSpy clicks(&cell, &CVideoWidget::sig_OnBtnClick);
    // Capture has no lasting state, and asking for it must not check a neighbouring button.
    cell.SetBtnCheck(Btn_Capture_EX, true);
    EXPECT_FALSE(cell.recordButton()->isChecked());
    EXPECT_FALSE(cell.audioButton()->isChecked());
    cell.SetBtnCheck(Btn_Record_EX, true);
    cell.SetBtnCheck(Btn_Audio_EX, true);
    EXPECT_TRUE(cell.recordButton()->isChecked());
    EXPECT_TRUE(cell.audioButton()->isChecked());
    EXPECT_EQ(clicks.count(), 0);

    cell.SetWndMessage(Mes_Title, 0, "Camera 1");
    EXPECT_EQ(cell.title(), "Camera 1");
    // The reset clears the title and the audio check but leaves the record check as it was.
    cell.ResetWindow();
    EXPECT_FALSE(cell.audioButton()->isChecked());
    EXPECT_TRUE(cell.recordButton()->isChecked());
    EXPECT_EQ(cell.title(), QString());
}

// The title "t" acts as a marker: a message type that does not belong to the title or the picture
// must leave both as they are.
TEST_F(CellTest, MessagesReachOnlyTheirTarget)
{
    CMonitorWidget cell(nullptr, 0, 6);
    cell.SetWndTitle("t");
    for (WndMessage_type type : {Mes_Sliderpose, Mes_SPeed, Mes_Voice})
        cell.SetWndMessage(type, 5, "ignored");
    EXPECT_EQ(cell.title(), "t");
    EXPECT_EQ(cell.surface()->message(), QString());
    cell.SetWndMessage(Mes_Error, 0, "No video");
    EXPECT_EQ(cell.surface()->message(), "No video");
    EXPECT_EQ(cell.title(), "t");
}

// Every click yields two entries, the activation and then the button's number, so a listener
// already knows the active cell when the button arrives.
TEST_F(CellTest, TitleButtonsReportWithTheHandleAfterActivating)
{
    CMonitorWidget cell(nullptr, 0, 6);
    QStringList order;
    QObject::connect(&cell, &CVideoWidget::sig_activWnd, [&](void* h) {
        EXPECT_EQ(h, cell.GetFrameHWND());
        order << "active";
    });
    QObject::connect(&cell, &CVideoWidget::sig_OnBtnClick, [&](void* h, Btn_Type_EX type) {
        EXPECT_EQ(h, cell.GetFrameHWND());
        order << QString::number(type);
    });
    cell.recordButton()->click();
    cell.snapButton()->click();
    cell.audioButton()->click();
    cell.stopButton()->click();
    // The numbers are the enum values in click order: record 1, snapshot 2, audio 3, stop 0.
    EXPECT_EQ(order, (QStringList{"active", "1", "active", "2", "active", "3", "active", "0"}));
}

// 2 selects the local range, 1 the PTZ mode and 0 neither. Going from 2 to 1 also shows that one
// mode ends the other.
TEST_F(CellTest, FunctionParamChoosesTheMouseMode)
{
    CMonitorWidget cell(nullptr, 0, 6);
    cell.SetFunctionParam(2);
    EXPECT_TRUE(cell.IsLocalRange());
    EXPECT_FALSE(cell.surface()->isPtzMode());
    cell.SetFunctionParam(1);
    EXPECT_FALSE(cell.IsLocalRange());
    EXPECT_TRUE(cell.surface()->isPtzMode());
    cell.SetFunctionParam(0);
    EXPECT_FALSE(cell.IsLocalRange());
    EXPECT_FALSE(cell.surface()->isPtzMode());
}

TEST_F(CellTest, OutlineShowsTheActiveCellInTheSkinColour)
{
    auto* cell = new CMonitorWidget(&host, 0, 6);
    cell->setGeometry(0, 0, 320, 240);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    // The point lies on the left edge, halfway down, where only the outline is drawn. The window
    // has to be exposed before its pixels mean anything.
    EXPECT_TRUE(near(pixelAt(cell, QPoint(0, 120)), CStyleManager::color(Color_VideoWidgetUnSelected)));
    cell->OnActive(true, true);
    EXPECT_TRUE(near(pixelAt(cell, QPoint(0, 120)), CStyleManager::color(Color_VideoWidgetSelected)));
}

// The last argument decides: 5 keeps the title bar opaque, 6 makes it translucent.
TEST_F(CellTest, OldSystemsKeepAnOpaqueTitleBar)
{
    CMonitorWidget older(nullptr, 0, 5);
    CMonitorWidget newer(nullptr, 0, 6);
    EXPECT_FALSE(older.titleWidget()->testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_TRUE(newer.titleWidget()->testAttribute(Qt::WA_TranslucentBackground));
}

TEST_F(CellTest, TourCellShowsItsCloseButtonOnlyWhileActive)
{
    auto* cell = new CTourViewWidget(&host, 0, 5, TourConfig_Wnd);
    cell->setGeometry(0, 0, 320, 240);
    host.show();
    EXPECT_FALSE(cell->stopButton()->isVisible());
    cell->OnActive(true, false);
    EXPECT_TRUE(cell->stopButton()->isVisible());
    cell->OnActive(false, false);
    EXPECT_FALSE(cell->stopButton()->isVisible());
}

// The filter is called directly, without being installed. A result of true stops the event, so the
// button's own painting is skipped; false lets it through, as for another widget or another event.
TEST_F(CellTest, ToolButtonPainterTakesOnlyToolButtonPaints)
{
    QLabel label("x");
    QPaintEvent paint(QRect(0, 0, 1, 1));
    EXPECT_FALSE(CToolButtonPainter::Instance()->eventFilter(&label, &paint));
    QToolButton button;
    button.resize(20, 20);
    EXPECT_TRUE(CToolButtonPainter::Instance()->eventFilter(&button, &paint));
    QEvent other(QEvent::Enter);
    EXPECT_FALSE(CToolButtonPainter::Instance()->eventFilter(&button, &other));
}

// Split counts come from two places, buttons and menu actions, and both report through the same
// signal.
TEST_F(CellTest, GridToolBarReportsSplitsAndButtons)
{
    CMonitorToolBar bar;
    QSignalSpy pages(&bar, &CMonitorToolBar::changePageNum);
    QSignalSpy buttons(&bar, &CMonitorToolBar::wndBtnClicked);
    bar.splitButton(9)->click();
    bar.splitAction(36)->trigger();
    EXPECT_EQ(pages.count(), 2);
    EXPECT_EQ(pages[0].at(0).toInt(), 9);
    EXPECT_EQ(pages[1].at(0).toInt(), 36);
    bar.button(Btn_Capture_EX)->click();
    ASSERT_EQ(buttons.count(), 1);
    EXPECT_EQ(buttons.first().at(0).value<Btn_Type_EX>(), Btn_Capture_EX);

    // From here on the bar is told the state instead of reporting it. 16 exists both as a button
    // and as an action, so both are marked.
    bar.SetShowWndNo(16);
    EXPECT_EQ(bar.checkedSplitButton(), bar.splitButton(16));
    EXPECT_TRUE(bar.splitAction(16)->isChecked());
    // No button is checked for 25, so the one for 16 has to be released and only the action stays
    // checked.
    bar.SetShowWndNo(25);
    EXPECT_EQ(bar.checkedSplitButton(), nullptr);
    EXPECT_TRUE(bar.splitAction(25)->isChecked());
    EXPECT_FALSE(bar.splitAction(16)->isChecked());
    // The state is a number, and 3 counts as on just as 1 would.
    bar.setWndBtnState(Btn_Record_EX, 3);
    EXPECT_TRUE(bar.button(Btn_Record_EX)->isChecked());
    bar.setWndToolBtnEnable(false);
    EXPECT_FALSE(bar.button(Btn_Stop_EX)->isEnabled());
}

} // namespace
