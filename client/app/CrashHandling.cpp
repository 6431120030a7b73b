/*
 * Gathers the dump path, the report program and its arguments at start-up and registers them with
 * NSDumpFile, so they need not be worked out during a crash.
 */
#include "CrashHandling.h"

#include "CKorviPaths.h"
#include "NSDumpFile.h"
#include "core/AppName.h"

#include <QFile>

QList<QByteArray> CrashReportArguments(const QString& programPath, const VersionInfo& version)
{
    // The order is fixed by position: an empty version or an invalid date gives an empty argument,
    // which still holds its place.
    return {QFile::encodeName(programPath),
            AppNameFromPath(programPath).toUtf8(),
            QByteArrayLiteral("20"),
            version.version.toUtf8(),
            QByteArray::number(version.nSVNVerNo),
            version.releaseDateTime.toString(QStringLiteral("yyyyMMdd")).toUtf8()};
}

bool InstallCrashHandling(const QString& reportProgram)
{
    const QString program = ProgramFilePath();
    const QString report =
        reportProgram.isEmpty() ? CKorviPaths::ProgramDir() + QStringLiteral("/Zodrel") : reportProgram;
    const VersionInfo version =
        CAppVersionInfo::ReadVersionFile(CAppVersionInfo::VersionFilePath(), QStringLiteral("info"));
    return NSDumpFile::RunCrashHandler(
        QFile::encodeName(CKorviPaths::DataRoot() + QStringLiteral("/CrashDumpFile.dmp")),
        QFile::encodeName(report), CrashReportArguments(program, version));
}
