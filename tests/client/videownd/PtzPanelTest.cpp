/*
 * Drives the PTZ panel, its direction pad, the cruise dialog, the colour panel and the grid that
 * holds them with simulated clicks and keys, then compares the signals that come out. A QSignalSpy
 * records a signal, and emissions turns the record into integer lists, so one comparison checks
 * the values, their number and their order. A spy keeps adding to its record, so the tests clear
 * it between steps. Later tests use the whole grid, to check that it relays its panels' signals
 * and opens the panels next to the active cell.
 */
#include "kit/CStyleManager.h"
#include "kit/CTitleBar.h"
#include "kit/CenterOnDesktop.h"
#include "videownd/CColorControlWidget.h"
#include "videownd/CCommandButton.h"
#include "videownd/CPTZButtons.h"
#include "videownd/CPointTourDialog.h"
#include "videownd/CPtzCtrlPanel.h"
#include "videownd/CVideoWidget.h"
#include "videownd/CVideoWnd.h"
#include "videownd/PtzCommand.h"

#include "WidgetTestKit.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QToolButton>

using namespace WidgetTestKit;

namespace {

using Emission = QList<int>;

// Keeps the order of the emissions and of the arguments within each. QVariant::toInt gives 0 for
// an argument that does not convert, so such an argument would read as 0 here rather than stop the
// test.
QList<Emission> emissions(const QSignalSpy& spy)
{
    QList<Emission> out;
    for (const QList<QVariant>& args : spy) {
        Emission e;
        for (const QVariant& v : args)
            e << v.toInt();
        out << e;
    }
    return out;
}

// Presses and releases the left button at a point of the pad, on whatever sector lies there.
void clickPad(CPTZButtons& pad, QPoint at, Qt::MouseButton button = Qt::LeftButton)
{
    // childAt passes over hidden children, so the pad must be shown before a click can reach a
    // sector. Where no child lies it returns null, and the click goes to the pad itself.
    QWidget* target = pad.childAt(at);
    if (target == nullptr)
        target = &pad;
    // Mouse events carry positions in the receiver's own coordinates, so the pad's point is
    // translated for the child.
    const QPoint local = target->mapFrom(&pad, at);
    QTest::mousePress(target, button, {}, local);
    QTest::mouseRelease(target, button, {}, local);
}

using PtzPanelTest = WidgetTest;

// Both circles share the centre (46, 46), and the points run clockwise from the top in steps of
// 22.5 degrees, rounded to whole pixels. For point 2, at 45 degrees, the outer radius gives 46 +
// 32.53 = 79 and 46 - 32.53 = 13, the inner one 46 + 14.14 = 60 and 46 - 14.14 = 32.
TEST_F(PtzPanelTest, CirclePointsFollowTheWrittenTable)
{
    CPTZButtons pad(nullptr);
    QPoint out[CPTZButtons::kPoints];
    QPoint ins[CPTZButtons::kPoints];
    pad.getPointFormCircle(46, CPTZButtons::kSectors, out);
    pad.getPointFormCircle(20, CPTZButtons::kSectors, ins);
    const QPoint wantOut[] = {{46, 0},  {64, 4},  {79, 13}, {88, 28}, {92, 46}, {88, 64}, {79, 79}, {64, 88},
                              {46, 92}, {28, 88}, {13, 79}, {4, 64},  {0, 46},  {4, 28},  {13, 13}, {28, 4}};
    const QPoint wantIns[] = {{46, 26}, {54, 28}, {60, 32}, {64, 38}, {66, 46}, {64, 54}, {60, 60}, {54, 64},
                              {46, 66}, {38, 64}, {32, 60}, {28, 54}, {26, 46}, {28, 38}, {32, 32}, {38, 28}};
    for (int k = 0; k < CPTZButtons::kPoints; ++k) {
        EXPECT_EQ(out[k], wantOut[k]) << "outer point " << k;
        EXPECT_EQ(ins[k], wantIns[k]) << "inner point " << k;
    }
    EXPECT_EQ(pad.size(), QSize(94, 91));
}

// Read the points against circles of radius 20 and 46 around (46, 46). (70, 22) is 24 right and 24
// up, about 34 from the centre, so it lies in the ring and means right-up; (46, 46) is in the
// hole, and (2, 2), about 62 away, is outside. A hit emits the command with 1 on press and with 0
// on release.
TEST_F(PtzPanelTest, PadSectorsReportPressAndRelease)
{
    CPTZButtons pad(nullptr);
    pad.show();
    QSignalSpy spy(&pad, &CPTZButtons::clicked);
    const struct
    {
        QPoint at;
        int command; // -1: nothing
    } rows[] = {{{46, 10}, PTZ_UP},
                {{85, 46}, PTZ_RIGHT},
                {{70, 22}, PTZ_RIGHTUP},
                {{46, 84}, PTZ_DOWN},
                {{8, 46}, PTZ_LEFT},
                {{22, 22}, PTZ_LEFTUP},
                {{22, 70}, PTZ_LEFTDOWN},
                {{70, 70}, PTZ_RIGHTDOWN},
                {{46, 46}, -1},
                {{2, 2}, -1},
                {{92, 89}, -1}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "at " << row.at.x() << "," << row.at.y());
        spy.clear();
        clickPad(pad, row.at);
        if (row.command < 0)
            EXPECT_TRUE(spy.isEmpty());
        else
            EXPECT_EQ(emissions(spy), (QList<Emission>{{row.command, 1}, {row.command, 0}}));
    }
    // The same point gave PTZ_UP with the left button, so the missing emission comes down to the
    // button used.
    spy.clear();
    clickPad(pad, {46, 10}, Qt::RightButton);
    EXPECT_TRUE(spy.isEmpty());
}

TEST_F(PtzPanelTest, ReleaseOffTheButtonStillEndsTheCommand)
{
    CPtzCtrlPanel panel(nullptr);
    panel.show();
    QSignalSpy spy(&panel, &CPtzCtrlPanel::ptzContral);
    CCommandButton* zoomIn = panel.lensButtons().at(1);
    QTest::mousePress(zoomIn, Qt::LeftButton);
    // (500, 500) lies far off the button. The 0 must still follow the 1, or a zoom begun by the
    // press would have nothing to end it.
    QTest::mouseRelease(zoomIn, Qt::LeftButton, {}, QPoint(500, 500));
    EXPECT_EQ(emissions(spy), (QList<Emission>{{PTZ_ADD_ZOOM, 1}, {PTZ_ADD_ZOOM, 0}}));
}

TEST_F(PtzPanelTest, EveryControlEmitsItsCommand)
{
    CPtzCtrlPanel panel(nullptr);
    panel.show();
    QSignalSpy spy(&panel, &CPtzCtrlPanel::ptzContral);
    EXPECT_TRUE(spy.isEmpty()) << "construction emits nothing";
    EXPECT_TRUE(panel.extendButton()->isHidden());

    const QList<CCommandButton*> lens = panel.lensButtons();
    // Pairs by index with lensButtons(). The loop runs to that list's size, so a button added
    // there needs its command added here in the same place.
    const int lensCommands[] = {PTZ_REDUCE_ZOOM,  PTZ_ADD_ZOOM,     PTZ_REDUCE_APERTURE,
                                PTZ_ADD_APERTURE, PTZ_REDUCE_FOCUS, PTZ_ADD_FOCUS};
    for (int i = 0; i < lens.size(); ++i) {
        spy.clear();
        QTest::mouseClick(lens.at(i), Qt::LeftButton);
        EXPECT_EQ(emissions(spy), (QList<Emission>{{lensCommands[i], 1}, {lensCommands[i], 0}}));
    }

    // Box indexes count from 0 and the numbers sent count from 1: index 254 sends preset 255, and
    // index 31 sends cruise 32.
    panel.presetBox()->setCurrentIndex(254);
    panel.cruiseBox()->setCurrentIndex(31);
    // The first three buttons act on the chosen preset, the next two on the chosen cruise. Unlike
    // the lens buttons they emit once per click, with the number in place of the 1 or 0 and no
    // closing emission.
    const int rowCommands[] = {PTZ_PRESET_GO, PTZ_PRESET_ADD, PTZ_PRESET_DEL, PTZ_TOUR_START, PTZ_TOUR_STOP};
    const int rowValues[] = {255, 255, 255, 32, 32};
    for (int i = 0; i < 5; ++i) {
        spy.clear();
        QTest::mouseClick(panel.rowButtons().at(i), Qt::LeftButton);
        EXPECT_EQ(emissions(spy), (QList<Emission>{{rowCommands[i], rowValues[i]}}));
    }

    // Four key presses give three emissions. The speed goes up by one each time to 8, where the
    // slider is at its end, so the fourth press changes nothing and emits nothing.
    spy.clear();
    panel.speedSlider()->setFocus();
    QTest::keyClick(panel.speedSlider(), Qt::Key_PageUp);
    QTest::keyClick(panel.speedSlider(), Qt::Key_PageUp);
    QTest::keyClick(panel.speedSlider(), Qt::Key_PageUp);
    QTest::keyClick(panel.speedSlider(), Qt::Key_PageUp);
    EXPECT_EQ(emissions(spy), (QList<Emission>{{PTZ_SPEED, 6}, {PTZ_SPEED, 7}, {PTZ_SPEED, 8}}));
    EXPECT_EQ(panel.speedLabel()->text(), "8");

    // Disabling leaves presets and cruises usable.
    panel.setEnabled(false);
    // Disabling a QWidget normally disables its children too, so the row buttons stay usable
    // because the panel switches its controls one group at a time.
    EXPECT_FALSE(panel.directionPad()->isEnabled());
    EXPECT_FALSE(panel.speedSlider()->isEnabled());
    EXPECT_TRUE(panel.rowButtons().at(0)->isEnabled());
}

TEST_F(PtzPanelTest, EditOpensTheCruiseDialogForTheChosenCruise)
{
    CPtzCtrlPanel panel(nullptr);
    panel.show();
    QSignalSpy cruise(&panel, &CPtzCtrlPanel::cruiseControl);
    panel.cruiseBox()->setCurrentIndex(6);
    QString shown;
    // The answer has to be set up before the click below, because that click opens the modal
    // dialog and the test goes on once the dialog is closed.
    answerNextModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<CPointTourDialog*>(modal);
        // A failed ASSERT_NE returns from the lambda, not from the test, and leaves shown empty.
        ASSERT_NE(dialog, nullptr);
        shown = dialog->cruiseEdit()->text();
        dialog->presetBox()->setCurrentIndex(2);
        dialog->stayTimeEdit()->setText("12");
        QTest::mouseClick(dialog->addButton(), Qt::LeftButton);
        QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
    });
    QTest::mouseClick(panel.rowButtons().at(5), Qt::LeftButton);
    // Cruise index 6 shows as 7 and preset index 2 is sent as 3, so the emission reads add, cruise
    // 7, preset 3, stay 12.
    EXPECT_EQ(shown, "7");
    // Has to stop the test on a wrong count, since first() below needs a list that is not empty.
    ASSERT_EQ(cruise.size(), 1);
    EXPECT_EQ(emissions(cruise).first(), (Emission{PTZ_TOUR_ADD, 7, 3, 12}));
}

TEST_F(PtzPanelTest, ExtensionWidgetsTakeTheWiderWidth)
{
    CPtzCtrlPanel panel(nullptr);
    panel.resize(220, 100);
    // Read back instead of assumed to be 220, since a widget's size limits can override resize.
    const int width = panel.width();
    QWidget* wide = new QWidget;
    wide->resize(width + 80, 40);
    panel.setExtendWidget(wide);
    EXPECT_EQ(panel.width(), width + 80);
    // With the panel as its parent the widget is deleted along with it, so the test does not
    // delete it.
    EXPECT_EQ(wide->parent(), &panel);
    QWidget* narrow = new QWidget;
    narrow->resize(50, 40);
    panel.setExtendWidget(narrow);
    EXPECT_EQ(narrow->width(), panel.width());
    EXPECT_TRUE(narrow->isHidden()) << "hidden while the extend button is off";
}

TEST_F(PtzPanelTest, CruiseDialogChecksTheStayTimeAndReportsSent)
{
    CPointTourDialog dialog(nullptr);
    EXPECT_EQ(dialog.presetBox()->count(), 255);
    EXPECT_EQ(dialog.presetBox()->itemText(0), "1");
    EXPECT_EQ(dialog.presetBox()->itemText(254), "255");
    dialog.initDlg(3);
    QSignalSpy spy(&dialog, &CPointTourDialog::cruiseControl);
    const struct
    {
        QString stay;
        bool sent;
    } stays[] = {{"5", true}, {"4", false}, {"", false}, {"99", true}};
    // setText goes past the line edit's validator, so these values reach the dialog's own check
    // when the preset is added. The rows 4 and 5 mark the limit: 5 is sent and 4 is not.
    for (const auto& s : stays) {
        spy.clear();
        dialog.stayTimeEdit()->setText(s.stay);
        dialog.onAddPreset();
        EXPECT_EQ(spy.size(), s.sent ? 1 : 0) << "stay " << s.stay.toStdString();
    }
    // The validator refuses a leading zero and a third digit while typing.
    dialog.stayTimeEdit()->clear();
    // The 0 is refused while the field is empty, then the 5 is taken.
    QTest::keyClicks(dialog.stayTimeEdit(), "05");
    EXPECT_EQ(dialog.stayTimeEdit()->text(), "5");
    dialog.stayTimeEdit()->clear();
    QTest::keyClicks(dialog.stayTimeEdit(), "100");
    EXPECT_EQ(dialog.stayTimeEdit()->text(), "10");

    // The stay time 3 is too short for adding, yet removing sends it: the limit does not apply
    // there. Clearing concerns the whole cruise, so its preset and stay time are 0.
    spy.clear();
    dialog.presetBox()->setCurrentIndex(8);
    dialog.stayTimeEdit()->setText("3");
    dialog.onRemovePreset();
    dialog.onClearPreset();
    EXPECT_EQ(emissions(spy), (QList<Emission>{{PTZ_TOUR_DEL, 3, 9, 3}, {PTZ_TOUR_CLEAR, 3, 0, 0}}));

    dialog.resize(263, 176);
    dialog.show();
    EXPECT_EQ(dialog.closeButton()->pos(), QPoint(238, 7));
}

TEST_F(PtzPanelTest, ColourPanelReportsOnlyWhatTheOperatorMoves)
{
    CColorControlWidget panel(nullptr);
    QSignalSpy changed(&panel, &CColorControlWidget::colorChanged);
    QSignalSpy reset(&panel, &CColorControlWidget::defaultColor);
    // Setting the colour from the program updates the sliders and labels without a signal, so
    // showing a cell's values does not send them back as a change.
    panel.setCurrentColor(10, 20, 30, 40);
    EXPECT_TRUE(changed.isEmpty());
    EXPECT_EQ(panel.brightnessValue()->text(), "10");
    // Values out of range are pulled to the nearest end: 0 becomes 1 and 200 becomes 128.
    panel.setCurrentColor(0, 200, 64, 64);
    EXPECT_EQ(panel.brightnessSlider()->value(), 1);
    EXPECT_EQ(panel.contrastSlider()->value(), 128);

    panel.setCurrentColor(64, 64, 64, 64);
    // Each emission carries all four values, not just the moved one, so the second still holds the
    // contrast of 100 set by the first.
    panel.contrastSlider()->setValue(100);
    panel.hueSlider()->setValue(3);
    EXPECT_EQ(emissions(changed), (QList<Emission>{{64, 100, 64, 64}, {64, 100, 64, 3}}));

    changed.clear();
    // Starting away from the defaults makes the reset change all four sliders. It still gives one
    // colorChanged with the final values, not one for each slider.
    panel.setCurrentColor(10, 20, 30, 40);
    QTest::mouseClick(panel.resetButton(), Qt::LeftButton);
    EXPECT_EQ(emissions(changed), (QList<Emission>{{64, 64, 64, 64}}));
    EXPECT_EQ(reset.size(), 1);
}

TEST_F(PtzPanelTest, GridShowsItsPanelsAndRelaysThem)
{
    CVideoWnd grid;
    grid.Init(Monitor_Wnd, 64, 6);
    grid.SetShowWndNum(4);
    grid.show();
    ASSERT_NE(grid.ptzPanel(), nullptr);
    ASSERT_NE(grid.colorPanel(), nullptr);
    QSignalSpy ptz(&grid, &CVideoWnd::ptzContral);
    QSignalSpy color(&grid, &CVideoWnd::colorChanged);
    EXPECT_FALSE(grid.ptzPanel()->isVisible());
    // The grid answers its own signal here, so emitting it from the test opens the panel as a
    // request from a cell would.
    emit grid.showPtzWidget(true);
    EXPECT_TRUE(grid.ptzPanel()->isVisible());
    grid.slot_ColorBtnClicked();
    EXPECT_TRUE(grid.colorPanel()->isVisible());
    QTest::mouseClick(grid.ptzPanel()->rowButtons().at(0), Qt::LeftButton);
    grid.colorPanel()->brightnessSlider()->setValue(90);
    EXPECT_EQ(emissions(ptz), (QList<Emission>{{PTZ_PRESET_GO, 1}}));
    EXPECT_EQ(color.size(), 1);
}

// Plain arithmetic on rectangles, so no widget fixture is needed. For the anchor at x 900, the
// right side needs 1200 + 250 = 1450, more than 1280, so the panel goes to 900 - 250 = 650. The
// anchor from 0 to 1200 leaves no room on the left either, which gives 1280 - 250 = 1030. The top
// follows the anchor unless the panel would leave the screen: 650 + 150 passes 720, so it is
// lifted to 570.
TEST(PanelPlacement, APanelGoesBesideItsWindowAndStaysOnTheScreen)
{
    const QRect area(0, 0, 1280, 720);
    const QSize panel(250, 150);
    const struct
    {
        QRect anchor;
        QPoint at;
    } cases[] = {
        {{100, 100, 300, 200}, {400, 100}}, // room on the right
        {{900, 100, 300, 200}, {650, 100}}, // no room on the right: on the left
        {{100, 650, 300, 200}, {400, 570}}, // low on the screen: lifted to fit
        {{0, 0, 1200, 700}, {1030, 0}},     // room on neither side: against the right edge
        {{1100, -40, 100, 100}, {850, 0}},  // above the screen: brought down
    };
    for (const auto& c : cases)
        EXPECT_EQ(besideRect(panel, c.anchor, area), c.at) << c.anchor.x() << "," << c.anchor.y();
}

TEST_F(PtzPanelTest, PanelsOpenBesideTheActiveCellReadableAndEscapeHidesTheColourPanel)
{
    CStyleManager::applySkin();
    CVideoWnd grid;
    grid.Init(Monitor_Wnd, 64, 6);
    grid.SetShowWndNum(4);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Two thirds of the screen leaves free space to the right and below for the panels.
    grid.setGeometry(screen.left(), screen.top(), screen.width() * 2 / 3, screen.height() * 2 / 3);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    for (int index : {0, 3}) {
        QWidget* cell = grid.GetVideoWidget(grid.GetHWND(index));
        // The cell must be active before the panels are opened, since they are placed beside the
        // active one.
        grid.SetActiveWnd(grid.GetHWND(index), true);
        const QRect cellRect(cell->mapToGlobal(QPoint(0, 0)), cell->size());
        // On the second pass both panels are still open from the first. They must stay visible and
        // move to the new cell, so these calls may not work as toggles.
        grid.slot_ColorBtnClicked();
        emit grid.showPtzWidget(true);
        for (QWidget* panel :
             {static_cast<QWidget*>(grid.colorPanel()), static_cast<QWidget*>(grid.ptzPanel())}) {
            ASSERT_TRUE(panel->isVisible());
            const QRect at = panel->frameGeometry();
            EXPECT_FALSE(at.intersects(cellRect)) << index << " " << panel->objectName().toStdString();
            // QRect::right() is the last column inside the rectangle, left + width - 1, hence the
            // + 1 for edges that touch without overlapping.
            EXPECT_TRUE(at.left() == cellRect.right() + 1 || at.right() + 1 == cellRect.left())
                << index << " beside the cell";
            EXPECT_TRUE(screen.contains(at)) << index;
            // The title reads against the panel's own background.
            CDialogTitle* title = panel->findChild<CDialogTitle*>();
            const QColor text = title->textColor();
            // Taken from the painted title, so it includes whatever the style sheet draws.
            // lightnessF runs from 0 to 1, so the check asks for a gap of more than half the
            // scale.
            const QColor back = title->grab().toImage().pixelColor(2, title->height() / 2);
            EXPECT_GT(std::abs(text.lightnessF() - back.lightnessF()), 0.5)
                << panel->objectName().toStdString();
        }
    }
    // The caption labels show their whole text.
    for (QLabel* label : grid.colorPanel()->findChildren<QLabel*>())
        EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()))
            << label->text().toStdString();

    // The loop leaves the colour panel open, so it is the key that hides it.
    grid.colorPanel()->activateWindow();
    QTest::keyClick(grid.colorPanel(), Qt::Key_Escape);
    EXPECT_FALSE(grid.colorPanel()->isVisible()) << "Escape closes the colour panel";
}

} // namespace
