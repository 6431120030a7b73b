#pragma once

#include <QString>

// One running instance per data root: a lock file held with flock. The kernel drops the lock when the
// process ends in any way, so a crashed instance never blocks the next start.
class CSingleInstance
{
public:
    explicit CSingleInstance(const QString& appName);
    ~CSingleInstance();
    CSingleInstance(const CSingleInstance&) = delete;
    CSingleInstance& operator=(const CSingleInstance&) = delete;

    // False while another process holds the lock.
    bool tryLock();
    void release();
    bool isLocked() const { return m_fd >= 0; }

    // The restart of exit code 799: the lock goes first, so the new process never meets it.
    bool restart(const QString& program);

    QString lockFile() const { return m_path; }

private:
    QString m_path;
    int m_fd = -1;
};
