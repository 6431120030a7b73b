/*
 * Drives the record settings page and a live window's record button through their own widgets,
 * then reads the outcome back from the engine and from CGlobalLogic rather than trusting the page
 * alone. Page tests follow one path: pick a window, set the controls, click Apply or Default, then
 * compare the stored plan and storage settings. The drive tests replace the mount table first and
 * then build a fresh page, because the fixture's own page was built without the replacement. The
 * button test runs a simulated camera, starts and stops recording twice and ends by probing the
 * files that were written.
 */
#include "app/CFuncWidgetManager.h"
#include "core/CGlobalData.h"
#include "core/CGlobalLogic.h"
#include "core/RecordDrives.h"
#include "kit/FancyMessageBox.h"
#include "live/CRealPlayWidget.h"
#include "live/CRecordSettings.h"
#include "videownd/CDisplayWidget.h"
#include "videownd/CMonitorWidget.h"
#include "videownd/CVideoWnd.h"

#include "CKorviPaths.h"

#include "ClientEngineTest.h"
#include "FfProbe.h"

#include "OlvarClient.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>

using namespace WidgetTestKit;

namespace {

// Returns the plan the engine holds for a window. The call's result is not looked at; instead
// _nChannel is seeded with -99, which is no window number, so a plan that comes back with -99 was
// not filled in by the engine.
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
        // The page is destroyed before the base fixture tears down, so its destructor still runs
        // with everything the base set up in place.
        page.reset();
        ClientEngineTest::TearDown();
    }

    // Entry 0 of the box stands for all windows, so window n sits at index n + 1: select(7) picks
    // index 8.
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
    // A fresh page starts on the entry for all windows. The 65 entries are that one plus windows 0
    // to 63.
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
    EXPECT_EQ(FancyMessageBox::Instance()->text(), "Saved");

    // Samples both ends of the window range and two between them; applying on entry 0 has to reach
    // each one, with its own number in _nChannel.
    for (int window : {0, 1, 31, 63}) {
        const HevloUnit plan = storedPlan(window);
        EXPECT_EQ(plan._nChannel, window);
        EXPECT_EQ(plan._bEnabled, 1) << window;
        // Times are stored as seconds since midnight: 08:00:00 becomes 28800 and 17:30:15 becomes
        // 61200 + 1800 + 15 = 63015.
        EXPECT_EQ(plan._nBeginTime, 8 * 3600) << window;
        EXPECT_EQ(plan._nEndTime, 17 * 3600 + 30 * 60 + 15) << window;
        EXPECT_EQ(plan._bDaysWeek, 1) << window;
    }
    // Leave space, package time and the overwrite choice are one shared record, not part of a
    // window's plan, so they are read separately.
    RecordSettings settings;
    ASSERT_EQ(CGlobalLogic::Instance()->getRecordSetting(&settings), 1);
    EXPECT_EQ(settings._nLeaveSpace, 6000);
    EXPECT_EQ(settings._nPacageTime, 45);
    EXPECT_TRUE(settings._bCover);

    // One window changed alone; the page reads it back on selection and on the next show.
    select(7);
    // Window 7 shows the plan that Apply on all windows has just given it, which proves that
    // selecting loads the stored values.
    EXPECT_TRUE(page->enableBox()->isChecked());
    page->enableBox()->setChecked(false);
    setSpan(QTime(1, 2, 3), QTime(4, 5, 6));
    QTest::mouseClick(page->applyButton(), Qt::LeftButton);
    EXPECT_EQ(storedPlan(7)._bEnabled, 0);
    // 01:02:03 is 3600 + 120 + 3 = 3723 seconds.
    EXPECT_EQ(storedPlan(7)._nBeginTime, 3723);
    // The neighbour keeps the plan from the first Apply, so the second one touched window 7 alone.
    EXPECT_EQ(storedPlan(8)._bEnabled, 1);
    // Showing the page again puts the selection back on entry 0, so window 7 has to be selected
    // once more before its times can be compared.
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
    // Three refused spans: equal times, an end before the begin, and midnight to midnight, which
    // counts as empty and not as a whole day.
    for (const auto& span : {std::pair{QTime(8, 0), QTime(8, 0)}, std::pair{QTime(9, 0), QTime(8, 0)},
                             std::pair{QTime(0, 0), QTime(0, 0)}}) {
        setSpan(span.first, span.second);
        // The answer is set up before the click, since the click is what brings up the box.
        answerNextBox("OK");
        QTest::mouseClick(page->applyButton(), Qt::LeftButton);
        const HevloUnit plan = storedPlan(5);
        // The page asked for an enabled plan, so either sign will do: -99 means the engine
        // returned no plan, and a cleared flag means the one it returned is not the refused one.
        EXPECT_TRUE(plan._nChannel == -99 || plan._bEnabled == 0) << "nothing stored";
    }
}

TEST_F(RecordSettingsTest, RestoreDefaultClearsEveryWindowAndTheStorage)
{
    // Plans of windows the page never selected are stored behind its back, as manual recording does.
    for (int window : {0, 12, 63})
        ASSERT_EQ(CGlobalLogic::Instance()->startRecordByWnd(window), 1);
    // Applies storage values that differ from the defaults, 7000 and stop instead of overwrite, so
    // that the later checks can only pass if the restore really wrote. The span from 1:00 to 2:00
    // is there because Apply refuses one that does not end after it begins.
    select(3);
    page->leaveSpaceBox()->setValue(7000);
    page->stopButton()->setChecked(true);
    setSpan(QTime(1, 0), QTime(2, 0));
    QTest::mouseClick(page->applyButton(), Qt::LeftButton);

    // "No" changes nothing.
    answerNextBox("No");
    QTest::mouseClick(page->defaultButton(), Qt::LeftButton);
    // Window 12 was enabled by startRecordByWnd and never selected, so it shows that "No" left
    // even the plans outside the page alone.
    EXPECT_EQ(storedPlan(12)._bEnabled, 1);

    answerNextBox("Yes");
    QTest::mouseClick(page->defaultButton(), Qt::LeftButton);
    for (int window : {0, 12, 63}) {
        // The stored plans are cleared to 0 for both times, while the page itself goes back to
        // showing 23:59:59 as the end, checked further down.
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

// Stands in for the machine's mount table while it lives.
class MountTableScope
{
public:
    // The lambda keeps its own copy of the table, because the list a caller passes in braces is
    // gone once the constructor returns.
    explicit MountTableScope(const QList<MountedVolume>& table)
    {
        SetMountTableSource([table] { return table; });
    }
    ~MountTableScope() { SetMountTableSource({}); }
};

// Resolves links in the data root's path and adds the closing slash that drive names carry, so the
// result compares equal to them as text. The folder must exist: canonicalPath() returns an empty
// string otherwise, and the result would be just "/".
QString dataRootDrive()
{
    return QDir(CKorviPaths::DataRoot()).canonicalPath() + QLatin1Char('/');
}

TEST_F(RecordSettingsTest, OnAOneDiskMachineTheDataRootsFileSystemTakesRecordings)
{
    // None of the three mounts may be offered: one is the system drive, the other two are proc and
    // tmpfs. That leaves the data root's folder as the single choice.
    const MountTableScope oneDisk({{"/", "ext4", false}, {"/proc", "proc", false}, {"/run", "tmpfs", false}});
    page = std::make_unique<CRecordSettings>(nullptr);
    page->show();
    EXPECT_EQ(offeredRecordDrives(), QStringList{dataRootDrive()});
    ASSERT_EQ(page->diskChecks().size(), 1) << "the system drive itself is never offered";
    QCheckBox* box = page->diskChecks().value(dataRootDrive());
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isEnabled());
    EXPECT_EQ(box->text(), dataRootDrive());

    box->click();
    ASSERT_TRUE(box->isChecked());
    QTest::mouseClick(page->applyButton(), Qt::LeftButton);
    EXPECT_EQ(FancyMessageBox::Instance()->text(), "Saved");
    RecordSettings settings;
    ASSERT_EQ(CGlobalLogic::Instance()->getRecordSetting(&settings), 1);
    EXPECT_EQ(settings._disks, QStringList{dataRootDrive()});
}

TEST_F(RecordSettingsTest, DrivesTheUserCannotWriteAreShownButNeverTicked)
{
    const QString locked = QStringLiteral("/korvi-no-such-mount/");
    // The two extra mounts fail for different reasons: the first is flagged read-only in the
    // table, the second is not flagged but its folder does not exist.
    const MountTableScope table(
        {{"/", "ext4", false}, {"/media/cdrom", "iso9660", true}, {locked, "ext4", false}});
    page = std::make_unique<CRecordSettings>(nullptr);
    page->show();
    for (const QString& root : {QStringLiteral("/media/cdrom/"), locked}) {
        QCheckBox* box = page->diskChecks().value(root);
        ASSERT_NE(box, nullptr) << root.toStdString();
        EXPECT_FALSE(box->isEnabled()) << root.toStdString();
        EXPECT_EQ(box->text(), root + QStringLiteral(" (not writable)"));
    }
    EXPECT_TRUE(page->diskChecks().value(dataRootDrive())->isEnabled());
    EXPECT_EQ(offeredRecordDrives(), QStringList{dataRootDrive()});
    // Had the writability check created the missing folder, it would exist by now.
    EXPECT_FALSE(QFileInfo::exists(locked)) << "a drive is never probed by making folders";
}

// A live window's own record button against a simulated camera.
class RecordButtonTest : public ClientEngineTest
{
protected:
    void SetUp() override
    {
        ClientEngineTest::SetUp();
        startDevices(1);
        m_device = addSimDevice(0, QStringLiteral("cam"));
        ASSERT_GT(m_device, 0);
        // The entry is handed to CGlobalData as a raw pointer and is not deleted by this fixture.
        auto* entry = new DEVICE_INFO;
        entry->lDeviceID = m_device;
        CGlobalData::Instance()->AddDevice(entry);
    }

    void TearDown() override
    {
        // The widget goes first, then the manager singleton, and the base fixture last, the
        // reverse of how the test built on them.
        m_page.reset();
        CFuncWidgetManager::Uninstance();
        ClientEngineTest::TearDown();
    }

    int m_device = 0;
    std::unique_ptr<CRealPlayWidget> m_page;
};

TEST_F(RecordButtonTest, ShowsTheWindowsRecordingAndAClickDoesWhatItShows)
{
    using namespace std::chrono_literals;
    // Recording is pointed at the data root's drive before the page exists, since the files are
    // looked for there at the end.
    RecordSettings settings;
    settings._nLeaveSpace = 5000;
    settings._nPacageTime = 30;
    settings._disks = QStringList{dataRootDrive()};
    ASSERT_EQ(Olvar_Client_SetRecordSettings(&settings), 1);
    m_page = std::make_unique<CRealPlayWidget>(nullptr, 0);
    m_page->resize(1000, 700);
    m_page->show();
    m_page->onRealPlay(m_device, 0, 0, 0);
    // Waits until window 0 really plays the camera. Channel starts at -1, so the check for 0 holds
    // only once the call has written it.
    ASSERT_TRUE(waitForGui(
        [] {
            int device = 0;
            int channel = -1;
            return CGlobalLogic::Instance()->getWindowChannelInfo(0, &device, &channel) > 0 && channel == 0;
        },
        30000ms));
    CVideoWnd* grid = m_page->displayWidget()->videoWnd();
    auto* cell = qobject_cast<CMonitorWidget*>(grid->GetVideoWidget(grid->GetHWND(0)));
    ASSERT_NE(cell, nullptr);
    QToolButton* record = cell->recordButton();
    EXPECT_FALSE(record->isChecked());

    record->click();
    // The button changes with the click itself, while the recording starts later, so the engine's
    // state is waited for separately and the button is checked again afterwards.
    EXPECT_TRUE(record->isChecked()) << "a click on a window that does not record starts it";
    ASSERT_TRUE(waitForGui([] { return CGlobalLogic::Instance()->isRecording(0); }, 30000ms));
    EXPECT_TRUE(record->isChecked());

    // Stopped elsewhere (the record settings page), the button follows, and its next click starts again
    // rather than stopping what no longer runs.
    ASSERT_EQ(CGlobalLogic::Instance()->stopRecordByWnd(0), 1);
    ASSERT_TRUE(waitForGui([] { return !CGlobalLogic::Instance()->isRecording(0); }, 30000ms));
    // A separate wait from the one above: the recording can already have ended while the button
    // has yet to hear of it.
    ASSERT_TRUE(waitForGui([&] { return !record->isChecked(); }, 30000ms));
    record->click();
    EXPECT_TRUE(record->isChecked());
    ASSERT_TRUE(waitForGui([] { return CGlobalLogic::Instance()->isRecording(0); }, 30000ms));
    record->click();
    EXPECT_FALSE(record->isChecked());
    ASSERT_TRUE(waitForGui([] { return !CGlobalLogic::Instance()->isRecording(0); }, 30000ms));

    // The recordings went to the data root's own drive, as files a player opens.
    QStringList files;
    // Two start and stop rounds must leave exactly two files. The list is captured by reference so
    // that a timeout can print the names last seen.
    ASSERT_TRUE(waitForGui(
        [&] {
            files = QDir(dataRootDrive() + QStringLiteral("Records/1")).entryList({"*.avi"}, QDir::Files);
            return files.size() == 2;
        },
        30000ms))
        << files.join(' ').toStdString();
    for (const QString& name : files) {
        const ProbeResult probe = Probe(dataRootDrive() + QStringLiteral("Records/1/") + name);
        // Where the probe did not run, the content checks are skipped and the file count above is
        // what remains tested.
        if (!probe.bRan)
            continue;
        EXPECT_EQ(probe.codec, QStringLiteral("h264")) << name.toStdString();
        EXPECT_GT(probe.nFrames, 0) << name.toStdString();
        EXPECT_GT(probe.fDuration, 0) << name.toStdString();
    }
}

TEST(RecordDrivesTest, FreeSpaceAndOfferedDrives)
{
    EXPECT_GE(freeGibibytes("/"), 0);
    // A path that does not exist gives -1, which keeps it apart from a full drive's 0.
    EXPECT_EQ(freeGibibytes("/no/such/folder/anywhere"), -1);
    // No mount table is substituted here, so the loop runs over whatever this machine offers,
    // possibly nothing.
    for (const QString& drive : offeredRecordDrives()) {
        EXPECT_NE(drive, "/") << "the system drive is never offered";
        EXPECT_TRUE(drive.endsWith('/'));
    }
}

} // namespace
