/*
 * Builds the PTZ control window and funnels its controls into one signal, ptzContral, with a
 * command and a value. The pad, lens buttons and slider feed it directly or through a small
 * handler, and the preset and cruise rows add the number chosen in their box. Editing a cruise
 * opens a dialog whose requests leave by a separate signal, cruiseControl. An optional extension
 * widget is a window of its own that event() keeps below the panel.
 */
#include "CPtzCtrlPanel.h"

#include "CCommandButton.h"
#include "CPTZButtons.h"
#include "CPointTourDialog.h"
#include "PtzCommand.h"
#include "kit/CStyleManager.h"
#include "kit/CTitleBar.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int kPanelPresets = 255;
constexpr int kCruises = 32;
constexpr int kMinSpeed = 1;
constexpr int kMaxSpeed = 8;
// The live view page starts at the same speed.
constexpr int kDefaultSpeed = 5;

// The minus button of a lens row is rounded on its left side and the plus button on its right, so
// that a row reads as one bar.
const char* const kLeftRound =
    "CCommandButton{border-radius:0px;border-top-left-radius:3px;border-bottom-left-radius:3px;}";
const char* const kRightRound =
    "CCommandButton{border-radius:0px;border-top-right-radius:3px;border-bottom-right-radius:3px;}";
// The order of the pictures must match the handler list in setupUi(): go to, add and delete here,
// then start, stop and edit for the cruise.
const char* const kPresetIcons[3] = {"/buttons/preset_jump.png", "/buttons/plus.png", "/buttons/reduce.png"};
const char* const kCruiseIcons[3] = {"/buttons/ptz_start.png", "/buttons/ptz_stop.png",
                                     "/buttons/config.png"};
} // namespace

CPtzCtrlPanel::CPtzCtrlPanel(QWidget* parent) : QDialog(parent)
{
    setupUi();
    setObjectName(QStringLiteral("PtzCtrlPanel"));
    // Qt::Window makes the panel a top-level window even when it has a parent.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    resize(220, 100);
}

// The order matters in places: both rows must exist before their buttons are connected, and the
// slider gets its range and value before its signals are wired.
void CPtzCtrlPanel::setupUi()
{
    const QString skin = CStyleManager::styleDir();
    m_vLayAll = new QVBoxLayout(this);
    m_vLayAll->setContentsMargins(0, 0, 0, 0);
    m_vLayAll->setSpacing(0);
    // Holds the window between the layout's minimum and maximum size, so a resize() outside those
    // limits is cut to fit.
    m_vLayAll->setSizeConstraint(QLayout::SetMinAndMaxSize);
    m_vLayAll->setAlignment(Qt::AlignTop);

    m_title = new CDialogTitle(this);
    m_title->setSimpleEnable(true);
    m_title->setTextColor(CStyleManager::color(Color_TitleTextColor));
    m_title->initUI(skin);
    m_title->maxNormalButton()->hide();
    m_title->setFixedHeight(20);
    m_title->setTitle(tr("PTZ"));
    m_vLayAll->addWidget(m_title);

    m_lbDevName = new QLabel(this);
    m_lbDevName->hide();
    m_vLayAll->addWidget(m_lbDevName);

    m_hLayPTZBtn = new QHBoxLayout;
    m_hLayPTZBtn->setContentsMargins(0, 3, 0, 3);
    m_hLayPTZBtn->setSpacing(2);
    m_btnDirections = new CPTZButtons(this);
    m_hLayPTZBtn->addWidget(m_btnDirections);
    m_gridLayCamera = new QGridLayout;
    m_gridLayCamera->setContentsMargins(0, 0, 0, 0);
    m_gridLayCamera->setHorizontalSpacing(2);
    m_gridLayCamera->setVerticalSpacing(5);
    m_btnZoomDel = lensButton(PTZ_REDUCE_ZOOM, tr("Zoom -"), skin + "/icons/image_narrow.png", true);
    m_btnZoomAdd = lensButton(PTZ_ADD_ZOOM, tr("Zoom +"), skin + "/icons/image_enlarg.png", false);
    m_btnApeDel = lensButton(PTZ_REDUCE_APERTURE, tr("Iris -"), skin + "/icons/iris_narrow.png", true);
    m_btnAptAdd = lensButton(PTZ_ADD_APERTURE, tr("Iris +"), skin + "/icons/iris_enlarg.png", false);
    m_btnFocDel = lensButton(PTZ_REDUCE_FOCUS, tr("Focus -"), skin + "/icons/focus_narrow.png", true);
    m_btnFocAdd = lensButton(PTZ_ADD_FOCUS, tr("Focus +"), skin + "/icons/focus_enlarg.png", false);
    m_btnZoomDel->setFixedSize(24, 24);
    for (CCommandButton* b : {m_btnZoomAdd, m_btnApeDel, m_btnAptAdd, m_btnFocAdd})
        b->setFixedSize(26, 24);
    m_btnFocDel->setMaximumSize(26, 24);
    m_lbzoom = new QLabel(tr("Zoom"), this);
    m_lbaperture = new QLabel(tr("Iris"), this);
    m_lbfocuse = new QLabel(tr("Focus"), this);
    // One entry for each line of the grid, so a button pair and its caption cannot drift apart:
    // row 0 is zoom, row 1 iris and row 2 focus.
    const struct
    {
        CCommandButton* minus;
        QLabel* label;
        CCommandButton* plus;
    } rows[] = {{m_btnZoomDel, m_lbzoom, m_btnZoomAdd},
                {m_btnApeDel, m_lbaperture, m_btnAptAdd},
                {m_btnFocDel, m_lbfocuse, m_btnFocAdd}};
    for (int r = 0; r < 3; ++r) {
        rows[r].label->setFixedSize(60, 24);
        rows[r].label->setAlignment(Qt::AlignCenter);
        m_gridLayCamera->addWidget(rows[r].minus, r, 0);
        m_gridLayCamera->addWidget(rows[r].label, r, 1);
        m_gridLayCamera->addWidget(rows[r].plus, r, 2);
    }
    m_hLayPTZBtn->addLayout(m_gridLayCamera);
    m_vLayAll->addLayout(m_hLayPTZBtn);

    m_hLaySpeed = new QHBoxLayout;
    m_hLaySpeed->setContentsMargins(6, 0, 6, 4);
    m_hLaySpeed->setSpacing(3);
    m_lbSpeed = new QLabel(this);
    m_sliderSpeed = new QSlider(Qt::Horizontal, this);
    m_sliderSpeed->setRange(kMinSpeed, kMaxSpeed);
    m_sliderSpeed->setPageStep(1);
    m_sliderSpeed->setValue(kDefaultSpeed);
    // Set by hand, because the slider is not yet connected to the label.
    m_lbSpeedNum = new QLabel(QString::number(kDefaultSpeed), this);
    m_btnExtend = new QToolButton(this);
    m_btnExtend->setCheckable(true);
    m_btnExtend->setIcon(QIcon(skin + QStringLiteral("/icons/extend.png")));
    m_btnExtend->setFixedSize(26, 24);
    m_hLaySpeed->addWidget(m_lbSpeed);
    m_hLaySpeed->addWidget(m_sliderSpeed);
    m_hLaySpeed->addWidget(m_lbSpeedNum);
    m_hLaySpeed->addWidget(m_btnExtend);
    m_vLayAll->addLayout(m_hLaySpeed);

    auto* gap = new QFrame(this);
    gap->setFixedHeight(20);
    m_vLayAll->addWidget(gap);

    m_combPreset = new QComboBox(this);
    m_combCruise = new QComboBox(this);
    auto* rowsLayout = new QVBoxLayout;
    // The calls must stay in this order, since each row() appends three buttons to m_rowButtons
    // and the handlers are matched by position.
    rowsLayout->addLayout(row(tr("Preset:"), m_combPreset, kPresetIcons));
    rowsLayout->addLayout(row(tr("Cruise:"), m_combCruise, kCruiseIcons));
    m_vLayAll->addLayout(rowsLayout);
    // Indexes 0 to 2 belong to the preset row and 3 to 5 to the cruise row. Index 4, for example,
    // is the second cruise button, which carries the stop picture and runs onStopBtnClicked().
    const QList<void (CPtzCtrlPanel::*)()> handlers = {
        &CPtzCtrlPanel::onGotoBtnClicked, &CPtzCtrlPanel::onAddBtnClicked,
        &CPtzCtrlPanel::onDelBtnClicked,  &CPtzCtrlPanel::onStartBtnClicked,
        &CPtzCtrlPanel::onStopBtnClicked, &CPtzCtrlPanel::onEditBtnClicked};
    for (int i = 0; i < handlers.size(); ++i)
        connect(m_rowButtons.at(i), &QToolButton::clicked, this, handlers.at(i));
    // Numbers start at 1, so the entry at index 0 reads 1. The handlers use the text and not the
    // index.
    for (int i = 1; i <= kPanelPresets; ++i)
        m_combPreset->addItem(QString::number(i));
    for (int i = 1; i <= kCruises; ++i)
        m_combCruise->addItem(QString::number(i));

    // Created once and reused for each edit. Its signal is passed on unchanged as the panel's own.
    m_pCruiseDlg = new CPointTourDialog(this);
    connect(m_pCruiseDlg, &CPointTourDialog::cruiseControl, this, &CPtzCtrlPanel::cruiseControl);
    m_btnExtend->hide();

    m_lbSpeed->setText(tr("Step"));
    // Connected after the starting value was set, so building the panel sends no speed command.
    // Later changes update the number and then emit PTZ_SPEED.
    connect(m_sliderSpeed, &QSlider::valueChanged, m_lbSpeedNum, qOverload<int>(&QLabel::setNum));
    connect(m_sliderSpeed, &QSlider::valueChanged, this, &CPtzCtrlPanel::onSpeedValueChange);
    // Signals joined to a signal: here the second argument is the pressed state, while for speed,
    // preset and cruise commands it carries a number.
    connect(m_btnDirections, &CPTZButtons::clicked, this, &CPtzCtrlPanel::ptzContral);
    for (CCommandButton* b : lensButtons())
        connect(b, qOverload<int, int>(&CCommandButton::clicked), this, &CPtzCtrlPanel::ptzContral);
    connect(m_btnExtend, &QToolButton::clicked, this, &CPtzCtrlPanel::onShowExtend);
}

// Takes no focus, so pressing a lens button leaves the keyboard focus where it was. The size is
// set by the caller.
CCommandButton* CPtzCtrlPanel::lensButton(int command, const QString& tip, const QString& icon, bool left)
{
    auto* button = new CCommandButton(this);
    button->setCommand(command);
    button->setToolTip(tip);
    button->setIcon(QIcon(icon));
    button->setIconSize(QSize(16, 16));
    button->setFocusPolicy(Qt::NoFocus);
    button->setStyleSheet(QLatin1String(left ? kLeftRound : kRightRound));
    return button;
}

// Adds a caption, the given box and three buttons, and records the buttons in m_rowButtons for
// setupUi() to connect. The icons array must hold three paths below the skin folder. The returned
// layout has no parent yet, so the caller has to add it to one.
QHBoxLayout* CPtzCtrlPanel::row(const QString& caption, QComboBox* box, const char* const icons[3])
{
    auto* layout = new QHBoxLayout;
    layout->addWidget(new QLabel(caption, this));
    box->setFixedHeight(20);
    layout->addWidget(box);
    for (int i = 0; i < 3; ++i) {
        auto* button = new QToolButton(this);
        button->setIcon(QIcon(CStyleManager::styleDir() + QLatin1String(icons[i])));
        button->setObjectName(QStringLiteral("CommonToolButton"));
        layout->addWidget(button);
        m_rowButtons.append(button);
    }
    return layout;
}

// The one list used both for connecting and for enabling; a new lens button must be added here to
// get either.
QList<CCommandButton*> CPtzCtrlPanel::lensButtons() const
{
    return {m_btnZoomDel, m_btnZoomAdd, m_btnApeDel, m_btnAptAdd, m_btnFocDel, m_btnFocAdd};
}

// Hides QWidget::setEnabled(), which is not virtual, so a call through a QWidget pointer would act
// on the whole window instead. This one switches only the movement, lens and speed controls; the
// title and the preset and cruise rows keep their state.
void CPtzCtrlPanel::setEnabled(bool enabled)
{
    m_btnDirections->setEnabled(enabled);
    for (CCommandButton* b : lensButtons())
        b->setEnabled(enabled);
    m_sliderSpeed->setEnabled(enabled);
}

// Null detaches the extension, and the event handling then skips it. Otherwise the panel becomes
// the widget's parent and so deletes it with itself.
void CPtzCtrlPanel::setExtendWidget(QWidget* widget)
{
    m_extendWidget = widget;
    if (widget == nullptr)
        return;
    // setParent() resets the window flags and hides the widget, and changing the flags hides it
    // too, so the visibility has to be set last.
    widget->setParent(this);
    widget->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    widget->setVisible(m_btnExtend->isChecked());
    // The two windows are brought to the wider of their widths. With the panel at 220, a widget of
    // 180 is widened to 220, while one of 300 asks the panel to grow to 300.
    if (widget->width() < width())
        widget->resize(width(), widget->height());
    else if (widget->width() > width())
        resize(widget->width(), height());
}

void CPtzCtrlPanel::onSpeedValueChange(int value)
{
    emit ptzContral(PTZ_SPEED, value);
}

// Follows the checked state of the button, and does nothing while no extension is set.
void CPtzCtrlPanel::onShowExtend(bool on)
{
    if (m_extendWidget != nullptr)
        m_extendWidget->setVisible(on);
}

// The number comes from the text shown in the box, so the first entry sends 1. Adding and deleting
// work alike with their own commands.
void CPtzCtrlPanel::onGotoBtnClicked()
{
    emit ptzContral(PTZ_PRESET_GO, m_combPreset->currentText().toInt());
}

void CPtzCtrlPanel::onAddBtnClicked()
{
    emit ptzContral(PTZ_PRESET_ADD, m_combPreset->currentText().toInt());
}

void CPtzCtrlPanel::onDelBtnClicked()
{
    emit ptzContral(PTZ_PRESET_DEL, m_combPreset->currentText().toInt());
}

// Starting and stopping take their number from the cruise box, not the preset box.
void CPtzCtrlPanel::onStartBtnClicked()
{
    emit ptzContral(PTZ_TOUR_START, m_combCruise->currentText().toInt());
}

void CPtzCtrlPanel::onStopBtnClicked()
{
    emit ptzContral(PTZ_TOUR_STOP, m_combCruise->currentText().toInt());
}

// The cruise must be set before exec(), which blocks until the dialog closes. Requests made
// meanwhile still leave through cruiseControl.
void CPtzCtrlPanel::onEditBtnClicked()
{
    m_pCruiseDlg->initDlg(m_combCruise->currentText().toInt());
    m_pCruiseDlg->exec();
}

// The extension must not be null here; event() checks that first. bottomLeft() is the last row
// inside the panel: at (100, 50) with a height of 100 it gives (100, 149), so the two windows
// overlap by one pixel and show no gap.
void CPtzCtrlPanel::moveExtendWidget()
{
    m_extendWidget->move(geometry().bottomLeft());
}

// A separate window does not follow its parent's moves, so the extension is moved by hand. It also
// hides with the panel and comes back only if the extend button is checked.
bool CPtzCtrlPanel::event(QEvent* event)
{
    if (m_extendWidget != nullptr) {
        switch (event->type()) {
        case QEvent::Move:
            moveExtendWidget();
            break;
        case QEvent::Show:
            if (m_btnExtend->isChecked())
                m_extendWidget->show();
            // The panel may have been placed while hidden, so the position is set again on show.
            moveExtendWidget();
            break;
        case QEvent::Hide:
            m_extendWidget->hide();
            break;
        default:
            break;
        }
    }
    // The dialog still handles each event itself, whether or not the extension reacted to it.
    return QDialog::event(event);
}
