/*
 * Answers what can be known of the service from outside: where its lock lies, whether a drive can
 * take recordings and which state the config file holds. ReadRunStatus parses the file itself on
 * each call, and ClaimsLiveService sorts such a number into living and ended states.
 */
#include "HevloRunType.h"

#include "CIniSettings.h"
#include "CKorviPaths.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

QString HevloShared::LockPath()
{
    return CKorviPaths::DataRoot() + QStringLiteral("/Hevlo.lock");
}

bool HevloShared::HasRecordDrive(const QString& diskList)
{
    for (const QString& drive : diskList.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QFileInfo folder(drive);
        // One writable folder is enough; an empty list gives false.
        if (folder.isDir() && folder.isWritable())
            return true;
    }
    return false;
}

bool HevloShared::ClaimsLiveService(int state)
{
    switch (state) {
    case Hevlo_RunType_Start:
    case Hevlo_RunType_Starting:
    case Hevlo_RunType_Running_NoPower:
    case Hevlo_RunType_Running:
    case Hevlo_RunType_Stopping:
    case Hevlo_RunType_Running_NoDisk:
        return true;
    // Takes the stopped, failed and unstarted states, and also numbers from the file that are no
    // known state.
    default:
        return false;
    }
}

int HevloShared::ReadRunStatus(const QString& configPath, int absent)
{
    QFile file(CIniSettings::ResolveFile(configPath));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return absent;
    // Keys ahead of the first group header belong to no group and are skipped.
    bool inGroup = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            // Spaces and case do not matter, so "[ hevlo ]" opens the group too.
            inGroup =
                line.mid(1, line.size() - 2).trimmed().compare(QLatin1String("Hevlo"), Qt::CaseInsensitive) ==
                0;
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (!inGroup || equals < 0)
            continue;
        if (line.left(equals).trimmed().compare(QLatin1String("RunStatus"), Qt::CaseInsensitive) != 0)
            continue;
        bool ok = false;
        const int state = line.mid(equals + 1).trimmed().toInt(&ok);
        // The first matching key decides: "RunStatus=5" gives 5, while a value that is no number
        // gives absent and the search ends.
        return ok ? state : absent;
    }
    return absent;
}
