/*
 * Drives the login dialog directly, without the start-up code around it, and compares what it
 * shows with what it leaves behind. A test builds a dialog, fills its fields and calls onAccept(),
 * whose return value tells whether the login succeeded. The outcome is then read from the logic
 * singleton, from CMainIni or from the settings file. The singletons are shared by the whole
 * process, so the fixture drops them after each test. A dialog takes its first values from
 * CMainIni, so a test that needs a remembered user has to store it before building the dialog.
 */
#include "core/CGlobalData.h"
#include "core/CGlobalLogic.h"
#include "core/CSqlLogManager.h"
#include "core/LoginPassword.h"
#include "ini/CMainIni.h"
#include "kit/FancyMessageBox.h"
#include "mainwnd/CLoginDlg.h"

#include "CCloudSim.h"
#include "CIniSettings.h"
#include "WidgetTestKit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace WidgetTestKit;

namespace {

const char* const kAdminPassword = "qorvu";

class Login : public WidgetTest
{
protected:
    void TearDown() override
    {
        // Without this a user or a message text could carry over:
        // ARefusedPasswordIsSelectedForRetyping waits for a non-empty message box text, and a
        // leftover one would end that wait at once.
        CGlobalLogic::Uninstance();
        CSqlLogManager::Uninstance();
        CGlobalData::UnInstance();
        FancyMessageBox::UnInstance();
    }

    // What the global settings file remembers, read back from the file.
    QVariant stored(const QString& key) const
    {
        return CIniSettings(home() + QStringLiteral("/config.ini")).value(key);
    }

    Olvar_UserInfo loggedIn() const
    {
        // Zeroed first, so that the name reads as an empty string, and the comparison fails
        // plainly, if no user is filled in.
        Olvar_UserInfo user{};
        CGlobalLogic::Instance()->getCurrentUser(&user);
        return user;
    }
};

TEST_F(Login, FirstStartOffersTheAdministratorAndALocalAccount)
{
    CLoginDlg login(nullptr);
    EXPECT_EQ(login.userNameEdit()->text(), QStringLiteral("admin"));
    EXPECT_TRUE(login.passwordEdit()->text().isEmpty());
    EXPECT_FALSE(login.saveBox()->isChecked());
    EXPECT_EQ(login.accountTypeBox()->currentData().toInt(), int(Account_Local));
    EXPECT_FALSE(login.registerLink()->isVisibleTo(&login));
}

TEST_F(Login, WrongPasswordKeepsTheDialogAndStoresNothing)
{
    CLoginDlg login(nullptr);
    login.show();
    login.userNameEdit()->setText(QStringLiteral("admin"));
    login.passwordEdit()->setText(QStringLiteral("wrong"));
    login.saveBox()->setChecked(true);
    EXPECT_FALSE(login.onAccept());
    EXPECT_TRUE(login.isVisible());
    // Rejected is also the result a QDialog starts with, so this shows that the dialog was not
    // accepted.
    EXPECT_EQ(login.result(), int(QDialog::Rejected));
    // An invalid value means the key is absent from the file, which is stricter than finding it
    // set to false.
    EXPECT_FALSE(stored(QStringLiteral("Login/savepassword")).isValid());
    // An empty user name is refused as well, on the same dialog that has just refused a password.
    login.userNameEdit()->clear();
    EXPECT_FALSE(login.onAccept());
}

TEST_F(Login, ARefusedPasswordIsSelectedForRetyping)
{
    CLoginDlg login(nullptr);
    login.show();
    // Key focus needs an active window; without it focusWidget() below could not be relied on to
    // name the password field.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&login));
    QLineEdit* password = login.passwordEdit();
    password->setFocus();
    QTest::keyClicks(password, QStringLiteral("wrong"));
    // Return in the user name is the dialog's Login too.
    login.userNameEdit()->setFocus();
    // The key press stands in for a direct onAccept() call, so the refusal is awaited through the
    // message box text instead of a return value.
    QTest::keyClick(login.userNameEdit(), Qt::Key_Return);
    ASSERT_TRUE(waitForGui([&] { return !FancyMessageBox::Instance()->text().isEmpty(); }));
    EXPECT_TRUE(login.isVisible());
    EXPECT_EQ(QApplication::focusWidget(), password);
    EXPECT_EQ(password->selectedText(), QStringLiteral("wrong"));
    // What is typed next replaces the refused password.
    QTest::keyClicks(QApplication::focusWidget(), QLatin1String(kAdminPassword));
    // Equality proves the replacement: had the selection been lost, the new characters would have
    // been added to the refused ones.
    EXPECT_EQ(password->text(), QLatin1String(kAdminPassword));
}

TEST_F(Login, RightPasswordIsRememberedAndOfferedNextTime)
{
    {
        CLoginDlg login(nullptr);
        login.show();
        login.passwordEdit()->setText(QString::fromLatin1(kAdminPassword));
        login.saveBox()->setChecked(true);
        ASSERT_TRUE(login.onAccept());
        EXPECT_EQ(login.result(), int(QDialog::Accepted));
        EXPECT_FALSE(login.isVisible());
    }
    EXPECT_STREQ(loggedIn().name, "admin");
    // The password is kept in its stored form, never as typed.
    const QString text = CMainIni::currentUser().password;
    EXPECT_FALSE(text.isEmpty());
    EXPECT_NE(text, QString::fromLatin1(kAdminPassword));
    // Remembered() turns the stored form back into the typed password, which is how the next
    // dialog can fill its field.
    EXPECT_EQ(LoginPassword::Remembered(text), QByteArray(kAdminPassword));
    EXPECT_TRUE(CMainIni::isSavePassword());

    // A second dialog stands for the next program start and gets its fields from what the first
    // one saved.
    CLoginDlg next(nullptr);
    EXPECT_EQ(next.passwordEdit()->text(), QString::fromLatin1(kAdminPassword));
    EXPECT_TRUE(next.saveBox()->isChecked());

    // Without "Remember Password" the user stays, the password goes.
    next.show();
    next.saveBox()->setChecked(false);
    // The login itself still succeeds with the password filled in beforehand; unticking the box
    // affects what is saved afterwards.
    ASSERT_TRUE(next.onAccept());
    EXPECT_TRUE(CMainIni::currentUser().password.isEmpty());
    EXPECT_EQ(CMainIni::currentUser().username, QStringLiteral("admin"));
    EXPECT_FALSE(CMainIni::isSavePassword());
}

TEST_F(Login, AutoLoginUsesTheRememberedPasswordWithoutShowingOrStoring)
{
    CMainIni::setUser(QStringLiteral("admin"), LoginPassword::StoredText(kAdminPassword), Account_Local);
    CMainIni::setSavePassword(true);
    CMainIni::setAutoLogin(true);
    CLoginDlg login(nullptr);
    // The dialog is never shown here, so onAccept() logs in from the stored settings alone.
    ASSERT_TRUE(login.onAccept());
    EXPECT_FALSE(login.isVisible());
    // An automatic login returns true without setting the dialog result, so a caller has to go by
    // the return value and not by result().
    EXPECT_NE(login.result(), int(QDialog::Accepted));
    EXPECT_STREQ(loggedIn().name, "admin");

    // A stored password that no longer fits fails the automatic attempt; the dialog is then shown.
    CMainIni::setUser(QStringLiteral("admin"), LoginPassword::StoredText("stale"), Account_Local);
    CLoginDlg stale(nullptr);
    EXPECT_FALSE(stale.onAccept());
}

TEST_F(Login, RememberedCloudAccountLogsInToTheConfiguredServer)
{
    CCloudSim cloud;
    cloud.addAccount("alice", "pw");
    ASSERT_TRUE(cloud.start());
    {
        CIniSettings settings(home() + QStringLiteral("/config.ini"));
        settings.setValue(QStringLiteral("Cloud/ServerPort"), cloud.port());
        settings.setValue(QStringLiteral("Cloud/Url"), QStringLiteral("127.0.0.1"));
        // Written out before initData() below, which reads the settings again and so picks up the
        // simulator's port.
        ASSERT_TRUE(settings.sync());
    }
    CMainIni::initData();
    // An empty password leaves the account remembered but nothing to log in with, so the test
    // types both attempts itself.
    CMainIni::setUser(QStringLiteral("alice"), QString(), Account_Cloud);
    CLoginDlg login(nullptr);
    EXPECT_EQ(login.accountTypeBox()->currentData().toInt(), int(Account_Cloud));
    EXPECT_TRUE(login.registerLink()->isVisibleTo(&login));
    EXPECT_TRUE(login.noAccountLabel()->isVisibleTo(&login));
    login.show();
    login.passwordEdit()->setText(QStringLiteral("wrong"));
    EXPECT_FALSE(login.onAccept());
    // The same dialog is used again, which shows that a refusal by the server does not block a
    // later attempt.
    login.passwordEdit()->setText(QStringLiteral("pw"));
    ASSERT_TRUE(login.onAccept());
    const Olvar_UserInfo user = loggedIn();
    EXPECT_STREQ(user.name, "alice");
    EXPECT_EQ(user.accountType, int(Account_Cloud));
    EXPECT_EQ(CMainIni::currentUser().accountType, int(Account_Cloud));
    cloud.stop();
}

} // namespace
