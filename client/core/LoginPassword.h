#pragma once

#include <QByteArray>
#include <QString>

// The remembered login password of config.ini, kept as a stored password text under the account key
// that the engine's user store uses too.
namespace LoginPassword {

// Empty when the password is too long to be stored.
QString StoredText(const QByteArray& password);
// Empty when nothing is stored or the text cannot be read back: then no password is remembered.
QByteArray Remembered(const QString& storedText);

} // namespace LoginPassword
