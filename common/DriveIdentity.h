#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// Which file system a chosen record drive is. An unplugged drive leaves its mount point behind as an
// empty folder on the file system above it, which must never be taken for the drive.

// The mount point of the file system holding the path (its nearest existing folder); empty when unknown.
QString MountPointOf(const QString& path);
// A drive text as the record folder follows it: ending in "/".
QString DriveFolder(const QString& drive);
// For a "," separated drive list, the mount point each drive lies on now, in the same order, for
// "Hevlo/DiskMounts".
QString ChosenDriveMounts(const QString& diskList);
// Each drive of the list (as DriveFolder gives it) with the mount point it lay on when chosen; a list
// stored without its mounts, or with a different count, names none.
QHash<QString, QString> RememberedMounts(const QString& diskList, const QString& mounts);
// The drives of the list that are not there: no folder, or a folder off the file system it was chosen on.
QStringList MissingDrives(const QString& diskList, const QString& mounts);
