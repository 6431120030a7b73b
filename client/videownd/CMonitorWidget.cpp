/*
 * Builds the title bar of a live video cell and turns clicks on it into requests. The constructor
 * adds labels, selectors and buttons to the layout from left to right, then wires them. The two
 * selectors go straight to slots of the base class, while each button runs a slot here that first
 * activates the cell and then emits its request. Button states come back from outside through
 * slot_setBtnCheck() and slot_resetWnd().
 */
#include "CMonitorWidget.h"

#include "CToolButtonPainter.h"
#include "QSubWidget.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QStyleOptionComboBox>
#include <QToolButton>

namespace {

const char* const kSelectorStyle = "QComboBox{background-color:transparent;color:rgb(0,255,0);}";
constexpr int kSelectorPopupWidth = 80;
constexpr int kMonitorWidgetTitleHeight = 20;
// The fisheye modes of a ceiling mount, and the one of a wall mount.
constexpr int kLastCeilingMode = 3;
constexpr int kWallMode = 4;

// The popup list gets a width of its own, so its entries stay readable when the layout squeezes
// the box towards its 20 pixel minimum.
void SetUpSelector(QComboBox* box, int maxWidth)
{
    box->setMinimumWidth(20);
    box->setMaximumWidth(maxWidth);
    box->view()->setFixedWidth(kSelectorPopupWidth);
    box->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    box->setStyleSheet(kSelectorStyle);
    box->setFocusPolicy(Qt::NoFocus);
}

// Takes the widest entry in the box's own font and lets the style add the frame and arrow around
// it. An empty box gives just the style's size for zero text width.
int WidthOfLongestChoice(QComboBox* box)
{
    // The style sheet must be applied before the font is measured, or the width would come from
    // the wrong font.
    box->ensurePolished();
    int widest = 0;
    for (int i = 0; i < box->count(); ++i)
        widest = std::max(widest, box->fontMetrics().horizontalAdvance(box->itemText(i)));
    QStyleOptionComboBox option;
    option.initFrom(box);
    return box->style()
        ->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(widest, box->fontMetrics().height()), box)
        .width();
}

} // namespace

CMonitorWidget::CMonitorWidget(QWidget* parent, int nWndIndex, int nSysVersion)
    : CVideoWidget(parent, nWndIndex, nSysVersion, Monitor_Wnd)
{
    m_labelStereoMatch = new QLabel(m_TitleWidget);
    m_labelStereoMatch->setMaximumWidth(150);
    m_labelStereoMatch->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    m_labelStereoMatch->setStyleSheet(kSelectorStyle);
    m_labelStereoMatch->setFocusPolicy(Qt::NoFocus);
    m_hLayout->addWidget(m_labelStereoMatch);

    m_cmbFishMode = new QComboBox(m_TitleWidget);
    m_cmbFishMode->setToolTip(tr("Fish Mode"));
    SetUpSelector(m_cmbFishMode, 80);
    // Stays empty and hidden until SetFishEyeEnable() fills it.
    m_cmbFishMode->hide();
    m_hLayout->addWidget(m_cmbFishMode);

    m_cmbProportion = new QComboBox(m_TitleWidget);
    m_cmbProportion->setToolTip(tr("Video Proportion"));
    m_cmbProportion->addItems({tr("Auto"), tr("Original"), tr("4:3"), tr("16:9")});
    // The fixed width set just below replaces the 20 to 80 range given here. This call must still
    // come first, because the measurement depends on the style sheet it sets.
    SetUpSelector(m_cmbProportion, 80);
    // As wide as its longest choice; the bar's title gives way first.
    m_cmbProportion->setFixedWidth(WidthOfLongestChoice(m_cmbProportion));
    m_cmbProportion->setCurrentIndex(0);
    m_hLayout->addWidget(m_cmbProportion);

    m_btnRecord = addButton(tr("Record"), true, ":/resources/images/unrecord.png",
                            ":/resources/images/record.png", QIcon::Normal, QIcon::On);
    m_btnSnap = addButton(tr("Snapshot"), false, ":/resources/images/snapshot.png",
                          ":/resources/images/snapshot2.png", QIcon::Selected, QIcon::Off);
    m_btnAudio = addButton(tr("Audio"), true, ":/resources/images/unaudio.png",
                           ":/resources/images/audio.png", QIcon::Normal, QIcon::On);
    m_btnPtz = addButton(tr("PTZ"), false, ":/resources/images/ptz.png", ":/resources/images/ptz2.png",
                         QIcon::Selected, QIcon::Off);
    m_btnColor = addButton(tr("Video Color"), false, ":/resources/images/color.png",
                           ":/resources/images/color2.png", QIcon::Selected, QIcon::Off);
    // Built apart from addButton() because it has a single picture and gets no event filter.
    m_btnStop = new QToolButton(m_TitleWidget);
    m_btnStop->setMaximumSize(18, 18);
    m_btnStop->setFocusPolicy(Qt::TabFocus);
    m_btnStop->setToolTip(tr("Close"));
    m_btnStop->setIcon(QIcon(":/resources/images/close.png"));
    m_hLayout->addWidget(m_btnStop);

    m_TitleWidget->setFixedHeight(kMonitorWidgetTitleHeight);
    m_TitleWidget->raise();

    // Wired last, because filling a selector and setting its index also emit currentIndexChanged
    // and would reach the base slots as if the operator had chosen something.
    connect(m_cmbFishMode, &QComboBox::currentIndexChanged, this, &CVideoWidget::slot_OnChangeFishMode);
    connect(m_cmbProportion, &QComboBox::currentIndexChanged, this, &CVideoWidget::slot_OnChangeProtortion);
    connect(m_btnRecord, &QToolButton::clicked, this, &CMonitorWidget::slot_onRecordClick);
    connect(m_btnStop, &QToolButton::clicked, this, &CMonitorWidget::slot_onStopClick);
    connect(m_btnAudio, &QToolButton::clicked, this, &CMonitorWidget::slot_onAudioClick);
    connect(m_btnSnap, &QToolButton::clicked, this, &CMonitorWidget::slot_onCaptureClick);
    connect(m_btnPtz, &QToolButton::clicked, this, &CMonitorWidget::onPtzClick);
    connect(m_btnColor, &QToolButton::clicked, this, &CMonitorWidget::onColorClick);
    connect(m_frame, &QSubWidget::sig_setText, m_labelStereoMatch, &QLabel::setText);
}

// Gives the button two pictures. Record and audio are checkable and file the second one under
// Normal and On, so it follows the checked state. The others file it under Selected and Off, so
// checking plays no part in it.
QToolButton* CMonitorWidget::addButton(const QString& tip, bool bCheckable, const QString& off,
                                       const QString& on, QIcon::Mode onMode, QIcon::State onState)
{
    auto* button = new QToolButton(m_TitleWidget);
    button->setMaximumSize(18, 18);
    button->setFocusPolicy(Qt::TabFocus);
    button->setToolTip(tip);
    button->setCheckable(bCheckable);
    QIcon icon;
    icon.addFile(off, QSize(), QIcon::Normal, QIcon::Off);
    icon.addFile(on, QSize(20, 20), onMode, onState);
    button->setIcon(icon);
    // One shared filter object serves these buttons; installing it passes no ownership.
    button->installEventFilter(CToolButtonPainter::Instance());
    m_hLayout->addWidget(button);
    return button;
}

// The notify argument is dropped: the base class is told false whatever the caller asked for.
void CMonitorWidget::OnActive(bool bActive, bool)
{
    CVideoWidget::OnActive(bActive, false);
}

// Rebuilds the mode list for the mount that nMode belongs to. Modes 0 to 3 list the four ceiling
// views and select by number, so 2 shows the 2P entry. Mode 4 lists the single wall view at index
// 0. An index of 0 can therefore mean either mount, and the index alone does not name a mode.
void CMonitorWidget::SetFishEyeEnable(bool bEnable, int nMode)
{
    m_cmbFishMode->setVisible(bEnable);
    // clear(), addItem() and setCurrentIndex() each can change the current index. Without this
    // break the refill would be handled as a choice by the operator. The connection is restored at
    // the end on every path.
    disconnect(m_cmbFishMode, &QComboBox::currentIndexChanged, this, &CVideoWidget::slot_OnChangeFishMode);
    m_cmbFishMode->clear();
    // A mode of -1 hides the box even when bEnable is true.
    if (nMode == -1) {
        m_cmbFishMode->hide();
    } else if (nMode >= 0 && nMode <= kLastCeilingMode) {
        for (const char* suffix : {"1O+3R", "4R", "2P", "1O"})
            m_cmbFishMode->addItem(tr("Ceiling") + "_" + suffix);
        m_cmbFishMode->setCurrentIndex(nMode);
    } else if (nMode == kWallMode) {
        m_cmbFishMode->addItem(tr("Wall") + "_" + "P180");
        m_cmbFishMode->setCurrentIndex(0);
    }
    connect(m_cmbFishMode, &QComboBox::currentIndexChanged, this, &CVideoWidget::slot_OnChangeFishMode);
}

// Activation goes out first, so directly connected receivers have switched to this cell before the
// request reaches them.
void CMonitorWidget::clickButton(Btn_Type_EX type)
{
    emit sig_activWnd(m_hWnd);
    emit sig_OnBtnClick(m_hWnd, type);
}

// Unlike record, the button keeps the flip made by the click until slot_setBtnCheck() or
// slot_resetWnd() sets it.
void CMonitorWidget::slot_onAudioClick()
{
    clickButton(Btn_Audio_EX);
}

// A checkable button has already flipped when clicked arrives, so the flip is undone here.
// setChecked() does not emit clicked, so this cannot call itself again.
void CMonitorWidget::slot_onRecordClick()
{
    // The button goes on showing the window's state; the start or stop it asks for changes that.
    m_btnRecord->setChecked(RecordShown());
    clickButton(Btn_Record_EX);
}

void CMonitorWidget::slot_onStopClick()
{
    clickButton(Btn_Stop_EX);
}

void CMonitorWidget::slot_onCaptureClick()
{
    clickButton(Btn_Capture_EX);
}

// The PTZ signal carries no window, so the activation sent before it is what tells receivers which
// cell is meant. The colour button works the same way.
void CMonitorWidget::onPtzClick()
{
    emit sig_activWnd(m_hWnd);
    emit sig_onPtzClicked();
}

void CMonitorWidget::onColorClick()
{
    emit sig_activWnd(m_hWnd);
    emit sig_colorBtnClicked();
}

// Only a request to show is passed on; false does nothing.
void CMonitorWidget::onShowPtzWidget(bool bShow)
{
    if (bShow)
        emit sig_ptzBtnClicked();
}

// Shows a state decided elsewhere. setChecked() emits no clicked, so updating the button does not
// send a new request. Types other than audio and record are ignored.
void CMonitorWidget::slot_setBtnCheck(Btn_Type_EX type, bool bCheck)
{
    if (type == Btn_Audio_EX)
        m_btnAudio->setChecked(bCheck);
    else if (type == Btn_Record_EX)
        m_btnRecord->setChecked(bCheck);
}

// Only the audio button is cleared here; the rest of the reset is left to the base class.
void CMonitorWidget::slot_resetWnd()
{
    m_btnAudio->setChecked(false);
    CVideoWidget::slot_resetWnd();
}

// The surface is docked on each show, but the title bar appears only if the frame's GetWndStatus()
// is true. The event itself is not handed to the base class.
void CMonitorWidget::showEvent(QShowEvent*)
{
    dockSurface();
    if (m_frame->GetWndStatus())
        m_TitleWidget->show();
}
