#pragma once

#include <QHash>
#include <QString>

#include <functional>
#include <mutex>

// The mount point of each recording folder, found once: reading the mount table for every recording
// costs more than the row it is written to. A folder that moves to another file system (its device
// number changes) is looked up again.
class CMountPointCache
{
public:
    using Lookup = std::function<QString(const QString& path)>;

    explicit CMountPointCache(Lookup lookup);

    // The mount point of the file system holding the file's folder; empty when it cannot be told.
    QString Of(const QString& filePath);

private:
    struct Entry
    {
        unsigned long long nDevice = 0;
        QString mountPoint;
    };

    const Lookup m_lookup;
    std::mutex m_mtx;
    QHash<QString, Entry> m_folders;
};
