/*
 * Operates the running program as a person at the screen would. The options choose a list of
 * steps, each a name, a condition and an action; a timer asks for the current condition, and once
 * it holds the action clicks, types or takes a picture, which leads to the next condition. Steps
 * build on what earlier ones left behind, so their order counts. The first failure or timeout ends
 * the application with code 1. Result, cut texts, log path and start time are static, so they can
 * be read after the session object has gone.
 */
#include "COperatorSession.h"

#include "CKorviPaths.h"
#include "CLockFile.h"
#include "HevloRunType.h"
#include "OlvarClient.h"

#include "alarm/CAlarmGlobalConfigWidget.h"
#include "app/CFuncWidgetManager.h"
#include "core/CGlobalLogic.h"
#include "core/COperationLog.h"
#include "core/CSqlLogManager.h"
#include "core/RecordDrives.h"
#include "devconfig/CConfigPageBase.h"
#include "devconfig/CDeviceConfigPanel.h"
#include "devconfig/CDeviceConfigWidget.h"
#include "devconfig/alarm/CVDMotionDetect.h"
#include "devconfig/network/CNetworkConfig.h"
#include "devconfig/storage/CDiskConfig.h"
#include "devconfig/users/CUserManagerConfig.h"
#include "devmgr/CDeviceEditDlg.h"
#include "devmgr/CDeviceManagerWidget.h"
#include "emap/CEMapView.h"
#include "emap/CEMapWidget.h"
#include "emap/CEditMapSources.h"
#include "emap/CMapScene.h"
#include "emap/MyMimeData.h"
#include "ini/CMainIni.h"
#include "kit/CButtonPanel.h"
#include "kit/CDeviceTreeWidget.h"
#include "kit/CModelManager.h"
#include "kit/CMyFilterTreeView.h"
#include "kit/CSearchDeviceThread.h"
#include "kit/CVToolBtnPanel.h"
#include "kit/FancyMessageBox.h"
#include "kit/FunctionWidget.h"
#include "kit/TextFit.h"
#include "live/CRealPlayWidget.h"
#include "live/CRecordSettings.h"
#include "log/CLogInfoClient.h"
#include "log/CLogInfoDevice.h"
#include "log/CLogInfoWidget.h"
#include "mainwnd/CDesktopInfoTipWidget.h"
#include "mainwnd/CKorviMainWidget.h"
#include "mainwnd/CLoginDlg.h"
#include "mainwnd/CMainTab.h"
#include "mainwnd/CMainTabBar.h"
#include "playback/CPlaybackRecordList.h"
#include "playback/CPlaybackSearchDevice.h"
#include "playback/CPlaybackSearchLocal.h"
#include "playback/CPlaybackWidget.h"
#include "playback/PlaybackTypes.h"
#include "recordplan/CHevloDeviceSetItem.h"
#include "recordplan/CHevloDeviceSetWidget.h"
#include "recordplan/CHevloDiskSetWidget.h"
#include "recordplan/CHevloTimeSetWidget.h"
#include "recordplan/CHevloWidget.h"
#include "recordplan/HevloStates.h"
#include "tvwall/CDecCofingPanel.h"
#include "tvwall/CInputDialog.h"
#include "tvwall/QTVWall.h"
#include "tvwall/QTVWallScene.h"
#include "videownd/CCommandButton.h"
#include "videownd/CDisplayWidget.h"
#include "videownd/CMonitorWidget.h"
#include "videownd/CPtzCtrlPanel.h"
#include "videownd/CVideoWidget.h"
#include "videownd/CVideoWnd.h"
#include "videownd/QSubWidget.h"

#include <QToolButton>

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QDirIterator>
#include <QDropEvent>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSlider>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <signal.h>

namespace {
// The pause between two looks at the current step's condition. Conditions run this often, so they
// should be quick and may be asked many times.
constexpr int kPollMs = 100;
// For the window system's small tools.
constexpr int kToolBoundMs = 10000;
// Generous: the machine may be loaded, and the wizard's countdown alone takes its configured time.
constexpr qint64 kStepBoundMs = 90000;
// A freshly shown window needs a moment to be painted before its picture is taken.
constexpr int kSettleMs = 600;
// The live view is split into sixteen windows, all showing the demo recorder's sixteen channels.
constexpr int kLiveWindows = 16;
// Also the mark by which the recorder is recognised: the first added device with at least this
// many channels is taken for it.
constexpr int kRecorderChannels = 16;
// The recorder's channel the operator double-clicks in the live view's device tree.
constexpr int kTreeChannel = 1;
// The recorder's channel the record plan records.
constexpr int kPlanChannel = 2;
// How long a recording is watched growing before it is stopped.
constexpr qint64 kRecordingMs = 3000;
// Windows spread over the grid whose pictures are compared with their idle face; the first window may
// still show the device that an earlier page logged in.
constexpr int kCheckedCells[] = {3, 6, 9, 12, 15};
// The checked windows that must have been idle before the device was played.
constexpr int kMinIdleCells = 3;
// A pixel differs when its colour channels moved this much together, and a window shows video when
// this share of its pixels differs from the idle face.
constexpr int kPixelDelta = 48;
// A move of 16 in each of the three channels sums to 48 and does not count yet, 49 does. In a
// window of 100 by 100 pixels 2000 such pixels are enough.
constexpr int kVideoSharePercent = 20;
// The network tabs the operator visits, in their order.
constexpr int kNetworkTabs = 3;
// A device subscribes to alarms just after its login; devsim reports motion again at this pace until
// an alarm arrives.
constexpr qint64 kMotionRepeatMs = 2000;
// The ONVIF devsim of the ONVIF walk serves an H.264 camera and an H.265 one.
constexpr int kOnvifCameras = 2;
// The alarm list's column of the device's name.
constexpr int kAlarmDeviceColumn = 4;

// The configuration window's page of that id, or the page of that class inside it.
template <typename T> T* configPage(int id)
{
    // Null comes back at each stage that is missing: no configuration window, no page of that id,
    // or no widget of that class in it. Conditions can therefore ask before the page exists.
    auto* window = qobject_cast<CDeviceConfigWidget*>(
        CFuncWidgetManager::Instance()->getFuncWidget(Widget_DeviceConfig));
    QWidget* page = window != nullptr ? window->page(id) : nullptr;
    // The page itself is tried first, because findChild looks only at descendants and would miss
    // it.
    if (auto* typed = qobject_cast<T*>(page))
        return typed;
    return page != nullptr ? page->findChild<T*>() : nullptr;
}
} // namespace

// Stays false until the question of the last steps is about to be answered, and fail() sets it
// back. A run that stops half-way thus never counts as passed.
bool COperatorSession::s_passed = false;
// Cut texts do not end the walk; they are collected here, each once, for whoever judges the run at
// its end.
QStringList COperatorSession::s_cutTexts;
// Filled just before the program closes; while it is empty, logoutLogged() answers false.
QString COperatorSession::s_logFile;
QDateTime COperatorSession::s_started;

// Only prepares the walk: the first look at a step comes from the timer, so nothing happens before
// the event loop runs.
COperatorSession::COperatorSession(const Options& options, QObject* parent)
    : QObject(parent), m_options(options), m_timer(new QTimer(this))
{
    // One second early, so a record whose time is cut to whole seconds is not taken for one from
    // before the session.
    s_started = QDateTime::currentDateTime().addSecs(-1);
    QDir().mkpath(m_options.screens);
    // The choice goes by rank: a cloud user wins over an ONVIF simulator, that over the brief
    // walk, and the full local walk is what remains.
    m_steps = !m_options.cloudUser.isEmpty() ? cloudSteps()
              : m_options.onvifDevsim > 0    ? onvifSteps()
              : m_options.brief              ? briefSteps()
                                             : localSteps();
    connect(m_timer, &QTimer::timeout, this, &COperatorSession::poll);
    m_timer->start(kPollMs);
    // The clock measures from the last passed step, so it starts together with the first one.
    m_stepClock.start();
}

// Shared by the walks with a local account. The user name is left as the dialog offers it and only
// the password is typed.
COperatorSession::Step COperatorSession::loginStep()
{
    return {QStringLiteral("the login dialog shows"),
            [] { return visibleWidget(QStringLiteral("LoginDlg")) != nullptr; },
            [this] {
                screenshot(QStringLiteral("login"));
                auto* login = qobject_cast<CLoginDlg*>(visibleWidget(QStringLiteral("LoginDlg")));
                // Typing adds to what the field holds, so a prefilled password would spoil the
                // entry.
                login->passwordEdit()->clear();
                QTest::keyClicks(login->passwordEdit(), QString::fromUtf8(m_options.password));
                later([login] { QTest::mouseClick(login->acceptButton(), Qt::LeftButton); });
            }};
}

// The walk over data that the full walk left behind: the devices are already added and the record
// drive is chosen, so neither is done again. It looks at the toast over a maximised window, at
// video, a recording, playback and the state after a restart.
QList<COperatorSession::Step> COperatorSession::briefSteps()
{
    QList<Step> steps = {
        loginStep(),
        {QStringLiteral("the main window shows its home page"),
         [] { return visibleWidget(QStringLiteral("MainWindow")) != nullptr; },
         [this] {
             // The full walk added the devices already.
             if (QWidget* wizard = visibleWidget(QStringLiteral("CWizardDlg")))
                 wizard->close();
             screenshot(QStringLiteral("home"));
         }},
        openFromHome(QStringLiteral("the device manager page opens"), QStringLiteral("Device Manager")),
        {QStringLiteral("the device manager lists the devices"),
         [this] {
             // Both are needed: the page can be in sight before the devices have been read.
             return visibleAnywhere(QStringLiteral("MainWidget_CDeviceManagerWidget")) != nullptr &&
                    addedDevices() >= m_options.devices;
         },
         [this] {
             screenshot(QStringLiteral("device-manager"));
             auto* window = qobject_cast<CKorviMainWidget*>(visibleWidget(QStringLiteral("MainWindow")));
             if (window == nullptr)
                 return fail(QStringLiteral("no main window to maximise"));
             // Maximising takes the window manager some time, so the result is awaited in the next
             // step.
             window->tabBar()->setMaxWindow(true);
         }},
        {QStringLiteral("the main window is maximised"),
         [] {
             auto* window = qobject_cast<CKorviMainWidget*>(visibleWidget(QStringLiteral("MainWindow")));
             // The window must also be active again, or the toast would be judged against a
             // stacking order that is still changing.
             return window != nullptr && window->tabBar()->isMaximized() && window->isActiveWindow();
         },
         [] {
             // Nothing is ticked: the page says so in a toast.
             FancyMessageBox::Instance()->clear();
             // With no row ticked this removes nothing, and the answer is the toast wanted here.
             // The one before was cleared, so a visible toast belongs to this click.
             clickButton(visibleAnywhere(QStringLiteral("MainWidget_CDeviceManagerWidget")),
                         QStringLiteral("Remove"));
         }},
        {QStringLiteral("the toast shows over the maximised main window"),
         [] {
             FancyMessageBox* toast = FancyMessageBox::Instance();
             // Waits for the end of the fade-in, so the picture shows the toast at full strength.
             return toast->isVisible() && toast->opacity() >= 1.0;
         },
         [this] {
             screenshot(QStringLiteral("maximised-toast"));
             QWidget* window = visibleWidget(QStringLiteral("MainWindow"));
             const QList<WId> stack = stackingOrder();
             // The list runs from bottom to top, so the toast needs the higher index. With the
             // stack main window, toast the test is 1 < 0 and passes; a toast that is not listed
             // gives -1 and fails too.
             if (stack.indexOf(FancyMessageBox::Instance()->winId()) < stack.indexOf(window->winId()))
                 return fail(QStringLiteral("the toast is stacked below the maximised main window"));
             // Back to normal size, as the following steps expect the window.
             qobject_cast<CKorviMainWidget*>(window)->tabBar()->setMaxWindow(false);
         }},
        openFromHome(QStringLiteral("the live view opens"), QStringLiteral("Monitor")),
        {QStringLiteral("the live view shows"), [] { return livePage() != nullptr; },
         [this] {
             Olvar_DeviceInfo device{};
             // The call answers 1 when it delivered a device; with any other answer the zeroed
             // structure would be played.
             if (CGlobalLogic::Instance()->GetFirstDeviceInfo(&device, 0) != 1)
                 return fail(QStringLiteral("no device to watch"));
             // The 1 asks for the sub stream, by the numbering that the ONVIF steps use as well: 0
             // is main, 1 is sub.
             livePage()->onPlayDevice(device.ID, 1);
         }},
        {QStringLiteral("a live window shows video"), [] { return playingWindows() > 0; },
         [this] { screenshot(QStringLiteral("live-view")); }},
    };
    // The full walk chose the record drive.
    steps << manualRecordSteps();
    steps << openFromHome(QStringLiteral("the playback page opens"), QStringLiteral("Playback"))
          << Step{QStringLiteral("the playback page shows"), [] { return playbackPage() != nullptr; },
                  [this] { screenshot(QStringLiteral("playback")); }};
    // Last before the close: the live view it opens is one more page, which the steps above do not
    // expect.
    steps << restartSteps();
    // Closing the window ends the program, so nothing can follow these steps.
    return steps << logoutSteps();
}

// The full walk, from an installation without devices. The list holds the backbone, from the
// wizard over device manager, logs, configuration and map to playback and backup. Larger sections
// are then inserted before named steps or appended at the end.
QList<COperatorSession::Step> COperatorSession::localSteps()
{
    QList<Step> steps = {
        loginStep(),
        {QStringLiteral("the main window shows its home page"),
         [] { return visibleWidget(QStringLiteral("MainWindow")) != nullptr; },
         [this] { screenshot(QStringLiteral("home")); }},
        {QStringLiteral("the wizard offers to add devices"),
         [] { return visibleWidget(QStringLiteral("CWizardDlg")) != nullptr; },
         [this] {
             screenshot(QStringLiteral("wizard"));
             QWidget* wizard = visibleWidget(QStringLiteral("CWizardDlg"));
             // The wizard's button opens a modal question, so the click is queued; see later().
             later([wizard] { clickButton(wizard, QStringLiteral("OK")); });
         }},
        {QStringLiteral("the address change is confirmed"),
         [] {
             // The countdown window can be the active modal widget as well and is ruled out by its
             // name, so it is not taken for the question.
             return QApplication::activeModalWidget() != nullptr &&
                    QApplication::activeModalWidget()->objectName() != QStringLiteral("CWaitingWidget");
         },
         [this] {
             screenshot(QStringLiteral("confirm"));
             QWidget* box = QApplication::activeModalWidget();
             // The check reports its own failure, so nothing has to be done here when it answers
             // false.
             if (questionOnTop(box))
                 later([box] { clickButton(box, QStringLiteral("Yes")); });
         }},
        {QStringLiteral("the countdown runs"),
         [] { return visibleWidget(QStringLiteral("CWaitingWidget")) != nullptr; },
         [this] { screenshot(QStringLiteral("countdown")); }},
        {QStringLiteral("the wizard added the simulated devices"),
         [this] {
             // The countdown must have gone and all devices must be there; either alone could hold
             // while the wizard is still working.
             return visibleWidget(QStringLiteral("CWaitingWidget")) == nullptr &&
                    addedDevices() >= m_options.devices;
         },
         [this] { screenshot(QStringLiteral("devices-added")); }},
        {QStringLiteral("the device manager page shows"),
         [] { return visibleAnywhere(QStringLiteral("MainWidget_CDeviceManagerWidget")) != nullptr; },
         [this] {
             // One device leaves, to come back through the add dialog.
             auto* page = qobject_cast<CDeviceManagerWidget*>(
                 visibleAnywhere(QStringLiteral("MainWidget_CDeviceManagerWidget")));
             QStandardItemModel* added = CModelManager::Instance()->getModel(ModelType_DeviceListAdded);
             // The last row is taken; with an empty list this is -1 and the test below ends the
             // walk instead of reading a missing row.
             const int last = added->rowCount() - 1;
             Olvar_DeviceInfo device;
             if (last < 0 || CGlobalLogic::Instance()->getDeviceInfo(
                                 added->item(last, 0)->data(NIDRole).toInt(), &device) <= 0)
                 return fail(QStringLiteral("no added device to take out"));
             // A copy of the address, name, port and password, kept because the program forgets
             // the device and the add dialog is filled from this later.
             m_readd = device;
             // Ticked in the model, which the page shows; only the button itself is clicked with
             // the mouse.
             added->item(last, 0)->setCheckState(Qt::Checked);
             later([page] { clickButton(page, QStringLiteral("Remove")); });
         }},
        questionAnsweredByReturn(QStringLiteral("the remove question has the keyboard"),
                                 QStringLiteral("device-remove-question"), [] {}),
        {QStringLiteral("the device is removed"),
         [this] {
             Olvar_DeviceInfo device;
             // Two signs together: the question has closed, and a lookup by the old id finds
             // nothing more.
             return QApplication::activeModalWidget() == nullptr &&
                    CGlobalLogic::Instance()->getDeviceInfo(m_readd.ID, &device) <= 0;
         },
         [] {
             clickButton(visibleAnywhere(QStringLiteral("MainWidget_CDeviceManagerWidget")),
                         QStringLiteral("IPv4 Search"));
         }},
        {QStringLiteral("the LAN search finds the removed device"),
         [] {
             // The new search lists only the device that is no longer added.
             return !CFuncWidgetManager::Instance()->getSearchThread()->isRunning() &&
                    CModelManager::Instance()->getModel(ModelType_DeviceListSearched)->rowCount() == 1;
         },
         [this] {
             screenshot(QStringLiteral("device-manager"));
             QWidget* page = visibleAnywhere(QStringLiteral("MainWidget_CDeviceManagerWidget"));
             later([page] { clickButton(page, QStringLiteral("Manual Add")); });
         }},
        {QStringLiteral("the add device dialog shows"),
         [] {
             // Checked by object name, so that a message box that happens to be open is not used
             // as the dialog.
             return QApplication::activeModalWidget() != nullptr &&
                    QApplication::activeModalWidget()->objectName() ==
                        QStringLiteral("BoxDialog_CDeviceEditDlg");
         },
         [this] {
             auto* dialog = qobject_cast<CDeviceEditDlg*>(QApplication::activeModalWidget());
             // Clears first and then sends single keys, so validators and change signals of the
             // field act as for a person typing.
             const auto type = [](QLineEdit* edit, const QString& text) {
                 edit->clear();
                 QTest::keyClicks(edit, text);
             };
             type(dialog->field(QStringLiteral("IPorDomain")), QString::fromUtf8(m_readd.IP));
             type(dialog->field(QStringLiteral("DeviceName")), QString::fromUtf8(m_readd.name));
             type(dialog->field(QStringLiteral("Port")), QString::number(m_readd.port));
             type(dialog->field(QStringLiteral("Password")), QString::fromUtf8(m_readd.password));
             // The fields get time to be painted before the picture. The dialog is still modal
             // then, and the timer fires inside its own event loop.
             QTimer::singleShot(kSettleMs, this, [this, dialog] {
                 screenshot(QStringLiteral("add-device-dialog"));
                 later([dialog] { clickButton(dialog, QStringLiteral("OK")); });
             });
         }},
        {QStringLiteral("the dialog added the device"),
         [this] {
             // The device count has to be back at its old value and the dialog closed; a refused
             // device would leave the dialog open and let the step time out.
             return QApplication::activeModalWidget() == nullptr && addedDevices() >= m_options.devices;
         },
         [this] {
             screenshot(QStringLiteral("device-manager-added"));
             // Back to the home page, whose Log button the operator presses.
             auto* window = qobject_cast<CKorviMainWidget*>(visibleWidget(QStringLiteral("MainWindow")));
             if (window == nullptr)
                 return fail(QStringLiteral("no main window"));
             // The home page is selected directly, and the press on its button follows in the next
             // turn of the event loop, once the page is the current one.
             window->onSelectedFuction(Widget_Home);
             later([window] { clickFunction(window, QStringLiteral("Log")); });
         }},
        {QStringLiteral("the log page opens"), [] { return logPage() != nullptr; },
         [] { later([] { logPage()->clientTab()->searchButton()->click(); }); }},
        {QStringLiteral("the client log shows the operator's records"),
         [] {
             CLogInfoClient* client = logPage()->clientTab();
             // A search that is still running may show some rows already, so its end is awaited
             // too. The rows come from what this walk did before.
             return !client->searching() && client->rows()->rowCount() > 0;
         },
         [this] {
             screenshot(QStringLiteral("log-client"));
             later([] { logPage()->tabs()->setCurrentIndex(1); });
         }},
        {QStringLiteral("the device log tab shows"), [] { return logPage()->deviceTab()->isVisible(); },
         [] { later([] { logPage()->deviceTab()->searchButton()->click(); }); }},
        // Only devices something logged in offer their log; without any the tab says so.
        {QStringLiteral("the device log answers"),
         [] {
             const QString toast = FancyMessageBox::Instance()->text();
             // Three outcomes count as an answer: rows, no device to ask, or a device without
             // entries. Anything else leaves the step waiting until its time is up.
             return logPage()->deviceTab()->rows()->rowCount() > 0 ||
                    toast == QStringLiteral("There is no device") || toast == QStringLiteral("No logs");
         },
         [this] {
             screenshot(QStringLiteral("log-device"));
             auto* window = qobject_cast<CKorviMainWidget*>(visibleWidget(QStringLiteral("MainWindow")));
             if (window == nullptr)
                 return fail(QStringLiteral("no main window"));
             // The wizard's devices log in when first used, as a double click in the live view would.
             Olvar_DeviceInfo device{};
             if (CGlobalLogic::Instance()->GetFirstDeviceInfo(&device, 0) != 1)
                 return fail(QStringLiteral("no device to configure"));
             // Playing makes the device log in, and the next step waits for exactly that in the
             // configuration tree.
             CGlobalLogic::Instance()->playDevice(device.ID, 0, 0, 1, 0);
             window->onSelectedFuction(Widget_Home);
             later([window] { clickFunction(window, QStringLiteral("Device Config")); });
         }},
        {QStringLiteral("the logged-in recorder stands in the configuration tree with its sixteen channels"),
         [] {
             const QModelIndex recorder = configTreeDevice();
             // The number of rows is compared too, since the recorder's channels belong under it
             // before the walk goes on.
             return recorder.isValid() && recorder.model()->rowCount(recorder) == kRecorderChannels;
         },
         [] { clickConfigTreeDevice(); }},
        {QStringLiteral("the panel offers the system page"),
         [] {
             CDeviceConfigPanel* panel = configWindow()->panel();
             // The panel must be enabled and the button in sight. The group number and the page id
             // together name one button.
             return panel->isEnabled() && panel->group(3)->button(Widget_DeviceSystemConfig)->isVisible();
         },
         [this] {
             screenshot(QStringLiteral("device-config"));
             QAbstractButton* button = configWindow()->panel()->group(3)->button(Widget_DeviceSystemConfig);
             later([button] { QTest::mouseClick(button, Qt::LeftButton); });
         }},
        {QStringLiteral("the system page has loaded"),
         [] {
             QWidget* page = configWindow()->page(Widget_DeviceSystemConfig);
             return page->isVisible() && page->isEnabled();
         },
         [this] {
             QWidget* page = configWindow()->page(Widget_DeviceSystemConfig);
             auto* standby = page->findChild<QLineEdit*>(QStringLiteral("lineEditStandbyTime"));
             // With the old value selected, the typed 15 replaces it instead of being appended.
             standby->selectAll();
             QTest::keyClicks(standby, QStringLiteral("15"));
             // Connected before Apply is pressed, so the answer cannot come unheard. Answers for
             // other pages are passed over by their type.
             connect(CGlobalLogic::Instance(), &CGlobalLogic::deviceConfigSaved, this,
                     [this](long, int, int type, int result) {
                         if (type == DeviceConfig_System)
                             m_systemSaved = result;
                     });
             // The order is picture, then Apply, so the picture shows the typed value before the
             // save can change the page.
             QTimer::singleShot(kSettleMs, this, [this, page] {
                 screenshot(QStringLiteral("system-page"));
                 later([page] { clickButton(page, QStringLiteral("Apply")); });
             });
         }},
        {QStringLiteral("the device took the system page"), [this] { return m_systemSaved != 0; },
         [this] {
             // 0 means that no answer has come, which the condition already excludes; a negative
             // value is a refusal and is reported with its number.
             if (m_systemSaved < 0)
                 fail(QStringLiteral("the device refused the system page: %1").arg(m_systemSaved));
         }},
        {QStringLiteral("the recorder's first channel is chosen for its encoding"),
         [] { return configTreeDevice().isValid(); },
         [] {
             // The device's page is left first, then the recorder is opened in the tree and its
             // first row clicked.
             configWindow()->onReturnMainPanel();
             auto* tree = configWindow()->findChild<QTreeView*>();
             tree->expand(configTreeDevice());
             const QModelIndex channel = tree->model()->index(0, 0, configTreeDevice());
             // visualRect gives a place relative to the viewport; without scrolling there the
             // centre could lie outside it and the click would hit nothing.
             tree->scrollTo(channel);
             QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(channel).center());
         }},
        {QStringLiteral("the panel offers the encode page"),
         [] {
             CDeviceConfigPanel* panel = configWindow()->panel();
             // Bound to channel 0 tells that the click on the channel has arrived; before it the
             // panel offers its pages for the recorder as a whole.
             return configWindow()->boundChannel() == 0 && panel->isEnabled() &&
                    panel->group(3)->button(Widget_DeviceEncodeConfig)->isVisible();
         },
         [] {
             QAbstractButton* button = configWindow()->panel()->group(3)->button(Widget_DeviceEncodeConfig);
             later([button] { QTest::mouseClick(button, Qt::LeftButton); });
         }},
        {QStringLiteral("the encode page shows the device's bit rates"),
         [] {
             QWidget* section = configWindow()->page(Widget_DeviceEncodeConfig);
             auto* rates = section->findChild<QComboBox*>(QStringLiteral("comboBoxBitRateExtra"));
             // Both bit rate lists must have entries, because the page can be in sight before its
             // boxes are filled.
             return section->isVisible() && rates->isVisible() && rates->count() > 0 &&
                    section->findChild<QComboBox*>(QStringLiteral("comboBoxBitRateMain"))->count() > 0;
         },
         [this] { screenshot(QStringLiteral("encode-page")); }},
        {QStringLiteral("the configuration panel is back"), [] { return true; },
         [] { configWindow()->onReturnMainPanel(); }},
        {QStringLiteral("the panel offers video detection"),
         [] {
             CDeviceConfigPanel* panel = configWindow()->panel();
             // Group 4 holds the alarm pages.
             return panel->isVisible() && panel->isEnabled() &&
                    panel->group(4)->button(Widget_DeviceVideoDetect)->isVisible();
         },
         [] {
             QAbstractButton* button = configWindow()->panel()->group(4)->button(Widget_DeviceVideoDetect);
             later([button] { QTest::mouseClick(button, Qt::LeftButton); });
         }},
        {QStringLiteral("the motion detection page has loaded"),
         [] {
             // The page sits inside a section, so it is searched there; it is ready when it is
             // visible and enabled.
             auto* page = configWindow()->page(Widget_DeviceVideoDetect)->findChild<CVDMotionDetect*>();
             return page != nullptr && page->isVisible() && page->isEnabled();
         },
         [this] { screenshot(QStringLiteral("motion-detection")); }},
        openFromHome(QStringLiteral("the map page is opened from home"), QStringLiteral("Map")),
        {QStringLiteral("the map page shows"), [] { return mapPage() != nullptr; },
         [this] {
             // The picture lies in the session's own data folder, as a file the operator chose would.
             const QString plan = CKorviPaths::DataRoot() + QStringLiteral("/floor-plan.png");
             // Drawn anew in each run, so the walk needs no picture from elsewhere; a failure to
             // write it is reported with the path.
             if (!drawFloorPlan(plan))
                 return fail(QStringLiteral("cannot draw ") + plan);
             later([this, plan] {
                 // The dialog lives on the stack of this queued call. Everything that refers to
                 // it, the connection and the timer below, is tied to its life and ends with it.
                 CEditMapSources dialog;
                 dialog.setFile(plan);
                 QTest::keyClicks(dialog.nameEdit(), QStringLiteral("Ground floor"));
                 connect(&dialog, &CEditMapSources::addMap, mapPage(),
                         qOverload<const QString&, const QString&>(&CEMapWidget::onMapAdded));
                 // Set before exec() and fired inside it, since exec() does not return until the
                 // dialog is closed. OK is what closes it.
                 QTimer::singleShot(kSettleMs, &dialog, [this, &dialog] {
                     screenshot(QStringLiteral("add-map-dialog"));
                     clickButton(&dialog, QStringLiteral("OK"));
                 });
                 dialog.exec();
             });
         }},
        {QStringLiteral("the new map is shown"),
         [] { return mapPage() != nullptr && mapPage()->mapView()->currentScene() != nullptr; },
         [this] {
             // A channel dragged from the device tree onto the map in edit mode becomes a camera.
             CEMapWidget* page = mapPage();
             CEMapView* view = page->mapView();
             // Dropping works in edit mode only as the walk uses it: this click turns editing on
             // and the one after the drop turns it off again.
             view->editButton()->click();
             QStandardItemModel* channels = CModelManager::Instance()->getModel(ModelType_DeviceTreeNormal);
             QModelIndexList found;
             // Looks for one channel first and for one device second, each added at the end of the
             // list. The first entry is thus a channel when there is one and a device otherwise.
             for (const int kind : {DeviceTreeItemType_Channel, DeviceTreeItemType_Device})
                 found << channels->match(channels->index(0, 0), NodeTypeRole, kind, 1,
                                          Qt::MatchRecursive | Qt::MatchExactly);
             if (!found.isEmpty())
                 page->onChannelItemLClicked(found.first());
             // The page can give no payload; then nothing is dropped and the next step times out
             // on an empty map. The unique_ptr frees it after the drop, as the events do not take
             // ownership.
             if (const std::unique_ptr<MyMimeData> payload{page->channelPayload()}) {
                 // The target is a point of the scene, turned into viewport coordinates, so the
                 // camera lands on the same spot of the map however the view is scrolled.
                 const QPoint at = view->mapFromScene(QPointF(260, 170));
                 // The enter event goes before the drop, as in a real drag, and both go to the
                 // viewport, which is the widget that gets the mouse in a scroll area.
                 QDragEnterEvent enter(at, Qt::MoveAction, payload.get(), Qt::LeftButton, Qt::NoModifier);
                 QApplication::sendEvent(view->viewport(), &enter);
                 QDropEvent drop(QPointF(at), Qt::MoveAction, payload.get(), Qt::LeftButton, Qt::NoModifier);
                 QApplication::sendEvent(view->viewport(), &drop);
             }
             view->editButton()->click();
         }},
        {QStringLiteral("the camera stands on the map"),
         [] { return !mapPage()->mapView()->currentScene()->getItems().isEmpty(); },
         [this] {
             screenshot(QStringLiteral("map"));
             auto* window = qobject_cast<CKorviMainWidget*>(visibleWidget(QStringLiteral("MainWindow")));
             if (window == nullptr)
                 return fail(QStringLiteral("no main window"));
             window->onSelectedFuction(Widget_Home);
             later([window] { clickFunction(window, QStringLiteral("Monitor")); });
         }},
        {QStringLiteral("the playback page opens"), [] { return playbackPage() != nullptr; },
         [] {
             // Every channel of the first device, which is logged in, over the last day.
             Olvar_DeviceInfo device{};
             CGlobalLogic::Instance()->GetFirstDeviceInfo(&device, 0);
             // Ticking the device's item selects it for the search; the tree of this model is the
             // one with boxes.
             if (QStandardItem* item =
                     CModelManager::Instance()->findDeviceItem(ModelType_DeviceTreeSelect, device.ID))
                 item->setCheckState(Qt::Checked);
             CPlaybackSearchDevice* search = playbackPage()->deviceSearch();
             const QDateTime now = QDateTime::currentDateTime();
             search->beginEdit()->setDateTime(now.addDays(-1));
             search->endEdit()->setDateTime(now);
             later([search] { QTest::mouseClick(search->searchButton(), Qt::LeftButton); });
         }},
        {QStringLiteral("the device records are listed"),
         [] { return playbackPage()->listView()->model()->rowCount() > 0; },
         [this] {
             // Connected before playing starts, and once true the flag stays true. A slider that
             // only ever reports 0 does not count as playing.
             connect(playbackPage()->progress(), &QSlider::valueChanged, this,
                     [this](int value) { m_playbackShown |= value > 0; });
             playListRow(0);
         }},
        {QStringLiteral("the first record plays with its position shown"), [this] { return m_playbackShown; },
         [this] { screenshot(QStringLiteral("playback")); }},
        openFromHome(QStringLiteral("the backup page opens"), QStringLiteral("Backup")),
        {QStringLiteral("the backup page shows"),
         [] { return visibleAnywhere(QStringLiteral("MainWidget_CBackupWidget")) != nullptr; },
         [this] { screenshot(QStringLiteral("backup")); }},
    };
    // Puts a section in front of the step with that name. The index moves on after each insertion,
    // so the section keeps its own order. An unknown name gives the end of the list, so a renamed
    // step must be renamed in the calls below as well.
    const auto insertBefore = [&steps](const QString& anchor, const QList<Step>& more) {
        const auto at = std::find_if(steps.begin(), steps.end(),
                                     [&anchor](const Step& step) { return step.name == anchor; });
        qsizetype index = at - steps.begin();
        for (const Step& step : more)
            steps.insert(index++, step);
    };
    // Each section fits to the action before its anchor. The step before "the playback page
    // opens", for one, presses Monitor, which the live view section waits for, and the record plan
    // section ends by pressing Playback, which the anchor waits for.
    insertBefore(QStringLiteral("the map page is opened from home"), configSectionSteps());
    insertBefore(QStringLiteral("the playback page opens"), liveViewSteps());
    // Uses the same anchor as the line above and therefore lands behind that section: the live
    // view first, then the record plan.
    insertBefore(QStringLiteral("the playback page opens"), recordPlanSteps());
    insertBefore(QStringLiteral("the backup page opens"), downloadSteps());
    // Comes after the downloads for the same reason. It needs the recordings that the live view
    // and the record plan made earlier.
    insertBefore(QStringLiteral("the backup page opens"), localPlaybackSteps());
    // Appended sections open their pages from home or follow the backup page directly, as the
    // restore steps do. Logging out comes last.
    steps << restoreSteps() << clientSettingsSteps() << alarmSteps() << decoderSteps() << logoutSteps();
    return steps;
}

// Three pages that are only opened and pictured. Each row gives the text on the home page's
// button, the object name by which the page is known and the name of the picture.
QList<COperatorSession::Step> COperatorSession::clientSettingsSteps()
{
    const struct
    {
        const char* function;
        const char* page;
        const char* shot;
    } pages[] = {{"System Config", "SystemConfigWidget", "system-settings"},
                 {"Tour Config", "MainWidget_CTourConfigWidget", "tours"},
                 {"User Manager", "MainWidget_UserManageWidget", "users"}};
    QList<Step> steps;
    for (const auto& page : pages) {
        // Made into strings here and captured by value, because the steps run long after this
        // function and its table have gone.
        const QString function = QLatin1String(page.function);
        const QString objectName = QLatin1String(page.page);
        const QString shot = QLatin1String(page.shot);
        steps.append(openFromHome(QStringLiteral("the %1 page opens").arg(function), function));
        steps.append({QStringLiteral("the %1 page shows").arg(function),
                      [objectName] { return visibleAnywhere(objectName) != nullptr; },
                      [this, shot] { screenshot(shot); }});
    }
    return steps;
}

// The motor of the walk. One call looks at one step; when its condition holds, the timer rests
// until the action has run, so no other condition is asked in between.
void COperatorSession::poll()
{
    if (m_current >= m_steps.size())
        return m_timer->stop();
    const Step& step = m_steps.at(m_current);
    if (!step.ready()) {
        // The time counts from the moment the previous step passed, including its settling pause
        // and its action. The message names the condition that did not come.
        if (m_stepClock.elapsed() > kStepBoundMs)
            fail(QStringLiteral("timed out waiting until ") + step.name);
        return;
    }
    std::printf("operator: %s\n", qPrintable(step.name));
    std::fflush(stdout);
    // Moved on before the action runs, so that a failure in it, which sets the index to -1, is not
    // overwritten afterwards.
    ++m_current;
    m_stepClock.restart();
    // Let the window be painted before it is pictured and used.
    m_timer->stop();
    // The action is copied into the call, since the current step is already another one when it
    // runs.
    QTimer::singleShot(kSettleMs, this, [this, act = step.act] {
        act();
        // Polling goes on only if the action did not fail and steps remain. An action that blocks,
        // for instance by opening a modal dialog directly, would keep this line from being reached
        // and stop the walk.
        if (!m_timer->isActive() && m_current < m_steps.size() && m_current >= 0)
            m_timer->start(kPollMs);
    });
}

// Ends the walk but not the calling function, so callers return right after it. The index of -1
// keeps poll() from starting the timer again.
void COperatorSession::fail(const QString& why)
{
    std::fprintf(stderr, "operator: failed: %s\n", qPrintable(why));
    s_passed = false;
    m_current = -1;
    m_timer->stop();
    // Leaves the event loop with code 1; the code after the loop then finds s_passed false.
    QCoreApplication::exit(1);
}

// Takes the whole screen and not one widget, so toasts, dialogs and other windows are in the
// picture as a person would see them.
void COperatorSession::screenshot(const QString& name)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    // The number is counted up here and padded to two digits, giving names such as 01-login.png,
    // so the files sort in the order of the walk.
    const QString file = QStringLiteral("%1/%2-%3.png")
                             .arg(m_options.screens)
                             .arg(++m_shots, 2, 10, QLatin1Char('0'))
                             .arg(name);
    // A picture that cannot be saved ends the walk; a text that is cut off does not.
    if (screen == nullptr || !screen->grabWindow(0).save(file))
        return fail(QStringLiteral("cannot save ") + file);
    std::printf("operator: saved %s\n", qPrintable(file));
    // Every cut text (a label, button, combo box, message box, header or cell) is reported once; the
    // walk goes on, so one run lists them all.
    for (const QString& cut : TextFit::cutTexts()) {
        if (s_cutTexts.contains(cut))
            continue;
        s_cutTexts.append(cut);
        std::fprintf(stderr, "operator: failed: %s: cut text: %s\n", qPrintable(name), qPrintable(cut));
    }
}

// Runs the action from the event loop after the current step's action has returned. This matters
// for every click that opens a modal dialog: the dialog's own loop then runs while the timer polls
// again, and a later step can answer it. Pointers captured by the action must still be valid one
// turn later.
void COperatorSession::later(const std::function<void()>& action)
{
    QTimer::singleShot(0, qApp, action);
}

// Looks through all widgets, also pages nested in a window. Hidden ones with the same name are
// skipped, so null can mean not made yet or not in sight.
QWidget* COperatorSession::visibleAnywhere(const QString& objectName)
{
    for (QWidget* widget : QApplication::allWidgets()) {
        if (widget->objectName() == objectName && widget->isVisible())
            return widget;
    }
    return nullptr;
}

// Considers top-level windows only and so suits dialogs and the main window; a page inside a
// window is not found this way.
QWidget* COperatorSession::visibleWidget(const QString& objectName)
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == objectName && widget->isVisible())
            return widget;
    }
    return nullptr;
}

// Finds the button by its exact text among the visible ones. Callers do not use the result: a
// button that is missing shows as a timeout of the next step.
bool COperatorSession::clickButton(QWidget* parent, const QString& text)
{
    for (QAbstractButton* button : parent->findChildren<QAbstractButton*>()) {
        if (button->text() == text && button->isVisible()) {
            QTest::mouseClick(button, Qt::LeftButton);
            return true;
        }
    }
    return false;
}

// Makes the simulator report motion until an alarm has come through, then checks that the desktop
// tip counts it. The motion type must be switched on before, which alarmSteps() does.
QList<COperatorSession::Step> COperatorSession::alarmTipSteps()
{
    return {
        {QStringLiteral("devsim's motion alarms reach the program"),
         [this] {
             // This condition also acts: a clock not yet started sends the first signal at once,
             // and later ones follow at least 2000 ms apart, although the condition is asked far
             // more often.
             if (!m_motionAsked.isValid() || m_motionAsked.elapsed() >= kMotionRepeatMs) {
                 // kill only delivers the signal, and it fails when the process has gone. The walk
                 // then ends at once with the system's reason instead of waiting for the timeout.
                 if (kill(m_options.devsim, SIGUSR1) != 0) {
                     fail(QStringLiteral("devsim (process %1) cannot be asked for motion: %2")
                              .arg(m_options.devsim)
                              .arg(QString::fromLocal8Bit(std::strerror(errno))));
                     return false;
                 }
                 m_motionAsked.start();
             }
             return CModelManager::Instance()->getModel(ModelType_AlarmInfo)->rowCount() > 0;
         },
         [] {}},
        {QStringLiteral("the desktop alarm tip shows"), [] { return alarmTip() != nullptr; },
         [this] {
             // Read before the label for the message only; the two numbers need not be equal, as
             // more alarms can arrive at any time.
             const int alarms = CModelManager::Instance()->getModel(ModelType_AlarmInfo)->rowCount();
             const QString shown = alarmTip()->infoLabel()->text();
             // toInt gives 0 for a text that is no number, so an empty label fails just like a
             // count of zero.
             if (shown.toInt() <= 0)
                 return fail(QStringLiteral("the desktop alarm tip shows \"%1\" after %2 alarms reached the "
                                            "program: it does not count them")
                                 .arg(shown)
                                 .arg(alarms));
             screenshot(QStringLiteral("alarm-tip"));
         }},
    };
}

// The tip is a window of its own, so it is searched among the top-level ones; null while it is
// hidden.
CDesktopInfoTipWidget* COperatorSession::alarmTip()
{
    return qobject_cast<CDesktopInfoTipWidget*>(visibleWidget(QStringLiteral("DesktopInfoTipWidget")));
}

// Switches motion alarms on, waits for one to arrive and opens the list of alarms. The setting has
// to be stored first, so the second step reads it back from the settings and not from the form.
QList<COperatorSession::Step> COperatorSession::alarmSteps()
{
    QList<Step> steps = {
        openFromHome(QStringLiteral("the alarm-config page opens"), QStringLiteral("Alarm Config")),
        {QStringLiteral("the alarm-config page shows"), [] { return alarmSettings() != nullptr; },
         [] {
             // A fresh installation lists no alarm type; the operator turns motion on.
             CAlarmGlobalConfigWidget* form = alarmSettings();
             QCheckBox* motion = form->typeBox(CAlarmGlobalConfigWidget::RowMotion);
             // A click toggles, so a box that is already ticked must be left alone.
             if (!motion->isChecked())
                 motion->click();
             later([form] { QTest::mouseClick(form->applyButton(), Qt::LeftButton); });
         }},
        {QStringLiteral("the alarm settings list motion"), [] { return CMainIni::isEnableMotionDetect(); },
         [this] { screenshot(QStringLiteral("alarm-config")); }},
    };
    steps << alarmTipSteps();
    steps << openFromHome(QStringLiteral("the alarm-list page opens"), QStringLiteral("Alarm Info"))
          << Step{QStringLiteral("the alarm-list page shows"),
                  [] { return visibleAnywhere(QStringLiteral("MainWidget_CAlarmInfoWidget")) != nullptr; },
                  [this] { screenshot(QStringLiteral("alarm-list")); }};
    return steps;
}

// The named page only holds the form, which is found inside it by its class; null while the page
// is not in sight.
CAlarmGlobalConfigWidget* COperatorSession::alarmSettings()
{
    QWidget* page = visibleAnywhere(QStringLiteral("MainWidget_AlarmConfigWidget"));
    return page != nullptr ? page->findChild<CAlarmGlobalConfigWidget*>() : nullptr;
}

// Opens the decoder page and waits until its tree shows the decoder. The suffix keeps the step
// names apart when the section runs a second time after the restart, and the caller supplies what
// to do once the tree shows.
QList<COperatorSession::Step> COperatorSession::decoderSectionSteps(const QString& when,
                                                                    const std::function<void()>& shown)
{
    return {
        openFromHome(QStringLiteral("the decoder page opens") + when, QStringLiteral("Decoder")),
        {QStringLiteral("the decoder page offers the demo decoder") + when,
         [] {
             // The tree may fill later than the page shows, so the decoder, known by its device
             // type, is awaited as well.
             return decoderPage() != nullptr &&
                    treeDevice(decoderPage()->decoderTree(), DeviceType_HVR).isValid();
         },
         // The drawer opens no section by itself: the operator opens the decoders; their group is open.
         [] { clickButton(decoderPage(), QStringLiteral("Decoder")); }},
        {QStringLiteral("the decoder section is open") + when,
         [] { return groupInSight(decoderPage()->decoderTree(), DeviceType_HVR); }, [] {}},
        {QStringLiteral("the decoder tree shows the decoder without a click") + when,
         [] { return shownInTree(decoderPage()->decoderTree(), DeviceType_HVR) > 0; }, shown},
    };
}

// Expects that the Cameras button was pressed by the step before. It waits for the group in sight
// and then for enough rows in the tree.
QList<COperatorSession::Step> COperatorSession::cameraSectionSteps(const QString& when, const QString& shot)
{
    return {
        {QStringLiteral("the camera section is open") + when,
         [] { return groupInSight(decoderPage()->cameraTree(), DeviceType_IPC); }, [] {}},
        {QStringLiteral("the camera tree lists the cameras") + when,
         [this] {
             // Every added device but the decoder is a camera or the recorder.
             CMyFilterTreeView* cameras = decoderPage()->cameraTree();
             // At least one recorder, and cameras and recorders together all devices but one: with
             // five devices four must be shown. Only rows under an open group count, see
             // shownInTree().
             return shownInTree(cameras, DeviceType_DVR) >= 1 &&
                    shownInTree(cameras, DeviceType_IPC) + shownInTree(cameras, DeviceType_DVR) >=
                        m_options.devices - 1;
         },
         [this, shot] { screenshot(shot); }},
    };
}

// Makes a wall scheme: names it, drags the decoder onto it and saves it. The first part comes from
// decoderSectionSteps(), whose last action presses the button for a new scheme.
QList<COperatorSession::Step> COperatorSession::decoderSteps()
{
    QList<Step> steps = decoderSectionSteps(QString(), [] {
        QToolButton* button = decoderPage()->newButton();
        // The click opens the modal dialog for the name, so it must not run within the action.
        later([button] { QTest::mouseClick(button, Qt::LeftButton); });
    });
    steps << QList<Step>{
        {QStringLiteral("the new scheme asks for its name"),
         [] { return qobject_cast<CInputDialog*>(QApplication::activeModalWidget()) != nullptr; },
         [] {
             auto* dialog = qobject_cast<CInputDialog*>(QApplication::activeModalWidget());
             dialog->textEdit()->clear();
             QTest::keyClicks(dialog->textEdit(), QStringLiteral("Lobby wall"));
             later([dialog] { QTest::mouseClick(dialog->okButton(), Qt::LeftButton); });
         }},
        {QStringLiteral("the new scheme's empty wall is open for editing"),
         [] {
             CDecCofingPanel* page = decoderPage();
             // Three signs that editing has begun: the name dialog has closed, a scheme is current
             // and Save is offered.
             return QApplication::activeModalWidget() == nullptr && page->currentScheme() != nullptr &&
                    page->saveButton()->isVisible();
         },
         [] {
             CDecCofingPanel* page = decoderPage();
             CMyFilterTreeView* tree = page->decoderTree();
             // The tree's own model makes the payload, so the wall gets the same data as from a
             // real drag. The events only borrow it, and it is freed when the action ends.
             const std::unique_ptr<QMimeData> payload{
                 tree->model()->mimeData({treeDevice(tree, DeviceType_HVR)})};
             // Dropped near the top-left corner of the part of the wall in sight.
             QTVWall* view = page->wallView();
             // Takes the top-left corner of what the view shows, in scene coordinates, and goes 60
             // units in. Turned back into viewport coordinates, the point is in sight even when a
             // large wall is scrolled.
             const QPointF seen = view->mapToScene(view->viewport()->rect()).boundingRect().topLeft();
             const QPoint at = view->mapFromScene(seen + QPointF(60, 60));
             // Enter, move and drop are sent in the order in which a drag delivers them.
             QDragEnterEvent enter(at, Qt::CopyAction, payload.get(), Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(view->viewport(), &enter);
             QDragMoveEvent move(at, Qt::CopyAction, payload.get(), Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(view->viewport(), &move);
             QDropEvent drop(QPointF(at), Qt::CopyAction, payload.get(), Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(view->viewport(), &drop);
             QToolButton* save = page->saveButton();
             // Queued so that the drop has been handled completely before Save is pressed.
             later([save] { QTest::mouseClick(save, Qt::LeftButton); });
         }},
        {QStringLiteral("the decoder stands on the saved wall"),
         [] {
             CDecCofingPanel* page = decoderPage();
             // One decoder on the wall shows that the drop was taken; the hidden Save button shows
             // that editing has ended.
             return page->wallScene()->decoderCount() == 1 && !page->saveButton()->isVisible();
         },
         [this] {
             screenshot(QStringLiteral("decoder"));
             clickButton(decoderPage(), QStringLiteral("Cameras"));
         }},
    };
    return steps << cameraSectionSteps(QString(), QStringLiteral("decoder-cameras"));
}

// Checks after a new start that the devices connected again by themselves and that the device
// manager, the live view and the decoder page all show it.
QList<COperatorSession::Step> COperatorSession::restartSteps()
{
    // Looked up at each call, because neither the live view nor its tree needs to exist while the
    // list of steps is built.
    const auto liveTree = [] { return livePage()->deviceTreeWidget()->findChild<QTreeView*>(); };
    QList<Step> steps = {
        openFromHome(QStringLiteral("the device manager page opens after the restart"),
                     QStringLiteral("Device Manager")),
        {QStringLiteral("the device manager shows every device connected after the restart"),
         [this] {
             return visibleAnywhere(QStringLiteral("MainWidget_CDeviceManagerWidget")) != nullptr &&
                    addedDevices() >= m_options.devices && connectedInDeviceManager() == addedDevices();
         },
         [this] { screenshot(QStringLiteral("restart-device-manager")); }},
        openFromHome(QStringLiteral("the live view opens after the restart"), QStringLiteral("Monitor")),
        {QStringLiteral("the live tree shows every device connected after the restart"),
         [liveTree] { return livePage() != nullptr && connectedInTree(liveTree()) == addedDevices(); },
         [this] { screenshot(QStringLiteral("restart-live-tree")); }},
    };
    const QString when = QStringLiteral(" after the restart");
    steps << decoderSectionSteps(when, [this] {
        screenshot(QStringLiteral("restart-decoder"));
        clickButton(decoderPage(), QStringLiteral("Cameras"));
    });
    return steps << cameraSectionSteps(when, QStringLiteral("restart-decoder-cameras"));
}

// Counts by the text in the list and not by the state behind it, so a status that is not shown
// does not count.
int COperatorSession::connectedInDeviceManager()
{
    // The status column of the device manager's list, as the operator reads it.
    const QStandardItemModel* added = CModelManager::Instance()->getModel(ModelType_DeviceListAdded);
    // Translated in the model manager's context, so the comparison also holds in another language.
    const QString connected = CModelManager::tr("Connected");
    int count = 0;
    for (int r = 0; r < added->rowCount(); ++r) {
        // An item can be missing in this column, and such a row counts as not connected.
        const QStandardItem* status = added->item(r, 5);
        count += status != nullptr && status->text() == connected ? 1 : 0;
    }
    return count;
}

// Counts the device nodes with a positive CommandRole, wherever they are in the tree. The limit of
// -1 asks for all matches; groups and channels are passed over by their node type.
int COperatorSession::connectedInTree(QTreeView* tree)
{
    const QAbstractItemModel* model = tree->model();
    int count = 0;
    for (const QModelIndex& device :
         model->match(model->index(0, 0), NodeTypeRole, int(DeviceTreeItemType_Device), -1,
                      Qt::MatchRecursive | Qt::MatchExactly))
        count += device.data(CommandRole).toInt() > 0 ? 1 : 0;
    return count;
}

// Null while the page is not in sight, so conditions ask for it first; the actions that follow use
// it without another test.
CDecCofingPanel* COperatorSession::decoderPage()
{
    return qobject_cast<CDecCofingPanel*>(visibleAnywhere(QStringLiteral("MainWidget_CDecCofingPanel")));
}

// Gives the first node of that device type at any depth, or an invalid index when there is none.
// Whether its row can be seen is not considered.
QModelIndex COperatorSession::treeDevice(QTreeView* tree, int deviceType)
{
    const QAbstractItemModel* model = tree->model();
    const QModelIndexList found = model->match(model->index(0, 0), DeviceTypeRole, deviceType, 1,
                                               Qt::MatchRecursive | Qt::MatchExactly);
    return found.isEmpty() ? QModelIndex() : found.first();
}

// The group is the parent of the first device of that type. Its whole row has to lie in the
// viewport; a tree without such a device gives an invalid group and false.
bool COperatorSession::groupInSight(QTreeView* tree, int deviceType)
{
    const QModelIndex group = treeDevice(tree, deviceType).parent();
    return tree->isVisible() && group.isValid() && tree->viewport()->rect().contains(tree->visualRect(group));
}

// The place is worked out once from the row's current position, so callers scroll the row into
// view before.
void COperatorSession::doubleClick(QTreeView* tree, const QModelIndex& index)
{
    const QPoint at = tree->visualRect(index).center();
    // As the window system delivers a double click: press, release, double click, release.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, at);
}

// Counts the devices of a type that have a row on display: the tree is visible, the parent is open
// and the row has a rectangle. Devices that are only in the model do not count.
int COperatorSession::shownInTree(QTreeView* tree, int deviceType)
{
    if (!tree->isVisible())
        return 0;
    const QAbstractItemModel* model = tree->model();
    int shown = 0;
    for (const QModelIndex& device : model->match(model->index(0, 0), DeviceTypeRole, deviceType, -1,
                                                  Qt::MatchRecursive | Qt::MatchExactly)) {
        if (tree->isExpanded(device.parent()) && tree->visualRect(device).isValid())
            ++shown;
    }
    return shown;
}

// The button itself carries no text here, so its label is found and the parent pressed. As with
// clickButton(), a name that is not found shows in the following step.
bool COperatorSession::clickFunction(QWidget* window, const QString& name)
{
    // A home page button shows its name in a label of its own.
    for (QLabel* label : window->findChildren<QLabel*>()) {
        auto* button = qobject_cast<QAbstractButton*>(label->parentWidget());
        if (label->text() == name && button != nullptr && button->isVisible()) {
            QTest::mouseClick(button, Qt::LeftButton);
            return true;
        }
    }
    return false;
}

// Searched by class within the main window. A page that exists but is hidden gives null, so the
// result also tells whether it is the one in front.
CPlaybackWidget* COperatorSession::playbackPage()
{
    QWidget* window = visibleWidget(QStringLiteral("MainWindow"));
    auto* page = window != nullptr ? window->findChild<CPlaybackWidget*>() : nullptr;
    return page != nullptr && page->isVisible() ? page : nullptr;
}

// Works as playbackPage() does, for the page that holds the client's and the device's log.
CLogInfoWidget* COperatorSession::logPage()
{
    QWidget* window = visibleWidget(QStringLiteral("MainWindow"));
    auto* page = window != nullptr ? window->findChild<CLogInfoWidget*>() : nullptr;
    return page != nullptr && page->isVisible() ? page : nullptr;
}

// The window is asked for by its id, whether it is in sight or not; conditions about its pages
// test their visibility themselves.
CDeviceConfigWidget* COperatorSession::configWindow()
{
    return qobject_cast<CDeviceConfigWidget*>(
        CFuncWidgetManager::Instance()->getFuncWidget(Widget_DeviceConfig));
}

// Finds the recorder and opens the group above it, because a row in a closed group has no place
// that could be clicked. An invalid index means that the tree is hidden or the recorder has not
// logged in yet.
QModelIndex COperatorSession::configTreeDevice()
{
    auto* tree = configWindow()->findChild<QTreeView*>();
    if (tree == nullptr || !tree->isVisible())
        return {};
    const QModelIndex recorder = treeRecorder(tree);
    if (!recorder.isValid())
        return {};
    tree->expand(recorder.parent());
    return recorder;
}

// Needs a recorder in the tree, which the step's condition has to have confirmed. Scrolling comes
// before the rectangle is taken, as it moves the row.
void COperatorSession::clickConfigTreeDevice()
{
    auto* tree = configWindow()->findChild<QTreeView*>();
    const QModelIndex device = configTreeDevice();
    tree->scrollTo(device);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(device).center());
}

// Gives the recorder's node only when the device is logged in, which a positive CommandRole shows.
// Waiting for a valid index is therefore the same as waiting for the login.
QModelIndex COperatorSession::treeRecorder(QTreeView* tree)
{
    const long recorder = deviceWithChannels(kRecorderChannels);
    const QAbstractItemModel* model = tree->model();
    if (recorder <= 0 || model->rowCount() == 0)
        return {};
    // Other nodes can carry the same id, so all matches are gone through until a device node turns
    // up. The id is cast because QVariant has no constructor for long.
    for (const QModelIndex& device : model->match(model->index(0, 0), NIDRole, qlonglong(recorder), -1,
                                                  Qt::MatchRecursive | Qt::MatchExactly)) {
        if (device.data(NodeTypeRole).toInt() == DeviceTreeItemType_Device &&
            device.data(CommandRole).toInt() > 0)
            return device;
    }
    return {};
}

// Counts by walking the program's own device list, which also holds devices that no open page
// shows. Each call answers 1 as long as it delivers a device.
int COperatorSession::addedDevices()
{
    Olvar_DeviceInfo device{};
    int count = 0;
    for (int more = CGlobalLogic::Instance()->GetFirstDeviceInfo(&device, 0); more == 1;
         more = CGlobalLogic::Instance()->GetNextDeviceInfo(&device, 0))
        ++count;
    return count;
}

// Null while the map page is not in front; its view and scene are asked for separately, since the
// page can be empty.
CEMapWidget* COperatorSession::mapPage()
{
    return qobject_cast<CEMapWidget*>(visibleAnywhere(QStringLiteral("MainWidget_CEMapWidget")));
}

// Draws a plan of 720 by 480 with an outer wall, three inner ones and three room names. Any valid
// picture would do for the add dialog; the rooms only make the screenshots readable.
bool COperatorSession::drawFloorPlan(const QString& path)
{
    QImage plan(720, 480, QImage::Format_RGB32);
    plan.fill(QColor(0xf4, 0xf1, 0xe8));
    QPainter p(&plan);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x44, 0x4c, 0x58), 6));
    p.drawRect(20, 20, 680, 440);
    p.setPen(QPen(QColor(0x44, 0x4c, 0x58), 3));
    p.drawLine(300, 20, 300, 300);
    p.drawLine(20, 300, 560, 300);
    p.drawLine(500, 120, 700, 120);
    p.setPen(QColor(0x6a, 0x73, 0x80));
    p.setFont(QFont(QStringLiteral("DejaVu Sans"), 16));
    p.drawText(QRect(20, 20, 280, 280), Qt::AlignCenter, QStringLiteral("Hall"));
    p.drawText(QRect(300, 120, 400, 180), Qt::AlignCenter, QStringLiteral("Office"));
    p.drawText(QRect(20, 300, 680, 160), Qt::AlignCenter, QStringLiteral("Yard"));
    // Ends the painting before the image is written, so that everything drawn is in it. The format
    // follows from the file's suffix.
    p.end();
    return plan.save(path);
}

// Goes by the class and takes the first visible page. There is one at most in front, so callers
// need not say which live view they mean.
CRealPlayWidget* COperatorSession::livePage()
{
    for (QWidget* widget : QApplication::allWidgets()) {
        auto* page = qobject_cast<CRealPlayWidget*>(widget);
        if (page != nullptr && page->isVisible())
            return page;
    }
    return nullptr;
}

// Counts the windows that say they play; this alone does not prove a picture, so cellsShowVideo()
// is asked as well where it matters. Without a live view the count is 0.
int COperatorSession::playingWindows()
{
    CRealPlayWidget* page = livePage();
    if (page == nullptr)
        return 0;
    CVideoWnd* grid = page->displayWidget()->videoWnd();
    int playing = 0;
    // The loop goes over the windows by position, and the grid turns each position into the handle
    // by which it knows the window.
    for (int i = 0; i < page->GetRealPreviewWndCount(); ++i) {
        CVideoWidget* cell = grid->GetVideoWidget(grid->GetHWND(i));
        playing += cell != nullptr && cell->IsPlaying() ? 1 : 0;
    }
    return playing;
}

// Analogue and digital channels are added up, so a recorder with 8 of each also has sixteen. The
// first device that has enough is taken, and 0 stands for none.
long COperatorSession::deviceWithChannels(int channels)
{
    Olvar_DeviceInfo device{};
    for (int more = CGlobalLogic::Instance()->GetFirstDeviceInfo(&device, 0); more == 1;
         more = CGlobalLogic::Instance()->GetNextDeviceInfo(&device, 0)) {
        if (device.analogChanNum + device.digtalChanNum >= channels)
            return device.ID;
    }
    return 0;
}

// A step that only acts: its condition always holds, so it follows directly on the step before.
// Whether the page really opened is for the next step to find out.
COperatorSession::Step COperatorSession::openFromHome(const QString& name, const QString& function)
{
    return {name, [] { return true; },
            [this, function] {
                auto* window = qobject_cast<CKorviMainWidget*>(visibleWidget(QStringLiteral("MainWindow")));
                if (window == nullptr)
                    return fail(QStringLiteral("no main window"));
                window->onSelectedFuction(Widget_Home);
                // The press waits for the next turn of the event loop, when the home page selected
                // above is the current one.
                later([window, function] { clickFunction(window, function); });
            }};
}

// Plays one channel by a double click in the tree, splits the view into sixteen windows and fills
// them all, then tries PTZ and recording. Pictures of the idle windows are taken first, so that
// playing can be proved on the screen.
QList<COperatorSession::Step> COperatorSession::liveViewSteps()
{
    const auto liveTree = [] { return livePage()->deviceTreeWidget()->findChild<QTreeView*>(); };
    QList<Step> steps = {
        {QStringLiteral("the live view shows"),
         [liveTree] { return livePage() != nullptr && treeRecorder(liveTree()).isValid(); },
         [liveTree] {
             // The operator opens the recorder in the device tree beside the windows.
             QTreeView* tree = liveTree();
             const QModelIndex recorder = treeRecorder(tree);
             // The group first, then the recorder: its channels have rows only when both are open.
             tree->expand(recorder.parent());
             tree->expand(recorder);
             tree->scrollTo(recorder, QAbstractItemView::PositionAtTop);
         }},
        {QStringLiteral("the live view's device tree lists the recorder's sixteen channels"),
         [liveTree] {
             QTreeView* tree = liveTree();
             const QModelIndex recorder = treeRecorder(tree);
             // The recorder is looked up anew at every look, since indexes become stale when the
             // model changes while devices log in.
             if (!recorder.isValid() || !tree->isExpanded(recorder) ||
                 tree->model()->rowCount(recorder) != kRecorderChannels)
                 return false;
             for (int c = 0; c < kRecorderChannels; ++c) {
                 const QModelIndex channel = tree->model()->index(c, 0, recorder);
                 // Each channel must have a status other than 0 and a row on display; the first
                 // one that lacks either keeps the step waiting.
                 if (channel.data(MyDataRoleChannelStatus).toInt() == 0 ||
                     !tree->visualRect(channel).isValid())
                     return false;
             }
             return true;
         },
         [this, liveTree] {
             screenshot(QStringLiteral("live-tree"));
             QTreeView* tree = liveTree();
             const QModelIndex channel = tree->model()->index(kTreeChannel, 0, treeRecorder(tree));
             // The channel plays in the chosen window, which is idle.
             m_idleCells.clear();
             // Windows are numbered on from a base, so the difference is the position in this
             // view: active 3 with base 0 gives position 3, the fourth window.
             const int cell = livePage()->GetActiveWndNo() - livePage()->GetBaseWndID();
             CVideoWnd* grid = livePage()->displayWidget()->videoWnd();
             if (grid->GetVideoWidget(grid->GetHWND(cell))->IsPlaying())
                 return fail(QStringLiteral("the chosen live window already shows video"));
             // The idle face has to be taken before the double click, as there is nothing to
             // compare the video with afterwards.
             m_idleCells.append({cell, cellPicture(cell)});
             tree->scrollTo(channel);
             later([tree, channel] { doubleClick(tree, channel); });
         }},
        {QStringLiteral("the double-clicked channel plays in the chosen window"),
         [this] {
             const int cell = m_idleCells.first().first;
             CVideoWnd* grid = livePage()->displayWidget()->videoWnd();
             // Three proofs: the window says that it plays, it holds this device and channel, and
             // its picture has changed from the idle face.
             return grid->GetVideoWidget(grid->GetHWND(cell))->IsPlaying() &&
                    livePage()->displayWidget()->GetVideoParam(cell) ==
                        MakeWndParam(deviceWithChannels(kRecorderChannels), kTreeChannel) &&
                    cellsShowVideo();
         },
         [this] {
             screenshot(QStringLiteral("live-double-click"));
             // The sixteen windows fill from the first one, which the operator chooses.
             CVideoWnd* grid = livePage()->displayWidget()->videoWnd();
             // The mouse goes to the surface inside the window, which is the part that takes the
             // click to choose it.
             QWidget* surface = grid->GetVideoWidget(grid->GetHWND(0))->surface();
             later([surface] { QTest::mouseClick(surface, Qt::LeftButton); });
         }},
        {QStringLiteral("the first live window is chosen"),
         [] { return livePage()->GetActiveWndNo() == livePage()->GetBaseWndID(); },
         [this] {
             // The tool tip is the only text to go by. The space after the number keeps a tip
             // beginning with a longer number, such as 160, from matching.
             const QString tip = QStringLiteral("%1 ").arg(kLiveWindows);
             for (QToolButton* button : livePage()->toolBar()->findChildren<QToolButton*>()) {
                 if (button->toolTip().startsWith(tip))
                     return later([button] { QTest::mouseClick(button, Qt::LeftButton); });
             }
             fail(QStringLiteral("no button splits the live view into %1 windows").arg(kLiveWindows));
         }},
        {QStringLiteral("the live view shows sixteen windows"),
         [] {
             CVideoWnd* grid = livePage()->displayWidget()->videoWnd();
             CVideoWidget* last = grid->GetVideoWidget(grid->GetHWND(kLiveWindows - 1));
             // The mode alone could change before the layout does, so the last of the sixteen
             // windows must also be in sight.
             return livePage()->displayWidget()->getWindowMode() == kLiveWindows && last != nullptr &&
                    last->isVisible();
         },
         [this] {
             const long device = deviceWithChannels(kRecorderChannels);
             if (device <= 0)
                 return fail(QStringLiteral("no recorder with sixteen channels to watch"));
             CVideoWnd* grid = livePage()->displayWidget()->videoWnd();
             // The pictures of the double click belong to another layout with windows of another
             // size, so the list starts anew.
             m_idleCells.clear();
             for (const int cell : kCheckedCells) {
                 if (!grid->GetVideoWidget(grid->GetHWND(cell))->IsPlaying())
                     m_idleCells.append({cell, cellPicture(cell)});
             }
             // Windows that already play are left out above, as their picture is no idle face.
             // Fewer than three remaining ones would prove too little.
             if (m_idleCells.size() < kMinIdleCells)
                 return fail(
                     QStringLiteral("the sixteen windows already show video before the device is played"));
             // Without a channel this plays the whole device, one channel in each window. The 1
             // asks for the sub stream.
             livePage()->onPlayDevice(device, 1);
         }},
        {QStringLiteral("sixteen windows show live video"),
         [this] { return playingWindows() >= kLiveWindows && cellsShowVideo(); },
         [this] {
             screenshot(QStringLiteral("live-view"));
             CVideoWnd* grid = livePage()->displayWidget()->videoWnd();
             // The PTZ button belongs to the monitor kind of window, so another kind gives null
             // and is reported.
             auto* cell = qobject_cast<CMonitorWidget*>(grid->GetVideoWidget(grid->GetHWND(0)));
             if (cell == nullptr)
                 return fail(QStringLiteral("the first live window has no PTZ button"));
             later([cell] { QTest::mouseClick(cell->ptzButton(), Qt::LeftButton); });
         }},
    };
    return steps << zoomSteps(QStringLiteral("the first window"), QStringLiteral("live-ptz"))
                 << recordQuestionSteps() << manualRecordSteps();
}

// Expects that the PTZ button was pressed by the step before. The second step has no action; it
// only makes sure that the panel is gone before the next section clicks on the window below it.
QList<COperatorSession::Step> COperatorSession::zoomSteps(const QString& what, const QString& shot)
{
    return {
        {QStringLiteral("the PTZ control shows for ") + what,
         [] { return livePage()->displayWidget()->videoWnd()->ptzPanel()->isVisible(); },
         [this, shot] {
             CPtzCtrlPanel* panel = livePage()->displayWidget()->videoWnd()->ptzPanel();
             // Zoom in, pressed and let go: the camera starts and stops.
             QTest::mouseClick(panel->lensButtons().at(1), Qt::LeftButton);
             // The panel gets time to react to the button before the picture is taken, and is
             // closed only after it.
             QTimer::singleShot(kSettleMs, this, [this, panel, shot] {
                 screenshot(shot);
                 panel->close();
             });
         }},
        {QStringLiteral("the PTZ control is closed"),
         [] { return !livePage()->displayWidget()->videoWnd()->ptzPanel()->isVisible(); }, [] {}},
    };
}

// Puts one channel of the recorder into the record plan, gives it a schedule for the whole week,
// picks the drive, starts the service, watches it record and stops it. It ends by opening the
// playback page.
QList<COperatorSession::Step> COperatorSession::recordPlanSteps()
{
    const auto planTree = [] {
        return recordPlanPage()->deviceSetTab()->treeWidget()->findChild<QTreeView*>();
    };
    // Goes through the tiles of the plan and looks for the recorder together with the channel,
    // since other channels can be planned as well.
    const auto planned = [] {
        const long recorder = deviceWithChannels(kRecorderChannels);
        for (CHevloDeviceSetItem* tile : recordPlanPage()->deviceSetTab()->tiles()) {
            const Olvar_HevloDevice* record = tile->getItemDeviceInfo();
            if (record->lDeviceID == recorder && record->nChannel == kPlanChannel)
                return true;
        }
        return false;
    };
    // Worked out when the list of steps is built; the drive's path already ends in a slash.
    const QString folder = dataRootDrive() + QStringLiteral("Records/RecordFiles");
    return {
        openFromHome(QStringLiteral("the record plan page opens"), QStringLiteral("Record Plan")),
        {QStringLiteral("the record plan page shows its channels"),
         [planTree] {
             if (recordPlanPage() == nullptr || !recordPlanPage()->deviceSetTab()->isVisible())
                 return false;
             const QModelIndex recorder = treeRecorder(planTree());
             // The double click needs the channel's row, so all sixteen must be listed, and the
             // planned one must have a status other than 0.
             return recorder.isValid() && recorder.model()->rowCount(recorder) == kRecorderChannels &&
                    recorder.model()
                            ->index(kPlanChannel, 0, recorder)
                            .data(MyDataRoleChannelStatus)
                            .toInt() != 0;
         },
         [this, planTree] {
             screenshot(QStringLiteral("record-plan"));
             // The operator adds one of the recorder's channels with a double click in the tree.
             QTreeView* tree = planTree();
             // The same order as in the live view: open the group and the recorder, take the
             // channel's index, scroll to it and only then double-click.
             const QModelIndex recorder = treeRecorder(tree);
             tree->expand(recorder.parent());
             tree->expand(recorder);
             const QModelIndex channel = tree->model()->index(kPlanChannel, 0, recorder);
             tree->scrollTo(channel);
             later([tree, channel] { doubleClick(tree, channel); });
         }},
        {QStringLiteral("the record plan holds the recorder's channel"), planned,
         [this] {
             screenshot(QStringLiteral("record-plan-channel"));
             clickTab(recordPlanPage()->tabs(), recordPlanPage()->timeSetTab());
         }},
        {QStringLiteral("the record plan week schedule shows the channel"),
         [] {
             CHevloTimeSetWidget* tab = recordPlanPage()->timeSetTab();
             // The default button does nothing useful without a channel in the box, so both are
             // awaited.
             return tab->isVisible() && tab->channelBox()->count() > 0 && tab->defaultButton()->isEnabled();
         },
         [] {
             // Default records the whole of every day.
             FancyMessageBox::Instance()->clear();
             QToolButton* button = recordPlanPage()->timeSetTab()->defaultButton();
             later([button] { QTest::mouseClick(button, Qt::LeftButton); });
         }},
        {QStringLiteral("the channel's schedule covers now"),
         [] {
             const Olvar_HevloTime& plan = recordPlanPage()->timeSetTab()->editedPlan();
             const QDateTime now = QDateTime::currentDateTime();
             const Olvar_HevloTimeInfo_Day& period =
                 plan.stRecordPanInfo[now.date().dayOfWeek() % kDaysPerWeek].stHevloInfoDay[0];
             // The plan counts in seconds from midnight: half past one in the afternoon is 48600.
             // Both ends of the period belong to it.
             const int second = now.time().msecsSinceStartOfDay() / 1000;
             return period.nRecordType == HevloRecord_Regular && period.nStartTime <= second &&
                    second <= period.nEndTime && !FancyMessageBox::Instance()->text().isEmpty();
         },
         [this] {
             screenshot(QStringLiteral("record-plan-schedule"));
             clickTab(recordPlanPage()->tabs(), recordPlanPage()->diskSetTab());
         }},
        {QStringLiteral("the record plan offers the data root's drive"),
         [] {
             CHevloDiskSetWidget* tab = recordPlanPage()->diskSetTab();
             const qsizetype row = driveRow(tab);
             // The drive's row must exist and its item be enabled, or it could not be ticked.
             return tab->isVisible() && row >= 0 && tab->model()->item(int(row), 0)->isEnabled();
         },
         [] {
             // The operator ticks the drive's row with the space bar and presses OK.
             CHevloDiskSetWidget* tab = recordPlanPage()->diskSetTab();
             auto* table = tab->findChild<QTableView*>();
             const QModelIndex tick = tab->model()->index(int(driveRow(tab)), 0);
             QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(tick).center());
             // The click selects the row and may already tick the box. Space toggles it, so it is
             // pressed only while the box is still empty.
             if (tab->model()->itemFromIndex(tick)->checkState() != Qt::Checked)
                 QTest::keyClick(table, Qt::Key_Space);
             later([tab] { clickButton(tab, QStringLiteral("OK")); });
         }},
        // The schedule's toast has faded from the table.
        {QStringLiteral("the record plan keeps the data root's drive"),
         [] {
             // The stored setting is a list separated by commas and is compared entry by entry, so
             // a drive whose path begins like another is not mistaken for it.
             return CMainIni::GetHevloDiskNo().split(QLatin1Char(',')).contains(dataRootDrive()) &&
                    !FancyMessageBox::Instance()->isVisible();
         },
         [this] {
             screenshot(QStringLiteral("record-plan-disks"));
             QToolButton* run = recordPlanPage()->runButton();
             later([run] { QTest::mouseClick(run, Qt::LeftButton); });
         }},
        {QStringLiteral("the record plan service runs"),
         [] {
             // The state comes from the file shared with the service and the label from the page,
             // so both sides have to agree that it runs.
             return recordPlanState() == Hevlo_RunType_Running &&
                    recordPlanPage()->runLabel()->text() == HevloStates::runText(Hevlo_RunType_Running);
         },
         [] {}},
        {QStringLiteral("the record plan service records"), [this, folder] { return recordingGrows(folder); },
         [this] {
             screenshot(QStringLiteral("record-plan-running"));
             QToolButton* run = recordPlanPage()->runButton();
             // The same button stops the service again. It is pressed only after a recording was
             // seen growing, so there is a file to play later.
             later([run] { QTest::mouseClick(run, Qt::LeftButton); });
         }},
        // The service has ended once it let go of its lock.
        {QStringLiteral("the record plan service has stopped"),
         [] {
             // Four signs, because they change one after the other: the stored state, the page's
             // own state, its label, and the lock that the service holds while it lives.
             return recordPlanState() == Hevlo_RunType_Stop && !recordPlanPage()->isRunStatus() &&
                    recordPlanPage()->runLabel()->text() == HevloStates::runText(Hevlo_RunType_Stop) &&
                    !CLockFile::IsHeld(HevloShared::LockPath());
         },
         [this] {
             std::printf("operator: recorded %s\n", qPrintable(m_growFile));
             screenshot(QStringLiteral("record-plan-stopped"));
         }},
        openFromHome(QStringLiteral("the playback page is opened from home"), QStringLiteral("Playback")),
    };
}

// Plays one manual and one planned recording from the disk. It relies on the files that
// manualRecordSteps() and recordPlanSteps() have left on the data root's drive.
QList<COperatorSession::Step> COperatorSession::localPlaybackSteps()
{
    // The slash at the end matters: without it the folder of window 1 would also match those of
    // windows 10 to 16.
    const QString manual = dataRootDrive() + QStringLiteral("Records/1/");
    const QString plan = dataRootDrive() + QStringLiteral("Records/RecordFiles/");
    // A first position above 0 and a later higher one prove that playing moves on; a slider that
    // jumps once and then stands still does not pass.
    const auto played = [this] { return m_firstPosition > 0 && m_topPosition > m_firstPosition; };
    return {
        {QStringLiteral("the playback page's local side is chosen"), [] { return true; },
         [] { clickTab(playbackPage()->searchTabs(), playbackPage()->localSearch()); }},
        {QStringLiteral("the local search shows"), [] { return playbackPage()->localSearch()->isVisible(); },
         [this] {
             // Every channel of the recorder, over the session's run.
             if (QStandardItem* item = CModelManager::Instance()->findDeviceItem(
                     ModelType_DeviceTreeSelect, deviceWithChannels(kRecorderChannels)))
                 item->setCheckState(Qt::Checked);
             CPlaybackSearchLocal* search = playbackPage()->localSearch();
             // A minute is added on both sides, so recordings at the edges of the session are
             // found, while older ones mostly stay out of the list.
             search->beginEdit()->setDateTime(s_started.addSecs(-60));
             search->endEdit()->setDateTime(QDateTime::currentDateTime().addSecs(60));
             // Connected once and used for both recordings, because playListRow() sets the two
             // positions back to 0 before each. Values of 0 are ignored, as a new file begins with
             // them.
             connect(playbackPage()->progress(), &QSlider::valueChanged, this, [this](int value) {
                 if (value <= 0)
                     return;
                 if (m_firstPosition == 0)
                     m_firstPosition = value;
                 m_topPosition = std::max(m_topPosition, value);
             });
             later([search] { QTest::mouseClick(search->searchButton(), Qt::LeftButton); });
         }},
        {QStringLiteral("the local search lists the manual and the record plan recordings"),
         [manual, plan] { return localRecordRow(manual) >= 0 && localRecordRow(plan) >= 0; },
         [this, manual] {
             m_firstPosition = 0;
             m_topPosition = 0;
             QTableView* table = playbackPage()->listView()->table();
             table->scrollTo(
                 table->model()->index(localRecordRow(manual), CPlaybackRecordList::Col_DeviceName));
             // The list is pictured once it has been drawn scrolled.
             QTimer::singleShot(kSettleMs, this, [this, manual] {
                 // The row is looked up again after the pause, since it is only a number and the
                 // list may have been sorted or filled in the meantime.
                 screenshot(QStringLiteral("playback-local"));
                 playListRow(localRecordRow(manual));
             });
         }},
        {QStringLiteral("the manual recording plays with its position moving"), played,
         [this, plan] {
             screenshot(QStringLiteral("playback-local-manual"));
             // Resets the positions as well, so the next step cannot pass on the values of the
             // manual recording.
             playListRow(localRecordRow(plan));
         }},
        {QStringLiteral("the record plan's recording plays with its position moving"), played,
         [this] { screenshot(QStringLiteral("playback-local-plan")); }},
    };
}

QList<COperatorSession::Step> COperatorSession::downloadSteps()
{
    // Finds the item by its row at each call. The row is set by the first action, so this must not
    // be used before that step has run.
    const auto downloaded = [this]() -> QStandardItem* {
        CPlaybackRecordList* list = playbackPage()->listView();
        return list->model()->item(m_downloadRow, CPlaybackRecordList::Col_DeviceName);
    };
    return {
        {QStringLiteral("no download runs"), [] { return !playbackPage()->listView()->isDownloading(); },
         [this] {
             CPlaybackRecordList* list = playbackPage()->listView();
             // The last record of the list is taken. Playing used the first, so the two do not
             // share a row unless the list has only one.
             m_downloadRow = list->model()->rowCount() - 1;
             QToolButton* button = list->downloadButton(m_downloadRow);
             if (button == nullptr)
                 return fail(QStringLiteral("the last record offers no download"));
             // Scrolled to the column with the button, which can lie outside the visible part of
             // the table.
             list->table()->scrollTo(list->model()->index(m_downloadRow, CPlaybackRecordList::Col_Operation));
             later([button] { QTest::mouseClick(button, Qt::LeftButton); });
         }},
        {QStringLiteral("the record is downloaded to its end"),
         [downloaded] {
             // The row's status alone is not enough: the list must also have stopped downloading,
             // so that the file is complete when it is looked at.
             return downloaded()->data(MyDataRoleDownloadStatus).toInt() == DownloadByFile_State_Finished &&
                    !playbackPage()->listView()->isDownloading();
         },
         [this, downloaded] {
             screenshot(QStringLiteral("playback-download"));
             const QFileInfo file(downloaded()->data(MyDataRoleDownloadName).toString());
             // QFileInfo gives a size of 0 for a missing file too, so one test covers both cases.
             if (file.size() <= 0)
                 fail(QStringLiteral("the downloaded file %1 is empty or missing").arg(file.filePath()));
         }},
    };
}

// Visits the recorder's network tabs, its users and its disks. Every page is opened from the
// panel, waited for, pictured and left again through the panel, except the last, which stays open.
QList<COperatorSession::Step> COperatorSession::configSectionSteps()
{
    // A page button of the panel, by its group and page.
    const auto offered = [](int group, int page) {
        // Returns the button when the panel and the button are in sight and it is enabled,
        // otherwise null. The same helper so serves as the condition and as the way to the button.
        CDeviceConfigPanel* panel = configWindow()->panel();
        QAbstractButton* button = panel->group(group)->button(page);
        return panel->isVisible() && button->isVisible() && button->isEnabled() ? button : nullptr;
    };
    const auto open = [offered](int group, int page) {
        return [offered, group, page] {
            // Clears the toast before the page opens, so that an error which pictureLoadedPage()
            // finds belongs to this page and not to an earlier one.
            FancyMessageBox::Instance()->clear();
            QAbstractButton* button = offered(group, page);
            later([button] { QTest::mouseClick(button, Qt::LeftButton); });
        };
    };
    QList<Step> steps = {
        // The channel's pages are left for the recorder's own.
        {QStringLiteral("the configuration panel is back for the device's own pages"),
         [] { return configTreeDevice().isValid(); },
         [] {
             configWindow()->onReturnMainPanel();
             clickConfigTreeDevice();
         }},
        {QStringLiteral("the panel offers the network section"),
         [offered] { return offered(3, Widget_DeviceNetworkConfig) != nullptr; },
         open(3, Widget_DeviceNetworkConfig)},
    };
    // One step for each tab. Its action opens the following tab, so the condition of the next step
    // finds its own index chosen.
    for (int tab = 0; tab < kNetworkTabs; ++tab) {
        steps.append({QStringLiteral("network tab %1 has loaded").arg(tab + 1),
                      [tab] {
                          CConfigPageBase* page = networkTabPage();
                          auto* section =
                              qobject_cast<CNetworkConfig*>(configWindow()->page(Widget_DeviceNetworkConfig));
                          // The index changes at once but the content loads later, so the page
                          // must also be visible and enabled.
                          return page != nullptr && section->tabs()->currentIndex() == tab &&
                                 page->isVisible() && page->isEnabled();
                      },
                      [this, tab] {
                          auto* section =
                              qobject_cast<CNetworkConfig*>(configWindow()->page(Widget_DeviceNetworkConfig));
                          // The picture is named after the tab's title. A slash is taken out
                          // because it would be read as a folder: TCP/IP would become
                          // network-tcpip.
                          pictureLoadedPage(QStringLiteral("network-") +
                                            section->tabs()->tabText(tab).toLower().remove(QLatin1Char('/')));
                          if (tab + 1 >= kNetworkTabs)
                              return later([] { configWindow()->onReturnMainPanel(); });
                          // Tested before the click, so a device with too few tabs is reported as
                          // such and not as a timeout.
                          if (section->tabs()->count() <= tab + 1)
                              return fail(
                                  QStringLiteral("the device offers only %1 network tabs").arg(tab + 1));
                          FancyMessageBox::Instance()->clear();
                          QTabBar* bar = section->tabs()->tabBar();
                          // The position comes from the bar's own layout, as tabs differ in width
                          // with their titles.
                          const QPoint at = bar->tabRect(tab + 1).center();
                          later([bar, at] { QTest::mouseClick(bar, Qt::LeftButton, {}, at); });
                      }});
    }
    steps << Step{QStringLiteral("the panel offers the device users page"),
                  [offered] { return offered(6, Widget_DeviceUserManager) != nullptr; },
                  open(6, Widget_DeviceUserManager)}
          << Step{QStringLiteral("the device users page lists the accounts"),
                  [] {
                      auto* page = configPage<CUserManagerConfig>(Widget_DeviceUserManager);
                      // An account must be listed as well; an enabled page with an empty list does
                      // not show that the device answered.
                      return page != nullptr && page->isVisible() && page->isEnabled() &&
                             page->userModel()->rowCount() > 0;
                  },
                  [this] {
                      pictureLoadedPage(QStringLiteral("device-users"));
                      later([] { configWindow()->onReturnMainPanel(); });
                  }}
          << Step{QStringLiteral("the panel offers the disk page"),
                  [offered] { return offered(5, Widget_DeviceDiskManager) != nullptr; },
                  open(5, Widget_DeviceDiskManager)}
          << Step{QStringLiteral("the disk page lists the device's disks"),
                  [] {
                      auto* page = configPage<CDiskConfig>(Widget_DeviceDiskManager);
                      return page != nullptr && page->isVisible() && page->isEnabled() &&
                             page->diskModel()->rowCount() > 0;
                  },
                  [this] { pictureLoadedPage(QStringLiteral("device-disks")); }};
    return steps;
}

// Backs the data up, then asks for a restore and declines it, so only the way to the question is
// walked. It starts on the backup page that the steps before have opened.
QList<COperatorSession::Step> COperatorSession::restoreSteps()
{
    const auto page = [] { return visibleAnywhere(QStringLiteral("MainWidget_CBackupWidget")); };
    const auto folder = [] { return CKorviPaths::DataRoot() + QStringLiteral("/operator-backup"); };
    return {
        {QStringLiteral("the operator's data is backed up"), [] { return true; },
         [this, page, folder] {
             // The folder lies in the session's own data root, and an existing one from an earlier
             // run is no failure.
             if (!QDir().mkpath(folder()))
                 return fail(QStringLiteral("cannot make ") + folder());
             // The first field takes the backup's folder, the second the folder to restore from.
             const QList<QLineEdit*> fields = page()->findChildren<QLineEdit*>();
             fields.at(0)->setText(folder());
             fields.at(1)->setText(folder());
             // Emptied before the click, so any text that appears next is the answer to this
             // backup.
             FancyMessageBox::Instance()->clear();
             later([page] { clickButton(page(), QStringLiteral("Backup")); });
         }},
        {QStringLiteral("the backup reports its end"),
         [] { return !FancyMessageBox::Instance()->text().isEmpty(); },
         [this, page] {
             screenshot(QStringLiteral("backup-done"));
             // The step before accepts any answer; here it is compared, so that a failed backup is
             // reported with the program's own words.
             if (FancyMessageBox::Instance()->text() != QStringLiteral("Data backed up"))
                 return fail(QStringLiteral("the backup failed: ") + FancyMessageBox::Instance()->text());
             later([page] { clickButton(page(), QStringLiteral("Recovery")); });
         }},
        // Going on would end the program and start the restore tool in its place.
        {QStringLiteral("the restore asks to restart the program"),
         [] { return QApplication::activeModalWidget() != nullptr; },
         [this] {
             screenshot(QStringLiteral("restore-question"));
             QWidget* box = QApplication::activeModalWidget();
             if (questionOnTop(box))
                 later([box] { clickButton(box, QStringLiteral("No")); });
         }},
        {QStringLiteral("the restore is declined"),
         [] { return QApplication::activeModalWidget() == nullptr; }, [] {}},
    };
}

// Common end of all walks. Closing raises a question that is answered with the keyboard, and after
// that no step runs any more.
QList<COperatorSession::Step> COperatorSession::logoutSteps()
{
    return {
        {QStringLiteral("the main window closes"), [] { return true; },
         [this] {
             auto* window = qobject_cast<CKorviMainWidget*>(visibleWidget(QStringLiteral("MainWindow")));
             if (window == nullptr)
                 return fail(QStringLiteral("no main window to close"));
             // Closing opens the modal question, so the call is queued and the timer can go on to
             // answer it.
             later([window] { window->close(); });
         }},
        questionAnsweredByReturn(QStringLiteral("the close question has the keyboard"),
                                 QStringLiteral("close"),
                                 [] {
                                     // Both values are set before the key is sent, because the
                                     // program ends with the answer. If the key cannot be sent,
                                     // fail() takes the pass back.
                                     s_logFile = CSqlLogManager::Instance()->databasePath();
                                     s_passed = true;
                                 }),
    };
}

// Presses record while no drive is chosen yet, answers the question that leads to the settings,
// ticks the data root's drive and stores it. The recordings made later depend on this choice.
QList<COperatorSession::Step> COperatorSession::recordQuestionSteps()
{
    // The page opens only after the question is answered, so it is looked up at every use.
    const auto settings = [] {
        return qobject_cast<CRecordSettings*>(
            visibleAnywhere(QStringLiteral("MainWidget_CRecordSettingsWidget")));
    };
    return {
        {QStringLiteral("the first live window offers recording"), [] { return firstLiveCell() != nullptr; },
         [] {
             QToolButton* record = firstLiveCell()->recordButton();
             later([record] { QTest::mouseClick(record, Qt::LeftButton); });
         }},
        questionAnsweredByReturn(QStringLiteral("the record question has the keyboard"),
                                 QStringLiteral("record-question"), [] {}),
        {QStringLiteral("the record settings page offers the data root's drive"),
         [settings] {
             // The boxes are kept by the path of their drive. The drive must be listed and its box
             // enabled before it can be ticked.
             return settings() != nullptr && settings()->diskChecks().contains(dataRootDrive()) &&
                    settings()->diskChecks().value(dataRootDrive())->isEnabled();
         },
         [this, settings] {
             screenshot(QStringLiteral("record-settings"));
             QCheckBox* drive = settings()->diskChecks().value(dataRootDrive());
             // Only an empty box is clicked, since a click on a ticked one would take the drive
             // out.
             if (!drive->isChecked())
                 clickCheckBox(drive);
             FancyMessageBox::Instance()->clear();
             QToolButton* apply = settings()->applyButton();
             later([apply] { QTest::mouseClick(apply, Qt::LeftButton); });
         }},
        {QStringLiteral("the record settings keep the data root's drive"),
         [] {
             RecordSettings stored;
             // Reads the stored settings back from the program and not from the form, so the step
             // proves that Apply had an effect.
             CGlobalLogic::Instance()->getRecordSetting(&stored);
             return stored._disks.contains(dataRootDrive()) && !FancyMessageBox::Instance()->text().isEmpty();
         },
         [this] {
             screenshot(QStringLiteral("record-settings-saved"));
             // The toast is compared with the translated word of the settings page. Any other text
             // is taken as a refusal and reported in full.
             if (FancyMessageBox::Instance()->text() !=
                 QCoreApplication::translate("CRecordSettings", "Saved"))
                 fail(QStringLiteral("the record settings answered: ") + FancyMessageBox::Instance()->text());
         }},
    };
}

// Records the first live window for a few seconds. It needs a live view that plays and a record
// drive that was chosen before, in this walk or an earlier one.
QList<COperatorSession::Step> COperatorSession::manualRecordSteps()
{
    // The engine keeps a window's manual recordings in a folder named after the window, counted from 1.
    const QString folder = dataRootDrive() + QStringLiteral("Records/1");
    return {
        // Back to the live view that plays, through its tab.
        {QStringLiteral("the live view's tab is offered"),
         [] {
             // The tab can be missing when no live view was opened; the step then waits and times
             // out instead of using a null tab.
             auto* window = qobject_cast<CKorviMainWidget*>(visibleWidget(QStringLiteral("MainWindow")));
             return window != nullptr && window->tabBar()->tab(Widget_Monitor1) != nullptr &&
                    window->tabBar()->tab(Widget_Monitor1)->isVisible();
         },
         [] {
             auto* window = qobject_cast<CKorviMainWidget*>(visibleWidget(QStringLiteral("MainWindow")));
             QToolButton* tab = window->tabBar()->tab(Widget_Monitor1)->button();
             later([tab] { QTest::mouseClick(tab, Qt::LeftButton); });
         }},
        {QStringLiteral("the first live window plays"),
         [] { return livePage() != nullptr && firstLiveCell() != nullptr && firstLiveCell()->IsPlaying(); },
         [] {
             QToolButton* record = firstLiveCell()->recordButton();
             later([record] { QTest::mouseClick(record, Qt::LeftButton); });
         }},
        {QStringLiteral("the first live window records"),
         [this, folder] { return firstLiveCell()->recordButton()->isChecked() && recordingGrows(folder); },
         [this] {
             // The same button starts and stops, so the second press comes only after the file has
             // been seen growing.
             screenshot(QStringLiteral("live-recording"));
             QToolButton* record = firstLiveCell()->recordButton();
             later([record] { QTest::mouseClick(record, Qt::LeftButton); });
         }},
        {QStringLiteral("the first live window's recording is stopped"),
         [] { return !firstLiveCell()->recordButton()->isChecked(); },
         [this] { std::printf("operator: recorded %s\n", qPrintable(m_growFile)); }},
    };
}

// Waits for a message box that has the keyboard, takes its picture and presses Return, which
// accepts the button that has the focus. The caller's action runs in between, for what must be
// done before the answer.
COperatorSession::Step COperatorSession::questionAnsweredByReturn(const QString& name, const QString& shot,
                                                                  const std::function<void()>& act)
{
    return {name,
            [] {
                QWidget* modal = QApplication::activeModalWidget();
                // The modal widget has to be the active window as well. Otherwise the key would go
                // to another window and the question would stay open.
                return modal != nullptr && modal->isActiveWindow() &&
                       modal->findChild<QFrame*>(QStringLiteral("CMessageBox")) != nullptr;
            },
            [this, shot, act] {
                screenshot(shot);
                if (!questionOnTop(QApplication::activeModalWidget()))
                    return;
                // Runs before the key is sent, because the answer may end the program.
                act();
                // The key goes to the window that has the window system's focus, as a person's would.
                if (QProcess::execute(QStringLiteral("xdotool"),
                                      {QStringLiteral("key"), QStringLiteral("Return")}) != 0)
                    fail(QStringLiteral("xdotool could not press Return"));
            }};
}

// Checks that no window of this program covers the question, as the user could not answer it then.
// Every false answer has already been reported through fail(), so callers just return.
bool COperatorSession::questionOnTop(QWidget* modal)
{
    if (modal == nullptr) {
        fail(QStringLiteral("the question has gone"));
        return false;
    }
    // The message box may sit in a window other than the modal widget itself, so its own window is
    // looked up in the stacking order.
    QWidget* box = modal->findChild<QFrame*>(QStringLiteral("CMessageBox"));
    QWidget* question = box != nullptr ? box->window() : modal;
    // Only the area of the box counts, in screen coordinates. Without a box the whole modal window
    // is taken, frame included.
    const QRect seen =
        box != nullptr ? QRect(box->mapToGlobal(QPoint(0, 0)), box->size()) : modal->frameGeometry();
    const QList<WId> stack = stackingOrder();
    if (stack.isEmpty()) {
        fail(QStringLiteral("no window manager reports its stacking order"));
        return false;
    }
    // A window that has just been shown may be unknown to the window manager; without its place
    // nothing could be said about what lies over it.
    const qsizetype at = stack.indexOf(question->winId());
    if (at < 0) {
        fail(QStringLiteral("the window manager does not know the question's window"));
        return false;
    }
    // Windows further down cannot cover it, so the search begins one place above the question.
    for (qsizetype i = at + 1; i < stack.size(); ++i) {
        // Finds widgets of this process only; windows of other programs give null and are passed
        // over.
        QWidget* above = QWidget::find(stack.at(i));
        // The toast passes over everything for a moment and takes no input.
        if (above == nullptr || above == FancyMessageBox::Instance() || !above->isVisible())
            continue;
        // Being higher in the stack does no harm by itself; only an overlap with the box does.
        if (above->frameGeometry().intersects(seen)) {
            fail(QStringLiteral("the window %1 (%2) lies over the question")
                     .arg(above->objectName(), QLatin1String(above->metaObject()->className())));
            return false;
        }
    }
    return true;
}

// Asks the X window manager through xprop, since Qt does not tell the order of windows. An empty
// list means that the tool is missing, too slow or without an answer.
QList<WId> COperatorSession::stackingOrder()
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("-notype"),
                                          QStringLiteral("_NET_CLIENT_LIST_STACKING")});
    if (!xprop.waitForFinished(kToolBoundMs) || xprop.exitCode() != 0)
        return {};
    // "_NET_CLIENT_LIST_STACKING: window id # 0x400007, 0x600003", bottom first.
    const QString ids = QString::fromLatin1(xprop.readAllStandardOutput()).section(QLatin1Char('#'), 1);
    static const QRegularExpression hex(QStringLiteral("0x[0-9a-fA-F]+"));
    QList<WId> stack;
    // Takes the ids one after the other, so the order from bottom to top is kept. The text
    // 0x400007 is read in base 16 with its prefix and gives 4194311.
    for (auto match = hex.globalMatch(ids); match.hasNext();)
        stack.append(WId(match.next().captured().toULongLong(nullptr, 16)));
    return stack;
}

// Logs in with a cloud account and checks that its devices arrive by themselves. No device is
// added by hand, so the count alone shows that the account delivered them.
QList<COperatorSession::Step> COperatorSession::cloudSteps()
{
    QList<Step> steps = {
        {QStringLiteral("the login dialog shows"),
         [] { return visibleWidget(QStringLiteral("LoginDlg")) != nullptr; },
         [this] {
             auto* login = qobject_cast<CLoginDlg*>(visibleWidget(QStringLiteral("LoginDlg")));
             QComboBox* types = login->accountTypeBox();
             // The entry is found by its value and not by its text, so the choice does not depend
             // on the language.
             types->setCurrentIndex(types->findData(int(Account_Cloud)));
             login->userNameEdit()->clear();
             QTest::keyClicks(login->userNameEdit(), m_options.cloudUser);
             login->passwordEdit()->clear();
             QTest::keyClicks(login->passwordEdit(), QString::fromUtf8(m_options.password));
             // The picture shows the filled dialog; the login is pressed only afterwards, since
             // the dialog closes with it.
             QTimer::singleShot(kSettleMs, this, [this, login] {
                 screenshot(QStringLiteral("cloud-login"));
                 later([login] { QTest::mouseClick(login->acceptButton(), Qt::LeftButton); });
             });
         }},
        {QStringLiteral("the main window shows the cloud account's devices"),
         [this] {
             return visibleWidget(QStringLiteral("MainWindow")) != nullptr &&
                    addedDevices() >= m_options.devices;
         },
         [this] {
             screenshot(QStringLiteral("cloud-home"));
             Olvar_UserInfo user{};
             CGlobalLogic::Instance()->getCurrentUser(&user);
             // Devices could also come from a local account, so the type and the name of the
             // current user are compared as well.
             if (user.accountType != Account_Cloud || QString::fromUtf8(user.name) != m_options.cloudUser)
                 fail(QStringLiteral("the logged-in user is not the cloud account"));
         }},
        openFromHome(QStringLiteral("the device manager page opens"), QStringLiteral("Device Manager")),
        {QStringLiteral("the device manager lists the cloud devices"),
         [this] {
             return visibleAnywhere(QStringLiteral("MainWidget_CDeviceManagerWidget")) != nullptr &&
                    CModelManager::Instance()->getModel(ModelType_DeviceListAdded)->rowCount() >=
                        m_options.devices;
         },
         [this] { screenshot(QStringLiteral("cloud-device-manager")); }},
    };
    return steps << logoutSteps();
}

// Finds the ONVIF cameras by the LAN search, gives each its password, plays both streams of each,
// and tries PTZ, recording and motion alarms with them. It builds on the data of the full walk.
QList<COperatorSession::Step> COperatorSession::onvifSteps()
{
    const auto managerPage = [] {
        return qobject_cast<CDeviceManagerWidget*>(
            visibleAnywhere(QStringLiteral("MainWidget_CDeviceManagerWidget")));
    };
    // Gives the rows of the ONVIF devices in the list of found ones. Others can be listed beside
    // them and are passed over by their vendor.
    const auto searchedOnvif = [] {
        QList<int> rows;
        QStandardItemModel* searched = CModelManager::Instance()->getModel(ModelType_DeviceListSearched);
        for (int row = 0; row < searched->rowCount(); ++row) {
            if (searched->item(row, 0)->data(MyDataRoleVendorType).toInt() == DeviceVendor_Onvif)
                rows.append(row);
        }
        return rows;
    };
    QList<Step> steps = {
        loginStep(),
        {QStringLiteral("the main window shows its home page"),
         [] { return visibleWidget(QStringLiteral("MainWindow")) != nullptr; },
         [this] { screenshot(QStringLiteral("home")); }},
        openFromHome(QStringLiteral("the device manager page opens"), QStringLiteral("Device Manager")),
        {QStringLiteral("the device manager page shows"), [managerPage] { return managerPage() != nullptr; },
         [managerPage] {
             // The full walk added the demo devices already.
             if (QWidget* wizard = visibleWidget(QStringLiteral("CWizardDlg")))
                 wizard->close();
             clickButton(managerPage(), QStringLiteral("IPv4 Search"));
         }},
        {QStringLiteral("the LAN search finds the ONVIF cameras"),
         [searchedOnvif] {
             // The search must have ended, and the number must match exactly, so that no
             // unexpected camera is added with the others.
             return !CFuncWidgetManager::Instance()->getSearchThread()->isRunning() &&
                    searchedOnvif().size() == kOnvifCameras;
         },
         [this, managerPage, searchedOnvif] {
             screenshot(QStringLiteral("onvif-search"));
             QStandardItemModel* searched = CModelManager::Instance()->getModel(ModelType_DeviceListSearched);
             for (const int row : searchedOnvif())
                 searched->item(row, 0)->setCheckState(Qt::Checked);
             // The page is fetched now and captured, because the click runs after this action has
             // returned.
             CDeviceManagerWidget* page = managerPage();
             later([page] { clickButton(page, QStringLiteral("Add")); });
         }},
        {QStringLiteral("the ONVIF cameras are added"), [] { return onvifDevices().size() == kOnvifCameras; },
         [this] {
             // The ids are fixed here in the order of the device list. All later steps name a
             // camera by its place in this list, so they must not run before this one.
             m_onvifCameras = onvifDevices();
             screenshot(QStringLiteral("onvif-added"));
         }},
    };
    // A found device is added with the factory account, which the camera refuses as it says; the operator
    // gives each camera its password.
    for (int camera = 0; camera < kOnvifCameras; ++camera) {
        steps << Step{QStringLiteral("ONVIF camera %1 says its account is refused").arg(camera + 1),
                      [this, camera] {
                          // The refusal is awaited on purpose: it shows that the program reports a
                          // wrong account before the right password is given.
                          return addedStatus(m_onvifCameras[camera]) ==
                                 QCoreApplication::translate("CModelManager", "Wrong user name or password");
                      },
                      [this, camera] {
                          if (camera == 0)
                              screenshot(QStringLiteral("onvif-refused"));
                      }}
              << Step{QStringLiteral("ONVIF camera %1 offers its edit button").arg(camera + 1),
                      [managerPage, this, camera] {
                          // The edit buttons are numbered by device id, so the button belongs to
                          // this camera whatever row it is in.
                          QAbstractButton* edit =
                              managerPage()->editButtons()->button(int(m_onvifCameras[camera]));
                          // The dialog of the camera before must have closed, or the click would
                          // not reach the page below it.
                          return QApplication::activeModalWidget() == nullptr && edit != nullptr &&
                                 edit->isVisible();
                      },
                      [managerPage, this, camera] {
                          QAbstractButton* edit =
                              managerPage()->editButtons()->button(int(m_onvifCameras[camera]));
                          later([edit] { QTest::mouseClick(edit, Qt::LeftButton); });
                      }}
              << Step{QStringLiteral("ONVIF camera %1's edit dialog shows").arg(camera + 1),
                      [] {
                          return QApplication::activeModalWidget() != nullptr &&
                                 QApplication::activeModalWidget()->objectName() ==
                                     QStringLiteral("BoxDialog_CDeviceEditDlg");
                      },
                      [this, camera] {
                          auto* dialog = qobject_cast<CDeviceEditDlg*>(QApplication::activeModalWidget());
                          QLineEdit* password = dialog->field(QStringLiteral("Password"));
                          // The field holds the password that was refused, so it is emptied before
                          // typing.
                          password->clear();
                          QTest::keyClicks(password, QString::fromUtf8(m_options.cameraPassword));
                          QTimer::singleShot(kSettleMs, this, [this, dialog, camera] {
                              if (camera == 0)
                                  screenshot(QStringLiteral("onvif-edit-dialog"));
                              later([dialog] { clickButton(dialog, QStringLiteral("OK")); });
                          });
                      }}
              << Step{QStringLiteral("ONVIF camera %1 logs in").arg(camera + 1),
                      [this, camera] {
                          // The same column that showed the refusal must now say that the device
                          // is connected.
                          return QApplication::activeModalWidget() == nullptr &&
                                 addedStatus(m_onvifCameras[camera]) ==
                                     QCoreApplication::translate("CModelManager", "Connected");
                      },
                      [this, camera] {
                          // One picture after the last camera shows them all connected.
                          if (camera + 1 == kOnvifCameras)
                              screenshot(QStringLiteral("onvif-connected"));
                      }};
    }
    steps << openFromHome(QStringLiteral("the live view opens"), QStringLiteral("Monitor"))
          << Step{QStringLiteral("the live view shows"), [] { return livePage() != nullptr; }, [] {}};
    // For each camera the main stream comes first and the sub stream second, in the window with
    // the camera's own number.
    for (int camera = 0; camera < kOnvifCameras; ++camera)
        steps << onvifStreamSteps(camera, 0) << onvifStreamSteps(camera, 1);
    steps << Step{QStringLiteral("the first ONVIF camera's window offers PTZ"),
                  [] { return firstLiveCell() != nullptr && firstLiveCell()->IsPlaying(); },
                  [] {
                      QToolButton* ptz = firstLiveCell()->ptzButton();
                      later([ptz] { QTest::mouseClick(ptz, Qt::LeftButton); });
                  }}
          << zoomSteps(QStringLiteral("the ONVIF camera"), QStringLiteral("onvif-ptz"));
    // The first window records the camera as for any device; the full walk chose the drive.
    steps << manualRecordSteps();
    steps << Step{QStringLiteral("the ONVIF camera's motion reaches the alarm list"),
                  [this] {
                      // Works as in alarmTipSteps(), here with the process of the ONVIF simulator:
                      // the first signal goes at once, the next ones every two seconds until the
                      // alarm is listed.
                      if (!m_motionAsked.isValid() || m_motionAsked.elapsed() >= kMotionRepeatMs) {
                          if (kill(m_options.onvifDevsim, SIGUSR1) != 0) {
                              fail(QStringLiteral(
                                       "the ONVIF devsim (process %1) cannot be asked for motion: %2")
                                       .arg(m_options.onvifDevsim)
                                       .arg(QString::fromLocal8Bit(std::strerror(errno))));
                              return false;
                          }
                          m_motionAsked.start();
                      }
                      // The alarm list shows names and no ids, so the camera's name is read and
                      // looked for in that column. Motion of another device does not pass.
                      Olvar_DeviceInfo device{};
                      CGlobalLogic::Instance()->getDeviceInfo(m_onvifCameras.first(), &device);
                      const QStandardItemModel* alarms =
                          CModelManager::Instance()->getModel(ModelType_AlarmInfo);
                      return !alarms
                                  ->findItems(QString::fromUtf8(device.name), Qt::MatchExactly,
                                              kAlarmDeviceColumn)
                                  .isEmpty();
                  },
                  [] {}}
          << openFromHome(QStringLiteral("the alarm-list page opens"), QStringLiteral("Alarm Info"))
          << Step{QStringLiteral("the alarm-list page shows the ONVIF camera's motion"),
                  [] {
                      QWidget* page = visibleAnywhere(QStringLiteral("MainWidget_CAlarmInfoWidget"));
                      auto* table = page != nullptr ? page->findChild<QTableView*>() : nullptr;
                      // The table on the page is asked as well, since the model can hold alarms
                      // that the page does not show yet.
                      return table != nullptr && table->isVisible() && table->model()->rowCount() > 0;
                  },
                  [this] { screenshot(QStringLiteral("onvif-alarm-list")); }};
    return steps << logoutSteps();
}

// Three steps for one stream of one camera: click the window, wait until it is the chosen one,
// play the stream in it. The camera's number is also the position of its window.
QList<COperatorSession::Step> COperatorSession::onvifStreamSteps(int camera, int stream)
{
    // Each camera plays in a window of its own, the main stream first, then the sub stream in its place.
    const QString what = QStringLiteral("ONVIF camera %1's %2 stream")
                             .arg(camera + 1)
                             .arg(stream == 0 ? QStringLiteral("main") : QStringLiteral("sub"));
    return {
        {what + QStringLiteral(" is asked for in live window %1").arg(camera + 1), [] { return true; },
         [camera] {
             CVideoWnd* grid = livePage()->displayWidget()->videoWnd();
             // Playing goes to the chosen window, so the click has to come first and its effect is
             // awaited in the next step.
             QWidget* surface = grid->GetVideoWidget(grid->GetHWND(camera))->surface();
             later([surface] { QTest::mouseClick(surface, Qt::LeftButton); });
         }},
        {QStringLiteral("live window %1 is chosen for ").arg(camera + 1) + what,
         [camera] { return livePage()->GetActiveWndNo() == livePage()->GetBaseWndID() + camera; },
         [this, camera, stream] { livePage()->onPlayDevice(m_onvifCameras[camera], stream); }},
        {what + QStringLiteral(" plays"),
         [this, camera] {
             CVideoWnd* grid = livePage()->displayWidget()->videoWnd();
             const QSize size = liveVideoSize(camera);
             const bool playing = grid->GetVideoWidget(grid->GetHWND(camera))->IsPlaying();
             const int shown = livePage()->displayWidget()->GetVideoParam(camera);
             // What the window shows, each time it changes, for a step that does not come about.
             const QString state = QStringLiteral("operator: live window %1: %2, channel %3, pictures %4x%5")
                                       .arg(camera + 1)
                                       .arg(playing ? QStringLiteral("playing") : QStringLiteral("idle"))
                                       .arg(shown, 0, 16)
                                       .arg(size.width())
                                       .arg(size.height());
             // Printed only when something changed; the condition is asked several times a second
             // and would fill the output otherwise.
             if (state != m_windowState) {
                 m_windowState = state;
                 std::printf("%s\n", qPrintable(state));
                 std::fflush(stdout);
             }
             return playing && shown == MakeWndParam(m_onvifCameras[camera], 0);
         },
         [this, camera, stream, what] {
             // The size is reported for the reader of the output and not judged. A window without
             // a size shows as -1 by -1.
             const QSize size = liveVideoSize(camera);
             std::printf("operator: %s plays at %dx%d\n", qPrintable(what), size.width(), size.height());
             screenshot(QStringLiteral("onvif-%1-%2").arg(camera + 1).arg(stream == 0 ? "main" : "sub"));
         }},
    };
}

// Collects the ids in the order of the program's device list, which is the order in which the
// cameras are numbered.
QList<long> COperatorSession::onvifDevices()
{
    QList<long> found;
    Olvar_DeviceInfo device{};
    for (int more = CGlobalLogic::Instance()->GetFirstDeviceInfo(&device, 0); more == 1;
         more = CGlobalLogic::Instance()->GetNextDeviceInfo(&device, 0)) {
        if (device.vendorType == DeviceVendor_Onvif)
            found.append(device.ID);
    }
    return found;
}

// Returns the text in the list of added devices, so callers compare it with translated words. An
// unknown device or an empty cell gives an empty text, which matches none of them.
QString COperatorSession::addedStatus(long device)
{
    // The added list's column of the device's state.
    constexpr int kStatusColumn = 5;
    const QStandardItemModel* added = CModelManager::Instance()->getModel(ModelType_DeviceListAdded);
    for (int row = 0; row < added->rowCount(); ++row) {
        if (added->item(row, 0)->data(NIDRole).toLongLong() == device)
            return added->item(row, kStatusColumn) != nullptr ? added->item(row, kStatusColumn)->text()
                                                              : QString();
    }
    return {};
}

// The client library numbers the windows over all views, so the base is added to the position. An
// answer of 0 or less gives an invalid size.
QSize COperatorSession::liveVideoSize(int cell)
{
    int width = 0;
    int height = 0;
    if (Olvar_Client_GetVideoSize(livePage()->GetBaseWndID() + cell, &width, &height) <= 0)
        return {};
    return {width, height};
}

// Pictures first and judges second, so the picture with the error is there when the walk fails. It
// relies on the toast having been cleared before the page was opened.
void COperatorSession::pictureLoadedPage(const QString& shot)
{
    screenshot(shot);
    // A load the device refused shows its error as a toast over the enabled page.
    const QString toast = FancyMessageBox::Instance()->text();
    if (toast.contains(QCoreApplication::translate("CConfigPageBase", "Get Config")))
        fail(QStringLiteral("%1: %2").arg(shot, toast));
}

// Meant for after the program has closed: looks in its log for a logout recorded since this
// session began. Logouts of earlier runs in the same file are shut out by the time.
bool COperatorSession::logoutLogged()
{
    if (s_logFile.isEmpty())
        return false;
    bool found = false;
    {
        // A connection of its own, kept in a block so that the handle and the query are gone
        // before it is removed.
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("operator-check"));
        db.setDatabaseName(s_logFile);
        if (db.open()) {
            QSqlQuery query(db);
            query.prepare(QStringLiteral("select count(*) from operateLogInfo where LogType = :type and "
                                         "SubLogType = :sub and time >= :begin"));
            query.bindValue(QStringLiteral(":type"), int(LogTypeOperation));
            query.bindValue(QStringLiteral(":sub"), int(LogType_Operation_Logout));
            query.bindValue(QStringLiteral(":begin"), s_started);
            // Each stage must succeed: a query that fails, for example because the table does not
            // exist, leaves the answer at false.
            found = query.exec() && query.next() && query.value(0).toInt() > 0;
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("operator-check"));
    return found;
}

// Grabs the part of the screen where the window lies, so the picture shows what a viewer sees,
// whatever way the video is drawn. Anything lying over the window is in it too.
QImage COperatorSession::cellPicture(int cell)
{
    CVideoWnd* grid = livePage()->displayWidget()->videoWnd();
    QWidget* surface = grid->GetVideoWidget(grid->GetHWND(cell))->surface();
    const QPoint at = surface->mapToGlobal(QPoint(0, 0));
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, at.x(), at.y(), surface->width(), surface->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// True when all remembered windows have moved far enough from their idle picture. It is asked
// until it holds, so a first dark frame only delays the step.
bool COperatorSession::cellsShowVideo() const
{
    for (const auto& [cell, idle] : m_idleCells) {
        const QImage now = cellPicture(cell);
        // A window that changed its size cannot be compared pixel by pixel, and an empty picture
        // would count as changed without any proof.
        if (now.size() != idle.size() || idle.isNull())
            return false;
        qint64 differing = 0;
        for (int y = 0; y < idle.height(); ++y) {
            const auto* a = reinterpret_cast<const QRgb*>(idle.constScanLine(y));
            const auto* b = reinterpret_cast<const QRgb*>(now.constScanLine(y));
            for (int x = 0; x < idle.width(); ++x) {
                // The three colour distances are summed, so a clear change in one channel counts
                // as much as a small one in each.
                const int delta = std::abs(qRed(a[x]) - qRed(b[x])) + std::abs(qGreen(a[x]) - qGreen(b[x])) +
                                  std::abs(qBlue(a[x]) - qBlue(b[x]));
                differing += delta > kPixelDelta ? 1 : 0;
            }
        }
        // Compares without dividing: 200 by 150 pixels are 30000, so 6000 must differ, as 6000 *
        // 100 equals 30000 * 20. The 64-bit type keeps the products from overflowing.
        if (differing * 100 < qint64(idle.width()) * idle.height() * kVideoSharePercent)
            return false;
    }
    // With no window to compare nothing has been proved, so an empty list is false.
    return !m_idleCells.isEmpty();
}

// The tab can be the page itself or only hold it, so both are tried. Null while the section or its
// current tab does not exist.
CConfigPageBase* COperatorSession::networkTabPage()
{
    auto* section = qobject_cast<CNetworkConfig*>(configWindow()->page(Widget_DeviceNetworkConfig));
    QWidget* tab = section != nullptr ? section->tabs()->currentWidget() : nullptr;
    if (tab == nullptr)
        return nullptr;
    auto* page = qobject_cast<CConfigPageBase*>(tab);
    return page != nullptr ? page : tab->findChild<CConfigPageBase*>();
}

// Finds the offered record drive on which the data root lies. Empty when none of the offered
// drives holds it.
QString COperatorSession::dataRootDrive()
{
    // The canonical path resolves links, so it can be compared with the drives' paths; the added
    // slash lets a drive match that is the data root itself.
    const QString root = QDir(CKorviPaths::DataRoot()).canonicalPath() + QLatin1Char('/');
    QString best;
    for (const RecordDrive& drive : RecordDrives()) {
        // The longest match wins: for /mnt/disk/data/ both / and /mnt/disk/ fit, and the second is
        // the drive it really lies on.
        if (IsOffered(drive) && root.startsWith(drive.path) && drive.path.size() > best.size())
            best = drive.path;
    }
    return best;
}

// Searches the folder and all below it by the time of the last change. Of two files with the same
// time the one found first stays; without any recording the result does not exist.
QFileInfo COperatorSession::newestFile(const QString& folder)
{
    QFileInfo newest;
    // The writer's side files (an AVI's index while it records) are no recordings.
    const QStringList recordings{QStringLiteral("*.avi"), QStringLiteral("*.h264"), QStringLiteral("*.h265")};
    for (QDirIterator it(folder, recordings, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QFileInfo file(it.next());
        if (!newest.exists() || file.lastModified() > newest.lastModified())
            newest = file;
    }
    return newest;
}

// Answers true once the newest recording has been seen growing over three seconds. It keeps its
// state between calls, so it is meant for a condition that is asked again and again for one folder
// at a time.
bool COperatorSession::recordingGrows(const QString& folder)
{
    // Another folder starts the watch anew, so the file of an earlier recording is not mistaken
    // for the new one.
    if (folder != m_growFolder) {
        m_growFolder = folder;
        m_growFile.clear();
    }
    const QFileInfo file = newestFile(folder);
    if (!file.exists())
        return false;
    // A file seen for the first time only gives the size to start from. Old recordings stop here,
    // as they never grow, and a writer that begins a new file starts the three seconds again.
    if (file.filePath() != m_growFile) {
        m_growFile = file.filePath();
        m_growSize = file.size();
        m_growing.invalidate();
        return false;
    }
    // No growth since the last look answers false, even after three seconds, so the final true
    // needs a look at which the file has just grown.
    if (file.size() <= m_growSize)
        return false;
    m_growSize = file.size();
    // The clock starts at the first growth. With sizes of 1000, 1500 and, three seconds later,
    // 9000 the answers are false, false and true.
    if (!m_growing.isValid())
        m_growing.start();
    return m_growing.elapsed() >= kRecordingMs;
}

// Null while the page is not in sight; the conditions that open the section test for it.
CHevloWidget* COperatorSession::recordPlanPage()
{
    return qobject_cast<CHevloWidget*>(visibleAnywhere(QStringLiteral("MainWidget_CHevloWidget")));
}

// Reads the state from the settings file in the data root, which the service writes, so it also
// shows a change that the page has not taken in yet.
int COperatorSession::recordPlanState()
{
    return HevloShared::ReadRunStatus(CKorviPaths::DataRoot() + QStringLiteral("/config.ini"));
}

// The rows of the table follow the list of drives, so the index in one is the row in the other.
// The loop stops at the shorter of both, as the table may be filled later; -1 means not found.
qsizetype COperatorSession::driveRow(CHevloDiskSetWidget* tab)
{
    const QList<RecordDrive>& drives = tab->drives();
    for (qsizetype row = 0; row < drives.size() && row < tab->model()->rowCount(); ++row) {
        if (drives[row].path == dataRootDrive())
            return row;
    }
    return -1;
}

// The page must be one of the tabs, since its index gives the place on the bar. The place is taken
// now and the click follows in the next turn.
void COperatorSession::clickTab(QTabWidget* tabs, QWidget* page)
{
    QTabBar* bar = tabs->tabBar();
    const QPoint at = bar->tabRect(tabs->indexOf(page)).center();
    later([bar, at] { QTest::mouseClick(bar, Qt::LeftButton, {}, at); });
}

// Aims at the little square itself. The widget can be much wider than its text, and a click in its
// empty middle would not toggle the box.
void COperatorSession::clickCheckBox(QCheckBox* box)
{
    QStyleOptionButton option;
    option.initFrom(box);
    const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
    QTest::mouseClick(box, Qt::LeftButton, {}, indicator.center());
}

// Gives the first local record whose file lies under the folder, or -1. Records on a device are
// passed over by their source. Callers pass the folder with a slash at its end, so that similar
// names do not match.
int COperatorSession::localRecordRow(const QString& folder)
{
    const QStandardItemModel* rows = playbackPage()->listView()->model();
    for (int row = 0; row < rows->rowCount(); ++row) {
        const QStandardItem* item = rows->item(row, CPlaybackRecordList::Col_DeviceName);
        if (item->data(MyDataRoleFileSource).toInt() == FileSource_Local &&
            item->data(MyDataRoleFileName).toString().startsWith(folder))
            return row;
    }
    return -1;
}

// Plays a row of the record list by a double click. Callers make sure that the row exists.
void COperatorSession::playListRow(int row)
{
    // Forgets how far the previous recording got, so a step that waits for movement has to see it
    // in this one.
    m_firstPosition = 0;
    m_topPosition = 0;
    CPlaybackWidget* page = playbackPage();
    QTableView* table = page->listView()->table();
    const QModelIndex index = table->model()->index(row, CPlaybackRecordList::Col_BeginTime);
    // The row from its device's name on.
    table->scrollTo(table->model()->index(row, CPlaybackRecordList::Col_DeviceName));
    // Taken after the scrolling, because that moves the row. The click goes to the column with the
    // begin time.
    const QPoint cell = table->visualRect(index).center();
    // The position of the chosen window is remembered before playing starts, because starting a
    // file moves the choice on.
    const int window = page->GetActiveWndNo() - page->GetBaseWndID();
    later([table, cell, window] {
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseRelease(table->viewport(), Qt::LeftButton, {}, cell);
        // The next file would go to the next window; the operator goes back to this one.
        playbackPage()->onActiveWnd(window);
    });
}

// Needs a live view in sight, as it goes through the page directly. Null when the first window is
// not of the monitor kind, which has the buttons for recording and PTZ.
CMonitorWidget* COperatorSession::firstLiveCell()
{
    CVideoWnd* grid = livePage()->displayWidget()->videoWnd();
    return qobject_cast<CMonitorWidget*>(grid->GetVideoWidget(grid->GetHWND(0)));
}
