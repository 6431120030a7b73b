// Korvi and the programs beside it answer --help and --version on a terminal without a display.
#include "TempHome.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace {

class CommandLine : public TempHome
{};

// Starts from the test's own environment and removes what Qt uses to find a screen.
// QT_QPA_PLATFORM goes too, because a test run set to "offscreen" would hide a program that needs
// a display.
QProcessEnvironment WithoutDisplay()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    return env;
}

TEST_F(CommandLine, HelpAndVersionExitZeroWithTheirTextAndNeedNoDisplay)
{
    struct Case
    {
        const char* program;
        const char* argument;
        // Fragments that must occur somewhere in the output, so the rest of the wording is free to
        // change.
        QStringList expected;
    };
    const Case cases[] = {
        {KORVI_PROGRAM, "--help", {"Usage: Korvi [options]", "--version", "KORVI_HOME", "QT_LOGGING_RULES"}},
        {KORVI_PROGRAM, "-h", {"Usage: Korvi [options]"}},
        {KORVI_PROGRAM, "--version", {"Korvi V"}},
        {HEVLO_PROGRAM, "--help", {"Usage: Hevlo <user name>", "standard input", "Hevlo/RunStatus"}},
        {OLVAR_HOST_PROGRAM, "--help", {"olvar_host [options]", "--device", "--work-dir"}},
        {DEVSIM_PROGRAM,
         "--help",
         {"Usage: devsim DEVICE_LIST_FILE", "discovery=", "address=", "name=", "type=0..5",
          "channels=", "user="}},
    };
    const QProcessEnvironment env = WithoutDisplay();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " " + c.argument);
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(QString::fromUtf8(c.program), {QString::fromLatin1(c.argument)});
        ASSERT_TRUE(process.waitForFinished(60000));
        // A crashed process has no meaningful exit code, so the way it ended is checked first.
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0);
        const QString out = QString::fromUtf8(process.readAllStandardOutput());
        for (const QString& text : c.expected)
            EXPECT_TRUE(out.contains(text)) << text.toStdString() << " missing from:\n" << out.toStdString();
        // An empty error stream also rules out warnings from Qt about a missing display.
        EXPECT_EQ(process.readAllStandardError(), QByteArray());
    }
}

TEST_F(CommandLine, AnArgumentThatIsNeitherKorvisNorQtsIsNamedWithTheUsageInsteadOfStarting)
{
    const struct
    {
        QStringList arguments;
        const char* named;
    } cases[] = {
        {{QStringLiteral("--bogus")}, "'--bogus'"},
        {{QStringLiteral("-x")}, "'-x'"},
        {{QStringLiteral("somefile")}, "'somefile'"},
        // Qt's options pass, and what follows them is still checked.
        {{QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("--bogus")}, "'--bogus'"},
        {{QStringLiteral("-style=fusion"), QStringLiteral("--reverse"), QStringLiteral("-stylish")},
         "'-stylish'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        QProcess process;
        process.setProcessEnvironment(WithoutDisplay());
        process.start(QStringLiteral(KORVI_PROGRAM), c.arguments);
        ASSERT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        // Code 2 sets a wrong command line apart from the 0 of a help or version request.
        EXPECT_EQ(process.exitCode(), 2);
        const QString errors = QString::fromUtf8(process.readAllStandardError());
        // The message has to be the very first output; a complaint about the display before it
        // would mean that the program had begun to start.
        EXPECT_TRUE(errors.startsWith(QStringLiteral("Korvi: unknown option ") + QLatin1String(c.named)))
            << errors.toStdString();
        EXPECT_TRUE(errors.contains(QStringLiteral("Usage: Korvi [options]"))) << errors.toStdString();
        // The usage goes to the error stream here, so standard output stays empty for whoever
        // reads it.
        EXPECT_EQ(process.readAllStandardOutput(), QByteArray());
    }
}

} // namespace
