/*
 * Builds the playback control bar and translates between its widgets and signals. Clicks and box
 * changes go out as signals for the owner to act on, and the state comes back through slots that
 * change tooltips, check marks and box positions. The bar starts no playback itself. The one state
 * it keeps is the index of the last real split, which lets the split box return from its full
 * screen entry. The order of connecting and filling the boxes in the constructor decides which
 * start values are announced.
 */
#include "playback/CPlaybackToolBtnPanel.h"

#include "kit/CStyleManager.h"
#include "kit/FancyMessageBox.h"
#include "playback/RecordFilePath.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include <tuple>

namespace {
constexpr int kPlaybackToolBtnPanelBoxMinimumWidth = 80;
constexpr int kModeGap = 10;
constexpr int kSyncWidth = 100;
constexpr int kGroupWidth = 400;
constexpr int kGroupHeight = 52;
constexpr int kPlaybackToolBtnPanelButtonSize = 48;
constexpr int kSplits = 4;
constexpr int kFullScreenIndex = 4;
constexpr int kTimeMode = 1;

// Each file is registered for one mode and check state of the button, and Qt then picks the
// picture as the button is disabled or checked. The empty QSize leaves the size to the file.
QIcon SkinIcon(std::initializer_list<std::tuple<const char*, QIcon::Mode, QIcon::State>> files)
{
    QIcon icon;
    for (const auto& [file, mode, state] : files)
        icon.addFile(CStyleManager::styleDir() + file, QSize(), mode, state);
    return icon;
}

// Speeds are on a scale where 1024 is normal, so 256 is 256/1024, a quarter. Normal and faster
// speeds give an empty suffix, which leaves the plain tip.
QString SlowTip(int speed)
{
    switch (speed) {
    case 128:
        return " X1/8";
    case 256:
        return " X1/4";
    case 512:
        return " X1/2";
    default:
        return QString();
    }
}

// The counterpart of SlowTip on the same scale: 4096/1024 gives X4, while 1024 and the slow speeds
// give no suffix.
QString FastTip(int speed)
{
    switch (speed) {
    case 2048:
        return " X2";
    case 4096:
        return " X4";
    case 8192:
        return " X8";
    default:
        return QString();
    }
}
} // namespace

CPlaybackToolBtnPanel::CPlaybackToolBtnPanel(QWidget* parent)
    : QWidget(parent), _controlBtnGroup(new QButtonGroup(this)),
      _checkSynPlay(new QCheckBox(tr("Sync Play"), this)), _lableSpace(new QLabel(this)),
      m_comboboxMode(new QComboBox(this)), comboboxWndMode(new QComboBox(this))
{
    // The group only numbers the buttons; the play button checks on its own.
    _controlBtnGroup->setExclusive(false);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_comboboxMode->setMinimumWidth(kPlaybackToolBtnPanelBoxMinimumWidth);
    // Connected before the items are added on purpose: the first addItem moves the index from -1
    // to 0, and that change runs onPlayModeChanged(0), which hides the sync box and its spacer
    // from the start. Filling the box first would leave both showing in file mode.
    connect(m_comboboxMode, &QComboBox::currentIndexChanged, this,
            &CPlaybackToolBtnPanel::emitChangeRecordPanelType);
    connect(m_comboboxMode, &QComboBox::currentIndexChanged, this, &CPlaybackToolBtnPanel::onPlayModeChanged);
    connect(this, &CPlaybackToolBtnPanel::setCurrentIndex, m_comboboxMode, &QComboBox::setCurrentIndex);
    m_comboboxMode->addItem(tr("File"));
    m_comboboxMode->addItem(tr("Time"));
    layout->addWidget(m_comboboxMode, 0, Qt::AlignBottom);
    layout->addSpacing(kModeGap);

    _checkSynPlay->setFixedWidth(kSyncWidth);
    connect(_checkSynPlay, &QCheckBox::stateChanged, this, &CPlaybackToolBtnPanel::changeSynPlayState);
    layout->addWidget(_checkSynPlay, 0, Qt::AlignBottom);

    auto* leftSpace = new QFrame(this);
    leftSpace->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    layout->addWidget(leftSpace);

    auto* group = new QWidget(this);
    group->setObjectName("VToolBtnPanelGroup");
    group->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    group->setFixedSize(kGroupWidth, kGroupHeight);
    group->setFocusPolicy(Qt::StrongFocus);
    auto* groupLayout = new QHBoxLayout(group);
    groupLayout->setContentsMargins(0, 2, 0, 2);
    // QT_TR_NOOP only marks the texts for the translation tools; the tr call in the loop below
    // does the translating. The array order is the order on screen.
    const std::pair<int, const char*> buttons[] = {{PlayBackControlBtnType_OpenFile, QT_TR_NOOP("Open File")},
                                                   {PlayBackControlBtnType_Slow, QT_TR_NOOP("Slow")},
                                                   {PlayBackControlBtnType_PlayOrPause, QT_TR_NOOP("Play")},
                                                   {PlayBackControlBtnType_Fast, QT_TR_NOOP("Fast")},
                                                   {PlayBackControlBtnType_Stop, QT_TR_NOOP("Stop")}};
    for (const auto& [id, tip] : buttons)
        groupLayout->addWidget(addButton(id, tr(tip)));
    layout->addWidget(group);

    auto* rightSpace = new QFrame(this);
    rightSpace->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    layout->addWidget(rightSpace);
    // As wide as the sync box on the other side and shown or hidden together with it, so the
    // button group stays near the middle in both modes.
    _lableSpace->setFixedWidth(kSyncWidth);
    layout->addWidget(_lableSpace);

    comboboxWndMode->setMinimumWidth(kPlaybackToolBtnPanelBoxMinimumWidth);
    comboboxWndMode->addItems(
        {tr("Split 1"), tr("Split 4"), tr("Split 9"), tr("Split 16"), tr("Full Screen")});
    // Set before the box is connected, so the starting split is not announced through
    // changeWindowMode. The display has to be given the same split by its owner.
    comboboxWndMode->setCurrentIndex(m_nWndNum);
    connect(comboboxWndMode, &QComboBox::currentIndexChanged, this, &CPlaybackToolBtnPanel::onWndModeChanged);
    connect(this, &CPlaybackToolBtnPanel::setCurWndMode, comboboxWndMode, &QComboBox::setCurrentIndex);
    layout->addWidget(comboboxWndMode, 0, Qt::AlignBottom);

    // The parent is known here only as a QWidget, so its slot is looked up by name at run time. A
    // parent without an onOpenFile() slot still compiles, but the button then does nothing and Qt
    // logs a warning.
    connect(button(PlayBackControlBtnType_OpenFile), SIGNAL(clicked()), parent, SLOT(onOpenFile()));
    connect(button(PlayBackControlBtnType_Slow), &QToolButton::clicked, this, &CPlaybackToolBtnPanel::slow);
    connect(button(PlayBackControlBtnType_PlayOrPause), &QToolButton::clicked, this,
            &CPlaybackToolBtnPanel::playOrPause);
    connect(button(PlayBackControlBtnType_Fast), &QToolButton::clicked, this, &CPlaybackToolBtnPanel::fast);
    connect(button(PlayBackControlBtnType_Stop), &QToolButton::clicked, this, &CPlaybackToolBtnPanel::stop);
    connect(this, &CPlaybackToolBtnPanel::emitChangedPausedStyle, this,
            &CPlaybackToolBtnPanel::onPlayOrPauseState);
    connect(this, &CPlaybackToolBtnPanel::emitChangedStopedStyle, button(PlayBackControlBtnType_Stop),
            &QToolButton::setEnabled);
}

QToolButton* CPlaybackToolBtnPanel::addButton(int id, const QString& tip)
{
    auto* b = new QToolButton(this);
    b->setObjectName("VToolBtn");
    b->setFixedSize(kPlaybackToolBtnPanelButtonSize, kPlaybackToolBtnPanelButtonSize);
    b->setIconSize(QSize(kPlaybackToolBtnPanelButtonSize, kPlaybackToolBtnPanelButtonSize));
    b->setFocusPolicy(Qt::StrongFocus);
    b->setToolTip(tip);
    switch (id) {
    case PlayBackControlBtnType_OpenFile:
        b->setIcon(SkinIcon({{"/buttons/OpenFile.png", QIcon::Normal, QIcon::Off}}));
        break;
    case PlayBackControlBtnType_Slow:
        b->setIcon(SkinIcon({{"/buttons/SlowNormal.png", QIcon::Normal, QIcon::Off},
                             {"/buttons/SlowDisabled.png", QIcon::Disabled, QIcon::Off}}));
        break;
    case PlayBackControlBtnType_PlayOrPause:
        b->setIcon(SkinIcon({{"/buttons/PlayNormal.png", QIcon::Normal, QIcon::On},
                             {"/buttons/PauseNormal.png", QIcon::Normal, QIcon::Off}}));
        b->setCheckable(true);
        b->setChecked(true);
        break;
    case PlayBackControlBtnType_Fast:
        b->setIcon(SkinIcon({{"/buttons/FastNormal.png", QIcon::Normal, QIcon::Off},
                             {"/buttons/FastDisabled.png", QIcon::Disabled, QIcon::Off}}));
        break;
    default:
        b->setIcon(SkinIcon({{"/buttons/StopNormal.png", QIcon::Normal, QIcon::Off},
                             {"/buttons/StopDisabled.png", QIcon::Disabled, QIcon::Off}}));
        break;
    }
    _controlBtnGroup->addButton(b, id);
    return b;
}

// Gives null for an id that was never added to the group.
QToolButton* CPlaybackToolBtnPanel::button(int id) const
{
    return qobject_cast<QToolButton*>(_controlBtnGroup->button(id));
}

void CPlaybackToolBtnPanel::setModeIndex(int index)
{
    emit setCurrentIndex(index);
}

void CPlaybackToolBtnPanel::onOpenFile()
{
    const QString path = QFileDialog::getOpenFileName(this, tr("Open File"), QString(),
                                                      tr("Record File") + "(*.h264 *.h265 *.avi)");
    if (path.isEmpty())
        return;
    if (!RecordFilePath::fits(path)) {
        FancyMessageBox::showMessage(tr("Could not open the file: the record file path is too long"));
        return;
    }
    emit emitPlayLocalFile(path);
}

void CPlaybackToolBtnPanel::onWndModeChanged(int index)
{
    // The splits are square grids, so the index gives the window count: 0 is 1, 1 is 4, 2 is 9 and
    // 3 is 16. Full screen is not stored in m_nWndNum, which keeps the split to come back to. An
    // index of -1 matches neither branch.
    if (index >= 0 && index < kSplits) {
        m_nWndNum = index;
        emit changeWindowMode((index + 1) * (index + 1));
    } else if (index == kFullScreenIndex) {
        emit emitMaximizeWindow(true);
    }
}

void CPlaybackToolBtnPanel::onPlayModeChanged(int index)
{
    const bool time = index == kTimeMode;
    _checkSynPlay->setVisible(time);
    _lableSpace->setVisible(time);
}

// Gets the same speed value as onFastedSpeed. At 512 this tip reads "Slow X1/2" and the other
// falls back to "Fast", so telling both slots clears a stale suffix.
void CPlaybackToolBtnPanel::onSlowedSpeed(int speed)
{
    button(PlayBackControlBtnType_Slow)->setToolTip(tr("Slow") + SlowTip(speed));
}

void CPlaybackToolBtnPanel::onFastedSpeed(int speed)
{
    button(PlayBackControlBtnType_Fast)->setToolTip(tr("Fast") + FastTip(speed));
}

// Puts the box back on the last real split. If it stood on full screen, the index change runs
// onWndModeChanged, which sends the window count again.
void CPlaybackToolBtnPanel::onSetWndModeNum()
{
    emit setCurWndMode(m_nWndNum);
}

void CPlaybackToolBtnPanel::onPlayOrPauseState(bool paused)
{
    QToolButton* b = button(PlayBackControlBtnType_PlayOrPause);
    if (!b)
        return;
    b->setToolTip(paused ? tr("Play") : tr("Pause"));
    // setChecked raises toggled but not clicked, so showing a reported state does not send another
    // playOrPause request.
    b->setChecked(!paused);
}
