#pragma once

#include "core/CAppVersionInfo.h"

#include <QList>
#include <QString>

// The first six of Zodrel's seven arguments, known from start-up on: the program it restarts, the
// application name, "20", the version text, the build number and the release date. The crash adds
// the exception text.
QList<QByteArray> CrashReportArguments(const QString& programPath, const VersionInfo& version);

// Installed first thing in main: CrashDumpFile.dmp under the data root, the report program (Zodrel
// beside the program unless given) started after a crash.
bool InstallCrashHandling(const QString& reportProgram = QString());
