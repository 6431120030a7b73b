#include "backup/CDataBackup.h"

#include "CUserDataSet.h"

#include <QDir>

CDataBackup::Result CDataBackup::Run(const QString& userFolder, const QString& backupFolder)
{
    Result result;
    QStringList names = CUserDataSet::TopFiles(userFolder);
    for (const QString& name : CUserDataSet::MapFiles(userFolder))
        names << QStringLiteral("maps/") + name;
    result.nFiles = int(names.size());
    // A backup always holds a maps folder, so restoring it leaves exactly its pictures.
    const bool mapsMade = QDir().mkpath(CUserDataSet::MapsFolder(backupFolder));
    for (const QString& name : std::as_const(names)) {
        if (CUserDataSet::CopyComplete(userFolder + '/' + name, backupFolder + '/' + name))
            ++result.nCopied;
    }
    result.bComplete = mapsMade && result.nCopied == result.nFiles;
    return result;
}
