#include "CIniSettings.h"
#include "OlvarClient.h"
#include "TempHome.h"
#include "WaitFor.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

#include <csignal>
#include <memory>

using namespace std::chrono_literals;

namespace {
constexpr int kStopValue = 7;
constexpr int kLoginFailed = 3;
constexpr int kRunningNoPower = 4;
constexpr int kRunning = 5;
constexpr int kRecordRight = 9;
const char* const kAdminPassword = "qorvu";

class HevloProcessTest : public TempHome
{
protected:
    void SetUp() override
    {
        TempHome::SetUp();
        static int argc = 1;
        static char name[] = "hevlo_tests";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance())
            m_app = std::make_unique<QCoreApplication>(argc, argv);
    }

    void TearDown() override
    {
        if (m_hevlo.state() != QProcess::NotRunning) {
            m_hevlo.kill();
            m_hevlo.waitForFinished(5000);
        }
        if (m_bEngine)
            Olvar_Client_UnInit();
        TempHome::TearDown();
    }

    void start(const QStringList& arguments, const QByteArray& input)
    {
        m_hevlo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_hevlo.start(QStringLiteral(HEVLO_PROGRAM), arguments);
        ASSERT_TRUE(m_hevlo.waitForStarted(10000));
        // No event loop runs here, so the password is pushed out before the pipe closes.
        m_hevlo.write(input);
        if (!input.isEmpty())
            m_hevlo.waitForBytesWritten(5000);
        m_hevlo.closeWriteChannel();
    }

    CIniSettings config() const { return CIniSettings(home() + QStringLiteral("/config.ini")); }
    int runStatus() const { return config().value(QStringLiteral("Hevlo/RunStatus"), -1).toInt(); }
    void setRunStatus(int value)
    {
        CIniSettings ini = config();
        ini.setValue(QStringLiteral("HEVLO/runstatus"), value);
        ASSERT_TRUE(ini.sync());
    }

    bool waitForState(int state)
    {
        return WaitFor([&] { return runStatus() == state; }, 60s);
    }

    // Stops on the key and checks that the service ended cleanly and said so.
    void stopThroughKey()
    {
        setRunStatus(kStopValue);
        ASSERT_TRUE(m_hevlo.waitForFinished(30000)) << "no stop after the key asked for it";
        EXPECT_EQ(m_hevlo.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(m_hevlo.exitCode(), 0);
        EXPECT_EQ(runStatus(), kStopValue);
    }

    // Prepares the user's data the way the desktop program would, through this process's own engine.
    void loginAsAdmin()
    {
        ASSERT_EQ(Olvar_Client_Init(nullptr, nullptr, nullptr, OlvarClientType_Korvi), 0);
        m_bEngine = true;
        ASSERT_EQ(Olvar_Client_UserLogin("admin", kAdminPassword, Account_Local, nullptr), 1);
    }

    void closeEngine()
    {
        Olvar_Client_UnInit();
        m_bEngine = false;
    }

    std::unique_ptr<QCoreApplication> m_app;
    QProcess m_hevlo;
    bool m_bEngine = false;
};

struct BadStart
{
    const char* name;
    QStringList arguments;
    QByteArray input;
    int exitCode;
    int state; // -1: the key is left alone
};

void PrintTo(const BadStart& c, std::ostream* os)
{
    *os << c.name;
}

class HevloBadStartTest : public HevloProcessTest, public ::testing::WithParamInterface<BadStart>
{};

TEST_P(HevloBadStartTest, EndsAtOnceAndSaysWhy)
{
    const BadStart& c = GetParam();
    start(c.arguments, c.input);
    ASSERT_TRUE(m_hevlo.waitForFinished(30000));
    EXPECT_EQ(m_hevlo.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(m_hevlo.exitCode(), c.exitCode);
    EXPECT_EQ(runStatus(), c.state);
    EXPECT_FALSE(QFileInfo::exists(home() + QStringLiteral("/evil"))) << "a name became a folder";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HevloBadStartTest,
    ::testing::Values(BadStart{"NoArguments", {}, "", 2, -1},
                      BadStart{"PasswordOnCommandLine", {"admin", kAdminPassword}, "", 2, -1},
                      BadStart{"NoLoggedInUser", {""}, "\n", 1, kLoginFailed},
                      BadStart{"NameLeavesItsFolder", {"../evil"}, "x\n", 1, kLoginFailed},
                      BadStart{"UnknownUser", {"nobody"}, "x\n", 1, kLoginFailed},
                      BadStart{"WrongPassword", {"admin"}, "wrong\n", 1, kLoginFailed},
                      BadStart{"OverlongPassword", {"admin"}, QByteArray(200, 'p'), 1, kLoginFailed}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HevloProcessTest, RunsForTheUserUntilTheKeyAsksItToStop)
{
    // A stop value left from the last run is not a stop request for this one.
    setRunStatus(kStopValue);
    start({QStringLiteral("admin")}, QByteArray(kAdminPassword) + "\n");
    ASSERT_TRUE(waitForState(kRunning));
    EXPECT_EQ(m_hevlo.state(), QProcess::Running);
    EXPECT_TRUE(QFileInfo::exists(home() + QStringLiteral("/data/users/admin/hevlo.db")))
        << "running only once the user's record plan is loaded";
    stopThroughKey();
}

TEST_F(HevloProcessTest, TerminationSignalStopsItCleanly)
{
    start({QStringLiteral("admin")}, QByteArray(kAdminPassword) + "\n");
    ASSERT_TRUE(waitForState(kRunning));
    ::kill(pid_t(m_hevlo.processId()), SIGTERM);
    ASSERT_TRUE(m_hevlo.waitForFinished(30000));
    EXPECT_EQ(m_hevlo.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(m_hevlo.exitCode(), 0);
    EXPECT_EQ(runStatus(), kStopValue);
}

TEST_F(HevloProcessTest, UserWithoutTheRecordRightRunsWithoutPower)
{
    loginAsAdmin();
    ASSERT_GT(Olvar_Client_AddUser("viewer", "seen", 0xFFFF & ~(1 << kRecordRight)), 0);
    closeEngine();

    start({QStringLiteral("viewer")}, "seen\n");
    ASSERT_TRUE(waitForState(kRunningNoPower));
    EXPECT_EQ(m_hevlo.state(), QProcess::Running);
    stopThroughKey();
}

} // namespace
