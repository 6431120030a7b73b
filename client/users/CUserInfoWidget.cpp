/*
 * Shows one account as a card and carries edits of its name, password and rights to CGlobalLogic.
 * initWithInfo loads a record into _userInfo, and restoreFields refills the fields from it.
 * setEditStyle switches between reading and editing, and compare keeps the confirmation mark
 * current. OK leads to addNew for a record without a positive id and to saveChange for a stored
 * one. Rights take another path: the card signals its record to the authority dialog, which
 * signals a changed copy back to onSetUserInfo.
 */
#include "users/CUserInfoWidget.h"

#include "FixedText.h"
#include "core/CGlobalLogic.h"
#include "kit/CStyleManager.h"
#include "kit/FancyMessageBox.h"
#include "users/CUserAuthorityWidget.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QToolButton>

#include <cstring>

namespace {
// Limits the characters typed into the password fields as well as the name.
constexpr int kMaxNameLength = 32;

Olvar_UserInfo userInfoWidgetLoggedInUser()
{
    // Zeroed first, so the fields have defined values whatever the call fills in.
    Olvar_UserInfo user{};
    CGlobalLogic::Instance()->getCurrentUser(&user);
    return user;
}

QLineEdit* passwordField(QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setFixedWidth(85);
    field->setMaxLength(kMaxNameLength);
    field->setEchoMode(QLineEdit::Password);
    // The context menu would offer clipboard commands that bypass the key checks in eventFilter.
    field->setContextMenuPolicy(Qt::NoContextMenu);
    return field;
}
} // namespace

CUserInfoWidget::CUserInfoWidget(QWidget* parent) : QWidget(parent)
{
    setFixedSize(210, 220);
    // The style sheet draws the card's plate.
    setObjectName(QStringLiteral("UserCard"));
    setAttribute(Qt::WA_StyledBackground);
    const QString skin = CStyleManager::styleDir();
    auto* grid = new QGridLayout(this);
    toolButtonUser = new QToolButton(this);
    toolButtonUser->setObjectName(QStringLiteral("UserButton"));
    toolButtonUser->setFixedSize(80, 80);
    toolButtonUser->setIconSize(QSize(80, 80));
    toolButtonUser->setToolTip(tr("Click to set up the user rights."));
    grid->addWidget(toolButtonUser, 2, 0, 1, 3, Qt::AlignCenter);

    auto* labelName = new QLabel(tr("Name:"), this);
    labelName->setMinimumWidth(70);
    lineEditName = new QLineEdit(this);
    lineEditName->setMinimumWidth(85);
    lineEditName->setMaxLength(kMaxNameLength);
    grid->addWidget(labelName, 3, 0);
    grid->addWidget(lineEditName, 3, 1);

    lineEditPassword = passwordField(this);
    toolButtonEdit = new QToolButton(this);
    toolButtonEdit->setObjectName(QStringLiteral("EditDeviceButton"));
    toolButtonEdit->setIcon(QIcon(skin + QStringLiteral("/icons/edit.png")));
    toolButtonEdit->setToolTip(tr("Edit"));
    grid->addWidget(new QLabel(tr("Password:"), this), 4, 0);
    grid->addWidget(lineEditPassword, 4, 1);
    grid->addWidget(toolButtonEdit, 4, 2);

    labelConfirm = new QLabel(tr("Confirm:"), this);
    lineEditConfirmPsw = passwordField(this);
    labelConfirmRight = new QLabel(QStringLiteral("√"), this);
    labelConfirmRight->setMaximumSize(23, 23);
    grid->addWidget(labelConfirm, 5, 0);
    grid->addWidget(lineEditConfirmPsw, 5, 1);
    grid->addWidget(labelConfirmRight, 5, 2);

    toolButtonOK = new QToolButton(this);
    toolButtonOK->setText(tr("OK"));
    toolButtonCancel = new QToolButton(this);
    toolButtonCancel->setText(tr("Cancel"));
    auto* buttons = new QHBoxLayout;
    for (QToolButton* button : {toolButtonOK, toolButtonCancel}) {
        button->setObjectName(QStringLiteral("NormalFunctionToolButton"));
        button->setMinimumSize(60, 25);
        buttons->addWidget(button);
    }
    grid->addLayout(buttons, 6, 0, 1, 3);

    // These two buttons stay out of the grid, and resizeEvent places them by hand on the card's
    // top edge.
    _btnRemove = new QToolButton(this);
    _btnRemove->setObjectName(QStringLiteral("TabCloseButton"));
    _btnRemove->setFixedSize(20, 20);
    _btnRemove->setAutoRaise(true);
    _btnRemove->setIcon(QIcon(skin + QStringLiteral("/buttons/tab_close.png")));
    _btnTag = new QToolButton(this);
    _btnTag->setObjectName(QStringLiteral("ButtonUserTag"));
    _btnTag->setFixedSize(30, 25);
    _btnTag->setIcon(QIcon(skin + QStringLiteral("/buttons/checked.png")));
    _btnTag->setIconSize(QSize(30, 25));
    // Being a child of the card, the dialog is destroyed with it.
    _userAuthorityWidget = new CUserAuthorityWidget(this);

    for (QLineEdit* field : {lineEditPassword, lineEditConfirmPsw})
        field->installEventFilter(this);
    connect(toolButtonEdit, &QToolButton::clicked, this, &CUserInfoWidget::onEditPassword);
    connect(toolButtonOK, &QToolButton::clicked, this, &CUserInfoWidget::onOK);
    connect(toolButtonUser, &QToolButton::clicked, this, &CUserInfoWidget::onEditUserAuthority);
    connect(lineEditName, &QLineEdit::textChanged, this, &CUserInfoWidget::onEditUserName);
    connect(lineEditConfirmPsw, &QLineEdit::textChanged, this, &CUserInfoWidget::onConfirmPasswordChanged);
    connect(lineEditPassword, &QLineEdit::textChanged, this, &CUserInfoWidget::onPasswordChanged);
    connect(toolButtonCancel, &QToolButton::clicked, this, &CUserInfoWidget::onCancel);
    connect(_btnRemove, &QToolButton::clicked, this, &CUserInfoWidget::onRemove);
    connect(this, &CUserInfoWidget::showUserAuthority, _userAuthorityWidget,
            &CUserAuthorityWidget::onShowUserAuthority);
    connect(_userAuthorityWidget, &CUserAuthorityWidget::setUserInfo, this, &CUserInfoWidget::onSetUserInfo);
    // Comes last because it touches the fields, labels and buttons created above.
    setEditStyle(false);
}

// Can be called again on the same card: the list does so to turn a new card into a stored one. The
// icon, the buttons and the edit mode are then worked out afresh from the record and the logged-in
// user.
void CUserInfoWidget::initWithInfo(const Olvar_UserInfo& user)
{
    _userInfo = user;
    _strUserName = ReadFixedText(user.name);
    restoreFields();
    const QString skin = CStyleManager::styleDir();
    const bool admin = user.type == UserType_Admin;
    toolButtonUser->setIcon(QIcon(skin + (admin ? QStringLiteral("/buttons/user_admin.png")
                                                : QStringLiteral("/buttons/user_operator.png"))));
    // The administrator account cannot be removed; a new account is dropped with Cancel.
    _btnRemove->setVisible(!admin && !isNew());
    const Olvar_UserInfo current = userInfoWidgetLoggedInUser();
    // The tag marks the card of the logged-in user. The isNew test is needed because a new card's
    // id of 0 would also match a zeroed current record.
    _btnTag->setVisible(!isNew() && user.id == current.id);
    const bool manager = current.type == UserType_Admin;
    // Rights are saved with modifyUser under the account's stored name, so a card not stored yet
    // cannot open the dialog.
    toolButtonUser->setEnabled(manager && !isNew());
    toolButtonEdit->setEnabled(manager);
    // A new card opens ready for typing, a stored one opens read-only.
    setEditStyle(isNew());
}

void CUserInfoWidget::restoreFields()
{
    // Keeps the refill from reaching onEditUserName, which would check the stored name as if it
    // had been typed and could show a message.
    const QSignalBlocker quiet(lineEditName);
    lineEditName->setText(_strUserName = ReadFixedText(_userInfo.name));
    lineEditPassword->clear();
    lineEditConfirmPsw->clear();
}

// Switches the whole card between reading and editing. It does not put the stored name back, so
// callers that discard edits call restoreFields first.
void CUserInfoWidget::setEditStyle(bool edit)
{
    _bEdit = edit;
    toolButtonEdit->setVisible(!edit);
    for (QLineEdit* field : {lineEditName, lineEditPassword}) {
        field->setReadOnly(!edit);
        field->setEnabled(edit);
    }
    // A confirmation left from an earlier edit must not count for the new one.
    if (edit)
        lineEditConfirmPsw->clear();
    for (QWidget* widget :
         std::initializer_list<QWidget*>{lineEditConfirmPsw, labelConfirm, toolButtonOK, toolButtonCancel})
        widget->setVisible(edit);
    // Called explicitly, as clearing an already empty field emits no textChanged and the mark
    // would keep its old state.
    compare();
}

void CUserInfoWidget::compare()
{
    // OK stays available, so a confirmation that differs is refused with a word rather than a dead button.
    const bool same = _bEdit && lineEditPassword->text() == lineEditConfirmPsw->text();
    labelConfirmRight->setVisible(same);
    toolButtonOK->setEnabled(_bEdit);
}

// Checks a name and tells the user why it is refused. The text is trimmed for the check only, so "
// &a" is refused just as "&a" is.
bool CUserInfoWidget::isTrueName(const QString& name)
{
    const QByteArray bytes = name.trimmed().toUtf8();
    // An empty name passes so that the field can be cleared while typing; onOK refuses it later.
    if (bytes.isEmpty())
        return true;
    if (bytes.startsWith('&')) {
        FancyMessageBox::showMessage(tr("The user name cannot begin with &"));
        return false;
    }
    // The forbidden characters are all ASCII, so comparing single bytes is enough: the bytes of a
    // multi-byte UTF-8 character are 0x80 or above and cannot match.
    static const QByteArray forbidden("<>.[]%\"\\/|:*'?");
    for (const char c : bytes) {
        if (forbidden.contains(c)) {
            FancyMessageBox::showMessage(tr("User name cannot contain <>.[ ] %\"\\ /|:*'?"));
            return false;
        }
    }
    return true;
}

// Runs at each change of the field and remembers the last accepted text. Typing ":" after "ab"
// shows the message and puts "ab" back.
void CUserInfoWidget::onEditUserName(const QString& text)
{
    if (isTrueName(text)) {
        _strUserName = text;
        return;
    }
    // Without the blocker, setText would call this slot again from within itself.
    const QSignalBlocker quiet(lineEditName);
    lineEditName->setText(_strUserName);
}

void CUserInfoWidget::onEditPassword()
{
    setEditStyle(true);
}

void CUserInfoWidget::onPasswordChanged(const QString&)
{
    compare();
}

void CUserInfoWidget::onConfirmPasswordChanged(const QString&)
{
    compare();
}

// Checks what new and stored accounts have in common before choosing the path. Two empty passwords
// pass here, since they mean something different to addNew and saveChange.
void CUserInfoWidget::onOK()
{
    if (lineEditName->text().isEmpty()) {
        FancyMessageBox::showMessage(tr("Please enter the user name"));
        return;
    }
    if (lineEditPassword->text() != lineEditConfirmPsw->text()) {
        // The differing confirmation is selected before the message appears, so the next typing
        // replaces it.
        lineEditConfirmPsw->setFocus(Qt::OtherFocusReason);
        lineEditConfirmPsw->selectAll();
        FancyMessageBox::showMessageBeside(
            lineEditConfirmPsw, tr("The password and its confirmation differ: type the same password twice"));
        return;
    }
    if (isNew())
        addNew();
    else
        saveChange();
}

// Asks for the account to be stored with the rights already in the record. After a failure the
// card stays in edit mode with its text, so the user can correct it and press OK again.
void CUserInfoWidget::addNew()
{
    // An account is never stored without a password.
    if (lineEditPassword->text().isEmpty()) {
        FancyMessageBox::showMessage(tr("Please enter the password"));
        return;
    }
    // On success the list finds this card by the name and gives it the stored record.
    CopyFixedText(_userInfo.name, lineEditName->text());
    const int result =
        CGlobalLogic::Instance()->addUser(lineEditName->text(), lineEditPassword->text(), _userInfo.right);
    if (result > 0)
        return;
    if (result == OLVAR_CLIENT_ERROR_USER_EXIST)
        FancyMessageBox::showMessage(tr("The user already exists"));
    else if (result == OLVAR_CLIENT_ERROR_NO_POWER)
        FancyMessageBox::showMessage(tr("Only an administrator may manage other users"));
    else
        FancyMessageBox::showMessage(tr("Could not add the user") + QString::number(result));
}

// Saves a changed name or password and keeps the rights as they are. The record is updated only
// after modifyUser succeeds, so a failure can fall back on it.
void CUserInfoWidget::saveChange()
{
    // An empty field keeps the stored password.
    const QString password =
        lineEditPassword->text().isEmpty() ? ReadFixedText(_userInfo.password) : lineEditPassword->text();
    // The stored name says which account is meant, and the field holds the name it is to have. For
    // an unchanged name both are the same.
    const int result = CGlobalLogic::Instance()->modifyUser(ReadFixedText(_userInfo.name),
                                                            lineEditName->text(), password, _userInfo.right);
    if (result > 0) {
        // The record must be updated before restoreFields, which reads the name from it and would
        // otherwise show the old one.
        CopyFixedText(_userInfo.name, lineEditName->text());
        CopyFixedText(_userInfo.password, password);
        restoreFields();
        setEditStyle(false);
        return;
    }
    restoreFields();
    // A taken name leaves the card in edit mode with the stored name back in the field, ready for
    // another try. The other failures below end the editing.
    if (result == -2) {
        FancyMessageBox::showMessage(tr("The user already exists"));
        return;
    }
    FancyMessageBox::showMessage(result == OLVAR_CLIENT_ERROR_NO_POWER
                                     ? tr("Only an administrator may manage other users")
                                     : tr("Could not change the user") + QString::number(result));
    setEditStyle(false);
}

// A new card has no stored state to return to, so it asks its owner to drop it. A stored card goes
// back to its record.
void CUserInfoWidget::onCancel()
{
    if (isNew()) {
        emit newUserCancelled(this);
        return;
    }
    restoreFields();
    setEditStyle(false);
}

void CUserInfoWidget::onEditUserAuthority()
{
    setEditStyle(false);
    // The signal fills the dialog's table before exec opens it; both objects live in one thread,
    // so the slot has finished by then.
    emit showUserAuthority(_userInfo);
    _userAuthorityWidget->exec();
}

// Receives the record from the rights dialog. The same name is passed as old and new, so nothing
// is renamed, and the card keeps its former record if saving fails.
void CUserInfoWidget::onSetUserInfo(Olvar_UserInfo user)
{
    const int result = CGlobalLogic::Instance()->modifyUser(
        ReadFixedText(user.name), ReadFixedText(user.name), ReadFixedText(user.password), user.right);
    if (result > 0) {
        _userInfo = user;
        return;
    }
    FancyMessageBox::showMessage(tr("User rights could not be saved: %1")
                                     .arg(result == OLVAR_CLIENT_ERROR_NO_POWER
                                              ? tr("Only an administrator may manage other users")
                                              : CGlobalLogic::parseError(result)));
}

void CUserInfoWidget::onRemove()
{
    // The card only asks; the list removes the account and then the card.
    emit removeUser(_userInfo.id);
}

void CUserInfoWidget::resizeEvent(QResizeEvent* event)
{
    // At the fixed width of 210 the remove button lands at 180 and the 30-pixel tag at 90, the
    // middle.
    _btnRemove->move(width() - 30, 0);
    _btnTag->move((width() - _btnTag->width()) / 2, 0);
    QWidget::resizeEvent(event);
}

// Returning true swallows the event before the password field sees it, and false lets it through.
bool CUserInfoWidget::eventFilter(QObject* watched, QEvent* event)
{
    // The password fields give nothing away: no selecting, copying or pasting.
    switch (event->type()) {
    case QEvent::MouseButtonDblClick:
        return true;
    // Moving with a button held would drag out a selection, while plain hovering passes.
    case QEvent::MouseMove:
        return static_cast<QMouseEvent*>(event)->buttons() != Qt::NoButton;
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        // Keys that match none of these shortcuts reach the field, so typing works as usual.
        return key->matches(QKeySequence::SelectAll) || key->matches(QKeySequence::Copy) ||
               key->matches(QKeySequence::Paste) || key->matches(QKeySequence::Cut);
    }
    default:
        return QWidget::eventFilter(watched, event);
    }
}
