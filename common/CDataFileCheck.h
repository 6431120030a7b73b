#pragma once

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

class QSqlDatabase;

// Whether a file of a user's data is one this program can use: a SQLite store that is sound and holds
// the tables it knows with their columns, a settings file that parses, an XML file that parses. The
// engine and Korvi check their files before they open them, Vemba a backup before it restores it.
class CDataFileCheck
{
public:
    // The column names of each table, in their order.
    using Schema = std::vector<std::pair<QString, QStringList>>;
    enum class EDepth
    {
        // Every page's structure, as at each login.
        Quick,
        // Indexes as well, for a backup about to replace the data.
        Full,
    };

    // What an empty file is: a store opened but never written (SQLite makes the file at once), or, for a
    // store that writes its first rows when it is made, one that lost them.
    enum class EEmpty
    {
        New,
        Damaged,
    };

    // Empty when the store is sound; otherwise why not.
    static QString StoreProblem(const QString& path, const Schema& schema, EDepth depth,
                                EEmpty empty = EEmpty::New);
    // Why an existing file cannot be opened for reading and writing although it may be sound (its mode,
    // a lock, the disk); empty when it can, or when there is no file.
    static QString AccessProblem(const QString& path);
    // Why a store of the folder (or the user list) cannot be opened, naming the file; empty when all can.
    static QString StoresAccessProblem(const QStringList& paths);
    // A store that opened but could not be read (another program holding it, say), naming it.
    static QString StoreReadProblem(const QString& path, const QString& reason);
    // Each table of the schema is either missing or has exactly its columns in order.
    static bool SchemaFits(const QSqlDatabase& db, const Schema& schema);
    static QString IniProblem(const QString& path);
    static QString XmlProblem(const QString& path);
    // Any file of a backup's data set, checked by its kind and, for a store, the schema of its name (that
    // of the path, or the name it is to have).
    static QString DataSetFileProblem(const QString& path, const QString& asName = {});
    // Why the folder cannot be restored into the user's data folder: it is the data root, the user's
    // folder or a folder around or inside it, or a file of its data set is damaged. Empty when it can.
    static QString BackupProblem(const QString& backupFolder, const QString& userFolder);
    // The folder rules of BackupProblem alone.
    static QString BackupFolderProblem(const QString& backupFolder, const QString& userFolder);

    // Before a store or settings file is opened: a damaged one is renamed aside (see SetAside) and
    // *setAsideAs names where; the caller then starts a new one. False with *refused (naming the file)
    // when it is damaged and could not be moved, or cannot be opened for another reason: then nothing
    // may open it, and it stays as it is.
    static bool ReadyStore(const QString& path, const Schema& schema, EEmpty empty, QString* setAsideAs,
                           QString* refused);
    static bool ReadyIni(const QString& path, QString* setAsideAs);
    // What the operator is told about a file that was set aside; the engine sends it as an application
    // error event of this number.
    static QString SetAsideNotice(const QString& path, const QString& setAsideAs);
    static constexpr int kSetAsideEvent = 2;

    // Renames the file beside itself as "<name>.damaged-<date and time>", so nothing writes into it
    // again and it stays as it was found. The new path, or empty when it could not be moved.
    static QString SetAside(const QString& path);
    // Right after a store is opened, before its first write: readable by its owner only, as SQLite then
    // gives its journals the same mode.
    static void MakeOwnerOnly(const QString& path);

    // The backup page's and the restore's words for a file of a backup that is damaged, or that cannot be
    // read (which says nothing of its content).
    static QString DamagedText(const QString& name, const QString& problem);
    static QString UnreadableText(const QString& name, const QString& reason);

    struct SCheck
    {
        QString problem;
        // False for a failure that says nothing of the file's content: it is locked, cannot be read or the
        // machine is short of something.
        bool bDamage = true;
    };

    static const Schema& DeviceStoreSchema();
    static const Schema& UserStoreSchema();
    static const Schema& LogStoreSchema();

private:
    static SCheck checkDataSetFile(const QString& path, const QString& asName = {});
};
