/*
 * Ties the playback page together: searches fill a result list and a timeline, the chosen records
 * are started in the active video window, and the engine's reports move the slider, the timeline
 * and the buttons. CGlobalLogic does the playing and querying; this page routes signals and keeps
 * two pieces of state, the active window and the record view in use. The buttons act on both of
 * these. Windows have absolute numbers starting at a base, while rows and display indexes count
 * from zero, so calls between the parts often add or subtract the base.
 */
#include "playback/CPlaybackWidget.h"

#include "core/CGlobalLogic.h"
#include "kit/CStyleManager.h"
#include "kit/FancyMessageBox.h"
#include "playback/CPlaybackRecordList.h"
#include "playback/CPlaybackRecordTime.h"
#include "playback/CPlaybackSearchDevice.h"
#include "playback/CPlaybackSearchLocal.h"
#include "playback/CPlaybackToolBtnPanel.h"
#include "playback/PlaybackTypes.h"
#include "playback/RecordFilePath.h"
#include "videownd/CDisplayWidget.h"
#include "videownd/VideoWndTypes.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QSlider>
#include <QTabWidget>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
constexpr int kBarHeight = 52;
constexpr int kToggleThickness = 9;
constexpr int kToggleLength = 192;
constexpr int kRecordViewHeight = 100;
// Share of the page the result list or the timeline takes, so more than a few rows show on a large screen.
constexpr int kRecordViewShare = 4;
// Wide enough for both search tabs and the whole begin and end times.
constexpr int kPlaybackWidgetSearchWidth = 240;
constexpr int kFirstSplit = 4;
// A new search stops the windows the largest split shows.
constexpr int kStoppedBySearch = 16;
constexpr int kPlayTypeFile = 3;
constexpr int kStatusNone = 0;
constexpr int kStatusPlay = 1;
constexpr int kStatusStop = 3;
constexpr int kNormalSpeed = 1024;
constexpr long kPlaybackEnded = -1;
} // namespace

// windowBase is the absolute number of the page's first window; with a base of 100, index 3 means
// window 103. The control bar must have this page as its parent, because it connects its open
// button to the parent's onOpenFile slot by name.
CPlaybackWidget::CPlaybackWidget(QWidget* parent, int windowBase)
    : CDropWidget(parent), _tabSearch(new QTabWidget(this)),
      _displayWidget(new CDisplayWidget(this, Playback_Wnd, windowBase, kWindowCount)),
      _playProgress(new QSlider(Qt::Horizontal, this)),
      recListView(new CPlaybackRecordList(windowBase, this)),
      recTimeView(new CPlaybackRecordTime(windowBase, this)), _nActiveWindowNo(windowBase),
      _nBaseWindowNo(windowBase), _currentRecordView(recListView),
      toolBtnPanel(new CPlaybackToolBtnPanel(this)), m_searchDevice(new CPlaybackSearchDevice(this)),
      m_searchLocal(new CPlaybackSearchLocal(this))
{
    setObjectName("MainWidget_CPlaybackWidget");
    setAcceptDrops(true);
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->setSpacing(0);

    // Has to match the split box of the control bar, which starts on index 1, "Split 4", without
    // sending a signal. Changing one start value alone would make the box and the display
    // disagree.
    _displayWidget->setWindowMode(kFirstSplit);
    _displayWidget->setStyleSheet("#CVideoWnd{background-color:rgb(92,101,118);}");
    _displayWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    layout->addWidget(_displayWidget, 0, 0);
    _playProgress->setRange(0, kSliderRange);
    // Lets eventFilter see the mouse releases on the slider, which is where seeking starts.
    _playProgress->installEventFilter(this);
    layout->addWidget(_playProgress, 1, 0);
    toolBtnPanel->setFixedHeight(kBarHeight);
    toolBtnPanel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    layout->addWidget(toolBtnPanel, 2, 0);

    m_leftToggle = makeToggle("/icons/PanelLeftArrow.png", "/icons/PanelRightArrow.png",
                              QSize(kToggleThickness, kToggleLength));
    m_leftToggle->setFixedWidth(kToggleThickness);
    layout->addWidget(m_leftToggle, 0, 1, 4, 1);
    m_bottomToggle = makeToggle("/icons/PanelDownArrow.png", "/icons/PanelUpArrow.png",
                                QSize(kToggleLength, kToggleThickness));
    m_bottomToggle->setFixedHeight(kToggleThickness);
    layout->addWidget(m_bottomToggle, 3, 0);

    // Both views start hidden, in step with the bottom toggle, which starts unchecked. They have
    // rows of their own in the grid, but as one at most is shown, the row of the hidden one takes
    // no height.
    for (CPlaybackRecordBase* view :
         {static_cast<CPlaybackRecordBase*>(recListView), static_cast<CPlaybackRecordBase*>(recTimeView)}) {
        view->setFixedHeight(kRecordViewHeight);
        view->hide();
    }
    layout->addWidget(recListView, 4, 0);
    layout->addWidget(recTimeView, 5, 0);

    _tabSearch->setObjectName("TabSearchRecord");
    _tabSearch->setFixedWidth(kPlaybackWidgetSearchWidth);
    m_searchDevice->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_searchLocal->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    _tabSearch->addTab(m_searchDevice, tr("Device"));
    _tabSearch->addTab(m_searchLocal, tr("Local"));
    layout->addWidget(_tabSearch, 0, 2, 6, 1);
    // Comes last because it needs the widgets and toggles made above. It also keeps the
    // currentChanged signal that the first addTab raises from reaching recListView during
    // construction.
    connectAll();
}

void CPlaybackWidget::resizeEvent(QResizeEvent* event)
{
    // A page 1080 high gives the views 270. At 320 the share would be 80, so the minimum of 100
    // applies. Both views are resized, so switching between them keeps the height.
    const int height = std::max(kRecordViewHeight, event->size().height() / kRecordViewShare);
    recListView->setFixedHeight(height);
    recTimeView->setFixedHeight(height);
    CDropWidget::resizeEvent(event);
}

// The first icon is shown while the button is checked, the second while it is not. The page owns
// the button, and the caller fixes its thickness and places it.
QToolButton* CPlaybackWidget::makeToggle(const char* checkedIcon, const char* uncheckedIcon, QSize iconSize)
{
    auto* b = new QToolButton(this);
    b->setObjectName("ToggleButton");
    b->setCheckable(true);
    b->setToolTip(tr("Toggle"));
    QIcon icon;
    icon.addFile(CStyleManager::styleDir() + checkedIcon, QSize(), QIcon::Normal, QIcon::On);
    icon.addFile(CStyleManager::styleDir() + uncheckedIcon, QSize(), QIcon::Normal, QIcon::Off);
    b->setIcon(icon);
    b->setIconSize(iconSize);
    return b;
}

void CPlaybackWidget::connectAll()
{
    CGlobalLogic* logic = CGlobalLogic::Instance();
    connect(_tabSearch, &QTabWidget::currentChanged, recListView, &CPlaybackRecordList::onGetRecordSource);
    // Checked means hidden here, the reverse of the bottom toggle, where checked means shown.
    connect(m_leftToggle, &QToolButton::toggled, _tabSearch, &QWidget::setHidden);
    connect(m_bottomToggle, &QToolButton::toggled, this, &CPlaybackWidget::onToggleRecordPannel);
    connect(_displayWidget, &CDisplayWidget::activeWnd, this, &CPlaybackWidget::onActiveWnd);
    connect(_displayWidget, &CDisplayWidget::activeWnd, recTimeView,
            &CPlaybackRecordTime::onChangeCurrentItem);
    connect(_displayWidget, &CDisplayWidget::setWndModeNum, toolBtnPanel,
            &CPlaybackToolBtnPanel::onSetWndModeNum);
    connect(this, &CPlaybackWidget::preSearchRecord, recListView, &CPlaybackRecordList::onClearRecordList);
    connect(this, &CPlaybackWidget::preSearchRecord, recTimeView, &CPlaybackRecordTime::onClearRecordList);
    connect(this, &CPlaybackWidget::emitclosePlayWnd, _displayWidget, &CDisplayWidget::onCloseVideo);
    connect(this, &CPlaybackWidget::emitChangeWindowMode, _displayWidget, &CDisplayWidget::changeWindowMode);

    // The search tabs do not reach the record views directly: the slot first stops playback and
    // then sends this page's own preSearchRecord, which clears both views.
    connect(m_searchDevice, &CPlaybackSearchDevice::preSearchRecord, this,
            &CPlaybackWidget::onSearchRecord_CloseAllPlayBack);
    connect(m_searchLocal, &CPlaybackSearchLocal::preSearchRecord, this,
            &CPlaybackWidget::onSearchRecord_CloseAllPlayBack);
    // A search opens the result panel by checking the toggle, whose toggled signal shows the view.
    // If it is checked already, nothing is raised and the panel stays as it is.
    connect(m_searchDevice, &CPlaybackSearchDevice::noticeHasSelectedChannels, m_bottomToggle,
            &QToolButton::setChecked);
    connect(m_searchLocal, &CPlaybackSearchLocal::noticeHasSelectedChannels, m_bottomToggle,
            &QToolButton::setChecked);
    connect(m_searchLocal, &CPlaybackSearchLocal::queryRecord, this, &CPlaybackWidget::onQueryLocalRecord);
    connect(m_searchDevice, &CPlaybackSearchDevice::queryRecord, this, &CPlaybackWidget::onQueryDeviceRecord);
    // The slot answers through a bool reference, so it has to run inside the emit; the search form
    // reads the flag on its next line.
    connect(m_searchDevice, &CPlaybackSearchDevice::isDownloading, recListView,
            &CPlaybackRecordList::onIsDownloading, Qt::DirectConnection);
    connect(m_searchDevice, &CPlaybackSearchDevice::recordTypeSearch, recListView,
            &CPlaybackRecordList::onRecordTypeSearch);
    connect(m_searchDevice, &CPlaybackSearchDevice::recordTypeSearch, recTimeView,
            &CPlaybackRecordTime::onRecordTypeSearch);

    // Both views receive the results, whichever is on screen, so the user can change the view mode
    // without searching again.
    connect(logic, &CGlobalLogic::recordSearched, recListView, &CPlaybackRecordList::onRecordSearched);
    connect(logic, &CGlobalLogic::recordSearched, recTimeView, &CPlaybackRecordTime::onRecordSearched);
    connect(recListView, &CPlaybackRecordList::playAlarmRecord, this,
            &CPlaybackWidget::onPlaybackAlarmRecord);
    connect(recListView, &CPlaybackRecordList::playRecords, this, &CPlaybackWidget::onPlaybackRecordsByFile);
    connect(recListView, &CPlaybackRecordList::playbackStoped, toolBtnPanel,
            &CPlaybackToolBtnPanel::emitChangedStopedStyle);
    connect(recListView, &CPlaybackRecordList::playbackPaused, toolBtnPanel,
            &CPlaybackToolBtnPanel::emitChangedPausedStyle);
    connect(recTimeView, &CPlaybackRecordTime::playRecords, this, &CPlaybackWidget::onPlaybackRecordsByTime);
    // Shares its slot with activeWnd, so the argument has to be an index from zero, not an
    // absolute window number.
    connect(recTimeView, &CPlaybackRecordTime::currentItemChanged, this, &CPlaybackWidget::onActiveWnd);

    connect(logic, &CGlobalLogic::playbackStoped, this, &CPlaybackWidget::onStoped);
    connect(logic, &CGlobalLogic::playbackTimePos, this, &CPlaybackWidget::onPlayTimeChanged);
    connect(logic, &CGlobalLogic::openPlaybackRsp, _displayWidget, &CDisplayWidget::onOpenVideo);
    connect(logic, &CGlobalLogic::closePlayBackRsp, _displayWidget, &CDisplayWidget::onCloseVideo);
    // The engine and this page have signals of the same names but no common class that declares
    // them, so they are connected by name. A renamed signal or changed argument list shows up only
    // as a warning at run time.
    for (QObject* source : {static_cast<QObject*>(logic), static_cast<QObject*>(this)}) {
        connect(source, SIGNAL(emitChangedStopedStyle(bool)), toolBtnPanel,
                SIGNAL(emitChangedStopedStyle(bool)));
        connect(source, SIGNAL(emitChangedPausedStyle(bool)), toolBtnPanel,
                SIGNAL(emitChangedPausedStyle(bool)));
        connect(source, SIGNAL(playbackSlowedSpeed(int)), toolBtnPanel, SLOT(onSlowedSpeed(int)));
        connect(source, SIGNAL(playbackFastedSpeed(int)), toolBtnPanel, SLOT(onFastedSpeed(int)));
    }

    connect(toolBtnPanel, &CPlaybackToolBtnPanel::playOrPause, this, &CPlaybackWidget::onPlayOrPause);
    connect(toolBtnPanel, &CPlaybackToolBtnPanel::stop, this, &CPlaybackWidget::onStopBtnClicked);
    connect(toolBtnPanel, &CPlaybackToolBtnPanel::nextFrame, this, &CPlaybackWidget::onNextFrame);
    connect(toolBtnPanel, &CPlaybackToolBtnPanel::preFrame, this, &CPlaybackWidget::onPreFrame);
    connect(toolBtnPanel, &CPlaybackToolBtnPanel::slow, this, &CPlaybackWidget::onSlowBtnClicked);
    connect(toolBtnPanel, &CPlaybackToolBtnPanel::fast, this, &CPlaybackWidget::onFastBtnClicked);
    connect(toolBtnPanel, &CPlaybackToolBtnPanel::emitPlayLocalFile, this, &CPlaybackWidget::onPlayLocalFile);
    connect(toolBtnPanel, &CPlaybackToolBtnPanel::emitChangeRecordPanelType, this,
            &CPlaybackWidget::onToggleRecordPanelType);
    connect(toolBtnPanel, &CPlaybackToolBtnPanel::emitChangeRecordPanelType, m_searchDevice,
            &CPlaybackSearchDevice::onChangeRecordPannelType);
    connect(toolBtnPanel, &CPlaybackToolBtnPanel::emitChangeRecordPanelType, m_searchLocal,
            &CPlaybackSearchLocal::onChangeRecordPannelType);
    connect(toolBtnPanel, &CPlaybackToolBtnPanel::changeWindowMode, _displayWidget,
            &CDisplayWidget::changeWindowMode);
    connect(toolBtnPanel, &CPlaybackToolBtnPanel::changeSynPlayState, recTimeView,
            &CPlaybackRecordTime::onSynPlayStateChanged);
    connect(toolBtnPanel, &CPlaybackToolBtnPanel::emitMaximizeWindow, _displayWidget,
            &CDisplayWidget::onShowFullScreen);
}

// Keeps the number from falling below the page's first window: with a base of 100, an index of -1
// would give 99 and is raised to 100.
void CPlaybackWidget::SetActiveWndNo(int window)
{
    _nActiveWindowNo = qMax(window, _nBaseWindowNo);
}

void CPlaybackWidget::onActiveWnd(int index)
{
    SetActiveWndNo(_nBaseWindowNo + index);
    CGlobalLogic* logic = CGlobalLogic::Instance();
    // Starts as 0, which is not the file type, so the slider and the speed tips are left alone
    // unless the engine reports playback by file.
    int playType = 0;
    const int status = logic->getPlayStatus(_nActiveWindowNo, &playType);
    if (playType == kPlayTypeFile) {
        if (status == kStatusNone) {
            _playProgress->setValue(0);
        } else if (status == kStatusPlay) {
            const int speed = logic->getPlaySpeed(_nActiveWindowNo);
            if (speed > 0) {
                // The control bar has one set of tips for all windows, so they are refreshed from
                // the window just chosen. Both signals carry the same speed: 4096 sets the fast
                // tip to X4 and clears the slow one.
                emit playbackFastedSpeed(speed);
                emit playbackSlowedSpeed(speed);
            }
        }
    }
    _displayWidget->onActiveWnd(index);
}

void CPlaybackWidget::onPlayOrPause()
{
    const int status = CGlobalLogic::Instance()->getPlaybackStaus(_nActiveWindowNo);
    // Whatever is neither idle nor stopped counts as running, so the click toggles its pause.
    // Otherwise the current view starts its record in the active window.
    if (status != kStatusNone && status != kStatusStop) {
        // The normal speed has no suffix in either tip, so both return to their plain text on
        // pausing and on resuming.
        emit playbackSlowedSpeed(kNormalSpeed);
        emit playbackFastedSpeed(kNormalSpeed);
        _currentRecordView->onPlayOrPause(_nActiveWindowNo - _nBaseWindowNo);
    } else {
        _currentRecordView->onPlayRecord(_nActiveWindowNo - _nBaseWindowNo);
    }
}

void CPlaybackWidget::onStopBtnClicked()
{
    // StopPlayback and onNextFrame take the absolute window number, while the play, pause, slow
    // and fast calls of the same view take the offset from the base. Mixing them up would address
    // another window.
    _currentRecordView->StopPlayback(_nActiveWindowNo);
    // A stopped playback reports no end, so its last position would stay.
    _playProgress->setValue(0);
}

void CPlaybackWidget::onNextFrame()
{
    _currentRecordView->onNextFrame(_nActiveWindowNo);
}

void CPlaybackWidget::onPreFrame()
{
    CGlobalLogic::Instance()->playbackPreFrame(_nActiveWindowNo);
}

void CPlaybackWidget::onSlowBtnClicked()
{
    _currentRecordView->onPlaybackSlowed(_nActiveWindowNo - _nBaseWindowNo);
}

void CPlaybackWidget::onFastBtnClicked()
{
    _currentRecordView->onPlaybackFasted(_nActiveWindowNo - _nBaseWindowNo);
}

void CPlaybackWidget::onPlaybackRecordsByFile(QList<Olvar_RecordInfo> records)
{
    CGlobalLogic* logic = CGlobalLogic::Instance();
    for (const Olvar_RecordInfo& r : records) {
        // A local record ends the check, since the playing-channel rule is applied to records read
        // from a device. One device record whose channel is already playing refuses the whole
        // request.
        if (r.nSource == FileSource_Local)
            break;
        if (_displayWidget->IsChannelPlaying(r.lDevID, r.nChannelNo)) {
            // Zeroed so that a failed lookup gives an empty name in the message. strnlen stops at
            // the end of the array, in case the name fills it without a terminator.
            Olvar_DeviceInfo device{};
            logic->getDeviceInfo(r.lDevID, &device);
            FancyMessageBox::showMessage(
                tr("Device %1 channel %2 is playing, please close this channel first")
                    .arg(QString::fromLocal8Bit(device.name,
                                                qsizetype(strnlen(device.name, sizeof device.name))))
                    .arg(r.nChannelNo + 1));
            return;
        }
    }
    // Saved first, because ActiveNext can move the active window on. The timeline must be told the
    // row where the records really started.
    const int window = _nActiveWindowNo;
    if (startPlayback(window, records, QDateTime())) {
        _displayWidget->ActiveNext(true);
        recTimeView->onPlayRecordsDirect(window - _nBaseWindowNo, records);
    }
}

bool CPlaybackWidget::startPlayback(int window, const QList<Olvar_RecordInfo>& records, const QDateTime& from)
{
    // A result above zero is success; zero and negative values go to parseError for the message.
    // Since the user is told here, callers need only the returned flag to decide whether to update
    // the views.
    const int result = CGlobalLogic::Instance()->startPlayback(window, records, from);
    if (result > 0)
        return true;
    FancyMessageBox::showMessage(
        tr("The record could not be played: %1").arg(CGlobalLogic::parseError(result)));
    return false;
}

void CPlaybackWidget::onPlaybackAlarmRecord(Olvar_RecordInfo record)
{
    const QList<Olvar_RecordInfo> records{record};
    // Starts at the record's own begin time, read as seconds since the epoch. Unlike playback by
    // file, it stays on the active window, so a later alarm record is started in the same one.
    if (startPlayback(_nActiveWindowNo, records, QDateTime::fromSecsSinceEpoch(record.stBeginTime)))
        recTimeView->onPlayRecordsDirect(_nActiveWindowNo - _nBaseWindowNo, records);
}

void CPlaybackWidget::onPlaybackRecordsByTime(int row, QList<Olvar_RecordInfo> records, QDateTime from)
{
    // The row picks the window, whichever is active: row 2 with a base of 100 plays in window 102.
    startPlayback(_nBaseWindowNo + row, records, from);
}

void CPlaybackWidget::onPlayLocalFile(QString path)
{
    // Returns without a message, because the file dialogs that lead here have already reported a
    // path that is too long. The check stays so that localRecord is given only paths that fit.
    if (!RecordFilePath::fits(path))
        return;
    startPlayback(_nActiveWindowNo, {RecordFilePath::localRecord(path)}, QDateTime());
}

void CPlaybackWidget::onOpenFile()
{
    // Asked before the dialog opens, so the user does not choose a file in vain.
    if (_displayWidget->IsCurrentWndPlaying()) {
        FancyMessageBox::showMessage(tr("This window is playing, please close the video first"));
        return;
    }
    const QString path = QFileDialog::getOpenFileName(this, tr("Open File"), QString(),
                                                      tr("Record File") + "(*.h264 *.h265 *.avi)");
    if (path.isEmpty())
        return;
    if (RecordFilePath::fits(path))
        onPlayLocalFile(path);
    else
        FancyMessageBox::showMessage(tr("Could not open the file: the record file path is too long"));
}

void CPlaybackWidget::onPlayTimeChanged(long window, long pos, long time)
{
    // Downloads report through the same callback, with no window of this page.
    if (window < _nBaseWindowNo || window >= _nBaseWindowNo + kWindowCount)
        return;
    // The end of playback closes the window it names, active or not. The buttons and the slider
    // describe the active window, so the end of another one leaves them untouched. The return
    // keeps this marker from being used as a slider position.
    if (pos == kPlaybackEnded) {
        emit emitclosePlayWnd(int(window));
        if (window != _nActiveWindowNo)
            return;
        emit emitChangedStopedStyle(true);
        emit emitChangedPausedStyle(true);
        _playProgress->setValue(0);
        return;
    }
    // The timeline has a row per window and follows all of them, while the single slider follows
    // the active one, and only when it is visible, which it is not in time mode.
    recTimeView->setItemCurrentTime(int(window) - _nBaseWindowNo, QDateTime::fromSecsSinceEpoch(time));
    // Moving the slider from code does not seek: seeking hangs on the mouse release in
    // eventFilter, so progress reports cannot feed back into the engine.
    if (_playProgress->isVisible() && window == _nActiveWindowNo)
        _playProgress->setValue(int(pos));
}

void CPlaybackWidget::onSeek(int pos)
{
    // The position is on the slider's own scale, the same one on which the engine reports
    // progress.
    CGlobalLogic::Instance()->seekPlaybackByWnd(_nActiveWindowNo, unsigned(pos));
}

bool CPlaybackWidget::eventFilter(QObject* watched, QEvent* event)
{
    // The width is the divisor below, so a slider without any width is left out.
    if (watched == _playProgress && event->type() == QEvent::MouseButtonRelease &&
        _playProgress->width() > 0) {
        const double x = static_cast<QMouseEvent*>(event)->position().x();
        // Scales the point of release to the slider's range: at x = 100 on a slider 400 wide the
        // value is a quarter of the way from minimum to maximum. Without this, a click on the
        // groove would move the handle by a page step rather than to the pointer.
        const int value = int(
            std::trunc(_playProgress->minimum() +
                       x / _playProgress->width() * (_playProgress->maximum() - _playProgress->minimum())));
        if (value != _playProgress->value()) {
            _playProgress->setValue(value);
            onSeek(value);
        }
    }
    // The release is not consumed here, so the slider can still finish its own handling of the
    // mouse.
    return CDropWidget::eventFilter(watched, event);
}

// Reports both directions despite its name: false means that playback has begun, and the window is
// then opened with its device and channel. The window number is absolute, as in emitclosePlayWnd.
void CPlaybackWidget::onStoped(bool stopped, long device, int channel, int window)
{
    // The window the engine names: the active one has moved on to the next since the play began.
    if (stopped)
        _displayWidget->onCloseVideo(window);
    else
        _displayWidget->onOpenVideo(window, MakeWndParam(device, channel));
}

void CPlaybackWidget::onSearchRecord_CloseAllPlayBack()
{
    // Goes through the view in use and covers offsets 0 to 15 from the base. This comes before
    // preSearchRecord, so playback is stopped while the views still hold the records it came from.
    for (int i = 0; i < kStoppedBySearch; ++i)
        _currentRecordView->StopPlayback(_nBaseWindowNo + i);
    _playProgress->setValue(0);
    emit preSearchRecord();
}

void CPlaybackWidget::onQueryLocalRecord(long device, int channel, const QDateTime& begin,
                                         const QDateTime& end, int type)
{
    CGlobalLogic::Instance()->queryLocalRecordByChannel(device, channel, begin, end, type);
}

void CPlaybackWidget::onQueryDeviceRecord(long device, int channel, const QDateTime& begin,
                                          const QDateTime& end, int type, int searchNumber)
{
    // The serial travels with the query so that answers can be matched to their search; the local
    // query above has none.
    CGlobalLogic::Instance()->queryDeviceRecordByChannel(device, channel, begin, end, type, searchNumber);
}

void CPlaybackWidget::onToggleRecordPanelType(int mode)
{
    CPlaybackRecordBase* shown = mode != 0 ? static_cast<CPlaybackRecordBase*>(recTimeView)
                                           : static_cast<CPlaybackRecordBase*>(recListView);
    CPlaybackRecordBase* hidden = mode != 0 ? static_cast<CPlaybackRecordBase*>(recListView)
                                            : static_cast<CPlaybackRecordBase*>(recTimeView);
    // _currentRecordView is still the old view here, and its state tells whether the panel is
    // open. isHidden is used because isVisible would also be false while the whole page is not on
    // screen. With the panel closed nothing is shown, and the new view appears at the next toggle.
    if (!_currentRecordView->isHidden()) {
        hidden->hide();
        shown->show();
    }
    // The slider belongs to playback by file; in time mode the timeline shows the position
    // instead.
    _playProgress->setVisible(mode == 0);
    _currentRecordView = shown;
}

void CPlaybackWidget::onToggleRecordPannel(bool shown)
{
    // The other view is left alone, as it was hidden at construction or when the mode changed.
    _currentRecordView->setVisible(shown);
}
