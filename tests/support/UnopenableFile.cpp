/*
 * Blocks the opening of a file for the object's lifetime and undoes it in the destructor: root
 * sets the immutable flag, another user takes away all permissions and later restores the
 * remembered mode.
 */
#include "UnopenableFile.h"

#include <QFile>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

CUnopenableFile::CUnopenableFile(const QString& path) : m_path(path)
{
    struct stat before
    {};
    if (::stat(QFile::encodeName(path).constData(), &before) == 0)
        m_mode = before.st_mode & 07777;
    m_bSet = ::geteuid() == 0 ? setImmutable(true) : ::chmod(QFile::encodeName(path).constData(), 0) == 0;
}

CUnopenableFile::~CUnopenableFile()
{
    if (!m_bSet)
        return;
    if (::geteuid() == 0)
        setImmutable(false);
    else
        ::chmod(QFile::encodeName(m_path).constData(), m_mode);
}

bool CUnopenableFile::setImmutable(bool on) const
{
    // Read-only is enough for the flag calls, and an immutable file could not be opened for
    // writing to clear the flag.
    const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    // The present flags are read first so that the others survive the change.
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}
