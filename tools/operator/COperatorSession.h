#pragma once

#include "OlvarClientDefine.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>

#include <functional>
#include <sys/types.h>
#include <utility>

class CAlarmGlobalConfigWidget;
class CConfigPageBase;
class CDecCofingPanel;
class CDesktopInfoTipWidget;
class CDeviceConfigWidget;
class CEMapWidget;
class CHevloDiskSetWidget;
class CHevloWidget;
class CLogInfoWidget;
class CMonitorWidget;
class CPlaybackWidget;
class QCheckBox;
class QFileInfo;
class QModelIndex;
class CRealPlayWidget;
class QTabWidget;
class QTimer;
class QTreeView;
class QWidget;

// A scripted operator at the keyboard of a running Korvi: waits for each window a person would wait
// for, types and clicks into the real widgets and saves a picture of the screen at every page. The
// first step that does not come about within its bound fails the session and ends the program.
class COperatorSession : public QObject
{
    Q_OBJECT
public:
    struct Options
    {
        QString screens;
        QByteArray password;
        int devices = 0;
        // Logs in with this cloud account instead of as the local administrator.
        QString cloudUser;
        // A short walk over the data a full walk left: device manager, live view with the record
        // question, playback, the devices after the restart and the close question.
        bool brief = false;
        // The demo devsim of the full walk, which reports motion on its devices when sent SIGUSR1.
        pid_t devsim = 0;
        // A walk over the data a full walk left with the ONVIF cameras of this devsim, found by the LAN
        // search and logged in with their account's password; the devsim reports motion on SIGUSR1.
        pid_t onvifDevsim = 0;
        QByteArray cameraPassword;
    };

    COperatorSession(const Options& options, QObject* parent);

    static bool passed() { return s_passed && s_cutTexts.isEmpty(); }
    // After the program ended: whether the logout of the session's close reached the operator's log
    // file on disk.
    static bool logoutLogged();

private:
    struct Step
    {
        QString name;
        std::function<bool()> ready;
        std::function<void()> act;
    };

    // The local administrator's walk through every page.
    QList<Step> localSteps();
    // The local administrator's short walk.
    QList<Step> briefSteps();
    Step loginStep();
    // A cloud account's login, its devices and its logout.
    QList<Step> cloudSteps();
    // The ONVIF cameras found by the LAN search, added and given their password; each played on its
    // main and its sub stream; the first one steered, recorded and reporting motion into the alarm list.
    QList<Step> onvifSteps();
    // Plays the camera's stream in the live window and waits for its pictures.
    QList<Step> onvifStreamSteps(int camera, int stream);
    // The added ONVIF devices, in the order of the added list.
    static QList<long> onvifDevices();
    // The device's state in the device manager's added list.
    static QString addedStatus(long device);
    // The size of the pictures a live window of the page shows; empty while it shows none.
    static QSize liveVideoSize(int cell);
    // Goes back to the home page and presses the function's button there.
    Step openFromHome(const QString& name, const QString& function);
    // A recorder's channel played by a double click in the device tree, then sixteen windows of its
    // channels and a PTZ command through a cell's control.
    QList<Step> liveViewSteps();
    // Zooms the camera of the live window whose PTZ control was opened, through that control, and closes
    // it.
    QList<Step> zoomSteps(const QString& what, const QString& shot);
    // A record of the list downloaded whole, to a file that is then checked.
    QList<Step> downloadSteps();
    // The configuration window's network tabs, device users and disks.
    QList<Step> configSectionSteps();
    // A backup of the operator's data, and the restore of it asked for but declined.
    QList<Step> restoreSteps();
    // Closes the main window; the program ends, and passes when the logout was logged.
    QList<Step> logoutSteps();
    // Records the first live window without a record disk: the question, answered with Return, leads
    // to the record settings page, where the data root's drive is ticked and applied.
    QList<Step> recordQuestionSteps();
    // Records the first live window for a few seconds and stops it with the same button.
    QList<Step> manualRecordSteps();
    // The record plan: a recorder channel, its whole week and the data root's drive; the service runs
    // until it has recorded for a few seconds, then is stopped from the page.
    QList<Step> recordPlanSteps();
    // The local recordings found on the playback page, the manual one and the record plan's, each
    // played with its position moving.
    QList<Step> localPlaybackSteps();
    // Whether the newest recording under the folder has been growing for a few seconds; the first look
    // at a new folder starts over.
    bool recordingGrows(const QString& folder);
    // Waits for a question that has the keyboard, pictures it, checks that it is on top and presses
    // Return in the window system, which answers its default button. The act runs before the key.
    Step questionAnsweredByReturn(const QString& name, const QString& shot, const std::function<void()>& act);
    // Fails unless the question's box lies under none of the program's windows in the window
    // manager's stacking order.
    bool questionOnTop(QWidget* modal);
    // Opens the client's settings, tour and user pages from the home page and pictures each.
    QList<Step> clientSettingsSteps();
    // Has devsim report motion until the alarms reach the program, then pictures the desktop alarm tip,
    // which must count them.
    QList<Step> alarmTipSteps();
    // Turns motion alarms on in the alarm settings, has the tip count devsim's motion and pictures the
    // alarm list.
    QList<Step> alarmSteps();
    // After a restart over the session's own data: every stored device connected in the device
    // manager and in the live tree, and the decoder page's trees listing the decoder and the cameras.
    QList<Step> restartSteps();
    // The devices the device manager shows connected, and those the live tree shows connected.
    static int connectedInDeviceManager();
    static int connectedInTree(QTreeView* tree);
    // The decoder page opened from home and its decoder section opened until the decoder shows; then
    // the act. The step names end with the words of when.
    QList<Step> decoderSectionSteps(const QString& when, const std::function<void()>& shown);
    // The decoder page's camera section opened until it lists every device but the decoder, pictured.
    QList<Step> cameraSectionSteps(const QString& when, const QString& shot);
    // A TV wall scheme made on the decoder page with the demo decoder on it; then the page's cameras.
    QList<Step> decoderSteps();
    void poll();
    void fail(const QString& why);
    // Pictures a configuration page that finished loading; fails when the load was refused.
    void pictureLoadedPage(const QString& shot);
    void screenshot(const QString& name);
    // Runs the action after the poll has returned: a click may open a modal loop of its own.
    static void later(const std::function<void()>& action);
    static QWidget* visibleWidget(const QString& objectName);
    // Also a page inside a window.
    static QWidget* visibleAnywhere(const QString& objectName);
    static bool clickButton(QWidget* parent, const QString& text);
    // The program's client windows from the bottom of the window manager's stack to its top; empty
    // without a window manager.
    static QList<WId> stackingOrder();
    // Clicks the home page button of the function.
    static bool clickFunction(QWidget* window, const QString& name);
    // The log page while it is shown.
    static CLogInfoWidget* logPage();
    // The playback page while it is shown.
    static CPlaybackWidget* playbackPage();
    static int addedDevices();
    static CDeviceConfigWidget* configWindow();
    // The logged-in recorder's row in the configuration window's tree, its group opened.
    static QModelIndex configTreeDevice();
    static void clickConfigTreeDevice();
    // The row of the demo recorder (the device with sixteen channels) in a device tree once it is
    // logged in.
    static QModelIndex treeRecorder(QTreeView* tree);
    // The map page while it is shown, and the picture the operator gives it.
    static CEMapWidget* mapPage();
    static bool drawFloorPlan(const QString& path);
    static CRealPlayWidget* livePage();
    // The live view's first window.
    static CMonitorWidget* firstLiveCell();
    // The decoder page while it is shown.
    static CDecCofingPanel* decoderPage();
    // The alarm settings form while its page is shown.
    static CAlarmGlobalConfigWidget* alarmSettings();
    // The desktop alarm tip while it is shown.
    static CDesktopInfoTipWidget* alarmTip();
    // The tree's first device row of that type.
    static QModelIndex treeDevice(QTreeView* tree, int deviceType);
    // Whether the group row of the tree's first device of that type is shown whole.
    static bool groupInSight(QTreeView* tree, int deviceType);
    static void doubleClick(QTreeView* tree, const QModelIndex& index);
    // The device rows of that type the tree shows.
    static int shownInTree(QTreeView* tree, int deviceType);
    static int playingWindows();
    static long deviceWithChannels(int channels);
    // The screen under a live cell's video surface.
    static QImage cellPicture(int cell);
    // Whether each checked cell shows something else than the picture it had before any video.
    bool cellsShowVideo() const;
    // The current tab's page of the configuration window's network section.
    static CConfigPageBase* networkTabPage();
    // The record drive that stands for the data root's file system, with its trailing "/".
    static QString dataRootDrive();
    // The newest recording under the folder and its subfolders.
    static QFileInfo newestFile(const QString& folder);
    // The record plan page while it is shown.
    static CHevloWidget* recordPlanPage();
    // The record plan service's state as it stored it.
    static int recordPlanState();
    // The disk set tab's row of the data root's drive; -1 when it lists none.
    static qsizetype driveRow(CHevloDiskSetWidget* tab);
    // Clicks the tab of that page.
    static void clickTab(QTabWidget* tabs, QWidget* page);
    // Clicks the box's indicator, which takes the click however wide the box is laid out.
    static void clickCheckBox(QCheckBox* box);
    // The row of the local record list whose file lies under the folder; -1 when none.
    static int localRecordRow(const QString& folder);
    // Double-clicks the record list's row, and makes the window it plays in the chosen one.
    void playListRow(int row);

    Options m_options;
    QList<Step> m_steps;
    int m_current = 0;
    QElapsedTimer m_stepClock;
    QTimer* m_timer;
    int m_shots = 0;
    // The device taken out and added again through the dialog.
    Olvar_DeviceInfo m_readd;
    // The result of the system page's save; 0 until it arrives.
    int m_systemSaved = 0;
    // The checked live cells and their pictures before they showed video.
    QList<std::pair<int, QImage>> m_idleCells;
    // The network tab the operator visits next.
    int m_networkTab = 0;
    // The record list row being downloaded.
    int m_downloadRow = -1;
    // The ONVIF cameras the walk added.
    QList<long> m_onvifCameras;
    // The last state of a live window the ONVIF walk reported.
    QString m_windowState;
    // Whether the playback slider showed a position of the first window's record. Heard as it happens:
    // under load a record of a few seconds may be over between two looks.
    bool m_playbackShown = false;
    // When devsim was last asked to report motion.
    QElapsedTimer m_motionAsked;
    // The recording being watched grow: its file, its size at the last look and since when it grows.
    QString m_growFolder;
    QString m_growFile;
    qint64 m_growSize = -1;
    QElapsedTimer m_growing;
    // The positions the playback slider showed for the local recording being played: the first one
    // above 0 and the highest after it.
    int m_firstPosition = 0;
    int m_topPosition = 0;

    static bool s_passed;
    // The texts the shown windows cut, as reported.
    static QStringList s_cutTexts;
    // The operator's log file and when the session began, for the check after the program ended.
    static QString s_logFile;
    static QDateTime s_started;
};
