/*
 * Tests the registry of playback queries and running playbacks, the file lookup built on it, and
 * the posting of a record search to the playback module. The registry tests store entries by
 * number, read them back as copies, and check replacing, erasing and missing numbers. The search
 * test starts the client with a recording handler in the playback slot and inspects the messages
 * that reach it. Tests that touch the registry drop it at the end or leave that to the fixture.
 */
#include "OlvarClient.h"
#include "StoreFixture.h"
#include "WaitFor.h"
#include "global/CPlaybackDataCenter.h"
#include "global/LogicOperate.h"
#include "handler/CAppThread.h"
#include "logic/CNetManager.h"

#include <QDateTime>

#include <atomic>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace {
// Keeps the requests delivered through OnLogicMsgAck and ignores notifications. The mutex is there
// because messages may arrive while the test is polling.
class AckRecorder : public IAppHandler
{
public:
    void OnLogicMsgAck(const Inner_Msg& request, const Inner_Msg&) override
    {
        std::lock_guard lock(m_mutex);
        m_requests.push_back(request);
    }
    void OnLogicMsgNotify(const Inner_Msg&) override {}
    // Returns a copy, so a caller can index it while more messages come in.
    std::vector<Inner_Msg> requests()
    {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }

private:
    std::mutex m_mutex;
    std::vector<Inner_Msg> m_requests;
};

// Fills the structure by position; the fourth and the last field stay 0.
_VG_SYSTEM_TIME calendar(const QDateTime& t)
{
    return {t.date().year(), t.date().month(),  t.date().day(),    0,
            t.time().hour(), t.time().minute(), t.time().second(), 0};
}

using PlaybackRegistry = StoreTest;
} // namespace

TEST_F(PlaybackRegistry, ResultPagesOwnTheirArrays)
{
    const auto registry = CPlaybackDataCenter::Instance();
    VG_Record_Result_Info out{};
    // The odd value shows that a failed lookup leaves the caller's structure untouched.
    out.nCount = 77;
    EXPECT_EQ(registry->GetQueryRecordResult(0, out), -1);
    EXPECT_EQ(out.nCount, 77);

    // The array passes to the registry with the call, so the test must not delete it.
    VG_Record_Result_Info page{2, 2, 5, new VG_DEVICE_RECORD_INFO[2]{}, 0, 0};
    EXPECT_EQ(registry->AddQueryRecordResult(0, page), 0);
    // Replacing the page releases the first array (the sanitizer catches a leak).
    EXPECT_EQ(registry->AddQueryRecordResult(0, {1, 1, 5, new VG_DEVICE_RECORD_INFO[1]{}, 0, 0}), 0);
    // A page without entries and with a null array is stored like any other, and can be erased
    // once.
    EXPECT_EQ(registry->AddQueryRecordResult(1, {0, 0, 5, nullptr, 0, 0}), 0);
    ASSERT_EQ(registry->GetQueryRecordResult(0, out), 0);
    EXPECT_EQ(out.nCount, 1);
    EXPECT_EQ(registry->EraseQueryRecordResult(1), 0);
    EXPECT_EQ(registry->EraseQueryRecordResult(1), -1);
    CPlaybackDataCenter::Uninstance();
}

// One thread keeps replacing an entry while the other reads it. Each version holds two records, so
// any other number means that the reader saw a half-written entry.
TEST_F(PlaybackRegistry, AnEntryReplacedWhileAnotherThreadReadsItIsReadWhole)
{
    const auto registry = CPlaybackDataCenter::Instance();
    Series_Play_Info series;
    series.vecRecords = {VG_RECORD_INFO{}, VG_RECORD_INFO{}};
    registry->AddSerielPlayInfo(4, series);
    std::atomic<bool> done{false};
    std::thread replacer([&] {
        for (int i = 0; i < 5000; ++i)
            registry->AddSerielPlayInfo(4, series);
        done = true;
    });
    while (!done) {
        const std::optional<Series_Play_Info> read = registry->GetSerielPlayInfo(4);
        // A missing entry counts as 0 and fails too, so a replacement must not remove the entry
        // for a moment.
        EXPECT_EQ(read ? read->vecRecords.size() : 0, 2);
    }
    replacer.join();
    // The change function works on the stored entry, while GetSerielPlayInfo hands out a copy. For
    // an unknown number such as 5 nothing runs and the result is false.
    EXPECT_TRUE(registry->ChangeSerielPlayInfo(4, [](Series_Play_Info& entry) { ++entry.nCurrIndex; }));
    EXPECT_EQ(registry->GetSerielPlayInfo(4)->nCurrIndex, 1);
    EXPECT_FALSE(registry->ChangeSerielPlayInfo(5, [](Series_Play_Info& entry) { ++entry.nCurrIndex; }));
    CPlaybackDataCenter::Uninstance();
}

TEST_F(PlaybackRegistry, PlayEntriesKeepTheLastStoredRecord)
{
    const auto registry = CPlaybackDataCenter::Instance();
    Time_Play_Info first;
    first.lDevID = 1;
    Time_Play_Info second;
    second.lDevID = 2;
    registry->AddTimePlayInfo(9, first);
    registry->AddTimePlayInfo(9, second);
    ASSERT_TRUE(registry->GetTimePlayInfo(9));
    EXPECT_EQ(registry->GetTimePlayInfo(9)->lDevID, 2u);
    EXPECT_EQ(registry->EraseTimePlayInfo(9), 0);
    EXPECT_EQ(registry->EraseTimePlayInfo(9), -1);

    Series_Play_Info series;
    series.vecRecords.append(VG_RECORD_INFO{});
    registry->AddSerielPlayInfo(4, series);
    // Emptying the caller's list must not reach the stored entry, which still holds its one
    // record.
    series.vecRecords.clear();
    EXPECT_EQ(registry->GetSerielPlayInfo(4)->vecRecords.size(), 1);
    EXPECT_EQ(registry->EraseSerielPlayInfo(5), -1);
    EXPECT_FALSE(registry->IsChannelPlayOrDownLoad(4, 0));

    VG_QUERY_RECORD query{};
    query.lDevID = 3;
    registry->AddQueryInfo(2, query);
    VG_QUERY_RECORD read{};
    ASSERT_EQ(registry->GetQueryInfo(2, read), 0);
    EXPECT_EQ(read.lDevID, 3u);
    registry->EraseQueryInfo(2);
    EXPECT_EQ(registry->GetQueryInfo(2, read), -1);
}

TEST_F(PlaybackRegistry, FindRecordFilesMatchesDeviceChannelAndExactSpan)
{
    QList<VG_RECORD_INFO> list;
    EXPECT_EQ(CNetManager::Instance()->FindRecordFiles(3, 1, 0, 0, list), -1);
    EXPECT_TRUE(list.isEmpty());

    const QDateTime begin(QDate(2017, 7, 4), QTime(10, 0, 0));
    const QDateTime end = begin.addSecs(600);
    auto* entries = new VG_DEVICE_RECORD_INFO[3]{};
    for (int i = 0; i < 3; ++i) {
        // 257 is 0x101, whose low byte is 1, so entry 2 matches channel 1 after being cut to a
        // byte.
        entries[i].ch = i == 2 ? 257 : 1;
        // The sizes 100, 101 and 102 identify the entries in the result.
        entries[i].size = 100 + i;
        entries[i].stBeginTime = calendar(begin);
        // Entry 1 ends one second late and must be left out, since the span has to match to the
        // second.
        entries[i].stEndTime = calendar(i == 1 ? end.addSecs(1) : end);
        std::strcpy(entries[i].sFileName, "rec.dav");
    }
    CPlaybackDataCenter::Instance()->AddQueryRecordResult(0, {3, 3, 3, entries, 0, 0});
    CPlaybackDataCenter::Instance()->AddQueryRecordResult(1, {0, 0, 4, nullptr, 0, 0});
    // The result is -1 even though two files are found, so a caller has to look at the list and
    // not at the return value.
    EXPECT_EQ(CNetManager::Instance()->FindRecordFiles(3, 1, begin.toSecsSinceEpoch(), end.toSecsSinceEpoch(),
                                                       list),
              -1);
    // Entry 2's channel 257 is channel 1 in the record's byte, as the device search gives it.
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].length, 100);
    EXPECT_EQ(list[1].length, 102);
    EXPECT_EQ(list[0].source, 1);
    EXPECT_STREQ(list[0].name, "rec.dav");
    CPlaybackDataCenter::Uninstance();
}

// A later call with nulls must not clear the pair that was set first.
TEST_F(PlaybackRegistry, CallbackPairIsKeptAcrossNulls)
{
    int user = 0;
    auto callback = [](int32_t, int32_t, int32_t, int32_t, int32_t, char*, char*, uint32_t, void*) {};
    const auto manager = CNetManager::Instance();
    EXPECT_FALSE(manager->IsInit());
    manager->SetClientMsgCallBack(callback, &user);
    manager->SetClientMsgCallBack(nullptr, nullptr);
    EXPECT_TRUE(manager->IsInit());
    // The plus sign turns the lambda into a plain function pointer, which can be compared with the
    // stored one.
    EXPECT_EQ(manager->GetClientMsgCallBack(), +callback);
    EXPECT_EQ(manager->GetMsgUser(), &user);
}

TEST_F(PlaybackRegistry, RecordSearchIsPostedToThePlaybackModule)
{
    AckRecorder playback;
    // The handler is put in place before the client starts, so no request can arrive ahead of it.
    CAppThread::SetHandler(EAppHandler::Playback, &playback);
    ASSERT_EQ(Olvar_Client_Init(nullptr, nullptr, nullptr, OlvarClientType_Korvi), 0);
    VG_RECORD_INFO query{};
    query.lID = 3;
    query.chn = 1;
    // The two times are 3600 seconds apart, a search over one hour.
    query.lstartTime = 1499162400;
    query.lendTime = 1499166000;
    EXPECT_EQ(CNetManager::Instance()->QueryRecord(query, 100), 0);
    // The same search is sent twice to show that each request gets its own sequence number.
    EXPECT_EQ(CNetManager::Instance()->QueryRecord(query, 100), 0);
    ASSERT_TRUE(WaitFor([&] { return playback.requests().size() == 2; }));
    const Inner_Msg sent = playback.requests()[0];
    EXPECT_EQ(sent.nOperate, LOT_Query_Recod);
    EXPECT_EQ(sent.nMsgType, LMT_Request);
    EXPECT_EQ(sent.nParam1, 1);
    EXPECT_EQ(sent.nParam3, 0);
    EXPECT_EQ(sent.nParam4, 100);
    EXPECT_EQ(sent.llParam1, 3u);
    EXPECT_EQ(sent.llParam3, 1499162400u);
    EXPECT_EQ(sent.llParam4, 1499166000u);
    EXPECT_STREQ(sent.szParam1, "");
    EXPECT_NE(playback.requests()[1].nSequence, sent.nSequence);
    // The client is shut down before the slot is cleared, since the handler is a local object and
    // must not be called once the test returns.
    Olvar_Client_UnInit();
    CAppThread::SetHandler(EAppHandler::Playback, nullptr);
}
