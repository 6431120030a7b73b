/*
 * Finds the drives local recording can be offered and the space left on a path. Mounted volumes
 * pass cheap checks first and a real write test last. Both sides of the system drive comparison go
 * through one normaliser, so they match as plain strings.
 */
#include "RecordDrives.h"

#include <QDir>
#include <QStorageInfo>

#include <sys/statvfs.h>

namespace {
// A folder made and removed again proves the drive takes recordings.
const char* const kProbeFolder = "snvrtest/";

bool isPseudo(const QStorageInfo& volume)
{
    static const QList<QByteArray> pseudo{
        "proc",       "sysfs",   "devtmpfs", "devpts", "cgroup",  "cgroup2", "tmpfs", "overlay", "squashfs",
        "securityfs", "debugfs", "tracefs",  "mqueue", "fusectl", "pstore",  "bpf",   "autofs",  "configfs"};
    return pseudo.contains(volume.fileSystemType());
}

// Lists are searched by exact text, so "/mnt/disk" becomes "/mnt/disk/" while "/" stays as it is.
QString rootOf(const QString& path)
{
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}
} // namespace

QString systemDrive()
{
    return rootOf(QStorageInfo::root().rootPath());
}

QStringList writableLocalDrives()
{
    QStringList drives;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (!volume.isValid() || !volume.isReady() || volume.isReadOnly() || isPseudo(volume))
            continue;
        const QString root = rootOf(volume.rootPath());
        // A mount point listed twice is probed and offered once.
        if (drives.contains(root))
            continue;
        QDir dir(root);
        if (!dir.mkdir(QLatin1String(kProbeFolder)))
            continue;
        dir.rmdir(QLatin1String(kProbeFolder));
        drives.append(root);
    }
    return drives;
}

QStringList offeredRecordDrives()
{
    QStringList drives = writableLocalDrives();
    drives.removeAll(systemDrive());
    return drives;
}

int freeGibibytes(const QString& path)
{
    struct statvfs fs
    {};
    if (::statvfs(path.toLocal8Bit().constData(), &fs) != 0)
        return -1;
    // Widening before the multiplication avoids overflow, and the shift rounds down: 5,000,000
    // blocks of 4096 bytes give 19.
    return int((static_cast<unsigned long long>(fs.f_bavail) * fs.f_frsize) >> 30);
}
