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

// A copy made inside one read transaction of the store, whatever its writers do meanwhile.
bool copyStore(const QString& from, const QString& part)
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
            if (!copied)
                qWarning().noquote() << "backup of" << from << "failed:" << query.lastError().text();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return copied;
}
} // namespace

CDataBackup::Result CDataBackup::Run(const QString& userFolder, const QString& backupFolder)
{
    Result result;
    const QStringList top = CUserDataSet::TopFiles(userFolder);
    QStringList names = top;
    for (const QString& name : CUserDataSet::MapFiles(userFolder))
        names << QStringLiteral("maps/") + name;
    result.nFiles = int(names.size());
    // A backup always holds a maps folder, so restoring it leaves exactly its pictures.
    const bool mapsMade = QDir().mkpath(CUserDataSet::MapsFolder(backupFolder));
    for (const QString& name : std::as_const(names)) {
        const QString from = userFolder + '/' + name;
        const auto write = [&](const QString& part) {
            return isStore(name) ? copyStore(from, part) : CUserDataSet::CopyBytes(from, part);
        };
        // The map pictures are restored as they are; the other files must pass the restore's check.
        const auto accept = [&](const QString& part) {
            if (!top.contains(name))
                return true;
            const QString problem = CDataFileCheck::DataSetFileProblem(part, name);
            if (!problem.isEmpty() && result.problem.isEmpty())
                result.problem =
                    QCoreApplication::translate("CDataFileCheck", "The backup file %1 is damaged: %2")
                        .arg(name, problem);
            return problem.isEmpty();
        };
        if (CUserDataSet::WriteComplete(backupFolder + '/' + name, write, accept))
            ++result.nCopied;
    }
    result.bComplete = mapsMade && result.nCopied == result.nFiles;
    return result;
}
