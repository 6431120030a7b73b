/*
 * Restores a backup in two phases: copy everything into a staging folder, then swap it in by
 * renames. Copying can fail without touching the user's files; a failed rename is answered by
 * undoing the renames already logged. The kept folder is created while staging, since the swap
 * moves replaced files there, and is dropped again if it ends up empty. Older kept folders are
 * thinned out only after a successful swap.
 */
#include "CDataSetRestore.h"

#include "CKorviPaths.h"
#include "CUserDataSet.h"
#include "PrivatePath.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cstdio>
#include <tuple>

namespace {
// Hidden, so it is never taken for part of the data set.
const QString kStaging = QStringLiteral("/.vemba-restore");
const QString kNew = QStringLiteral("/new");
const QString kKeptRoot = QStringLiteral("/data/replaced/");
const QString kDateFormat = QStringLiteral("yyyyMMdd-HHmmss");

struct SDatedSet
{
    QString stamp;
    int n = 1;
    QString name;
    bool operator<(const SDatedSet& other) const
    {
        // The number is compared as an integer, so "-10" sorts after "-9"; a name without a suffix
        // counts as 1.
        return std::tie(stamp, n) < std::tie(other.stamp, other.n);
    }
};

// The folders DatedKeptFolder named for this user ("<user>-<date>-<time>", then "-2", "-3" ... within one
// second), oldest first.
QList<SDatedSet> datedSets(const QString& parent, const QString& user)
{
    // Anchored at both ends, with eight digits required right after the user's name and dash: for
    // the user "ann", a folder of "ann-b" does not match.
    const QRegularExpression dated(
        QStringLiteral("^%1-(\\d{8}-\\d{6})(?:-(\\d+))?$").arg(QRegularExpression::escape(user)));
    QList<SDatedSet> sets;
    for (const QString& name : QDir(parent).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        const QRegularExpressionMatch match = dated.match(name);
        if (match.hasMatch())
            sets.append(
                {match.captured(1), match.captured(2).isEmpty() ? 1 : match.captured(2).toInt(), name});
    }
    std::sort(sets.begin(), sets.end());
    return sets;
}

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
    // A failed staging skips the swap, so there is nothing to roll back.
    const bool done = stage(error) && swapIn(error);
    QDir(m_staging).removeRecursively();
    dropEmptyKeptFolder();
    if (done)
        dropOldKeptFolders();
    return done;
}

QString CDataSetRestore::keptFolder() const
{
    return QFileInfo(m_kept).isDir() ? m_kept : QString();
}

QString CDataSetRestore::DatedKeptFolder(const QString& userFolder)
{
    const QString user = QFileInfo(userFolder).fileName();
    const QString stamp = QDateTime::currentDateTime().toString(kDateFormat);
    const QString base = CKorviPaths::DataRoot() + kKeptRoot + user + QLatin1Char('-') + stamp;
    // Within one second the number goes on from the newest set, so it still tells the order once older
    // sets are gone.
    const QList<SDatedSet> sets = datedSets(CKorviPaths::DataRoot() + kKeptRoot, user);
    // If the newest set has this second's stamp and number 3, the new one gets 4, even when the
    // unnumbered folder is already gone.
    int n = !sets.isEmpty() && sets.last().stamp == stamp ? sets.last().n + 1 : 1;
    QString folder = n == 1 ? base : base + QLatin1Char('-') + QString::number(n);
    while (QFileInfo::exists(folder))
        folder = base + QLatin1Char('-') + QString::number(++n);
    return folder;
}

// The maps folder goes first, because the kept folder is not empty while it is there.
void CDataSetRestore::dropEmptyKeptFolder()
{
    // rmdir() removes a folder only when it is empty, so nothing kept can go.
    QDir().rmdir(CUserDataSet::MapsFolder(m_kept));
    QDir().rmdir(m_kept);
}

void CDataSetRestore::dropOldKeptFolders()
{
    const QDir parent = QFileInfo(m_kept).absoluteDir();
    const QList<SDatedSet> sets = datedSets(parent.path(), QFileInfo(m_userFolder).fileName());
    const QString own = QFileInfo(m_kept).fileName();
    // With seven sets and five to keep, only indexes 0 and 1 are candidates. This restore's own
    // folder is skipped even there, which can happen when the clock was set back.
    for (qsizetype i = 0; i + kKeptSets < sets.size(); ++i) {
        if (sets[i].name != own)
            QDir(parent.filePath(sets[i].name)).removeRecursively();
    }
}

bool CDataSetRestore::copyFile(const QString& from, const QString& to)
{
    // QFile::copy refuses an existing target, so the staging folder has to be cleared before each
    // run.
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
        // The prefix makes the names relative to the backup folder, so one loop copies both kinds
        // into the same layout.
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
        // All present maps move out, including those the backup lacks; top-level files below are
        // replaced only where the names match.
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
    // rename() does not cross file systems, so the user's folder and the kept folder must share
    // one.
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        return false;
    // Logged only after success, so a rollback undoes just what happened.
    m_moves.append({from, to});
    return true;
}

void CDataSetRestore::rollBack()
{
    // Newest first: the new file must leave the target before the old one returns. In forward
    // order the old file would overwrite it and then be carried into staging, which run() deletes.
    for (auto it = m_moves.crbegin(); it != m_moves.crend(); ++it)
        std::rename(QFile::encodeName(it->second).constData(), QFile::encodeName(it->first).constData());
    m_moves.clear();
}
