/*
 * Drives the user management page through its own widgets and checks what each action leaves
 * behind. A test adds accounts or logs in first, then calls openPage(), finds a card by account
 * name, works its fields and buttons, and compares the account read back from the store, the
 * card's own copy and the text of the shared message box. The helpers reach the cards through the
 * page, so openPage() has to run before list() or card(). Accounts are changed both directly
 * through CGlobalLogic, as preparation, and by clicks, as the behaviour under test.
 */
#include "ClientEngineTest.h"

#include "FixedText.h"
#include "OlvarClient.h"
#include "core/CGlobalLogic.h"
#include "kit/FancyMessageBox.h"
#include "users/CUserAuthorityWidget.h"
#include "users/CUserInfoWidget.h"
#include "users/CUserListWidget.h"
#include "users/CUserManageWidget.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <map>
#include <memory>

namespace {

using namespace WidgetTestKit;

// Compared as the whole toast for a refused removal or addition, but only as a part of it for a
// refused rights change, where other text may surround it.
const QString kNoPower = QStringLiteral("Only an administrator may manage other users");

class UserManagerTest : public ClientEngineTest
{
protected:
    // The page goes before the base fixture is torn down. Left to the member's destructor it would
    // outlive TearDown() and be destroyed after the base has finished.
    void TearDown() override
    {
        m_page.reset();
        ClientEngineTest::TearDown();
    }

    // Replaces any page opened before, so card pointers taken from an earlier page dangle
    // afterwards. The returned list belongs to the page.
    CUserListWidget* openPage()
    {
        m_page = std::make_unique<CUserManageWidget>();
        m_page->show();
        return m_page->list();
    }

    CUserListWidget* list() const { return m_page->list(); }

    // Compares the name in the card's userInfo(), not the text in its edit field, so a name being
    // typed is not found. Gives nullptr when nothing matches; callers that pass the result
    // straight to buttonOf() rely on the name being there.
    CUserInfoWidget* card(const QString& name) const
    {
        for (CUserInfoWidget* c : list()->cards()) {
            if (ReadFixedText(c->userInfo().name) == name)
                return c;
        }
        return nullptr;
    }

    // The index follows the order in which findChildren() meets the line edits: 0 is the name, 1
    // the password, 2 its confirmation. Another line edit placed earlier in the card would shift
    // them all. An index past the end gives nullptr.
    static QLineEdit* fieldOf(CUserInfoWidget* c, int index)
    {
        return c->findChildren<QLineEdit*>().value(index);
    }

    // Matches either the object name, for icon buttons such as TabCloseButton, or the visible
    // text, such as OK. findChildren() also descends into nested widgets, so the parent check
    // keeps the search to buttons placed directly on the card.
    static QToolButton* buttonOf(CUserInfoWidget* c, const QString& nameOrText)
    {
        for (QToolButton* b : c->findChildren<QToolButton*>()) {
            if ((b->objectName() == nameOrText || b->text() == nameOrText) && b->parentWidget() == c)
                return b;
        }
        return nullptr;
    }

    // Fills both fields alike, since a password is accepted only when its confirmation matches.
    static void typePassword(CUserInfoWidget* c, const QString& password)
    {
        fieldOf(c, 1)->setText(password);
        fieldOf(c, 2)->setText(password);
    }

    // Every stored account by name: password and rights.
    static std::map<QString, Olvar_UserInfo> stored()
    {
        // The map is built anew on each call, so a check sees the store as it is at that moment.
        // Indexing it with a missing name yields a blank record instead of an error, which is why
        // the tests check count() first where a name is new.
        std::map<QString, Olvar_UserInfo> users;
        Olvar_UserInfo user{};
        // One record is refilled by each call, so it is copied into the map before the next call
        // overwrites it. A result of 0 or less ends the walk.
        for (int r = Olvar_Client_GetFirstUser(&user); r > 0; r = Olvar_Client_GetNextUser(&user))
            users[ReadFixedText(user.name)] = user;
        return users;
    }

    // The box is one shared instance and keeps its text until something replaces it. A test that
    // expects the same words twice has to clear it in between.
    static QString toast() { return FancyMessageBox::Instance()->text(); }

    std::unique_ptr<CUserManageWidget> m_page;
};

// Follows a new card from draft to stored account. The store starts with a single account, so the
// draft is card 1.
TEST_F(UserManagerTest, NewAccountsAreStoredOnlyWithAPassword)
{
    openPage();
    ASSERT_EQ(list()->cards().size(), 1);
    list()->addButton()->click();
    CUserInfoWidget* fresh = list()->cards().value(1);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fieldOf(fresh, 0)->text(), QStringLiteral("operator"));
    EXPECT_TRUE(fieldOf(fresh, 0)->isEnabled());
    buttonOf(fresh, QStringLiteral("OK"))->click();
    EXPECT_EQ(toast(), QStringLiteral("Please enter the password"));
    EXPECT_EQ(stored().count(QStringLiteral("operator")), 0u);

    typePassword(fresh, QStringLiteral("s3cret"));
    buttonOf(fresh, QStringLiteral("OK"))->click();
    ASSERT_EQ(stored().count(QStringLiteral("operator")), 1u);
    EXPECT_STREQ(stored()[QStringLiteral("operator")].password, "s3cret");
    // A new account gets all sixteen low bits, more than the ten rows the rights table test reads.
    EXPECT_EQ(stored()[QStringLiteral("operator")].right, 0xFFFF);
    // The same card holds the stored account, in view state, without its password.
    ASSERT_EQ(list()->cards().size(), 2);
    EXPECT_GT(fresh->userInfo().id, 0);
    EXPECT_FALSE(fieldOf(fresh, 0)->isEnabled());
    EXPECT_TRUE(fieldOf(fresh, 1)->text().isEmpty());

    // The next one is named after the taken names; Cancel drops it unstored.
    list()->addButton()->click();
    CUserInfoWidget* next = list()->cards().value(2);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(fieldOf(next, 0)->text(), QStringLiteral("operator2"));
    buttonOf(next, QStringLiteral("Cancel"))->click();
    // Waiting lets the check pass even if the card leaves the list only after its own button's
    // click handler has returned.
    EXPECT_TRUE(waitForGui([&] { return list()->cards().size() == 2; }));
    EXPECT_EQ(list()->userCount(), 2);
}

// A mismatch is answered when OK is pressed, not by disabling the button, so the operator learns
// what is wrong.
TEST_F(UserManagerTest, TwoDifferentPasswordsAreRefusedWithAWordNextToTheConfirmation)
{
    openPage();
    list()->addButton()->click();
    CUserInfoWidget* fresh = list()->cards().value(1);
    ASSERT_NE(fresh, nullptr);
    // Real key events are sent here, as in typing, where the other tests set the text directly.
    // The two words differ only in their last letter.
    QTest::keyClicks(fieldOf(fresh, 1), QStringLiteral("s3cret"));
    QTest::keyClicks(fieldOf(fresh, 2), QStringLiteral("s3cres"));
    QToolButton* ok = buttonOf(fresh, QStringLiteral("OK"));
    ASSERT_TRUE(ok->isEnabled()) << "OK answers rather than going dead";
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(toast(),
              QStringLiteral("The password and its confirmation differ: type the same password twice"));
    EXPECT_EQ(stored().count(QStringLiteral("operator")), 0u);
    QLineEdit* confirm = fieldOf(fresh, 2);
    EXPECT_EQ(confirm->text(), QStringLiteral("s3cres")) << "kept for retyping";
    // The whole confirmation is selected, so the next key typed replaces it.
    EXPECT_EQ(confirm->selectedText(), QStringLiteral("s3cres"));
    // The field's rectangle is turned into screen coordinates to be comparable with the geometry
    // of the message box.
    const QRect field(confirm->mapToGlobal(QPoint(0, 0)), confirm->size());
    const QRect message = FancyMessageBox::Instance()->geometry();
    // Allows 60 pixels either way: with the field's bottom at 200, the message may start anywhere
    // from 140 to 260.
    EXPECT_LE(std::abs(message.top() - field.bottom()), 60) << "next to the field";
    // Two spans overlap when each begins before the other ends; the message need not be centred on
    // the field.
    EXPECT_TRUE(message.left() <= field.right() && message.right() >= field.left()) << "under the field";
}

// Four added accounts and the administrator make five cards, the number at which the add button
// disappears.
TEST_F(UserManagerTest, FiveCardsHideAddAndARemovalShowsItAgain)
{
    for (const char* name : {"op1", "op2", "op3", "op4"})
        ASSERT_GT(CGlobalLogic::Instance()->addUser(QLatin1String(name), QStringLiteral("pw"), 0xFFFF), 0);
    openPage();
    ASSERT_EQ(list()->cards().size(), 5);
    EXPECT_FALSE(list()->addButton()->isVisible());
    // The administrator's card offers no removal, so this account cannot be deleted from the page.
    EXPECT_FALSE(buttonOf(card(QStringLiteral("admin")), QStringLiteral("TabCloseButton"))->isVisible());
    // The tag marks the account that is logged in: the administrator here, guard in the test that
    // logs in as guard.
    EXPECT_TRUE(buttonOf(card(QStringLiteral("admin")), QStringLiteral("ButtonUserTag"))->isVisible());
    EXPECT_FALSE(buttonOf(card(QStringLiteral("op1")), QStringLiteral("ButtonUserTag"))->isVisible());
    // One click removes both the stored account and its card, with no event loop run in between.
    // Four cards are left, so the add button returns.
    buttonOf(card(QStringLiteral("op2")), QStringLiteral("TabCloseButton"))->click();
    EXPECT_EQ(stored().count(QStringLiteral("op2")), 0u);
    EXPECT_EQ(list()->cards().size(), 4);
    EXPECT_TRUE(list()->addButton()->isVisible());
}

// The mask 0x25 sets bits 0, 2 and 5. Being neither empty nor the default 0xFFFF, it would show if
// a rename reset the rights.
TEST_F(UserManagerTest, StoredPasswordsStayHiddenAndAnEmptyFieldKeepsThem)
{
    ASSERT_GT(CGlobalLogic::Instance()->addUser(QStringLiteral("guard"), QStringLiteral("old-pw"), 0x25), 0);
    openPage();
    for (CUserInfoWidget* c : list()->cards())
        EXPECT_TRUE(fieldOf(c, 1)->text().isEmpty()) << ReadFixedText(c->userInfo().name).toStdString();

    // The pointer is kept for the whole test because the same card survives the rename, while a
    // later lookup by "guard" would look for a name no longer stored.
    CUserInfoWidget* guard = card(QStringLiteral("guard"));
    buttonOf(guard, QStringLiteral("EditDeviceButton"))->click();
    // Empty equals empty: OK is ready at once.
    EXPECT_TRUE(buttonOf(guard, QStringLiteral("OK"))->isEnabled());
    // Only the name changes. Both password fields stay empty, which means the stored password is
    // kept and not replaced by an empty one.
    fieldOf(guard, 0)->setText(QStringLiteral("gate"));
    buttonOf(guard, QStringLiteral("OK"))->click();
    ASSERT_EQ(stored().count(QStringLiteral("gate")), 1u);
    EXPECT_STREQ(stored()[QStringLiteral("gate")].password, "old-pw");
    EXPECT_EQ(stored()[QStringLiteral("gate")].right, 0x25);

    buttonOf(guard, QStringLiteral("EditDeviceButton"))->click();
    // The confirmation is still empty, so OK refuses. The card stays in edit state, and filling
    // the other field is enough for the second try.
    fieldOf(guard, 1)->setText(QStringLiteral("new-pw"));
    buttonOf(guard, QStringLiteral("OK"))->click();
    EXPECT_STREQ(stored()[QStringLiteral("gate")].password, "old-pw") << "refused while the two differ";
    fieldOf(guard, 2)->setText(QStringLiteral("new-pw"));
    buttonOf(guard, QStringLiteral("OK"))->click();
    EXPECT_STREQ(stored()[QStringLiteral("gate")].password, "new-pw");
    EXPECT_TRUE(fieldOf(guard, 1)->text().isEmpty());

    // A name taken by another account is refused and the card stays in edit state.
    buttonOf(guard, QStringLiteral("EditDeviceButton"))->click();
    fieldOf(guard, 0)->setText(QStringLiteral("admin"));
    buttonOf(guard, QStringLiteral("OK"))->click();
    EXPECT_EQ(toast(), QStringLiteral("The user already exists"));
    // The refused name is taken out again and the field falls back to the stored one.
    EXPECT_EQ(fieldOf(guard, 0)->text(), QStringLiteral("gate"));
    EXPECT_TRUE(fieldOf(guard, 0)->isEnabled());
}

TEST_F(UserManagerTest, ForbiddenNameCharactersNeverStayInTheField)
{
    openPage();
    list()->addButton()->click();
    QLineEdit* name = fieldOf(list()->cards().value(1), 0);
    name->clear();
    // Only the middle text is refused. "ab" is accepted after it, and the message box still shows
    // the answer to "a.".
    for (const char* typed : {"a", "a.", "ab"})
        name->setText(QLatin1String(typed));
    EXPECT_EQ(name->text(), QStringLiteral("ab"));
    EXPECT_EQ(toast(), QStringLiteral("User name cannot contain <>.[ ] %\"\\ /|:*'?"));
    // The leading space is itself in the list of forbidden characters, yet the message about & is
    // the one shown. The field returns to the text it held before.
    name->setText(QStringLiteral(" &x"));
    EXPECT_EQ(name->text(), QStringLiteral("ab"));
    EXPECT_EQ(toast(), QStringLiteral("The user name cannot begin with &"));
}

// Bit n of the mask belongs to row n of the table. The starting value 0x205 is 512 + 4 + 1, so
// rows 9, 2 and 0 are checked at first.
TEST_F(UserManagerTest, RightsTableShowsAndStoresTheMask)
{
    ASSERT_GT(CGlobalLogic::Instance()->addUser(QStringLiteral("guard"), QStringLiteral("pw"), 0x205), 0);
    openPage();
    CUserInfoWidget* guard = card(QStringLiteral("guard"));
    CUserAuthorityWidget* editor = guard->authorityWidget();
    // One visit to the rights dialog: act runs while it is open, and expected is the mask stored
    // once OK is pressed.
    struct Step
    {
        const char* what;
        std::function<void()> act;
        int expected;
    };
    // The steps build on each other, as each opening shows the mask the previous one stored. Ten
    // rows all checked give 2^10 - 1 = 1023.
    const std::vector<Step> steps = {
        {"unchanged", [] {}, 0x205},
        {"select all", [editor] { editor->selectAllBox()->setChecked(true); }, 1023},
        {"none",
         [editor] {
             // setChecked() signals only a change of state. Checking first makes the unchecking a
             // real change, whatever state the box was left in.
             editor->selectAllBox()->setChecked(true);
             editor->selectAllBox()->setChecked(false);
         },
         0},
        {"rows 1 and 6",
         [editor] {
             // Works only because the step before stored 0; the result is 2 + 64 = 66.
             editor->rightModel()->item(1, 0)->setCheckState(Qt::Checked);
             editor->rightModel()->item(6, 0)->setCheckState(Qt::Checked);
         },
         (1 << 1) | (1 << 6)},
    };
    for (const Step& step : steps) {
        // The answer is prepared before the click, because the click opens a modal dialog and
        // comes back only when that is closed.
        answerNextModal([&](QWidget*) {
            // The table shows the stored mask row by row.
            const int right = stored()[QStringLiteral("guard")].right;
            for (int row = 0; row < 10; ++row)
                EXPECT_EQ(editor->rightModel()->item(row, 0)->checkState() == Qt::Checked,
                          ((right >> row) & 1) != 0)
                    << step.what << " row " << row;
            EXPECT_TRUE(editor->okButton()->isEnabled());
            step.act();
            editor->okButton()->click();
        });
        buttonOf(guard, QStringLiteral("UserButton"))->click();
        EXPECT_EQ(stored()[QStringLiteral("guard")].right, step.expected) << step.what;
        // The card's copy has to follow the store, or the next edit of this card would start from
        // old rights.
        EXPECT_EQ(guard->userInfo().right, step.expected) << step.what;
    }

    // The administrator's rights are shown, not edited.
    CUserInfoWidget* admin = card(QStringLiteral("admin"));
    // The dialog still opens for the administrator, but with its controls disabled. OK cannot
    // close it, so it is left through the cancel slot.
    answerNextModal([&](QWidget*) {
        EXPECT_FALSE(admin->authorityWidget()->okButton()->isEnabled());
        EXPECT_FALSE(admin->authorityWidget()->selectAllBox()->isEnabled());
        EXPECT_FALSE(admin->authorityWidget()->table()->isEnabled());
        admin->authorityWidget()->onBtnCancel();
    });
    buttonOf(admin, QStringLiteral("UserButton"))->click();
}

TEST_F(UserManagerTest, RightsDialogAnswersReturnAndEscapeFromItsFirstField)
{
    ASSERT_GT(CGlobalLogic::Instance()->addUser(QStringLiteral("guard"), QStringLiteral("pw"), 0x205), 0);
    openPage();
    CUserInfoWidget* guard = card(QStringLiteral("guard"));
    CUserAuthorityWidget* editor = guard->authorityWidget();
    // Escape comes first, while the stored mask is still 0x205. After Return has stored 1023, an
    // expectation of 0x205 would no longer hold.
    const struct
    {
        Qt::Key key;
        int expected;
    } cases[] = {{Qt::Key_Escape, 0x205}, {Qt::Key_Return, 1023}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        answerNextModal([&](QWidget*) {
            // Every opening starts at the first field, though the last one left the table focused.
            ASSERT_TRUE(QTest::qWaitForWindowActive(editor));
            ASSERT_EQ(QApplication::focusWidget(), editor->selectAllBox());
            // The box keeps its state between openings, so it is set afresh.
            editor->selectAllBox()->setChecked(false);
            editor->selectAllBox()->setChecked(true);
            // Moving the focus to the table shows that the keys work from there too, and makes the
            // next opening prove that it puts the focus back on the first field.
            editor->table()->setFocus();
            QTest::keyClick(QApplication::focusWidget(), c.key);
        });
        buttonOf(guard, QStringLiteral("UserButton"))->click();
        EXPECT_FALSE(editor->isVisible());
        EXPECT_EQ(stored()[QStringLiteral("guard")].right, c.expected);
    }
}

TEST_F(UserManagerTest, OperatorsAreRefusedEveryChangeToOtherAccountsAndToldWhy)
{
    ASSERT_GT(CGlobalLogic::Instance()->addUser(QStringLiteral("guard"), QStringLiteral("pw1"), 0xFFFF), 0);
    ASSERT_GT(CGlobalLogic::Instance()->addUser(QStringLiteral("night"), QStringLiteral("pw2"), 0xFFFF), 0);
    // The login comes before the page is opened, so the page is built for an operator and not for
    // the administrator.
    ASSERT_EQ(CGlobalLogic::Instance()->userLogin(QStringLiteral("guard"), QStringLiteral("pw1"),
                                                  Account_Local, nullptr),
              1);
    openPage();
    // The loop includes guard's own card: an operator can edit neither account data nor rights
    // there either.
    for (CUserInfoWidget* c : list()->cards()) {
        EXPECT_FALSE(buttonOf(c, QStringLiteral("UserButton"))->isEnabled());
        EXPECT_FALSE(buttonOf(c, QStringLiteral("EditDeviceButton"))->isEnabled());
    }
    EXPECT_TRUE(buttonOf(card(QStringLiteral("guard")), QStringLiteral("ButtonUserTag"))->isVisible());

    // Unlike the two disabled buttons, removal can be clicked and is answered with the reason.
    buttonOf(card(QStringLiteral("night")), QStringLiteral("TabCloseButton"))->click();
    EXPECT_EQ(toast(), kNoPower);
    EXPECT_EQ(stored().count(QStringLiteral("night")), 1u);
    EXPECT_NE(card(QStringLiteral("night")), nullptr);

    // Cleared because the same sentence is expected again; otherwise the text left by the refused
    // removal would satisfy the check.
    FancyMessageBox::Instance()->setText(QString());
    list()->addButton()->click();
    CUserInfoWidget* fresh = list()->cards().last();
    typePassword(fresh, QStringLiteral("pw3"));
    buttonOf(fresh, QStringLiteral("OK"))->click();
    EXPECT_EQ(toast(), kNoPower);
    EXPECT_EQ(stored().count(QStringLiteral("operator")), 0u);

    // A rights change the engine refuses is reported and not kept.
    FancyMessageBox::Instance()->setText(QString());
    CUserInfoWidget* night = card(QStringLiteral("night"));
    // The slot is called directly with a changed copy, since the disabled rights button gives no
    // way to it. This tests the refusal behind the button.
    Olvar_UserInfo changed = night->userInfo();
    changed.right = 1;
    night->onSetUserInfo(changed);
    EXPECT_TRUE(toast().contains(kNoPower));
    EXPECT_EQ(stored()[QStringLiteral("night")].right, 0xFFFF);
    // The card keeps the old mask as well, so it does not show rights that were never stored.
    EXPECT_EQ(night->userInfo().right, 0xFFFF);
}

} // namespace
