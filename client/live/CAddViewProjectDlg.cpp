/*
 * Builds a small box with one name field and checks the text before handing it on. Save tests in
 * order for an empty name, one that is too long and one with a single quote; a failed test shows a
 * message and leaves the dialog open with its text. A name that passes goes out through viewSaved,
 * while Cancel closes without the signal.
 */
#include "CAddViewProjectDlg.h"

#include "kit/DialogKeys.h"
#include "kit/FancyMessageBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

CAddViewProjectDlg::CAddViewProjectDlg(QWidget* parent)
    : CBoxDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setFixedSize(350, 200);
    setWindowTitle(tr("Add View"));
    setObjectName(QStringLiteral("BoxDialog_CAddViewProjectDlg"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(60, 30, 60, 30);
    layout->setSpacing(20);
    auto* nameRow = new QHBoxLayout;
    _lableName = new QLabel(tr("Name:"), this);
    _lableName->setFixedHeight(30);
    _lineEditName = new QLineEdit(this);
    _lineEditName->setFixedHeight(30);
    _lineEditName->setPlaceholderText(tr("Please enter a view name"));
    nameRow->addWidget(_lableName);
    nameRow->addWidget(_lineEditName);
    layout->addLayout(nameRow);
    auto* buttonRow = new QHBoxLayout;
    m_btnSave = new QToolButton(this);
    m_btnSave->setText(tr("Save"));
    m_btnCancel = new QToolButton(this);
    m_btnCancel->setText(tr("Cancel"));
    for (QToolButton* button : {m_btnSave, m_btnCancel}) {
        button->setFixedSize(80, 35);
        button->setObjectName(QStringLiteral("CommonToolButton"));
        buttonRow->addWidget(button);
    }
    layout->addLayout(buttonRow);
    connect(m_btnSave, &QToolButton::clicked, this, &CAddViewProjectDlg::onSave);
    connect(m_btnCancel, &QToolButton::clicked, this, &CAddViewProjectDlg::onCancel);
    AnswerKeys(this, m_btnSave, m_btnCancel);
}

void CAddViewProjectDlg::onSave()
{
    const QString name = _lineEditName->text();
    if (name.isEmpty()) {
        FancyMessageBox::showMessage(tr("Please enter a view name"));
        return;
    }
    // The limit counts bytes in the local 8-bit encoding, not characters. With UTF-8 as that
    // encoding, 31 two-byte letters take 62 bytes and pass, while 32 take 64 and are refused.
    if (name.toLocal8Bit().size() > kMaxNameBytes) {
        FancyMessageBox::showMessage(QStringLiteral("%1 %2 %3")
                                         .arg(tr("View name"), tr("Maximum character limit is"))
                                         .arg(kMaxNameBytes));
        return;
    }
    if (name.contains(QLatin1Char('\''))) {
        FancyMessageBox::showMessage(tr("Group name can't contain single quotes"));
        return;
    }
    // The signal goes out first, so a directly connected slot has returned before the dialog
    // closes.
    emit viewSaved(name);
    close();
}

void CAddViewProjectDlg::onCancel()
{
    close();
}
