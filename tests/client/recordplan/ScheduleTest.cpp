/*
 * Drives the record plan's schedule widgets at three levels: the period dialog alone, the painted
 * weekday row alone, and the whole schedule tab against a running engine. The first two work on
 * plans built in memory by planWith. The Schedule tests first log a three channel device in and
 * put its channels on the plan, then open the tab, edit it through its dialog and compare what the
 * engine stored. Modal answers must be queued before the click or selection that opens the modal.
 */
#include "RecordPlanTestKit.h"

#include "core/CGlobalLogic.h"
#include "kit/CStyleManager.h"
#include "recordplan/CCheckCombox.h"
#include "recordplan/CHevloDeviceSetWidget.h"
#include "recordplan/CHevloPeriodWidget.h"
#include "recordplan/CHevloTimWeekDayWidget.h"
#include "recordplan/CHevloTimeSetWidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>

#include <memory>

namespace {

using namespace WidgetTestKit;

// Days count from Sunday as 0, so 3 is Wednesday and the 5 used below is Friday.
constexpr int kWednesday = 3;

// Fills only the first period of the given day; all other days and periods stay zero, which the
// tests read as no recording.
Olvar_HevloTime planWith(int day, const Olvar_HevloTimeInfo_Day& first)
{
    Olvar_HevloTime plan{};
    plan.stRecordPanInfo[day].stHevloInfoDay[0] = first;
    return plan;
}

TEST(PeriodDialog, ShowsTheWeekdayAndWritesItBackToTheTickedDays)
{
    ensureApp();
    // Times are seconds since midnight: 28800 / 3600 is 08:00 and 43200 / 3600 is 12:00. The type
    // is a set of flags, and 5 shows as normal and alarm without motion.
    Olvar_HevloTime plan = planWith(kWednesday, {5, 28800, 43200});
    // Friday starts with a fifth period of its own, so the later byte comparison also proves that
    // copying a day clears periods the source does not have.
    plan.stRecordPanInfo[5].stHevloInfoDay[4] = {2, 100, 200};
    CHevloPeriodWidget dialog(&plan, kWednesday);
    dialog.show();
    EXPECT_TRUE(dialog.weekDayBoxes()[kWednesday]->isChecked());
    EXPECT_FALSE(dialog.weekDayBoxes()[kWednesday]->isEnabled());
    for (int d = 0; d < kDaysPerWeek; ++d)
        EXPECT_EQ(dialog.weekDayBoxes()[d]->isChecked(), d == kWednesday);
    EXPECT_EQ(dialog.startEdits()[0]->time(), QTime(8, 0, 0));
    EXPECT_EQ(dialog.endEdits()[0]->time(), QTime(12, 0, 0));
    EXPECT_TRUE(dialog.normalBoxes()[0]->isChecked());
    EXPECT_FALSE(dialog.motionBoxes()[0]->isChecked());
    EXPECT_TRUE(dialog.alarmBoxes()[0]->isChecked());

    dialog.startEdits()[1]->setTime(QTime(23, 59, 59));
    dialog.motionBoxes()[1]->setChecked(true);
    // Ticking and unticking the whole week must fall back to the opened weekday alone, whose box
    // is disabled and stays ticked.
    dialog.allWeekBox()->setChecked(true);
    dialog.allWeekBox()->setChecked(false);
    for (int d = 0; d < kDaysPerWeek; ++d)
        EXPECT_EQ(dialog.weekDayBoxes()[d]->isChecked(), d == kWednesday);
    dialog.weekDayBoxes()[5]->setChecked(true);
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    Olvar_HevloTime out{};
    dialog.getInfo(&out);
    const Olvar_HevloTimeInfo& wed = out.stRecordPanInfo[kWednesday];
    EXPECT_EQ(wed.stHevloInfoDay[0].nRecordType, 5);
    // 23:59:59 is 23 * 3600 + 59 * 60 + 59 = 86399, the last second of the day.
    EXPECT_EQ(wed.stHevloInfoDay[1].nStartTime, 86399);
    EXPECT_EQ(wed.stHevloInfoDay[1].nRecordType, 2);
    // Friday takes Wednesday's whole entry; other days stay.
    EXPECT_EQ(std::memcmp(&out.stRecordPanInfo[5], &wed, sizeof(wed)), 0);
    EXPECT_EQ(out.stRecordPanInfo[1].stHevloInfoDay[0].nRecordType, 0);
}

TEST(PeriodDialog, CancelLeavesThePlanAsItWas)
{
    ensureApp();
    const Olvar_HevloTime plan = planWith(0, {4, 0, 3600});
    CHevloPeriodWidget dialog(&plan, 0);
    dialog.show();
    dialog.allWeekBox()->setChecked(true);
    dialog.normalBoxes()[0]->setChecked(false);
    QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST(WeekDayRow, PaintsPeriodsInTheirLanesOverTheHourCells)
{
    ensureApp();
    CStyleManager::loadStyles();
    const Olvar_HevloTime plan = planWith(2, {HevloRecord_Regular | HevloRecord_Alarm, 28800, 43200});
    CHevloTimWeekDayWidget row(2);
    row.resize(1212, 42);
    row.iniDlg(&plan);
    // One third to one half of the span, in the top and bottom lanes only.
    const QPair<int, int> bar = CHevloTimWeekDayWidget::barColumns(1212, 28800, 43200);
    EXPECT_EQ(bar, qMakePair(6 + 400, 6 + 600 - 1));
    const int inside = (bar.first + bar.second) / 2;
    // The row is 42 high, so 7, 21 and 35 are the middles of three lanes of 14. The middle lane
    // keeps the background because the plan has no motion flag.
    EXPECT_TRUE(near(pixelAt(&row, {inside, 7}), CStyleManager::color(Color_RecordRegular)));
    EXPECT_TRUE(near(pixelAt(&row, {inside, 21}), CStyleManager::color(Color_HevloTimeWeekDayBack)));
    EXPECT_TRUE(near(pixelAt(&row, {inside, 35}), CStyleManager::color(Color_RecordIOAlarm)));
    EXPECT_TRUE(near(pixelAt(&row, {bar.first - 20, 7}), CStyleManager::color(Color_HevloTimeWeekDayBack)));
    // A full day ends at 86399, not 86400: 86399 * 1200 / 86400 rounds down to 1199, and the
    // inclusive end is one less, 1198.
    EXPECT_EQ(CHevloTimWeekDayWidget::barColumns(1212, 0, 86399), qMakePair(6, 6 + 1198));
}

class Schedule : public RecordPlanTest
{
protected:
    void TearDown() override
    {
        // The tab must be gone before the base takes down the engine and managers it works with.
        m_tab.reset();
        RecordPlanTest::TearDown();
    }

    // Three channels on the plan and the tab open on the first.
    void openWithChannels()
    {
        m_ids = loggedInDevices({3});
        CHevloDeviceSetWidget channels;
        for (int c = 0; c < 3; ++c)
            channels.onAddDeviceToHevlo(m_ids[0], c, QString());
        ASSERT_EQ(storedSlots().size(), 3u);
        // Built only after the channels are on the plan, so that its channel box offers all three
        // from the start.
        m_tab = std::make_unique<CHevloTimeSetWidget>();
        m_tab->resize(1000, 600);
        m_tab->show();
    }

    static Olvar_HevloTime stored(int device, int channel)
    {
        // The engine returns 1 when it has a plan for the channel; the tests below expect 0 where
        // nothing was saved.
        Olvar_HevloTime plan{};
        EXPECT_EQ(CGlobalLogic::Instance()->getHevloTimeByIDandChannel(&plan, device, channel), 1);
        return plan;
    }

    // Edits the weekday through its period button: period 1 normal from 08:00 to 12:00, all week.
    void editWeekday(int day)
    {
        // Queued first, because the click below opens the dialog and the answer has to come while
        // it is up.
        answerNextModal([](QWidget* modal) {
            auto* dialog = qobject_cast<CHevloPeriodWidget*>(modal);
            ASSERT_NE(dialog, nullptr);
            dialog->startEdits()[0]->setTime(QTime(8, 0));
            dialog->endEdits()[0]->setTime(QTime(12, 0));
            dialog->normalBoxes()[0]->setChecked(true);
            // With the whole week ticked, the period lands on all seven days whichever weekday was
            // opened; callers rely on this when they check other days.
            dialog->allWeekBox()->setChecked(true);
            QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
        });
        QTest::mouseClick(m_tab->periodButtons()[day], Qt::LeftButton);
    }

    std::unique_ptr<CHevloTimeSetWidget> m_tab;
    std::vector<int> m_ids;
};

TEST_F(Schedule, SavesTheEditedWeekUnderTheChannelAndTheTickedCopies)
{
    openWithChannels();
    ASSERT_EQ(m_tab->channelBox()->count(), 3);
    EXPECT_EQ(m_tab->channelBox()->currentIndex(), 0);
    CCheckCombox* copies = m_tab->copyList();
    ASSERT_EQ(copies->count(), 3) << "All and the two other channels";
    EXPECT_EQ(copies->itemText(0), QStringLiteral("All"));
    for (int i = 0; i < copies->count(); ++i)
        EXPECT_FALSE(copies->isTicked(i));

    editWeekday(1);
    EXPECT_TRUE(m_tab->isHasChanged());
    // "All" ticks every other channel; unticking one leaves "All" as it was.
    copies->toggle(0);
    EXPECT_TRUE(copies->isTicked(1) && copies->isTicked(2));
    copies->toggle(2);
    // "All" is only a shortcut for ticking: it stays ticked here although channel 2 is out, so
    // saving has to go by the single ticks.
    EXPECT_TRUE(copies->isTicked(0));
    EXPECT_FALSE(copies->isTicked(2));

    QTest::mouseClick(m_tab->saveButton(), Qt::LeftButton);
    EXPECT_EQ(toast(), QStringLiteral("Saved"));
    EXPECT_FALSE(m_tab->isHasChanged());
    // Entry 0 of the copy list is "All", so with channel 0 current, entry 1 is channel 1. Each
    // copy must carry its own channel number, not that of the channel it was copied from.
    for (int channel : {0, 1}) {
        const Olvar_HevloTime plan = stored(m_ids[0], channel);
        EXPECT_EQ(plan.lDevID, m_ids[0]);
        EXPECT_EQ(plan.nChannel, channel);
        for (int d = 0; d < kDaysPerWeek; ++d) {
            const Olvar_HevloTimeInfo_Day& first = plan.stRecordPanInfo[d].stHevloInfoDay[0];
            EXPECT_EQ(first.nRecordType, HevloRecord_Regular) << channel << " " << d;
            EXPECT_EQ(first.nStartTime, 28800);
            EXPECT_EQ(first.nEndTime, 43200);
        }
    }
    // Channel 2 was unticked before saving, so it has no stored plan.
    Olvar_HevloTime none{};
    EXPECT_EQ(CGlobalLogic::Instance()->getHevloTimeByIDandChannel(&none, m_ids[0], 2), 0);

    // A saved week comes back when its channel is chosen again.
    m_tab->channelBox()->setCurrentIndex(2);
    // A channel without a stored plan shows an empty week, not the one edited before.
    EXPECT_EQ(m_tab->editedPlan().stRecordPanInfo[0].stHevloInfoDay[0].nRecordType, 0);
    m_tab->channelBox()->setCurrentIndex(1);
    EXPECT_EQ(m_tab->editedPlan().stRecordPanInfo[6].stHevloInfoDay[0].nStartTime, 28800);
}

TEST_F(Schedule, LeavingAChangedChannelAsksAndYesSavesIt)
{
    openWithChannels();
    editWeekday(0);
    answerNextModal([](QWidget* modal) {
        for (QPushButton* b : modal->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("No"))
                QTest::mouseClick(b, Qt::LeftButton);
    });
    m_tab->channelBox()->setCurrentIndex(1);
    // "No" drops the edit: channel 0 still has nothing stored.
    Olvar_HevloTime none{};
    EXPECT_EQ(CGlobalLogic::Instance()->getHevloTimeByIDandChannel(&none, m_ids[0], 0), 0);

    // The tab is on channel 1 by now, so this edit belongs to channel 1.
    editWeekday(0);
    answerNextModal([](QWidget* modal) {
        for (QPushButton* b : modal->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("Yes"))
                QTest::mouseClick(b, Qt::LeftButton);
    });
    m_tab->channelBox()->setCurrentIndex(2);
    // Day 3 was never opened; it holds the start time because editWeekday ticks the whole week.
    EXPECT_EQ(stored(m_ids[0], 1).stRecordPanInfo[3].stHevloInfoDay[0].nStartTime, 28800);
    EXPECT_EQ(m_tab->channelBox()->currentIndex(), 2);
}

TEST_F(Schedule, DefaultStoresAFullDayOfNormalRecording)
{
    openWithChannels();
    QTest::mouseClick(m_tab->defaultButton(), Qt::LeftButton);
    EXPECT_EQ(toast(), QStringLiteral("Defaults restored"));
    EXPECT_FALSE(m_tab->isHasChanged());
    const Olvar_HevloTime plan = stored(m_ids[0], 0);
    // The default is one normal period up to 86399 on each day, with the remaining periods empty.
    for (const Olvar_HevloTimeInfo& day : plan.stRecordPanInfo) {
        EXPECT_EQ(day.stHevloInfoDay[0].nRecordType, HevloRecord_Regular);
        EXPECT_EQ(day.stHevloInfoDay[0].nEndTime, 86399);
        for (int k = 1; k < kHevloPeriodCount; ++k)
            EXPECT_EQ(day.stHevloInfoDay[k].nRecordType, 0);
    }
}

TEST_F(Schedule, SaveAndDefaultWaitForAChannel)
{
    // No channels are put on the plan here, so the tab opens with nothing to choose, save or
    // reset.
    m_tab = std::make_unique<CHevloTimeSetWidget>();
    m_tab->show();
    EXPECT_EQ(m_tab->channelBox()->count(), 0);
    EXPECT_EQ(m_tab->copyList()->count(), 0);
    EXPECT_FALSE(m_tab->saveButton()->isEnabled());
    EXPECT_FALSE(m_tab->defaultButton()->isEnabled());
    Olvar_HevloTime none{};
    EXPECT_EQ(CGlobalLogic::Instance()->getHevloTimeByIDandChannel(&none, 0, 0), 0);
}

} // namespace
