/*
 * Joins a live view page's device tree, tool bar and video grid to the engine facade. The
 * constructor builds the parts and connects them; from then on slots turn tree, tool bar and grid
 * events into facade calls, and the facade's answers about opened and closed videos go straight to
 * the display widget. The grid speaks in indexes from 0, while the facade is given the page's base
 * number plus the index. Many commands act on _nActiveWindowNo, so a slot that receives an index
 * must set that number before it calls the facade.
 */
#include "CRealPlayWidget.h"

#include "CAddViewProjectDlg.h"
#include "LiveViewRules.h"
#include "core/CGlobalData.h"
#include "core/CGlobalLogic.h"
#include "ini/CMainIni.h"
#include "kit/CDeviceTreeWidget.h"
#include "kit/CMessageBox.h"
#include "kit/CStyleManager.h"
#include "kit/CSystemState.h"
#include "kit/CVToolBtnPanel.h"
#include "kit/FancyMessageBox.h"
#include "videownd/CDisplayWidget.h"
#include "videownd/CVideoWidget.h"
#include "videownd/CVideoWnd.h"
#include "videownd/PtzCommand.h"
#include "videownd/VideoWndTypes.h"

#include "OlvarClient.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMimeData>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int kShownAtStart = 4;
const int kSplitModes[] = {1, 4, 6, 8, 9, 16, 25, 36, 64};
constexpr int kRealPlayWidgetTreeWidth = 200;
// The engine's answers to a view project save.
constexpr int kNothingPlaying = -23;
constexpr int kNameUsed = -33;

CGlobalLogic* RealPlayWidgetFacade()
{
    return CGlobalLogic::Instance();
}
} // namespace

CRealPlayWidget::CRealPlayWidget(QWidget* parent, int baseWindow)
    : CDropWidget(parent), _nBaseWindowNo(baseWindow)
{
    setObjectName(QStringLiteral("MainWidget_CRealPlayWidget"));
    // Registers the type under this name so that it can travel as an argument of queued signals.
    qRegisterMetaType<Olvar_AIFaceInfo_CV_Face>("Olvar_AIFaceInfo_CV_Face");
    auto* main = new QHBoxLayout(this);
    main->setSpacing(0);
    main->setContentsMargins(3, 3, 3, 3);

    auto* left = new QVBoxLayout;
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(0);
    _displayWidget = new CDisplayWidget(this, Monitor_Wnd, _nBaseWindowNo, kShownAtStart);
    left->addWidget(_displayWidget);
    RealPlayWidgetFacade()->isSupportOpenGL();
    _displayWidget->setStyleSheet(QStringLiteral("#CVideoWnd{background-color:rgb(92,101,118);}"));
    _displayWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    _displayWidget->setWindowMode(kShownAtStart);

    m_toolBar = new CVToolBtnPanel(kSplitModes, int(std::size(kSplitModes)), this, false);
    m_toolBar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_toolBar->setMaximumSize(65535, 50);
    m_toolBar->setObjectName(QStringLiteral("VToolBtnPanel"));
    auto* state = new CSystemState(this);
    auto* strip = new QGridLayout;
    strip->addWidget(state, 0, 0, 3, 3);
    strip->addWidget(m_toolBar, 1, 4, 1, 8);
    left->addLayout(strip);

    auto* right = new QHBoxLayout;
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(0);
    m_btnToggle = new QToolButton(this);
    m_btnToggle->setObjectName(QStringLiteral("ToggleButton"));
    m_btnToggle->setCheckable(true);
    m_btnToggle->setFixedWidth(9);
    m_btnToggle->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    m_btnToggle->setToolTip(tr("Toggle"));
    QIcon toggle;
    // The arrow follows the button's checked state, which flips on each click. The button starts
    // unchecked while the tree is shown, so button and tree stay in step as long as the tree is
    // hidden and shown only by onToggleDeviceTree.
    toggle.addFile(CStyleManager::styleDir() + QStringLiteral("/icons/PanelRightArrow.png"), QSize(),
                   QIcon::Normal, QIcon::Off);
    toggle.addFile(CStyleManager::styleDir() + QStringLiteral("/icons/PanelLeftArrow.png"), QSize(),
                   QIcon::Normal, QIcon::On);
    m_btnToggle->setIcon(toggle);
    m_btnToggle->setIconSize(QSize(9, 192));
    _deviceTreeWidget = new CDeviceTreeWidget(this, DeviceTreeType_RealPlay);
    _deviceTreeWidget->setMinimumSize(kRealPlayWidgetTreeWidth, kRealPlayWidgetTreeWidth);
    _deviceTreeWidget->setMaximumSize(kRealPlayWidgetTreeWidth, 65535);
    _deviceTreeWidget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    right->addWidget(m_btnToggle);
    right->addWidget(_deviceTreeWidget);
    main->addLayout(left);
    main->addLayout(right);

    // The tool bar's choice is passed on as this page's own emitChangeWindowMode, which is
    // connected to the display widget further down. A tour and onPlayView use the same signal, so
    // all three change the grid by one path.
    connect(m_toolBar, &CVToolBtnPanel::changeWindowMode, this, &CRealPlayWidget::emitChangeWindowMode);
    connect(this, &CRealPlayWidget::emitUpdateTourStatus, m_toolBar, &CVToolBtnPanel::updateTourStatus);
    connect(this, &CRealPlayWidget::emitUpdateRecordStatus, m_toolBar, &CVToolBtnPanel::updateRecordStatus);
    connect(_displayWidget, &CDisplayWidget::activeWnd, this, &CRealPlayWidget::onActiveWnd);
    connect(_displayWidget, &CDisplayWidget::capture, this, &CRealPlayWidget::onCapture);
    connect(_displayWidget, &CDisplayWidget::startRecord, this, &CRealPlayWidget::onStartRecord);
    connect(_displayWidget, &CDisplayWidget::stopRecord, this, &CRealPlayWidget::onStopRecord);
    connect(_displayWidget, &CDisplayWidget::openSound, this, &CRealPlayWidget::onOpenSound);
    connect(_displayWidget, &CDisplayWidget::closeSound, this, &CRealPlayWidget::onCloseSound);
    connect(_displayWidget, &CDisplayWidget::stopVideo, this, &CRealPlayWidget::onStopVideo);
    connect(_displayWidget, &CDisplayWidget::ptzControl, this, &CRealPlayWidget::onPTZControl);
    connect(_displayWidget, &CDisplayWidget::cruiseControl, this, &CRealPlayWidget::onCruiseControl);
    connect(m_toolBar, &CVToolBtnPanel::triggerFunction, this, &CRealPlayWidget::onTriggerFunction);
    connect(_deviceTreeWidget, &CDeviceTreeWidget::realPlay, this, &CRealPlayWidget::onRealPlay);
    connect(_deviceTreeWidget, &CDeviceTreeWidget::stopRealPlay, this, &CRealPlayWidget::onStopRealPlay);
    connect(_deviceTreeWidget, &CDeviceTreeWidget::playDevice, this, &CRealPlayWidget::onPlayDevice);
    connect(_deviceTreeWidget, &CDeviceTreeWidget::stopDevice, this, &CRealPlayWidget::onStopDevice);
    connect(_deviceTreeWidget, &CDeviceTreeWidget::rebootDevice, this, &CRealPlayWidget::onRebootDevice);
    connect(_deviceTreeWidget, &CDeviceTreeWidget::synDeviceTime, this, &CRealPlayWidget::onSynDeviceTime);
    connect(_deviceTreeWidget, &CDeviceTreeWidget::syncDeviceTimeByGroup, this,
            &CRealPlayWidget::onSyncDeviceTimeByGroup);
    connect(_deviceTreeWidget, &CDeviceTreeWidget::talk, this, &CRealPlayWidget::onTalk);
    connect(_deviceTreeWidget, &CDeviceTreeWidget::removeGroup, this, &CRealPlayWidget::onRemoveGroup);
    connect(this, &CRealPlayWidget::emitChangeWindowMode, _displayWidget, &CDisplayWidget::changeWindowMode);
    connect(this, &CRealPlayWidget::emitMaximizeWindow, _displayWidget, &CDisplayWidget::onShowFullScreen);
    connect(RealPlayWidgetFacade(), &CGlobalLogic::showVideoRsp, _displayWidget,
            &CDisplayWidget::onOpenVideo);
    connect(RealPlayWidgetFacade(), &CGlobalLogic::closeVideoRsp, _displayWidget,
            &CDisplayWidget::onCloseVideo);
    connect(RealPlayWidgetFacade(), &CGlobalLogic::resolutionChanged, _displayWidget,
            &CDisplayWidget::changeRealResolution);
    connect(_deviceTreeWidget, &CDeviceTreeWidget::doubleClickedView, this, &CRealPlayWidget::onPlayView);
    connect(this, &CRealPlayWidget::emitSelectDeviceChannel, _deviceTreeWidget,
            &CDeviceTreeWidget::onSelectDeviceChannel);
    connect(RealPlayWidgetFacade(), &CGlobalLogic::updateRecordStatus, this,
            &CRealPlayWidget::onUpdateRecordStatus);
    connect(_displayWidget, &CDisplayWidget::gotoFunctionWidget, this,
            &CRealPlayWidget::emitGotoFunctionWidget);
    connect(this, &CRealPlayWidget::UpdateTalkStatus, RealPlayWidgetFacade(),
            &CGlobalLogic::onUpdateTalkStatus);
    connect(_displayWidget, &CDisplayWidget::changeFishMode, this, &CRealPlayWidget::onChangeFishMode);
    connect(RealPlayWidgetFacade(), &CGlobalLogic::showFishEyeEnable, this,
            &CRealPlayWidget::onShowFishEyeEnable);
    // A stream change asked for in the display shares its slot with the tree's play request, so it
    // too stops the channel and starts it again in the active window.
    connect(_displayWidget, &CDisplayWidget::changeStream, this, &CRealPlayWidget::onRealPlay);
    connect(m_btnToggle, &QToolButton::clicked, this, &CRealPlayWidget::onToggleDeviceTree);
    connect(_deviceTreeWidget, &CDeviceTreeWidget::dragStart, this, &CRealPlayWidget::onDragStart);
}

int CRealPlayWidget::GetRealPreviewWndCount() const
{
    return _displayWidget->getWindowMode();
}

void CRealPlayWidget::SetRealPreviewWndCount(int count)
{
    _displayWidget->setWindowMode(count);
}

// The other methods here change _nActiveWindowNo through this one, so each new number first goes
// through windowOnPage with the page's base.
void CRealPlayWidget::SetActiveWndNo(int window)
{
    _nActiveWindowNo = LiveViewRules::windowOnPage(window, _nBaseWindowNo);
}

// Turns a grid index into a window number and makes it the active one: with a base of 64, index 3
// asks for window 67. A negative index leaves the active window as it was and returns false, on
// which the capture, record and sound slots skip their facade call.
bool CRealPlayWidget::indexRule(int index)
{
    if (index < 0)
        return false;
    SetActiveWndNo(_nBaseWindowNo + index);
    return true;
}

void CRealPlayWidget::onMaximizeWindow()
{
    emit emitMaximizeWindow(true);
}

void CRealPlayWidget::onNormalWindow()
{
    emit emitMaximizeWindow(false);
}

void CRealPlayWidget::onToggleDeviceTree()
{
    // isHidden() tells whether the tree itself was hidden, whereas isVisible() would also depend
    // on its parents being shown.
    _deviceTreeWidget->setVisible(_deviceTreeWidget->isHidden());
}

void CRealPlayWidget::onTriggerFunction(int code)
{
    switch (code) {
    case CVToolBtnPanel::Function_Maximize:
        emit emitMaximizeWindow(true);
        break;
    case CVToolBtnPanel::Function_SaveView: {
        // exec() blocks until the dialog closes, so the dialog can live on the stack; onViewSaved
        // runs inside that call, and the connection ends with the dialog.
        CAddViewProjectDlg dialog(nullptr);
        connect(&dialog, &CAddViewProjectDlg::viewSaved, this, &CRealPlayWidget::onViewSaved);
        dialog.exec();
        break;
    }
    case CVToolBtnPanel::Function_Tour:
        toggleTour();
        break;
    default:
        break;
    }
}

// Starts or stops the tour held by the facade, which all pages share. The facade also keeps the
// page that follows the tour's window mode changes, and that may be another page than the one
// whose button was pressed.
void CRealPlayWidget::toggleTour()
{
    CGlobalLogic* facade = RealPlayWidgetFacade();
    // Cuts the tour's signal from the page that followed it and forgets that page. With no page
    // kept the cast gives null and only the reset is done.
    auto release = [facade] {
        if (auto* page = qobject_cast<CRealPlayWidget*>(facade->playTourWidget()))
            disconnect(facade, &CGlobalLogic::tourChangeWindowMode, page,
                       &CRealPlayWidget::emitChangeWindowMode);
        facade->setPlayTourWidget(nullptr);
    };
    if (facade->isTouring()) {
        const int r = facade->stopTour();
        release();
        // The flag tells the tool bar whether a tour is running, so a stop answer of 0 or below
        // sends true, the reverse of the test after a start.
        emit emitUpdateTourStatus(r <= 0);
        return;
    }
    if (facade->getTourProjectCount() == 0) {
        FancyMessageBox::showMessage(tr("No tour projects"));
        emit emitUpdateTourStatus(false);
        return;
    }
    const int r = facade->startTour(_nBaseWindowNo);
    // The former page is released before this one is connected. Without that, a page starting a
    // second tour could be connected twice and pass on each mode change twice, or two pages could
    // follow the same tour.
    release();
    facade->setPlayTourWidget(this);
    connect(facade, &CGlobalLogic::tourChangeWindowMode, this, &CRealPlayWidget::emitChangeWindowMode);
    emit emitUpdateTourStatus(r > 0);
}

// Settles which stream to ask for. When chosen is 1 the caller has picked the stream, so the
// user's automatic stream setting is not looked up. Otherwise the setting is read under the
// current user's name and stays false when there is no current user. The rule also takes the
// number of windows shown and whether the active window is the page's first.
int CRealPlayWidget::streamType(int stream, int chosen) const
{
    bool autoStream = false;
    if (chosen != 1) {
        Olvar_UserInfo user{};
        if (RealPlayWidgetFacade()->getCurrentUser(&user) > 0)
            autoStream = CMainIni::GetMonitorAutoStream(
                QString::fromLocal8Bit(user.name, qstrnlen(user.name, sizeof user.name)));
    }
    return LiveViewRules::streamFor(stream, chosen == 1, autoStream, _displayWidget->getWindowMode(),
                                    _nActiveWindowNo == _nBaseWindowNo);
}

// Stops the channel before starting it in the active window, so a channel already playing is
// restarted there with the new stream type. ActiveNext comes last, because the stream type and the
// start both depend on the current active window. It is skipped after a failed start or for a
// chosen stream, which leaves the active window where it is.
void CRealPlayWidget::onRealPlay(long device, int channel, int stream, int chosen)
{
    const int type = streamType(stream, chosen);
    RealPlayWidgetFacade()->stopRealPlay(device, channel);
    const int r = RealPlayWidgetFacade()->startRealPlay(device, channel, _nActiveWindowNo, type);
    if (chosen != 1 && r > 0)
        _displayWidget->ActiveNext(false);
}

void CRealPlayWidget::onStopRealPlay(long device, int channel)
{
    RealPlayWidgetFacade()->stopRealPlay(device, channel);
}

// Takes a full window number, so it calls SetActiveWndNo directly and does not add the base as
// indexRule does.
void CRealPlayWidget::onStopVideo(int window)
{
    SetActiveWndNo(window);
    RealPlayWidgetFacade()->stopRealPlayByWnd(_nActiveWindowNo);
}

// Stops what the device is playing before its channels are laid out anew. The facade gets the
// active window, the page's base and the number of windows shown to place them by.
void CRealPlayWidget::onPlayDevice(long device, int stream)
{
    const int shown = _displayWidget->getWindowMode();
    RealPlayWidgetFacade()->stopDevice(device);
    RealPlayWidgetFacade()->playDevice(device, _nActiveWindowNo, _nBaseWindowNo, stream, shown);
}

void CRealPlayWidget::onStopDevice(long device)
{
    RealPlayWidgetFacade()->stopDevice(device);
}

void CRealPlayWidget::onActiveWnd(int index)
{
    indexRule(index);
    // The value holds the device ID in its low 24 bits and the channel above them: 0x02000005 is
    // device 5, channel 2. As it must be positive, the channel can be 0 to 127; a value of 0 or
    // below selects nothing in the tree.
    const int param = _displayWidget->GetVideoParam(index);
    if (param > 0)
        emit emitSelectDeviceChannel(param & 0xFFFFFF, param >> 24);
}

// Like the record and sound slots below, makes the window active first and then acts on it, so
// camera control commands that follow go to the same window.
void CRealPlayWidget::onCapture(int index)
{
    if (indexRule(index))
        RealPlayWidgetFacade()->captureByWnd(_nActiveWindowNo, 0, nullptr);
}

void CRealPlayWidget::onStartRecord(int index)
{
    if (indexRule(index))
        RealPlayWidgetFacade()->startRecordByWnd(_nActiveWindowNo);
}

void CRealPlayWidget::onStopRecord(int index)
{
    if (indexRule(index))
        RealPlayWidgetFacade()->stopRecordByWnd(_nActiveWindowNo);
}

void CRealPlayWidget::onOpenSound(int index)
{
    if (indexRule(index))
        RealPlayWidgetFacade()->openSoundByWnd(_nActiveWindowNo);
}

void CRealPlayWidget::onCloseSound(int index)
{
    if (indexRule(index))
        RealPlayWidgetFacade()->closeSoundByWnd(_nActiveWindowNo);
}

// The speed is only remembered here and goes out with each later command. Other commands are
// translated into the engine's code and parameter first, and one that engineCommand refuses is not
// sent.
void CRealPlayWidget::onPTZControl(int command, int value)
{
    if (command == PTZ_SPEED) {
        _nPTZSpeed = value;
        return;
    }
    LiveViewRules::EngineCommand sent;
    if (LiveViewRules::engineCommand(command, value, &sent))
        RealPlayWidgetFacade()->ptzControl(_nActiveWindowNo, sent.code, _nPTZSpeed, sent.param);
}

// Packs the three numbers into one value, so that cruise commands can take the same path as the
// other camera commands.
void CRealPlayWidget::onCruiseControl(int command, int cruise, int preset, int stayTime)
{
    onPTZControl(command, LiveViewRules::packCruise(cruise, preset, stayTime));
}

void CRealPlayWidget::onViewSaved(const QString& name)
{
    // This is the encoding in which the dialog measured the name, so its byte limit holds for what
    // is sent. The array has to stay alive during the call, as constData() points into it.
    const QByteArray local = name.toLocal8Bit();
    const int r = RealPlayWidgetFacade()->createViewProject(local.constData(), _nBaseWindowNo,
                                                            _displayWidget->getWindowMode());
    if (r > 0)
        FancyMessageBox::showMessage(tr("View added"));
    else if (r == kNothingPlaying)
        FancyMessageBox::showMessage(tr("Could not add the view: no video is open"));
    else if (r == kNameUsed)
        FancyMessageBox::showMessage(tr("Could not add the view: the name already exists"));
}

// Reads the saved view first, so that a failed read leaves the running videos untouched. Then it
// empties the page, sets the window count and starts the saved channels.
void CRealPlayWidget::onPlayView(int viewId)
{
    Olvar_ViewProjectInfo view{};
    if (RealPlayWidgetFacade()->getViewProjectInfo(viewId, &view) <= 0) {
        FancyMessageBox::showMessage(tr("Could not read the view information"));
        return;
    }
    // Covers every window of the page, not just those shown, so no video from the former view goes
    // on in a window that the new count leaves out.
    for (int i = 0; i < LiveViewRules::kPageWindows; ++i)
        RealPlayWidgetFacade()->stopRealPlayByWnd(_nBaseWindowNo + i);
    emit emitChangeWindowMode(view.nCount);
    for (int i = 0; i < LiveViewRules::kPageWindows; ++i) {
        const Olvar_ProjectVideoInfo& slot = view.videoList[i];
        // The position in the list is the position on the page: slot 5 plays in window base + 5,
        // and an invalid slot leaves its window empty instead of moving later ones up.
        if (slot.bValid == 0)
            continue;
        // The channel may still be playing in a window of another page, which the loop above did
        // not stop.
        RealPlayWidgetFacade()->stopRealPlay(slot.lDevID, slot.nChannel);
        RealPlayWidgetFacade()->startRealPlay(slot.lDevID, slot.nChannel, _nBaseWindowNo + i, slot.nStream);
    }
}

void CRealPlayWidget::onRebootDevice(long device)
{
    Olvar_DeviceInfo info{};
    if (RealPlayWidgetFacade()->getDeviceInfo(device, &info) <= 0)
        return;
    const QString name = QString::fromLocal8Bit(info.name, qstrnlen(info.name, sizeof info.name));
    // An answer of 0 stands for the first button, Yes; with any other answer the device is not
    // restarted.
    if (CMessageBox::question(QApplication::activeWindow(), tr("Prompt"),
                              tr("Are you sure you want to restart device:") + name + QStringLiteral(" ?"),
                              tr("Yes"), tr("No")) != 0)
        return;
    const int r = RealPlayWidgetFacade()->rebootDevice(device);
    if (r < 0)
        FancyMessageBox::showMessage(CGlobalLogic::parseError(r));
}

void CRealPlayWidget::onSynDeviceTime(long device)
{
    const int r = RealPlayWidgetFacade()->synDeviceTime(device);
    if (r < 0)
        FancyMessageBox::showMessage(CGlobalLogic::parseError(r));
}

// Walks the group's devices with the facade's first and next calls until one answers 0. Unlike
// onSynDeviceTime it ignores each device's result, so one that fails neither ends the walk nor
// shows a message.
void CRealPlayWidget::onSyncDeviceTimeByGroup(long group)
{
    Olvar_DeviceInfo info{};
    for (int more = RealPlayWidgetFacade()->GetFirstDeviceInfo(&info, group); more != 0;
         more = RealPlayWidgetFacade()->GetNextDeviceInfo(&info, group))
        RealPlayWidgetFacade()->synDeviceTime(info.ID);
}

// Keeps talk to one device at a time, and a second request for the same device ends it. With
// device 5 talking, a request for 5 stops it and sets the ID to -1, while a request for a known
// device 7 stops 5 and then starts 7.
void CRealPlayWidget::onTalk(long device)
{
    CGlobalData* data = CGlobalData::Instance();
    const long talking = data->GetTalkingDeviceID();
    if (DEVICE_INFO* current = data->GetDevice(talking)) {
        RealPlayWidgetFacade()->stopTalk(talking);
        current->bTalking = false;
        if (device == talking) {
            data->SetTalkingDeviceID(-1);
            return;
        }
    }
    if (DEVICE_INFO* wanted = data->GetDevice(device)) {
        RealPlayWidgetFacade()->startTalk(device);
        wanted->bTalking = true;
        data->SetTalkingDeviceID(device);
    }
}

void CRealPlayWidget::onRemoveGroup(long group)
{
    RealPlayWidgetFacade()->removeGroup(group);
}

void CRealPlayWidget::onUpdateRecordStatus(long, int, int window, bool recording)
{
    // The facade reports a full window number and the display wants an index: with a base of 64,
    // window 70 is index 6.
    _displayWidget->setRecordStatus(window - _nBaseWindowNo, recording);
}

void CRealPlayWidget::onChangeFishMode(int window, int mode)
{
    RealPlayWidgetFacade()->setFishEyeMode(window, mode);
}

void CRealPlayWidget::onShowFishEyeEnable(int, long, int) {}

// Turns rendering on for the page's window range, and hideEvent turns it off with the same bounds,
// so the two must be changed together.
void CRealPlayWidget::showEvent(QShowEvent* event)
{
    SetActiveWndNo(_nActiveWindowNo);
    RealPlayWidgetFacade()->setPlaySDKRender(_nBaseWindowNo, _nBaseWindowNo + LiveViewRules::kPageWindows,
                                             true);
    CDropWidget::showEvent(event);
}

void CRealPlayWidget::hideEvent(QHideEvent* event)
{
    RealPlayWidgetFacade()->setPlaySDKRender(_nBaseWindowNo, _nBaseWindowNo + LiveViewRules::kPageWindows,
                                             false);
    CDropWidget::hideEvent(event);
}

// Only channel rows of the live view tree can be dragged; a negative channel marks a row that is
// none. The data is plain text, so device 12, channel 3 travels as 12_3, and dropEvent takes it
// apart again.
void CRealPlayWidget::onDragStart(long device, int channel, int treeType)
{
    if (treeType != DeviceTreeType_RealPlay || channel < 0)
        return;
    auto* data = new QMimeData;
    data->setData(QLatin1String(kChannelDragFormat),
                  QStringLiteral("%1_%2").arg(device).arg(channel).toLatin1());
    auto* drag = new QDrag(this);
    // The drag object takes ownership of the data here, so it is not deleted in this method.
    drag->setMimeData(data);
    drag->exec(Qt::CopyAction);
}

// childAt gives the innermost widget under the point, which may lie inside a video cell, so the
// loop climbs the parents until it meets the cell. It gives -1 when it reaches this page or no
// widget at all.
int CRealPlayWidget::cellAt(const QPoint& pos) const
{
    CVideoWnd* grid = _displayWidget->videoWnd();
    for (QWidget* w = childAt(pos); w && w != this; w = w->parentWidget())
        if (auto* cell = qobject_cast<CVideoWidget*>(w))
            return grid->IndexFromHandle(cell->GetFrameHWND());
    return -1;
}

// Accepts a channel drag anywhere on the page, since Qt sends no move events to a widget that
// refused the entry. Whether a spot can take the drop is decided in dragMoveEvent.
void CRealPlayWidget::dragEnterEvent(QDragEnterEvent* event)
{
    if (!event->mimeData()->hasFormat(QLatin1String(kChannelDragFormat)))
        return CDropWidget::dragEnterEvent(event);
    event->acceptProposedAction();
}

void CRealPlayWidget::dragMoveEvent(QDragMoveEvent* event)
{
    if (!event->mimeData()->hasFormat(QLatin1String(kChannelDragFormat)))
        return CDropWidget::dragMoveEvent(event);
    // The answer is renewed at each move, so the cursor shows a possible drop over video cells
    // only.
    if (cellAt(event->position().toPoint()) >= 0)
        event->acceptProposedAction();
    else
        event->ignore();
}

void CRealPlayWidget::dropEvent(QDropEvent* event)
{
    if (!event->mimeData()->hasFormat(QLatin1String(kChannelDragFormat)))
        return CDropWidget::dropEvent(event);
    const QStringList parts =
        QString::fromLatin1(event->mimeData()->data(QLatin1String(kChannelDragFormat))).split('_');
    const int index = cellAt(event->position().toPoint());
    // The text must split into exactly a device and a channel, and the drop must hit a cell;
    // otherwise nothing is stopped or started.
    if (parts.size() != 2 || index < 0)
        return event->ignore();
    const long device = parts.at(0).toLong();
    const int channel = parts.at(1).toInt();
    CVideoWnd* grid = _displayWidget->videoWnd();
    // Both the grid's active cell and _nActiveWindowNo move to the drop target before the start,
    // because the start and streamType read that number. Without this the video would open in the
    // window that was active before the drag.
    grid->SetActiveWnd(grid->GetHWND(index), true);
    indexRule(index);
    RealPlayWidgetFacade()->stopRealPlay(device, channel);
    // Passing 0 for chosen lets the user's automatic stream setting count. Unlike onRealPlay, a
    // drop does not move on to the next window, so the target stays active.
    RealPlayWidgetFacade()->startRealPlay(device, channel, _nActiveWindowNo, streamType(0, 0));
    event->acceptProposedAction();
}
