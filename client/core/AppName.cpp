/*
 * Cuts the program name out of a path with either kind of slash, and finds the running program's
 * own path.
 */
#include "core/AppName.h"

#include <QCoreApplication>
#include <QFileInfo>

QString AppNameFromPath(const QString& programPath)
{
    QString path = programPath;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype exe = name.lastIndexOf(QLatin1String(".exe"));
    return exe < 0 ? name : name.left(exe);
}

QString ProgramFilePath()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    // Qt needs the application object to answer; the kernel's link does not.
    return QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
}
