/*
 * Checks what a host's download callback is told, from the first progress to the end, for
 * downloads by file and by time. Start brings up a simulated device with records and a download
 * folder; a test then starts a download with Calls::Record as callback and a Calls object as its
 * user pointer. The engine reports while the test thread polls, so the recorded calls are guarded
 * by a mutex and read as copies. Refused and failed downloads are covered too: they give the
 * callback the end alone, with no progress before it.
 */
#include "DeviceTestKit.h"
#include "ExportsFixture.h"
#include "WaitFor.h"
#include "handler/CPlaybackHandle.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <vector>

namespace {

// What a host's download callback was given.
struct Calls
{
    struct Call
    {
        int32_t wnd, position;
        int64_t stamp;
    };

    // Static so that it fits a plain function pointer; the object comes back through user and must
    // live until the last report.
    static void Record(int32_t wnd, int32_t position, int64_t stamp, void* user)
    {
        auto* self = static_cast<Calls*>(user);
        std::lock_guard lock(self->mutex);
        self->calls.push_back({wnd, position, stamp});
    }

    std::vector<Call> Taken()
    {
        // Returns a copy, so callers can loop over it without holding up the callback.
        std::lock_guard lock(mutex);
        return calls;
    }

    bool Ended()
    {
        // Goes through Taken, which takes the lock itself. Holding the mutex here as well would
        // deadlock, as std::mutex is not recursive.
        for (const Call& c : Taken())
            if (c.position == CPlaybackHandle::kDownloadEnded)
                return true;
        return false;
    }

    std::mutex mutex;
    std::vector<Call> calls;
};

class DownloadCallbackTest : public ExportsFixture
{
protected:
    void SetUp() override
    {
        ExportsFixture::SetUp();
        LoginAdmin();
    }

    // One simulated device, added and logged in as m_dev, and a download folder.
    void Start(int chunkMs)
    {
        // A positive chunkMs also makes the records long, 1000 frames, for the test that needs a
        // download still running. With 0 they have 40 frames and the download soon ends.
        m_dev = AddSimDevice("dev", [&](int, DevsimDeviceConfig& c) {
            c.recordFiles = 3;
            c.recordFrames = chunkMs > 0 ? 1000 : 40;
            c.downloadChunkMs = chunkMs;
        });
        // A failed ASSERT only leaves this helper, which is why the tests call it inside
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_GT(m_dev, 0);
        ASSERT_TRUE(LoginThroughEngine(m_dev));
        const QString folder = home() + "/downloads";
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_EQ(Olvar_Client_SetDownloadPath(folder.toUtf8().constData()), 1);
    }

    // n counts from 0 and is not checked; Start sets up three record files, so 0 to 2 are meant.
    Olvar_RecordInfo Record(int n) const { return DeviceRecord(m_dev, m_sim->Records(0, 0)[std::size_t(n)]); }

    // A download still running when the test ends reports until the engine stops in the tear-down, so
    // its callback's user must outlive the test body.
    Calls m_running;

    Olvar_TimeRecordInfo Span(int64_t begin, int64_t end, const char* name) const
    {
        Olvar_TimeRecordInfo span{};
        span.lDevID = m_dev;
        span.stBeginTime = begin;
        span.stEndTime = end;
        // The name has to fit szFileName together with its terminating zero.
        std::strcpy(span.szFileName, name);
        return span;
    }

    // Positions rise to 1000, then the end is reported once and nothing follows it; every call names no
    // window and no time.
    static void ExpectProgressThenEnd(const std::vector<Calls::Call>& calls)
    {
        // Must stop here on fewer than two calls, since size() - 2 below would wrap around.
        ASSERT_GE(calls.size(), 2u);
        EXPECT_EQ(calls.back().position, CPlaybackHandle::kDownloadEnded);
        EXPECT_EQ(calls[calls.size() - 2].position, 1000);
        for (std::size_t i = 0; i < calls.size(); ++i) {
            EXPECT_EQ(calls[i].wnd, -1);
            EXPECT_EQ(calls[i].stamp, 0);
            // The last call is the end marker, checked above, and takes no part in the rising
            // order.
            if (i + 1 == calls.size())
                continue;
            // Positions 0, 400, 1000 pass and equal neighbours are allowed; 0, 400, 300 fails at
            // 300.
            EXPECT_GE(calls[i].position, i > 0 ? calls[i - 1].position : 0) << "a second end, or going back";
        }
    }

    int32_t m_dev = 0;
};

TEST_F(DownloadCallbackTest, AFileDownloadGivesItsCallbackTheProgressAndThenItsEnd)
{
    ASSERT_NO_FATAL_FAILURE(Start(0));
    Calls calls;
    Olvar_RecordInfo record = Record(1);
    ASSERT_EQ(Olvar_Client_StartDownloadRecordFile(&record, &Calls::Record, &calls), 1);
    ASSERT_TRUE(WaitFor([&] { return calls.Ended(); }));
    ExpectProgressThenEnd(calls.Taken());
    EXPECT_GE(Count(Msg_VideoWindowControl, VideoWindowControlEvent_GetDownloadFilePos), 1)
        << "the progress events still go to the host callback";
}

TEST_F(DownloadCallbackTest, ADownloadByTimeGivesItsCallbackTheProgressAndThenItsEnd)
{
    ASSERT_NO_FATAL_FAILURE(Start(0));
    const Olvar_RecordInfo first = Record(0);
    // Starts one after the record's begin and stops one before its end, so the span lies inside a
    // single record.
    Olvar_TimeRecordInfo span = Span(first.stBeginTime + 1, first.stEndTime - 1, "span.h264");
    Calls calls;
    ASSERT_EQ(Olvar_Client_DownloadByTime(&span, &Calls::Record, &calls), 1);
    ASSERT_TRUE(WaitFor([&] { return calls.Ended(); }));
    ExpectProgressThenEnd(calls.Taken());
}

TEST_F(DownloadCallbackTest, ARefusedDownloadEndsAtOnceAndARunningOneKeepsReporting)
{
    ASSERT_NO_FATAL_FAILURE(Start(100));
    Calls& running = m_running;
    Olvar_RecordInfo record = Record(0);
    ASSERT_EQ(Olvar_Client_StartDownloadRecordFile(&record, &Calls::Record, &running), 1);
    // Waits for a first report, so the second download is requested while this one is known to be
    // under way.
    ASSERT_TRUE(WaitFor([&] { return !running.Taken().empty(); }));

    Olvar_TimeRecordInfo span = Span(record.stBeginTime, record.stEndTime, "busy.h264");
    Calls refused;
    // The call itself still answers 1; the refusal shows only in the callback and the host event.
    ASSERT_EQ(Olvar_Client_DownloadByTime(&span, &Calls::Record, &refused), 1);
    ASSERT_TRUE(WaitFor([&] { return refused.Ended(); }));
    EXPECT_EQ(refused.Taken().size(), 1u) << "no progress for a download that never ran";
    EXPECT_TRUE(WaitEvent(Msg_VideoWindowControl, VideoWindowControlEvent_DownloadByTimeState));
    // The refusal must not end or complete the first download, which is still below 1000.
    EXPECT_FALSE(running.Ended());
    for (const Calls::Call& c : running.Taken())
        EXPECT_LT(c.position, 1000);
}

// A folder that passes every check but cannot hold a file: the download fails with the events of a
// refused one, to the host and to its callback.
TEST_F(DownloadCallbackTest, ADownloadThatCannotWriteItsFileIsReportedFailed)
{
    ASSERT_NO_FATAL_FAILURE(Start(0));
    // A plain file stands where a parent folder would be needed, so nothing can be created below
    // it. Setting the path and starting the download both still answer 1, and the failure arrives
    // later as an event with value2 of -1.
    const QString blocker = home() + "/not-a-folder";
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ASSERT_EQ(Olvar_Client_SetDownloadPath((blocker + "/downloads").toUtf8().constData()), 1);

    Calls byFile;
    Olvar_RecordInfo record = Record(1);
    ASSERT_EQ(Olvar_Client_StartDownloadRecordFile(&record, &Calls::Record, &byFile), 1);
    ASSERT_TRUE(WaitEvent(Msg_VideoWindowControl, VideoWindowControlEvent_UpdateDownloadState));
    const Event failed = Events(Msg_VideoWindowControl, VideoWindowControlEvent_UpdateDownloadState).front();
    EXPECT_EQ(failed.device, m_dev);
    EXPECT_EQ(failed.value2, -1);
    ASSERT_TRUE(WaitFor([&] { return byFile.Ended(); }));
    EXPECT_EQ(byFile.Taken().size(), 1u) << "no progress for a download that never ran";

    const Olvar_RecordInfo first = Record(0);
    Olvar_TimeRecordInfo span = Span(first.stBeginTime + 1, first.stEndTime - 1, "span.h264");
    Calls byTime;
    ASSERT_EQ(Olvar_Client_DownloadByTime(&span, &Calls::Record, &byTime), 1);
    ASSERT_TRUE(WaitEvent(Msg_VideoWindowControl, VideoWindowControlEvent_DownloadByTimeState));
    EXPECT_EQ(Events(Msg_VideoWindowControl, VideoWindowControlEvent_DownloadByTimeState).front().value2, -1);
    ASSERT_TRUE(WaitFor([&] { return byTime.Ended(); }));
    // Covers both downloads above: neither may have sent the host a progress event.
    EXPECT_EQ(Count(Msg_VideoWindowControl, VideoWindowControlEvent_GetDownloadFilePos), 0);
}

} // namespace
