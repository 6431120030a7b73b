/*
 * Mounts a small file system on a folder in the constructor and takes it away in unmount(), which
 * the destructor also calls. Both kinds go through run(), which starts the outside program, waits
 * for it and leaves its error text in m_why; m_bMounted alone decides whether there is anything to
 * unmount.
 */
#include "DriveMount.h"

#include <QDir>
#include <QFile>
#include <QProcess>

CDriveMount::CDriveMount(const QString& folder, int sizeMiB, Kind kind) : m_folder(folder)
{
    QDir().mkpath(folder);
    if (kind == Tmpfs) {
        m_bMounted =
            run(QStringLiteral("mount"),
                {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                 QStringLiteral("size=%1m,mode=0700").arg(sizeMiB), QStringLiteral("korvi-test"), folder});
        return;
    }
    const QString image = folder + QStringLiteral(".img");
    QFile file(image);
    // The shift turns MiB into bytes: 8 becomes 8388608. The size has to be there before mkfs.ext4
    // lays out the image.
    if (!file.open(QIODevice::WriteOnly) || !file.resize(qint64(sizeMiB) << 20)) {
        m_why = file.errorString();
        return;
    }
    file.close();
    m_bMounted = run(QStringLiteral("mkfs.ext4"), {QStringLiteral("-q"), QStringLiteral("-F"), image}) &&
                 run(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("loop"), image, folder});
}

CDriveMount::~CDriveMount()
{
    unmount();
}

bool CDriveMount::run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    const bool ran = process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit &&
                     process.exitCode() == 0;
    // Written after success as well, so only mounted() tells the outcome.
    m_why = QString::fromLocal8Bit(process.readAllStandardError()) + process.errorString();
    return ran;
}

bool CDriveMount::unmount()
{
    if (!m_bMounted)
        return true;
    // Lazily, as an operator pulling the drive would: what still holds it open does not keep it.
    m_bMounted = QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), m_folder}) != 0;
    return !m_bMounted;
}
