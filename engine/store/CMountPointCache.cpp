/*
 * Remembers the mount point of each folder together with its device number, and looks it up again
 * when that number changes, as when another file system is mounted there.
 */
#include "store/CMountPointCache.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

CMountPointCache::CMountPointCache(Lookup lookup) : m_lookup(std::move(lookup)) {}

QString CMountPointCache::Of(const QString& filePath)
{
    const QString folder = QFileInfo(filePath).absolutePath();
    struct stat info
    {};
    // Without a device number an entry could not be checked later, so this answer is not stored.
    if (::stat(QFile::encodeName(folder).constData(), &info) != 0)
        return m_lookup(filePath);
    const auto device = static_cast<unsigned long long>(info.st_dev);
    std::lock_guard lock(m_mtx);
    auto it = m_folders.find(folder);
    if (it == m_folders.end() || it->nDevice != device)
        it = m_folders.insert(folder, {device, m_lookup(filePath)});
    return it->mountPoint;
}
