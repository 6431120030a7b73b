#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Starts a program detached with the given bytes waiting on its standard input, so a secret never
// shows on a command line; false when the program could not be started.
bool StartDetachedWithInput(const QString& program, const QStringList& arguments, const QByteArray& input);
