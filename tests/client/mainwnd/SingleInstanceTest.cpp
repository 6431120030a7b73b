#include "app/CSingleInstance.h"

#include "WidgetTestKit.h"

#include <QFile>
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace WidgetTestKit;
using namespace std::chrono_literals;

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

TEST_F(SingleInstance, ALaterStartsCallReachesTheHolderWhichShowsItsWindow)
{
    CSingleInstance first(QStringLiteral("Korvi"));
    CSingleInstance second(QStringLiteral("Korvi"));
    ASSERT_TRUE(first.tryLock());
    // Nobody listens yet: the later start must say so itself.
    EXPECT_FALSE(second.askRunningToShow());
    int shown = 0;
    first.answerStarts([&] { ++shown; });
    ASSERT_FALSE(second.tryLock());
    // The call waits for the holder's answer, which comes from the holder's event loop.
    std::atomic<int> answered{-1};
    // The call needs its own thread: made here it would block the very event loop that has to
    // answer it. The value -1 means no answer yet.
    std::thread later([&] { answered = second.askRunningToShow() ? 1 : 0; });
    // An EXPECT, not an ASSERT, so that join is always reached; destroying a thread that is still
    // joinable terminates the program.
    EXPECT_TRUE(waitForGui([&] { return answered != -1; }, 30000ms));
    later.join();
    EXPECT_EQ(answered, 1);
    EXPECT_EQ(shown, 1);
    // A released lock takes its socket with it.
    first.release();
    EXPECT_FALSE(second.askRunningToShow());
}

TEST_F(SingleInstance, KilledInstanceLeavesNoStaleLock)
{
    // The child reports through this pipe that it has tried the lock, so the parent does not test
    // too early.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child holds the lock in pause until it is killed and must never return into the test
    // runner.
    if (child == 0) {
        CSingleInstance held(QStringLiteral("Korvi"));
        const char ok = held.tryLock() ? 'y' : 'n';
        (void)!::write(ready[1], &ok, 1);
        ::pause();
        ::_exit(0);
    }
    ::close(ready[1]);
    char ok = 0;
    // With the parent's write end closed, a child that dies early makes read return 0 instead of
    // blocking forever.
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    ::close(ready[0]);
    ASSERT_EQ(ok, 'y');
    CSingleInstance next(QStringLiteral("Korvi"));
    EXPECT_FALSE(next.tryLock());
    ::kill(child, SIGKILL);
    int status = 0;
    // Reaping the child makes sure that it and its open files are gone before the lock is tried
    // again.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The file outlives the killed holder, so its mere existence must not count as a lock.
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
