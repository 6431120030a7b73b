/*
 * Checks the message bus between modules, each a CProcessBase with its own thread and queue. A
 * request sent to a module is kept by the sender under a sequence number; a non-zero handler
 * result travels back as a response and is paired with the kept original. Two linked test modules
 * show that exchange, single modules show waking and stopping, and the last tests drive the
 * dispatcher, which picks a module from the operation code.
 */
#include "WaitFor.h"
#include "global/LogicOperate.h"
#include "logic/CLogicMdl.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <vector>

namespace {
// A module that answers every request with a set result and records what reaches it.
class TestModule : public CProcessBase
{
public:
    explicit TestModule(CProcessBase* receiver) : CProcessBase(receiver, false) {}
    // The thread has to end here and not in the base destructor: it calls the overrides below and
    // uses this class's mutex and vectors, which are gone by then.
    ~TestModule() override { StopAndJoin(); }

    std::atomic<int> requestResult{0};
    std::atomic<int> blockMs{0};
    std::atomic<bool> entered{false};

    std::vector<std::pair<Logic_Msg, Logic_Msg>> responses()
    {
        std::lock_guard lock(m_mutex);
        return m_responses;
    }
    std::vector<int> requests()
    {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }

protected:
    int DealWithOneRequest(Logic_Msg& msg) override
    {
        // Set before the sleep, so a test can tell that the handler is running rather than still
        // queued.
        entered = true;
        if (blockMs > 0)
            QThread::msleep(static_cast<unsigned long>(blockMs.load()));
        // Locked only after the sleep, so a test polling requests() is not held up by a slow
        // handler.
        std::lock_guard lock(m_mutex);
        m_requests.push_back(msg.innerMsg.nOperate);
        return requestResult;
    }
    int DealWithOneResponse(Logic_Msg& response, Logic_Msg& request) override
    {
        std::lock_guard lock(m_mutex);
        m_responses.emplace_back(response, request);
        return 0;
    }

private:
    std::mutex m_mutex;
    std::vector<int> m_requests;
    std::vector<std::pair<Logic_Msg, Logic_Msg>> m_responses;
};

Logic_Msg request(int operate, int src, int dest)
{
    Logic_Msg msg{};
    msg.innerMsg.nOperate = operate;
    msg.innerMsg.nMsgType = LMT_Request;
    msg.nSrcType = src;
    msg.nDestType = dest;
    return msg;
}

struct TwoModules : ::testing::Test
{
    // Declared before the server, which points to it as receiver, so it is destroyed after the
    // server and that pointer stays valid throughout.
    TestModule asker{nullptr};
    TestModule server{&asker};

    void SetUp() override
    {
        asker.StartThread(QThread::InheritPriority);
        server.StartThread(QThread::InheritPriority);
    }
};
} // namespace

TEST_F(TwoModules, NonZeroResultComesBackAsAcknowledgementToTheSender)
{
    server.requestResult = -5;
    Logic_Msg msg = request(202, Proc_Type_Monitor, Proc_Type_Login);
    msg.innerMsg.nContext = 17;
    // The asker keeps the request and numbers it from its own counter, hence sequence 1. The
    // answer finds its way back because the asker is the server's receiver.
    ASSERT_EQ(asker.SendMsg(msg, &server), 0);
    EXPECT_EQ(msg.innerMsg.nSequence, 1);

    ASSERT_TRUE(WaitFor([&] { return asker.responses().size() == 1; }));
    const auto [ack, original] = asker.responses()[0];
    EXPECT_EQ(ack.innerMsg.nMsgType, LMT_Response);
    EXPECT_EQ(ack.innerMsg.nResult, -5);
    EXPECT_EQ(ack.innerMsg.nSequence, original.innerMsg.nSequence);
    EXPECT_EQ(ack.innerMsg.nContext, 17u);
    // Source and destination are swapped in the answer, while sequence and context are carried
    // over unchanged.
    EXPECT_EQ(ack.nSrcType, Proc_Type_Login);
    EXPECT_EQ(ack.nDestType, Proc_Type_Monitor);
}

TEST_F(TwoModules, ZeroResultSendsNoAcknowledgement)
{
    Logic_Msg silent = request(160, Proc_Type_Monitor, Proc_Type_Login);
    asker.SendMsg(silent, &server);
    ASSERT_TRUE(WaitFor([&] { return server.requests().size() == 1; }));
    // Cannot affect the first request: its handler reads the result while still holding the lock
    // that requests() needed in order to report it.
    server.requestResult = 1;
    Logic_Msg answered = request(161, Proc_Type_Monitor, Proc_Type_Login);
    asker.SendMsg(answered, &server);

    // Messages are handled in order, so once the second is answered the first would have been too.
    ASSERT_TRUE(WaitFor([&] { return asker.responses().size() == 1; }));
    EXPECT_EQ(asker.responses()[0].first.innerMsg.nOperate, 161);
}

TEST_F(TwoModules, SecondResponseToOneRequestIsDropped)
{
    server.requestResult = 1;
    Logic_Msg msg = request(202, Proc_Type_Monitor, Proc_Type_Login);
    asker.SendMsg(msg, &server);
    ASSERT_TRUE(WaitFor([&] { return asker.responses().size() == 1; }));

    // Carries the same sequence as the answer already received. That answer took the kept original
    // out, so this one finds no request to pair with.
    Logic_Msg duplicate{};
    CProcessBase::CreateMsgAck(msg, duplicate, 1);
    asker.PushMsg(duplicate);
    // Its answer reaches the asker behind the duplicate. Once it has been handled the duplicate
    // has been dealt with too, and a count of 2 instead of 3 proves the drop.
    Logic_Msg marker = request(203, Proc_Type_Monitor, Proc_Type_Login);
    asker.SendMsg(marker, &server);
    ASSERT_TRUE(WaitFor([&] { return asker.responses().size() >= 2; }));
    ASSERT_EQ(asker.responses().size(), 2u);
    EXPECT_EQ(asker.responses()[1].first.innerMsg.nOperate, 203);
}

TEST(ProcessBase, SendWithoutReceiverFails)
{
    TestModule lonely(nullptr);
    Logic_Msg msg = request(1, 0, 0);
    // Without an explicit target the message goes to the receiver given at construction, which is
    // null here.
    EXPECT_EQ(lonely.SendMsg(msg), -1);
}

TEST(ProcessBase, KeptMessageComesBackOnce)
{
    // The thread is never started; keeping and popping originals works from the calling thread
    // alone.
    TestModule module(nullptr);
    Logic_Msg kept = request(166, Proc_Type_App, Proc_Type_Monitor);
    kept.innerMsg.nParam2 = 12;
    const uint32_t id = module.PushOriginalMsg(kept);
    EXPECT_EQ(id, 1u);
    Logic_Msg out{};
    ASSERT_EQ(module.PopOriginalMsg(id, out), 0);
    EXPECT_EQ(out.innerMsg.nParam2, 12);
    EXPECT_EQ(module.PopOriginalMsg(id, out), -1);
}

TEST(ProcessBase, StopWaitsForAHandlerThatEndsWithinTheBound)
{
    TestModule module(nullptr);
    module.blockMs = 200;
    module.StartThread(QThread::InheritPriority);
    module.PushMsg(request(1, 0, 0));
    ASSERT_TRUE(WaitFor([&] { return module.entered.load(); }));
    // The handler is inside its 200 ms sleep at this point, so a true result means the stop waited
    // for it to finish.
    EXPECT_TRUE(module.StopThread(-1));
    EXPECT_FALSE(module.isRunning());
}

// An idle module sleeps without a time-out: a message and the stop each wake it.
TEST(ProcessBase, AnIdleModuleWakesForEachMessageAndForItsStop)
{
    TestModule module(nullptr);
    module.StartThread(QThread::InheritPriority);
    for (std::size_t n = 1; n <= 3; ++n) {
        module.PushMsg(request(1, 0, 0));
        // Waiting for each message before pushing the next lets the module run out of work in
        // between, so one wake-up cannot cover all three.
        ASSERT_TRUE(WaitFor([&] { return module.requests().size() == n; })) << n;
    }
    EXPECT_TRUE(module.StopThread(-1));
    EXPECT_FALSE(module.isRunning());
}

TEST(ProcessBase, StopReturnsAtItsBoundAndTheLateThreadIsJoinedLater)
{
    auto module = std::make_unique<TestModule>(nullptr);
    module->blockMs = 600;
    module->StartThread(QThread::InheritPriority);
    module->PushMsg(request(1, 0, 0));
    ASSERT_TRUE(WaitFor([&] { return module->entered.load(); }));
    // The 20 ms bound is far shorter than the handler's 600 ms, so the stop gives up and reports
    // false while the thread runs on.
    EXPECT_FALSE(module->StopThread(20));
    EXPECT_TRUE(module->isRunning());
    // Destruction joins the late thread instead of destroying it while it runs.
    module.reset();
}

TEST(LogicMdl, DestinationFollowsTheOperationRanges)
{
    // Probes the edges of the ranges: 152 to 199 go to the monitor, 202 to 249 to login, 252 to
    // 349 to configuration. Codes in the gaps, such as 200, 201 and 250, stay with the logic
    // module itself, as do codes outside the ranges, such as 5 and 701.
    const std::vector<std::pair<int, int>> cases = {
        {152, Proc_Type_Monitor},       {199, Proc_Type_Monitor}, {151, Proc_Type_Logic},
        {200, Proc_Type_Logic},         {201, Proc_Type_Logic},   {202, Proc_Type_Login},
        {249, Proc_Type_Login},         {250, Proc_Type_Logic},   {251, Proc_Type_Logic},
        {252, Proc_Type_Config},        {349, Proc_Type_Config},  {350, Proc_Type_Logic},
        {352, Proc_Type_DeviceControl}, {400, Proc_Type_Logic},   {402, Proc_Type_Playback},
        {499, Proc_Type_Playback},      {500, Proc_Type_Logic},   {101, Proc_Type_Logic},
        {701, Proc_Type_Logic},         {5, Proc_Type_Logic}};
    for (const auto& [operate, destination] : cases)
        EXPECT_EQ(CLogicMdl::DestinationOf(operate), destination) << operate;
}

namespace {
// Guards the list below, which the dispatcher's callback fills while the test polls it.
std::mutex g_appMutex;
std::vector<Inner_Msg> g_appMsgs;

int collectAppMsg(Inner_Msg& msg, void*)
{
    std::lock_guard lock(g_appMutex);
    g_appMsgs.push_back(msg);
    return 0;
}
} // namespace

TEST(LogicMdl, EveryModuleAnswersACodeItDoesNotServeWithMinusOne)
{
    {
        std::lock_guard lock(g_appMutex);
        g_appMsgs.clear();
    }
    CLogicMdl dispatcher;
    dispatcher.SetLogicCallback(&collectAppMsg, nullptr);

    // The last code of each module's range names no operation.
    for (int operate : {199, 249, 349, 399, 499}) {
        Inner_Msg msg{};
        msg.nOperate = operate;
        msg.nMsgType = LMT_Request;
        // Derives the sequence from the code, 1990 for 199, so each answer can be checked against
        // its own request in whatever order the modules reply.
        msg.nSequence = operate * 10;
        dispatcher.PushAppMsg(msg);
    }
    ASSERT_TRUE(WaitFor([] {
        std::lock_guard lock(g_appMutex);
        return g_appMsgs.size() == 5;
    }));
    // Declared after the dispatcher and so released before its destructor runs; a late callback is
    // then not blocked on this lock during shutdown.
    std::lock_guard lock(g_appMutex);
    for (const Inner_Msg& ack : g_appMsgs) {
        EXPECT_EQ(ack.nMsgType, LMT_Response);
        EXPECT_EQ(ack.nResult, -1);
        EXPECT_EQ(ack.nSequence, ack.nOperate * 10);
    }
}
