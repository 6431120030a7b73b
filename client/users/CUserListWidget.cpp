/*
 * Keeps a row of account cards in step with the accounts in CGlobalLogic. Each userAdded signal
 * either completes the card being filled in or appends another one. onAddUser puts in a card for
 * an account not stored yet and remembers it in _newCard until it is stored or cancelled. Cards
 * enter and leave through appendCard and dropCard, which also keep the count and the Add button
 * right.
 */
#include "users/CUserListWidget.h"

#include "FixedText.h"
#include "core/CGlobalLogic.h"
#include "kit/FancyMessageBox.h"
#include "users/CUserInfoWidget.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QSet>
#include <QToolButton>

namespace {
constexpr int kMaxCards = 5;
// The highest number tried for a suggested name.
constexpr int kLastOperatorNumber = 254;
constexpr int kAllRights = 0xFFFF;
} // namespace

CUserListWidget::CUserListWidget(QWidget* parent) : QWidget(parent)
{
    auto* grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setContentsMargins(38, 18, 38, 18);
    auto* box = new QGroupBox(tr("User List"), this);
    box->setObjectName(QStringLiteral("ButtonPanelGroup"));
    grid->addWidget(box, 0, 0);
    _hBoxLayout = new QHBoxLayout(box);
    _btnAddUser = new QToolButton(box);
    _btnAddUser->setObjectName(QStringLiteral("AddUserButton"));
    _btnAddUser->setFixedSize(150, 115);
    _btnAddUser->setToolTip(tr("Add"));
    _spacer = new QFrame(box);
    _spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    _hBoxLayout->addWidget(_btnAddUser);
    _hBoxLayout->addWidget(_spacer);

    connect(_btnAddUser, &QToolButton::clicked, this, &CUserListWidget::onAddUser);
    connect(CGlobalLogic::Instance(), &CGlobalLogic::userAdded, this, &CUserListWidget::onUserAdded);
    // The signal is connected before this request, so a userAdded raised during it finds its slot.
    CGlobalLogic::Instance()->getUserList();
}

// Picks the cards out of the layout, passing over the Add button and the spacer. The result is a
// separate list, so a caller may drop cards while looping over it.
QList<CUserInfoWidget*> CUserListWidget::cards() const
{
    QList<CUserInfoWidget*> found;
    for (int i = 0; i < _hBoxLayout->count(); ++i) {
        if (auto* card = qobject_cast<CUserInfoWidget*>(_hBoxLayout->itemAt(i)->widget()))
            found.append(card);
    }
    return found;
}

void CUserListWidget::appendCard(CUserInfoWidget* card)
{
    // The count includes a card whose account is not stored yet.
    ++_nUserCount;
    _hBoxLayout->insertWidget(_hBoxLayout->indexOf(_btnAddUser), card);
    _btnAddUser->setVisible(_nUserCount < kMaxCards);
}

void CUserListWidget::dropCard(CUserInfoWidget* card)
{
    --_nUserCount;
    _hBoxLayout->removeWidget(card);
    card->hide();
    // The card may be the sender of the signal being handled, so it must not be deleted until
    // control returns to the event loop.
    card->deleteLater();
    _btnAddUser->setVisible(_nUserCount < kMaxCards);
}

void CUserListWidget::onUserAdded(Olvar_UserInfo user)
{
    // The account the new card stored: the card takes its record.
    if (_newCard != nullptr && ReadFixedText(user.name) == ReadFixedText(_newCard->userInfo().name)) {
        _newCard->initWithInfo(user);
        _newCard = nullptr;
        return;
    }
    auto* card = new CUserInfoWidget(this);
    card->initWithInfo(user);
    appendCard(card);
    connect(card, &CUserInfoWidget::removeUser, this, &CUserListWidget::onUserRemoved);
}

// With "operator" and "operator2" taken it returns "operator3". If every candidate is taken, the
// result is empty and the user has to type a name.
QString CUserListWidget::freeOperatorName() const
{
    QSet<QString> used;
    for (const CUserInfoWidget* card : cards())
        used.insert(ReadFixedText(card->userInfo().name));
    if (!used.contains(QStringLiteral("operator")))
        return QStringLiteral("operator");
    for (int n = 2; n <= kLastOperatorNumber; ++n) {
        const QString name = QStringLiteral("operator%1").arg(n);
        if (!used.contains(name))
            return name;
    }
    return QString();
}

void CUserListWidget::onAddUser()
{
    // One new account at a time; it is stored from its card once it has a password.
    if (_newCard != nullptr)
        return;
    // The zeroed id is what makes the card treat itself as new.
    Olvar_UserInfo user{};
    CopyFixedText(user.name, freeOperatorName());
    user.type = UserType_Operator;
    user.right = kAllRights;
    _newCard = new CUserInfoWidget(this);
    _newCard->initWithInfo(user);
    appendCard(_newCard);
    // Connected now because the same card stays in the row once stored, and can then be removed
    // like the others.
    connect(_newCard, &CUserInfoWidget::removeUser, this, &CUserListWidget::onUserRemoved);
    connect(_newCard, &CUserInfoWidget::newUserCancelled, this, &CUserListWidget::onNewUserCancelled);
}

void CUserListWidget::onNewUserCancelled(CUserInfoWidget* card)
{
    if (card != _newCard)
        return;
    _newCard = nullptr;
    dropCard(card);
}

void CUserListWidget::onUserRemoved(long id)
{
    for (CUserInfoWidget* card : cards()) {
        if (card->userInfo().id != id)
            continue;
        const int result = CGlobalLogic::Instance()->removeUser(ReadFixedText(card->userInfo().name));
        // An account that no longer exists counts as removed, so its card goes as well.
        if (result > 0 || result == OLVAR_CLIENT_ERROR_NO_USER)
            dropCard(card);
        else if (result == OLVAR_CLIENT_ERROR_NO_POWER)
            FancyMessageBox::showMessage(CUserInfoWidget::tr("Only an administrator may manage other users"));
        else
            FancyMessageBox::showMessage(tr("Could not remove the user") + QString::number(result));
        return;
    }
}
