#include "app/CSingleInstance.h"

#include "CKorviPaths.h"

#include <QFile>
#include <QProcess>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

CSingleInstance::CSingleInstance(const QString& appName)
    : m_path(CKorviPaths::DataRoot() + QStringLiteral("/") + CKorviPaths::SafeFileName(appName) +
             QStringLiteral(".lock"))
{}

CSingleInstance::~CSingleInstance()
{
    release();
}

bool CSingleInstance::tryLock()
{
    if (m_fd >= 0)
        return true;
    const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

void CSingleInstance::release()
{
    if (m_fd < 0)
        return;
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
    m_fd = -1;
}

bool CSingleInstance::restart(const QString& program)
{
    release();
    return QProcess::startDetached(program, {});
}
