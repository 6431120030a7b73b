#pragma once

#include "CLockFile.h"

#include <QString>

#include <functional>
#include <memory>

class QLocalServer;

// One running instance per data root: a lock file held with flock. The kernel drops the lock when the
// process ends in any way, so a crashed instance never blocks the next start. The holder listens on a
// local socket beside the lock, so a second start can bring its window to the front.
class CSingleInstance
{
public:
    explicit CSingleInstance(const QString& appName);
    ~CSingleInstance();
    CSingleInstance(const CSingleInstance&) = delete;
    CSingleInstance& operator=(const CSingleInstance&) = delete;

    // False while another process holds the lock, or when the lock file cannot be made (lockError()).
    bool tryLock() { return m_lock.tryLock(); }
    QString lockError() const { return m_lock.error(); }
    void release();
    bool isLocked() const { return m_lock.isLocked(); }

    // While the lock is held: a later start's call runs `show` here, on the GUI thread.
    void answerStarts(const std::function<void()>& show);
    // A later start asks the holder to show its window; false when no holder answered.
    bool askRunningToShow() const;

    // The restart of exit code 799: the lock goes first, so the new process never meets it.
    bool restart(const QString& program);

    QString lockFile() const { return m_lock.path(); }

private:
    CLockFile m_lock;
    // Beside the lock file.
    QString m_socket;
    std::unique_ptr<QLocalServer> m_server;
};
