#include "HevloRunType.h"

#include "CKorviPaths.h"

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
    default:
        return false;
    }
}
