#include "app/CGlobalLogic.h"
#include "kit/FancyMessageBox.h"
#include "live/CRecordSettings.h"
#include "live/RecordDrives.h"

#include "ClientEngineTest.h"

#include "OlvarClient.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>

using namespace WidgetTestKit;

namespace {

HevloUnit storedPlan(int window)
{
    HevloUnit plan = CGlobalLogic::defaultHevloUnit();
    plan._nChannel = -99;
    Olvar_Client_GetHevlo(window, &plan);
    return plan;
}

class RecordSettingsTest : public ClientEngineTest
{
protected:
    void SetUp() override
    {
        ClientEngineTest::SetUp();
        page = std::make_unique<CRecordSettings>(nullptr);
        page->show();
    }

    void TearDown() override
    {
        page.reset();
        ClientEngineTest::TearDown();
    }

    void select(int window) { page->windowBox()->setCurrentIndex(window + 1); }

    void setSpan(QTime begin, QTime end)
    {
        page->startEdit()->setTime(begin);
        page->endEdit()->setTime(end);
    }

    std::unique_ptr<CRecordSettings> page;
};

TEST_F(RecordSettingsTest, ApplyOnAllStoresEveryWindowAndTheStorage)
{
    EXPECT_EQ(page->windowBox()->currentIndex(), 0);
    EXPECT_EQ(page->windowBox()->count(), 65);
    EXPECT_FALSE(page->enableBox()->isChecked());
    EXPECT_EQ(page->startEdit()->time(), QTime(0, 0, 0));
    EXPECT_EQ(page->endEdit()->time(), QTime(23, 59, 59));
    EXPECT_EQ(page->leaveSpaceBox()->minimum(), 5000);
    EXPECT_EQ(page->packageTimeBox()->maximum(), 120);

    page->enableBox()->setChecked(true);
    setSpan(QTime(8, 0, 0), QTime(17, 30, 15));
    page->leaveSpaceBox()->setValue(6000);
    page->packageTimeBox()->setValue(45);
    page->overwriteButton()->setChecked(true);
    QTest::mouseClick(page->applyButton(), Qt::LeftButton);
    EXPECT_EQ(FancyMessageBox::Instance()->text(), "Success!");

    for (int window : {0, 1, 31, 63}) {
        const HevloUnit plan = storedPlan(window);
        EXPECT_EQ(plan._nChannel, window);
        EXPECT_EQ(plan._bEnabled, 1) << window;
        EXPECT_EQ(plan._nBeginTime, 8 * 3600) << window;
        EXPECT_EQ(plan._nEndTime, 17 * 3600 + 30 * 60 + 15) << window;
        EXPECT_EQ(plan._bDaysWeek, 1) << window;
    }
    RecordSettings settings;
    ASSERT_EQ(CGlobalLogic::Instance()->getRecordSetting(&settings), 1);
    EXPECT_EQ(settings._nLeaveSpace, 6000);
    EXPECT_EQ(settings._nPacageTime, 45);
    EXPECT_TRUE(settings._bCover);

    // One window changed alone; the page reads it back on selection and on the next show.
    select(7);
    EXPECT_TRUE(page->enableBox()->isChecked());
    page->enableBox()->setChecked(false);
    setSpan(QTime(1, 2, 3), QTime(4, 5, 6));
    QTest::mouseClick(page->applyButton(), Qt::LeftButton);
    EXPECT_EQ(storedPlan(7)._bEnabled, 0);
    EXPECT_EQ(storedPlan(7)._nBeginTime, 3723);
    EXPECT_EQ(storedPlan(8)._bEnabled, 1);
    page->hide();
    page->show();
    EXPECT_EQ(page->windowBox()->currentIndex(), 0);
    select(7);
    EXPECT_EQ(page->startEdit()->time(), QTime(1, 2, 3));
    EXPECT_EQ(page->endEdit()->time(), QTime(4, 5, 6));
    EXPECT_FALSE(page->enableBox()->isChecked());
    EXPECT_EQ(page->leaveSpaceBox()->value(), 6000);
    EXPECT_TRUE(page->overwriteButton()->isChecked());
}

TEST_F(RecordSettingsTest, ASpanThatDoesNotEndAfterItBeginsIsRefused)
{
    select(5);
    page->enableBox()->setChecked(true);
    for (const auto& span : {std::pair{QTime(8, 0), QTime(8, 0)}, std::pair{QTime(9, 0), QTime(8, 0)},
                             std::pair{QTime(0, 0), QTime(0, 0)}}) {
        setSpan(span.first, span.second);
        answerNextBox("OK");
        QTest::mouseClick(page->applyButton(), Qt::LeftButton);
        const HevloUnit plan = storedPlan(5);
        EXPECT_TRUE(plan._nChannel == -99 || plan._bEnabled == 0) << "nothing stored";
    }
}

TEST_F(RecordSettingsTest, RestoreDefaultClearsEveryWindowAndTheStorage)
{
    // Plans of windows the page never selected are stored behind its back, as manual recording does.
    for (int window : {0, 12, 63})
        ASSERT_EQ(CGlobalLogic::Instance()->startRecordByWnd(window), 1);
    select(3);
    page->leaveSpaceBox()->setValue(7000);
    page->stopButton()->setChecked(true);
    setSpan(QTime(1, 0), QTime(2, 0));
    QTest::mouseClick(page->applyButton(), Qt::LeftButton);

    // "No" changes nothing.
    answerNextBox("No");
    QTest::mouseClick(page->defaultButton(), Qt::LeftButton);
    EXPECT_EQ(storedPlan(12)._bEnabled, 1);

    answerNextBox("Yes");
    QTest::mouseClick(page->defaultButton(), Qt::LeftButton);
    for (int window : {0, 12, 63}) {
        const HevloUnit plan = storedPlan(window);
        EXPECT_EQ(plan._bEnabled, 0) << window;
        EXPECT_EQ(plan._nBeginTime, 0) << window;
        EXPECT_EQ(plan._nEndTime, 0) << window;
    }
    RecordSettings settings;
    CGlobalLogic::Instance()->getRecordSetting(&settings);
    EXPECT_EQ(settings._nLeaveSpace, 5000);
    EXPECT_EQ(settings._nPacageTime, 30);
    EXPECT_TRUE(settings._bCover);
    EXPECT_TRUE(settings._disks.isEmpty());
    EXPECT_TRUE(page->overwriteButton()->isChecked());
    EXPECT_EQ(page->endEdit()->time(), QTime(23, 59, 59));
}

TEST(RecordDrivesTest, FreeSpaceAndOfferedDrives)
{
    EXPECT_GE(freeGibibytes("/"), 0);
    EXPECT_EQ(freeGibibytes("/no/such/folder/anywhere"), -1);
    for (const QString& drive : offeredRecordDrives()) {
        EXPECT_NE(drive, "/") << "the system drive is never offered";
        EXPECT_TRUE(drive.endsWith('/'));
    }
}

} // namespace
