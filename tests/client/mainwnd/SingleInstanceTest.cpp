#include "app/CSingleInstance.h"

#include "WidgetTestKit.h"

#include <QFile>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace WidgetTestKit;

namespace {

class SingleInstance : public WidgetTest
{};

TEST_F(SingleInstance, SecondInstanceIsRefusedUntilTheFirstReleases)
{
    CSingleInstance first(QStringLiteral("Korvi"));
    CSingleInstance second(QStringLiteral("Korvi"));
    ASSERT_TRUE(first.tryLock());
    EXPECT_FALSE(second.tryLock());
    EXPECT_FALSE(second.isLocked());
    // Another application name is another instance.
    CSingleInstance other(QStringLiteral("Other"));
    EXPECT_TRUE(other.tryLock());
    first.release();
    EXPECT_TRUE(second.tryLock());
}

TEST_F(SingleInstance, KilledInstanceLeavesNoStaleLock)
{
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        CSingleInstance held(QStringLiteral("Korvi"));
        const char ok = held.tryLock() ? 'y' : 'n';
        (void)!::write(ready[1], &ok, 1);
        ::pause();
        ::_exit(0);
    }
    ::close(ready[1]);
    char ok = 0;
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    ::close(ready[0]);
    ASSERT_EQ(ok, 'y');
    CSingleInstance next(QStringLiteral("Korvi"));
    EXPECT_FALSE(next.tryLock());
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(QFile::exists(next.lockFile()));
    EXPECT_TRUE(next.tryLock());
}

TEST_F(SingleInstance, RestartReleasesTheLockAndStartsExactlyOneProcess)
{
    CSingleInstance instance(QStringLiteral("Korvi"));
    ASSERT_TRUE(instance.tryLock());
    qputenv("KORVI_LOCK", QFile::encodeName(instance.lockFile()));
    ASSERT_TRUE(instance.restart(QStringLiteral(RESTART_STANDIN)));
    qunsetenv("KORVI_LOCK");
    EXPECT_FALSE(instance.isLocked());
    QFile started(home() + QStringLiteral("/started"));
    ASSERT_TRUE(waitForGui([&] { return started.exists() && started.size() > 0; }));
    ASSERT_TRUE(started.open(QIODevice::ReadOnly));
    EXPECT_EQ(started.readAll(), QByteArray("free\n"));
}

} // namespace
