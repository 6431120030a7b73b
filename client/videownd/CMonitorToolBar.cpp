/*
 * Builds the bar under the live grid and translates between its buttons and plain signals. Clicks
 * on stop, capture, record and audio leave as wndBtnClicked with a button type, and a choice of
 * layout leaves as changePageNum with the number of windows. In the other direction, SetShowWndNo
 * and setWndBtnState set the checked marks without sending those signals. All layout choices, on
 * buttons or in the More menu, are actions of one exclusive group that carry their window count as
 * data.
 */
#include "CMonitorToolBar.h"

#include "CVoiceControl.h"

#include <QActionGroup>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>

#include <array>
#include <memory>

namespace {

// The position links count, action, button and picture, so a change of order or length must be
// made in all of them. Position 4 is the 9-window layout and uses the button5 images.
constexpr std::array<int, 6> kSplitCounts = {1, 4, 6, 8, 9, 16};

const char* const kToolBarStyle =
    "QWidget{border-bottom:1px solid #cccccc;background:qlineargradient(spread:pad, x1:0, y1:0, x2:0, "
    "y2:1, stop:0 rgba(249, 249, 249, 255),stop:1 rgba(221, 218, 217, 255));}"
    "QToolButton{border-top:0px;border-left:1px outset #dddddd;border-right:1px outset #cccccc}"
    "QToolButton:checked{border-left:1px inset #dddddd;border-right:1px inset #cccccc}";

} // namespace

struct CMonitorToolBar::Private
{
    QToolButton* btnStop;
    QToolButton* btnCapture;
    QToolButton* btnRecord;
    QToolButton* btnAudio;
    QToolButton* btnVoice;
    std::array<QToolButton*, 6> splitButtons{};
    QToolButton* btmMoreFrame;
    QAction* actionTwoFiveFrame;
    QAction* actionThreeSixFrame;
    QActionGroup* ag;
    std::array<QAction*, 6> splitActions{};
    // The voice popup has no parent of its own.
    std::unique_ptr<CVoiceControl> voice;
};

CMonitorToolBar::CMonitorToolBar(QWidget* parent) : QWidget(parent), d(std::make_unique<Private>())
{
    const auto makeButton = [this] { return new QToolButton(this); };
    d->btnStop = makeButton();
    d->btnCapture = makeButton();
    d->btnRecord = makeButton();
    d->btnAudio = makeButton();
    d->btnVoice = makeButton();
    for (auto& button : d->splitButtons)
        button = makeButton();
    d->btmMoreFrame = makeButton();
    auto* more = new QMenu(d->btmMoreFrame);
    d->actionTwoFiveFrame = more->addAction("25");
    d->actionThreeSixFrame = more->addAction("36");
    d->btmMoreFrame->setMenu(more);
    d->btmMoreFrame->setPopupMode(QToolButton::InstantPopup);
    d->voice = std::make_unique<CVoiceControl>();
    // setMenu does not take ownership, so the popup stays with the unique_ptr in Private.
    d->btnVoice->setMenu(d->voice.get());
    d->btnVoice->setPopupMode(QToolButton::InstantPopup);

    setFixedHeight(25);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QToolButton* b : {d->btnStop, d->btnCapture, d->btnRecord, d->btnAudio, d->btnVoice})
        layout->addWidget(b);
    layout->addStretch(1);
    for (QToolButton* b : d->splitButtons)
        layout->addWidget(b);
    layout->addWidget(d->btmMoreFrame);

    d->ag = new QActionGroup(this);
    d->ag->setExclusive(true);
    for (size_t i = 0; i < kSplitCounts.size(); ++i) {
        // An action created with a group as its parent joins that group by itself; the two menu
        // actions have another parent and are added by hand below.
        d->splitActions[i] = new QAction(d->ag);
        d->splitActions[i]->setData(kSplitCounts[i]);
        // The button now takes its checked state from the action, and a click on it triggers the
        // action and thereby the group.
        d->splitButtons[i]->setDefaultAction(d->splitActions[i]);
    }
    d->actionTwoFiveFrame->setData(25);
    d->actionThreeSixFrame->setData(36);
    d->ag->addAction(d->actionTwoFiveFrame);
    d->ag->addAction(d->actionThreeSixFrame);
    // Exclusive choice works only among checkable actions, so this loop must run after the last
    // one has been added.
    for (QAction* action : d->ag->actions())
        action->setCheckable(true);
    d->btnRecord->setCheckable(true);
    d->btnAudio->setCheckable(true);

    d->btnStop->setIcon(QIcon(":/resources/images/stop.png"));
    d->btnCapture->setIcon(QIcon(":/resources/images/snapshot.png"));
    d->btnRecord->setIcon(QIcon(":/resources/images/unrecord.png"));
    d->btnAudio->setIcon(QIcon(":/resources/images/audio.png"));
    setStyleSheet(kToolBarStyle);
    QFont bold = d->btnStop->font();
    bold.setBold(true);
    for (QToolButton* b : {d->btnStop, d->btnCapture, d->btnRecord, d->btnAudio}) {
        b->setFont(bold);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    for (QToolButton* b : d->splitButtons)
        b->setFixedSize(41, 25);
    d->btnStop->setFixedSize(75, 25);
    d->btnCapture->setFixedSize(80, 25);
    d->btnRecord->setFixedSize(75, 25);
    d->btnAudio->setFixedSize(75, 25);
    d->btnVoice->setFixedSize(15, 25);
    d->btmMoreFrame->setFixedSize(50, 25);
    d->btmMoreFrame->setStyleSheet("QToolButton::menu-indicator {image: None;}");
    for (size_t i = 0; i < d->splitButtons.size(); ++i) {
        d->splitButtons[i]->setStyleSheet(
            QString("QToolButton{background-image:url(:/resources/images/button%1 normal.png)}"
                    "QToolButton:checked{background-image:url(:/resources/images/button%1 press.png)}")
                .arg(i + 1));
    }
    translations();

    // The group emits triggered for a user's choice but not for setChecked, which lets
    // SetShowWndNo mark a layout without causing another layout change.
    connect(d->ag, &QActionGroup::triggered, this, &CMonitorToolBar::onFrameButtonClick);
    for (QToolButton* b : {d->btnStop, d->btnCapture, d->btnRecord, d->btnAudio})
        connect(b, &QToolButton::clicked, this, &CMonitorToolBar::OnWndBtnClicked);
}

CMonitorToolBar::~CMonitorToolBar() = default;

void CMonitorToolBar::setWndToolBtnEnable(bool bEnable)
{
    for (QToolButton* b : {d->btnStop, d->btnCapture, d->btnRecord, d->btnAudio, d->btnVoice})
        b->setEnabled(bEnable);
}

void CMonitorToolBar::translations()
{
    d->btnStop->setText("Stop");
    d->btnCapture->setText("Capture");
    d->btnRecord->setText("Record");
    d->btnAudio->setText("Audio");
    d->btmMoreFrame->setText("More");
}

QToolButton* CMonitorToolBar::button(Btn_Type_EX type) const
{
    switch (type) {
    case Btn_Stop_EX:
        return d->btnStop;
    case Btn_Capture_EX:
        return d->btnCapture;
    case Btn_Record_EX:
        return d->btnRecord;
    case Btn_Audio_EX:
        return d->btnAudio;
    default:
        return nullptr;
    }
}

// Returns null for 25 and 36 too, since those exist only as menu entries; splitAction finds all
// eight.
QToolButton* CMonitorToolBar::splitButton(int count) const
{
    for (size_t i = 0; i < kSplitCounts.size(); ++i) {
        if (kSplitCounts[i] == count)
            return d->splitButtons[i];
    }
    return nullptr;
}

QAction* CMonitorToolBar::splitAction(int count) const
{
    for (QAction* action : d->ag->actions()) {
        if (action->data().toInt() == count)
            return action;
    }
    return nullptr;
}

// For 9 the button is checked and remembered in m_checkedBtn. For 25 the menu action is checked
// and m_checkedBtn stays null, so the next call has no button to clear.
void CMonitorToolBar::SetShowWndNo(int count)
{
    if (m_checkedBtn)
        m_checkedBtn->setChecked(false);
    m_checkedBtn = nullptr;
    if (QToolButton* button = splitButton(count)) {
        button->defaultAction()->setChecked(true);
        button->setChecked(true);
        m_checkedBtn = button;
    } else if (count == 25 || count == 36) {
        splitAction(count)->setChecked(true);
    }
}

// Only record and audio are checkable, so other types are ignored. setChecked does not emit
// clicked, so reporting a state here does not come back as a command.
void CMonitorToolBar::setWndBtnState(Btn_Type_EX type, int nState)
{
    if (type == Btn_Record_EX || type == Btn_Audio_EX)
        button(type)->setChecked(nState != 0);
}

void CMonitorToolBar::onFrameButtonClick(QAction* action)
{
    emit changePageNum(action->data().toInt());
}

// One slot serves four buttons and finds the type by comparing the sender, so a direct call
// without a sender does nothing. Record and audio have already flipped their checked state by this
// point; setWndBtnState can set it to the real one.
void CMonitorToolBar::OnWndBtnClicked()
{
    auto* sender = qobject_cast<QToolButton*>(QObject::sender());
    if (!sender)
        return;
    for (Btn_Type_EX type : {Btn_Stop_EX, Btn_Capture_EX, Btn_Record_EX, Btn_Audio_EX}) {
        if (button(type) == sender) {
            emit wndBtnClicked(type);
            return;
        }
    }
}
