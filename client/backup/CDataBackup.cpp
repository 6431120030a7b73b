#include "backup/CDataBackup.h"

#include "CDataFileCheck.h"
#include "CUserDataSet.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <atomic>

namespace {
// Backups may run while another is still being checked; each copy has a connection of its own.
std::atomic<int> g_nextConnection{0};
constexpr int kBusyWaitMs = 30000;

bool isStore(const QString& name)
{
    return name.endsWith(QLatin1String(".db"), Qt::CaseInsensitive);
}

// Why a copy failed, and whether it was the reading of the source.
struct SFailure
{
    QString reason;
    bool bRead = false;
};

bool isReadCode(const QSqlError& error)
{
    bool numeric = false;
    const int primary = error.nativeErrorCode().toInt(&numeric) & 0xff;
    // SQLITE_PERM, BUSY, LOCKED, CANTOPEN: the source held or shut to this program.
    return numeric && (primary == 3 || primary == 5 || primary == 6 || primary == 14);
}

// A copy made inside one read transaction of the store, whatever its writers do meanwhile.
bool copyStore(const QString& from, const QString& part, SFailure* failure)
{
    const QString name = QStringLiteral("backup-%1").arg(g_nextConnection++);
    bool copied = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(from);
        // A writer in the middle of a long turn holds the store; the copy waits for it rather than fail.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyWaitMs));
        if (db.open()) {
            QSqlQuery query(db);
            // The target may exist only while it is empty, as the part file is.
            copied = query.prepare(QStringLiteral("vacuum into ?"));
            query.addBindValue(part);
            copied = copied && query.exec();
            if (!copied) {
                *failure = {query.lastError().databaseText(), isReadCode(query.lastError())};
                qWarning().noquote() << "backup of" << from << "failed:" << query.lastError().text();
            }
        } else {
            *failure = {db.lastError().databaseText(), true};
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return copied;
}

QString text(const char* source)
{
    return QCoreApplication::translate("CDataBackup", source);
}
} // namespace

CDataBackup::Result CDataBackup::Run(const QString& userFolder, const QString& backupFolder,
                                     const Progress& progress)
{
    Result result;
    const QStringList top = CUserDataSet::TopFiles(userFolder);
    QStringList names = top;
    for (const QString& name : CUserDataSet::MapFiles(userFolder))
        names << QStringLiteral("maps/") + name;
    result.nFiles = int(names.size());
    // Until it ends complete, the folder says it is not a backup to restore, even after a crash.
    QStringList unfinished;
    for (const QString& name : std::as_const(names))
        unfinished << QStringLiteral("%1: %2").arg(name,
                                                   text(QT_TRANSLATE_NOOP("CDataBackup", "not copied")));
    const bool marked = CUserDataSet::MarkIncomplete(backupFolder, unfinished);
    // A backup always holds a maps folder, so restoring it leaves exactly its pictures.
    const bool mapsMade = QDir().mkpath(CUserDataSet::MapsFolder(backupFolder));
    const auto fail = [&](const QString& name, const QString& shown, const QString& reason) {
        if (result.problem.isEmpty())
            result.problem = shown;
        result.missing << QStringLiteral("%1: %2").arg(name, reason);
    };
    for (const QString& name : std::as_const(names)) {
        if (progress)
            progress(name, result.nCopied + int(result.missing.size()), result.nFiles);
        const QString from = userFolder + '/' + name;
        SFailure failure;
        QString damage;
        const auto write = [&](const QString& part) {
            return isStore(name) ? copyStore(from, part, &failure)
                                 : CUserDataSet::CopyBytes(from, part, &failure.reason, &failure.bRead);
        };
        // The map pictures are restored as they are; the other files must pass the restore's check.
        const auto accept = [&](const QString& part) {
            if (top.contains(name))
                damage = CDataFileCheck::DataSetFileProblem(part, name);
            return damage.isEmpty();
        };
        if (CUserDataSet::WriteComplete(backupFolder + '/' + name, write, accept)) {
            ++result.nCopied;
        } else if (!damage.isEmpty()) {
            fail(name, CDataFileCheck::DamagedText(name, damage), damage);
        } else if (failure.bRead) {
            fail(name, CDataFileCheck::UnreadableText(name, failure.reason), failure.reason);
        } else {
            const QString reason =
                failure.reason.isEmpty()
                    ? text(QT_TRANSLATE_NOOP("CDataBackup", "the backup folder took no copy"))
                    : failure.reason;
            fail(name,
                 text(QT_TRANSLATE_NOOP("CDataBackup", "%1 could not be written to the backup (%2)"))
                     .arg(name, reason),
                 reason);
        }
    }
    result.bComplete = marked && mapsMade && result.nCopied == result.nFiles;
    if (result.bComplete)
        result.bComplete = CUserDataSet::ClearIncomplete(backupFolder);
    else if (marked && !result.missing.isEmpty())
        CUserDataSet::MarkIncomplete(backupFolder, result.missing);
    return result;
}
