/*
 * Runs live view pages against simulated devices and follows each request from the page through
 * the engine to the camera. A test opens a page on a window base, calls its slots or works its
 * controls, and then polls the engine or the simulator, because the work finishes on other
 * threads. Pages, engine and device list meet in the process-wide CGlobalLogic and CGlobalData.
 * The order therefore matters: devices are connected before a page opens video, and pages are
 * destroyed before the fixture shuts the rest down.
 */
#include "app/CFuncWidgetManager.h"
#include "core/CGlobalData.h"
#include "core/CGlobalLogic.h"
#include "kit/CDeviceTree.h"
#include "kit/CDeviceTreeView.h"
#include "kit/CDeviceTreeWidget.h"
#include "kit/CModelManager.h"
#include "kit/CVToolBtnPanel.h"
#include "kit/FancyMessageBox.h"
#include "live/CAddViewProjectDlg.h"
#include "live/CCaptureDialog.h"
#include "live/CRealPlayWidget.h"
#include "videownd/CColorControlWidget.h"
#include "videownd/CCommandButton.h"
#include "videownd/CDisplayWidget.h"
#include "videownd/CPtzCtrlPanel.h"
#include "videownd/CVideoWidget.h"
#include "videownd/CVideoWnd.h"
#include "videownd/PtzCommand.h"

#include "ClientEngineTest.h"

#include "OlvarClient.h"
#include "OlvarRemoteConfigDefine.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QDir>
#include <QDrag>
#include <QDropEvent>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QMimeData>
#include <QSettings>
#include <QSignalSpy>
#include <QSlider>
#include <QStandardItem>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <ctime>

using namespace WidgetTestKit;
using namespace std::chrono_literals;

namespace {

// The tests count on this number: a whole device opened from window 136 fills 136 to 139 and
// leaves 140 empty.
constexpr int kChannels = 4;
// The longest a wait for the engine may take, generous because logins and streams run on other
// threads.
constexpr auto kBound = 30000ms;

class RealPlayTest : public ClientEngineTest
{
protected:
    void SetUp() override
    {
        ClientEngineTest::SetUp();
        startDevices(2, [](int, DevsimDeviceConfig& c) { c.channels.resize(kChannels); });
        // Created before the devices are added, so a login that finishes at once is still
        // recorded.
        QSignalSpy connected(CGlobalLogic::Instance(), &CGlobalLogic::deviceConnected);
        for (int i = 0; i < 2; ++i) {
            m_devices[i] = addSimDevice(i, QStringLiteral("cam%1").arg(i));
            ASSERT_GT(m_devices[i], 0);
            // Registers the device under the engine's id, which is how the talk test later finds
            // its entry through GetDevice. The pointer is handed to CGlobalData and not deleted
            // here.
            auto* entry = new DEVICE_INFO;
            entry->lDeviceID = m_devices[i];
            CGlobalData::Instance()->AddDevice(entry);
        }
        // The engine logs an added device in on a thread of its own. An open that meets that login
        // still running is dropped, and nothing reopens a window the program was not told to resume:
        // the window would wait for a picture that never comes.
        for (int device : m_devices)
            ASSERT_TRUE(waitForGui(
                [&] {
                    // Both devices report to the same spy and may finish in either order, so the
                    // whole record is searched and not just its last entry.
                    return std::any_of(
                        connected.cbegin(), connected.cend(),
                        [device](const QList<QVariant>& c) { return c.at(0).toLongLong() == device; });
                },
                kBound));
    }

    void TearDown() override
    {
        // The pages go first, because their slots and signals use the manager and the engine that
        // are taken down next.
        m_pages.clear();
        CFuncWidgetManager::Uninstance();
        ClientEngineTest::TearDown();
    }

    // The fixture owns the page, so the returned pointer is good until TearDown. The base is the
    // engine number of the page's first window: on page(128) cell 5 is window 133.
    CRealPlayWidget* page(int base)
    {
        m_pages.push_back(std::make_unique<CRealPlayWidget>(nullptr, base));
        CRealPlayWidget* p = m_pages.back().get();
        p->resize(1000, 700);
        p->show();
        return p;
    }

    // The device and channel the engine plays in a window, or {0, -1}.
    static std::pair<int, int> playing(int window)
    {
        int device = 0;
        int channel = -1;
        // A result of zero or less means that nothing plays there. Whatever was written to the two
        // variables is then dropped, so callers can test for an idle window with channel -1.
        if (CGlobalLogic::Instance()->getWindowChannelInfo(window, &device, &channel) <= 0)
            return {0, -1};
        return {device, channel};
    }

    // Gives -1 for a window that is not in the playing list, which cannot be mistaken for stream 0
    // or 1.
    static int streamOf(int window)
    {
        for (const REAL_PLAY_INFO* info : CGlobalData::Instance()->GetRealPlayingList())
            if (info->nWndNo == window)
                return info->nStream;
        return -1;
    }

    // Makes a cell active as a click on it does.
    static void activate(CRealPlayWidget* p, int index)
    {
        CVideoWnd* grid = p->displayWidget()->videoWnd();
        // The grid works with window handles, so the cell index is turned into one first. The
        // check below then confirms that the page translates the cell back to base plus index.
        grid->SetActiveWnd(grid->GetHWND(index), true);
        EXPECT_EQ(p->GetActiveWndNo(), p->GetBaseWndID() + index);
    }

    // Device and channel must both match, so a window that still plays its previous channel does
    // not end the wait. The result is false on a timeout, and the caller decides whether that ends
    // the test.
    bool waitPlaying(int window, int device, int channel)
    {
        return waitForGui([&] { return playing(window) == std::pair{device, channel}; }, kBound);
    }

    int m_devices[2] = {};
    std::vector<std::unique_ptr<CRealPlayWidget>> m_pages;
};

TEST_F(RealPlayTest, ChannelsAndDevicesGoToWindowsByTheWindowRule)
{
    CRealPlayWidget* p = page(128);
    EXPECT_EQ(p->GetActiveWndNo(), 128) << "a shown page makes its base window active";
    // The default split is too small for this test, which uses cells up to index 11.
    p->SetRealPreviewWndCount(16);
    EXPECT_EQ(p->GetRealPreviewWndCount(), 16);
    activate(p, 5);
    // The last argument tells how the channel was chosen. With 0 the active window moves on after
    // opening, here from 133 to 134; with 1, as in the next call, it stays where it is.
    p->onRealPlay(m_devices[0], 2, 0, 0);
    ASSERT_TRUE(waitPlaying(133, m_devices[0], 2));
    EXPECT_EQ(p->GetActiveWndNo(), 134) << "a double click moves on to the next window";
    // Picked from the menu: the active window stays.
    p->onRealPlay(m_devices[0], 3, 0, 1);
    ASSERT_TRUE(waitPlaying(134, m_devices[0], 3));
    EXPECT_EQ(p->GetActiveWndNo(), 134);

    activate(p, 8);
    // The device is laid out from the active window on, one window for each channel: cell 8 is
    // window 136, so channel 3 lands in 139.
    p->onPlayDevice(m_devices[1], 0);
    for (int c = 0; c < kChannels; ++c)
        EXPECT_TRUE(waitPlaying(136 + c, m_devices[1], c)) << "channel " << c;
    EXPECT_EQ(playing(140).second, -1);

    // A window of another page makes the base window active.
    p->onStopVideo(7);
    EXPECT_EQ(p->GetActiveWndNo(), 128);
    p->onStopVideo(133);
    EXPECT_TRUE(waitForGui([] { return playing(133).second == -1; }, kBound));
    // The device's first and last windows are checked, which shows that the stop covers its whole
    // run and not just the active window.
    p->onStopDevice(m_devices[1]);
    EXPECT_TRUE(waitForGui([] { return playing(136).second == -1 && playing(139).second == -1; }, kBound));
}

TEST_F(RealPlayTest, TheSplitChoosesTheStreamWhenAutomatic)
{
    // Written and synced before the page is built, so the setting is already in the file whenever
    // it is read.
    QSettings user(home() + "/data/users/admin/config.ini", QSettings::IniFormat);
    user.setValue("Monitor/AutoStream", true);
    user.sync();
    CRealPlayWidget* p = page(0);
    const struct
    {
        // With split 6, index 0 asks for stream 1 and gets 0, while index 2 asks for 0 and gets 1.
        // The last row was chosen by hand and keeps stream 0, although an automatic choice at 16
        // windows would give 1.
        int split, index, stream, chosen, want;
    } rows[] = {{4, 1, 1, 0, 0}, {16, 0, 0, 0, 1}, {6, 0, 1, 0, 0}, {6, 2, 0, 0, 1}, {16, 3, 0, 1, 0}};
    int channel = 0;
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << "split " << r.split << " index " << r.index);
        // Goes through the tool bar's signal and not a direct call, so the connection between bar
        // and page is tested as well.
        emit p->toolBar()->changeWindowMode(r.split);
        ASSERT_EQ(p->GetRealPreviewWndCount(), r.split);
        activate(p, r.index);
        p->onRealPlay(m_devices[0], channel, r.stream, r.chosen);
        ASSERT_TRUE(waitPlaying(r.index, m_devices[0], channel));
        EXPECT_EQ(streamOf(r.index), r.want);
        // A window used twice has to get another channel, or the wait would be met by the old
        // picture. Window 0 plays channel 1 under split 16 and then channel 2 under split 6.
        channel = (channel + 1) % kChannels;
    }
}

TEST_F(RealPlayTest, PtzCommandsReachTheCameraAsEngineCodes)
{
    CRealPlayWidget* p = page(0);
    p->onRealPlay(m_devices[0], 1, 0, 1);
    ASSERT_TRUE(waitPlaying(0, m_devices[0], 1));
    // Holds three fields that the camera must receive apart: param1 is 3, param2 is 7 and param3
    // is 15.
    const int packed = 3 | (7 << 8) | (15 << 16);
    // The table records what arrives at the camera, not what the page sends. That is why
    // PTZ_PANCRUISE stands at -1 here although engineCommand has codes for it.
    const struct
    {
        int command, value;
        int code;   // the engine code the camera receives; -1: nothing reaches it
        int param1; // checked when not -1
        bool stopped;
    } rows[] = {
        {PTZ_UP, 1, PTZControlType_Up, -1, false},
        {PTZ_UP, 0, PTZControlType_Up, -1, true},
        {PTZ_DOWN, 1, PTZControlType_Down, -1, false},
        {PTZ_LEFT, 1, PTZControlType_Left, -1, false},
        {PTZ_RIGHT, 1, PTZControlType_Right, -1, false},
        {PTZ_LEFTUP, 1, PTZControlType_LeftTop, -1, false},
        {PTZ_LEFTDOWN, 1, PTZControlType_LeftDown, -1, false},
        {PTZ_RIGHTUP, 1, PTZControlType_RightTop, -1, false},
        {PTZ_RIGHTDOWN, 0, PTZControlType_RightDown, -1, true},
        {PTZ_REDUCE_ZOOM, 1, PTZControlType_Narrow, -1, false},
        {PTZ_ADD_ZOOM, 1, PTZControlType_Zoom, -1, false},
        {PTZ_REDUCE_FOCUS, 1, PTZControlType_FocusFar, -1, false},
        {PTZ_ADD_FOCUS, 1, PTZControlType_Near, -1, false},
        {PTZ_ADD_APERTURE, 1, PTZControlType_IRISOpen, -1, false},
        {PTZ_REDUCE_APERTURE, 1, PTZControlType_IRISClose, -1, false},
        {PTZ_PRESET_ADD, 7, PTZControlType_AddPoint, 7, false},
        {PTZ_PRESET_GO, 7, PTZControlType_GotoPoint, 7, false},
        {PTZ_PRESET_DEL, 7, PTZControlType_DelPoint, 7, false},
        {PTZ_TOUR_ADD, packed, PTZControlType_AddPointToLoop, 3, false},
        {PTZ_TOUR_DEL, packed, PTZControlType_DelPointFromLoop, 3, false},
        {PTZ_TOUR_START, 3, PTZControlType_LoopStart, 3, false},
        {PTZ_TOUR_STOP, 3, PTZControlType_LoopStop, 3, false},
        {PTZ_TOUR_CLEAR, 3, PTZControlType_DelLoop, 3, false},
        {PTZ_TOUR_QUERY_CRUISE, 1, -1, -1, false},
        {PTZ_PANCRUISE, 1, -1, -1, false},
        {PTZ_SPEED, 3, -1, -1, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << "command " << r.command << " value " << r.value);
        // Device 0, channel 1 is the one opened in window 0. Taking the count first makes the
        // waits below react to this row's command and not to an earlier one.
        const int before = m_sim->Ptz(0, 1).commands;
        p->onPTZControl(r.command, r.value);
        if (r.code < 0) {
            // Something that surely arrives shows whether the command went before it.
            p->onPTZControl(PTZ_UP, 0);
            ASSERT_TRUE(waitForGui([&] { return m_sim->Ptz(0, 1).commands > before; }, kBound));
            // The stop that was just sent accounts for one command. Had the row's own command
            // arrived too, the count would stand at two more.
            EXPECT_EQ(m_sim->Ptz(0, 1).commands, before + 1);
            EXPECT_EQ(m_sim->Ptz(0, 1).lastCommand, PTZControlType_Up);
            continue;
        }
        ASSERT_TRUE(waitForGui([&] { return m_sim->Ptz(0, 1).commands > before; }, kBound));
        // One copy is taken so that code, parameters and stop flag are compared from the same
        // moment.
        const DevsimPtzState s = m_sim->Ptz(0, 1);
        EXPECT_EQ(s.lastCommand, r.code);
        if (r.param1 >= 0) {
            EXPECT_EQ(s.param1, r.param1);
        }
        // Leans on the numeric order of the engine codes: the stop flag is compared up to
        // PTZControlType_IRISClose, and for higher codes the column in the table is ignored.
        if (r.code <= PTZControlType_IRISClose) {
            EXPECT_EQ(s.stopped, r.stopped);
        }
        if (r.command == PTZ_TOUR_ADD) {
            EXPECT_EQ(s.param2, 7);
            EXPECT_EQ(s.param3, 15);
        }
    }
    // Set by the table's last row: PTZ_SPEED sends nothing to the camera but changes the speed the
    // page keeps.
    EXPECT_EQ(p->GetPtzSpeed(), 3);
    // The grid's panel goes the same way, with the speed the slider set.
    CPtzCtrlPanel* panel = p->displayWidget()->videoWnd()->ptzPanel();
    panel->speedSlider()->setValue(7);
    EXPECT_EQ(p->GetPtzSpeed(), 7);
    const int before = m_sim->Ptz(0, 1).commands;
    // Press and release are sent separately because each has its own effect: the press starts the
    // zoom and the release stops it. A single click would hide the moving state checked in
    // between.
    QTest::mousePress(panel->lensButtons().at(1), Qt::LeftButton);
    ASSERT_TRUE(waitForGui([&] { return m_sim->Ptz(0, 1).commands > before; }, kBound));
    EXPECT_EQ(m_sim->Ptz(0, 1).lastCommand, PTZControlType_Zoom);
    EXPECT_FALSE(m_sim->Ptz(0, 1).stopped);
    QTest::mouseRelease(panel->lensButtons().at(1), Qt::LeftButton);
    ASSERT_TRUE(waitForGui([&] { return m_sim->Ptz(0, 1).stopped; }, kBound));
}

TEST_F(RealPlayTest, ColourSlidersReachTheWindowsPicture)
{
    CRealPlayWidget* p = page(0);
    p->onRealPlay(m_devices[0], 0, 0, 1);
    ASSERT_TRUE(waitPlaying(0, m_devices[0], 0));
    CColorControlWidget* panel = p->displayWidget()->videoWnd()->colorPanel();
    // Puts the four values on a known footing. Two sliders are then moved, and the contrast still
    // at 64 shows that moving one does not disturb another.
    panel->setCurrentColor(64, 64, 64, 64);
    panel->brightnessSlider()->setValue(90);
    panel->hueSlider()->setValue(20);
    EXPECT_TRUE(waitForGui(
        [] {
            // Zeroed on each poll, so a read that fills nothing in cannot look like the wanted 90,
            // 64 and 20.
            Olvar_ColorInfo color{};
            CGlobalLogic::Instance()->getVideoColorByWnd(0, &color);
            return color.nBrightness == 90 && color.nContrast == 64 && color.nHue == 20;
        },
        kBound));
}

TEST_F(RealPlayTest, ToursRunOverTheirWindowsAndStop)
{
    CRealPlayWidget* first = page(0);
    CRealPlayWidget* second = page(64);
    // No project is stored yet, so the button must end in the message and start nothing.
    first->onTriggerFunction(CVToolBtnPanel::Function_Tour);
    EXPECT_EQ(FancyMessageBox::Instance()->text(), "No tour projects");
    EXPECT_FALSE(CGlobalLogic::Instance()->isTouring());

    // Zeroing the structure leaves bValid at 0 in the entries beyond the two filled below, so they
    // do not count as videos.
    Olvar_ProjectInfo project{};
    qstrncpy(project.name, "yard", sizeof project.name);
    project.nStayTime = 5;
    project.nWindowMode = 9;
    for (int i = 0; i < 2; ++i) {
        project.videoList[i].bValid = 1;
        project.videoList[i].lDevID = m_devices[1];
        // Channels 1 and 2 go to windows 0 and 1, so a mix-up of window and channel numbers would
        // show.
        project.videoList[i].nChannel = i + 1;
    }
    ASSERT_GT(CGlobalLogic::Instance()->appendTourProject(&project), 0);
    ASSERT_EQ(CGlobalLogic::Instance()->getTourProjectCount(), 1);

    // Created after the failed attempt above, so the single status counted here belongs to the
    // real start.
    QSignalSpy firstStatus(first, &CRealPlayWidget::emitUpdateTourStatus);
    first->onTriggerFunction(CVToolBtnPanel::Function_Tour);
    ASSERT_EQ(firstStatus.size(), 1);
    EXPECT_TRUE(firstStatus.takeFirst().at(0).toBool());
    EXPECT_TRUE(CGlobalLogic::Instance()->isTouring());
    // The split comes from the project's nWindowMode; the test never sets it on the page.
    EXPECT_TRUE(waitForGui([&] { return first->GetRealPreviewWndCount() == 9; }, kBound));
    EXPECT_TRUE(waitPlaying(0, m_devices[1], 1));
    EXPECT_TRUE(waitPlaying(1, m_devices[1], 2));

    // The second page's button stops the first page's tour and takes its split
    // connection away.
    QSignalSpy secondStatus(second, &CRealPlayWidget::emitUpdateTourStatus);
    // A tour runs for one page at a time. While the first page's tour runs, this press just stops
    // it and reports false; it takes another press to start one on the second page.
    second->onTriggerFunction(CVToolBtnPanel::Function_Tour);
    EXPECT_FALSE(secondStatus.takeFirst().at(0).toBool());
    EXPECT_FALSE(CGlobalLogic::Instance()->isTouring());
    // Emitted by hand to show that the first page no longer listens: it stays at 9 windows and
    // does not go to 16.
    emit CGlobalLogic::Instance()->tourChangeWindowMode(16);
    EXPECT_EQ(first->GetRealPreviewWndCount(), 9);

    second->onTriggerFunction(CVToolBtnPanel::Function_Tour);
    EXPECT_TRUE(secondStatus.takeFirst().at(0).toBool());
    // The project's entries count from the page's base, so the video that played in window 0 now
    // plays in 64.
    EXPECT_TRUE(waitPlaying(64, m_devices[1], 1));
    EXPECT_EQ(CGlobalLogic::Instance()->playTourWidget(), second);
    second->onTriggerFunction(CVToolBtnPanel::Function_Tour);
    EXPECT_FALSE(CGlobalLogic::Instance()->isTouring());
    EXPECT_EQ(CGlobalLogic::Instance()->playTourWidget(), nullptr);
}

TEST_F(RealPlayTest, SavedViewsReopenTheirWindows)
{
    CRealPlayWidget* p = page(0);
    // Nothing plays on the page yet, and a view without a video is refused before it is stored.
    p->onViewSaved("empty");
    EXPECT_EQ(FancyMessageBox::Instance()->text(), "Could not add the view: no video is open");
    activate(p, 1);
    // Opening with 0 as the last argument moves the active window on, so the second call lands in
    // window 2 without another activate.
    p->onRealPlay(m_devices[0], 2, 0, 0);
    p->onRealPlay(m_devices[1], 3, 1, 0);
    ASSERT_TRUE(waitPlaying(1, m_devices[0], 2));
    ASSERT_TRUE(waitPlaying(2, m_devices[1], 3));

    QSignalSpy added(CGlobalLogic::Instance(), &CGlobalLogic::viewProjectAdded);
    // Armed before the button's function is triggered, because the result is read right after that
    // call returns.
    answerNextModal([](QWidget* modal) {
        auto* dialog = qobject_cast<CAddViewProjectDlg*>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->nameEdit()->setText("gate");
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    });
    p->onTriggerFunction(CVToolBtnPanel::Function_SaveView);
    EXPECT_EQ(FancyMessageBox::Instance()->text(), "View added");
    ASSERT_EQ(added.size(), 1);
    const int view = added.first().at(0).toInt();
    // The same name again, this time without the dialog, must be turned down by the page itself.
    p->onViewSaved("gate");
    EXPECT_EQ(FancyMessageBox::Instance()->text(), "Could not add the view: the name already exists");

    // Another page shows the view in its own windows; everything it showed before
    // stops.
    CRealPlayWidget* other = page(64);
    other->onRealPlay(m_devices[0], 0, 0, 0);
    // One window, so the 4 expected after the view opens can come only from the split saved with
    // it.
    other->SetRealPreviewWndCount(1);
    ASSERT_TRUE(waitPlaying(64, m_devices[0], 0));
    // The view's windows are placed relative to the page: 1 and 2 on the first page become 65 and
    // 66 here. The view has nothing for the first cell, so the video in window 64 ends.
    other->onPlayView(view);
    EXPECT_EQ(other->GetRealPreviewWndCount(), 4);
    EXPECT_TRUE(waitPlaying(65, m_devices[0], 2));
    EXPECT_TRUE(waitPlaying(66, m_devices[1], 3));
    EXPECT_EQ(streamOf(66), 1);
    EXPECT_EQ(playing(64).second, -1);
    // An id that was not handed out must end in a message.
    other->onPlayView(view + 100);
    EXPECT_EQ(FancyMessageBox::Instance()->text(), "Could not read the view information");
}

TEST_F(RealPlayTest, TalkRebootAndTimeSyncReachTheDevices)
{
    CRealPlayWidget* p = page(0);
    CGlobalData* data = CGlobalData::Instance();
    // One device talks at a time. Asking for a second one ends the first, asking for the same one
    // again ends the talk and leaves -1, and an id that is not in the list changes nothing.
    p->onTalk(m_devices[0]);
    EXPECT_EQ(data->GetTalkingDeviceID(), m_devices[0]);
    EXPECT_TRUE(data->GetDevice(m_devices[0])->bTalking);
    p->onTalk(m_devices[1]);
    EXPECT_EQ(data->GetTalkingDeviceID(), m_devices[1]);
    EXPECT_FALSE(data->GetDevice(m_devices[0])->bTalking);
    p->onTalk(m_devices[1]);
    EXPECT_EQ(data->GetTalkingDeviceID(), -1);
    EXPECT_FALSE(data->GetDevice(m_devices[1])->bTalking);
    p->onTalk(9999);
    EXPECT_EQ(data->GetTalkingDeviceID(), -1);

    // Each box is answered by the call just before it. The count of 1 expected after both requests
    // is the one from "Yes"; "No" must not add another.
    answerNextBox("No");
    p->onRebootDevice(m_devices[0]);
    answerNextBox("Yes");
    p->onRebootDevice(m_devices[0]);
    EXPECT_TRUE(waitForGui([&] { return m_sim->Reboots(0) == 1; }, kBound));
    EXPECT_EQ(m_sim->Reboots(1), 0);

    const int64_t now = std::time(nullptr);
    // A full day (86400 seconds) behind, far outside the 60 seconds allowed below, so the check
    // cannot pass on the old clock.
    m_sim->SetDeviceTime(1, now - 86400);
    QSignalSpy said(CGlobalLogic::Instance(), &CGlobalLogic::operatorMessage);
    p->onSynDeviceTime(m_devices[1]);
    EXPECT_TRUE(
        waitForGui([&] { return std::llabs(m_sim->DeviceTime(1) - std::time(nullptr)) < 60; }, kBound));
    // The operator hears that it was done.
    EXPECT_TRUE(waitForGui(
        [&] {
            return std::any_of(said.cbegin(), said.cend(), [](const QList<QVariant>& m) {
                return m.at(0).toString() ==
                       QStringLiteral("cam1: the device's time is set to this computer's time");
            });
        },
        kBound));
    // Set back again, or the group call would find the clock already right and prove nothing.
    m_sim->SetDeviceTime(1, now - 86400);
    p->onSyncDeviceTimeByGroup(0);
    EXPECT_TRUE(
        waitForGui([&] { return std::llabs(m_sim->DeviceTime(1) - std::time(nullptr)) < 60; }, kBound));
}

TEST_F(RealPlayTest, CaptureKeepsItsPictureOnlyWhenSaved)
{
    // Creates the manager, which has to be there to show the capture dialog when the engine
    // reports a picture.
    CFuncWidgetManager::Instance();
    ASSERT_TRUE(QDir().mkpath(home() + "/snapshots"));
    CGlobalLogic::Instance()->setCapturePath(home() + "/snapshots");
    CRealPlayWidget* p = page(128);
    // A snapshot needs a decoded picture, which the engine announces with its size; a cell that
    // already paints its playing state may have none yet.
    QSignalSpy sized(CGlobalLogic::Instance(), &CGlobalLogic::resolutionChanged);
    p->onRealPlay(m_devices[0], 1, 0, 1);
    ASSERT_TRUE(waitPlaying(128, m_devices[0], 1));
    ASSERT_TRUE(waitForGui(
        [&] {
            return std::any_of(sized.cbegin(), sized.cend(),
                               [](const QList<QVariant>& s) { return s.at(0).toInt() == 128; });
        },
        kBound));
    for (bool save : {true, false}) {
        QString shown;
        // Set as the last step of the answer, so once the wait sees it, the path in shown is
        // complete. If the window is not a capture dialog it stays false and the outer check ends
        // the test.
        bool answered = false;
        answerNextModal(
            [&](QWidget* modal) {
                auto* dialog = qobject_cast<CCaptureDialog*>(modal);
                ASSERT_NE(dialog, nullptr);
                shown = dialog->savePathEdit()->text() + "/" + dialog->pictureGroup()->title();
                QTest::mouseClick(save ? dialog->saveButton() : dialog->cancelButton(), Qt::LeftButton);
                answered = true;
            },
            kBound);
        p->onCapture(-1);
        p->onCapture(0);
        ASSERT_TRUE(waitForGui([&] { return answered; }, kBound))
            << FancyMessageBox::Instance()->text().toStdString();
        EXPECT_TRUE(shown.endsWith(".bmp"));
        // The path is put together from what the dialog displayed, so this also proves that folder
        // and title name the real file. It must exist after Save and be gone after Cancel.
        EXPECT_EQ(QFile::exists(shown), save) << shown.toStdString();
    }
}

// A recorder whose channel rows the live view's tree shows, connected before the page opens.
class LiveTreeDragTest : public ClientEngineTest
{
protected:
    void SetUp() override
    {
        ClientEngineTest::SetUp();
        m_device = addConnectedRecorder(kChannels, "recorder");
        ASSERT_GT(m_device, 0);
    }

    void TearDown() override
    {
        // The page is released before the manager and the engine it works with.
        m_page.reset();
        CFuncWidgetManager::Uninstance();
        ClientEngineTest::TearDown();
    }

    QStandardItem* channel(int n) const
    {
        return CModelManager::Instance()->findChannelItem(ModelType_DeviceTreeNormal, m_device, n,
                                                          DeviceTreeItemType_Channel);
    }

    long m_device = 0;
    std::unique_ptr<CRealPlayWidget> m_page;
};

TEST_F(LiveTreeDragTest, AChannelDraggedFromTheTreeOntoACellOpensInThatCell)
{
    m_page = std::make_unique<CRealPlayWidget>(nullptr, 0);
    CRealPlayWidget* p = m_page.get();
    p->resize(1000, 700);
    p->show();
    // Row positions and childAt below depend on a window that is laid out and on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(p));
    CDeviceTreeView* view = p->deviceTreeWidget()->deviceTree()->treeView();
    // Where a row shows once the tree laid it out (expanding is animated).
    auto placeOf = [view](QStandardItem* row) {
        // The place is measured again on each poll, and it counts once the point leads back to the
        // same row. A single measurement could hit a neighbour while the tree is still moving.
        view->scrollTo(row->index());
        QPoint at;
        EXPECT_TRUE(waitForGui(
            [&] {
                at = view->visualRect(row->index()).center();
                return view->indexAt(at) == row->index();
            },
            kBound));
        return at;
    };
    // Another row is selected first, so the checks at the end can tell a selection that moved from
    // one that grew into a range.
    QStandardItem* other = channel(1);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, placeOf(other));
    EXPECT_TRUE(view->selectionModel()->isSelected(other->index())) << "a single click selects";

    QStandardItem* item = channel(2);
    const QPoint from = placeOf(item);
    CVideoWnd* grid = p->displayWidget()->videoWnd();
    // Cell 3 is not the active one, so a drop that wrongly went to the active window would open in
    // window 0 and be noticed.
    QWidget* cell = grid->GetVideoWidget(grid->GetHWND(3));
    ASSERT_TRUE(cell);
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, from);
    // Just past the distance from which Qt takes a movement for a drag; anything shorter would
    // stay a click.
    QTest::mouseMove(view->viewport(), from + QPoint(QApplication::startDragDistance() + 2, 0));
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, from);
    // The test platform ends a drag at once; the drag the page made is carried to the cell as the
    // window system brings one, to the widget under the point that takes drops.
    const QList<QDrag*> drags = p->findChildren<QDrag*>();
    ASSERT_FALSE(drags.isEmpty()) << "the move made a drag";
    QMimeData* data = drags.last()->mimeData();
    const QPoint onPage = cell->mapTo(p, cell->rect().center());
    QWidget* target = p->childAt(onPage);
    // childAt gives the innermost widget, which need not take drops itself. The search climbs to
    // the nearest ancestor that does, as a real drop would, and ends with null if there is none.
    while (target && !target->acceptDrops())
        target = target->parentWidget();
    ASSERT_TRUE(target);
    // Drag events carry positions in the receiver's own coordinates, so the point is converted
    // from the page to the target.
    const QPoint at = target->mapFrom(p, onPage);
    // Enter, move and drop follow in the order of a real drag, and all three carry the mime data
    // of the drag the tree made, so the test covers its content too.
    QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDragMoveEvent move(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    EXPECT_TRUE(move.isAccepted()) << "a cell takes the channel";
    QDropEvent drop(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    // This fixture does not derive from RealPlayTest and cannot reach the helper there.
    auto playing = [](int window) {
        int device = 0;
        int channel = -1;
        if (CGlobalLogic::Instance()->getWindowChannelInfo(window, &device, &channel) <= 0)
            return std::pair{0, -1};
        return std::pair{device, channel};
    };
    // The id is held as a long here, and the cast makes both pairs the same type for the
    // comparison.
    EXPECT_TRUE(waitForGui([&] { return playing(3) == std::pair{int(m_device), 2}; }, kBound));
    EXPECT_EQ(playing(0).second, -1) << "the active window is not the one opened";
    EXPECT_EQ(p->GetActiveWndNo(), 3);
    EXPECT_TRUE(view->selectionModel()->isSelected(item->index())) << "the dragged row, not a range";
    EXPECT_FALSE(view->selectionModel()->isSelected(other->index()));
}

} // namespace
