#include "Vemba.h"
#include "CDataSetRestore.h"
#include "VembaRequest.h"

#include "CIniSettings.h"
#include "HevloRunType.h"

#include "FileTree.h"
#include "TempHome.h"
#include "WaitFor.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <csignal>
#include <functional>
#include <memory>

namespace {

// The bare file name, because the process lookup and the third argument of Vemba take a name; the
// same program given as a path is one of the refused cases below.
const QString kStandin = QFileInfo(QStringLiteral(KORVI_STANDIN)).fileName();

void write(const QString& path, const QByteArray& content)
{
    // A failed assertion marks the test as failed but returns only from this helper, so the caller
    // carries on with its next line.
    ASSERT_TRUE(FileTree::write(path, content)) << path.toStdString();
}

using FileTree::read;
using FileTree::snapshot;

// A file of the data set as this program writes it, marked with the tag: a store with a group of that
// name, a settings file or a list holding it; any other file holds the tag as its text.
void writeDataFile(const QString& path, const QString& tag)
{
    if (path.endsWith(".db")) {
        // SQLite creates a missing database file but no missing folder, so the folder has to be
        // there before open.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        {
            // The inner block ends the life of the database handle and the query before the
            // connection is removed below. Qt warns and leaves queries broken when a connection is
            // removed while something still uses it.
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "make");
            db.setDatabaseName(path);
            ASSERT_TRUE(db.open());
            QSqlQuery query(db);
            ASSERT_TRUE(
                query.exec("create table Groups(ID INTEGER PRIMARY KEY AUTOINCREMENT, Name VARCHAR(64))"));
            ASSERT_TRUE(query.prepare("insert into Groups(Name) values(?)"));
            query.addBindValue(tag);
            ASSERT_TRUE(query.exec());
            db.close();
        }
        // Frees the connection name, so the next call can register "make" again.
        QSqlDatabase::removeDatabase("make");
    } else if (path.endsWith(".ini")) {
        write(path, "[Set]\nname=" + tag.toUtf8() + "\n");
    } else if (path.endsWith(".xml")) {
        write(path, "<set name=\"" + tag.toUtf8() + "\"/>");
    } else {
        // The map pictures come through here as well: maps/floor.png holds the text "current
        // maps/floor.png". No test may therefore depend on them being real images.
        write(path, tag.toUtf8());
    }
}

// Compares a store by its rows instead of its bytes. Opened read-only, a missing file is not
// created and an existing one is not changed by the look; a store that does not open gives an
// empty list.
QStringList groupNames(const QString& path)
{
    QStringList names;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "peek");
        db.setDatabaseName(path);
        db.setConnectOptions("QSQLITE_OPEN_READONLY");
        if (db.open()) {
            QSqlQuery query(db);
            query.exec("select Name from Groups");
            while (query.next())
                names << query.value(0).toString();
        }
    }
    QSqlDatabase::removeDatabase("peek");
    return names;
}

// A user's data folder and a backup of it under a fresh home.
class RestoreFixture : public TempHome
{
protected:
    // Builds both trees so that each rule of a restore has a file to show it. Three names are in
    // both, maps/floor.png is only the user's, and maps/hall.jpg and maps/yard.BMP are only the
    // backup's, the last with its suffix in capitals.
    void SetUp() override
    {
        TempHome::SetUp();
        m_user = home() + "/data/users/alice";
        m_backup = home() + "/backup";
        for (const char* name : {"devices.db", "config.ini", "map.xml", "maps/floor.png"})
            writeDataFile(m_user + '/' + name, QString("current ") + name);
        // The next four files tell apart what a restore leaves and what it takes: notes.txt,
        // hevlo.db and maps/old/keep.png must stay, while maps/sketch.txt lies directly in the
        // maps folder and is moved aside.
        write(m_user + "/notes.txt", "kept");
        write(m_user + "/hevlo.db", "not in the backup");
        write(m_user + "/maps/sketch.txt", "other type");
        write(m_user + "/maps/old/keep.png", "subfolder");
        for (const char* name : {"devices.db", "config.ini", "map.xml", "maps/hall.jpg", "maps/yard.BMP"})
            writeDataFile(m_backup + '/' + name, QString("backup ") + name);
        write(m_backup + "/readme.txt", "not part of the data set");
        // Taken after the last write, so these are the exact starting states. The keys are paths
        // relative to the folder, such as "maps/floor.png".
        m_userSet = snapshot(m_user);
        m_backupSet = snapshot(m_backup);
    }

    // Lies outside the user folder, so what is kept aside never shows up in a snapshot of the
    // user's data. This only names the folder; a successful restore makes it.
    QString keptFolder() const { return home() + "/kept"; }

    QString m_user;
    QString m_backup;
    QMap<QString, QByteArray> m_userSet;
    QMap<QString, QByteArray> m_backupSet;
};

// Copies a part of its second file and then fails, as a restore stopped mid-copy would.
class StoppingRestore : public CDataSetRestore
{
public:
    using CDataSetRestore::CDataSetRestore;

protected:
    // The first call copies for real, the second leaves a torn file and reports failure. A source
    // starting with "backup" would leave just "bac" behind, so the restore has one whole and one
    // partial copy to clear away.
    bool copyFile(const QString& from, const QString& to) override
    {
        if (++m_nCopies < 2)
            return CDataSetRestore::copyFile(from, to);
        QFile part(to);
        if (part.open(QIODevice::WriteOnly))
            part.write(read(from).left(3));
        return false;
    }

private:
    // Counts over the life of the object, so each simulated stop needs a new StoppingRestore.
    int m_nCopies = 0;
};

} // namespace

TEST_F(RestoreFixture, BackupReplacesItsFilesAndTheMapsFolderKeepsOnlyItsPictures)
{
    const QMap<QString, QByteArray>& before = m_userSet;
    // The folder is named before the run and handed in; for the user alice it lies under
    // data/replaced, beside the users folder, and starts with "alice-".
    const QString kept = CDataSetRestore::DatedKeptFolder(m_user);
    EXPECT_TRUE(kept.startsWith(home() + "/data/replaced/alice-")) << kept.toStdString();
    CDataSetRestore restore(m_backup, m_user, kept);
    QString error;
    ASSERT_TRUE(restore.run(&error)) << error.toStdString();
    // Expected is the backup without its readme.txt, plus the three user files that a restore
    // leaves alone. The user's floor.png and sketch.txt are missing from it because the backup
    // brings a maps folder of its own.
    QMap<QString, QByteArray> expected = m_backupSet;
    expected.remove("readme.txt");
    expected.insert("notes.txt", "kept");
    expected.insert("hevlo.db", "not in the backup");
    expected.insert("maps/old/keep.png", "subfolder");
    EXPECT_EQ(snapshot(m_user), expected);
    // What the backup replaced is kept aside, not deleted.
    EXPECT_EQ(restore.keptFolder(), kept);
    // Holds the three overwritten files and the two taken out of maps. The files that stayed, such
    // as notes.txt, must not turn up here, since nothing replaced them.
    const QMap<QString, QByteArray> replaced{
        {"devices.db", before.value("devices.db")},
        {"config.ini", before.value("config.ini")},
        {"map.xml", before.value("map.xml")},
        {"maps/floor.png", before.value("maps/floor.png")},
        {"maps/sketch.txt", before.value("maps/sketch.txt")},
    };
    EXPECT_EQ(snapshot(kept), replaced);
}

// Each restore keeps what it replaced; of one user's dated sets only the newest stay, and nothing else
// under the kept root goes.
TEST_F(RestoreFixture, RepeatedRestoresKeepOnlyTheNewestReplacedSets)
{
    const QString root = home() + "/data/replaced";
    // Two decoys under the same root: a dated folder of another user and a folder that starts with
    // alice but has no date. Clearing by too loose a name pattern would remove one of them.
    write(root + "/bob-20240101-000000/devices.db", "another user's");
    write(root + "/alice-notes/keep.txt", "not a dated set");
    constexpr int kRestores = 20;
    for (int i = 0; i < kRestores; ++i) {
        // The old store has to go first, because writing it again would fail on a Groups table
        // that already exists.
        ASSERT_TRUE(QFile::remove(m_backup + "/devices.db"));
        writeDataFile(m_backup + "/devices.db", QString("round %1").arg(i));
        QString error;
        ASSERT_TRUE(CDataSetRestore(m_backup, m_user, CDataSetRestore::DatedKeptFolder(m_user)).run(&error))
            << i << ": " << error.toStdString();
    }
    QStringList kept;
    // The pattern takes the folders whose date begins with 2 and so passes over alice-notes. Each
    // set gives the one group name its store holds.
    for (const QString& name : QDir(root).entryList({"alice-2*"}, QDir::Dirs | QDir::NoDotAndDotDot))
        kept << groupNames(root + '/' + name + "/devices.db");
    kept.sort();
    // Restore i replaced what restore i - 1 had brought.
    QStringList newest;
    // Round 19 is in place at the end, so the newest replaced one is round 18. Were the limit 5,
    // the loop would run from 20 - 1 - 5 = 14 to 18 and expect those five.
    for (int i = kRestores - 1 - CDataSetRestore::kKeptSets; i < kRestores - 1; ++i)
        newest << QString("round %1").arg(i);
    // Both lists are sorted as text, where "round 10" comes before "round 9"; only the same order
    // on both sides matters.
    newest.sort();
    EXPECT_EQ(kept.join(", ").toStdString(), newest.join(", ").toStdString());
    EXPECT_EQ(read(root + "/bob-20240101-000000/devices.db"), "another user's");
    EXPECT_EQ(read(root + "/alice-notes/keep.txt"), "not a dated set");
    EXPECT_EQ(groupNames(m_user + "/devices.db"), QStringList{QString("round %1").arg(kRestores - 1)});
}

TEST_F(RestoreFixture, BackupWithoutMapsLeavesTheMapsFolderAlone)
{
    // Without a maps folder in the backup the user's pictures and even sketch.txt stay, whereas a
    // backup with one replaces them.
    QDir(m_backup + "/maps").removeRecursively();
    const QMap<QString, QByteArray> before = snapshot(m_user + "/maps");
    QString error;
    ASSERT_TRUE(CDataSetRestore(m_backup, m_user, keptFolder()).run(&error)) << error.toStdString();
    EXPECT_EQ(snapshot(m_user + "/maps"), before);
    EXPECT_EQ(read(m_user + "/devices.db"), m_backupSet.value("devices.db"));
}

TEST_F(RestoreFixture, RestoreStoppedMidCopyLeavesTheDataSetAsItWas)
{
    const QMap<QString, QByteArray> before = snapshot(m_user);
    QString error;
    // The run fails on the second copy. Afterwards the user folder must match byte for byte, with
    // no staging folder left in it, and no kept folder may have been made.
    EXPECT_FALSE(StoppingRestore(m_backup, m_user, keptFolder()).run(&error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(snapshot(m_user), before);
    EXPECT_FALSE(QFileInfo::exists(keptFolder()));

    // What a killed restore left in its staging folder never reaches the data set.
    write(m_user + "/.vemba-restore/new/devices.db", "half");
    // The good run uses the same kept folder name, which is free because the stopped run left
    // none. The half-written store planted in staging must lose against the backup's.
    ASSERT_TRUE(CDataSetRestore(m_backup, m_user, keptFolder()).run(&error)) << error.toStdString();
    EXPECT_EQ(read(m_user + "/devices.db"), m_backupSet.value("devices.db"));
    EXPECT_FALSE(QFileInfo::exists(m_user + "/.vemba-restore"));
}

TEST_F(RestoreFixture, ArgumentsAreCheckedBeforeAnythingIsTouched)
{
    QDir().mkpath(home() + "/data/users/bob");
    QDir().mkpath(home() + "/elsewhere");
    // A link inside the users folder that leads outside it: its name looks right, its target does
    // not, and it must be refused.
    QFile::link(home() + "/elsewhere", home() + "/data/users/linked");
    struct SCase
    {
        QStringList arguments;
        bool bAccepted;
        QString program;
    };
    const QString users = home() + "/data/users";
    // A missing or empty third argument gives the default name, and bob/../alice/ resolves to
    // alice, which needs the bob folder to exist. Refused are folders that are not directly a
    // user's, a backup that is, holds or lies within the user folder, and program names with a
    // path in them.
    const SCase cases[] = {
        {{m_backup, m_user}, true, "Korvi"},
        {{m_backup, m_user, ""}, true, "Korvi"},
        {{m_backup, users + "/bob/../alice/", "Korvi"}, true, "Korvi"},
        {{m_backup, m_user, kStandin}, true, kStandin},
        {{m_backup}, false, {}},
        {{home() + "/missing", m_user}, false, {}},
        {{m_backup, home() + "/elsewhere"}, false, {}},
        {{m_backup, users + "/linked"}, false, {}},
        {{m_backup, users}, false, {}},
        {{m_backup, home() + "/data"}, false, {}},
        {{m_backup, m_user + "/maps"}, false, {}},
        {{m_backup, users + "/nobody"}, false, {}},
        {{m_user, m_user}, false, {}},
        {{home(), m_user}, false, {}},
        {{QFileInfo(home()).absolutePath(), m_user}, false, {}},
        {{m_user + "/maps", m_user}, false, {}},
        {{m_backup, m_user, "/bin/sh"}, false, {}},
        {{m_backup, m_user, "../../bin/sh"}, false, {}},
        {{m_backup, m_user, ".."}, false, {}},
    };
    for (const SCase& c : cases) {
        VembaRequest request;
        // The parser answers with the reason for a refusal, so an empty string means accepted;
        // only then are the fields of the request looked at.
        const QString refusal = ParseVembaArguments(c.arguments, &request);
        EXPECT_EQ(refusal.isEmpty(), c.bAccepted) << c.arguments.join(' ').toStdString();
        if (c.bAccepted) {
            EXPECT_EQ(request.programName, c.program);
            // The request carries canonical paths, so every accepted spelling of a folder must end
            // in the same text.
            EXPECT_EQ(request.userFolder, QFileInfo(m_user).canonicalFilePath());
            EXPECT_EQ(request.backupFolder, QFileInfo(m_backup).canonicalFilePath());
        }
    }
}

TEST_F(RestoreFixture, RefusedArgumentsEndTheProgramWithoutTouchingData)
{
    const QMap<QString, QByteArray> before = snapshot(home());
    // One case each for a user folder outside the data, a program given by its path, and a missing
    // user folder.
    const QStringList hostile[] = {
        {m_backup, home() + "/elsewhere", kStandin},
        {m_backup, m_user, QStringLiteral(KORVI_STANDIN)},
        {m_backup},
    };
    QDir().mkpath(home() + "/elsewhere");
    for (const QStringList& arguments : hostile) {
        QProcess vemba;
        vemba.start(QStringLiteral(VEMBA), arguments);
        ASSERT_TRUE(vemba.waitForFinished(60000));
        EXPECT_EQ(vemba.exitStatus(), QProcess::NormalExit);
        // Code 2 stands for refused arguments and is distinct from 1, which the dialog reports
        // when a restore did not happen.
        EXPECT_EQ(vemba.exitCode(), 2) << arguments.join(' ').toStdString();
    }
    QMap<QString, QByteArray> after = snapshot(home());
    EXPECT_EQ(after, before);
    EXPECT_FALSE(QFileInfo::exists(home() + "/korvi-restarted"));
}

TEST_F(RestoreFixture, ProgramThatDoesNotEndStopsTheRestoreWithANotice)
{
    // QApplication keeps references to argc and argv, so both are locals that live as long as it
    // does.
    int argc = 1;
    char name[] = "vemba_test";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    QProcess running;
    running.start(QStringLiteral(KORVI_STANDIN), {"hold", m_user + "/devices.db"});
    ASSERT_TRUE(running.waitForStarted(60000));
    // A started process may not yet be found under its name, so the lookup is repeated until it
    // succeeds. Without this the dialog could look too early and find nothing to wait for.
    ASSERT_TRUE(WaitFor([] { return Vemba::findProcessByName(kStandin) != 0; }, std::chrono::seconds(60)));
    // The name is matched exactly, letter case included.
    EXPECT_EQ(Vemba::findProcessByName(kStandin.toUpper()), 0);

    const QMap<QString, QByteArray> before = snapshot(m_user);
    Vemba dialog;
    dialog.setBackupPath(m_backup);
    dialog.setUserDataPath(m_user);
    dialog.setWaitLimit(1);
    dialog.show();
    // Nothing after this call asks for the restore, so the folders and the wait limit have to be
    // set before it.
    dialog.setAppName(kStandin);
    auto* label = dialog.findChild<QLabel*>("label");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), "Data is recovering, please wait a moment");
    ASSERT_TRUE(WaitFor(
        [&] {
            // The dialog lives in this thread, and its timers and texts advance only while events
            // are processed here.
            QApplication::processEvents();
            return label->text().contains("still running");
        },
        std::chrono::seconds(60)));
    EXPECT_EQ(dialog.exitCode(), 1);
    EXPECT_EQ(snapshot(m_user), before);

    // The operator is never left without the program.
    ASSERT_TRUE(
        WaitFor([&] { return QFileInfo::exists(home() + "/korvi-restarted"); }, std::chrono::seconds(60)));
    write(home() + "/release", "");
    ASSERT_TRUE(running.waitForFinished(60000));
}

TEST_F(RestoreFixture, TheProgramOfAnotherDataRootIsNotWaitedFor)
{
    int argc = 1;
    char name[] = "vemba_test";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    const QString otherRoot = home() + "/other-root";
    ASSERT_TRUE(QDir().mkpath(otherRoot));
    QProcess other;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("KORVI_HOME", otherRoot);
    other.setProcessEnvironment(environment);
    other.start(QStringLiteral(KORVI_STANDIN), {"hold", otherRoot + "/devices.db"});
    ASSERT_TRUE(other.waitForStarted(60000));
    ASSERT_TRUE(WaitFor([] { return Vemba::findProcessByName(kStandin) != 0; }, std::chrono::seconds(60)));
    EXPECT_EQ(Vemba::findProgram(kStandin), 0);

    Vemba dialog;
    dialog.setBackupPath(m_backup);
    dialog.setUserDataPath(m_user);
    dialog.setWaitLimit(3);
    dialog.show();
    dialog.setAppName(kStandin);
    ASSERT_TRUE(WaitFor(
        [&] {
            QApplication::processEvents();
            return QFileInfo::exists(home() + "/korvi-restarted");
        },
        std::chrono::seconds(60)));
    EXPECT_EQ(dialog.exitCode(), 0);
    EXPECT_EQ(read(m_user + "/devices.db"), m_backupSet.value("devices.db"));
    write(otherRoot + "/release", "");
    ASSERT_TRUE(other.waitForFinished(60000));
}

TEST_F(RestoreFixture, RestoreWaitsForTheProgramThenStartsItAgain)
{
    QProcess running;
    running.start(QStringLiteral(KORVI_STANDIN), {"hold", m_user + "/devices.db"});
    ASSERT_TRUE(running.waitForStarted(60000));
    ASSERT_TRUE(WaitFor([] { return Vemba::findProcessByName(kStandin) != 0; }, std::chrono::seconds(60)));
    QProcess vemba;
    vemba.start(QStringLiteral(VEMBA), {m_backup, m_user, kStandin});
    ASSERT_TRUE(vemba.waitForStarted(60000));
    QByteArray said;
    ASSERT_TRUE(WaitFor(
        [&] {
            // Waits at most 100 ms for output, which both paces the loop and lets QProcess read
            // without an event loop. The text is gathered because a message may arrive in pieces.
            vemba.waitForReadyRead(100);
            said += vemba.readAllStandardError();
            return said.contains("waiting for " + kStandin.toUtf8());
        },
        std::chrono::seconds(60)))
        << said.toStdString();
    // The program is released only after Vemba said that it waits. This order proves that the
    // restore did not start earlier.
    write(home() + "/release", "");
    ASSERT_TRUE(running.waitForFinished(60000));
    ASSERT_TRUE(vemba.waitForFinished(60000));
    EXPECT_EQ(vemba.exitCode(), 0) << (said + vemba.readAllStandardError()).toStdString();
    // The running program still saw its own data when it ended.
    EXPECT_EQ(read(home() + "/seen-at-exit"), m_userSet.value("devices.db"));
    EXPECT_EQ(read(m_user + "/devices.db"), m_backupSet.value("devices.db"));
    // The data it replaced is kept in a dated folder.
    const QStringList kept = QDir(home() + "/data/replaced").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // The fixture makes no replaced folder, so exactly one entry means one restore with one kept
    // set.
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(read(home() + "/data/replaced/" + kept[0] + "/devices.db"), m_userSet.value("devices.db"));
    ASSERT_TRUE(
        WaitFor([&] { return QFileInfo::exists(home() + "/korvi-restarted"); }, std::chrono::seconds(60)));
}

TEST_F(RestoreFixture, DamagedBackupIsRefusedAndTheProgramComesBack)
{
    int argc = 1;
    char name[] = "vemba_test";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    // Read before the first case, while the store is whole, since the second case needs a true
    // half of it.
    const QByteArray store = read(m_backup + "/devices.db");
    struct SCase
    {
        const char* file;
        QByteArray content;
    };
    // A store that is no database, one cut in half, a settings file with an unclosed section and a
    // list that breaks off. Each damages one file and leaves the others whole.
    const SCase cases[] = {
        {"devices.db", QByteArray("not a store ").repeated(100)},
        {"devices.db", store.left(store.size() / 2)},
        {"config.ini", "[Set\nname=x\n"},
        {"map.xml", "<set name=\"cut"},
    };
    for (const SCase& c : cases) {
        const QByteArray sound = read(m_backup + '/' + c.file);
        write(m_backup + '/' + c.file, c.content);
        // The mark of the case before would satisfy the last wait at once, so it is removed first.
        QFile::remove(home() + "/korvi-restarted");
        Vemba dialog;
        dialog.setBackupPath(m_backup);
        dialog.setUserDataPath(m_user);
        dialog.show();
        dialog.setAppName(kStandin);
        auto* label = dialog.findChild<QLabel*>("label");
        ASSERT_TRUE(label);
        ASSERT_TRUE(WaitFor(
            [&] {
                QApplication::processEvents();
                return label->text().contains("not restored");
            },
            std::chrono::seconds(60)))
            << c.file;
        EXPECT_TRUE(label->text().contains(c.file)) << label->text().toStdString();
        EXPECT_EQ(dialog.exitCode(), 1);
        EXPECT_EQ(snapshot(m_user), m_userSet) << c.file;
        // A refusal has to come before anything is moved, so not even the root of the kept sets
        // may exist.
        EXPECT_FALSE(QFileInfo::exists(home() + "/data/replaced")) << c.file;
        // The operator is left with the program, started again beside the notice.
        EXPECT_TRUE(
            WaitFor([&] { return QFileInfo::exists(home() + "/korvi-restarted"); }, std::chrono::seconds(60)))
            << c.file;
        // Puts the sound file back, so the next case again has just one damaged file and the
        // notice must name that one.
        write(m_backup + '/' + c.file, sound);
    }
}

TEST_F(RestoreFixture, RecordPlanServiceIsStoppedForTheRestoreAndStartedAgain)
{
    // The service of the administrator, whose initial password the store gets.
    m_user = home() + "/data/users/admin";
    // The whole folder is renamed, so the user's set stays as SetUp wrote it, under the new name.
    QDir().rename(home() + "/data/users/alice", m_user);
    // The fixture's hevlo.db is plain text and no store, so it is taken away before a real service
    // opens this folder.
    QFile::remove(m_user + "/hevlo.db");
    const QString config = home() + "/config.ini";
    // A new settings object for every look, because another process writes the file.
    const auto state = [&] { return CIniSettings(config).value("Hevlo/RunStatus").toInt(); };
    // This data set chooses no record drive, so the service runs saying it has none to record to.
    const auto running = [&] { return state() == Hevlo_RunType_Running_NoDisk; };
    // Whatever happens, no service of this test outlives it.
    const std::unique_ptr<void, std::function<void(void*)>> cleanUp(this, [&](void*) {
        // The pointer owns nothing: any non-null value makes its deleter run at the end of the
        // test, also after a failed assertion. It asks the service to stop, writes that out with
        // sync, waits up to 30 seconds and then kills what is left.
        CIniSettings stop(config);
        stop.setValue("Hevlo/RunStatus", int(Hevlo_RunType_Stop));
        stop.sync();
        if (!WaitFor([] { return Vemba::findService("admin") == 0; }, std::chrono::seconds(30))) {
            if (const qint64 pid = Vemba::findService("admin"))
                ::kill(pid_t(pid), SIGKILL);
        }
    });
    QProcess service;
    // Nobody reads its output while the test waits, so it must not fill a pipe.
    service.setProcessChannelMode(QProcess::ForwardedChannels);
    service.start(QStringLiteral(HEVLO), {"admin"});
    ASSERT_TRUE(service.waitForStarted(60000));
    service.write("qorvu\n");
    ASSERT_TRUE(service.waitForBytesWritten(60000));
    ASSERT_TRUE(WaitFor(running, std::chrono::seconds(60))) << state();
    ASSERT_NE(Vemba::findService("admin"), 0);
    EXPECT_EQ(Vemba::findService("alice"), 0);

    QProcess vemba;
    // The service Vemba starts again inherits its output, which nobody reads here once Vemba has ended.
    const QString log = home() + "/vemba.log";
    vemba.setStandardErrorFile(log);
    vemba.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    vemba.start(QStringLiteral(VEMBA), {m_backup, m_user, kStandin});
    ASSERT_TRUE(vemba.waitForStarted(60000));
    // As the backup page hands it on: the service's password for the start after the restore.
    vemba.write("qorvu\n");
    ASSERT_TRUE(vemba.waitForBytesWritten(60000));
    vemba.closeWriteChannel();
    // The service ends by itself here, asked by Vemba; its normal exit is checked below, which a
    // kill would not give.
    ASSERT_TRUE(service.waitForFinished(60000));
    ASSERT_TRUE(vemba.waitForFinished(60000));
    const QString said = QString::fromLocal8Bit(read(log));
    EXPECT_EQ(vemba.exitCode(), 0) << said.toStdString();
    EXPECT_EQ(service.exitStatus(), QProcess::NormalExit);
    // Stopped before anything was swapped.
    const qsizetype stopped = said.indexOf("stopping the record plan service");
    ASSERT_GE(stopped, 0) << said.toStdString();
    // A missing "runRestore" gives -1 and fails too, because stopped is at least 0 by now.
    EXPECT_LT(stopped, said.indexOf("runRestore")) << said.toStdString();
    // The service opens the restored store again at once, so its rows are compared, not its bytes.
    EXPECT_EQ(groupNames(m_user + "/devices.db"), QStringList{"backup devices.db"});

    // Started again, logged in with the password it was handed.
    EXPECT_TRUE(
        WaitFor([&] { return Vemba::findService("admin") != 0 && running(); }, std::chrono::seconds(60)))
        << state();
    EXPECT_TRUE(
        WaitFor([&] { return QFileInfo::exists(home() + "/korvi-restarted"); }, std::chrono::seconds(60)));
}
