#include "WaitFor.h"
#include "global/CAlarmQueue.h"
#include "global/CStopSignal.h"
#include "store/CGlobalAppData.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

namespace {

// Idle loops sleep this long at most; every wake below must end the sleep long before it.
constexpr int kLongMs = 600000;
constexpr auto kWakeBound = std::chrono::seconds(60);

// A wait run on a thread of its own.
class CWaiter
{
public:
    explicit CWaiter(std::function<void()> wait)
        : m_thread([this, wait = std::move(wait)] {
              wait();
              m_bDone = true;
          })
    {}
    ~CWaiter() { m_thread.join(); }

    bool Returns() const
    {
        return WaitFor([this] { return m_bDone.load(); }, kWakeBound);
    }

private:
    std::atomic<bool> m_bDone{false};
    std::thread m_thread;
};

} // namespace

TEST(IdleWait, AStopEndsAPauseAtOnceAndHoldsUntilReset)
{
    CStopSignal stop;
    std::atomic<bool> slept{true};
    {
        CWaiter pause([&] { slept = stop.SleepFor(kLongMs); });
        stop.Stop();
        ASSERT_TRUE(pause.Returns());
    }
    EXPECT_FALSE(slept);
    EXPECT_TRUE(stop.Stopped());
    {
        CWaiter pause([&] { slept = stop.SleepFor(kLongMs); });
        ASSERT_TRUE(pause.Returns()) << "a stopped signal must not pause at all";
    }
    stop.Reset();
    EXPECT_FALSE(stop.Stopped());
    EXPECT_TRUE(stop.SleepFor(1));
}

TEST(IdleWait, AnAlarmOrAWakeEndsTheAlarmQueuesWait)
{
    const std::pair<const char*, std::function<void(CAlarmQueue<int>&)>> cases[] = {
        {"an alarm", [](CAlarmQueue<int>& q) { q.Push(5); }},
        {"a wake", [](CAlarmQueue<int>& q) { q.Wake(); }},
    };
    for (const auto& [what, wake] : cases) {
        SCOPED_TRACE(what);
        CAlarmQueue<int> queue("test");
        CWaiter wait([&] { queue.WaitForItem(); });
        wake(queue);
        EXPECT_TRUE(wait.Returns());
    }
    // An alarm already queued is no reason to sleep, nor is a wake that came before the wait.
    CAlarmQueue<int> queue("test");
    queue.Push(1);
    {
        CWaiter wait([&] { queue.WaitForItem(); });
        EXPECT_TRUE(wait.Returns());
    }
    EXPECT_EQ(queue.Pop(), std::optional<int>(1));
    queue.Wake();
    {
        CWaiter wait([&] { queue.WaitForItem(); });
        EXPECT_TRUE(wait.Returns());
    }
    // Drops not yet reported end the wait once their report is due, so they reach the log unasked.
    for (std::size_t n = 0; n <= CAlarmQueue<int>::kLimit; ++n)
        queue.Push(int(n));
    while (queue.Pop())
        ;
    {
        CWaiter wait([&] { queue.WaitForItem(); });
        EXPECT_TRUE(wait.Returns());
    }
    EXPECT_FALSE(queue.TakeDropReport().isEmpty());
}

TEST(IdleWait, ThePumpTakesEachMessageAsItComesAndAWakeEndsItsWait)
{
    CGlobalAppData* registry = CGlobalAppData::Instance();
    Inner_Msg taken{};
    std::atomic<int> result{1};
    {
        CWaiter wait([&] { result = registry->WaitFronInnerMsg(taken, kLongMs); });
        Inner_Msg msg{};
        msg.nOperate = 42;
        registry->PushInnerMsg(msg);
        ASSERT_TRUE(wait.Returns());
    }
    EXPECT_EQ(result, 0);
    EXPECT_EQ(taken.nOperate, 42);
    // The pump itself waits without a time-out.
    for (const int timeoutMs : {kLongMs, -1}) {
        result = 1;
        {
            CWaiter wait([&] { result = registry->WaitFronInnerMsg(taken, timeoutMs); });
            registry->WakeInnerMsgWaiters();
            ASSERT_TRUE(wait.Returns()) << timeoutMs;
        }
        EXPECT_EQ(result, -1) << timeoutMs;
    }
    CGlobalAppData::UnInstance();
}
