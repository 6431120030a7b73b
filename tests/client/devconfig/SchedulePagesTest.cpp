// The record and snapshot schedule pages against the real engine and devsim: what the device holds after
// Apply, with "All days", a single day and the checks that keep a record from being sent.
#include "ConfigWindowTest.h"

#include "devconfig/CDeviceConfigPanel.h"

#include "devconfig/schedule/CRecordConfig.h"
#include "devconfig/schedule/CSnapConfig.h"
#include "kit/FancyMessageBox.h"

#include "DevsimConfigCommands.h"

#include <OlvarConfigStorage.h>

#include <QCheckBox>
#include <QTimeEdit>
#include <QToolButton>

#include <cstring>
#include <gtest/gtest.h>

using namespace WidgetTestKit;

namespace {

// The schedule pages are driven through their widgets, and the bytes the simulated device holds
// afterwards are compared with what was seeded. Each test opens the window, seeds a record for
// this channel, opens the page, edits it and presses Apply. Seeding must come before the page is
// opened, since the page shows what the device holds. A save is read back only after the device
// has answered, and a refused one is proved by unchanged bytes.
constexpr int kChannel = 0;

// The end of a day is passed as hour 24, which a record can hold but a QTime cannot; that gap is
// why the pages need special treatment of 23:59.
void Section(tagOlvar_TimeSection& s, int fromHour, int fromMinute, int toHour, int toMinute)
{
    s = {1, fromHour, fromMinute, 0, toHour, toMinute, 0};
}

// The same day seven times: 08:00 to the end of the day as General with a bit of the device's own,
// 00:00 to 06:30 as Detect, and a hidden sixth section.
void FillWeek(tagOlvar_WorkSheet& sheet, uint32_t (*mask)[kOlvarDaySections])
{
    for (int d = 0; d < kOlvarWeekDays; ++d) {
        Section(sheet.tsSchedule[d][0], 8, 0, 24, 0);
        // The extra bit 32 has no check box of its own, so a mask still reading 33 after a save
        // was carried over and not rebuilt from the boxes.
        mask[d][0] = 1 | 32;
        Section(sheet.tsSchedule[d][1], 0, 0, 6, 30);
        mask[d][1] = 4;
        Section(sheet.tsSchedule[d][5], 20, 0, 21, 0);
        // The page does not show this section, so its mask is later read back to prove that a save
        // does not drop hidden data.
        mask[d][5] = 2;
    }
}

// Adds to the configuration window what the schedule tests share: pressing Apply and waiting for
// the answer, finding a button by its text, and reading a saved record back as a struct.
class SchedulePagesTest : public ConfigWindowTest
{
protected:
    // Presses Apply and waits for the device's answer to the save of that kind.
    void apply(QWidget* page, int type)
    {
        // 0 stands for no answer yet. A positive result is a success; an answer for another device
        // or another kind of record leaves the value alone.
        int result = 0;
        // Connected before the click so that a quick answer cannot be missed.
        const QMetaObject::Connection c = QObject::connect(
            CGlobalLogic::Instance(), &CGlobalLogic::deviceConfigSaved, m_window,
            [&](long device, int, int t, int r) { result = device == m_id && t == type ? r : result; });
        button(page, "Apply")->click();
        const bool answered = waitForGui([&] { return result != 0; }, 20000ms);
        // The handler holds references to locals of this method, so it is removed before an
        // assertion can return. A failed assertion ends only this helper; the calling test goes
        // on.
        QObject::disconnect(c);
        ASSERT_TRUE(answered);
        ASSERT_GT(result, 0);
    }

    // The text must match exactly. Null comes back when no tool button bears it, so pass a text
    // the page really shows.
    static QToolButton* button(QWidget* page, const char* text)
    {
        for (QToolButton* b : page->findChildren<QToolButton*>())
            if (b->text() == QLatin1String(text))
                return b;
        return nullptr;
    }

    template <typename T> T storedAs(int command) const
    {
        // Starts zeroed and is filled only when the sizes agree. A record of the wrong size fails
        // the test and returns zeros instead of copying past either end.
        T record{};
        const std::vector<uint8_t> bytes = stored(command, kChannel);
        EXPECT_EQ(bytes.size(), sizeof record);
        if (bytes.size() == sizeof record)
            std::memcpy(&record, bytes.data(), sizeof record);
        return record;
    }
};

TEST_F(SchedulePagesTest, RecordScheduleRoundTripsWithAllDaysAndASingleDay)
{
    openFor([](DevsimDeviceConfig&) {}, kChannel);
    // Fields the test never edits get distinct values too, so that a save which rebuilds the
    // record from defaults would be noticed.
    auto seeded = Record<tagOlvar_RecordSetting_Config>([](tagOlvar_RecordSetting_Config& r) {
        r.bAlarmShow = 1;
        r.bUSBShow = 1;
        r.stRecordConfig.iRecordMode = 2;
        r.stRecordConfig.iPacketLength = 60;
        r.stRecordConfig.iPreRecord = 5;
        r.stRecordStorageType.SATA_as = 1;
        FillWeek(r.stRecordConfig.wcWorkSheet, r.stRecordConfig.typeMask);
    });
    seed(kChannel, DeviceConfig_RecordConfig, seeded);
    auto* page = openPageOf<CRecordConfig>(Widget_DeviceRecordConfig);
    ASSERT_NE(page, nullptr);
    // Seven equal days make the page open on the "All days" entry, whose data is 7, one past the
    // day numbers 0 to 6.
    EXPECT_EQ(page->weekSelector()->currentData().toInt(), 7);
    // The stored 24:00 appears as 23:59, the last minute a time field can show.
    EXPECT_EQ(page->endEdit(0)->time(), QTime(23, 59));
    EXPECT_TRUE(page->typeBox(0, 0)->isChecked());
    // The columns do not follow the bit order: column 1 belongs to mask value 4, while column 2
    // belongs to 2.
    EXPECT_TRUE(page->typeBox(1, 1)->isChecked());
    // isVisibleTo asks whether the widget would show along with the page, so the answer does not
    // depend on the window being on screen.
    EXPECT_FALSE(page->findChild<QCheckBox*>(QStringLiteral("checkBoxEnableSD"))->isVisibleTo(page));
    EXPECT_FALSE(page->beginEdit(5)->isVisibleTo(page));

    // Checks that keep the record from going out.
    const struct
    {
        // Each row breaks one rule and keeps the other field valid. The last row ends at 00:00,
        // where the section also begins, so equal times are refused as well.
        const char* length;
        QTime end;
        const char* message;
    } refused[] = {
        {"", QTime(6, 30), "The record length can't be empty"},
        {"0", QTime(6, 30), "The record length can't be zero"},
        {"60", QTime(0, 0), "The begin time must be earlier than the end time"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.message);
        Edit(page, "lineEditRecordLen")->setText(QLatin1String(c.length));
        page->endEdit(1)->setTime(c.end);
        // The message box is shared, so an old text is cleared; otherwise the message of an
        // earlier row could pass for this one.
        FancyMessageBox::Instance()->setText(QString());
        button(page, "Apply")->click();
        EXPECT_EQ(FancyMessageBox::Instance()->text(), QLatin1String(c.message));
    }
    EXPECT_EQ(stored(devsim::cfg::kRecord, kChannel), seeded);
    // Brings back a valid end; the length is already 60 from the last row, so the next Apply can
    // go out.
    page->endEdit(1)->setTime(QTime(6, 30));

    // All days: the one change reaches every day; what was not touched stays as the device gave it.
    page->beginEdit(1)->setTime(QTime(1, 0));
    apply(page, DeviceConfig_RecordConfig);
    auto r = storedAs<tagOlvar_RecordSetting_Config>(devsim::cfg::kRecord);
    for (int d = 0; d < kOlvarWeekDays; ++d) {
        SCOPED_TRACE(d);
        EXPECT_EQ(r.stRecordConfig.wcWorkSheet.tsSchedule[d][1].startHour, 1);
        // The field shows 23:59, but the record must still say 24.
        EXPECT_EQ(r.stRecordConfig.wcWorkSheet.tsSchedule[d][0].endHour, 24);
        EXPECT_EQ(r.stRecordConfig.typeMask[d][0], 1u | 32u);
        EXPECT_EQ(r.stRecordConfig.typeMask[d][5], 2u);
    }
    EXPECT_EQ(r.stRecordConfig.iPacketLength, 60);
    EXPECT_EQ(r.stRecordStorageType.SATA_as, 1);

    // One day: Monday alone gets the new end, written as shown.
    page->weekSelector()->setCurrentIndex(1);
    page->endEdit(0)->setTime(QTime(20, 0));
    page->typeBox(0, 2)->setChecked(true);
    apply(page, DeviceConfig_RecordConfig);
    r = storedAs<tagOlvar_RecordSetting_Config>(devsim::cfg::kRecord);
    EXPECT_EQ(r.stRecordConfig.wcWorkSheet.tsSchedule[1][0].endHour, 20);
    // Changing a box rebuilds this mask from the boxes: 33 becomes 1 | 2 and the 32 is gone.
    // Tuesday, checked below, keeps its 33.
    EXPECT_EQ(r.stRecordConfig.typeMask[1][0], 1u | 2u);
    EXPECT_EQ(r.stRecordConfig.wcWorkSheet.tsSchedule[2][0].endHour, 24);
    EXPECT_EQ(r.stRecordConfig.typeMask[2][0], 1u | 32u);

    // The days now differ: the page opens on today.
    emit m_window->panel()->functionSelected(Widget_DeviceSystemConfig);
    page = openPageOf<CRecordConfig>(Widget_DeviceRecordConfig);
    // Qt numbers Monday 1 to Sunday 7; the remainder by 7 turns Sunday into 0 and leaves the
    // others as they are.
    EXPECT_EQ(page->weekSelector()->currentData().toInt(), QDate::currentDate().dayOfWeek() % 7);
}

TEST_F(SchedulePagesTest, EveryDaysSectionsAreCheckedAtSaveNotOnlyTheDayShown)
{
    openFor([](DevsimDeviceConfig&) {}, kChannel);
    seed(kChannel, DeviceConfig_RecordConfig, Record<tagOlvar_RecordSetting_Config>([](auto& r) {
             r.stRecordConfig.iRecordMode = 2;
             r.stRecordConfig.iPacketLength = 60;
             FillWeek(r.stRecordConfig.wcWorkSheet, r.stRecordConfig.typeMask);
         }));
    // Taken before any edit, to compare byte for byte after the refused save.
    const std::vector<uint8_t> before = stored(devsim::cfg::kRecord, kChannel);
    auto* page = openPageOf<CRecordConfig>(Widget_DeviceRecordConfig);
    ASSERT_NE(page, nullptr);
    int sent = 0;
    // Counting the signal separates a page that never asked to save from a device that ignored the
    // request.
    QObject::connect(page, &CConfigPageBase::saveConfig, page, [&] { ++sent; });
    constexpr int kTuesday = 2;
    constexpr int kWednesday = 3;
    page->weekSelector()->setCurrentIndex(kTuesday);
    page->beginEdit(2)->setTime(QTime(10, 0));
    page->endEdit(2)->setTime(QTime(9, 0));
    page->typeBox(2, 0)->setChecked(true);
    // Leaves the faulty day before Apply, so the check has to work from the remembered edits and
    // not from the visible fields.
    page->weekSelector()->setCurrentIndex(kWednesday);
    FancyMessageBox::Instance()->setText(QString());
    button(page, "Apply")->click();
    EXPECT_EQ(FancyMessageBox::Instance()->text(),
              QStringLiteral("The begin time must be earlier than the end time"));
    EXPECT_EQ(page->weekSelector()->currentIndex(), kTuesday) << "the day at fault is shown";
    EXPECT_EQ(page->beginEdit(2)->time(), QTime(10, 0));
    EXPECT_EQ(sent, 0);
    EXPECT_EQ(stored(devsim::cfg::kRecord, kChannel), before);

    // Only the end is corrected; the begin and the type typed before the refusal must still be
    // there for the save below.
    page->endEdit(2)->setTime(QTime(11, 0));
    apply(page, DeviceConfig_RecordConfig);
    EXPECT_EQ(sent, 1);
    const auto r = storedAs<tagOlvar_RecordSetting_Config>(devsim::cfg::kRecord);
    EXPECT_EQ(r.stRecordConfig.wcWorkSheet.tsSchedule[kTuesday][2].startHour, 10);
    EXPECT_EQ(r.stRecordConfig.wcWorkSheet.tsSchedule[kTuesday][2].endHour, 11);
    EXPECT_EQ(r.stRecordConfig.typeMask[kTuesday][2], 1u);
    // FillWeek sets sections 0, 1 and 5 only, so section 2 of a day that was not edited stays at
    // 0.
    EXPECT_EQ(r.stRecordConfig.typeMask[kWednesday][2], 0u);
}

TEST_F(SchedulePagesTest, SnapshotScheduleRoundTripsWithAllDaysAndKeepsItsCountInRange)
{
    openFor([](DevsimDeviceConfig&) {}, kChannel);
    // The count is left at 0, below the fewest the page can show, to see how such a value is
    // displayed and saved.
    seed(kChannel, DeviceConfig_SnapConfig, Record<tagOlvar_SnapshotConfig>([](tagOlvar_SnapshotConfig& s) {
             s.iSnapMode = 2;
             s.bRedundancy = 1;
             FillWeek(s.wcWorkSheet, s.typeMask);
         }));
    auto* page = openPageOf<CSnapConfig>(Widget_DeviceSnapConfig);
    ASSERT_NE(page, nullptr);
    QLineEdit* count = Edit(page, "lineEditPreRecord");
    EXPECT_EQ(count->text(), QStringLiteral("1")) << "a device's 0 shows as the fewest";
    EXPECT_EQ(page->weekSelector()->currentData().toInt(), 7);

    // Untouched, the device's own count goes back.
    page->beginEdit(0)->setTime(QTime(7, 15));
    apply(page, DeviceConfig_SnapConfig);
    auto s = storedAs<tagOlvar_SnapshotConfig>(devsim::cfg::kSnapshot);
    // The field showed 1, yet 0 is stored: a displayed correction alone must not change the
    // device.
    EXPECT_EQ(s.iPreSnap, 0);
    EXPECT_EQ(s.bRedundancy, 1);
    for (int d = 0; d < kOlvarWeekDays; ++d) {
        EXPECT_EQ(s.wcWorkSheet.tsSchedule[d][0].startHour, 7);
        EXPECT_EQ(s.wcWorkSheet.tsSchedule[d][0].startMinute, 15);
        EXPECT_EQ(s.wcWorkSheet.tsSchedule[d][0].endHour, 24);
    }

    // The count is held between 1 and 3 as soon as the text changes, without waiting for Apply: 5
    // becomes 3, while 0 and an empty text become 1.
    for (const auto& [typed, shown] : {std::pair{"5", "3"}, std::pair{"0", "1"}, std::pair{"", "1"}}) {
        count->setText(QLatin1String(typed));
        EXPECT_EQ(count->text(), QLatin1String(shown)) << typed;
    }
    count->setText(QStringLiteral("2"));
    // A section ending at the end of the day, typed as 23:59, is the end of the day in all days.
    page->endEdit(1)->setTime(QTime(23, 59));
    apply(page, DeviceConfig_SnapConfig);
    s = storedAs<tagOlvar_SnapshotConfig>(devsim::cfg::kSnapshot);
    EXPECT_EQ(s.iPreSnap, 2);
    for (int d = 0; d < kOlvarWeekDays; ++d) {
        // The section ended at 06:30 before. The typed 23:59 is stored as 24:00 on each day, so
        // the minute must be 0 and not 59.
        EXPECT_EQ(s.wcWorkSheet.tsSchedule[d][1].endHour, 24);
        EXPECT_EQ(s.wcWorkSheet.tsSchedule[d][1].endMinute, 0);
    }
}

} // namespace
