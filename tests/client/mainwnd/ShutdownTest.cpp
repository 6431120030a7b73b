/*
 * Runs two helper programs as child processes and checks that each ends by itself with exit code
 * 0, one after its main window is closed during start-up, the other after a signal. The config
 * files are written into the child's home before it starts, and the child's printed "operator:"
 * lines tell how far it got. After a signal the test also reads what the child left on disk: the
 * logout record, the settings and the saved live view. A child that outlives its time bound is
 * killed, so a hang becomes a failed check.
 */
#include "WidgetTestKit.h"

#include "WaitFor.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <gtest/gtest.h>

#include <csignal>

namespace {

// The program with a hung shutdown would run forever; this only bounds a failing run.
constexpr int kEndBoundMs = 60000;

class Shutdown : public WidgetTest
{};

TEST_F(Shutdown, ClosingTheMainWindowBeforeTheStartUpHasFinishedEndsTheProgram)
{
    QFile config(home() + QStringLiteral("/config.ini"));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write("[GUI]\nshowwizard=false\n");
    config.close();
    QProcess korvi;
    korvi.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    korvi.start(QStringLiteral(CLOSE_AT_STARTUP), {});
    ASSERT_TRUE(korvi.waitForStarted());
    const bool ended = korvi.waitForFinished(kEndBoundMs);
    // A killed child reports CrashExit, so the exit status check below fails along with the one on
    // ended.
    if (!ended) {
        korvi.kill();
        korvi.waitForFinished();
    }
    // Shows that the window really was closed, so a program that ended early for another reason
    // does not pass.
    EXPECT_TRUE(korvi.readAllStandardOutput().contains("operator: closed\n"));
    EXPECT_TRUE(ended) << "the program kept running after its main window was closed";
    EXPECT_EQ(korvi.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(korvi.exitCode(), 0);
}

void WriteFile(const QString& path, const QByteArray& content)
{
    // Sections 0 to -2 are the path without its last part: "/r/data/config.ini" gives "/r/data".
    QDir().mkpath(path.section(QLatin1Char('/'), 0, -2));
    QFile file(path);
    // A failed ASSERT leaves only this helper; the calling test goes on with its next line.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// Operation records of the sub-type in the user's logs.db.
int CountOperations(const QString& logsDb, int subType)
{
    // Stays -1 when the database cannot be opened or the query fails, which keeps that apart from
    // 0 records.
    int count = -1;
    {
        // The inner block destroys the query and the connection object before removeDatabase,
        // which needs the connection to be out of use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
        db.setDatabaseName(logsDb);
        QSqlQuery query(db);
        if (db.open() &&
            query.prepare(QStringLiteral("select count(*) from operateLogInfo where SubLogType = ?"))) {
            query.addBindValue(subType);
            if (query.exec() && query.next())
                count = query.value(0).toInt();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("check"));
    return count;
}

TEST_F(Shutdown, ASignalEndsTheProgramThroughItsShutdown)
{
    constexpr int kLogout = 2;
    struct SCase
    {
        const char* name;
        int signal;
        QStringList arguments;
        // The line the child prints once it is in the state in which the signal is to reach it.
        QByteArray said;
    };
    const SCase cases[] = {
        {"SIGTERM at the main window", SIGTERM, {}, "operator: ready\n"},
        {"SIGINT while the close question is open", SIGINT, {QStringLiteral("ask")}, "operator: asked\n"}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // One root per signal number, so the second case cannot pass on the records and files the
        // first one left.
        const QString root = home() + QLatin1Char('/') + QString::number(c.signal);
        const QString user = root + QStringLiteral("/data/users/admin");
        WriteFile(root + QStringLiteral("/config.ini"), "[GUI]\nshowwizard=false\n");
        WriteFile(user + QStringLiteral("/config.ini"), "[Monitor]\nResumePreview=true\n");
        QProcess korvi;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KORVI_HOME"), root);
        korvi.setProcessEnvironment(env);
        korvi.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        korvi.start(QStringLiteral(END_BY_SIGNAL), c.arguments);
        ASSERT_TRUE(korvi.waitForStarted());
        QByteArray said;
        const bool ready = WaitFor(
            [&] {
                korvi.waitForReadyRead(100);
                said += korvi.readAllStandardOutput();
                // Output may come in pieces, so it is gathered. A child that has died ends the
                // wait at once, which is why the text is checked again below.
                return said.contains(c.said) || korvi.state() == QProcess::NotRunning;
            },
            std::chrono::milliseconds(kEndBoundMs));
        ASSERT_TRUE(ready && said.contains(c.said)) << said.constData();

        ASSERT_EQ(::kill(pid_t(korvi.processId()), c.signal), 0);
        const bool ended = korvi.waitForFinished(kEndBoundMs);
        if (!ended) {
            korvi.kill();
            korvi.waitForFinished();
        }
        EXPECT_TRUE(ended) << "the program kept running after the signal";
        EXPECT_EQ(korvi.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(korvi.exitCode(), 0);
        // Exactly one record: a logout written twice fails just as a missing one does.
        EXPECT_EQ(CountOperations(user + QStringLiteral("/logs.db"), kLogout), 1) << "no logout record";
        QFile settings(root + QStringLiteral("/config.ini"));
        ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
        // The file written above holds only showwizard, so this key must come from the child.
        EXPECT_TRUE(settings.readAll().contains("windowstatus=")) << "the settings were not saved";
        EXPECT_TRUE(QFile::exists(user + QStringLiteral("/preview.xml"))) << "the live view was not saved";
    }
}

} // namespace
