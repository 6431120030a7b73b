/*
 * Holds an exclusive flock through an open descriptor; m_fd stays -1 unless the lock was won.
 * IsHeld needs no object and finds a holder by trying for a lock itself.
 */
#include "CLockFile.h"

#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

CLockFile::CLockFile(QString path) : m_path(std::move(path)) {}

CLockFile::~CLockFile()
{
    release();
}

bool CLockFile::tryLock()
{
    m_error.clear();
    // flock counts by open file, so opening again here would be refused by this object's own lock.
    if (m_fd >= 0)
        return true;
    const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK)
            m_error = QString::fromLocal8Bit(std::strerror(errno));
        ::close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

void CLockFile::release()
{
    if (m_fd < 0)
        return;
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
    // Keeps a second release, or the destructor, from closing a descriptor number that has since
    // been reused.
    m_fd = -1;
}

bool CLockFile::IsHeld(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // A shared lock is refused only while someone holds the exclusive one.
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}
