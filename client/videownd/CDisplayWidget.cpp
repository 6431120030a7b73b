/*
 * Drives one video grid on behalf of the play engine and keeps the two in step. The constructor
 * builds the grid, makes an engine window for each starting cell and then wires the grid's signals
 * to the slots here. Operator gestures arrive with a cell handle, are turned into an engine window
 * number and go to the facade, while onOpenVideo and onCloseVideo bring engine window numbers back
 * and set the cell state. Engine windows are made in index order as the layout grows and are kept
 * when it shrinks, so m_nCreatedWindowNum tells which cells have one.
 */
#include "videownd/CDisplayWidget.h"

#include "core/CGlobalLogic.h"
#include "core/ClientLog.h"
#include "ini/CMainIni.h"
#include "kit/CMessageBox.h"
#include "kit/FancyMessageBox.h"
#include "kit/FunctionWidget.h"
#include "videownd/CVideoFrame.h"
#include "videownd/CVideoWidget.h"
#include "videownd/CVideoWnd.h"
#include "videownd/VideoGeometry.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>

namespace {

constexpr int kDisplayWidgetMaxCells = 64;
constexpr int kSystemVersion = 6;
// The engine's play window types.
constexpr int kLiveWindow = 0;
constexpr int kPlaybackWindow = 1;
constexpr int kUserRightPtz = 2;
constexpr int kPictureFormatBmp = 0;
// The first playback window; the pages below it are live.
constexpr int kFirstPlaybackWindow = 256;
// The engine's end value for "this window alone".
constexpr int kOneWindow = -1;

enum MenuEntry
{
    Menu_CloseAll = 1,
    Menu_DigitalZoom = 2,
    Menu_Audio = 3,
};

CGlobalLogic* Facade()
{
    return CGlobalLogic::Instance();
}

// The facade takes window handles as integers, so both places that hand over a cell's handle
// convert it here.
uintptr_t EngineHandle(void* hWnd)
{
    return reinterpret_cast<uintptr_t>(hWnd);
}

} // namespace

// The signals are connected last, so whatever the grid emits during Init, SetActiveWnd(0) or the
// creation loop does not reach these slots. Cells must exist before createPlayWindow asks for
// their handles, which is why SetShowWndNum comes before the loop.
CDisplayWidget::CDisplayWidget(QWidget* parent, int displayType, int base, int count)
    : QWidget(parent), m_videoWindow(new CVideoWnd(this)), m_nBaseIndex(base), m_displayType(displayType)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_videoWindow);
    m_videoWindow->Init(_WND_TYPE(displayType), kDisplayWidgetMaxCells, kSystemVersion);
    m_videoWindow->installEventFilter(this);
    m_videoWindow->SetShowWndNum(count);
    m_videoWindow->SetActiveWnd(0);
    m_videoWindow->setWndProportionEnable(true);
    // The user is looked up on each query, so a change of login or of that user's setting counts
    // from the next query on. With no current user the answer is false.
    m_videoWindow->setAutoStreamQuery([] {
        Olvar_UserInfo user{};
        return Facade()->getCurrentUser(&user) > 0 &&
               CMainIni::GetMonitorAutoStream(QString::fromLocal8Bit(user.name));
    });
    for (int i = 0; i < count; ++i)
        createPlayWindow(i, true);

    // Qt runs connections in the order they were made: listeners to this widget's own activeWnd
    // hear of the change before onActiveWnd refreshes the record mark.
    connect(m_videoWindow, &CVideoWnd::activeWnd, this, &CDisplayWidget::activeWnd);
    connect(m_videoWindow, &CVideoWnd::activeWnd, this, &CDisplayWidget::onActiveWnd);
    connect(m_videoWindow, &CVideoWnd::wndBtnClicked, this, &CDisplayWidget::onVideoOpration);
    connect(m_videoWindow, &CVideoWnd::colorChanged, this, &CDisplayWidget::onColorChanged);
    connect(m_videoWindow, &CVideoWnd::soundWndChanged, this, &CDisplayWidget::onSoundWndChanged);
    connect(m_videoWindow, &CVideoWnd::sig_OnRightMouseClick, this, &CDisplayWidget::onMouseRightClicked);
    connect(m_videoWindow, &CVideoWnd::sig_RectanglePoint, this, &CDisplayWidget::slot_RectanglePoint);
    connect(m_videoWindow, &CVideoWnd::sig_SelectRegion, this, &CDisplayWidget::slot_SelectRegion);
    connect(m_videoWindow, &CVideoWnd::sig_onPtzClicked, this, &CDisplayWidget::slot_PtzClicked);
    connect(m_videoWindow, &CVideoWnd::sig_onSetRender, this, &CDisplayWidget::onSetRender);
    connect(m_videoWindow, &CVideoWnd::sig_ChangeFishMode, this, &CDisplayWidget::OnChangeFishMode);
    connect(m_videoWindow, &CVideoWnd::sig_DoubleClickChangedStreamType, this,
            &CDisplayWidget::onDoubleClickChangedStreamType);
    connect(m_videoWindow, &CVideoWnd::wndHandleChanged, this, &CDisplayWidget::onWndHandleChanged);
    connect(m_videoWindow, &CVideoWnd::ptzContral, this, &CDisplayWidget::ptzControl);
    connect(m_videoWindow, &CVideoWnd::cruiseControl, this, &CDisplayWidget::cruiseControl);
    connect(this, &CDisplayWidget::changeRealResolution, m_videoWindow, &CVideoWnd::onRealResolutionChanged);
    connect(this, &CDisplayWidget::showPtzWidget, m_videoWindow, &CVideoWnd::showPtzWidget);
    connect(this, &CDisplayWidget::changeWindowMode, this, &CDisplayWidget::setWindowMode);
}

// The index must equal m_nCreatedWindowNum on entry, as both callers ensure, because the counter
// goes up by one per call and also serves as the next free index.
void CDisplayWidget::createPlayWindow(int index, bool bRefreshRecord)
{
    const int window = m_nBaseIndex + index;
    void* hWnd = m_videoWindow->GetHWND(index);
    Facade()->createPlayWindow(window, EngineHandle(hWnd),
                               m_displayType == Playback_Wnd ? kPlaybackWindow : kLiveWindow);
    int device = 0;
    int channel = 0;
    // The window may already have a channel in the engine, so the cell is brought to the playing
    // state at once instead of waiting for an onOpenVideo.
    if (Facade()->getWindowChannelInfo(window, &device, &channel) > 0) {
        m_videoWindow->SetWndStatus(hWnd, 1);
        m_videoWindow->resetWnd(hWnd);
        m_videoWindow->SetWndParam(hWnd, MakeWndParam(device, channel));
        if (bRefreshRecord)
            m_videoWindow->SetWndRecord(hWnd, Facade()->isRecording(window));
    }
    ++m_nCreatedWindowNum;
}

void CDisplayWidget::onWndHandleChanged(void*, void* hNew)
{
    // The engine must draw into the window that exists now, not the one that was destroyed.
    const int index = m_videoWindow->IndexFromHandle(hNew);
    // Cells beyond the created count have no engine window to redirect. They get one with their
    // current handle when setWindowMode reaches them.
    if (index < 0 || index >= m_nCreatedWindowNum)
        return;
    Facade()->createPlayWindow(m_nBaseIndex + index, EngineHandle(hNew),
                               m_displayType == Playback_Wnd ? kPlaybackWindow : kLiveWindow);
}

// Gives -1 for a handle the grid does not know. With base 256, the cell at index 3 is play window
// 259.
int CDisplayWidget::windowOf(void* hWnd) const
{
    const int index = m_videoWindow->IndexFromHandle(hWnd);
    return index < 0 ? -1 : m_nBaseIndex + index;
}

int CDisplayWidget::currentWindow() const
{
    const int index = m_videoWindow->currentIndex();
    return index < 0 ? -1 : m_nBaseIndex + index;
}

int CDisplayWidget::GetVideoParam(int index) const
{
    return m_videoWindow->GetWndParam(m_videoWindow->GetHWND(index));
}

void CDisplayWidget::setRecordStatus(int index, bool bRecording)
{
    if (void* hWnd = m_videoWindow->GetHWND(index))
        m_videoWindow->SetWndRecord(hWnd, bRecording);
}

void CDisplayWidget::ActiveNext(bool bFlag)
{
    m_videoWindow->ActiveNext(bFlag);
}

bool CDisplayWidget::IsCurrentWndPlaying() const
{
    return m_videoWindow->IsCurrentWndPlaying();
}

bool CDisplayWidget::IsChannelPlaying(long lDeviceID, int nChannel) const
{
    return m_videoWindow->IsChannelPlaying(lDeviceID, nChannel);
}

// For base 0 and count 9 the facade is called with (0, 9, 1) and then (9, 64, 0), which turns
// rendering off for the cells outside the layout. Growing from 4 to 9 then creates engine windows
// 4 to 8; shrinking creates and destroys none. Counts outside 1 to 64 are ignored.
void CDisplayWidget::setWindowMode(int count)
{
    if (count < 1 || count > kDisplayWidgetMaxCells)
        return;
    Facade()->setPlaySDKRender(m_nBaseIndex, m_nBaseIndex + count, 1);
    Facade()->setPlaySDKRender(m_nBaseIndex + count, m_nBaseIndex + kDisplayWidgetMaxCells, 0);
    m_videoWindow->SetShowWndNum(count);
    while (m_nCreatedWindowNum < count)
        createPlayWindow(m_nCreatedWindowNum, false);
}

int CDisplayWidget::getWindowMode() const
{
    return m_videoWindow->GetWndCount(0);
}

// Takes an engine window number, so the base comes off first: window 259 in a grid with base 256
// is cell 3. A number for which the grid has no handle is ignored.
void CDisplayWidget::onOpenVideo(int window, long param)
{
    void* hWnd = m_videoWindow->GetHWND(window - m_nBaseIndex);
    if (!hWnd)
        return;
    m_videoWindow->SetWndStatus(hWnd, 1);
    m_videoWindow->resetWnd(hWnd);
    m_videoWindow->SetWndParam(hWnd, int(param));
}

// Undoes onOpenVideo and also clears the title and the sound mark, so the next channel in this
// cell does not inherit them. Only the cell changes here; the engine is not called.
void CDisplayWidget::onCloseVideo(int window)
{
    void* hWnd = m_videoWindow->GetHWND(window - m_nBaseIndex);
    if (!hWnd)
        return;
    m_videoWindow->SetWndStatus(hWnd, 0);
    m_videoWindow->updateWnd(hWnd);
    m_videoWindow->SetWndTitle(hWnd, QString());
    m_videoWindow->resetWnd(hWnd);
    m_videoWindow->SetWndParam(hWnd, 0);
    m_videoWindow->SetSoundState(hWnd, false);
}

// Changing window flags hides a widget in Qt, so both branches must show the grid again. On the
// way back it is also added to the layout again, which then controls its size and place.
void CDisplayWidget::onShowFullScreen(bool bFull)
{
    m_bFullScreen = bFull;
    if (bFull) {
        m_videoWindow->setWindowFlags(Qt::Window);
        m_videoWindow->showFullScreen();
        m_videoWindow->raise();
        FancyMessageBox::showMessage(tr("Press Esc to leave full screen"));
    } else {
        m_videoWindow->setWindowFlags(Qt::Widget);
        layout()->addWidget(m_videoWindow);
        m_videoWindow->show();
    }
}

// Asks the facade for the recording state instead of trusting the cell, since recording can start
// or stop without a click on its button.
void CDisplayWidget::onActiveWnd(int index)
{
    m_videoWindow->SetWndRecord(m_videoWindow->GetHWND(index), Facade()->isRecording(m_nBaseIndex + index));
    m_videoWindow->SetActiveWnd(index);
}

void CDisplayWidget::onColorChanged(int brightness, int contrast, int saturation, int hue)
{
    const int window = currentWindow();
    if (window < 0)
        return;
    Olvar_ColorInfo color{brightness, contrast, saturation, hue};
    Facade()->setVideoColorByWnd(window, &color);
}

// The old cell's sound is closed before the new one's is opened. Each step depends on the cell's
// own sound mark, so moving between two muted cells makes no engine call.
void CDisplayWidget::onSoundWndChanged(void* hPrevious, void* hNew)
{
    if (m_videoWindow->SoundState(hPrevious))
        Facade()->closeSoundByWnd(windowOf(hPrevious));
    if (m_videoWindow->SoundState(hNew))
        Facade()->openSoundByWnd(windowOf(hNew));
}

// The zoom tick reflects the stored region: a null rectangle means the whole picture is shown. The
// audio entry appears only in the grid whose base is 256, and only while the cell is playing.
QMenu* CDisplayWidget::buildContextMenu(void* hWnd)
{
    CVideoWidget* cell = m_videoWindow->GetVideoWidget(hWnd);
    auto* menu = new QMenu(this);
    if (m_displayType == Monitor_Wnd)
        menu->addAction(tr("Close All Video"))->setData(Menu_CloseAll);
    if (cell && cell->IsPlaying()) {
        QAction* zoom = menu->addAction(tr("Digital Zoom"));
        zoom->setData(Menu_DigitalZoom);
        zoom->setCheckable(true);
        zoom->setChecked(!cell->GetRegionRect().isNull());
        if (m_nBaseIndex == kFirstPlaybackWindow) {
            QAction* audio = menu->addAction(tr("Audio"));
            audio->setData(Menu_Audio);
            audio->setCheckable(true);
            audio->setChecked(cell->SoundState());
        }
    }
    connect(menu, &QMenu::triggered, this, &CDisplayWidget::onMenuTriggered);
    return menu;
}

// exec blocks until the menu closes, and onMenuTriggered runs inside that call. The menu may
// therefore be released only afterwards.
void CDisplayWidget::onMouseRightClicked(void* hWnd)
{
    QMenu* menu = buildContextMenu(hWnd);
    menu->exec(QCursor::pos());
    menu->deleteLater();
}

// Works on the grid's current cell, not on the handle the menu was built for, so that cell must be
// the current one by the time an entry is chosen.
void CDisplayWidget::onMenuTriggered(QAction* action)
{
    void* current = m_videoWindow->GetCurrentWnd();
    CVideoWidget* cell = m_videoWindow->GetVideoWidget(current);
    const int window = currentWindow();
    switch (action->data().toInt()) {
    case Menu_CloseAll:
        for (int i = 0; i < m_videoWindow->GetWndCount(); ++i)
            Facade()->stopRealPlayByWnd(m_nBaseIndex + i);
        break;
    case Menu_DigitalZoom:
        if (!cell)
            return;
        // Qt flips a checkable action before it emits triggered, so isChecked is already the
        // wanted state. Switching on just arms the cell; the region itself comes later through
        // slot_SelectRegion.
        if (action->isChecked()) {
            m_videoWindow->SetFunctionParam(current, 2);
        } else {
            m_videoWindow->SetFunctionParam(current, 0);
            // Both the engine's region and the stored rectangle are reset. A leftover rectangle
            // would keep the menu entry ticked and be fed into the next zoom calculation.
            Facade()->displayRegion(window, QPoint(0, 0), QPoint(0, 0), 0, 0, false);
            cell->SetRegionRect(QRect());
        }
        break;
    case Menu_Audio:
        if (!cell)
            return;
        cell->SetSoundState(action->isChecked());
        if (action->isChecked())
            Facade()->openSoundByWnd(window);
        else
            Facade()->closeSoundByWnd(window);
        break;
    default:
        break;
    }
}

void CDisplayWidget::onVideoOpration(void* hWnd, Btn_Type_EX type)
{
    const int window = windowOf(hWnd);
    if (window < 0)
        return;
    switch (type) {
    case Btn_Stop_EX:
        emit stopVideo(window);
        break;
    case Btn_Record_EX: {
        // A click does the opposite of what the button shows, whatever the engine did meanwhile.
        if (m_videoWindow->IsWndRecord(hWnd)) {
            // The mark changes only when the facade returns 1, so a failed stop leaves the button
            // showing that recording goes on. Starting below follows the same rule.
            if (Facade()->stopRecordByWnd(window) == 1)
                m_videoWindow->SetWndRecord(hWnd, false);
            break;
        }
        RecordSettings settings;
        Facade()->getRecordSetting(&settings);
        // Without a disk the start is not attempted. An answer of 0 asks the surrounding window to
        // open the record settings, and the operator has to click record again afterwards.
        if (settings._disks.isEmpty()) {
            m_videoWindow->SetWndRecord(hWnd, false);
            if (CMessageBox::question(this, tr("Prompt"), tr("No disk has been set yet. Set one now?"),
                                      tr("Yes"), tr("No")) == 0)
                emit gotoFunctionWidget(Widget_RecordSettings);
            break;
        }
        if (Facade()->startRecordByWnd(window) == 1)
            m_videoWindow->SetWndRecord(hWnd, true);
        break;
    }
    case Btn_Capture_EX:
        Facade()->captureByWnd(window, kPictureFormatBmp, nullptr);
        break;
    case Btn_Audio_EX:
        Facade()->toggleSound(window);
        break;
    default:
        break;
    }
}

void CDisplayWidget::slot_RectanglePoint(void* hWnd, QPoint p1, QPoint p2)
{
    if (CVideoWidget* cell = m_videoWindow->GetVideoWidget(hWnd))
        cell->GetWndFrame()->showSelection(p1, p2);
}

// The region shown so far goes into the calculation together with the new drag and the cell size.
// The result is stored only if the engine accepts it with a value of 0 or more, so the rectangle
// keeps matching the picture.
void CDisplayWidget::slot_SelectRegion(void* hWnd, QPoint p1, QPoint p2, int width, int height)
{
    CVideoWidget* cell = m_videoWindow->GetVideoWidget(hWnd);
    if (!cell)
        return;
    const QRect region = VideoGeometry::ZoomRegion(p1, p2, width, height, cell->GetRegionRect());
    if (Facade()->displayRegion(windowOf(hWnd), region.topLeft(), region.bottomRight(), width, height,
                                true) >= 0)
        cell->SetRegionRect(region);
}

void CDisplayWidget::slot_PtzClicked()
{
    if (Facade()->getUserPower(kUserRightPtz))
        emit showPtzWidget(true);
    else
        FancyMessageBox::showMessage(tr("No permission"));
}

void CDisplayWidget::OnChangeFishMode(void* hWnd, int mode)
{
    emit changeFishMode(windowOf(hWnd), mode);
}

void CDisplayWidget::onSetRender(int window, bool bRender)
{
    Facade()->setPlaySDKRender(window, kOneWindow, bRender ? 1 : 0);
}

// A change to the single-window view asks for stream 0, any other mode for stream 1. The switch
// itself is left to whoever listens to changeStream.
void CDisplayWidget::onDoubleClickChangedStreamType(void* hWnd, int showMode)
{
    const int window = windowOf(hWnd);
    if (window < 0)
        return;
    const int stream = showMode == MULTI_WND_ONE_EX ? 0 : 1;
    int device = 0;
    int channel = 0;
    Facade()->getWindowChannelInfo(window, &device, &channel);
    qCDebug(lcClientVideo) << "nWndNo" << window << "lDeviceID" << device << "nChannel" << channel;
    emit changeStream(device, channel, stream, 1);
}

// The event type is tested before the cast, which is valid only for key events. Escape is not
// swallowed: the base filter returns false, so the grid receives the key as well.
bool CDisplayWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_videoWindow && m_bFullScreen && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        onShowFullScreen(false);
        emit setWndModeNum();
    }
    return QWidget::eventFilter(watched, event);
}
