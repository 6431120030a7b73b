#include "app/CrashHandling.h"
#include "core/CAppVersionInfo.h"

#include "TempHome.h"
#include "WaitFor.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <sys/prctl.h>
#include <sys/wait.h>

#include <cerrno>
#include <csignal>

namespace {

QByteArray ReadAll(const QString& path)
{
    // A file that cannot be opened reads as empty, so a missing dump shows up as a failed
    // comparison in the caller.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class CrashHandling : public TempHome
{
protected:
    // Runs the crash child to its end with the stand-in report program.
    void crash(QProcess& process, const char* how)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The tests look for the dump and the recorded arguments under this same directory, so the
        // child must be pointed at it.
        env.insert(QStringLiteral("KORVI_HOME"), home());
        // The sanitizers' own handlers would otherwise report first.
        env.insert(QStringLiteral("ASAN_OPTIONS"),
                   "handle_segv=0:handle_abort=0:handle_sigfpe=0:handle_sigbus=0:handle_sigill=0");
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(CRASH_CHILD),
                      {QString::fromLatin1(how), QStringLiteral(ZODREL_STANDIN)});
        // A fatal assertion leaves only this helper, not the test that called it, which is why the
        // callers ask HasFatalFailure() before they go on.
        ASSERT_TRUE(process.waitForFinished(60000)) << how;
    }
};

TEST_F(CrashHandling, ACrashWritesItsFileAndStartsTheReportWithSevenArguments)
{
    const QString child = QStringLiteral(CRASH_CHILD);
    const VersionInfo version =
        CAppVersionInfo::ReadVersionFile(QFileInfo(child).absolutePath() + "/version.txt", "info");
    ASSERT_FALSE(version.version.isEmpty());
    const QString dump = home() + QStringLiteral("/CrashDumpFile.dmp");
    const QString recorded = home() + QStringLiteral("/zodrel-args");

    const std::pair<const char*, int> crashes[] = {
        {"segv", SIGSEGV}, {"abort", SIGABRT}, {"fpe", SIGFPE}, {"at-exit", SIGSEGV}};
    for (const auto& [how, signal] : crashes) {
        // Both files go before each crash: a leftover from the previous round would satisfy the
        // checks, and the wait below takes the mere existence of the recorded file as its sign.
        QFile::remove(dump);
        QFile::remove(recorded);
        QProcess process;
        crash(process, how);
        if (HasFatalFailure())
            return;
        // NormalExit with 255 means that the process left through an exit call; a signal that
        // killed it would give CrashExit.
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << how;
        EXPECT_EQ(process.exitCode(), 255) << how;

        // The code is the signal number in hex without padding, so SIGSEGV, 11 on Linux, is
        // expected as 0xb.
        const QByteArray code = "Exception Code:0x" + QByteArray::number(signal, 16);
        // Each crash writes the file anew.
        EXPECT_TRUE(ReadAll(dump).startsWith(code + "\nException Address:0x")) << ReadAll(dump).constData();

        // The report program can outlive the child, so its file may appear after the child has
        // ended.
        ASSERT_TRUE(WaitFor([&] { return QFileInfo::exists(recorded); }, std::chrono::seconds(60))) << how;
        // The recorded arguments are separated by zero bytes with one more at the end; without
        // chopping that last byte, split would give an extra empty entry.
        const QList<QByteArray> args = ReadAll(recorded).chopped(1).split('\0');
        ASSERT_EQ(args.size(), 7) << how;
        EXPECT_EQ(args[0], QFile::encodeName(child));
        EXPECT_EQ(args[1], "crash_child");
        EXPECT_EQ(args[2], "20");
        EXPECT_EQ(args[3], version.version.toUtf8());
        EXPECT_EQ(args[4], QByteArray::number(version.nSVNVerNo));
        EXPECT_EQ(args[5], version.releaseDateTime.toString("yyyyMMdd").toUtf8());
        EXPECT_TRUE(args[6].startsWith(code + "\nException Address:0x")) << args[6].constData();
        EXPECT_TRUE(args[6].contains("\nParam:0x")) << args[6].constData();
    }
}

TEST_F(CrashHandling, TwoThreadsFaultingTogetherGiveOneReport)
{
    constexpr int kRuns = 5;
    // The report programs the crashed child starts are orphaned when it ends and come to this process,
    // which counts them; every one was started before the child ended.
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    for (int run = 0; run < kRuns; ++run) {
        SCOPED_TRACE(run);
        QProcess process;
        crash(process, "two-threads");
        if (HasFatalFailure())
            break;
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << "a fault ended the process unreported";
        EXPECT_EQ(process.exitCode(), 255);
        int reports = 0;
        int status = 0;
        // QProcess has already reaped the child itself, so what waitpid collects here are the
        // adopted report programs. It blocks while one still runs and fails for good when none is
        // left; an interrupted wait is simply repeated.
        for (;;) {
            if (::waitpid(-1, &status, 0) > 0)
                ++reports;
            else if (errno != EINTR)
                break;
        }
        EXPECT_EQ(reports, 1);
        EXPECT_TRUE(
            ReadAll(home() + QStringLiteral("/CrashDumpFile.dmp")).startsWith("Exception Code:0xb\n"));
    }
    ::prctl(PR_SET_CHILD_SUBREAPER, 0);
}

TEST(CrashReportArguments, FollowTheVersionRecord)
{
    // These are the first six arguments; the crash text makes the seventh. The second is the
    // program's file name without its extension, and the date 3 February 2026 becomes 20260203.
    VersionInfo version;
    version.version = QStringLiteral("V2.1.3.4.5678");
    version.nSVNVerNo = 5678;
    version.releaseDateTime = QDateTime(QDate(2026, 2, 3), QTime());
    EXPECT_EQ(CrashReportArguments(QStringLiteral("/opt/korvi/Korvi"), version),
              (QList<QByteArray>{"/opt/korvi/Korvi", "Korvi", "20", "V2.1.3.4.5678", "5678", "20260203"}));
    // Without version data the count stays the same.
    EXPECT_EQ(CrashReportArguments(QStringLiteral("/opt/korvi/Korvi.exe"), VersionInfo{}),
              (QList<QByteArray>{"/opt/korvi/Korvi.exe", "Korvi", "20", "", "0", ""}));
}
