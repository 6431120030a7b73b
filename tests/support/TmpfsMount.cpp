/*
 * Mounts a tmpfs of the given size on a folder in the constructor and detaches it in unmount(),
 * which the destructor repeats for a test that did not.
 */
#include "TmpfsMount.h"

#include <QDir>
#include <QProcess>

CTmpfsMount::CTmpfsMount(const QString& folder, int sizeMiB) : m_folder(folder)
{
    QDir().mkpath(folder);
    QProcess mount;
    mount.start(QStringLiteral("mount"),
                {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                 QStringLiteral("size=%1m,mode=0700").arg(sizeMiB), QStringLiteral("korvi-test"), folder});
    m_bMounted =
        mount.waitForFinished(30000) && mount.exitStatus() == QProcess::NormalExit && mount.exitCode() == 0;
    // Filled after success too, so mounted() tells the outcome and not this text.
    m_why = QString::fromLocal8Bit(mount.readAllStandardError()) + mount.errorString();
}

CTmpfsMount::~CTmpfsMount()
{
    unmount();
}

bool CTmpfsMount::unmount()
{
    if (!m_bMounted)
        return true;
    // Lazily, as an operator pulling the drive would: what still holds it open does not keep it.
    m_bMounted = QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), m_folder}) != 0;
    // A failed umount leaves m_bMounted set, so a later call tries again.
    return !m_bMounted;
}
