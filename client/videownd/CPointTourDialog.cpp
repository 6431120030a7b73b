/*
 * Shows a small form for one cruise and turns its buttons into cruiseControl signals. The caller
 * sets the cruise with initDlg() before showing the dialog. Each handler reads the fields at the
 * moment of the click, emits the request and then tells the operator that it was sent. The fields
 * are the only store of the values.
 */
#include "CPointTourDialog.h"

#include "PtzCommand.h"
#include "ini/CMainIni.h"
#include "kit/CStyleManager.h"
#include "kit/DialogKeys.h"
#include "kit/FancyMessageBox.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QToolButton>

namespace {
constexpr int kPresets = 255;
// The camera needs a moment at each preset; shorter stays are refused.
constexpr int kMinStayTime = 5;
constexpr int kCloseSize = 20;
// Measured from the dialog's right edge to the button's left side, so a 20 pixel button leaves 5
// pixels free.
constexpr int kCloseRightGap = 25;
} // namespace

CPointTourDialog::CPointTourDialog(QWidget* parent) : CBoxDialog(parent)
{
    setObjectName(QStringLiteral("BoxDialog_CPointTourDialog"));
    setWindowTitle(tr("Preset Tour"));
    resize(263, 176);
    auto* outer = new QGridLayout(this);
    outer->setSpacing(10);
    outer->setContentsMargins(20, 40, 20, 20);
    auto* grid = new QGridLayout;
    grid->setSpacing(10);
    outer->addLayout(grid, 0, 0);

    // Disabled for the operator, but the handlers read the cruise number back from it.
    m_leCruise = new QLineEdit(QStringLiteral("1"), this);
    m_leCruise->setEnabled(false);
    m_cmbPreset = new QComboBox(this);
    // The entry text is the preset number itself, and the handlers read the text, because the
    // index is one lower.
    for (int i = 1; i <= kPresets; ++i)
        m_cmbPreset->addItem(QString::number(i));
    m_leStayTime = new QLineEdit(this);
    // Typing a leading 0 or a third digit is refused, so the stay cannot pass 99. A single digit
    // is only a partial match but may stand in the field, and the handlers read the text without
    // asking the validator.
    m_leStayTime->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[1-9][0-9]")), m_leStayTime));
    m_leStayTime->setText(QStringLiteral("5"));
    grid->addWidget(new QLabel(tr("Cruise:"), this), 0, 0);
    grid->addWidget(m_leCruise, 0, 1, 1, 2);
    grid->addWidget(new QLabel(tr("Preset:"), this), 1, 0);
    grid->addWidget(m_cmbPreset, 1, 1, 1, 2);
    grid->addWidget(new QLabel(tr("Stay Time"), this), 2, 0);
    grid->addWidget(m_leStayTime, 2, 1, 1, 2);
    m_btnAdd = new QToolButton(this);
    m_btnAdd->setText(tr("Add"));
    m_btnRemove = new QToolButton(this);
    m_btnRemove->setText(tr("Remove"));
    m_btnClear = new QToolButton(this);
    m_btnClear->setText(tr("Clear"));
    grid->addWidget(m_btnAdd, 3, 0);
    grid->addWidget(m_btnRemove, 3, 1);
    grid->addWidget(m_btnClear, 3, 2);

    // Kept out of the layout, because it sits in the title area; resizeEvent() places it.
    m_btnClose = new QToolButton(this);
    m_btnClose->setFixedSize(kCloseSize, kCloseSize);
    m_btnClose->setObjectName(QStringLiteral("SysClose"));
    m_btnClose->setIcon(QIcon(CStyleManager::styleDir() + QStringLiteral("/buttons/sys_cls.png")));
    m_btnClose->setToolTip(tr("Close"));
    for (QToolButton* button : {m_btnAdd, m_btnRemove, m_btnClear})
        button->setObjectName(QStringLiteral("CommonToolButton"));
    connect(m_btnAdd, &QToolButton::clicked, this, &CPointTourDialog::onAddPreset);
    connect(m_btnRemove, &QToolButton::clicked, this, &CPointTourDialog::onRemovePreset);
    connect(m_btnClear, &QToolButton::clicked, this, &CPointTourDialog::onClearPreset);
    connect(m_btnClose, &QToolButton::clicked, this, &CPointTourDialog::onBtnClose);
    AnswerKeys(this, nullptr, m_btnClose);
}

// Only the cruise changes; the preset and stay time keep what was last entered.
void CPointTourDialog::initDlg(int cruise)
{
    m_leCruise->setText(QString::number(cruise));
}

void CPointTourDialog::onAddPreset()
{
    // An empty field reads as 0 and is refused like any stay that is too short.
    const int stay = m_leStayTime->text().toInt();
    if (stay < kMinStayTime) {
        FancyMessageBox::showMessage(tr("Stay time must be more than 5 seconds"));
        return;
    }
    emit cruiseControl(PTZ_TOUR_ADD, m_leCruise->text().toInt(), m_cmbPreset->currentText().toInt(), stay);
    // The camera gives no answer to cruise edits: the operator learns only that it went out.
    FancyMessageBox::showMessage(tr("Add preset sent"));
}

// The stay time is sent along without the lower limit that adding applies, and an empty field goes
// out as 0.
void CPointTourDialog::onRemovePreset()
{
    emit cruiseControl(PTZ_TOUR_DEL, m_leCruise->text().toInt(), m_cmbPreset->currentText().toInt(),
                       m_leStayTime->text().toInt());
    FancyMessageBox::showMessage(tr("Delete preset sent"));
}

// Clearing concerns the whole cruise, so preset and stay time are sent as 0.
void CPointTourDialog::onClearPreset()
{
    emit cruiseControl(PTZ_TOUR_CLEAR, m_leCruise->text().toInt(), 0, 0);
    FancyMessageBox::showMessage(tr("Clear preset sent"));
}

void CPointTourDialog::onBtnClose()
{
    close();
}

// Keeps the close button at the right edge and centred in the title height: a dialog 263 wide puts
// it at x = 238, and a title 30 high would put it at y = 5. Qt holds back the resize event of a
// hidden widget until it is shown, so the resize() early in the constructor does not get here
// before the button exists.
void CPointTourDialog::resizeEvent(QResizeEvent* event)
{
    m_btnClose->move(width() - kCloseRightGap, (CMainIni::currentBoxDialogTitleHeight() - kCloseSize) / 2);
    CBoxDialog::resizeEvent(event);
}
