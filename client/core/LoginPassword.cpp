/*
 * Converts the login password to its stored text and back, giving an empty result when either
 * direction fails.
 */
#include "core/LoginPassword.h"

#include "PasswordCipher.h"

namespace LoginPassword {

QString StoredText(const QByteArray& password)
{
    // Two characters for each byte of the length limit raised to the next multiple of 8 above it,
    // plus the ending zero: a limit of 20 would need 2 * 24 + 1 = 49.
    char text[2 * (kMaxAccountTextLen / 8 * 8 + 8) + 1] = {};
    if (!EncryptStringEX(password.constData(), text, sizeof text))
        return QString();
    return QString::fromLatin1(text);
}

QByteArray Remembered(const QString& storedText)
{
    char password[kMaxAccountTextLen + 1] = {};
    if (storedText.isEmpty() ||
        !DecryptStringEX(storedText.toLatin1().constData(), password, sizeof password))
        return QByteArray();
    return QByteArray(password);
}

} // namespace LoginPassword
