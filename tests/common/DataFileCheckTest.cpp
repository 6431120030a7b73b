/*
 * Tests how the data files are checked before use: which stores, settings and lists count as
 * damaged, what becomes of a damaged one, and which folders may serve as a backup. The tests build
 * real files under the fixture's home folder, call CDataFileCheck on them, and then read them back
 * to see that a check changed nothing. StoreProblem, DataSetFileProblem and BackupProblem return
 * an empty string when there is nothing to report. ReadyStore and ReadyIni go further and move a
 * damaged file aside under a new name. A store that cannot be opened or is locked must stay where
 * it is.
 */
#include "CDataFileCheck.h"
#include "CKorviPaths.h"
#include "PrivatePath.h"

#include "FileTree.h"
#include "TempHome.h"
#include "UnopenableFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <sys/stat.h>

namespace {

using FileTree::read;

// Makes a SQLite file with the statements run in order.
void makeStore(const QString& path, const QStringList& statements)
{
    {
        // The inner block destroys the database handle before removeDatabase runs. Qt warns that a
        // connection is still in use, and its queries stop working, if a handle is alive at that
        // point.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "make");
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        for (const QString& statement : statements)
            ASSERT_TRUE(QSqlQuery(db).exec(statement)) << statement.toStdString();
        db.close();
    }
    QSqlDatabase::removeDatabase("make");
}

// Gives the permission bits, with the set-id and sticky bits, or -1 when stat fails. No real mode
// equals -1, so a missing path fails a comparison instead of passing by chance.
int modeOf(const QString& path)
{
    struct stat info = {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

// The sound stores below hold this table alone, so the tests rely on the device store schema being
// satisfied by it.
const QString kGroups =
    "create table Groups(ID INTEGER PRIMARY KEY AUTOINCREMENT, Name VARCHAR(64) NOT NULL)";

class DataFileCheck : public TempHome
{
protected:
    // A store of many pages, so that a cut or an overwritten page leaves links to nothing.
    void makeLargeStore(const QString& path)
    {
        // One transaction around the 2000 inserts saves a commit to disk for each row.
        QStringList statements{kGroups, "begin"};
        for (int i = 0; i < 2000; ++i)
            statements << QStringLiteral("insert into Groups(Name) values('group %1 %2')")
                              .arg(i)
                              .arg(QString(40, 'x'));
        // The index is a second tree over the same rows, which adds pages and gives the file more
        // links that damage can break.
        statements << "create index ByName on Groups(Name)"
                   << "commit";
        makeStore(path, statements);
    }
};

} // namespace

TEST_F(DataFileCheck, DamagedStoresAreFoundWithoutBeingTouched)
{
    const QString dir = home() + "/stores/";
    ASSERT_TRUE(FileTree::write(dir + "garbage.db", QByteArray("not a database at all ").repeated(200)));
    ASSERT_TRUE(FileTree::write(dir + "empty.db", QByteArray()));
    // SQLite creates a missing file but not its folder, so the plain writes above have to come
    // first.
    makeStore(dir + "sound.db", {kGroups, "insert into Groups(Name) values('a')"});
    makeStore(dir + "foreign.db", {"create table Devices(ID INTEGER, Title TEXT)"});
    makeLargeStore(dir + "cut.db");
    QByteArray cut = read(dir + "cut.db");
    // The first half keeps the file header and the first pages, so the file still starts like a
    // proper database.
    ASSERT_TRUE(FileTree::write(dir + "cut.db", cut.left(cut.size() / 2)));
    makeLargeStore(dir + "overwritten.db");
    QByteArray overwritten = read(dir + "overwritten.db");
    // The size stays the same, so the length cannot give the damage away. At 4096 bytes a page,
    // 8192 bytes cover at least one whole page wherever they start.
    overwritten.replace(overwritten.size() / 2, 8192, QByteArray(8192, '\x5a'));
    ASSERT_TRUE(FileTree::write(dir + "overwritten.db", overwritten));

    using EEmpty = CDataFileCheck::EEmpty;
    struct SCase
    {
        const char* name;
        EEmpty empty;
        bool bDamaged;
    };
    // empty.db is listed twice because the verdict on a file of no bytes depends on the caller: it
    // is a new store under New and a damaged one under Damaged. A missing file is a problem even
    // under New, and so is foreign.db, which is intact SQLite but has other tables.
    const SCase cases[] = {
        {"sound.db", EEmpty::Damaged, false},  {"garbage.db", EEmpty::New, true},
        {"empty.db", EEmpty::New, false},      {"empty.db", EEmpty::Damaged, true},
        {"foreign.db", EEmpty::New, true},     {"cut.db", EEmpty::New, true},
        {"overwritten.db", EEmpty::New, true}, {"missing.db", EEmpty::New, true},
    };
    for (const SCase& c : cases) {
        const QString path = dir + c.name;
        const QByteArray before = read(path);
        // The quick and the full depth must agree on each of these files.
        for (auto depth : {CDataFileCheck::EDepth::Quick, CDataFileCheck::EDepth::Full}) {
            const QString problem =
                CDataFileCheck::StoreProblem(path, CDataFileCheck::DeviceStoreSchema(), depth, c.empty);
            EXPECT_EQ(!problem.isEmpty(), c.bDamaged) << c.name << ": " << problem.toStdString();
        }
        EXPECT_EQ(read(path), before) << c.name;
        // A rollback journal beside the file would mean that the check had written to the store.
        EXPECT_FALSE(QFileInfo::exists(path + "-journal")) << c.name;
    }
}

TEST_F(DataFileCheck, SettingsAndListsMustParse)
{
    const QString dir = home() + "/files/";
    struct SCase
    {
        const char* name;
        QByteArray content;
        bool bDamaged;
    };
    // An empty settings file is valid while an empty XML file is not, as XML needs a root element.
    // A picture passes whatever it holds. The binary case gives its length because the literal
    // contains a zero byte that would otherwise end it.
    const SCase cases[] = {
        {"config.ini", "[GUI]\nwidth=3\n", false},
        {"empty.ini", "", false},
        {"header.ini", "[GUI\nwidth=3\n", true},
        {"binary.ini", QByteArray("\x01\x02\x00\xff\xfe", 5).repeated(20), true},
        {"map.xml", "<?xml version=\"1.0\"?><maps><map name=\"a\"/></maps>", false},
        {"cut.xml", "<?xml version=\"1.0\"?><maps><map name=\"a\"", true},
        {"empty.xml", "", true},
        {"floor.png", "any picture", false},
    };
    for (const SCase& c : cases) {
        ASSERT_TRUE(FileTree::write(dir + c.name, c.content));
        const QString problem = CDataFileCheck::DataSetFileProblem(dir + c.name);
        EXPECT_EQ(!problem.isEmpty(), c.bDamaged) << c.name << ": " << problem.toStdString();
        EXPECT_EQ(read(dir + c.name), c.content) << c.name;
    }
}

TEST_F(DataFileCheck, ADamagedFileIsSetAsideUnchangedAndASoundOneStays)
{
    const QString store = home() + "/devices.db";
    const QByteArray garbage = QByteArray("damaged ").repeated(300);
    ASSERT_TRUE(FileTree::write(store, garbage));
    QString aside;
    QString refused;
    // True means that the path can now be used, here because the damaged file has been moved out
    // of the way; it does not mean that the old content was kept in place.
    ASSERT_TRUE(CDataFileCheck::ReadyStore(store, CDataFileCheck::DeviceStoreSchema(),
                                           CDataFileCheck::EEmpty::New, &aside, &refused));
    ASSERT_FALSE(aside.isEmpty());
    EXPECT_TRUE(aside.startsWith(store + ".damaged-")) << aside.toStdString();
    EXPECT_EQ(read(aside), garbage);
    EXPECT_FALSE(QFileInfo::exists(store));
    EXPECT_TRUE(CDataFileCheck::SetAsideNotice(store, aside).contains(store));

    // A second damaged file of the same second gets a name of its own.
    ASSERT_TRUE(FileTree::write(store, "again"));
    QString second;
    ASSERT_TRUE(CDataFileCheck::ReadyStore(store, {}, CDataFileCheck::EEmpty::Damaged, &second, &refused));
    EXPECT_NE(second, aside);
    EXPECT_EQ(read(second), "again");
    EXPECT_EQ(read(aside), garbage);

    // The second damaged file has been moved as well, so the path is free and this makes a new
    // database.
    makeStore(store, {kGroups});
    const QByteArray sound = read(store);
    ASSERT_TRUE(CDataFileCheck::ReadyStore(store, CDataFileCheck::DeviceStoreSchema(),
                                           CDataFileCheck::EEmpty::Damaged, &aside, &refused));
    // The variable still held the first damaged file's name, so an empty value shows that
    // ReadyStore clears it when nothing is moved.
    EXPECT_TRUE(aside.isEmpty());
    EXPECT_EQ(read(store), sound);

    const QString ini = home() + "/config.ini";
    ASSERT_TRUE(FileTree::write(ini, "[GUI\nwidth=3\n"));
    ASSERT_TRUE(CDataFileCheck::ReadyIni(ini, &aside));
    EXPECT_EQ(read(aside), "[GUI\nwidth=3\n");
    EXPECT_FALSE(QFileInfo::exists(ini));
}

TEST_F(DataFileCheck, PrivateFoldersAndStoresAreTheOwnersOnly)
{
    const QString folder = home() + "/data/users/alice";
    ASSERT_TRUE(MakePrivatePath(folder));
    // The parents made on the way must be closed too, not just the last folder.
    for (const QString& made : {home() + "/data", home() + "/data/users", folder})
        EXPECT_EQ(modeOf(made), 0700) << made.toStdString();
    // An existing user folder made before is closed as well.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    ASSERT_TRUE(MakePrivatePath(folder));
    EXPECT_EQ(modeOf(folder), 0700);

    const QString store = folder + "/devices.db";
    makeStore(store, {kGroups});
    CDataFileCheck::MakeOwnerOnly(store);
    EXPECT_EQ(modeOf(store), 0600);

    // A data root the program makes itself is closed from the start.
    const QString root = home() + "/fresh-root";
    ::setenv("KORVI_HOME", QFile::encodeName(root).constData(), 1);
    // The folder does not exist yet, so DataRoot has to create it as well as name it.
    EXPECT_EQ(CKorviPaths::DataRoot(), root);
    EXPECT_EQ(modeOf(root), 0700);
}

TEST_F(DataFileCheck, TheDataRootAndTheUsersFolderCannotBeABackup)
{
    const QString user = home() + "/data/users/alice";
    const QString backup = home() + "/backup";
    ASSERT_TRUE(FileTree::write(user + "/devices.db", ""));
    ASSERT_TRUE(FileTree::write(backup + "/config.ini", "[GUI]\nwidth=3\n"));
    ASSERT_TRUE(FileTree::write(home() + "/data/users/bob/config.ini", "[GUI]\nwidth=4\n"));
    struct SCase
    {
        QString folder;
        bool bAccepted;
    };
    // A backup must exist and lie apart from the user's folder: that folder, its parents up to the
    // home folder and above, and anything inside it are refused, while another user's folder is
    // accepted. The path through bob/../alice leads back to the user's own folder and must be
    // recognised as such.
    const SCase cases[] = {
        {backup, true},
        {home() + "/data/users/bob", true},
        {home(), false},
        {QFileInfo(home()).absolutePath(), false},
        {home() + "/data", false},
        {home() + "/data/users", false},
        {user, false},
        {user + "/", false},
        {home() + "/data/users/bob/../alice", false},
        {user + "/maps", false},
        {home() + "/missing", false},
    };
    // Without this file the maps folder would not exist, and its case would be refused for being
    // missing instead of for lying inside the user's folder.
    ASSERT_TRUE(FileTree::write(user + "/maps/floor.png", "p"));
    for (const SCase& c : cases)
        EXPECT_EQ(CDataFileCheck::BackupProblem(c.folder, user).isEmpty(), c.bAccepted)
            << c.folder.toStdString();

    // This comes after the loop because it spoils the very folder that the first case needs to be
    // accepted.
    ASSERT_TRUE(FileTree::write(backup + "/map.xml", "<maps><map"));
    const QString damaged = CDataFileCheck::BackupProblem(backup, user);
    EXPECT_TRUE(damaged.contains("map.xml")) << damaged.toStdString();
}

TEST_F(DataFileCheck, AStoreThatCannotBeOpenedIsNeverSetAside)
{
    const QString store = home() + "/devices.db";
    makeStore(store, {kGroups, "insert into Groups(Name) values('kept')"});
    const QByteArray sound = read(store);
    // The caller must get a refusal that names the store, with no name set aside, the same bytes
    // in place and no renamed copy in the folder.
    const auto expectKept = [&](const char* why) {
        QString aside;
        QString refused;
        EXPECT_FALSE(CDataFileCheck::ReadyStore(store, CDataFileCheck::DeviceStoreSchema(),
                                                CDataFileCheck::EEmpty::Damaged, &aside, &refused))
            << why;
        EXPECT_TRUE(aside.isEmpty()) << why;
        EXPECT_TRUE(refused.contains(store)) << why << ": " << refused.toStdString();
        EXPECT_EQ(read(store), sound) << why;
        EXPECT_TRUE(QDir(home()).entryList({"devices.db.damaged-*"}).isEmpty()) << why;
    };
    {
        // The block ends this state before the next case, which has to open the same store itself.
        const CUnopenableFile unopenable(store);
        ASSERT_TRUE(unopenable.isSet());
        expectKept("unopenable");
    }
    // Another program in the middle of a write holds the store; it is busy, not damaged.
    QSqlDatabase holder = QSqlDatabase::addDatabase("QSQLITE", "holder");
    holder.setDatabaseName(store);
    ASSERT_TRUE(holder.open());
    // An exclusive transaction keeps other connections from reading the store as well as from
    // writing it.
    ASSERT_TRUE(QSqlQuery(holder).exec("begin exclusive"));
    expectKept("locked");
    QSqlQuery(holder).exec("rollback");
    holder.close();
    // Dropping the handle releases the last reference, which must happen before the connection is
    // removed.
    holder = QSqlDatabase();
    QSqlDatabase::removeDatabase("holder");
}

TEST_F(DataFileCheck, AnEmptyDeviceListOrLogInABackupIsRefused)
{
    const QString user = home() + "/data/users/alice";
    ASSERT_TRUE(FileTree::write(user + "/config.ini", "[GUI]\nwidth=3\n"));
    struct SCase
    {
        const char* name;
        bool bAccepted;
    };
    // The device list, the log and the user list write their tables when they are made; tour.db does not.
    const SCase cases[] = {{"devices.db", false}, {"logs.db", false}, {"users.db", false}, {"tour.db", true}};
    for (const SCase& c : cases) {
        // A folder for each case keeps one file's verdict from affecting the next.
        const QString backup = home() + "/backup-" + c.name;
        // SQLite opens a file of no bytes as an empty database, so opening it cannot reveal that
        // the tables are gone.
        ASSERT_TRUE(FileTree::write(backup + '/' + c.name, QByteArray()));
        const QString problem = CDataFileCheck::BackupProblem(backup, user);
        EXPECT_EQ(problem.isEmpty(), c.bAccepted) << c.name << ": " << problem.toStdString();
        if (!c.bAccepted) {
            EXPECT_TRUE(problem.contains(c.name)) << problem.toStdString();
        }
    }
}
