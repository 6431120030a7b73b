#include "Vemba.h"
#include "CDataSetRestore.h"
#include "VembaRequest.h"

#include "FileTree.h"
#include "TempHome.h"
#include "WaitFor.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>

namespace {

const QString kStandin = QFileInfo(QStringLiteral(KORVI_STANDIN)).fileName();

void write(const QString& path, const QByteArray& content)
{
    ASSERT_TRUE(FileTree::write(path, content)) << path.toStdString();
}

using FileTree::read;
using FileTree::snapshot;

// A user's data folder and a backup of it under a fresh home.
class RestoreFixture : public TempHome
{
protected:
    void SetUp() override
    {
        TempHome::SetUp();
        m_user = home() + "/data/users/alice";
        m_backup = home() + "/backup";
        for (const char* name : {"devices.db", "config.ini", "map.xml", "maps/floor.png"})
            write(m_user + '/' + name, QByteArray("current ") + name);
        write(m_user + "/notes.txt", "kept");
        write(m_user + "/hevlo.db", "not in the backup");
        write(m_user + "/maps/sketch.txt", "other type");
        write(m_user + "/maps/old/keep.png", "subfolder");
        for (const char* name : {"devices.db", "config.ini", "map.xml", "maps/hall.jpg", "maps/yard.BMP"})
            write(m_backup + '/' + name, QByteArray("backup ") + name);
        write(m_backup + "/readme.txt", "not part of the data set");
    }

    QString m_user;
    QString m_backup;
};

// Copies a part of its second file and then fails, as a restore stopped mid-copy would.
class StoppingRestore : public CDataSetRestore
{
public:
    using CDataSetRestore::CDataSetRestore;

protected:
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
    int m_nCopies = 0;
};

} // namespace

TEST_F(RestoreFixture, BackupReplacesItsFilesAndTheMapsFolderKeepsOnlyItsPictures)
{
    QString error;
    ASSERT_TRUE(CDataSetRestore(m_backup, m_user).run(&error)) << error.toStdString();
    const QMap<QString, QByteArray> expected{
        {"devices.db", "backup devices.db"},
        {"config.ini", "backup config.ini"},
        {"map.xml", "backup map.xml"},
        {"notes.txt", "kept"},
        {"hevlo.db", "not in the backup"},
        {"maps/hall.jpg", "backup maps/hall.jpg"},
        {"maps/yard.BMP", "backup maps/yard.BMP"},
        {"maps/old/keep.png", "subfolder"},
    };
    EXPECT_EQ(snapshot(m_user), expected);
}

TEST_F(RestoreFixture, BackupWithoutMapsLeavesTheMapsFolderAlone)
{
    QDir(m_backup + "/maps").removeRecursively();
    const QMap<QString, QByteArray> before = snapshot(m_user + "/maps");
    QString error;
    ASSERT_TRUE(CDataSetRestore(m_backup, m_user).run(&error)) << error.toStdString();
    EXPECT_EQ(snapshot(m_user + "/maps"), before);
    EXPECT_EQ(read(m_user + "/devices.db"), "backup devices.db");
}

TEST_F(RestoreFixture, RestoreStoppedMidCopyLeavesTheDataSetAsItWas)
{
    const QMap<QString, QByteArray> before = snapshot(m_user);
    QString error;
    EXPECT_FALSE(StoppingRestore(m_backup, m_user).run(&error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(snapshot(m_user), before);

    // What a killed restore left in its staging folder never reaches the data set.
    write(m_user + "/.vemba-restore/new/devices.db", "half");
    ASSERT_TRUE(CDataSetRestore(m_backup, m_user).run(&error)) << error.toStdString();
    EXPECT_EQ(read(m_user + "/devices.db"), "backup devices.db");
    EXPECT_FALSE(QFileInfo::exists(m_user + "/.vemba-restore"));
}

TEST_F(RestoreFixture, ArgumentsAreCheckedBeforeAnythingIsTouched)
{
    QDir().mkpath(home() + "/data/users/bob");
    QDir().mkpath(home() + "/elsewhere");
    QFile::link(home() + "/elsewhere", home() + "/data/users/linked");
    struct SCase
    {
        QStringList arguments;
        bool bAccepted;
        QString program;
    };
    const QString users = home() + "/data/users";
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
        {{m_backup, m_user, "/bin/sh"}, false, {}},
        {{m_backup, m_user, "../../bin/sh"}, false, {}},
        {{m_backup, m_user, ".."}, false, {}},
    };
    for (const SCase& c : cases) {
        VembaRequest request;
        const QString refusal = ParseVembaArguments(c.arguments, &request);
        EXPECT_EQ(refusal.isEmpty(), c.bAccepted) << c.arguments.join(' ').toStdString();
        if (c.bAccepted) {
            EXPECT_EQ(request.programName, c.program);
            EXPECT_EQ(request.userFolder, QFileInfo(m_user).canonicalFilePath());
            EXPECT_EQ(request.backupFolder, QFileInfo(m_backup).canonicalFilePath());
        }
    }
}

TEST_F(RestoreFixture, RefusedArgumentsEndTheProgramWithoutTouchingData)
{
    const QMap<QString, QByteArray> before = snapshot(home());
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
        EXPECT_EQ(vemba.exitCode(), 2) << arguments.join(' ').toStdString();
    }
    QMap<QString, QByteArray> after = snapshot(home());
    EXPECT_EQ(after, before);
    EXPECT_FALSE(QFileInfo::exists(home() + "/korvi-restarted"));
}

TEST_F(RestoreFixture, ProgramThatDoesNotEndStopsTheRestoreWithANotice)
{
    int argc = 1;
    char name[] = "vemba_test";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    QProcess running;
    running.start(QStringLiteral(KORVI_STANDIN), {"hold", m_user + "/devices.db"});
    ASSERT_TRUE(running.waitForStarted(60000));
    ASSERT_TRUE(WaitFor([] { return Vemba::findProcessByName(kStandin) != 0; }, std::chrono::seconds(60)));
    // The name is matched exactly, letter case included.
    EXPECT_EQ(Vemba::findProcessByName(kStandin.toUpper()), 0);

    const QMap<QString, QByteArray> before = snapshot(m_user);
    Vemba dialog;
    dialog.setBackupPath(m_backup);
    dialog.setUserDataPath(m_user);
    dialog.setWaitLimit(1);
    dialog.show();
    dialog.setAppName(kStandin);
    auto* label = dialog.findChild<QLabel*>("label");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), "Data is recovering, please wait a moment");
    ASSERT_TRUE(WaitFor(
        [&] {
            QApplication::processEvents();
            return label->text().contains("still running");
        },
        std::chrono::seconds(60)));
    EXPECT_EQ(dialog.exitCode(), 1);
    EXPECT_EQ(snapshot(m_user), before);

    write(home() + "/release", "");
    ASSERT_TRUE(running.waitForFinished(60000));
    EXPECT_FALSE(QFileInfo::exists(home() + "/korvi-restarted"));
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
            vemba.waitForReadyRead(100);
            said += vemba.readAllStandardError();
            return said.contains("waiting for " + kStandin.toUtf8());
        },
        std::chrono::seconds(60)))
        << said.toStdString();
    write(home() + "/release", "");
    ASSERT_TRUE(running.waitForFinished(60000));
    ASSERT_TRUE(vemba.waitForFinished(60000));
    EXPECT_EQ(vemba.exitCode(), 0) << (said + vemba.readAllStandardError()).toStdString();
    // The running program still saw its own data when it ended.
    EXPECT_EQ(read(home() + "/seen-at-exit"), "current devices.db");
    EXPECT_EQ(read(m_user + "/devices.db"), "backup devices.db");
    ASSERT_TRUE(
        WaitFor([&] { return QFileInfo::exists(home() + "/korvi-restarted"); }, std::chrono::seconds(60)));
}
