/*
 * Edits one tour project: its name, stay time, window count and the channel bound to each window.
 * initProject fills the form and _projectInfo, and _index tells a new project (-1) from a stored
 * one. Bindings change _projectInfo and the window text at once, while name, stay time and window
 * count stay in the controls until store gathers and checks them. Nothing reaches CGlobalLogic
 * before store, and a successful save is announced through projectEdited.
 */
#include "tour/CTourProjectConfig.h"

#include "FixedText.h"
#include "core/CGlobalLogic.h"
#include "ini/CMainIni.h"
#include "kit/CDeviceTreeWidget.h"
#include "kit/CStyleManager.h"
#include "kit/CVToolBtnPanel.h"
#include "kit/DeviceTreeTypes.h"
#include "kit/DialogKeys.h"
#include "kit/FancyMessageBox.h"
#include "videownd/CVideoWnd.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <cstring>

namespace {
// Bounds the loops over videoList and the window indexes accepted for binding, so it must not
// exceed the size of that array.
constexpr int kWindows = kProjectWindowCount;
constexpr int kNewStayTime = 20;
constexpr int kNewWindowMode = 4;
const int kTourProjectConfigSplits[] = {1, 4, 6, 8, 9, 16, 36, 64};

int windowTime()
{
    // The time one window needs, in seconds; the shortest stay allowed is this value times the
    // number of windows shown.
    return CMainIni::OneWndTourTime();
}

QToolButton* formButton(const QString& text, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("CommonToolButton"));
    button->setText(text);
    return button;
}
} // namespace

CTourProjectConfig::CTourProjectConfig(QWidget* parent) : CBoxDialog(parent)
{
    setObjectName(QStringLiteral("BoxDialog_CTourProjectConfig"));
    setWindowTitle(tr("Tour Config"));
    setWindowIcon(QIcon(CStyleManager::styleDir() + QStringLiteral("/icons/korvi.png")));
    setFixedSize(800, 480);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(20, 40, 20, 20);
    _lineEditName = new QLineEdit(this);
    _lineEditName->setMaxLength(32);
    _lineEditName->setContextMenuPolicy(Qt::NoContextMenu);
    _lineEditStayTime = new QLineEdit(this);
    _lineEditStayTime->setContextMenuPolicy(Qt::NoContextMenu);
    // The upper limit is ten times the stay that a full set of windows needs, worked out once when
    // the dialog is built. The lower limit is only 0 here, because the real minimum depends on the
    // window count and is checked in store.
    _lineEditStayTime->setValidator(new QIntValidator(0, kWindows * windowTime() * 10, _lineEditStayTime));
    grid->addWidget(new QLabel(tr("Name:"), this), 0, 0);
    grid->addWidget(_lineEditName, 0, 1);
    grid->addWidget(new QLabel(tr("Stay Time:"), this), 0, 2);
    grid->addWidget(_lineEditStayTime, 0, 3);
    grid->addWidget(new QLabel(tr("(Seconds)"), this), 0, 4);

    _videoWnd = new CVideoWnd(this);
    _videoWnd->setStyleSheet(QStringLiteral("#CVideoWnd{background-color:rgb(92,101,118);}"));
    grid->addWidget(_videoWnd, 1, 0, 1, 5);
    _treeWidget = new CDeviceTreeWidget(this, DeviceTreeType_TourConfig);
    _treeWidget->setFixedWidth(200);
    _treeWidget->setMinimumHeight(200);
    _treeWidget->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    grid->addWidget(_treeWidget, 0, 5, 2, 2);

    auto* splits = new CVToolBtnPanel(kTourProjectConfigSplits,
                                      static_cast<int>(std::size(kTourProjectConfigSplits)), this, true);
    splits->setObjectName(QStringLiteral("VToolBtnPanel"));
    splits->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    splits->setMaximumHeight(50);
    grid->addWidget(splits, 3, 0, 1, 4);
    auto* buttons = new QHBoxLayout;
    auto* saveContinue = formButton(tr("Save And Continue"), this);
    saveContinue->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    saveContinue->setMinimumSize(120, 35);
    auto* save = formButton(tr("Save"), this);
    save->setFixedSize(75, 35);
    auto* cancel = formButton(tr("Cancel"), this);
    cancel->setFixedSize(75, 35);
    buttons->addStretch();
    buttons->addWidget(saveContinue);
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    buttons->addStretch();
    grid->addLayout(buttons, 3, 4, 1, 3);

    _videoWnd->Init(TourConfig_Wnd, kWindows, 6);
    _videoWnd->SetShowWndNum(kWindows);
    _videoWnd->SetShowWndNum(kNewWindowMode);
    _videoWnd->SetActiveWnd(0);
    _videoWnd->setWndProportionEnable(true);
    // Matches the four windows just shown: at 5 seconds each the field reads 20. initProject
    // replaces it with the project's own value.
    _lineEditStayTime->setText(QString::number(kNewWindowMode * windowTime()));

    connect(splits, &CVToolBtnPanel::changeWindowMode, _videoWnd, &CVideoWnd::SetShowWndNum);
    // Qt runs slots in the order they were connected, so the windows are rearranged before the
    // stay time is recalculated.
    connect(splits, &CVToolBtnPanel::changeWindowMode, this, &CTourProjectConfig::onSetShowWndNum);
    connect(cancel, &QToolButton::clicked, this, &CTourProjectConfig::close);
    connect(save, &QToolButton::clicked, this, &CTourProjectConfig::onSave);
    connect(saveContinue, &QToolButton::clicked, this, &CTourProjectConfig::onContinue);
    AnswerKeys(this, save, cancel);
    connect(_treeWidget, &CDeviceTreeWidget::realPlay, this, &CTourProjectConfig::onBindChannel);
    connect(_treeWidget, &CDeviceTreeWidget::doubleClickedView, this, &CTourProjectConfig::onBindView);
    connect(_videoWnd, &CVideoWnd::wndBtnClicked, this, &CTourProjectConfig::onVideoOpration);
}

CTourProjectConfig::~CTourProjectConfig() = default;

// Changes only the text shown in the window; the caller keeps _projectInfo in step. Channels count
// from 0 but are shown from 1, so channel 2 of a device "Hall" on stream 1 reads "Hall - 3 - Sub
// Stream". An IPC is shown without a channel number.
void CTourProjectConfig::showBinding(int window, const Olvar_DeviceInfo& device, int channel, int stream)
{
    QString text = device.devcType == DeviceType_IPC
                       ? ReadFixedText(device.name) + QStringLiteral(" - ")
                       : QStringLiteral("%1 - %2 - ").arg(ReadFixedText(device.name)).arg(channel + 1);
    text += stream != 0 ? tr("Sub Stream") : tr("Main Stream");
    _videoWnd->SetMessage(_videoWnd->HandleFromeIndex(window), text);
}

// The index is used unchecked on videoList, so callers must pass one from 0 to kWindows - 1.
void CTourProjectConfig::unbind(int window)
{
    _videoWnd->SetMessage(_videoWnd->HandleFromeIndex(window), tr("Unbind Channel"));
    // Zeroing the slot also clears bValid, which is what marks the window as unbound for the
    // duplicate check and for loading.
    std::memset(&_projectInfo.videoList[window], 0, sizeof(_projectInfo.videoList[window]));
}

void CTourProjectConfig::initProject(int id)
{
    const int count = CGlobalLogic::Instance()->getTourProjectCount();
    // A negative id starts a new project; its suggested name counts on from the stored ones, so
    // with three stored it is "Project 4".
    if (id < 0) {
        _index = -1;
        CopyFixedText(_projectInfo.name, tr("Project") + QStringLiteral(" %1").arg(count + 1));
        _projectInfo.nStayTime = kNewStayTime;
        _projectInfo.nWindowMode = kNewWindowMode;
        std::memset(_projectInfo.videoList, 0, sizeof(_projectInfo.videoList));
    } else {
        _projectInfo = Olvar_ProjectInfo{};
        if (CGlobalLogic::Instance()->getTourProjectInfo(id, &_projectInfo) > 0)
            _index = id;
    }
    // Runs over every window and not just those shown, so an unbound slot also clears the text
    // left by the project edited before.
    for (int i = 0; i < kWindows; ++i) {
        const Olvar_ProjectVideoInfo& slot = _projectInfo.videoList[i];
        if (!slot.bValid) {
            _videoWnd->SetMessage(_videoWnd->HandleFromeIndex(i), tr("Unbind Channel"));
            continue;
        }
        Olvar_DeviceInfo device{};
        if (CGlobalLogic::Instance()->getDeviceInfo(slot.lDevID, &device) > 0)
            showBinding(i, device, slot.nChannel, slot.nStream);
    }
    // Set directly on the video window and not through the split buttons, so the stored stay time
    // is not replaced by a calculated one.
    _videoWnd->SetShowWndNum(_projectInfo.nWindowMode);
    _lineEditName->setText(ReadFixedText(_projectInfo.name));
    _lineEditStayTime->setText(QString::number(_projectInfo.nStayTime));
}

// Binds a channel to a window and returns true, or returns false with the old binding untouched:
// all checks come before the first write. An index out of range or an unknown device is refused
// without a message.
bool CTourProjectConfig::bindWindowChannel(int window, long device, int channel, int stream)
{
    if (window < 0 || window >= kWindows)
        return false;
    Olvar_DeviceInfo info{};
    if (CGlobalLogic::Instance()->getDeviceInfo(device, &info) <= 0)
        return false;
    for (int i = 0; i < kWindows; ++i) {
        const Olvar_ProjectVideoInfo& slot = _projectInfo.videoList[i];
        // A channel may be bound once per project, and main and sub stream count as the same
        // channel. The window itself is left out, so its stream can be switched. Windows not shown
        // are checked too: a channel bound to the sixth still blocks after switching to four.
        if (i != window && slot.bValid && slot.lDevID == device && slot.nChannel == channel) {
            FancyMessageBox::showMessage(tr("The channel is already bound!"));
            return false;
        }
    }
    showBinding(window, info, channel, stream);
    _projectInfo.videoList[window] = {1, static_cast<int32_t>(device), channel, stream};
    return true;
}

void CTourProjectConfig::onBindChannel(long device, int channel, int stream, int)
{
    const int window = _videoWnd->IndexFromHandle(_videoWnd->GetCurrentWnd());
    // The selection moves on only after a successful bind, so channels picked one after another
    // fill successive windows, while a refused one leaves the same window active.
    if (window >= 0 && bindWindowChannel(window, device, channel, stream))
        _videoWnd->ActiveNext(true);
}

void CTourProjectConfig::onUnBindWindow(int window)
{
    if (window >= 0 && window < kWindows)
        unbind(window);
}

void CTourProjectConfig::onVideoOpration(void* hWnd, Btn_Type_EX type)
{
    const int window = _videoWnd->IndexFromHandle(hWnd);
    // Other window buttons are ignored here, as is a handle that belongs to no window.
    if (type == Btn_Stop_EX && window >= 0)
        unbind(window);
}

void CTourProjectConfig::onBindView(int viewId)
{
    Olvar_ViewProjectInfo view{};
    if (CGlobalLogic::Instance()->getViewProjectInfo(viewId, &view) <= 0)
        return;
    // Checked before anything is unbound, so a view that is too large leaves the present bindings
    // as they were.
    if (view.nCount > kWindows) {
        FancyMessageBox::showMessage(
            QStringLiteral("%1 %2").arg(tr("The most windows allowed is")).arg(kWindows));
        return;
    }
    // All windows are cleared first; otherwise the old bindings would make bindWindowChannel
    // refuse the same channels coming from the view.
    for (int i = 0; i < kWindows; ++i)
        unbind(i);
    _videoWnd->SetShowWndNum(view.nCount);
    for (int i = 0; i < view.nCount; ++i) {
        const Olvar_ProjectVideoInfo& slot = view.videoList[i];
        // A channel that the view holds twice is bound to its first window only; the second
        // attempt shows the message and stays unbound.
        if (slot.bValid)
            bindWindowChannel(i, slot.lDevID, slot.nChannel, slot.nStream);
    }
}

void CTourProjectConfig::onSetShowWndNum(int count)
{
    // Replaces whatever was typed with the minimum for the new count: nine windows at 5 seconds
    // each give 45.
    _lineEditStayTime->setText(QString::number(count * windowTime()));
}

// Returns a positive value when saved, 0 when the input is refused and -1 when CGlobalLogic fails
// to save. Callers close or reset the form only on a positive result.
int CTourProjectConfig::store()
{
    const int count = _videoWnd->GetWndCount(0);
    const int stay = _lineEditStayTime->text().toInt();
    // Four windows at 5 seconds each need 20, so 19 is refused and 20 passes. An empty field
    // converts to 0.
    if (stay < count * windowTime()) {
        FancyMessageBox::showMessage(QStringLiteral("%1 %2 %3")
                                         .arg(tr("The stay time must be at least"))
                                         .arg(count * windowTime())
                                         .arg(tr("seconds")));
        return 0;
    }
    if (_lineEditName->text().contains(QLatin1Char('\''))) {
        FancyMessageBox::showMessage(tr("Name can't contain single quotes"));
        return 0;
    }
    // Works on a copy, so a failed save leaves _projectInfo unchanged. The copy carries all slots,
    // including bindings of windows beyond the count now shown.
    Olvar_ProjectInfo project = _projectInfo;
    project.nWindowMode = count;
    project.nStayTime = stay;
    CopyFixedText(project.name, _lineEditName->text());
    const int result = _index < 0 ? CGlobalLogic::Instance()->appendTourProject(&project)
                                  : CGlobalLogic::Instance()->editTourProjectInfo(_index, &project);
    if (result <= 0) {
        // The form keeps what the operator entered, so the save can be tried again.
        FancyMessageBox::showMessage(tr("The tour project could not be saved"));
        return -1;
    }
    _projectInfo = project;
    // The id is read back from the record handed over by pointer. Once it is set, another save
    // from the same form edits this project instead of appending a second one.
    _index = project.id;
    // Sent for new and edited projects alike, and only after _projectInfo and _index are up to
    // date.
    emit projectEdited(project);
    return result;
}

void CTourProjectConfig::onSave()
{
    if (store() > 0)
        close();
}

void CTourProjectConfig::onContinue()
{
    // Goes on with a blank new project, even when the one just saved was an edit of a stored
    // project.
    if (store() > 0)
        initProject(-1);
}

void CTourProjectConfig::onBtnClose()
{
    // Leaves without storing; the form is refilled by initProject before the tour page shows it
    // again.
    close();
}
