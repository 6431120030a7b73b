// The device user page and its dialogs against the real engine and devsim: groups and users added,
// renamed, re-passworded and deleted, and what the device then holds.
#include "ConfigWindowTest.h"

#include "devconfig/CDeviceConfigPanel.h"

#include "devconfig/users/CUserManagerConfig.h"
#include "devconfig/users/UserAccountRules.h"
#include "kit/FancyMessageBox.h"

#include "DevsimConfigCommands.h"

#include <FixedText.h>
#include <OlvarConfigUsers.h>

#include <QCheckBox>
#include <QDialog>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace WidgetTestKit;

namespace {

// A snapshot of the device's account record. It owns the raw bytes, and the other members are
// views into them, so a pointer from user() or group() lives no longer than its Accounts. The
// bytes must hold a whole tagOlvar_UserManageInfo before info() is called.
struct Accounts
{
    std::vector<uint8_t> bytes;
    const tagOlvar_UserManageInfo& info() const
    {
        return *reinterpret_cast<const tagOlvar_UserManageInfo*>(bytes.data());
    }
    const tagOlvar_DeviceUserInfo* user(const char* name) const
    {
        // The search stops at the record's own count, so slots beyond it are not looked at. A
        // missing name gives null, which the tests use to prove a deletion or a rename.
        for (int i = 0; i < info().userNum; ++i)
            if (ReadFixedText(info().userList[i].name) == QLatin1String(name))
                return &info().userList[i];
        return nullptr;
    }
    const tagOlvar_UserGroupInfo* group(const char* name) const
    {
        for (int i = 0; i < info().groupNum; ++i)
            if (ReadFixedText(info().groupList[i].name) == QLatin1String(name))
                return &info().groupList[i];
        return nullptr;
    }
};

// The right keys as strings, in stored order, so a comparison also checks that order.
QStringList Keys(const char (*fields)[32], int count)
{
    return rightKeys(fields, kOlvarDeviceRights, count);
}

// Fixture for the account tests. openUsers() seeds the accounts and opens the page, runDialog()
// works one of its dialogs to the end, and device() reads back what the device holds,
// independently of what the page shows.
class UserPagesTest : public ConfigWindowTest
{
protected:
    CUserManagerConfig* openUsers(int channel)
    {
        openFor(
            [](DevsimDeviceConfig& c) {
                // The kit's administrator, then the accounts of these tests.
                c.accounts.resize(1);
                // The order of these entries fixes the rows the tests expect: admin is 1, default
                // 2 and guest 3.
                c.accounts.push_back({"default", "", DevsimAccount::Normal});
                c.accounts.push_back({"guest", "g1", DevsimAccount::Normal});
            },
            channel);
        // The counter is connected once the page has been opened, so signals emitted during the
        // opening are not counted. The page is the connection's context object, so the connection
        // ends with it.
        auto* page = openPageOf<CUserManagerConfig>(Widget_DeviceUserManager);
        // Every re-read the page gets.
        QObject::connect(m_window, &CDeviceConfigWidget::updateUserManagerInfo, page,
                         [this](long, int, int, char*, int) { ++m_rereads; });
        return page;
    }

    // Reads the store anew at each call. Keep the result in a local when a pointer into it is used
    // over several statements.
    Accounts device() const { return {stored(devsim::cfg::kUsers, -1)}; }

    // One string per row, as in "2 default/user": number, name and group. Comparing the list
    // checks the contents, the order and the numbering at once.
    QStringList shownUsers(CUserManagerConfig* page) const
    {
        QStringList rows;
        for (int r = 0; r < page->userModel()->rowCount(); ++r)
            rows << page->userModel()->item(r, 0)->text() + QLatin1Char(' ') +
                        page->userModel()->item(r, 1)->text() + QLatin1Char('/') +
                        page->userModel()->item(r, 2)->text();
        return rows;
    }

    // Opens the page's dialog, lets `fill` work on it and presses its confirming button. A dialog the
    // device answered with a failure is closed once the failure shows.
    void runDialog(CUserManagerConfig* page, const QString& opener, const QString& confirm,
                   const std::function<void(QWidget*)>& fill, const QString& failure = {})
    {
        // Emptied so that an earlier message cannot pass for this run's; three group refusals in a
        // row expect the same text.
        FancyMessageBox::Instance()->setText(QString());
        // Arranged before the opener is pressed at the end, since that press brings up the modal
        // dialog this handler works on.
        answerNextModal([&](QWidget* dialog) {
            fill(dialog);
            ButtonOf(dialog, confirm)->click();
            // With no failure given, the dialog is left to close by itself. With one, it stays
            // open and must be rejected here, after its message has shown.
            if (!failure.isEmpty()) {
                EXPECT_TRUE(waitForGui([&] { return Toast() == failure; }, 20000ms)) << Toast().toStdString();
                EXPECT_TRUE(dialog->isVisible()) << "a failure keeps the dialog open";
                static_cast<QDialog*>(dialog)->reject();
            }
        });
        ButtonOf(page, opener)->click();
    }

    // Tests compare it with a value saved earlier, or with zero, to tell whether an operation made
    // the page read again.
    int m_rereads = 0;
};

// The ampersand is refused in first place but allowed later, and a leading blank is allowed while
// a name of blanks is not. The six characters are the dot, both brackets, the percent sign, the
// double quote and the backslash.
TEST(UserNameRule, RefusesBlankAmpersandFirstAndTheSixCharacters)
{
    const struct
    {
        const char* name;
        bool ok;
    } cases[] = {
        {"", false},     {"   ", false}, {" bob", true}, {"&bob", false}, {"bob&", true},
        {"a.b", false},  {"a[b", false}, {"a]b", false}, {"a%b", false},  {"a\"b", false},
        {"a\\b", false}, {"Jörg", true}, {"a b", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isTrueName(QString::fromUtf8(c.name)), c.ok) << c.name;
    // A name that does not fit its field whole is refused rather than cut into another name.
    EXPECT_TRUE(fitsAccountField(QString(31, QLatin1Char('a'))));
    // Sixteen characters would pass a limit of 31 characters; they are refused because the limit
    // counts encoded bytes, 48 of them in UTF-8.
    EXPECT_FALSE(fitsAccountField(QString(16, QChar(0x4e2d))));
}

// The lookup returns a zero-based place in the table, so 99 is the last of the hundred keys, and
// -1 means not found.
TEST(RightNames, KnowHundredKeysAndShowUnknownKeysAsThemselves)
{
    const STR_RIGHT_LANGUAGE table = rightLanguageTable();
    ASSERT_EQ(table.strRightList.size(), 100);
    EXPECT_EQ(getNumByRightLanguage(table, QStringLiteral("Monitor_01")), 14);
    EXPECT_EQ(getNumByRightLanguage(table, QStringLiteral("Replay_32")), 85);
    EXPECT_EQ(getNumByRightLanguage(table, QStringLiteral("ImExport")), 99);
    // Two keys that look alike must have places of their own. If both were missing, both would
    // give -1 and this would fail.
    EXPECT_NE(getNumByRightLanguage(table, QStringLiteral("PTZControl")),
              getNumByRightLanguage(table, QStringLiteral("PtzConfig")));
    // The lookup minds the case: Monitor_01 is found above, monitor_01 is not.
    EXPECT_EQ(getNumByRightLanguage(table, QStringLiteral("monitor_01")), -1);

    // Column 0 holds a number counted from 1 and column 1 the name, so the unknown key in row 1 is
    // numbered 2 and shown as its own key.
    QStandardItemModel model;
    fillRightRows(&model, {QStringLiteral("Backup"), QStringLiteral("NoSuchRight")}, table);
    EXPECT_EQ(model.item(1, 1)->text(), QStringLiteral("NoSuchRight"));
    EXPECT_EQ(model.item(1, 0)->text(), QStringLiteral("2"));
}

// One group goes through its whole life here, and each step builds on the one before: ops is
// added, renamed to ops2 and deleted. The count goes from two groups to three and back.
TEST_F(UserPagesTest, GroupsAreAddedRenamedRefusedAndDeleted)
{
    CUserManagerConfig* page = openUsers(-1);
    ASSERT_NE(page, nullptr);
    // The dialog must offer as many rights as the device reports, and the first and last of them
    // are the ones kept for ops.
    const int rights = device().info().rigthNum;

    // Rules the dialog checks before anything is sent.
    const struct
    {
        const char* name;
        // Set for the case whose name is valid, so that the missing rights are the sole reason for
        // the refusal.
        bool untickAll;
        const char* message;
    } refused[] = {
        {"a.b", false, "Group name cannot contain .[ ] %\\, cannot begin with & and cannot be empty"},
        {"&ops", false, "Group name cannot contain .[ ] %\\, cannot begin with & and cannot be empty"},
        {"  ", false, "Group name cannot contain .[ ] %\\, cannot begin with & and cannot be empty"},
        {"ops", true, "No rights"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        runDialog(
            page, QStringLiteral("Add Group"), QStringLiteral("OK"),
            [&](QWidget* dialog) {
                Edit(dialog, "lineEditGroup")->setText(QString::fromUtf8(c.name));
                if (c.untickAll) {
                    // Ticked first and then unticked, because setChecked() signals nothing when
                    // the state does not change. This way the rows are cleared whatever the box
                    // showed at first.
                    dialog->findChild<QCheckBox*>(QStringLiteral("checkBoxSelectAll"))->setChecked(true);
                    dialog->findChild<QCheckBox*>(QStringLiteral("checkBoxSelectAll"))->setChecked(false);
                }
            },
            QString::fromUtf8(c.message));
    }
    EXPECT_EQ(device().info().groupNum, 2);
    // The refusals are the dialog's own, so the device's count stays at two and the page has
    // nothing to read again.
    EXPECT_EQ(m_rereads, 0);

    runDialog(page, QStringLiteral("Add Group"), QStringLiteral("OK"), [&](QWidget* dialog) {
        auto* model = dialog->findChild<QTableView*>(QStringLiteral("tableViewRight"))->model();
        // A failing ASSERT leaves this lambda but not the test; runDialog() still goes on to press
        // OK.
        ASSERT_EQ(model->rowCount(), rights);
        for (int r = 0; r < rights; ++r)
            EXPECT_EQ(model->data(model->index(r, 0), Qt::CheckStateRole).toInt(), Qt::Checked);
        EXPECT_TRUE(Edit(dialog, "lineEditGroup")->text().isEmpty());
        // isVisibleTo() asks whether the list itself is hidden in the dialog. It is the list
        // Modify Group uses to choose the group.
        EXPECT_FALSE(Combo(dialog, "comboBoxGroupName")->isVisibleTo(dialog));
        Edit(dialog, "lineEditGroup")->setText(QStringLiteral("ops"));
        Edit(dialog, "lineEditDescribe")->setText(QStringLiteral("night shift"));
        // Only the first and the last right.
        for (int r = 1; r < rights - 1; ++r)
            model->setData(model->index(r, 0), Qt::Unchecked, Qt::CheckStateRole);
    });
    EXPECT_EQ(Toast(), QStringLiteral("Group added"));
    // Kept in a local because ops points into its bytes.
    const Accounts added = device();
    const tagOlvar_UserGroupInfo* ops = added.group("ops");
    ASSERT_NE(ops, nullptr);
    EXPECT_EQ(ReadFixedText(ops->memo), QStringLiteral("night shift"));
    EXPECT_EQ(Keys(ops->rights, ops->rigthNum), (QStringList{"ShutDown", "Monitor_01"}));
    // The page's re-read comes after the message, so it is waited for. The count of exactly one
    // also confirms that the refusals above caused none.
    EXPECT_TRUE(waitForGui([&] { return m_rereads == 1; }));

    // A rename goes by the old name; the form shows exactly the group's rights.
    runDialog(page, QStringLiteral("Modify Group"), QStringLiteral("OK"), [&](QWidget* dialog) {
        // The new group comes after admin at 0 and user at 1; the name checked next confirms the
        // choice.
        Combo(dialog, "comboBoxGroupName")->setCurrentIndex(2);
        EXPECT_EQ(Edit(dialog, "lineEditGroup")->text(), QStringLiteral("ops"));
        auto* model = dialog->findChild<QTableView*>(QStringLiteral("tableViewRight"))->model();
        int ticked = 0;
        for (int r = 0; r < model->rowCount(); ++r)
            ticked += model->data(model->index(r, 0), Qt::CheckStateRole).toInt() == Qt::Checked;
        EXPECT_EQ(ticked, 2);
        Edit(dialog, "lineEditGroup")->setText(QStringLiteral("ops2"));
    });
    EXPECT_EQ(Toast(), QStringLiteral("Group changed"));
    // The old name must be gone and the new one present with the same rights, which tells a rename
    // from a second group.
    EXPECT_EQ(device().group("ops"), nullptr);
    ASSERT_NE(device().group("ops2"), nullptr);
    // Each device() is a temporary that lasts to the end of this statement, long enough for Keys()
    // to copy the strings out.
    EXPECT_EQ(Keys(device().group("ops2")->rights, device().group("ops2")->rigthNum),
              (QStringList{"ShutDown", "Monitor_01"}));

    // The device refuses to delete a group in use; the one deleted leaves the dialog's list.
    runDialog(
        page, QStringLiteral("Delete Group"), QStringLiteral("OK"),
        [&](QWidget* dialog) { Combo(dialog, "comboBoxGroup")->setCurrentIndex(1); },
        QStringLiteral("Could not delete the group"));
    // Saved after the refused deletion, so the final check counts what the successful one adds.
    const int rereads = m_rereads;
    FancyMessageBox::Instance()->setText(QString());
    // Done by hand instead of by runDialog(), because this dialog stays open after a success and
    // its list has to be examined before it is closed.
    answerNextModal([&](QWidget* dialog) {
        QComboBox* list = Combo(dialog, "comboBoxGroup");
        list->setCurrentIndex(2);
        EXPECT_EQ(Edit(dialog, "lineEditGroupName")->text(), QStringLiteral("ops2"));
        ButtonOf(dialog, QStringLiteral("OK"))->click();
        EXPECT_TRUE(waitForGui([&] { return Toast() == QStringLiteral("Group deleted"); }, 20000ms));
        // Two entries remain, and the form has moved from the deleted group to admin, the first of
        // them.
        EXPECT_EQ(list->count(), 2);
        EXPECT_EQ(list->itemText(1), QStringLiteral("user"));
        EXPECT_EQ(Edit(dialog, "lineEditGroupName")->text(), QStringLiteral("admin"));
        static_cast<QDialog*>(dialog)->reject();
    });
    ButtonOf(page, QStringLiteral("Delete Group"))->click();
    EXPECT_EQ(device().group("ops2"), nullptr);
    EXPECT_EQ(device().info().groupNum, 2);
    EXPECT_TRUE(waitForGui([&] { return m_rereads == rereads + 1; }));
}

// One account is carried through all the steps: bob is added, renamed to robert in another group,
// given a new password and deleted. A later step relies on the state the earlier ones left.
TEST_F(UserPagesTest, UsersAreAddedRenamedRepasswordedAndDeleted)
{
    CUserManagerConfig* page = openUsers(-1);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(shownUsers(page), (QStringList{"1 admin/admin", "2 default/user", "3 guest/user"}));

    const QString nameRule =
        QStringLiteral("User name cannot contain .[ ] %\\, cannot begin with & and cannot be empty");
    // The second case has a valid name and passwords that differ in case alone, p1 and P1, so the
    // comparison must be case-sensitive.
    const struct
    {
        const char* name;
        const char* password;
        const char* confirm;
        const char* message;
    } refused[] = {
        {"bo.b", "p", "p", "User name cannot contain .[ ] %\\, cannot begin with & and cannot be empty"},
        {"bob", "p1", "P1", "The password and its confirmation differ"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        runDialog(
            page, QStringLiteral("Add User"), QStringLiteral("OK"),
            [&](QWidget* dialog) {
                Edit(dialog, "lineEditUserName")->setText(QLatin1String(c.name));
                Edit(dialog, "lineEditUserPassword")->setText(QLatin1String(c.password));
                Edit(dialog, "lineEditConfirmPassword")->setText(QLatin1String(c.confirm));
            },
            QString::fromUtf8(c.message));
    }
    // The three seeded accounts are still all there is.
    EXPECT_EQ(device().info().userNum, 3);

    runDialog(page, QStringLiteral("Add User"), QStringLiteral("OK"), [&](QWidget* dialog) {
        EXPECT_TRUE(Edit(dialog, "lineEditUserPassword")->text().isEmpty());
        EXPECT_EQ(Edit(dialog, "lineEditUserPassword")->echoMode(), QLineEdit::Password);
        Edit(dialog, "lineEditUserName")->setText(QStringLiteral("bob"));
        Edit(dialog, "lineEditUserPassword")->setText(QStringLiteral("pw1"));
        Edit(dialog, "lineEditConfirmPassword")->setText(QStringLiteral("pw1"));
        Edit(dialog, "lineEditDescribe")->setText(QStringLiteral("night"));
        // Entry 1 is the user group, as the stored group name confirms below.
        Combo(dialog, "comboBoxGroup")->setCurrentIndex(1);
    });
    EXPECT_EQ(Toast(), QStringLiteral("User added"));
    {
        const Accounts now = device();
        const tagOlvar_DeviceUserInfo* bob = now.user("bob");
        ASSERT_NE(bob, nullptr);
        EXPECT_EQ(ReadFixedText(bob->passWord), QStringLiteral("pw1"));
        EXPECT_EQ(ReadFixedText(bob->Groupname), QStringLiteral("user"));
        EXPECT_EQ(ReadFixedText(bob->memo), QStringLiteral("night"));
        // No right was ticked by hand, so this one comes from the form's own choice for the group.
        EXPECT_EQ(Keys(bob->rights, bob->rigthNum), QStringList{"Monitor_01"});
        EXPECT_EQ(bob->shareable, 1);
    }
    // The page learns of bob by a re-read that follows the message. Waiting for the fourth row
    // keeps the next dialog from opening on the old accounts.
    ASSERT_TRUE(waitForGui([&] { return page->userModel()->rowCount() == 4; }));

    // Renamed into the admin group: the old name identifies it; the rights shown are the new group's,
    // ticked where bob has them.
    runDialog(page, QStringLiteral("Modify User"), QStringLiteral("Modify"), [&](QWidget* dialog) {
        QComboBox* users = Combo(dialog, "comboBoxUserName");
        // If bob were missing, findText() would give -1 and the selection would be cleared, which
        // the name check on the next line would show.
        users->setCurrentIndex(users->findText(QStringLiteral("bob")));
        EXPECT_EQ(Edit(dialog, "lineEditUser")->text(), QStringLiteral("bob"));
        EXPECT_EQ(Combo(dialog, "comboBoxGroup")->currentText(), QStringLiteral("user"));
        // Moving to the admin group changes the rows of the rights table, so the ticks are read
        // after this and not before.
        Combo(dialog, "comboBoxGroup")->setCurrentIndex(0);
        auto* model = dialog->findChild<QTableView*>(QStringLiteral("tableViewRight"))->model();
        // Collects the keys from the user role and not the text the row displays, so the
        // comparison does not depend on how a right is worded.
        QStringList ticked;
        for (int r = 0; r < model->rowCount(); ++r)
            if (model->data(model->index(r, 0), Qt::CheckStateRole).toInt() == Qt::Checked)
                ticked << model->index(r, 1).data(Qt::UserRole).toString();
        EXPECT_EQ(ticked, QStringList{"Monitor_01"});
        // Row 0 is ShutDown, which is why the stored rights below have it ahead of Monitor_01.
        model->setData(model->index(0, 0), Qt::Checked, Qt::CheckStateRole);
        Edit(dialog, "lineEditUser")->setText(QStringLiteral("robert"));
    });
    EXPECT_EQ(Toast(), QStringLiteral("User changed"));
    {
        const Accounts now = device();
        EXPECT_EQ(now.user("bob"), nullptr);
        const tagOlvar_DeviceUserInfo* robert = now.user("robert");
        ASSERT_NE(robert, nullptr);
        EXPECT_EQ(ReadFixedText(robert->Groupname), QStringLiteral("admin"));
        EXPECT_EQ(Keys(robert->rights, robert->rigthNum), (QStringList{"ShutDown", "Monitor_01"}));
        EXPECT_EQ(ReadFixedText(robert->passWord), QStringLiteral("pw1"))
            << "a modification keeps the password";
    }

    // A wrong old password is the device's to refuse.
    ASSERT_TRUE(waitForGui([&] { return shownUsers(page).contains(QStringLiteral("4 robert/admin")); }));
    // Taken once the page shows robert, so the re-read caused by the rename is already behind it.
    const int rereads = m_rereads;
    // An empty failure means the change should succeed and the dialog close by itself; otherwise
    // runDialog() waits for that message and rejects the dialog.
    auto repassword = [&](const char* old, const QString& failure) {
        runDialog(
            page, QStringLiteral("Modify Password"), QStringLiteral("OK"),
            [&](QWidget* dialog) {
                EXPECT_TRUE(Edit(dialog, "lineEditOldPassword")->text().isEmpty());
                QComboBox* users = Combo(dialog, "comboBoxUserName");
                users->setCurrentIndex(users->findText(QStringLiteral("robert")));
                Edit(dialog, "lineEditOldPassword")->setText(QLatin1String(old));
                Edit(dialog, "lineEditNewPassword")->setText(QStringLiteral("pw2"));
                Edit(dialog, "lineEditConfirmPassword")->setText(QStringLiteral("pw2"));
            },
            failure);
    };
    // The message carries the device's own reason after the colon, and the stored password must
    // still be the old one.
    repassword("nope", QStringLiteral("Could not change the password: Invalid Password"));
    EXPECT_EQ(ReadFixedText(device().user("robert")->passWord), QStringLiteral("pw1"));
    EXPECT_EQ(m_rereads, rereads) << "a failed operation reads nothing again";
    repassword("pw1", {});
    EXPECT_EQ(Toast(), QStringLiteral("Password changed"));
    EXPECT_EQ(ReadFixedText(device().user("robert")->passWord), QStringLiteral("pw2"));
    // The success reads the users again, and a row chosen before that answer would go with the old rows.
    ASSERT_TRUE(waitForGui([&] { return m_rereads == rereads + 1; }));

    // Deleting needs a row and a yes.
    FancyMessageBox::Instance()->setText(QString());
    // Makes sure no row is selected, so this press must end in the request to select a user.
    page->userTable()->clearSelection();
    ButtonOf(page, QStringLiteral("Delete User"))->click();
    EXPECT_EQ(Toast(), QStringLiteral("Please select one user"));
    // Rows count from 0, so this is the fourth, robert.
    page->userTable()->selectRow(3);
    // The answer is arranged before the press that raises the question. After No the account must
    // still exist; the same press with Yes then deletes it.
    answerNextBox(QStringLiteral("No"));
    ButtonOf(page, QStringLiteral("Delete User"))->click();
    EXPECT_NE(device().user("robert"), nullptr);
    answerNextBox(QStringLiteral("Yes"));
    ButtonOf(page, QStringLiteral("Delete User"))->click();
    // The deletion is answered later than the press, so the device is read after the message has
    // come.
    ASSERT_TRUE(waitForGui([&] { return Toast() == QStringLiteral("User deleted"); }, 20000ms));
    EXPECT_EQ(device().user("robert"), nullptr);
    EXPECT_TRUE(waitForGui([&] { return page->userModel()->rowCount() == 3; }));
}

// With channel 0 the default account is left out and guest moves from number 3 to 2, so the number
// is the row's place on the page and not the account's place in the device's list.
TEST_F(UserPagesTest, AChannelPageHidesTheDefaultAccountWithoutAGapInTheNumbers)
{
    CUserManagerConfig* page = openUsers(0);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(shownUsers(page), (QStringList{"1 admin/admin", "2 guest/user"}));
}

} // namespace
