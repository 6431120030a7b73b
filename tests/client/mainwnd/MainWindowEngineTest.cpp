/*
 * Runs the main window against a working client engine and checks what an account may open, what a
 * confirmed close does, and what start-up brings back. The fixture begins with the administrator
 * logged in, and tests that need another account or user settings log in again before building the
 * window. Pages come from CFuncWidgetManager, while CGlobalLogic carries devices, recording and
 * tours, so a test acts on one and reads the effect from the other. Engine answers may arrive
 * through the event loop and are then awaited with waitForGui(). Message boxes block their caller,
 * so the answer to one has to be set up before the call that raises it.
 */
#include "app/CFuncWidgetManager.h"
#include "app/ResumePreviewPages.h"
#include "core/CGlobalData.h"
#include "core/CGlobalLogic.h"
#include "core/COperationLog.h"
#include "core/CSqlLogManager.h"
#include "core/ResumePreview.h"
#include "ini/CMainIni.h"
#include "kit/CVToolBtnPanel.h"
#include "kit/FunctionWidget.h"
#include "live/CRealPlayWidget.h"
#include "mainwnd/CKorviMainWidget.h"
#include "mainwnd/CMainTabBar.h"
#include "videownd/CMonitorWidget.h"

#include "CIniSettings.h"
#include "ClientEngineTest.h"
#include "OlvarClient.h"

#include <QAbstractButton>
#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace WidgetTestKit;

namespace {

class MainWindowEngine : public ClientEngineTest
{
protected:
    void TearDown() override
    {
        // The pages go first, while the engine they work with is still there; the base class takes
        // that down next.
        CFuncWidgetManager::Uninstance();
        ClientEngineTest::TearDown();
    }

    static Olvar_UserInfo currentUser()
    {
        // Zeroed so that fields the call leaves alone have a known value when the struct is handed
        // to a window.
        Olvar_UserInfo user{};
        CGlobalLogic::Instance()->getCurrentUser(&user);
        return user;
    }

    // Whether the operation log holds a logout record.
    static bool logoutLogged()
    {
        // The spy has to exist before the query, because the rows are delivered as signals. Rows
        // that arrive after this function has returned are missed, so a caller expecting a record
        // repeats the call until it returns true.
        QSignalSpy rows(CSqlLogManager::Instance(), &CSqlLogManager::queryLogInfoResult);
        const QDateTime now = QDateTime::currentDateTime();
        // The time range reaches an hour to either side of now, wide enough for a record written
        // during the test.
        CSqlLogManager::Instance()->queryLogInfo(100, now.addSecs(-3600), now.addSecs(3600), LogTypeOperation,
                                                 0, -1, 0);
        // One entry is the argument list of one signal, and its first argument is the log record.
        for (const QList<QVariant>& row : rows) {
            if (row.first().value<Olvar_LogInfo>().subType == LogType_Operation_Logout)
                return true;
        }
        return false;
    }
};

TEST_F(MainWindowEngine, AnOperatorWithoutARightGetsNoPageForIt)
{
    CGlobalLogic* logic = CGlobalLogic::Instance();
    // Rights are a bit mask indexed by the right's number, so this user holds the live view right
    // and nothing else.
    ASSERT_GT(logic->addUser(QStringLiteral("olga"), QStringLiteral("pw"), 1 << UserRight_MonitorProj), 0);
    ASSERT_EQ(logic->userLogin(QStringLiteral("olga"), QStringLiteral("pw"), Account_Local, nullptr), 1);
    CFuncWidgetManager* pages = CFuncWidgetManager::Instance();
    EXPECT_TRUE(pages->GetUserPower(Widget_Monitor2));
    EXPECT_FALSE(pages->GetUserPower(Widget_Playback));
    EXPECT_FALSE(pages->GetUserPower(Widget_SystemConfig));
    // These two pages are tied to no right, so even this user may open them.
    EXPECT_TRUE(pages->GetUserPower(Widget_TourConfig));
    EXPECT_TRUE(pages->GetUserPower(Widget_UserManager));

    CKorviMainWidget window(nullptr, Qt::Widget, Korvi_MainWidgetType_Main, currentUser());
    QPointer<QWidget> playback = new QWidget;
    // The page is registered like a permitted one, so that the refusal below can come from the
    // missing right and not from a missing page.
    window.addFunctionWidget(playback, QStringLiteral("Playback"), QIcon(), false, true, Widget_Playback);
    window.onSelectedFuction(Widget_Playback);
    EXPECT_FALSE(window.tabBar()->hasTab(Widget_Playback));
    EXPECT_NE(window.currentPage(), playback.data());
    // The QPointer turns null if the page has already been destroyed, and deleting null does
    // nothing.
    delete playback;
}

TEST_F(MainWindowEngine, TheAccountDecidesTheConditionalFunctions)
{
    Olvar_UserInfo admin = currentUser();
    EXPECT_EQ(admin.type, int(UserType_Admin));
    // The home page offers a function only once its page exists in the program.
    CKorviMainWidget window(nullptr, Qt::Widget, Korvi_MainWidgetType_Main, admin);
    // Compared with the page manager's own answer instead of a fixed true, so the check holds
    // whether or not the program has that page.
    EXPECT_EQ(window.offers(Widget_UserManager), CFuncWidgetManager::hasFuncWidget(Widget_UserManager));
    // A copy of the administrator with just the account type and user type changed, so a
    // difference between the two windows comes from those fields.
    Olvar_UserInfo cloud = admin;
    cloud.accountType = Account_Cloud;
    cloud.type = UserType_Operator;
    CKorviMainWidget other(nullptr, Qt::Widget, Korvi_MainWidgetType_Main, cloud);
    EXPECT_FALSE(other.offers(Widget_UserManager));
    EXPECT_FALSE(other.offers(Widget_Backup));
}

TEST_F(MainWindowEngine, ClosingTheMainWindowLogsTheLogoutAndStopsRecording)
{
    CGlobalLogic* logic = CGlobalLogic::Instance();
    // Recordings need a record drive, set as the record settings page sets it.
    RecordSettings drives;
    // The current settings are read first and written back with the drive list replaced, which
    // keeps the other values.
    ASSERT_EQ(logic->getRecordSetting(&drives), 1);
    drives._disks = QStringList{home()};
    ASSERT_EQ(Olvar_Client_SetRecordSettings(&drives), 1);
    ASSERT_EQ(logic->userLogin(QStringLiteral("admin"), QStringLiteral("qorvu"), Account_Local, nullptr), 1);
    startDevices(1);
    // The simulated device has to be running before it is added, as the stream and the recording
    // below come from it.
    const int device = addSimDevice(0, QStringLiteral("Door"));
    ASSERT_GT(device, 0);
    QWidget surface;
    surface.resize(320, 240);
    surface.show();
    bool connected = false;
    bool shown = false;
    // Both connections are made before the first play request, so an early answer is not lost. The
    // flags are combined with |=, so a later signal for another device cannot clear them.
    QObject::connect(logic, &CGlobalLogic::deviceConnected, &surface,
                     [&](long d) { connected |= d == device; });
    QObject::connect(logic, &CGlobalLogic::showVideoRsp, &surface,
                     [&](int result, long) { shown |= result >= 0; });
    ASSERT_GE(logic->createPlayWindow(0, uintptr_t(surface.winId()), 0), 0);
    // The first open logs the device in; the window opens on a second request.
    logic->startRealPlay(device, 0, 0, StreamType_Main);
    // Either answer ends the wait: if the video is already shown, the second request is skipped.
    ASSERT_TRUE(waitForGui([&] { return connected || shown; }, 30s));
    if (!shown)
        logic->startRealPlay(device, 0, 0, StreamType_Main);
    ASSERT_TRUE(waitForGui([&] { return shown; }, 30s));
    ASSERT_TRUE(waitForGui(
        [&] {
            // Asks again on each poll while window 0 is not recording, so one start that has no
            // effect does not fail the test.
            if (!logic->isRecording(0))
                logic->startRecordByWnd(0);
            return logic->isRecording(0);
        },
        30s));

    CKorviMainWidget window(nullptr, Qt::Widget, Korvi_MainWidgetType_Main, currentUser());
    window.show();
    // "No" keeps the window and logs nothing.
    answerNextModal([](QWidget* box) {
        for (QAbstractButton* b : box->findChildren<QAbstractButton*>())
            if (b->text() == QStringLiteral("No"))
                b->click();
    });
    // close() returns false when the window refuses to close, which is how the "No" shows up here.
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(logic->isRecording(0));
    EXPECT_FALSE(logoutLogged());

    answerNextModal([](QWidget* box) {
        for (QAbstractButton* b : box->findChildren<QAbstractButton*>())
            if (b->text() == QStringLiteral("Yes"))
                b->click();
    });
    // Connected before the close, so that a stop reported while close() is still running is
    // counted too.
    bool stopped = false;
    QObject::connect(logic, &CGlobalLogic::updateRecordStatus, &surface,
                     [&](long, int, int, bool recording) { stopped |= !recording; });
    EXPECT_TRUE(window.close());
    EXPECT_TRUE(waitForGui([&] { return stopped; }, 30s));
    // The record may reach the log after close() has returned, so the query is repeated until it
    // turns up.
    EXPECT_TRUE(waitForGui([] { return logoutLogged(); }));
    // Ends the live view on window 0 while the surface it draws on still exists.
    logic->stopRealPlayByWnd(0);
}

TEST_F(MainWindowEngine, TheRecordQuestionsYesOpensRecordSettingsInTheWindowOfTheLivePage)
{
    // No record drive yet: a window's record button asks to set one.
    CGlobalLogic* logic = CGlobalLogic::Instance();
    RecordSettings drives;
    ASSERT_EQ(logic->getRecordSetting(&drives), 1);
    // An empty drive list is what makes the record button ask its question instead of recording.
    drives._disks.clear();
    ASSERT_EQ(Olvar_Client_SetRecordSettings(&drives), 1);

    CKorviMainWidget window(nullptr, Qt::Widget, Korvi_MainWidgetType_Main, currentUser());
    window.show();
    // Selecting the function opens the live page, whose first cell supplies the record button used
    // below.
    window.onSelectedFuction(Widget_Monitor1);
    auto* live =
        qobject_cast<CRealPlayWidget*>(CFuncWidgetManager::Instance()->getFuncWidget(Widget_Monitor1));
    ASSERT_TRUE(live);
    const QList<CMonitorWidget*> cells = live->findChildren<CMonitorWidget*>();
    ASSERT_FALSE(cells.isEmpty());
    QToolButton* record = cells.first()->recordButton();

    answerNextBox(QStringLiteral("No"));
    // The click runs through the question and its answer before it returns, so the tab bar can be
    // checked straight away.
    record->click();
    EXPECT_EQ(window.tabBar()->currentTab(), Widget_Monitor1);
    EXPECT_FALSE(window.tabBar()->hasTab(Widget_RecordSettings));

    answerNextBox(QStringLiteral("Yes"));
    record->click();
    EXPECT_EQ(window.tabBar()->currentTab(), Widget_RecordSettings);
    // The page shown must be the manager's own record settings page, not a second copy made by the
    // question.
    EXPECT_EQ(window.currentPage(), CFuncWidgetManager::Instance()->getFuncWidget(Widget_RecordSettings));
}

TEST_F(MainWindowEngine, TheLiveViewPagesInUseAtCloseComeBackWithTheirWindowCounts)
{
    CGlobalLogic* logic = CGlobalLogic::Instance();
    const QString folder = home() + QStringLiteral("/data/users/admin");
    {
        // Saved before the login, so that the administrator's settings already hold the resume
        // option when that user becomes current.
        CIniSettings settings(folder + QStringLiteral("/config.ini"));
        settings.setValue(QStringLiteral("Monitor/ResumePreview"), true);
        ASSERT_TRUE(settings.sync());
    }
    ASSERT_EQ(logic->userLogin(QStringLiteral("admin"), QStringLiteral("qorvu"), Account_Local, nullptr), 1);
    // Confirms that the folder written above is the one the program uses for this user; otherwise
    // the option would have gone unread.
    ASSERT_EQ(folder, resume_preview_folder());

    CKorviMainWidget window(nullptr, Qt::Widget, Korvi_MainWidgetType_Main, currentUser());
    window.show();
    // The operator uses live view page 2 with nine windows; page 1 is never opened.
    window.onSelectedFuction(Widget_Monitor2);
    auto* live =
        qobject_cast<CRealPlayWidget*>(CFuncWidgetManager::Instance()->getFuncWidget(Widget_Monitor2));
    ASSERT_TRUE(live);
    // Nine is the count that has to survive the save and the restore further down.
    live->SetRealPreviewWndCount(9);
    window.tabBar()->onCloseKorviMainWidget(2);
    CGlobalData* data = CGlobalData::Instance();
    // Live pages are indexed from zero here, so page 1 is index 0 and page 2 is index 1.
    EXPECT_FALSE(data->IsRealWingetShowed(0));
    EXPECT_TRUE(data->IsRealWingetShowed(1));
    EXPECT_EQ(9, data->GetRealWidgetPlayWndCount(1));
    save_resume_preview(folder);
    QFile saved(folder + QStringLiteral("/preview.xml"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray xml = saved.readAll();
    // The saved file uses the same zero-based index: live view page 2 with nine windows is written
    // as PageNo 1 and WndCount 9.
    EXPECT_TRUE(xml.contains("PageNo=\"1\" WndCount=\"9\"")) << xml.toStdString();
    EXPECT_FALSE(xml.contains("PageNo=\"0\"")) << xml.toStdString();

    // The next start shows that page again with its nine windows.
    window.onSelectedFuction(Widget_Home);
    // Moves away from the saved state first. With page 2 still current and nine windows still set,
    // the checks after the restore would pass even if it did nothing.
    live->SetRealPreviewWndCount(4);
    parse_resume_preview(folder, &window);
    EXPECT_EQ(Widget_Monitor2, window.tabBar()->currentTab());
    EXPECT_EQ(9, live->GetRealPreviewWndCount());
}

TEST_F(MainWindowEngine, StartUpStartsTheTourOnLiveViewPageOneOnlyWhenAsked)
{
    startDevices(1);
    const int device = addSimDevice(0, QStringLiteral("yard"));
    ASSERT_GT(device, 0);
    auto* entry = new DEVICE_INFO;
    entry->lDeviceID = device;
    CGlobalData::Instance()->AddDevice(entry);
    CGlobalLogic* logic = CGlobalLogic::Instance();
    // Zeroed so that the video slots not filled in below stay marked as not valid.
    Olvar_ProjectInfo project{};
    // qstrncpy() also ends the text with a zero byte when it has to cut it to the size of the
    // field.
    qstrncpy(project.name, "yard", sizeof project.name);
    project.nStayTime = 5;
    // The tour asks for four windows although it has one channel to show, and the live page must
    // follow that number.
    project.nWindowMode = 4;
    project.videoList[0].bValid = 1;
    project.videoList[0].lDevID = device;
    project.videoList[0].nChannel = 1;
    ASSERT_GT(logic->appendTourProject(&project), 0);

    CKorviMainWidget window(nullptr, Qt::Widget, Korvi_MainWidgetType_Main, currentUser());
    window.show();
    // The missing key has to come first, because the false written in the second pass stays in the
    // file. Both cases must leave the tour off.
    for (const QVariant& setting : {QVariant(), QVariant(false)}) {
        CIniSettings global(CMainIni::globalFile());
        if (setting.isValid())
            global.setValue(QStringLiteral("Gui/AutoStartTour"), setting);
        // Flushed before auto_start_tour(), so that the setting is in the file when start-up looks
        // for it.
        ASSERT_TRUE(global.sync());
        auto_start_tour(&window);
        EXPECT_NE(window.tabBar()->currentTab(), Widget_Monitor1) << setting.toString().toStdString();
        EXPECT_FALSE(logic->isTouring());
    }

    {
        // The block ends the settings object's life before start-up reads the value.
        CIniSettings global(CMainIni::globalFile());
        global.setValue(QStringLiteral("Gui/AutoStartTour"), true);
        ASSERT_TRUE(global.sync());
    }
    auto_start_tour(&window);
    EXPECT_EQ(window.tabBar()->currentTab(), Widget_Monitor1);
    auto* live =
        qobject_cast<CRealPlayWidget*>(CFuncWidgetManager::Instance()->getFuncWidget(Widget_Monitor1));
    ASSERT_TRUE(live);
    EXPECT_EQ(logic->playTourWidget(), live);
    EXPECT_TRUE(waitForGui(
        [&] {
            // The -1 cannot be mistaken for the expected channel 1, should the call leave the
            // value unset.
            int playing = 0;
            int channel = -1;
            // The call must report success and also name the tour's device and channel, so a first
            // window that is still empty keeps the wait going.
            return logic->getWindowChannelInfo(live->GetBaseWndID(), &playing, &channel) > 0 &&
                   playing == device && channel == 1;
        },
        30s));
    EXPECT_EQ(live->GetRealPreviewWndCount(), 4);
    // The tour button works as a switch: pressed while a tour is running, it ends it.
    live->onTriggerFunction(CVToolBtnPanel::Function_Tour);
    EXPECT_FALSE(logic->isTouring());
}

} // namespace
