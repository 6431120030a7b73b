/*
 * Works out where recordings may go. RecordDrives walks the mount table, taken from the system or
 * from the source set in its place, drops pseudo file systems and repeated roots, and marks what
 * the user can write. It then adds the data root's folder if the file system holding it is not
 * offered, and offeredRecordDrives filters the result with IsOffered.
 */
#include "core/RecordDrives.h"

#include "CKorviPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStorageInfo>

#include <sys/statvfs.h>
#include <unistd.h>

#include <utility>

namespace {
QMutex g_sourceMutex;
MountTableSource g_source;

bool isPseudo(const QByteArray& type)
{
    static const QList<QByteArray> pseudo{
        "proc",       "sysfs",   "devtmpfs", "devpts", "cgroup",  "cgroup2", "tmpfs", "overlay", "squashfs",
        "securityfs", "debugfs", "tracefs",  "mqueue", "fusectl", "pstore",  "bpf",   "autofs",  "configfs"};
    return pseudo.contains(type);
}

QString rootOf(const QString& path)
{
    // The trailing slash makes prefix tests respect whole folder names: "/mnt/a/" is no prefix of
    // "/mnt/ab/", while "/mnt/a" would be one.
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

QList<MountedVolume> systemMountTable()
{
    QList<MountedVolume> table;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (volume.isValid() && volume.isReady())
            table.append({volume.rootPath(), volume.fileSystemType(), volume.isReadOnly()});
    }
    return table;
}

QList<MountedVolume> mountTable()
{
    // The lock is held while the source runs, and QMutex is not recursive: a source that calls
    // RecordDrives or SetMountTableSource would deadlock.
    QMutexLocker lock(&g_sourceMutex);
    return g_source ? g_source() : systemMountTable();
}

bool userCanWrite(const QString& path)
{
    // Creating entries in a folder takes both the write and the search permission, so both are
    // asked for.
    return ::access(QFile::encodeName(path).constData(), W_OK | X_OK) == 0;
}

// The mount point of the table's file system that holds the path: the longest root above it.
qsizetype holderOf(const QList<RecordDrive>& drives, const QString& path)
{
    qsizetype best = -1;
    for (qsizetype i = 0; i < drives.size(); ++i) {
        const QString& root = drives[i].path;
        // With roots "/" and "/mnt/disk/", the path "/mnt/disk/korvi" matches both, and the longer
        // root wins.
        if (rootOf(path).startsWith(root) && (best < 0 || root.size() > drives[best].path.size()))
            best = i;
    }
    return best;
}
} // namespace

void SetMountTableSource(MountTableSource source)
{
    QMutexLocker lock(&g_sourceMutex);
    g_source = std::move(source);
}

QList<RecordDrive> RecordDrives()
{
    QList<RecordDrive> drives;
    QStringList seen;
    for (const MountedVolume& volume : mountTable()) {
        // A file mounted over another (a container's resolv.conf) is no drive.
        if (isPseudo(volume.fileSystemType) ||
            (QFileInfo::exists(volume.rootPath) && !QFileInfo(volume.rootPath).isDir()))
            continue;
        const QString root = rootOf(volume.rootPath);
        // When several mounts share one mount point, the first one listed decides the type and
        // read-only flag used.
        if (seen.contains(root))
            continue;
        seen.append(root);
        RecordDrive drive;
        drive.path = root;
        drive.bSystem = root == QLatin1String("/");
        drive.bWritable = !volume.bReadOnly && userCanWrite(root);
        drives.append(drive);
    }
    // The canonical path has its symbolic links resolved, so it can be matched against real mount
    // points. It is empty when the folder does not exist, and then no entry is added.
    const QString dataRoot = QDir(CKorviPaths::DataRoot()).canonicalPath();
    const qsizetype holder = holderOf(drives, dataRoot);
    // If "/" at index 0 holds the data root, it is not offered as the system drive, so the folder
    // goes in at index 1. With no holder in the list it goes to the end.
    if (!dataRoot.isEmpty() && (holder < 0 || !IsOffered(drives[holder]))) {
        RecordDrive drive;
        drive.path = rootOf(dataRoot);
        drive.bWritable = userCanWrite(dataRoot);
        drive.bDataRoot = true;
        drives.insert(holder < 0 ? drives.size() : holder + 1, drive);
    }
    return drives;
}

bool IsOffered(const RecordDrive& drive)
{
    return drive.bWritable && !drive.bSystem;
}

QStringList offeredRecordDrives()
{
    QStringList offered;
    for (const RecordDrive& drive : RecordDrives()) {
        if (IsOffered(drive))
            offered.append(drive.path);
    }
    return offered;
}

QString DriveLabel(const RecordDrive& drive)
{
    // The system drive shows its bare path even when the user cannot write it.
    if (drive.bWritable || drive.bSystem)
        return drive.path;
    return QCoreApplication::translate("RecordDrives", "%1 (not writable)").arg(drive.path);
}

int freeGibibytes(const QString& path)
{
    struct statvfs fs
    {};
    if (::statvfs(path.toLocal8Bit().constData(), &fs) != 0)
        return -1;
    // f_bavail counts the blocks open to ordinary users, without the reserved ones. Widening
    // before the product avoids overflow, and the shift rounds down: 262144 blocks of 4096 bytes
    // give 1.
    return int((static_cast<unsigned long long>(fs.f_bavail) * fs.f_frsize) >> 30);
}
