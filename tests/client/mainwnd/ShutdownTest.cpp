#include "WidgetTestKit.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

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
    if (!ended) {
        korvi.kill();
        korvi.waitForFinished();
    }
    EXPECT_TRUE(korvi.readAllStandardOutput().contains("operator: closed\n"));
    EXPECT_TRUE(ended) << "the program kept running after its main window was closed";
    EXPECT_EQ(korvi.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(korvi.exitCode(), 0);
}

} // namespace
