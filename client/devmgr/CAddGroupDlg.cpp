/*
 * Asks for a group name, checks it and has CGlobalLogic add the group. Both save buttons go
 * through addGroup, which does the checks, the call and the message; they differ only in whether
 * the dialog closes after a success. A refused name stays in the field for correction, while an
 * added one is cleared to make room for the next.
 */
#include "devmgr/CAddGroupDlg.h"

#include "core/CGlobalLogic.h"
#include "kit/DeviceFields.h"
#include "kit/DialogKeys.h"
#include "kit/FancyMessageBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The three buttons share one object name, by which a style sheet can address them together.
QToolButton* addGroupDlgCommonButton(const QString& text, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("CommonToolButton"));
    button->setText(text);
    button->setFixedHeight(35);
    return button;
}
} // namespace

CAddGroupDlg::CAddGroupDlg(QWidget* parent) : CBoxDialog(parent)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setObjectName(QStringLiteral("BoxDialog_CAddGroupDlg"));
    setFixedSize(400, 200);
    setWindowTitle(tr("Add Group"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 30, 20, 10);
    layout->setSpacing(10);
    auto* nameRow = new QHBoxLayout;
    _lableName = new QLabel(tr("Name:"), this);
    _lableName->setFixedHeight(30);
    _lineEditName = new QLineEdit(this);
    _lineEditName->setFixedHeight(30);
    _lineEditName->setPlaceholderText(tr("Please enter a group name"));
    nameRow->addWidget(_lableName);
    nameRow->addWidget(_lineEditName);
    layout->addStretch();
    layout->addLayout(nameRow);

    auto* buttons = new QHBoxLayout;
    m_save = addGroupDlgCommonButton(tr("Save"), this);
    m_save->setFixedWidth(80);
    // Gets no fixed width, unlike the other two, so its longer text decides how wide it is.
    m_saveAndContinue = addGroupDlgCommonButton(tr("Save and Continue"), this);
    auto* cancel = addGroupDlgCommonButton(tr("Cancel"), this);
    cancel->setFixedWidth(80);
    buttons->addStretch();
    buttons->addWidget(m_save);
    buttons->addWidget(m_saveAndContinue);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    connect(m_save, &QToolButton::clicked, this, &CAddGroupDlg::onSave);
    connect(m_saveAndContinue, &QToolButton::clicked, this, &CAddGroupDlg::onSaveAndContinue);
    connect(cancel, &QToolButton::clicked, this, &CAddGroupDlg::onCancel);
    AnswerKeys(this, m_save, cancel);
}

bool CAddGroupDlg::addGroup()
{
    const QString name = _lineEditName->text();
    QString refusal;
    // The first rule that fails supplies the message, and the engine is asked only when none does.
    // The search through the existing groups comes last, after the checks that need nothing but
    // the text.
    if (name.toUtf8().isEmpty())
        refusal = tr("Please enter a group name");
    else if (!DeviceFields::fits(name, DeviceFields::kTextField))
        refusal = DeviceFields::tooLongMessage(tr("Group name"), DeviceFields::kTextField);
    else if (name.contains(QLatin1Char('\'')))
        refusal = tr("Group name can't contain single quotes");
    else {
        for (const DeviceFields::Group& g : DeviceFields::groups()) {
            // Exact comparison, so "Gate" and "gate" count as different names here.
            if (g.name == name) {
                refusal = tr("The group name already exists");
                break;
            }
        }
    }
    if (refusal.isEmpty()) {
        const int result = CGlobalLogic::Instance()->addGroup(name);
        // Only a positive result counts as added; 0 and negative values are turned into a message
        // by parseError.
        if (result > 0) {
            FancyMessageBox::showMessage(tr("Added"));
            _lineEditName->clear();
            return true;
        }
        refusal = CGlobalLogic::parseError(result);
    }
    FancyMessageBox::showMessage(refusal);
    return false;
}

void CAddGroupDlg::onSaveAndContinue()
{
    // The result is not needed, since the dialog stays open either way and addGroup has already
    // told the operator.
    addGroup();
}

void CAddGroupDlg::onSave()
{
    // Closes only after a success, so a refused name can be corrected without opening the dialog
    // again.
    if (addGroup())
        accept();
}

void CAddGroupDlg::onCancel()
{
    reject();
}
