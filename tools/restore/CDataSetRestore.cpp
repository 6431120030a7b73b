#include "CDataSetRestore.h"

#include "CKorviPaths.h"
#include "CUserDataSet.h"
#include "PrivatePath.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {
// Hidden, so it is never taken for part of the data set.
const QString kStaging = QStringLiteral("/.vemba-restore");
const QString kNew = QStringLiteral("/new");
const QString kKeptRoot = QStringLiteral("/data/replaced/");
const QString kDateFormat = QStringLiteral("yyyyMMdd-HHmmss");

QStringList regularFiles(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::NoSymLinks, QDir::Name | QDir::IgnoreCase);
}
} // namespace

CDataSetRestore::CDataSetRestore(const QString& backupFolder, const QString& userFolder,
                                 const QString& keptFolder)
    : m_backupFolder(backupFolder), m_userFolder(userFolder), m_staging(userFolder + kStaging),
      m_kept(keptFolder)
{}

bool CDataSetRestore::run(QString* error)
{
    m_moves.clear();
    // What a stopped earlier restore left behind is discarded; it never reached the data set.
    QDir(m_staging).removeRecursively();
    const bool done = stage(error) && swapIn(error);
    QDir(m_staging).removeRecursively();
    dropEmptyKeptFolder();
    return done;
}

QString CDataSetRestore::keptFolder() const
{
    return QFileInfo(m_kept).isDir() ? m_kept : QString();
}

QString CDataSetRestore::DatedKeptFolder(const QString& userFolder)
{
    const QString base = CKorviPaths::DataRoot() + kKeptRoot + QFileInfo(userFolder).fileName() +
                         QLatin1Char('-') + QDateTime::currentDateTime().toString(kDateFormat);
    QString folder = base;
    for (int n = 2; QFileInfo::exists(folder); ++n)
        folder = base + QLatin1Char('-') + QString::number(n);
    return folder;
}

void CDataSetRestore::dropEmptyKeptFolder()
{
    // rmdir() removes a folder only when it is empty, so nothing kept can go.
    QDir().rmdir(CUserDataSet::MapsFolder(m_kept));
    QDir().rmdir(m_kept);
}

bool CDataSetRestore::copyFile(const QString& from, const QString& to)
{
    return QFile::copy(from, to);
}

bool CDataSetRestore::stage(QString* error)
{
    m_bBackupHasMaps = QFileInfo(CUserDataSet::MapsFolder(m_backupFolder)).isDir();
    const QString staged = m_staging + kNew;
    if (!QDir().mkpath(CUserDataSet::MapsFolder(staged)) ||
        !MakePrivatePath(CUserDataSet::MapsFolder(m_kept))) {
        *error = QStringLiteral("cannot create ") + m_staging + QStringLiteral(" or ") + m_kept;
        return false;
    }
    QStringList names = CUserDataSet::TopFiles(m_backupFolder);
    if (m_bBackupHasMaps) {
        for (const QString& name : CUserDataSet::MapFiles(m_backupFolder))
            names << QStringLiteral("maps/") + name;
    }
    for (const QString& name : std::as_const(names)) {
        if (!copyFile(m_backupFolder + '/' + name, staged + '/' + name)) {
            *error = QStringLiteral("cannot copy ") + m_backupFolder + '/' + name;
            return false;
        }
    }
    return true;
}

bool CDataSetRestore::swapIn(QString* error)
{
    const QString staged = m_staging + kNew;
    const QString old = m_kept;
    const QString userMaps = CUserDataSet::MapsFolder(m_userFolder);
    bool ok = true;
    if (m_bBackupHasMaps) {
        ok = QDir().mkpath(userMaps);
        for (const QString& name : regularFiles(userMaps)) {
            if (ok)
                ok = move(userMaps + '/' + name, old + QStringLiteral("/maps/") + name);
        }
        for (const QString& name : regularFiles(CUserDataSet::MapsFolder(staged))) {
            if (ok)
                ok = move(staged + QStringLiteral("/maps/") + name, userMaps + '/' + name);
        }
    }
    for (const QString& name : regularFiles(staged)) {
        const QString target = m_userFolder + '/' + name;
        if (ok && QFileInfo::exists(target))
            ok = move(target, old + '/' + name);
        if (ok)
            ok = move(staged + '/' + name, target);
    }
    if (!ok) {
        rollBack();
        *error = QStringLiteral("cannot put the restored files in place in ") + m_userFolder;
    }
    return ok;
}

bool CDataSetRestore::move(const QString& from, const QString& to)
{
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        return false;
    m_moves.append({from, to});
    return true;
}

void CDataSetRestore::rollBack()
{
    for (auto it = m_moves.crbegin(); it != m_moves.crend(); ++it)
        std::rename(QFile::encodeName(it->second).constData(), QFile::encodeName(it->first).constData());
    m_moves.clear();
}
