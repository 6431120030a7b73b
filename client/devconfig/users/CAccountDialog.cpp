/*
 * Builds the common frame of the account dialogs and carries their requests to the engine. A
 * derived constructor adds rows to a two-column form and then the buttons; later takeRecord stores
 * the target and a copy of the record, from which fillGroups takes the group names. A request
 * leaves through send, and the device's answer reaches report afterwards, which closes the dialog
 * or leaves it open. takeRecord has to succeed before fillGroups runs, because fillGroups
 * dereferences the copy without a check.
 */
#include "devconfig/users/CAccountDialog.h"

#include "core/CGlobalLogic.h"
#include "core/FailureText.h"
#include "devconfig/users/UserAccountRules.h"
#include "kit/CenterOnDesktop.h"
#include "kit/DialogKeys.h"
#include "kit/FancyMessageBox.h"

#include <FixedText.h>
#include <OlvarConfigUsers.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>

#include <algorithm>
#include <cstring>
#include <utility>

namespace {
constexpr QSize kAccountButtonSize(80, 32);
} // namespace

// className serves twice: "CUserManagerAddGroup" gives the object name
// "BoxDialog_CUserManagerAddGroup" and a first window title, which the page replaces before
// showing the dialog.
CAccountDialog::CAccountDialog(QWidget* parent, const char* className, const QSize& size)
    : CBoxDialog(parent), m_form(new QGridLayout)
{
    setObjectName(QStringLiteral("BoxDialog_") + QLatin1String(className));
    setWindowTitle(QLatin1String(className));
    resize(size);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(30, 50, 30, 20);
    layout->setSpacing(12);
    m_form->setHorizontalSpacing(12);
    layout->addLayout(m_form, 1);
    centerOnDesktop(this);
}

// Defined here, where tagOlvar_UserManageInfo is complete, because the unique_ptr has to be able
// to delete it.
CAccountDialog::~CAccountDialog() = default;

QLabel* CAccountDialog::addLabel(const char* name, const QString& text, int row)
{
    auto* label = new QLabel(text, this);
    label->setObjectName(QLatin1String(name));
    m_form->addWidget(label, row, 0);
    return label;
}

QLineEdit* CAccountDialog::addLineEdit(const char* name, int maxLength, int row, bool password)
{
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QLatin1String(name));
    edit->setMaxLength(maxLength);
    if (password)
        edit->setEchoMode(QLineEdit::Password);
    m_form->addWidget(edit, row, 1);
    return edit;
}

QComboBox* CAccountDialog::addComboBox(const char* name, int row)
{
    auto* combo = new QComboBox(this);
    combo->setObjectName(QLatin1String(name));
    m_form->addWidget(combo, row, 1);
    return combo;
}

QCheckBox* CAccountDialog::addCheckBox(const char* name, const QString& text, int row)
{
    auto* box = new QCheckBox(text, this);
    box->setObjectName(QLatin1String(name));
    m_form->addWidget(box, row, 1);
    return box;
}

QTableView* CAccountDialog::addRightsTable(QStandardItemModel* model, int row)
{
    auto* view = new QTableView(this);
    view->setObjectName(QStringLiteral("tableViewRight"));
    setUpRightsTable(view, model);
    m_form->addWidget(view, row, 0, 1, 2);
    // The table's row takes the spare height, so the entry rows stay compact when the dialog
    // grows.
    m_form->setRowStretch(row, 1);
    return view;
}

void CAccountDialog::addButtons(const QString& okText, QToolButton** ok, QToolButton** cancel)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (auto [button, text] : {std::pair{ok, okText}, std::pair{cancel, tr("Cancel")}}) {
        *button = new QToolButton(this);
        (*button)->setObjectName(QStringLiteral("NormalControlButton"));
        (*button)->setText(text);
        (*button)->setFixedSize(kAccountButtonSize);
        row->addWidget(*button);
    }
    // The cast holds only because the constructor installs a QVBoxLayout; another kind of layout
    // there would break it.
    static_cast<QBoxLayout*>(layout())->addLayout(row);
    connect(*cancel, &QToolButton::clicked, this, &QDialog::close);
    AnswerKeys(this, *ok, *cancel);
}

void CAccountDialog::fillGroups(QComboBox* box, const QString& selected) const
{
    // Clearing the box and adding its first item both change the current index, so without the
    // blocker a connected slot would run on a half-filled box. The caller therefore refreshes
    // whatever depends on the choice.
    const QSignalBlocker quiet(box);
    box->clear();
    const int groups = std::clamp(_userManagerInfo->groupNum, 0, kOlvarDeviceGroups);
    for (int i = 0; i < groups; ++i) {
        const QString name = ReadFixedText(_userManagerInfo->groupList[i].name);
        box->addItem(name, name);
    }
    // findData gives -1 for a name not in the box and max turns that into 0; an empty box gets -1,
    // no selection.
    box->setCurrentIndex(box->count() > 0 ? std::max(box->findData(selected), 0) : -1);
}

bool CAccountDialog::takeRecord(long device, int channel, int type, const tagOlvar_UserManageInfo* info)
{
    if (info == nullptr)
        return false;
    _lDeviceID = device;
    _nChannel = channel;
    _nConfigType = type;
    if (!_userManagerInfo)
        _userManagerInfo = std::make_unique<tagOlvar_UserManageInfo>();
    // The copy keeps an open dialog steady while a refresh overwrites the page's own record.
    std::memcpy(_userManagerInfo.get(), info, sizeof *info);
    return true;
}

void CAccountDialog::send(int type, void* record, int size)
{
    // The engine sends a copy of its own, so the request may change or go as soon as this returns.
    CGlobalLogic::Instance()->saveDeviceConfig(_lDeviceID, _nChannel, type, static_cast<char*>(record), size);
}

void CAccountDialog::report(int result, const QString& success, const QString& failure)
{
    if (result > 0) {
        FancyMessageBox::showMessage(success);
        accept();
        return;
    }
    // Only -1 gets the general text; 0 and the other negative results go through FailureText.
    FancyMessageBox::showMessage(result == -1 ? tr("Unknown error") : FailureText(failure, result));
}
