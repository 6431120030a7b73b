#pragma once

#include <QByteArray>
#include <QList>

// Crash handling: on SIGSEGV, SIGBUS, SIGFPE, SIGILL or SIGABRT the handler, on an alternate stack and
// with async-signal-safe calls only, writes the crash file (exception text and backtrace), starts the
// report program with the arguments prepared here and the exception text as the last one, and ends the
// process with exit code -1.
namespace NSDumpFile {

// Keeps copies of the texts (nothing is allocated during a crash) and installs the handler. An empty
// report program writes the crash file only.
bool RunCrashHandler(const QByteArray& dumpPath, const QByteArray& reportProgram,
                     const QList<QByteArray>& arguments);

} // namespace NSDumpFile
