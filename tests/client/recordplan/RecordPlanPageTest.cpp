/*
 * Tests the record plan page against the run state that it shares with the recording service
 * through config.ini. Some tests write the state themselves and wait for the page's label to
 * follow; others click the run button, which starts a real service process, and watch the state
 * and the process. While the page counts the state as running, its tabs are locked and a click
 * asks for a stop instead of a start. A test that starts the service sets m_bStarted before the
 * click, so that TearDown stops it even after a failed assertion.
 */
#include "RecordPlanTestKit.h"

#include "CIniSettings.h"
#include "CKorviPaths.h"
#include "CLockFile.h"
#include "DriveMount.h"
#include "ini/CMainIni.h"
#include "kit/CStyleManager.h"
#include "recordplan/CHevloDeviceSetWidget.h"
#include "recordplan/CHevloDiskSetWidget.h"
#include "recordplan/CHevloTimeSetWidget.h"
#include "recordplan/CHevloVersionWidget.h"
#include "recordplan/CHevloWidget.h"
#include "recordplan/HevloStates.h"

#include <QDir>
#include <QLabel>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

using namespace WidgetTestKit;

const QString kStateKey = QStringLiteral("Hevlo/RunStatus");

// Opens the file anew on each call, so it sees what the page or the service process has written
// since. -1 means that the key has never been stored.
int storedState()
{
    return CIniSettings(CKorviPaths::DataRoot() + QStringLiteral("/config.ini")).value(kStateKey, -1).toInt();
}

void storeState(int state)
{
    CIniSettings ini(CKorviPaths::DataRoot() + QStringLiteral("/config.ini"));
    ini.setValue(kStateKey, state);
    // Puts the value on disk now, where the page and a running service can read it.
    ASSERT_TRUE(ini.sync());
}

struct StateCase
{
    int state;
    const char* text;
    bool running;
};

TEST(HevloStatesTest, RunAndRecordTextsOfEveryState)
{
    // Only 0 and 7 count as not running. The values 9 and -1 have no text, yet they count as
    // running, so an unknown state locks the tabs and does not invite a second start.
    const StateCase cases[] = {{0, "Run status is not started", false},
                               {1, "Run status start", true},
                               {2, "Run status logging in", true},
                               {3, "Run status login failed", true},
                               {4, "Run status is running (no power)", true},
                               {5, "Run status is running", true},
                               {6, "Run status is stopping", true},
                               {7, "Run status has stopped", false},
                               {8, "Run status is running (no record drive, choose one on Disk Set)", true},
                               {9, "", true},
                               {-1, "", true}};
    for (const StateCase& c : cases) {
        EXPECT_EQ(HevloStates::runText(c.state), QLatin1String(c.text)) << c.state;
        EXPECT_EQ(HevloStates::isRunning(c.state), c.running) << c.state;
    }
    // Without a record drive, the chosen ones that are missing are named; other states name none.
    const QStringList missing{QStringLiteral("/media/a/"), QStringLiteral("/media/b/")};
    // With a list of missing drives, state 8 names them in place of the advice to choose one.
    EXPECT_EQ(HevloStates::runText(8, missing),
              QStringLiteral("Run status is running (record drive missing: /media/a/, /media/b/)"));
    EXPECT_EQ(HevloStates::runText(5, missing), QStringLiteral("Run status is running"));
    EXPECT_EQ(HevloStates::recordText(0), QStringLiteral("Record function is not started"));
    EXPECT_EQ(HevloStates::recordText(1), QStringLiteral("Record function is not started"));
    EXPECT_EQ(HevloStates::recordText(3), QStringLiteral("Record function is recording"));
    EXPECT_EQ(HevloStates::recordText(5), QStringLiteral("Record function has stopped"));
    // A value without a text gives an empty string, as with the run states.
    EXPECT_EQ(HevloStates::recordText(6), QString());
}

class RecordPlanPage : public RecordPlanTest
{
protected:
    void TearDown() override
    {
        // A service this test started stops on the key before the test's home goes away.
        if (m_bStarted) {
            storeState(Hevlo_RunType_Stop);
            // An EXPECT, so that the page and the base fixture are still taken down when the
            // service does not end within the 60 seconds.
            EXPECT_TRUE(waitForGui([] { return servicesOfThisHome().empty(); }, 60000ms));
        }
        m_page.reset();
        RecordPlanTest::TearDown();
    }

    void open()
    {
        m_page = std::make_unique<CHevloWidget>();
        m_page->resize(1200, 700);
        m_page->show();
    }

    // True only if the tab widget and its three setting pages are all enabled; a false result does
    // not tell which of them is off.
    bool tabsEnabled() const
    {
        return m_page->tabs()->isEnabled() && m_page->deviceSetTab()->isEnabled() &&
               m_page->diskSetTab()->isEnabled() && m_page->timeSetTab()->isEnabled();
    }

    std::unique_ptr<CHevloWidget> m_page;
    // Set by a test just before the click that starts a service; tells TearDown that there is a
    // process to stop.
    bool m_bStarted = false;
};

TEST_F(RecordPlanPage, ShowsTheStoredStateAndLocksTheTabsWhileTheServiceRuns)
{
    open();
    ASSERT_EQ(m_page->tabs()->count(), 4);
    EXPECT_EQ(m_page->tabs()->tabText(3), QStringLiteral("Version"));
    // The page picks up the state by itself, so label checks wait with the event loop running and
    // do not compare at once.
    ASSERT_TRUE(waitForGui([&] { return m_page->runLabel()->text() == "Run status is not started"; }));
    EXPECT_TRUE(tabsEnabled());
    EXPECT_TRUE(m_page->runButton()->styleSheet().startsWith(
        QStringLiteral("QToolButton{border:0px;border-image:url(%1/icons/Status_Off.png)}")
            .arg(CStyleManager::styleDir())));
    EXPECT_EQ(m_page->recordLabel()->text(), QStringLiteral("Record function is not started"));
    EXPECT_FALSE(m_page->recordLabel()->isVisible());

    // A failed login still counts as running: the tabs stay locked and the button shows the "on"
    // icon.
    storeState(Hevlo_RunType_LoginFailed);
    ASSERT_TRUE(waitForGui([&] { return m_page->runLabel()->text() == "Run status login failed"; }));
    EXPECT_TRUE(m_page->isRunStatus());
    EXPECT_FALSE(tabsEnabled());
    EXPECT_TRUE(m_page->runButton()->styleSheet().contains(
        QStringLiteral("QToolButton{border:0px;border-image:url(%1/icons/Status_On.png)}")
            .arg(CStyleManager::styleDir())));

    // A click while it counts as running asks it to stop.
    QTest::mouseClick(m_page->runButton(), Qt::LeftButton);
    // Read without waiting: the click itself has to store the stop request, and the label follows
    // later.
    EXPECT_EQ(storedState(), Hevlo_RunType_Stop);
    ASSERT_TRUE(waitForGui([&] { return m_page->runLabel()->text() == "Run status has stopped"; }));
    EXPECT_TRUE(tabsEnabled());
}

TEST_F(RecordPlanPage, VersionTabShowsTheServiceNameAndLimit)
{
    open();
    // Index 3 is the tab titled Version; the cast gives null if another widget takes that place.
    auto* version = qobject_cast<CHevloVersionWidget*>(m_page->tabs()->widget(3));
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->nameValue()->text(), QStringLiteral("Hevlo"));
    EXPECT_EQ(version->channelsValue()->text(), QStringLiteral("36"));
}

TEST_F(RecordPlanPage, StartsTheServiceForTheUserSeesItRunAndStopsIt)
{
    open();
    ASSERT_TRUE(waitForGui([&] { return !m_page->runLabel()->text().startsWith("Running"); }));
    // The data root serves as the record drive, so no mount is needed. The trailing slash matches
    // the way the drive table writes its paths.
    CMainIni::SetHevloDiskNo(CKorviPaths::DataRoot() + QStringLiteral("/"));
    // A drive below its reserve takes no recording; the build machine's free space must not decide.
    CMainIni::SetHevloDiskReserveSpace(0);
    m_bStarted = true;
    QTest::mouseClick(m_page->runButton(), Qt::LeftButton);
    // The service logs in as the page's user with the password it was handed on its input.
    ASSERT_TRUE(waitForGui([&] { return m_page->runLabel()->text() == "Run status is running"; }, 90000ms))
        << m_page->runLabel()->text().toStdString();
    EXPECT_FALSE(tabsEnabled());
    EXPECT_EQ(servicesOfThisHome().size(), 1u);
    QTest::mouseClick(m_page->runButton(), Qt::LeftButton);
    // Waits for the process to be gone, not just for the state, because the click alone already
    // stores the stop value.
    ASSERT_TRUE(waitForGui([] { return servicesOfThisHome().empty(); }, 60000ms));
    EXPECT_EQ(storedState(), Hevlo_RunType_Stop);
    ASSERT_TRUE(waitForGui([&] { return m_page->runLabel()->text() == "Run status has stopped"; }));
    EXPECT_TRUE(tabsEnabled());
}

TEST_F(RecordPlanPage, StartWithoutARecordDriveIsRefusedWithWhatToDo)
{
    open();
    ASSERT_TRUE(waitForGui([&] { return m_page->runLabel()->text() == "Run status is not started"; }));
    clearToast();
    // Neither an empty choice nor a path that does not exist may start the service, and both get
    // the same advice. m_bStarted stays false, since no process is expected.
    for (const QString& drives : {QString(), CKorviPaths::DataRoot() + QStringLiteral("/no-such-drive/")}) {
        CMainIni::SetHevloDiskNo(drives);
        QTest::mouseClick(m_page->runButton(), Qt::LeftButton);
        EXPECT_EQ(toast(),
                  QStringLiteral("No record drive is chosen: tick a drive on the Disk Set tab and press "
                                 "OK, then start the record plan"));
        EXPECT_FALSE(m_page->isRunStatus());
        EXPECT_TRUE(tabsEnabled());
        EXPECT_EQ(storedState(), -1) << "no service was started";
    }
}

TEST_F(RecordPlanPage, AStateLeftByAServiceThatDiedIsNotShownRunning)
{
    open();
    // These states claim a live service, but nothing holds the service's lock, so the page shows
    // them as stopped and leaves the tabs open.
    for (int state : {Hevlo_RunType_Running, Hevlo_RunType_Running_NoDisk, Hevlo_RunType_Starting}) {
        storeState(state);
        ASSERT_TRUE(waitForGui([&] { return m_page->runLabel()->text() == "Run status has stopped"; }))
            << state;
        EXPECT_FALSE(m_page->isRunStatus());
        EXPECT_TRUE(tabsEnabled());
    }
    // A live holder of the service's lock makes the same key believed.
    CLockFile service(HevloShared::LockPath());
    // The test holds the lock itself, in place of a service process.
    ASSERT_TRUE(service.tryLock());
    // The loop left the starting state in the file. Now that the lock is held, the page shows that
    // same value as logging in, with nothing written anew.
    ASSERT_TRUE(waitForGui([&] { return m_page->runLabel()->text() == "Run status logging in"; }));
    storeState(Hevlo_RunType_Running);
    ASSERT_TRUE(waitForGui([&] { return m_page->runLabel()->text() == "Run status is running"; }));
    EXPECT_TRUE(m_page->isRunStatus());
    // The file still says running; releasing the lock is enough to turn the label to stopped.
    service.release();
    ASSERT_TRUE(waitForGui([&] { return m_page->runLabel()->text() == "Run status has stopped"; }));
}

TEST_F(RecordPlanPage, AServiceThatLosesItsDriveSaysSo)
{
    open();
    // A plain folder plays the drive, so that deleting it can stand for pulling the drive out.
    const QString drive = CKorviPaths::DataRoot() + QStringLiteral("/usb/");
    ASSERT_TRUE(QDir().mkpath(drive));
    CMainIni::SetHevloDiskNo(drive);
    CMainIni::SetHevloDiskReserveSpace(0);
    m_bStarted = true;
    QTest::mouseClick(m_page->runButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForGui([&] { return m_page->runLabel()->text() == "Run status is running"; }, 90000ms))
        << m_page->runLabel()->text().toStdString();
    // Taken away under the running service, which has to notice it and store the no-drive state
    // that the page then reads.
    ASSERT_TRUE(QDir(drive).removeRecursively());
    ASSERT_TRUE(waitForGui(
        [&] {
            return m_page->runLabel()->text() ==
                   "Run status is running (record drive missing: " + drive + ")";
        },
        60000ms))
        << m_page->runLabel()->text().toStdString();
    EXPECT_EQ(storedState(), Hevlo_RunType_Running_NoDisk);
    // Without its drive the service still runs, so the tabs stay locked.
    EXPECT_FALSE(tabsEnabled());
}

TEST_F(RecordPlanPage, ADriveChosenOnDiskSetAndUnpluggedBeforeTheStartIsNamedMissing)
{
    // The mount point has no trailing slash, while the drive table and the stored setting do; the
    // comparisons below add it.
    const QString drive = CKorviPaths::DataRoot() + QStringLiteral("/usb");
    CDriveMount usb(drive, 16, CDriveMount::LoopExt4);
    // Mounting a loop drive is not possible everywhere, so the test is skipped there and not
    // failed.
    if (!usb.mounted())
        GTEST_SKIP() << "cannot mount a loop drive here: " << usb.why().toStdString();
    open();
    QTabBar* bar = m_page->tabs()->tabBar();
    // Tab 1 is Disk Set. From here the test works by mouse and keyboard, as a user would.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    CHevloDiskSetWidget* disks = m_page->diskSetTab();
    ASSERT_TRUE(disks->isVisible());
    qsizetype row = 0;
    // Runs to the end of the list if the drive is absent, which the assertion after it catches.
    while (row < disks->drives().size() && disks->drives()[row].path != drive + QStringLiteral("/"))
        ++row;
    ASSERT_LT(row, disks->drives().size()) << "the drive is offered";
    auto* table = disks->findChild<QTableView*>();
    table->setCurrentIndex(disks->model()->index(int(row), 0));
    // Space toggles the tick of the current cell, which is why column 0 was made current.
    QTest::keyClick(table, Qt::Key_Space);
    // Selects the old text so that the typed 0 replaces it and is not added to it.
    QTest::keyClick(disks->reserveEdit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(disks->reserveEdit(), QStringLiteral("0"));
    QTest::mouseClick(disks->findChild<QToolButton*>(QStringLiteral("CommonToolButton")), Qt::LeftButton);
    // Confirms that the tick and the save reached the settings before the drive is removed.
    ASSERT_EQ(CMainIni::GetHevloDiskNo(), drive + QStringLiteral("/"));

    // Unplugged: its mount point is an empty folder of the data root's disk, which is not the drive.
    ASSERT_TRUE(usb.unmount());
    m_bStarted = true;
    QTest::mouseClick(m_page->runButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForGui(
        [&] {
            return m_page->runLabel()->text() ==
                   "Run status is running (record drive missing: " + drive + "/)";
        },
        90000ms))
        << m_page->runLabel()->text().toStdString();
    EXPECT_EQ(storedState(), Hevlo_RunType_Running_NoDisk);
    // Hidden files count too: the service must have written nothing into the bare mount point,
    // where recordings would fill the data root's disk.
    EXPECT_TRUE(QDir(drive).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}

} // namespace
