/*
 * Runs the host program end to end and judges it by its exit code, its printed lines, and what the
 * simulators and the work folder recorded. SetUp brings up the devices and the cloud server and
 * writes the server's port to the settings before a run starts. RunHost passes the arguments and
 * passwords and keeps the output in m_output, which Lines then searches by regular expression. The
 * tests cover a full operator run, windows opened ahead of their devices, a run whose steps fail,
 * and refused arguments.
 */
#include "CCloudSim.h"
#include "CIniSettings.h"
#include "DevsimTestKit.h"
#include "TempHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace {

constexpr int kDevices = 2;
constexpr int kWindows = 4;
// Limit for one whole run, in milliseconds; RunHost kills a host that is still going after it.
constexpr int kRunLimitMs = 100000;
constexpr char kAdminPassword[] = "qorvu";

// The host program run as its own process against simulated devices and a cloud account server,
// as run.sh runs it; what it prints is all the test sees of the engine.
class HostScenarioTest : public TempHome
{
protected:
    void SetUp() override
    {
        TempHome::SetUp();
        // QCoreApplication keeps a reference to argc and uses argv for as long as it lives, so
        // these must outlast SetUp.
        static int argc = 1;
        static char name[] = "engine_host_tests";
        static char* argv[] = {name, nullptr};
        m_app = std::make_unique<QCoreApplication>(argc, argv);
        m_sim = StartDevSim(kDevices, [](int, DevsimDeviceConfig& c) {
            c.recordFiles = 4;
            c.rebootMs = 300;
            c.upgradeStepMs = 10;
        });
        ASSERT_TRUE(m_sim);
        m_cloud.addAccount("alice", "cloudpw");
        ASSERT_TRUE(m_cloud.start());
        // The port is read after the server has started, and the file must be written out before
        // the host, a separate process, is launched.
        CIniSettings settings(home() + "/config.ini");
        settings.setValue("Cloud/ServerPort", m_cloud.port());
        ASSERT_TRUE(settings.sync());
    }

    // Undoes SetUp in reverse order, with the temporary home last.
    void TearDown() override
    {
        m_cloud.stop();
        m_sim.reset();
        m_app.reset();
        TempHome::TearDown();
    }

    // Gives two arguments per device, the option and then address:port, so two devices make a list
    // of four.
    QStringList DeviceArguments() const
    {
        QStringList args;
        for (int i = 0; i < kDevices; ++i)
            args << "--device"
                 << QString("%1:%2")
                        .arg(QString::fromStdString(m_sim->DeviceAddress(i)))
                        .arg(m_sim->DevicePort(i));
        return args;
    }

    // Runs the host with the passwords on its standard input; its exit code, or -1 when it did not end.
    int RunHost(const QStringList& args, const QByteArray& input)
    {
        QProcess host;
        // Puts standard error into the same stream as standard output, so m_output holds both and
        // Lines can search either.
        host.setProcessChannelMode(QProcess::MergedChannels);
        host.start(OLVAR_HOST_PATH, args);
        if (!host.waitForStarted())
            return -1;
        host.write(input);
        // The host sees the end of its input after the last password, so reading further cannot
        // leave it waiting.
        host.closeWriteChannel();
        const bool ended = host.waitForFinished(kRunLimitMs);
        // Read before the time-out is handled, so the partial output of a host that hangs is still
        // there for the failure message.
        m_output = QString::fromLocal8Bit(host.readAll());
        if (!ended) {
            host.kill();
            host.waitForFinished();
            return -1;
        }
        // A crash also gives -1, which keeps it apart from the exit codes the host chooses itself:
        // 0, 1 and 2 in these tests.
        return host.exitStatus() == QProcess::NormalExit ? host.exitCode() : -1;
    }

    QStringList Lines(const QString& pattern) const
    {
        // With the multiline option ^ and $ match at each line rather than only at the ends of the
        // whole output. Only the matched part is returned, so a pattern that needs the full line
        // must end in .*$ or similar.
        const QRegularExpression re(pattern, QRegularExpression::MultilineOption);
        QStringList found;
        for (auto it = re.globalMatch(m_output); it.hasNext();)
            found << it.next().captured(0);
        return found;
    }

    std::unique_ptr<QCoreApplication> m_app;
    std::unique_ptr<CDevSim> m_sim;
    CCloudSim m_cloud;
    QString m_output;
};

// A complete session with the cloud login included. Device 1 has to show window 0 at least three
// times: at the first opening, after the reboot, and after the restart that ends the upgrade.
TEST_F(HostScenarioTest, TheOperatorPathRunsThroughTheExportsWithItsEvents)
{
    const QString work = home() + "/work";
    // The second input line is the cloud account's password; runs without --cloud leave that line
    // out.
    const int code = RunHost(DeviceArguments() << "--windows" << QString::number(kWindows) << "--cloud"
                                               << "127.0.0.1"
                                               << "--cloud-user"
                                               << "alice"
                                               << "--work-dir" << work,
                             QByteArray(kAdminPassword) + "\ncloudpw\nadmin\n");
    ASSERT_EQ(code, 0) << m_output.toStdString();
    EXPECT_TRUE(Lines("FAILED").isEmpty());
    EXPECT_EQ(Lines(" events received, 0 steps failed$").size(), 1);

    // Every device connects, and every window shows its channel.
    std::set<QString> connected;
    // Counts devices, not lines, because a device that reboots connects more than once. Field 2
    // between spaces is the "device=N" part, and the set keeps one entry for each.
    for (const QString& line : Lines(R"(^event DeviceControl/Connect device=\d+ value1=0 value2=[1-9].*$)"))
        connected.insert(line.section(' ', 2, 2));
    EXPECT_EQ(connected.size(), std::size_t(kDevices));
    for (int wnd = 0; wnd < kWindows; ++wnd)
        EXPECT_FALSE(Lines(QString(R"(^event VideoWindowControl/ShowVideo .* value2=%1 value3=0$)").arg(wnd))
                         .isEmpty())
            << "window " << wnd;
    // The reboot and the upgrade drop the first device; its windows are opened again when it returns.
    EXPECT_GE(Lines(R"(^event VideoWindowControl/ShowVideo device=1 .* value2=0 value3=0$)").size(), 3);

    // Live windows are numbered 0 to 255, so 256 is a playback window outside their range.
    EXPECT_EQ(Lines(R"(^event VideoWindowControl/OpenPlayBackVideo .* value2=256 )").size(), 1);
    EXPECT_EQ(Lines(R"(^event VideoWindowControl/ClosePlayBackVideo .* value2=256 )").size(), 1);
    EXPECT_FALSE(Lines(R"(^event VideoWindowControl/GetDownloadFilePos .* value3=1000 )").isEmpty());
    EXPECT_EQ(Lines(R"(^event DeviceRemoteConfig/SetConfig device=1 .* value2=39 .* number=1$)").size(), 1);
    EXPECT_EQ(Lines(R"(^event DeviceRemoteConfig/Upgrade device=1 .* number=1$)").size(), 1);
    EXPECT_EQ(Lines(R"(^event VideoWindowControl/Capture device=1 value1=0 value2=0 )").size(), 1);
    EXPECT_EQ(Lines(R"(^step Olvar_Client_UserLogin \(cloud\) +-> 1$)").size(), 1);
    EXPECT_EQ(Lines(R"(^step Olvar_Client_UnInit +-> 0$)").size(), 1);

    // What the devices and the folders say happened.
    EXPECT_EQ(m_sim->Reboots(0), 2) << "the reboot, and the restart that takes the new firmware";
    EXPECT_EQ(m_sim->Upgrades(0), 1);
    EXPECT_GE(m_sim->Ptz(0, 0).commands, 2);
    EXPECT_FALSE(QDir(work + "/records/1").entryList(QDir::Files).isEmpty());
    EXPECT_FALSE(QDir(work + "/downloads").entryList(QDir::Files).isEmpty());
}

TEST_F(HostScenarioTest, WindowsOpenedBeforeTheirDevicesConnectAreShownOnTheConnection)
{
    const int code = RunHost(DeviceArguments() << "--live-only"
                                               << "--open-first"
                                               << "--windows" << QString::number(kWindows),
                             QByteArray(kAdminPassword) + "\nadmin\n");
    ASSERT_EQ(code, 0) << m_output.toStdString();
    for (int wnd = 0; wnd < kWindows; ++wnd)
        EXPECT_FALSE(Lines(QString(R"(^event VideoWindowControl/ShowVideo .* value2=%1 value3=0$)").arg(wnd))
                         .isEmpty())
            << "window " << wnd;
    // The opens came before the connections: what shows was opened again after them.
    const qsizetype firstConnect =
        m_output.indexOf(QRegularExpression(R"(event DeviceControl/Connect .* value2=[1-9])"));
    const qsizetype firstShow = m_output.indexOf("event VideoWindowControl/ShowVideo");
    // Without a match indexOf gives -1. The condition below would then be false and the order
    // check would be skipped without notice, so a missing connection has to fail here.
    ASSERT_GE(firstConnect, 0);
    // A loaded machine may let a device connect before the host reaches its opens; then there is no
    // reopening to check.
    if (m_output.indexOf("step Olvar_Client_StartPreview") < firstConnect) {
        EXPECT_GT(firstShow, firstConnect);
    }
}

TEST_F(HostScenarioTest, FailedStepsAreReportedTheRunGoesOnAndTheExitCodeSaysSo)
{
    // The last password is wrong, so no device connects and each wait for one runs into the short
    // time-out.
    const int code = RunHost(DeviceArguments() << "--timeout"
                                               << "2",
                             QByteArray(kAdminPassword) + "\nwrong\n");
    EXPECT_EQ(code, 1) << m_output.toStdString();
    EXPECT_EQ(Lines(R"(^step device connected \(1, 3\) .*FAILED)").size(), kDevices);
    // The digit right after the arrow rules out a negative result, so this counts only removals
    // that did not report an error.
    EXPECT_EQ(Lines(R"(^step Olvar_Client_RemoveDevice +-> [0-9])").size(), kDevices)
        << "the devices are removed";
    EXPECT_EQ(Lines(R"(^step Olvar_Client_UnInit +-> 0$)").size(), 1);
    EXPECT_TRUE(Lines("^step Olvar_Client_StartPreview").isEmpty()) << "nothing is opened on no device";
}

TEST_F(HostScenarioTest, AUsageErrorIsRefusedBeforeTheEngineStarts)
{
    // The first set gives a device without a port, the second names no device, and the third has a
    // stream value that is refused.
    for (const QStringList& args : {QStringList{"--device", "127.0.0.2"}, QStringList{"--windows", "2"},
                                    QStringList{"--device", "127.0.0.2:1", "--stream", "7"}}) {
        EXPECT_EQ(RunHost(args, {}), 2) << args.join(' ').toStdString();
        // Each run replaces m_output, so this looks only at the output of the arguments just
        // tried.
        EXPECT_TRUE(Lines("^step ").isEmpty());
    }
}

} // namespace
