/*
 * Tells whether the drives of a list still lie on the file systems they were chosen on.
 * ChosenDriveMounts makes a second list that matches the drives by position, RememberedMounts
 * turns the two back into a lookup, and MissingDrives compares that with where each drive lies
 * now.
 */
#include "DriveIdentity.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

namespace {
const QChar kSeparator = QLatin1Char(',');
} // namespace

QString MountPointOf(const QString& path)
{
    const QFileInfo info(path);
    // The file may not exist yet; its nearest existing folder lies on the same file system.
    QDir dir = info.isDir() ? QDir(info.absoluteFilePath()) : info.absoluteDir();
    // Climbs one folder a round: for /mnt/a/b with only /mnt present it stops at /mnt. The root
    // ends the climb in any case.
    while (!dir.exists() && !dir.isRoot())
        dir.setPath(QFileInfo(dir.absolutePath()).absolutePath());
    const QStorageInfo storage(dir.absolutePath());
    return storage.isValid() ? storage.rootPath() : QString();
}

QString DriveFolder(const QString& drive)
{
    return drive.endsWith(QLatin1Char('/')) ? drive : drive + QLatin1Char('/');
}

QString ChosenDriveMounts(const QString& diskList)
{
    if (diskList.isEmpty())
        return QString();
    QStringList mounts;
    // Empty entries are kept, so "/a,,/b" gives three mount entries and the positions still match.
    for (const QString& drive : diskList.split(kSeparator))
        mounts << (drive.isEmpty() ? QString() : MountPointOf(drive));
    return mounts.join(kSeparator);
}

QHash<QString, QString> RememberedMounts(const QString& diskList, const QString& mounts)
{
    QHash<QString, QString> remembered;
    const QStringList drives = diskList.split(kSeparator);
    const QStringList points = mounts.split(kSeparator);
    if (mounts.isEmpty() || points.size() != drives.size())
        return remembered;
    for (qsizetype i = 0; i < drives.size(); ++i) {
        if (!drives[i].isEmpty() && !points[i].isEmpty())
            remembered.insert(DriveFolder(drives[i]), points[i]);
    }
    return remembered;
}

QStringList MissingDrives(const QString& diskList, const QString& mounts)
{
    const QHash<QString, QString> remembered = RememberedMounts(diskList, mounts);
    QStringList missing;
    for (const QString& drive : diskList.split(kSeparator, Qt::SkipEmptyParts)) {
        const auto known = remembered.constFind(DriveFolder(drive));
        // A drive chosen at /media/usb on its own mount lies on "/" once unplugged, so it is
        // missing although the folder remains. Without a remembered mount only the folder's
        // existence counts.
        if (!QFileInfo(drive).isDir() || (known != remembered.cend() && MountPointOf(drive) != *known))
            missing << drive;
    }
    return missing;
}
