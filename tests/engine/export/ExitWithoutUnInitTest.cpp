// A host that ends without Olvar_Client_UnInit must end normally, with no sanitizer report: the engine's
// threads must not outlive the globals and application object they use.
#include "TempHome.h"

#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct SExitCase
{
    const char* clientType;
    const char* application;
    const char* ending;
    const char* when;
};

std::ostream& operator<<(std::ostream& out, const SExitCase& c)
{
    return out << c.clientType << ' ' << c.application << ' ' << c.ending << ' ' << c.when;
}

class ExitWithoutUnInitTest : public TempHome, public ::testing::WithParamInterface<SExitCase>
{};

TEST_P(ExitWithoutUnInitTest, HostEndsCleanly)
{
    const SExitCase& c = GetParam();
    QProcess host;
    host.setProcessChannelMode(QProcess::MergedChannels);
    host.start(QStringLiteral(EXIT_HOST_PROGRAM), {c.clientType, c.application, c.ending, c.when});
    ASSERT_TRUE(host.waitForStarted(10000));
    ASSERT_TRUE(host.waitForFinished(60000));
    const QString output = QString::fromLocal8Bit(host.readAll());
    EXPECT_EQ(host.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(host.exitCode(), 0) << output.toStdString();
    EXPECT_FALSE(output.contains(QLatin1String("Sanitizer"))) << output.toStdString();
    EXPECT_FALSE(output.contains(QLatin1String("runtime error"))) << output.toStdString();
}

// The record plan service runs the most threads; "loading" ends while the login still opens the stores.
INSTANTIATE_TEST_SUITE_P(
    Hosts, ExitWithoutUnInitTest,
    ::testing::Values(SExitCase{"1", "none", "return", "loaded"}, SExitCase{"1", "none", "exit", "loaded"},
                      SExitCase{"1", "core", "return", "loaded"}, SExitCase{"1", "gui", "exit", "loaded"},
                      SExitCase{"1", "core", "return", "loading"},
                      SExitCase{"0", "none", "return", "loading"}, SExitCase{"0", "core", "exit", "loading"},
                      SExitCase{"0", "gui", "return", "loaded"}));

} // namespace
