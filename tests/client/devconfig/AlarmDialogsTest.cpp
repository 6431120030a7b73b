// The alarm linkage controls, the alarm period dialog's week schedule and the motion region dialog's masks,
// without a device.
#include "WidgetTestKit.h"

#include "devconfig/alarm/CAlarmLinkage.h"
#include "devconfig/alarm/CAlarmPeriod.h"
#include "devconfig/alarm/CAreaSelect.h"
#include "devconfig/alarm/CMotionDetectArea.h"
#include "kit/FancyMessageBox.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QLineEdit>
#include <QMouseEvent>

#include <cstring>
#include <gtest/gtest.h>

namespace {
// Holds no state of its own, so each test builds its own schedule and dialog.
class AlarmDialogsTest : public WidgetTest
{};

// Section numbers in the widget names start at 1, while tsSchedule counts from 0:
// "lineEditBeginHour" with section 2 finds lineEditBeginHour2, which edits tsSchedule[day][1]. The
// result is null if the dialog has no such edit.
QLineEdit* Edit(QWidget* dialog, const char* name, int section)
{
    return dialog->findChild<QLineEdit*>(QStringLiteral("%1%2").arg(QLatin1String(name)).arg(section));
}

// Indexes 0 to 6 are Sunday to Saturday and 7 is the entry for all days. The change goes through
// the combo box, so the dialog's own handling runs and may put the old day back.
void ShowDay(CAlarmPeriod& dialog, int day)
{
    dialog.findChild<QComboBox*>(QStringLiteral("comboBoxWeek"))->setCurrentIndex(day);
}

// Values that are too large are cut to the limit as soon as the text changes. A negative hour is
// not: -5 reaches the schedule as it is, and it is OK that refuses it.
TEST_F(AlarmDialogsTest, TypedTimesAreCorrectedAndWrittenIntoTheShownDay)
{
    const struct
    {
        const char* name;
        const char* edit;
        const char* typed;
        // begin hour, begin minute, end hour, end minute of section 1 afterwards
        int times[4];
    } cases[] = {
        {"an hour above 24", "lineEditBeginHour", "30", {24, 0, 17, 45}},
        {"a minute above 59", "lineEditEndMinter", "75", {8, 30, 17, 59}},
        {"a minute of 60", "lineEditBeginMinter", "60", {8, 59, 17, 45}},
        {"an emptied edit", "lineEditEndHour", "", {8, 30, 0, 45}},
        {"hour 24 clears its minute", "lineEditEndHour", "24", {8, 30, 24, 0}},
        {"a leading minus", "lineEditBeginHour", "-5", {-5, 30, 17, 45}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tagOlvar_WorkSheet sheet{};
        // The order is enable, then start hour, minute and second, then end hour, minute and
        // second: 08:30:11 to 17:45:22. The odd seconds make it visible if the dialog resets them.
        sheet.tsSchedule[3][0] = {1, 8, 30, 11, 17, 45, 22};
        CAlarmPeriod dialog(nullptr);
        dialog.setTimePeriod(&sheet);
        ShowDay(dialog, 3);
        // setText emits textChanged but not textEdited, and the schedule is read straight
        // afterwards, so the correction may not wait for a focus change or for OK.
        Edit(&dialog, c.edit, 1)->setText(QLatin1String(c.typed));
        const tagOlvar_TimeSection& t = dialog.timePeriod().tsSchedule[3][0];
        EXPECT_EQ(t.startHour, c.times[0]);
        EXPECT_EQ(t.startMinute, c.times[1]);
        EXPECT_EQ(t.endHour, c.times[2]);
        EXPECT_EQ(t.endMinute, c.times[3]);
        // An emptied edit must be filled again, so that what is shown agrees with the 0 that was
        // stored.
        EXPECT_EQ(Edit(&dialog, c.edit, 1)->text().isEmpty(), false);
        // Seconds are never shown and keep what was loaded; other days are untouched.
        EXPECT_EQ(t.startSecond, 11);
        EXPECT_EQ(t.endSecond, 22);
        EXPECT_EQ(
            std::memcmp(&dialog.timePeriod().tsSchedule[2], &sheet.tsSchedule[2], sizeof sheet.tsSchedule[2]),
            0);
    }
}

// A ticked section may not end before it begins. 22:00 to 02:00 is refused when ticked and
// accepted when not, and 08:00 to 08:00 passes because equal times are allowed.
TEST_F(AlarmDialogsTest, OkRefusesASectionEndingBeforeItBegins)
{
    const struct
    {
        const char* name;
        int section;
        tagOlvar_TimeSection time;
        bool accepted;
    } cases[] = {
        {"across midnight, ticked", 0, {1, 22, 0, 0, 2, 0, 0}, false},
        {"across midnight, not ticked", 0, {0, 22, 0, 0, 2, 0, 0}, true},
        {"begin equals end", 1, {1, 8, 0, 0, 8, 0, 0}, true},
        {"minutes decide", 3, {1, 8, 31, 0, 8, 30, 0}, false},
        {"a hidden section still counts", 4, {1, 10, 0, 0, 9, 0, 0}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tagOlvar_WorkSheet sheet{};
        // All seven days get the section, so the outcome does not depend on the weekday on which
        // the test runs.
        for (int day = 0; day < 7; ++day)
            sheet.tsSchedule[day][c.section] = c.time;
        CAlarmPeriod dialog(nullptr);
        int handedBack = 0;
        QObject::connect(&dialog, &CAlarmPeriod::getAlarmPeriod, [&] { ++handedBack; });
        dialog.setTimePeriod(&sheet);
        // CheckTime is asked first on its own, then OK must follow the same verdict: the signal is
        // emitted once and the dialog accepted, or neither happens.
        EXPECT_EQ(dialog.CheckTime(), c.accepted);
        dialog.onbtnOK();
        EXPECT_EQ(handedBack, c.accepted ? 1 : 0);
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted);
    }
}

TEST_F(AlarmDialogsTest, OkChecksEveryDayAndRefusesATypedTimeBelowZero)
{
    // Qt counts Monday as 1 and Sunday as 7, while the schedule starts with Sunday at 0. The
    // remainder maps 7 to 0 and leaves 1 to 6 unchanged.
    const int today = QDate::currentDate().dayOfWeek() % 7;
    const struct
    {
        const char* name;
        // A day other than the one shown holds a section that ends before it begins.
        bool otherDay;
        const char* edit;
        const char* typed;
        QString message;
        // The day the combo box must show after the refusal: the dialog moves to the day that
        // holds the bad section, or stays where the typed value is.
        int shownAfter;
    } cases[] = {
        {"a day not on screen", true, nullptr, nullptr, QStringLiteral("begin time bigger than the end time"),
         (today + 1) % 7},
        {"a minus typed before an hour", false, "lineEditBeginHour", "-5",
         QStringLiteral("Hour must be a number from 0 to 24."), today},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tagOlvar_WorkSheet sheet{};
        if (c.otherDay)
            sheet.tsSchedule[(today + 1) % 7][1] = {1, 10, 0, 0, 9, 0, 0};
        CAlarmPeriod dialog(nullptr);
        int handedBack = 0;
        QObject::connect(&dialog, &CAlarmPeriod::getAlarmPeriod, [&] { ++handedBack; });
        dialog.setTimePeriod(&sheet);
        // The dialog has to be visible beforehand, otherwise the later check that a refusal leaves
        // it open would mean nothing.
        dialog.show();
        QLineEdit* edit = nullptr;
        if (c.edit != nullptr) {
            dialog.findChild<QCheckBox*>(QStringLiteral("checkBoxTime2"))->setChecked(true);
            // The schedule starts zeroed, so the end hour is raised to 6 first. Without it, the
            // corrected begin hour of 5 would still be refused for lying after 00:00.
            WidgetTestKit::retype(Edit(&dialog, "lineEditEndHour", 2), QStringLiteral("6"));
            edit = Edit(&dialog, c.edit, 2);
            WidgetTestKit::retype(edit, QLatin1String(c.typed));
        }
        // The message box is a shared instance, so a text left by an earlier case could satisfy
        // the comparison below.
        FancyMessageBox::Instance()->setText(QString());
        // OK is pressed through the button itself, which also covers its connection to the
        // dialog's handler.
        for (QAbstractButton* b : dialog.findChildren<QAbstractButton*>())
            if (b->text() == QStringLiteral("OK"))
                b->click();
        EXPECT_EQ(FancyMessageBox::Instance()->text(), c.message);
        EXPECT_EQ(handedBack, 0);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.findChild<QComboBox*>(QStringLiteral("comboBoxWeek"))->currentIndex(), c.shownAfter);
        if (edit != nullptr) {
            // The focus must land on the edit that was refused. Once it is corrected to 5, the
            // section runs from 05:00 to 06:00 and the same dialog can be accepted.
            EXPECT_EQ(dialog.focusWidget(), edit);
            WidgetTestKit::retype(edit, QStringLiteral("5"));
            dialog.onbtnOK();
            EXPECT_EQ(handedBack, 1);
            EXPECT_EQ(dialog.timePeriod().tsSchedule[today][1].startHour, 5);
        }
    }
}

// Changing the day first has to store the shown rows, so a day whose rows fail the check keeps the
// selection. Cancel then drops even the rows that were already stored.
TEST_F(AlarmDialogsTest, ADayWithRefusedRowsCannotBeLeftAndCancelRestoresTheSchedule)
{
    tagOlvar_WorkSheet sheet{};
    sheet.tsSchedule[1][0] = {1, 6, 0, 0, 7, 0, 0};
    CAlarmPeriod dialog(nullptr);
    dialog.setTimePeriod(&sheet);
    auto* week = dialog.findChild<QComboBox*>(QStringLiteral("comboBoxWeek"));
    ShowDay(dialog, 0);
    dialog.findChild<QCheckBox*>(QStringLiteral("checkBoxTime1"))->setChecked(true);
    // Sunday's section 1 now runs from 10:00 to 00:00, which CheckTime refuses because it is
    // ticked.
    Edit(&dialog, "lineEditBeginHour", 1)->setText(QStringLiteral("10"));
    ASSERT_FALSE(dialog.CheckTime());
    ShowDay(dialog, 1);
    // The rows still belong to Sunday, and so does the selection.
    EXPECT_EQ(week->currentIndex(), 0);
    EXPECT_EQ(Edit(&dialog, "lineEditBeginHour", 1)->text(), QStringLiteral("10"));
    EXPECT_EQ(dialog.timePeriod().tsSchedule[1][0].startHour, 6);

    // With 00:00 to 00:00 the begin equals the end, which is allowed, so the change to Monday now
    // goes through.
    Edit(&dialog, "lineEditBeginHour", 1)->setText(QStringLiteral("0"));
    ShowDay(dialog, 1);
    EXPECT_EQ(Edit(&dialog, "lineEditBeginHour", 1)->text(), QStringLiteral("6"));
    EXPECT_EQ(dialog.timePeriod().tsSchedule[0][0].enable, 1);
    dialog.onbtnCancel();
    // Sunday's tick had already reached the dialog's schedule, so this comparison fails if Cancel
    // merely closes the dialog.
    EXPECT_EQ(std::memcmp(&dialog.timePeriod(), &sheet, sizeof sheet), 0);
}

TEST_F(AlarmDialogsTest, AllDaysShowsSundayAndOkCopiesItsFourShownSections)
{
    tagOlvar_WorkSheet sheet{};
    sheet.tsSchedule[0][0] = {1, 1, 2, 0, 3, 4, 0};
    sheet.tsSchedule[0][5] = {1, 5, 0, 0, 6, 0, 0};
    // Thursday's section 2 is ticked but Sunday's is not. Copying Sunday must therefore clear it,
    // which the check of section 2 on each day covers.
    sheet.tsSchedule[4][1] = {1, 9, 0, 0, 10, 0, 0};
    CAlarmPeriod dialog(nullptr);
    dialog.setTimePeriod(&sheet);
    ShowDay(dialog, 7);
    EXPECT_EQ(Edit(&dialog, "lineEditEndMinter", 1)->text(), QStringLiteral("4"));
    dialog.onbtnOK();
    for (int day = 0; day < 7; ++day) {
        SCOPED_TRACE(day);
        EXPECT_EQ(dialog.timePeriod().tsSchedule[day][0].endMinute, 4);
        EXPECT_EQ(dialog.timePeriod().tsSchedule[day][1].enable, 0);
        // Section 6 is never shown and is not copied.
        EXPECT_EQ(dialog.timePeriod().tsSchedule[day][5].enable, day == 0 ? 1 : 0);
    }
}

// One edit and its expected outcome. change applies the expected differences to a copy of the
// loaded record; it is empty for refused edits, where save must leave the record untouched.
struct LinkageCase
{
    const char* name;
    std::function<void(CAlarmLinkage&)> edit;
    bool saved;
    std::function<void(tagOlvar_EventHandler&)> change;
};

TEST_F(AlarmDialogsTest, LinkageWritesWhatWasEditedAndRefusesTypedDelaysOutOfRange)
{
    tagOlvar_EventHandler loaded{};
    loaded.iAOLatch = 5; // as the device sent it, below what may be typed
    loaded.iRecordLatch = 30;
    loaded.dwRecord[1] = 2;
    loaded.dwRecord[9] = 1; // beyond the device's channels
    loaded.bRecordEn = 1;
    loaded.PtzLink[1] = {1, 7};
    // Type 4 matches none of the actions offered: the action box shows no selection and the
    // channel text reads None with the number 3. Saving must still keep the 4.
    loaded.PtzLink[2] = {4, 3};
    // The last two numbers are the counts of channels and alarm outputs, seen below as three and
    // two entries in the boxes.
    const LinkageOffers offers{true, true, true, true, true, true, 3, 2};
    const std::vector<LinkageCase> cases = {
        {"nothing edited: every byte as loaded", [](CAlarmLinkage&) {}, true, [](tagOlvar_EventHandler&) {}},
        {"a channel ticked: the list is written whole, as ones",
         [](CAlarmLinkage& b) {
             // Channel 2 was loaded as 2 and counts as ticked. Since the list is rewritten once a
             // tick changes, that 2 becomes 1 and the entry at index 9 becomes 0; without an edit
             // both stay as loaded.
             b.comboBoxRecordChannel->setCurrentIndex(0);
             b.checkBoxEnableRecord->setChecked(true);
             EXPECT_EQ(b.comboBoxRecordChannel->itemText(0), QStringLiteral("Channel1 Enable"));
             EXPECT_EQ(b.comboBoxRecordChannel->itemText(1), QStringLiteral("Channel2 Enable"));
         },
         true,
         [](tagOlvar_EventHandler& e) {
             e.dwRecord[0] = 1;
             e.dwRecord[1] = 1;
             e.dwRecord[9] = 0;
         }},
        {"PTZ None keeps the preset number; an unknown type goes back as it came",
         [](CAlarmLinkage& b) {
             b.comboBoxPTZActivitionChannel->setCurrentIndex(1);
             EXPECT_EQ(b.comboBoxPTZActionOpr->currentIndex(), 1);
             b.comboBoxPTZActionOpr->setCurrentIndex(0);
             EXPECT_EQ(b.comboBoxPTZActivitionChannel->itemText(1), QStringLiteral("Channel2-None"));
             // Merely looking at channel 3 moves the boxes but must not alter its stored link.
             b.comboBoxPTZActivitionChannel->setCurrentIndex(2);
             EXPECT_EQ(b.comboBoxPTZActionOpr->currentIndex(), -1);
         },
         true,
         [](tagOlvar_EventHandler& e) {
             // The type becomes 0 while the number 7 stays, and the edit also switches bPtzEn on,
             // which was 0 in the loaded record.
             e.PtzLink[1].iType = 0;
             e.bPtzEn = 1;
         }},
        {"a typed alarm-output delay of 9", [](CAlarmLinkage& b) { b.lineEditAlarmOutDelay->setText("9"); },
         false, nullptr},
        {"a typed record delay of 301", [](CAlarmLinkage& b) { b.lineEditRecordDelay->setText("301"); },
         false, nullptr},
        {"an emptied record delay", [](CAlarmLinkage& b) { b.lineEditRecordDelay->clear(); }, false, nullptr},
        {"the limits themselves",
         [](CAlarmLinkage& b) {
             b.lineEditAlarmOutDelay->setText("3000");
             b.lineEditRecordDelay->setText("10");
             b.lineEditInterval->setText("600");
             b.comboBoxBuzzer->setCurrentIndex(1);
         },
         true,
         [](tagOlvar_EventHandler& e) {
             e.iAOLatch = 3000;
             e.iRecordLatch = 10;
             e.iEventLatch = 600;
             e.bBeep = 1;
         }},
    };
    for (const LinkageCase& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget page;
        auto* grid = new QGridLayout(&page);
        CAlarmLinkage block(&page, grid, 0, true);
        block.load(loaded, offers);
        EXPECT_EQ(block.comboBoxRecordChannel->count(), 3);
        EXPECT_EQ(block.comboBoxAlarmOutChannel->count(), 2);
        EXPECT_EQ(block.comboBoxPTZActivitionChannel->itemText(2), QStringLiteral("Channel3-None-3"));
        // What the operator changes differs from what the load left.
        QHash<const QWidget*, QString> shown;
        // Records the state after loading and before the edit, as the reference for the edited
        // callback.
        for (QWidget* w : page.findChildren<QWidget*>()) {
            if (auto* e = qobject_cast<QLineEdit*>(w))
                shown.insert(w, e->text());
            else if (auto* combo = qobject_cast<QComboBox*>(w))
                shown.insert(w, QString::number(combo->currentIndex()));
        }
        c.edit(block);
        // Compares a widget with its recorded state, so a value changed and then put back counts
        // as not edited. It handles line edits and combo boxes; for another kind of widget the
        // second cast would be null.
        const auto edited = [&](const QWidget* w) {
            if (auto* e = qobject_cast<const QLineEdit*>(w))
                return shown.value(w) != e->text();
            return shown.value(w) != QString::number(qobject_cast<const QComboBox*>(w)->currentIndex());
        };
        tagOlvar_EventHandler out = loaded;
        EXPECT_EQ(block.save(out, edited), c.saved);
        tagOlvar_EventHandler expected = loaded;
        if (c.change)
            c.change(expected);
        // The comparison covers the whole record, so a save that also touches unrelated members
        // fails, as does a refused save that has already written something.
        EXPECT_EQ(std::memcmp(&out, &expected, sizeof out), 0);
    }
}

// Gives each row a different mask. The product wraps in 32 bits and the shift stays within 0 to
// 31: row 0 gives 0x61C88646 and row 1 gives 0x43910C8D.
uint32_t Pattern(int row)
{
    return 0x9E3779B9u * uint32_t(row + 1) ^ (0xFFFFFFFFu >> (row % 32));
}

TEST_F(AlarmDialogsTest, MotionMasksBecomeCellsAndCellsBecomeMasksAtEachGridSize)
{
    const struct
    {
        int rows;
        int columns;
        int gridColumns; // what the grid offers of them
    } cases[] = {{1, 1, 1}, {12, 16, 16}, {18, 22, 22}, {32, 32, 32}, {15, 36, 32}};
    // A row's mask has 32 bits, so 36 columns are offered as 32. All 32 masks are filled whatever
    // the row count, to show that rows outside the grid come back as 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << "x" << c.columns);
        uint32_t masks[32];
        for (int r = 0; r < 32; ++r)
            masks[r] = Pattern(r);
        CAreaSelect dialog(nullptr);
        dialog.setAreaSelectInfo(c.rows, c.columns, masks);
        dialog.ShowInformation();
        CMotionDetectArea* area = dialog.area();
        ASSERT_EQ(area->rows(), c.rows);
        ASSERT_EQ(area->columns(), c.gridColumns);
        // Bit col of a row's mask is column col, lowest bit first. Row 0 ends in hexadecimal 6, so
        // columns 1 and 2 are set and columns 0 and 3 are clear.
        for (int r = 0; r < c.rows; ++r)
            for (int col = 0; col < c.gridColumns; ++col)
                ASSERT_EQ(area->GetGridValue(r, col), int((masks[r] >> col) & 1u)) << r << "," << col;

        // Toggle the last cell by a click in its middle; the last row and column take the remainder.
        const int w = area->width() / c.gridColumns;
        const int h = area->height() / c.rows;
        // For example, an area 100 pixels wide with 16 columns has cells of 6 pixels. The last one
        // starts at 90 and is 10 wide, so its middle is at 95.
        const QPoint at((c.gridColumns - 1) * w + (area->width() - (c.gridColumns - 1) * w) / 2,
                        (c.rows - 1) * h + (area->height() - (c.rows - 1) * h) / 2);
        QMouseEvent press(QEvent::MouseButtonPress, at, area->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(area, &press);
        dialog.onbtnOK();
        uint32_t out[32];
        dialog.getAreaSelectInfo(out);
        for (int r = 0; r < 32; ++r) {
            // Shifting a 32-bit value by 32 is undefined, so the full width is handled apart. With
            // 22 columns the mask is 0x3FFFFF.
            const uint32_t columns = c.gridColumns == 32 ? 0xFFFFFFFFu : (1u << c.gridColumns) - 1;
            uint32_t expected = r < c.rows ? masks[r] & columns : 0;
            // The click flips the last cell whatever it held, hence the exclusive or.
            if (r == c.rows - 1)
                expected ^= 1u << (c.gridColumns - 1);
            EXPECT_EQ(out[r], expected) << "row " << r;
        }
    }
}

TEST_F(AlarmDialogsTest, DragsSelectDownRightAndClearOtherwiseAndCancelKeepsTheMasks)
{
    uint32_t masks[32] = {};
    // Row 5 starts with columns 0 to 7 set, so the drags can be checked against cells they must
    // leave alone.
    masks[5] = 0xFF;
    CAreaSelect dialog(nullptr);
    dialog.setAreaSelectInfo(10, 10, masks);
    dialog.ShowInformation();
    CMotionDetectArea* area = dialog.area();
    const int w = area->width() / 10;
    const int h = area->height() / 10;
    auto centre = [&](int r, int col) { return QPoint(col * w + w / 2, r * h + h / 2); };
    auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButtons held) {
        QMouseEvent e(type, at, area->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
        QCoreApplication::sendEvent(area, &e);
    };
    send(QEvent::MouseButtonPress, centre(1, 1), Qt::LeftButton);
    EXPECT_EQ(area->GetGridValue(1, 1), 1);
    send(QEvent::MouseMove, centre(1, 1) + QPoint(w / 2, 0), Qt::LeftButton); // within one cell: nothing
    EXPECT_EQ(area->GetGridValue(1, 2), 0);
    // From (1,1) to (3,4) the drag sets rows 1 to 3 in columns 1 to 4, while row 5 keeps its
    // loaded cells.
    send(QEvent::MouseMove, centre(3, 4), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, centre(3, 4), Qt::NoButton);
    for (int r = 0; r < 10; ++r)
        for (int col = 0; col < 10; ++col)
            EXPECT_EQ(area->GetGridValue(r, col),
                      (r >= 1 && r <= 3 && col >= 1 && col <= 4) || (r == 5 && col < 8))
                << r << "," << col;
    // Up and to the left clears the spanned cells, the press cell included.
    send(QEvent::MouseButtonPress, centre(5, 6), Qt::LeftButton);
    // The span from (5,6) back to (3,4) covers rows 3 to 5 and columns 4 to 6. It clears cells
    // from the first drag as well as loaded ones, while (5,7) lies outside and stays set.
    send(QEvent::MouseMove, centre(3, 4), Qt::LeftButton);
    EXPECT_EQ(area->GetGridValue(5, 6), 0);
    EXPECT_EQ(area->GetGridValue(3, 4), 0);
    EXPECT_EQ(area->GetGridValue(5, 7), 1);

    // Everything is selected before cancelling, so both this and the earlier drags must be absent
    // from the masks handed back.
    dialog.onSelectAll();
    dialog.onbtnCancel();
    uint32_t out[32];
    dialog.getAreaSelectInfo(out);
    EXPECT_EQ(std::memcmp(out, masks, sizeof masks), 0);
    // Filling the grid again must use the restored masks: (0,0) is clear once more although
    // everything had been selected.
    dialog.ShowInformation();
    EXPECT_EQ(area->GetGridValue(0, 0), 0);
    EXPECT_EQ(area->GetGridValue(5, 0), 1);
}
} // namespace
