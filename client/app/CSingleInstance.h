#pragma once

#include "CLockFile.h"

#include <QString>

// One running instance per data root: a lock file held with flock. The kernel drops the lock when the
// process ends in any way, so a crashed instance never blocks the next start.
class CSingleInstance
{
public:
    explicit CSingleInstance(const QString& appName);
    CSingleInstance(const CSingleInstance&) = delete;
    CSingleInstance& operator=(const CSingleInstance&) = delete;

    // False while another process holds the lock.
    bool tryLock() { return m_lock.tryLock(); }
    void release() { m_lock.release(); }
    bool isLocked() const { return m_lock.isLocked(); }

    // The restart of exit code 799: the lock goes first, so the new process never meets it.
    bool restart(const QString& program);

    QString lockFile() const { return m_lock.path(); }

private:
    CLockFile m_lock;
};
