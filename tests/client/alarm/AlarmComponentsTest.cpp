/*
 * Drives the alarm widgets directly and checks what they leave in list cells, arming records and
 * picture files. The arming and wizard tests first add a simulated device, because rows show its
 * name and its channel counts decide how many units appear. Edits travel from combo boxes and tree
 * rows into a record the test owns, while face results go in at one panel and come out in two,
 * some event-loop turns later. The last two tests work on the arming table's delegate and channel
 * row without adding a device.
 */
#include "ClientEngineTest.h"

#include "alarm/AiFaceResult.h"
#include "alarm/CAIFaceTipWidget.h"
#include "alarm/CAiFaceLeftInfoWidget.h"
#include "alarm/CAiFaceRightInfoWidget.h"
#include "alarm/CAlarmChnlDefinedUint.h"
#include "alarm/CAlarmConfigNewPlanWidget.h"
#include "alarm/CAlarmConfigPanel.h"
#include "alarm/CAlarmDefinedChannelUnit.h"
#include "alarm/CAlarmDefinedPanel.h"
#include "alarm/CAlarmDefinedTable.h"
#include "alarm/CAlarmLinkPanel.h"
#include "core/CGlobalLogic.h"
#include "kit/CModelManager.h"
#include "kit/FancyMessageBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QWheelEvent>

#include <cstring>
#include <memory>
#include <vector>

using namespace std::chrono_literals;
using WidgetTestKit::waitForGui;

namespace {

class AlarmComponentsTest : public ClientEngineTest
{
protected:
    // Uses EXPECT_GT because the ASSERT macros return without a value and so don't compile in a
    // function that returns an int. A failed add is therefore recorded, but the caller still goes
    // on with the bad id.
    int addDevice()
    {
        startDevices(1);
        const int dev = addSimDevice(0, QStringLiteral("Gate"));
        EXPECT_GT(dev, 0);
        return dev;
    }
};

TEST_F(AlarmComponentsTest, ArmingChoicesAndLinkListsEditTheChannelRecord)
{
    const int dev = addDevice();
    Olvar_AlarmArmConfig record{};
    // Everything starts at zero except slot 2, which is armed and holds one link. Its window 3 and
    // preset point 5 are the values that come back as the texts "4" and "5" below: windows are
    // stored from 0 and shown from 1, preset points are shown as stored.
    record.armConfig[2].bArm = 1;
    record.armConfig[2].nLinkedVideoNum = 1;
    record.armConfig[2].policy[0] = {dev, 0, 0, 3, 5, 30};

    // A unit shows and sets its slot's arming; the wheel never changes it.
    CAlarmDefinedUnit unit(1);
    EXPECT_EQ(unit.label(), QStringLiteral("Camera Masking"));
    EXPECT_EQ(CAlarmDefinedUnit::convertTypeToString(7), QStringLiteral("Alarm:7"));
    // The unit keeps working on this slot: choosing index 1 below sets bArm to 1 with no save
    // step. The record must therefore outlive the unit, which its earlier declaration ensures.
    unit.setConfig(&record.armConfig[1]);
    EXPECT_EQ(unit.comboBox()->currentIndex(), 0);
    unit.comboBox()->setCurrentIndex(1);
    EXPECT_EQ(record.armConfig[1].bArm, 1);
    // An angle delta of -120 is one notch of a common mouse wheel, turned down. sendEvent delivers
    // it before returning, so the index can be compared at once.
    QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(unit.comboBox(), &wheel);
    EXPECT_EQ(unit.comboBox()->currentIndex(), 1);

    CAlarmLinkPanel panel;
    panel.setChannel(dev, 0, 0, &record);
    ASSERT_EQ(panel.alarmTypeBox()->count(), 3);
    EXPECT_EQ(panel.linkList()->rowCount(), 0);
    // The box index is also the index into armConfig. Slot 0 has no links, hence the empty list
    // before; index 2 loads the single link set up above.
    panel.alarmTypeBox()->setCurrentIndex(2);
    ASSERT_EQ(panel.linkList()->rowCount(), 1);
    EXPECT_EQ(panel.linkList()->item(0, 0)->text(), QStringLiteral("Gate"));
    EXPECT_EQ(panel.linkList()->item(0, 2)->text(), QStringLiteral("4"));
    EXPECT_EQ(panel.linkList()->item(0, 3)->text(), QStringLiteral("5"));

    // Linking from the tree: a channel row, then a camera's device row; a second link of one channel is
    // refused, and the window follows the highest one shown.
    QStandardItemModel tree;
    auto* channel = new QStandardItem;
    // The roles mean different things by row kind: a channel row has the device id under
    // CommandRole and its channel number under NIDRole, while a device row has the device id
    // itself under NIDRole.
    channel->setData(DeviceTreeItemType_Channel, NodeTypeRole);
    channel->setData(dev, CommandRole);
    channel->setData(1, NIDRole);
    auto* ipc = new QStandardItem;
    ipc->setData(DeviceTreeItemType_Device, NodeTypeRole);
    ipc->setData(1, NodeSubTypeRole);
    ipc->setData(dev, NIDRole);
    auto* dvr = new QStandardItem;
    dvr->setData(DeviceTreeItemType_Device, NodeTypeRole);
    // Subtype 0 is what sets this row apart from the camera's, which has 1. Double-clicking it
    // must link nothing, since only the camera's device row stands for a channel.
    dvr->setData(0, NodeSubTypeRole);
    dvr->setData(dev, NIDRole);
    tree.appendRow({channel});
    tree.appendRow({ipc});
    tree.appendRow({dvr});
    panel.onTreeDoubleClicked(channel->index());
    panel.onTreeDoubleClicked(channel->index());
    panel.onTreeDoubleClicked(dvr->index());
    // One stored link plus one from the first double-click; the repeated channel and the subtype 0
    // device add nothing.
    ASSERT_EQ(panel.linkList()->rowCount(), 2);
    // Channel 1 is shown as "2". The highest window in the list was "4", so the new link gets "5".
    // A fresh link has no preset point and a stay time of 20.
    EXPECT_EQ(panel.linkList()->item(1, 1)->text(), QStringLiteral("2"));
    EXPECT_EQ(panel.linkList()->item(1, 2)->text(), QStringLiteral("5"));
    EXPECT_EQ(panel.linkList()->item(1, 3)->text(), QStringLiteral("None"));
    EXPECT_EQ(panel.linkList()->item(1, 4)->text(), QStringLiteral("20"));
    panel.linkList()->item(1, 4)->setText(QStringLiteral("45"));

    // Switching the kind keeps the edits in the record; the first row's delete button drops it.
    panel.alarmTypeBox()->setCurrentIndex(0);
    // The second row's texts "2", "5", "None" and "45" are turned back into channel 1, window 4,
    // preset point 0 and stay time 45. No saveData call was needed, as changing the kind stores
    // the list being left.
    EXPECT_EQ(record.armConfig[2].nLinkedVideoNum, 2);
    EXPECT_EQ(record.armConfig[2].policy[1].nChannel, 1);
    EXPECT_EQ(record.armConfig[2].policy[1].nVWndNo, 4);
    EXPECT_EQ(record.armConfig[2].policy[1].nPresetPoint, 0);
    EXPECT_EQ(record.armConfig[2].policy[1].nStayTime, 45);
    // Kind 0 has a list of its own that is still empty, so window numbering starts again at "1"
    // instead of following the links of kind 2.
    panel.onTreeDoubleClicked(ipc->index());
    ASSERT_EQ(panel.linkList()->rowCount(), 1);
    EXPECT_EQ(panel.linkList()->item(0, 2)->text(), QStringLiteral("1"));
    panel.alarmTypeBox()->setCurrentIndex(2);
    // Column 5 holds each row's delete button. After the click, the link to channel 1 is the only
    // one left, and saveData writes it to policy[0], closing the gap rather than leaving a hole at
    // the front.
    qobject_cast<QToolButton*>(panel.linkList()->cellWidget(0, 5))->click();
    panel.saveData();
    EXPECT_EQ(record.armConfig[0].nLinkedVideoNum, 1);
    EXPECT_EQ(record.armConfig[2].nLinkedVideoNum, 1);
    EXPECT_EQ(record.armConfig[2].policy[0].nChannel, 1);

    // Unbound, nothing more reaches the record.
    panel.setChannel(-1, 1, -1, nullptr);
    // The count of 1 in the record is the link saved before; storing an emptied list on the way
    // out would have turned it into 0.
    EXPECT_EQ(panel.alarmTypeBox()->count(), 1);
    EXPECT_EQ(record.armConfig[2].nLinkedVideoNum, 1);
}

// The engine keeps no arming records: the channels stay empty and Apply says the settings were not stored.
TEST_F(AlarmComponentsTest, ArmingPanelBuildsChannelsAndReportsWhatTheEngineDidNotStore)
{
    const int dev = addDevice();
    Olvar_DeviceInfo info;
    // Playing a channel brings about the login. The wait polls with the same info that is used
    // afterwards, so when it succeeds the channel counts in it are those of the logged-in device.
    CGlobalLogic::Instance()->playDevice(dev, 0, 0, 1, 0);
    ASSERT_TRUE(waitForGui(
        [&] { return CGlobalLogic::Instance()->getDeviceInfo(dev, &info) == 1 && info.loginHandle > 0; },
        60s));
    CAlarmConfigPanel panel;
    panel.resize(900, 600);
    panel.show();
    panel.updateDefindInfo(dev);
    CAlarmDefinedPanel* area = panel.definedTable();
    // There is one unit for each analog, digital and alarm channel together, so the sum is
    // compared with the size of the map. Without the check for more than zero, an empty area would
    // pass and first() would have nothing to return.
    const int channels = info.analogChanNum + info.digtalChanNum + info.alarmChannelNum;
    ASSERT_GT(channels, 0);
    ASSERT_EQ(area->units().size(), channels);
    EXPECT_TRUE(area->units().contains(QStringLiteral("0-0")));
    EXPECT_TRUE(area->units().first()->units().isEmpty());

    CAlarmChnlDefinedUint* first = area->units().value(QStringLiteral("0-0"));
    // The signal is emitted directly in place of a mouse press. The first press of a unit opens
    // the link panel, and a second press of the same unit closes it.
    emit first->pressed(first);
    EXPECT_TRUE(area->linkPanel()->isVisible());
    emit first->pressed(first);
    EXPECT_FALSE(area->linkPanel()->isVisible());

    // The message box is one shared instance that keeps its last text. Emptying it first means the
    // text found afterwards comes from this click.
    FancyMessageBox::Instance()->setText(QString());
    panel.applyButton()->click();
    EXPECT_EQ(FancyMessageBox::Instance()->text(),
              QStringLiteral("The arming settings were not stored by the client engine."));
    // Another device drops the items and their records; the editor keeps none of them.
    panel.updateDefindInfo(dev + 1000);
    EXPECT_TRUE(area->units().isEmpty());
    EXPECT_FALSE(area->linkPanel()->isVisible());
    // No units are left, so there is nothing the engine could fail to store, and the same button
    // now reports success.
    FancyMessageBox::Instance()->setText(QString());
    panel.applyButton()->click();
    EXPECT_EQ(FancyMessageBox::Instance()->text(), QStringLiteral("Saved"));
}

// The rectangle is given by its edges, so width is right minus left: 13 - 2 = 11 for the first
// face used below. Clearing the whole struct first keeps the fields not set here from holding
// random values.
Olvar_AIFaceInfo_CV_Face face(int left, int top, int right, int bottom, int age, int male, int glasses,
                              int smiling, int hat)
{
    Olvar_AIFaceInfo_CV_Face f;
    std::memset(&f, 0, sizeof f);
    f.rect = {left, top, right, bottom, 1.0f};
    f.attr.age = age;
    f.attr.male = male;
    f.attr.glasses = glasses;
    f.attr.smiling = smiling;
    f.attr.hat = hat;
    return f;
}

// Face results posted from a thread of their own reach both panels through the facade: the picture panel
// shows cut-outs newest first, the attribute panel one entry per face; out-of-bounds sizes are refused.
TEST_F(AlarmComponentsTest, FacePanelsShowCutOutsAndRefuseHostileSizes)
{
    CGlobalLogic::Instance()->setCapturePath(home());
    constexpr int width = 64, height = 48;
    // Rows are packed without padding: 64 * 3 = 192 bytes each, 9216 in all. The offset (y * width
    // + x) * 3 relies on that.
    std::vector<unsigned char> frame(width * height * 3, 0);
    // Blue, green, red bytes: the left half of the frame is pure blue.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width / 2; ++x)
            frame[(y * width + x) * 3] = 255;
    // The second face reaches past the 64 by 48 frame. The third, 10 by 10 with age 0, gets an
    // attribute entry but no picture.
    const std::vector<Olvar_AIFaceInfo_CV_Face> faces = {face(2, 2, 13, 20, 35, 1, 0, 1, 0),
                                                         face(40, 30, 90, 90, 22, 0, 1, 0, 1),
                                                         face(0, 0, 10, 10, 0, 1, 1, 1, 1)};

    // Only the right panel is handed results, and the test never connects the two. Both have to
    // exist before SetInfo, as the left one is filled by the same call.
    CAiFaceLeftInfoWidget left;
    CAiFaceRightInfoWidget right;
    right.resize(200, 330);
    right.show();
    struct Hostile
    {
        // Each case spoils one argument: the count, a dimension or one of the pointers. The
        // buffers hold just three faces and one small frame, so a count of 31 or a width of 4097
        // must be refused before anything is read.
        int count, width, height;
        bool faces, frame;
    };
    for (const Hostile& h :
         {Hostile{31, width, height, true, true}, Hostile{-1, width, height, true, true},
          Hostile{2, 4097, 10, true, true}, Hostile{2, 10, 2049, true, true}, Hostile{2, 0, 10, true, true},
          Hostile{2, width, height, false, true}, Hostile{2, width, height, true, false}})
        EXPECT_FALSE(right.SetInfo(h.count, h.faces ? faces.data() : nullptr,
                                   h.frame ? frame.data() : nullptr, h.width, h.height, 1))
            << h.count << " " << h.width << "x" << h.height;

    ASSERT_TRUE(right.SetInfo(3, faces.data(), frame.data(), width, height, 1));
    // A true result from SetInfo only says that the data was accepted. The lists fill later
    // through the event loop, so both counts are waited for.
    ASSERT_TRUE(waitForGui([&] { return right.list()->count() == 2 && left.list()->count() == 3; }, 10s));
    // Face 1 was added after face 0 and so stands above it.
    EXPECT_EQ(right.list()->item(0)->text(), QStringLiteral("Female 22"));
    EXPECT_EQ(right.list()->item(1)->text(), QStringLiteral("Male 35"));
    // The digits match face 0's male 1, glasses 0, smiling 1 and hat 0, read in that order.
    EXPECT_EQ(left.list()->item(0)->data(Qt::UserRole).toString(), QStringLiteral("1010.png"));
    EXPECT_EQ(left.list()->item(2)->text(), QStringLiteral("0"));

    // Face 0's cut-out: 11 pixels wide cut down to 8, 18 high, blue turned into red-green-blue order.
    const QImage cut(CAiFaceRightInfoWidget::cutOutFile(0));
    ASSERT_FALSE(cut.isNull());
    EXPECT_EQ(cut.size(), QSize(8, 18));
    // This pixel is the frame's (2, 2), inside the blue half. Its bytes are 255, 0, 0, which would
    // show as red if the order were not swapped.
    EXPECT_EQ(cut.pixelColor(0, 0), QColor(0, 0, 255));
    // Face 1 sticks out of the frame and is clipped to it: 24 columns left, 18 rows.
    EXPECT_EQ(QImage(CAiFaceRightInfoWidget::cutOutFile(1)).size(), QSize(24, 18));
    EXPECT_FALSE(QFile::exists(CAiFaceRightInfoWidget::cutOutFile(2)));

    // A smaller result reuses the attribute entries; the picture panel keeps three, newest on top.
    ASSERT_TRUE(right.SetInfo(2, faces.data(), frame.data(), width, height, 1));
    // The third entry is hidden, not removed, so the count stays at 3 and the item can be reused.
    ASSERT_TRUE(waitForGui([&] { return left.list()->item(2)->isHidden(); }, 10s));
    // Two old and two new pictures make four. The oldest, "Male 35", drops off, which leaves 22,
    // 35 and 22 from the top down.
    ASSERT_TRUE(waitForGui([&] { return right.list()->count() == 3; }, 10s));
    EXPECT_EQ(left.list()->count(), 3);
    EXPECT_EQ(right.list()->item(0)->text(), QStringLiteral("Female 22"));
    EXPECT_EQ(right.list()->item(2)->text(), QStringLiteral("Female 22"));
}

TEST_F(AlarmComponentsTest, FaceTipFadesUnlessItKeepsFullOpacity)
{
    // Away from the pointer, which would hold the fade.
    QCursor::setPos(0, 0);
    auto* fading = new CAIFaceTipWidget(0, 1);
    fading->move(400, 300);
    fading->show();
    Olvar_AIFaceInfo_CV_Attribute attr{};
    attr.age = 41;
    QImage picture(20, 20, QImage::Format_RGB32);
    picture.fill(Qt::red);
    fading->setFaceInfo(attr, &picture);
    EXPECT_EQ(fading->ageText(), QStringLiteral("41"));
    EXPECT_EQ(fading->image().size(), QSize(20, 20));
    EXPECT_TRUE(fading->isFading());
    // Opacity is a floating-point value lowered over time, so the wait ends near zero rather than
    // at exact equality.
    ASSERT_TRUE(waitForGui([&] { return fading->windowOpacity() < 0.01; }, 20s));

    auto* still = new CAIFaceTipWidget(1, 2);
    still->show();
    EXPECT_FALSE(still->isFading());
    EXPECT_DOUBLE_EQ(still->windowOpacity(), 1.0);
    fading->onBtnClose();
    EXPECT_FALSE(fading->isFading());
    EXPECT_FALSE(fading->isVisible());
    // Closing hides the tip and stops its fade but leaves the object readable, as the checks above
    // need. The tips have no parent, so the test frees both.
    delete fading;
    delete still;
}

TEST_F(AlarmComponentsTest, NewPlanWizardWalksItsTabsAndListsCheckedChannels)
{
    const int dev = addDevice();
    CAlarmConfigNewPlanWidget wizard;
    wizard.show();
    // Two clicks lead from tab 0 to tab 2, the last, where the button's text turns to "Save". A
    // third click must not move past it.
    wizard.nextButton()->click();
    wizard.nextButton()->click();
    EXPECT_EQ(wizard.tabs()->currentIndex(), 2);
    EXPECT_EQ(wizard.nextButton()->text(), QStringLiteral("Save"));
    wizard.nextButton()->click();
    EXPECT_EQ(wizard.tabs()->currentIndex(), 2);
    wizard.previousButton()->click();
    EXPECT_EQ(wizard.tabs()->currentIndex(), 1);
    EXPECT_EQ(wizard.nextButton()->text(), QStringLiteral("Next"));
    // Changing the tab directly, without the buttons, must update the buttons as well.
    wizard.tabs()->setCurrentIndex(0);
    EXPECT_FALSE(wizard.previousButton()->isVisible());

    CNewPlanSource* source = wizard.source();
    // With no alarm type chosen yet the check is ignored. The same call adds a row once index 4 is
    // selected, with channel 2 shown as "Gate/3".
    source->onchangedChannelCheck(dev, 2);
    EXPECT_EQ(source->model()->rowCount(), 0);
    source->alarmTypeBox()->setCurrentIndex(4);
    source->onchangedChannelCheck(dev, 2);
    ASSERT_EQ(source->model()->rowCount(), 1);
    EXPECT_EQ(source->model()->item(0, 0)->text(), QStringLiteral("1"));
    EXPECT_EQ(source->model()->item(0, 1)->text(), QStringLiteral("Gate/3"));
    EXPECT_EQ(source->model()->item(0, 2)->text(), QStringLiteral("Disk Full"));
    source->onclearSourcetable();
    EXPECT_EQ(source->model()->rowCount(), 0);
}

class ArmingTableTest : public WidgetTest
{};

// A cell's choice goes through the delegate's list both ways: the editor opens on the stored choice and
// leaves the chosen index and its text in the cell; the channel column keeps a plain editor.
TEST_F(ArmingTableTest, ArmingCellsAreEditedThroughTheirChoices)
{
    CAlarmDefinedTable table(nullptr);
    ASSERT_EQ(table.columnCount(), 5);
    EXPECT_EQ(table.horizontalHeaderItem(4)->text(), QStringLiteral("Alarm.OuterAlarm"));
    EXPECT_EQ(table.horizontalHeader()->sectionResizeMode(2), QHeaderView::Stretch);
    table.setRowCount(1);
    table.setItem(0, 0, new QTableWidgetItem(QStringLiteral("1")));
    // The cell gets only the stored index and no text, so the editor can find choice 2 by the role
    // alone. The table owns the item, and the pointer stays good while the item remains in the
    // table.
    auto* cell = new QTableWidgetItem;
    cell->setData(CAlarmDefinedTableDelegate::kChoiceRole, 2);
    table.setItem(0, 1, cell);

    QAbstractItemDelegate* delegate = table.itemDelegate();
    const QStyleOptionViewItem option;
    // A view would normally delete its editors; called by hand, the delegate leaves that to the
    // caller. The pointers are declared after the table, so the editors go before the viewport
    // that is their parent.
    std::unique_ptr<QWidget> plain(
        delegate->createEditor(table.viewport(), option, table.model()->index(0, 0)));
    EXPECT_NE(qobject_cast<QLineEdit*>(plain.get()), nullptr);
    const QModelIndex index = table.model()->index(0, 1);
    std::unique_ptr<QWidget> editor(delegate->createEditor(table.viewport(), option, index));
    auto* box = qobject_cast<QComboBox*>(editor.get());
    ASSERT_NE(box, nullptr);
    delegate->setEditorData(box, index);
    EXPECT_EQ(box->currentIndex(), 2);
    EXPECT_EQ(box->currentText(), QStringLiteral("Alarm.Night"));
    box->setCurrentIndex(1);
    delegate->setModelData(box, table.model(), index);
    EXPECT_EQ(cell->data(CAlarmDefinedTableDelegate::kChoiceRole).toInt(), 1);
    EXPECT_EQ(cell->text(), QStringLiteral("Alarm.DayTime"));
}

TEST_F(ArmingTableTest, ChannelRowArmsByDayOrByNight)
{
    CAlarmDefinedChannelUnit row(nullptr);
    // A top-level widget counts as hidden until it is first shown.
    EXPECT_TRUE(row.isHidden());
    // Going on, off and on again makes each box change in both directions, whatever state the row
    // starts in.
    for (bool day : {true, false, true}) {
        row.setAlarmTime(day);
        EXPECT_EQ(row.dayBox()->isChecked(), day);
        EXPECT_EQ(row.nightBox()->isChecked(), !day);
    }
    // Despite its name, this call sets the value that type() returns.
    row.updateDate(3);
    EXPECT_EQ(row.type(), 3);
}

} // namespace
