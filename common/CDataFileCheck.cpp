/*
 * Judges data files by kind and moves damaged ones out of the way. A check yields a problem text,
 * empty for a sound file, and a flag that tells damaged content from a file that merely could not
 * be reached; ReadyStore renames a store only for the first. Stores go through checkStore, which
 * opens a connection of its own and hands it to checkPages for SQLite's own check and then
 * SchemaFits. BackupProblem applies the folder rules first, then checks the files of the set by
 * name, stopping at the first problem.
 */
#include "CDataFileCheck.h"

#include "CKorviPaths.h"
#include "CUserDataSet.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <tinyxml.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace {
const QString kDamagedSuffix = QStringLiteral(".damaged-");
const QString kDateFormat = QStringLiteral("yyyyMMdd-HHmmss");
// Several stores are checked at once from different threads; each check has a connection of its own.
std::atomic<int> g_nextConnection{0};

QStringList logColumns()
{
    return {QStringLiteral("id"),         QStringLiteral("time"),    QStringLiteral("DeviceID"),
            QStringLiteral("ChannelID"),  QStringLiteral("LogType"), QStringLiteral("SubLogType"),
            QStringLiteral("DeviceName"), QStringLiteral("Info"),    QStringLiteral("Status")};
}

// The context must equal the one in the QT_TRANSLATE_NOOP marks, or the translated text is not
// found.
QString text(const char* source)
{
    return QCoreApplication::translate("CDataFileCheck", source);
}

using SCheck = CDataFileCheck::SCheck;

bool isDamageCode(const QSqlError& error)
{
    bool numeric = false;
    // SQLite keeps the primary code in the low byte of an extended one: 266, a failed read, gives
    // 266 & 255 = 10, which is in the list, while 11, a corrupt file, is not.
    const int primary = error.nativeErrorCode().toInt(&numeric) & 0xff;
    // SQLITE_PERM, BUSY, LOCKED, NOMEM, READONLY, IOERR, FULL, CANTOPEN, AUTH.
    static const int kNotDamage[] = {3, 5, 6, 7, 8, 10, 13, 14, 23};
    return !numeric ||
           std::find(std::begin(kNotDamage), std::end(kNotDamage), primary) == std::end(kNotDamage);
}

// The first answer of a check pragma: "ok" for a sound file.
SCheck checkPages(QSqlDatabase& db, CDataFileCheck::EDepth depth, const CDataFileCheck::Schema& schema)
{
    QSqlQuery query(db);
    // quick_check leaves out the comparison of index content with the tables, which makes it
    // faster on large stores.
    const QString pragma = depth == CDataFileCheck::EDepth::Full ? QStringLiteral("pragma integrity_check")
                                                                 : QStringLiteral("pragma quick_check");
    // A file that is no database usually fails here rather than at open, since SQLite reads the
    // header only when first asked for something.
    if (!query.exec(pragma) || !query.next()) {
        const QString error = query.lastError().text();
        return {error.isEmpty() ? text(QT_TRANSLATE_NOOP("CDataFileCheck", "it cannot be checked")) : error,
                isDamageCode(query.lastError())};
    }
    const QString answer = query.value(0).toString();
    if (answer != QLatin1String("ok"))
        return {answer};
    query.finish();
    if (!CDataFileCheck::SchemaFits(db, schema))
        return {text(QT_TRANSLATE_NOOP("CDataFileCheck", "its tables are not this program's"))};
    return {};
}

SCheck checkStore(const QString& path, const CDataFileCheck::Schema& schema, CDataFileCheck::EDepth depth,
                  CDataFileCheck::EEmpty empty)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return {text(QT_TRANSLATE_NOOP("CDataFileCheck", "it is not a file"))};
    // SQLite takes a zero-length file for a valid empty database, so the caller's view of an empty
    // store has to be applied before the file is opened.
    if (info.size() == 0)
        return {empty == CDataFileCheck::EEmpty::Damaged
                    ? text(QT_TRANSLATE_NOOP("CDataFileCheck", "the file is empty"))
                    : QString()};
    // Qt keeps connections by name for the whole process, and adding a name in use replaces that
    // connection, so two checks must not share one.
    const QString name = QStringLiteral("datafilecheck-%1").arg(g_nextConnection++);
    SCheck check;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        // Checking never writes, unless a crash left a journal: only a writer can roll that back, as
        // any open of the store would.
        if (!QFileInfo::exists(path + QStringLiteral("-journal")) &&
            !QFileInfo::exists(path + QStringLiteral("-wal")))
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        check = db.open() ? checkPages(db, depth, schema)
                          : SCheck{db.lastError().text(), isDamageCode(db.lastError())};
        db.close();
    }
    // Qt wants no handle or query of a connection left when it is removed; the block above has
    // ended them by now.
    QSqlDatabase::removeDatabase(name);
    return check;
}

QString notOpened(const QString& path, const QString& reason)
{
    return text(QT_TRANSLATE_NOOP("CDataFileCheck",
                                  "The file %1 cannot be opened (%2). It was left as it is."))
        .arg(path, reason);
}
} // namespace

QString CDataFileCheck::StoreProblem(const QString& path, const Schema& schema, EDepth depth, EEmpty empty)
{
    return checkStore(path, schema, depth, empty).problem;
}

// Opens the file for real, as the mode bits alone do not show a read-only disk. Without O_CREAT
// nothing is made. Call it before this process has the store open: closing a descriptor drops all
// POSIX locks the process holds on that file, and SQLite's locks on Unix are of that kind.
QString CDataFileCheck::AccessProblem(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return QString();
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    ::close(fd);
    return QString();
}

QString CDataFileCheck::StoresAccessProblem(const QStringList& paths)
{
    for (const QString& path : paths) {
        const QString reason = AccessProblem(path);
        if (!reason.isEmpty())
            return notOpened(path, reason);
    }
    return QString();
}

QString CDataFileCheck::StoreReadProblem(const QString& path, const QString& reason)
{
    return text(QT_TRANSLATE_NOOP("CDataFileCheck", "The file %1 cannot be read (%2). It was left as it is."))
        .arg(path, reason);
}

bool CDataFileCheck::SchemaFits(const QSqlDatabase& db, const Schema& schema)
{
    // A file that is no database fails the first question even without a schema.
    QSqlQuery probe(db);
    if (!probe.exec(QStringLiteral("select count(*) from sqlite_master")))
        return false;
    for (const auto& [table, columns] : schema) {
        QSqlQuery query(db);
        if (!query.prepare(QStringLiteral("select name from pragma_table_info(?)")))
            return false;
        query.addBindValue(table);
        if (!query.exec())
            return false;
        QStringList found;
        while (query.next())
            found.append(query.value(0).toString());
        // A missing table returns no rows and passes. For Groups, the columns ID, Name fit; Name,
        // ID or a third column do not. Tables the schema does not name are not looked at.
        if (!found.isEmpty() && found != columns)
            return false;
    }
    return true;
}

QString CDataFileCheck::IniProblem(const QString& path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return text(QT_TRANSLATE_NOOP("CDataFileCheck", "it is not a file"));
    // The parser takes almost any text; a zero byte is never text, but what a cut write leaves.
    const bool parses = !file.readAll().contains('\0') &&
                        QSettings(path, QSettings::IniFormat).status() == QSettings::NoError;
    return parses ? QString() : text(QT_TRANSLATE_NOOP("CDataFileCheck", "it is not a settings file"));
}

QString CDataFileCheck::XmlProblem(const QString& path)
{
    TiXmlDocument doc;
    if (!doc.LoadFile(QFile::encodeName(path).constData()))
        return QString::fromUtf8(doc.ErrorDesc());
    // A document can parse and still have no element, only a comment for instance, so the root is
    // asked for as well.
    return doc.RootElement() ? QString()
                             : text(QT_TRANSLATE_NOOP("CDataFileCheck", "it holds no XML element"));
}

QString CDataFileCheck::DataSetFileProblem(const QString& path, const QString& asName)
{
    return checkDataSetFile(path, asName).problem;
}

namespace {
// Why the file cannot be read at all (its mode, the disk); empty when it can.
QString readProblem(const QString& path)
{
    // Reading is enough for a backup file, so a set on a read-only disk passes here where
    // AccessProblem would refuse it.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    ::close(fd);
    return QString();
}
} // namespace

// The extension picks the check, and a file of another kind passes once it can be read. One that
// cannot be read is returned as not damaged, which makes BackupProblem word it differently.
CDataFileCheck::SCheck CDataFileCheck::checkDataSetFile(const QString& path, const QString& asName)
{
    const QString unreadable = readProblem(path);
    if (!unreadable.isEmpty())
        return {unreadable, false};
    // A file held under another name for now is judged by the name it will get. Lower case lets
    // "Devices.DB" find the device schema.
    const QString name = (asName.isEmpty() ? QFileInfo(path).fileName() : asName).toLower();
    if (name.endsWith(QLatin1String(".ini")))
        return {IniProblem(path)};
    if (name.endsWith(QLatin1String(".xml")))
        return {XmlProblem(path)};
    if (!name.endsWith(QLatin1String(".db")))
        return {};
    static const Schema kNone;
    const Schema& schema = name == QLatin1String("devices.db") ? DeviceStoreSchema()
                           : name == QLatin1String("logs.db")  ? LogStoreSchema()
                           : name == QLatin1String("users.db") ? UserStoreSchema()
                                                               : kNone;
    // Each of these writes its tables when it is made: an empty one lost them, and restoring it would
    // replace the operator's devices or log with nothing.
    const bool writtenAtOnce = name == QLatin1String("devices.db") || name == QLatin1String("logs.db") ||
                               name == QLatin1String("users.db");
    return checkStore(path, schema, EDepth::Full, writtenAtOnce ? EEmpty::Damaged : EEmpty::New);
}

QString CDataFileCheck::DamagedText(const QString& name, const QString& problem)
{
    return text(QT_TRANSLATE_NOOP("CDataFileCheck", "The backup file %1 is damaged: %2")).arg(name, problem);
}

QString CDataFileCheck::UnreadableText(const QString& name, const QString& reason)
{
    return text(QT_TRANSLATE_NOOP("CDataFileCheck", "%1 cannot be read (%2)")).arg(name, reason);
}

// Canonical paths have links and ".." resolved, so a folder reached through a link is compared by
// its real place.
QString CDataFileCheck::BackupFolderProblem(const QString& backupFolder, const QString& userFolder)
{
    const QString backup = QFileInfo(backupFolder).canonicalFilePath();
    if (backup.isEmpty())
        return text(QT_TRANSLATE_NOOP("CDataFileCheck", "The backup folder does not exist."));
    // Empty while the user's folder does not exist; then neither test against it below can match.
    const QString user = QFileInfo(userFolder).canonicalFilePath();
    const QString root = QFileInfo(CKorviPaths::DataRoot()).canonicalFilePath();
    // The added slash keeps whole folder names apart: /data/ab starts with /data/a but not with
    // /data/a/, so it is not inside it.
    const auto within = [](const QString& inner, const QString& outer) {
        return !outer.isEmpty() && (inner == outer || inner.startsWith(outer + QLatin1Char('/')));
    };
    // A folder that holds the data root would also hold the data it is meant to replace.
    if (within(root, backup))
        return text(
            QT_TRANSLATE_NOOP("CDataFileCheck", "The program's data folder cannot be chosen as the backup."));
    if (within(user, backup) || within(backup, user))
        return text(QT_TRANSLATE_NOOP("CDataFileCheck",
                                      "The user's own data folder cannot be chosen as the backup."));
    return QString();
}

QString CDataFileCheck::BackupProblem(const QString& backupFolder, const QString& userFolder)
{
    const QString refused = BackupFolderProblem(backupFolder, userFolder);
    if (!refused.isEmpty())
        return refused;
    const QString backup = QFileInfo(backupFolder).canonicalFilePath();
    // A backup that did not end complete would bring back a mixed set.
    if (CUserDataSet::IsIncomplete(backup))
        return text(QT_TRANSLATE_NOOP("CDataFileCheck",
                                      "The backup in %1 is incomplete and cannot be restored. It lacks: %2"))
            .arg(backup, CUserDataSet::Missing(backup).join(QStringLiteral("; ")));
    // The map pictures are shown as they are; the stores, settings and lists must be readable.
    for (const QString& name : CUserDataSet::TopFiles(backup)) {
        const SCheck check = checkDataSetFile(backup + QLatin1Char('/') + name);
        if (!check.problem.isEmpty())
            return check.bDamage ? DamagedText(name, check.problem) : UnreadableText(name, check.problem);
    }
    return QString();
}

// True with an empty setAsideAs means the store is usable or missing; true with a name means it
// was moved and the path is free for a new one; false comes with a reason in refused. Both
// pointers are written at once and must be valid.
bool CDataFileCheck::ReadyStore(const QString& path, const Schema& schema, EEmpty empty, QString* setAsideAs,
                                QString* refused)
{
    setAsideAs->clear();
    refused->clear();
    if (!QFileInfo::exists(path))
        return true;
    // A store that cannot be read is not damaged: replacing it would lose it, and for the user list bring
    // back the initial administrator.
    const QString access = AccessProblem(path);
    if (!access.isEmpty()) {
        *refused = notOpened(path, access);
        return false;
    }
    // A lock held by another program shows up only here, since SQLite's locks do not stop a plain
    // open; bDamage is then false and the store stays where it is.
    const SCheck check = checkStore(path, schema, EDepth::Quick, empty);
    if (check.problem.isEmpty())
        return true;
    if (!check.bDamage) {
        *refused = notOpened(path, check.problem);
        return false;
    }
    *setAsideAs = SetAside(path);
    if (setAsideAs->isEmpty())
        *refused =
            text(QT_TRANSLATE_NOOP("CDataFileCheck", "%1 is damaged and could not be set aside")).arg(path);
    return !setAsideAs->isEmpty();
}

// Unlike ReadyStore it gives no reason: false means that a file with a problem could not be
// renamed, and setAsideAs is then empty.
bool CDataFileCheck::ReadyIni(const QString& path, QString* setAsideAs)
{
    setAsideAs->clear();
    if (!QFileInfo::exists(path) || IniProblem(path).isEmpty())
        return true;
    *setAsideAs = SetAside(path);
    return !setAsideAs->isEmpty();
}

QString CDataFileCheck::SetAsideNotice(const QString& path, const QString& setAsideAs)
{
    return text(QT_TRANSLATE_NOOP(
                    "CDataFileCheck",
                    "The file %1 is damaged. It was set aside as %2, unchanged, and a new one is used in its "
                    "place."))
        .arg(path, setAsideAs);
}

QString CDataFileCheck::SetAside(const QString& path)
{
    const QString stamp = QDateTime::currentDateTime().toString(kDateFormat);
    QString target = path + kDamagedSuffix + stamp;
    // rename() replaces an existing target without asking, so a free name is looked for first. If
    // the stamped name is taken within the same second, the next gets "-2", the one after "-3".
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = path + kDamagedSuffix + stamp + QLatin1Char('-') + QString::number(n);
    // rename() keeps the bytes and the inode; a copy could differ from what was found.
    if (std::rename(QFile::encodeName(path).constData(), QFile::encodeName(target).constData()) != 0)
        return QString();
    // A journal left beside it belongs to it: SQLite would otherwise apply it to the new store.
    for (const char* journal : {"-journal", "-wal", "-shm"}) {
        // The journal keeps its suffix behind the new name, so SQLite still pairs it with the
        // store that was set aside.
        const QString from = path + QLatin1String(journal);
        if (QFileInfo::exists(from))
            std::rename(QFile::encodeName(from).constData(),
                        QFile::encodeName(target + QLatin1String(journal)).constData());
    }
    return target;
}

void CDataFileCheck::MakeOwnerOnly(const QString& path)
{
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

// SchemaFits wants these names in this order. A store with another layout counts as damaged and
// ReadyStore sets it aside, so a column added here without converting existing stores first puts
// them out of use.
const CDataFileCheck::Schema& CDataFileCheck::DeviceStoreSchema()
{
    static const Schema schema = {
        {QStringLiteral("Devices"),
         {QStringLiteral("ID"), QStringLiteral("GroupID"), QStringLiteral("Name"), QStringLiteral("Address"),
          QStringLiteral("Port"), QStringLiteral("CloudID"), QStringLiteral("MAC"),
          QStringLiteral("UserName"), QStringLiteral("Password"), QStringLiteral("AnalogChan"),
          QStringLiteral("DigitalChan"), QStringLiteral("AlarmChan"), QStringLiteral("DeviceType"),
          QStringLiteral("LoginType"), QStringLiteral("Vendor"), QStringLiteral("AlarmInputChan")}},
        {QStringLiteral("Groups"), {QStringLiteral("ID"), QStringLiteral("Name")}},
    };
    return schema;
}

const CDataFileCheck::Schema& CDataFileCheck::UserStoreSchema()
{
    static const Schema schema = {
        {QStringLiteral("Users"),
         {QStringLiteral("ID"), QStringLiteral("Name"), QStringLiteral("Password"), QStringLiteral("Type"),
          QStringLiteral("Right")}},
    };
    return schema;
}

// Both tables are held to one column list, so a column added to one has to be added to the other.
const CDataFileCheck::Schema& CDataFileCheck::LogStoreSchema()
{
    static const Schema schema = {
        {QStringLiteral("operateLogInfo"), logColumns()},
        {QStringLiteral("alarmLogInfo"), logColumns()},
    };
    return schema;
}
