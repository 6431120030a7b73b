/*
 * Checks that a password survives the trip through StoredText and Remembered, and that text which
 * can't be a stored password reads back as empty.
 */
#include "core/LoginPassword.h"

#include "TempHome.h"

class LoginPasswordTest : public TempHome
{};

TEST_F(LoginPasswordTest, RemembersUnderTheEnginesAccountKey)
{
    // The engine's user store holds "admin" as this text under the default account key.
    EXPECT_EQ(LoginPassword::StoredText("admin"), "AA3A0EE3BFA8ED6F");
    EXPECT_EQ(LoginPassword::Remembered(QStringLiteral("AA3A0EE3BFA8ED6F")), "admin");
    for (int len = 0; len <= 95; ++len) {
        const QByteArray password(len, static_cast<char>('!' + len % 90));
        const QString stored = LoginPassword::StoredText(password);
        // The text grows in steps of eight bytes, two digits each: lengths 0 to 7 give 16 digits,
        // 8 gives 32 and 95 gives 192.
        EXPECT_EQ(stored.size(), 2 * (len / 8 * 8 + 8)) << len;
        EXPECT_EQ(LoginPassword::Remembered(stored), password) << len;
    }
    EXPECT_TRUE(LoginPassword::StoredText(QByteArray(96, 'a')).isEmpty());
}

TEST_F(LoginPasswordTest, UnreadableTextMeansNoRememberedPassword)
{
    const QString good = LoginPassword::StoredText("secret");
    // Cases include lower-case digits, an odd length, half a block, and 400 digits where the
    // longest stored text has 192.
    const QString refused[] = {
        QString(),    good.toLower(), good.left(good.size() - 1),
        good.left(8), good + "0Z",    QString(400, QLatin1Char('A')),
    };
    for (const QString& text : refused)
        EXPECT_TRUE(LoginPassword::Remembered(text).isEmpty()) << text.toStdString();
}
