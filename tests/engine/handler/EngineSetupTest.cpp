/*
 * Runs the engine from its exported init to its un-init and watches both ways out to the
 * application. Messages enter either as module notifications through LogicCallBack or as requests
 * through SendLogicMsg. They come out as calls on the handler registered for a role, or as events
 * on the host callback. Both ends record under a mutex, and the tests poll with WaitFor because
 * delivery happens later than the send.
 */
#include "OlvarClient.h"
#include "TempHome.h"
#include "WaitFor.h"
#include "global/LogicOperate.h"
#include "handler/CAppThread.h"
#include "logic/CNetManager.h"
#include "store/CDataCenter.h"
#include "store/CGlobalAppData.h"

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace {
// Stands in for the application side of one role. The getters return copies made under the lock,
// so a polling test never holds a reference into a vector that is still growing.
class RecordingHandler : public IAppHandler
{
public:
    void OnLogicMsgAck(const Inner_Msg& request, const Inner_Msg& response) override
    {
        std::lock_guard lock(m_mutex);
        m_acks.emplace_back(request, response);
    }
    void OnLogicMsgNotify(const Inner_Msg& msg) override
    {
        std::lock_guard lock(m_mutex);
        m_notifies.push_back(msg.nOperate);
    }
    std::vector<std::pair<Inner_Msg, Inner_Msg>> acks()
    {
        std::lock_guard lock(m_mutex);
        return m_acks;
    }
    std::vector<int> notifies()
    {
        std::lock_guard lock(m_mutex);
        return m_notifies;
    }

private:
    std::mutex m_mutex;
    std::vector<std::pair<Inner_Msg, Inner_Msg>> m_acks;
    std::vector<int> m_notifies;
};

// One host event with its raw arguments. The two text parameters are kept as integers, because
// several event kinds pass plain numbers in those pointer slots, and reading them as strings would
// follow an invalid address.
struct Event
{
    int32_t kind, event, device, value1, value2;
    intptr_t text1, text2;
    uint32_t value3;
    void* user;
    // Lets a whole vector of events be compared in one expectation, with no field left out.
    bool operator==(const Event&) const = default;
};

std::mutex g_eventMutex;
std::vector<Event> g_events;

void recordEvent(int32_t kind, int32_t event, int32_t device, int32_t value1, int32_t value2, char* text1,
                 char* text2, uint32_t value3, void* user)
{
    std::lock_guard lock(g_eventMutex);
    g_events.push_back({kind, event, device, value1, value2, reinterpret_cast<intptr_t>(text1),
                        reinterpret_cast<intptr_t>(text2), value3, user});
}

std::vector<Event> events()
{
    std::lock_guard lock(g_eventMutex);
    return g_events;
}

size_t eventCount()
{
    std::lock_guard lock(g_eventMutex);
    return g_events.size();
}

Inner_Msg notify(int operate)
{
    Inner_Msg msg{};
    msg.nOperate = operate;
    msg.nMsgType = LMT_Notify;
    return msg;
}

// What a module hands to the application side.
void fromModule(Inner_Msg msg)
{
    int pump = 1;
    CAppThread::LogicCallBack(msg, &pump);
}

// Registers one recorder per role before a test initialises the engine. A std::map never moves its
// elements, so the registered addresses stay valid while further roles are added.
struct EngineSetup : TempHome
{
    std::map<EAppHandler, RecordingHandler> handlers;
    int user = 0;

    void SetUp() override
    {
        TempHome::SetUp();
        {
            std::lock_guard lock(g_eventMutex);
            g_events.clear();
        }
        for (EAppHandler role : {EAppHandler::Monitor, EAppHandler::Configure, EAppHandler::Playback,
                                 EAppHandler::DevCtrl, EAppHandler::Alarm, EAppHandler::DeviceData})
            CAppThread::SetHandler(role, &handlers[role]);
    }
    void TearDown() override
    {
        // The engine is stopped before the handlers are unregistered, so no delivery can be under
        // way to a recorder that is about to go. Tests that have already stopped it rely on a
        // repeated call being harmless.
        Olvar_Client_UnInit();
        for (auto& [role, handler] : handlers)
            CAppThread::SetHandler(role, nullptr);
        TempHome::TearDown();
    }
};
} // namespace

TEST_F(EngineSetup, InitAndUnInitCanRepeatInOneProcess)
{
    // Stopping an engine that was never started must succeed as well.
    EXPECT_EQ(Olvar_Client_UnInit(), 0);
    for (int round = 0; round < 3; ++round) {
        ASSERT_EQ(Olvar_Client_Init(nullptr, &recordEvent, &user, OlvarClientType_Hevlo), 0);
        EXPECT_EQ(CDataCenter::Instance()->m_nOlvarClientType, OlvarClientType_Hevlo);
        fromModule(notify(LOT_Notify_UpdateVideoColor));
        // The event list is not cleared between rounds, so the expected count is 1, 2 and then 3.
        // A round that delivered nothing would time out here.
        ASSERT_TRUE(WaitFor([&] { return eventCount() == static_cast<size_t>(round + 1); }));
        EXPECT_EQ(Olvar_Client_UnInit(), 0);
    }
}

// Counts calls from the delivering side while the test polls it, hence the atomic.
std::atomic<int> g_firstCallbackEvents{0};

void firstCallback(int32_t, int32_t, int32_t, int32_t, int32_t, char*, char*, uint32_t, void*)
{
    ++g_firstCallbackEvents;
}

TEST_F(EngineSetup, SecondInitOnlyReplacesTheCallback)
{
    Olvar_Client_Init(nullptr, &firstCallback, nullptr, OlvarClientType_Korvi);
    fromModule(notify(LOT_Notify_UpdateVideoColor));
    // The first event has to arrive before the callback is replaced; otherwise it could still be
    // pending and be delivered to the second callback.
    ASSERT_TRUE(WaitFor([] { return g_firstCallbackEvents == 1; }));

    int second = 0;
    Olvar_Client_Init(nullptr, &recordEvent, &second, OlvarClientType_Decoder);
    EXPECT_EQ(CDataCenter::Instance()->m_nOlvarClientType, OlvarClientType_Decoder);
    Inner_Msg color = notify(LOT_Notify_UpdateVideoColor);
    color.llParam1 = 4;
    fromModule(color);
    ASSERT_TRUE(WaitFor([] { return eventCount() == 1; }));
    EXPECT_EQ(events()[0].device, 4);
    EXPECT_EQ(events()[0].user, &second);
    // Still 1, so the second event went to the new callback alone and not to both.
    EXPECT_EQ(g_firstCallbackEvents, 1);
}

TEST_F(EngineSetup, RequestThroughTheBusIsMatchedToItsSequence)
{
    Olvar_Client_Init(nullptr, &recordEvent, &user, OlvarClientType_Korvi);

    // The answer to a start-record request has no owner on the application side and is dropped.
    Inner_Msg dropped{};
    dropped.nOperate = LOT_Start_Record;
    dropped.nMsgType = LMT_Request;
    // Sending writes the drawn sequence into the message, which is why it can be compared with the
    // next request below.
    CAppThread::SendLogicMsg(dropped);

    Inner_Msg close{};
    close.nOperate = LOT_Close_Video_By_Wnd;
    close.nMsgType = LMT_Request;
    close.nParam2 = 7;
    close.llParam1 = 3;
    CAppThread::SendLogicMsg(close);
    EXPECT_EQ(close.nSequence, dropped.nSequence + 1);

    RecordingHandler& monitor = handlers[EAppHandler::Monitor];
    ASSERT_TRUE(WaitFor([&] { return monitor.acks().size() == 1; }));
    // Copies the pair, because the vector returned by acks() is gone at the end of this statement.
    const auto [request, response] = monitor.acks()[0];
    EXPECT_EQ(request.nOperate, LOT_Close_Video_By_Wnd);
    EXPECT_EQ(request.nSequence, close.nSequence);
    EXPECT_EQ(response.nSequence, close.nSequence);
    EXPECT_EQ(response.nMsgType, LMT_Response);
    // The close request is answered with -1 here, and the answer carries back the parameters it
    // was sent with, 7 and 3.
    EXPECT_EQ(response.nResult, -1);
    EXPECT_EQ(response.nParam2, 7);
    EXPECT_EQ(response.llParam1, 3u);

    Inner_Msg out{};
    // No handler saw this answer, yet its request must have left the registry; otherwise entries
    // of this kind would pile up.
    EXPECT_EQ(CGlobalAppData::Instance()->PopRequestMsg(dropped.nSequence, out), -1);
}

TEST_F(EngineSetup, NotificationsReachTheirOwners)
{
    Olvar_Client_Init(nullptr, &recordEvent, &user, OlvarClientType_Korvi);
    // Expected deliveries, not messages: a code with two owners has two rows. Those rows must stay
    // next to each other, as the sending loop skips only adjacent repeats.
    const std::vector<std::pair<int, EAppHandler>> routes = {
        // A lost device ends its playbacks as well as its live windows.
        {LOT_Notify_Dev_Status, EAppHandler::Playback},
        {LOT_Notify_Dev_Status, EAppHandler::Monitor},
        {LOT_Notify_Open_Video_Result, EAppHandler::Monitor},
        {LOT_Notify_Record_DiskFull, EAppHandler::Monitor},
        {LOT_Notify_Dev_Alarm, EAppHandler::Alarm},
        {LOT_Notify_Playback_Status, EAppHandler::Playback},
        {LOT_Notify_Update_DevXml, EAppHandler::DeviceData},
        {LOT_Notify_UpdateDeviceConfig, EAppHandler::Configure},
        {LOT_Notify_UpdateDeviceConfigEncodeBitRateValue, EAppHandler::Configure},
        {LOT_Notify_DeviceLogout_ClearConfigSession, EAppHandler::Configure},
        {LOT_Notify_RebootDevice, EAppHandler::DevCtrl},
        {LOT_Notify_Upgrade, EAppHandler::DevCtrl},
    };
    // Codes without an owner go in first, so a wrong delivery would show up ahead of the expected
    // ones in a recorder, or as a host event.
    for (int dropped : std::initializer_list<int>{LOT_Notify_SearchDevResult, LOT_Notify_DecodeError,
                                                  LOT_Notify_Voice_Pose, 999})
        fromModule(notify(dropped));
    int sent = LOT_Unknown;
    // The exchange remembers the previous code, so the device status is sent once for its two
    // rows: 11 messages make 12 deliveries.
    for (const auto& [operate, role] : routes)
        if (std::exchange(sent, operate) != operate)
            fromModule(notify(operate));

    std::map<EAppHandler, std::vector<int>> expected;
    for (const auto& [operate, role] : routes)
        expected[role].push_back(operate);
    ASSERT_TRUE(WaitFor([&] {
        size_t total = 0;
        for (auto& [role, handler] : handlers)
            total += handler.notifies().size();
        return total == routes.size();
    }));
    // Compares the order within a role as well as the codes; order between roles is not checked.
    for (auto& [role, handler] : handlers)
        EXPECT_EQ(handler.notifies(), expected[role]) << static_cast<int>(role);
    EXPECT_TRUE(events().empty());
}

TEST_F(EngineSetup, NotificationsBecomeHostEventsInOrder)
{
    Olvar_Client_Init(nullptr, &recordEvent, &user, OlvarClientType_Korvi);
    std::vector<Inner_Msg> sent;
    // Sends a notification for device 8 after the lambda has filled in its parameters, and keeps a
    // copy so that the expected number of events follows from the calls below.
    auto add = [&](int operate, auto fill) {
        Inner_Msg msg = notify(operate);
        msg.llParam1 = 8;
        fill(msg);
        sent.push_back(msg);
        fromModule(msg);
    };
    add(LOT_Notify_UpdatePTZControl, [](Inner_Msg& m) { m.nParam1 = 1, m.nParam2 = 2, m.nParam3 = 3; });
    add(LOT_Notify_UpdateSoundState, [](Inner_Msg& m) { m.nParam1 = 4, m.nParam2 = 5, m.nParam3 = 6; });
    add(LOT_Notify_UpdateVideoColor, [](Inner_Msg& m) { m.nParam1 = 7, m.nParam2 = 8; });
    add(LOT_Notify_UpdateDeviceUpgradeProgress,
        [](Inner_Msg& m) { m.nParam1 = 2, m.nParam2 = 100, m.nParam3 = 1, m.nParam4 = -3, m.llParam2 = 55; });
    add(LOT_Notify_UpdateDeviceUpgradeProgress,
        [](Inner_Msg& m) { m.nParam1 = 2, m.nParam2 = 40, m.nParam3 = 2; });
    add(LOT_Query_DeviceLogInfo_GetBtnState, [](Inner_Msg& m) { m.nParam1 = 1, m.nParam2 = 0; });
    add(LOT_Query_Recod, [](Inner_Msg& m) { m.nResult = -1, m.llParam2 = 6; });
    add(LOT_Notify_Show_Alarm,
        [](Inner_Msg& m) { m.nParam1 = 2, m.nParam2 = AlarmType_Motion, m.llParam2 = 1000, m.llParam3 = 1; });

    ASSERT_TRUE(WaitFor([&] { return eventCount() == sent.size(); }));
    void* u = &user;
    // Rows follow the sending order, since events must not overtake each other. In most rows
    // llParam1 becomes the device and nParam1 and nParam2 the two values. The record query instead
    // reports llParam2 and then nResult, giving 6 and -1, and the alarm uses nParam2 as its event
    // code and llParam2, 1000, as its second value.
    const std::vector<Event> expected = {
        {3, 18, 8, 1, 2, 3, 0, 0, u},  {3, 19, 8, 4, 5, 6, 0, 0, u},
        {3, 20, 8, 7, 8, 0, 0, 0, u},  {4, 7, 8, 2, 100, 1, -3, 55, u},
        {4, 7, 8, 2, 40, 2, 0, 0, u},  {1, 11, 8, 1, 0, reinterpret_cast<intptr_t>(nullptr), 0, 0, u},
        {1, 12, 8, 6, -1, 0, 0, 0, u}, {8, AlarmType_Motion, 8, 2, 1000, 1, 0, 0, u},
    };
    std::vector<Event> got = events();
    // The text of the button-state event points into the message; only its presence matters here.
    ASSERT_NE(got[5].text1, 0);
    // Zeroed after the check above so that the comparison of the whole list can still include this
    // row.
    got[5].text1 = 0;
    EXPECT_EQ(got, expected);
    // Only the batch upgrade whose device ended moves the batch on.
    EXPECT_EQ(handlers[EAppHandler::Configure].notifies(),
              std::vector<int>{LOT_Notify_UpdateDeviceUpgradeProgress});
}

TEST_F(EngineSetup, NoEventReachesTheHostAfterUnInit)
{
    Olvar_Client_Init(nullptr, &recordEvent, &user, OlvarClientType_Korvi);
    for (int i = 0; i < 2000; ++i)
        fromModule(notify(LOT_Notify_UpdateVideoColor));
    EXPECT_EQ(Olvar_Client_UnInit(), 0);
    // How many of the 2000 events got through depends on timing, as the stop may cut off the rest.
    // The count is therefore taken only after un-init has returned, and must not change from then
    // on.
    const size_t afterStop = eventCount();
    EXPECT_LE(afterStop, 2000u);
    fromModule(notify(LOT_Notify_UpdateVideoColor));
    // Tries the direct path too, which bypasses the module callback and must be just as silent.
    CGlobalAppData::Instance()->sendAppMessage(1, 1, 1, 0, 1, nullptr, nullptr, 0);
    // Gives a late delivery time to show itself before the count is compared again.
    QThread::msleep(50);
    EXPECT_EQ(eventCount(), afterStop);

    ASSERT_EQ(Olvar_Client_Init(nullptr, &recordEvent, &user, OlvarClientType_Korvi), 0);
    fromModule(notify(LOT_Notify_UpdateVideoColor));
    EXPECT_TRUE(WaitFor([&] { return eventCount() > afterStop; }));
}

TEST_F(EngineSetup, RecordQueryManagerKeepsTheLastCallbackGiven)
{
    Olvar_Client_Init(nullptr, &recordEvent, &user, OlvarClientType_Korvi);
    EXPECT_EQ(CNetManager::Instance()->GetClientMsgCallBack(), &recordEvent);
    EXPECT_EQ(CNetManager::Instance()->GetMsgUser(), &user);
    Olvar_Client_UnInit();
    // The pointer stays readable here after un-init, unlike delivery through the registry, which
    // goes silent.
    EXPECT_EQ(CNetManager::Instance()->GetClientMsgCallBack(), &recordEvent);
}

TEST(EngineExports, CloudErrorsMapToClientCodes)
{
    // Nine cloud codes collapse into -5, and -1 becomes 0. Codes without a mapping give -1,
    // including -7, which lies between mapped neighbours, so the mapping cannot be read as a
    // range.
    const std::vector<std::pair<int, int>> cases = {
        {-30, -5}, {-11, -5}, {-10, -5}, {-9, -5},  {-6, -5}, {-5, -5}, {-4, -5},   {-3, -5},
        {-2, -5},  {-22, -7}, {-21, -8}, {-12, -4}, {-1, 0},  {-7, -1}, {-100, -1}, {3, -1}};
    for (const auto& [cloud, client] : cases)
        EXPECT_EQ(CAppThread::ParseCloudError(cloud), client) << cloud;
}

TEST(EngineExports, CapabilitiesAndCallbackSlots)
{
    EXPECT_EQ(Olvar_Client_GetVendorCap(), 143);
    EXPECT_EQ(Olvar_Client_GetPlatformCap(), 3);

    int marker = 0;
    // Returns 1 for slot 5 too, though neither the checked callback nor the parameter is stored,
    // so the result does not tell a caller whether a slot was taken.
    EXPECT_EQ(Olvar_Client_RegisterAllCallback(5, &marker, 9), 1);
    CDataCenter* data = CDataCenter::Instance();
    EXPECT_EQ(data->m_pCallbackDraw.load(), nullptr);
    EXPECT_EQ(data->m_realplayParam.load(), 0);

    EXPECT_EQ(Olvar_Client_RegisterAllCallback(1, &marker, 9), 1);
    EXPECT_EQ(data->m_pCallbackDiskplay_Aiface.load(), &marker);
    EXPECT_EQ(data->m_pCallbackDraw.load(), nullptr);
    EXPECT_EQ(data->m_realplayParam.load(), 9);
    // There is no fixture here, so the test removes the data centre itself and later tests do not
    // inherit its callback and parameter.
    CDataCenter::UnInstance();
}
