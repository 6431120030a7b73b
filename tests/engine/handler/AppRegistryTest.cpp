/*
 * Exercises the singleton registry that holds queued notifications, outstanding requests, alarm
 * links and the host callback. Items go in through a push that returns or writes an id, and leave
 * once through the matching pop, which gives 0 on a hit and -1 on a miss. The fixture fetches the
 * singleton for a test and destroys it afterwards, so a test can expect its first id to be 1.
 * Events sent to the callback are collected in a global vector, emptied before each test.
 */
#include "store/CGlobalAppData.h"
#include "xml/XMLAlarmType.h"

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

#include <cstring>
#include <string>
#include <vector>

namespace {
// Copy of one callback invocation. Holding the first text as a std::string keeps the record
// independent of the pointer once the callback has returned.
struct RegistryEvent
{
    int32_t kind, event, device, value1, value2;
    std::string text1;
    bool text2Null;
    uint32_t value3;
    void* user;
};

// Needs no lock: the tests read it straight after sendAppMessage, relying on the callback running
// before that call returns.
std::vector<RegistryEvent> g_registryEvents;

void recordRegistryEvent(int32_t kind, int32_t event, int32_t device, int32_t value1, int32_t value2,
                         char* text1, char* text2, uint32_t value3, void* user)
{
    // A null first text is stored as an empty string, because building a std::string from a null
    // pointer is undefined. For the second text only the null state is kept.
    g_registryEvents.push_back(
        {kind, event, device, value1, value2, text1 ? text1 : "", text2 == nullptr, value3, user});
}

struct AppRegistry : ::testing::Test
{
    // Runs when gtest constructs the fixture, which it does anew for each test, so the pointer
    // never outlives the UnInstance of the previous tear-down.
    CGlobalAppData* registry = CGlobalAppData::Instance();
    void SetUp() override { g_registryEvents.clear(); }
    void TearDown() override { CGlobalAppData::UnInstance(); }
};

Inner_Msg message(int operate, int type)
{
    Inner_Msg msg{};
    msg.nOperate = operate;
    msg.nMsgType = type;
    return msg;
}
} // namespace

TEST_F(AppRegistry, CountersStartAtOneAndAreIndependent)
{
    EXPECT_EQ(registry->PushInnerMsg(message(1, LMT_Notify)), 1u);
    EXPECT_EQ(registry->PushInnerMsg(message(2, LMT_Notify)), 2u);

    Inner_Msg first = message(152, LMT_Request);
    registry->PushRequestMsg(first);
    // The message is passed by reference and receives its drawn number, which the caller needs
    // later to pop the request.
    EXPECT_EQ(first.nSequence, 1);

    Alarm_Link_Info link{};
    EXPECT_EQ(registry->PushAlarmLinkInfo(link), 1u);
    EXPECT_EQ(link.nMsgID, 1u);

    // A play id drawn between two requests comes from the same counter.
    EXPECT_EQ(registry->GetReqSequence(), 2u);
    Inner_Msg second = message(153, LMT_Request);
    registry->PushRequestMsg(second);
    EXPECT_EQ(second.nSequence, 3);
}

TEST_F(AppRegistry, QueueLeavesInPushOrderAndEmptyPopLeavesOutputAlone)
{
    // The codes are unsorted on purpose of the check: a queue ordered by operation would give 3,
    // 5, 9.
    for (int op : {5, 3, 9})
        registry->PushInnerMsg(message(op, LMT_Notify));
    std::vector<int> order;
    Inner_Msg out{};
    while (registry->PopFronInnerMsg(out) == 0)
        order.push_back(out.nOperate);
    EXPECT_EQ(order, (std::vector<int>{5, 3, 9}));

    // The marker value shows that a failed pop writes nothing, so a caller must test the result
    // before using the output.
    out.nOperate = 1234;
    EXPECT_EQ(registry->PopFronInnerMsg(out), -1);
    EXPECT_EQ(out.nOperate, 1234);
}

TEST_F(AppRegistry, PopByIdTakesThatMessageOnly)
{
    registry->PushInnerMsg(message(1, LMT_Notify));
    // This message sits behind the first one, so the pop by id has to reach past the front of the
    // queue and leave the front in place.
    const uint32_t id = registry->PushInnerMsg(message(2, LMT_Notify));
    Inner_Msg out{};
    ASSERT_EQ(registry->PopInnerMsg(id, out), 0);
    EXPECT_EQ(out.nOperate, 2);
    EXPECT_EQ(registry->PopInnerMsg(id, out), -1);
    ASSERT_EQ(registry->PopFronInnerMsg(out), 0);
    EXPECT_EQ(out.nOperate, 1);
}

TEST_F(AppRegistry, RequestIsKeptByValueAndFoundOnce)
{
    Inner_Msg request = message(157, LMT_Request);
    request.nParam2 = 42;
    std::strcpy(request.szParam1, "/records");
    registry->PushRequestMsg(request);
    request.nParam2 = 0; // the registry keeps its own copy

    Inner_Msg out{};
    ASSERT_EQ(registry->PopRequestMsg(request.nSequence, out), 0);
    EXPECT_EQ(out.nParam2, 42);
    EXPECT_STREQ(out.szParam1, "/records");
    EXPECT_EQ(registry->PopRequestMsg(request.nSequence, out), -1);
    EXPECT_EQ(registry->PopRequestMsg(777, out), -1);
}

TEST_F(AppRegistry, AlarmLinkIsHandedOverOnce)
{
    // The pointer value 0x1 is only compared, never followed. The link must be popped before
    // tear-down, since links still stored then have their XMLAlarmType deleted.
    Alarm_Link_Info link{0, 5, 2, 1, reinterpret_cast<XMLAlarmType*>(0x1)};
    const uint32_t id = registry->PushAlarmLinkInfo(link);
    Alarm_Link_Info out{};
    ASSERT_EQ(registry->PopAlarmLinkInfo(id, out), 0);
    EXPECT_EQ(out.nMsgID, id);
    EXPECT_EQ(out.lDevID, 5u);
    EXPECT_EQ(out.nChannel, 2);
    EXPECT_EQ(out.nAlarmType, 1);
    EXPECT_EQ(out.pXmlAlarmType, link.pXmlAlarmType);
    EXPECT_EQ(registry->PopAlarmLinkInfo(id, out), -1);
}

TEST_F(AppRegistry, ClearingAlarmLinksFreesTheirCopiesOnce)
{
    std::vector<uint32_t> ids;
    std::vector<XMLAlarmType*> copies;
    for (int16_t type : {1, 2, 3}) {
        copies.push_back(new XMLAlarmType(type));
        Alarm_Link_Info link{0, 7, type, type, copies.back()};
        ids.push_back(registry->PushAlarmLinkInfo(link));
    }
    registry->ClearAlarmLinkInfos();
    Alarm_Link_Info out{};
    for (uint32_t id : ids)
        EXPECT_EQ(registry->PopAlarmLinkInfo(id, out), -1);
#if defined(__SANITIZE_ADDRESS__)
    // Asks the sanitizer about the address without reading the object, which would itself be an
    // error after the free. Other builds check only that the ids are gone.
    for (XMLAlarmType* copy : copies)
        EXPECT_TRUE(__asan_address_is_poisoned(copy)) << "copy not freed";
#endif

    // Ids keep counting; the link left stored here is freed by the tear-down (a missing or second
    // free shows in the sanitizer build).
    Alarm_Link_Info left{0, 7, 0, 5, new XMLAlarmType(5)};
    // The three cleared links took ids 1 to 3, so this one gets 4: clearing does not reset the
    // counter.
    EXPECT_EQ(registry->PushAlarmLinkInfo(left), ids.back() + 1);
}

TEST_F(AppRegistry, EventsReachTheStoredCallbackOnly)
{
    registry->sendAppMessage(1, 1, 3, 0, 1, nullptr, nullptr, 0);
    EXPECT_TRUE(g_registryEvents.empty());

    int user = 0;
    registry->SetClientCallback(&recordRegistryEvent, &user);
    registry->sendAppMessage(3, 21, -1, -1, -1, "t1", nullptr, 77);
    ASSERT_EQ(g_registryEvents.size(), 1u);
    const RegistryEvent& e = g_registryEvents[0];
    EXPECT_EQ(std::tie(e.kind, e.event, e.device, e.value1, e.value2, e.value3),
              std::make_tuple(3, 21, -1, -1, -1, 77u));
    EXPECT_EQ(e.text1, "t1");
    EXPECT_TRUE(e.text2Null);
    EXPECT_EQ(e.user, &user);

    // Setting a null callback turns delivery off again, so the count stays at the one event
    // recorded before.
    registry->SetClientCallback(nullptr, nullptr);
    registry->sendAppMessage(1, 1, 3, 0, 1, nullptr, nullptr, 0);
    EXPECT_EQ(g_registryEvents.size(), 1u);
}

TEST_F(AppRegistry, ApplicationErrorCarriesTextAndItsByteLength)
{
    registry->SetClientCallback(&recordRegistryEvent, nullptr);
    registry->sendAppMessage(QStringLiteral("disk ü"));
    ASSERT_EQ(g_registryEvents.size(), 1u);
    EXPECT_EQ(g_registryEvents[0].kind, Msg_AppError);
    EXPECT_EQ(g_registryEvents[0].event, 0);
    EXPECT_EQ(g_registryEvents[0].text1, "disk ü");
    // The length counts UTF-8 bytes, not characters: "disk ü" has six characters but seven bytes,
    // as ü takes two.
    EXPECT_EQ(g_registryEvents[0].value2, static_cast<int32_t>(std::strlen("disk ü")));
}
