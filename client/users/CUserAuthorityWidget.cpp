/*
 * Edits an account's rights as a table of checkable rows, where row n stands for bit n of the
 * rights value. onShowUserAuthority copies the record and fills the table, and onBtnOk packs the
 * check marks back into that copy and sends it out through setUserInfo. The table must be filled
 * before the dialog is used: the constructor makes rows without items, and the handlers use the
 * items unchecked. Saving is left to whoever receives the signal.
 */
#include "users/CUserAuthorityWidget.h"

#include "kit/CenterOnDesktop.h"
#include "kit/DialogKeys.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Number of rows, and so of bits shown. It has to agree with the length of m_strRight, because a
// row beyond that list would get an empty name.
constexpr int kRights = 10;
} // namespace

CUserAuthorityWidget::CUserAuthorityWidget(QWidget* parent)
    : CBoxDialog(parent), m_RightModel(new QStandardItemModel(kRights, 2, this)),
      m_userInfo(new Olvar_UserInfo{})
{
    setObjectName(QStringLiteral("BoxDialog_CUserAuthorityDlg"));
    setWindowTitle(tr("User Rights"));
    resize(450, 434);
    // The order is the bit order: "Monitor" is bit 0 and "Record" is bit 9. Moving an entry would
    // attach its name to another right.
    m_strRight = {tr("Monitor"),    tr("Playback"),     tr("PTZ"),  tr("Device Config"), tr("Device Manager"),
                  tr("Client Log"), tr("Alarm Config"), tr("Emap"), tr("Client Config"), tr("Record")};

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 45, 20, 20);
    checkBoxSelectAll = new QCheckBox(tr("Select All"), this);
    tableViewRight = new QTableView(this);
    tableViewRight->setModel(m_RightModel);
    m_RightModel->setHorizontalHeaderLabels({tr("No."), tr("Authority")});
    tableViewRight->setColumnWidth(0, 70);
    tableViewRight->setColumnWidth(1, 200);
    tableViewRight->horizontalHeader()->setStretchLastSection(true);
    tableViewRight->verticalHeader()->hide();
    tableViewRight->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tableViewRight->setSelectionMode(QAbstractItemView::SingleSelection);
    tableViewRight->setSelectionBehavior(QAbstractItemView::SelectRows);
    tableViewRight->verticalScrollBar()->setObjectName(QStringLiteral("VerticalScrollBar"));
    tableViewRight->horizontalScrollBar()->setObjectName(QStringLiteral("HorizontalScrollBar"));
    toolButtonOK = new QToolButton(this);
    toolButtonOK->setText(tr("OK"));
    toolButtonCancel = new QToolButton(this);
    toolButtonCancel->setText(tr("Cancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QToolButton* button : {toolButtonOK, toolButtonCancel}) {
        button->setObjectName(QStringLiteral("EnableToolButton"));
        button->setMinimumSize(60, 22);
        buttons->addWidget(button);
    }
    layout->addWidget(checkBoxSelectAll);
    layout->addWidget(tableViewRight);
    layout->addLayout(buttons);

    connect(toolButtonOK, &QToolButton::clicked, this, &CUserAuthorityWidget::onBtnOk);
    connect(toolButtonCancel, &QToolButton::clicked, this, &CUserAuthorityWidget::onBtnCancel);
    connect(checkBoxSelectAll, &QCheckBox::stateChanged, this, &CUserAuthorityWidget::onStateChangded);
    AnswerKeys(this, toolButtonOK, toolButtonCancel);
    centerOnDesktop(this);
}

CUserAuthorityWidget::~CUserAuthorityWidget()
{
    delete m_userInfo;
}

void CUserAuthorityWidget::onShowUserAuthority(Olvar_UserInfo user)
{
    *m_userInfo = user;
    // The old rows go first, since appendRow would otherwise add the new ones below them.
    m_RightModel->removeRows(0, m_RightModel->rowCount());
    for (int row = 0; row < kRights; ++row) {
        auto* number = new QStandardItem(QString::number(row + 1));
        number->setTextAlignment(Qt::AlignCenter);
        number->setCheckable(true);
        // A right of 5 (binary 101) checks rows 0 and 2, Monitor and PTZ.
        number->setCheckState((user.right >> row) & 1 ? Qt::Checked : Qt::Unchecked);
        auto* name = new QStandardItem(m_strRight.value(row));
        name->setTextAlignment(Qt::AlignCenter);
        m_RightModel->appendRow({number, name});
    }
    // Cancel is left enabled, so the dialog can still be dismissed for an administrator.
    const bool editable = user.type != UserType_Admin;
    tableViewRight->setEnabled(editable);
    checkBoxSelectAll->setEnabled(editable);
    toolButtonOK->setEnabled(editable);
}

void CUserAuthorityWidget::onStateChangded(int state)
{
    for (int row = 0; row < m_RightModel->rowCount(); ++row)
        m_RightModel->item(row, 0)->setCheckState(state == Qt::Checked ? Qt::Checked : Qt::Unchecked);
}

void CUserAuthorityWidget::onBtnOk()
{
    // Built from zero out of the rows alone: rows 0, 1 and 9 checked give 1 + 2 + 512 = 515.
    int right = 0;
    for (int row = 0; row < m_RightModel->rowCount(); ++row) {
        if (m_RightModel->item(row, 0)->checkState() == Qt::Checked)
            right |= 1 << row;
    }
    m_userInfo->right = right;
    // The name, password and id travel along unchanged from the record that was shown, so the
    // receiver can save the whole account.
    emit setUserInfo(*m_userInfo);
    close();
}

void CUserAuthorityWidget::onBtnCancel()
{
    close();
}
