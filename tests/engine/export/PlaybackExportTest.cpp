/*
 * Exercises the exported search, playback, download and conversion calls of a logged-in engine
 * against simulated devices. A test usually tunes and starts a device, takes the simulator's own
 * list of its recordings as the truth, makes the exported calls, and then compares return values,
 * files on disk and the events the fixture has collected. Much of the work finishes after the call
 * returns, so the tests poll for an event or a file's contents before they assert. Playback also
 * needs its window to be registered first, which CreatePlaybackWindow does in place of a real
 * video cell.
 */
#include "DeviceTestKit.h"
#include "ExportsFixture.h"
#include "FfProbe.h"
#include "WaitFor.h"
#include "decode/CDecodeManager.h"
#include "handler/CPlaybackHandle.h"
#include "store/CGlobalAppData.h"
#include "store/CStorageManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace {

// The window number the playback tests use; one of them also uses the next number, 257. Playback
// refuses it until CreatePlaybackWindow has registered it.
constexpr int kWnd = 256;

// Makes a deep copy, so a temporary vector straight from the simulator may be passed in.
QByteArray Bytes(const std::vector<uint8_t>& v)
{
    return QByteArray(reinterpret_cast<const char*>(v.data()), qsizetype(v.size()));
}

// A file that cannot be opened reads as empty, so a poll that compares contents simply goes on
// waiting until the file appears. The expected bytes must therefore not be empty themselves, or a
// missing file would match.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A RIFF file starts with a four-byte tag and a four-byte length, so the form type sits at offset
// 8; the space is part of the "AVI " code. Requiring more than 12 bytes rejects a file that holds
// that header alone.
bool IsAvi(const QByteArray& b)
{
    return b.size() > 12 && b.startsWith("RIFF") && b.mid(8, 4) == "AVI ";
}

// A host program with an event loop: the administrator logged in, the searched records and the download
// names kept, and simulated devices added through the interface.
class PlaybackExportTest : public ExportsFixture
{
protected:
    // The Qt application is made before the engine starts, so an event loop's owner exists for the
    // engine's whole life; TearDown undoes the two in the opposite order.
    void SetUp() override
    {
        // QCoreApplication keeps references to argc and argv instead of copying them, so they are
        // static and outlive the object.
        static int argc = 1;
        static char name[] = "playback_export_tests";
        static char* argv[] = {name, nullptr};
        m_app = std::make_unique<QCoreApplication>(argc, argv);
        ExportsFixture::SetUp();
        // Set up before any search or download runs: the tests read found records out of the
        // payload and file names out of the event texts, where the other events need only their
        // numbers.
        KeepPayload(Msg_DeviceControl, DeviceControlEvent_QueryDeviceRecord, sizeof(Olvar_RecordInfo));
        KeepText(Msg_VideoWindowControl, VideoWindowControlEvent_GetDownloadFilePos);
        KeepText(Msg_VideoWindowControl, VideoWindowControlEvent_DownloadByTimePos);
        // The engine's start-up does not create the windows' decode channels yet.
        CDecodeManager::Instance()->CreateDecodeChannels(CDecodeManager::kMaxChannels);
        LoginAdmin();
    }

    // The engine goes first and the application last, so nothing in the engine's shutdown runs
    // without the Qt application object.
    void TearDown() override
    {
        ExportsFixture::TearDown();
        m_app.reset();
    }

    // One simulated device added through the interface and logged in.
    int32_t StartDevice(const std::function<void(int, DevsimDeviceConfig&)>& tune = {})
    {
        // Failing to add the device and failing to log in to it both give 0, so one check for a
        // positive id covers the two. The login is not tried when adding failed.
        const int32_t id = AddSimDevice("dev", tune);
        return id > 0 && LoginThroughEngine(id) ? id : 0;
    }

    // The play window a video cell would create.
    static void CreatePlaybackWindow(int nWnd) { CGlobalAppData::Instance()->SetPlayBackWndHWnd(0, nWnd); }

    // Runs this thread's pending Qt events before each look at the condition. Work queued to the
    // test's thread would otherwise stay undone while the test blocks in the wait.
    bool WaitWithEvents(const std::function<bool()>& condition)
    {
        return WaitFor([&] {
            QCoreApplication::processEvents();
            return condition();
        });
    }

    // Gives the engine a folder inside the temporary home and returns it, so that a test can look
    // up there the names the download events report. It uses EXPECT because the ASSERT macros only
    // compile in functions returning void.
    QString SetDownloadFolder()
    {
        const QString folder = home() + "/downloads";
        QDir().mkpath(folder);
        EXPECT_EQ(Olvar_Client_SetDownloadPath(folder.toUtf8().constData()), 1);
        return folder;
    }

private:
    // Qt allows one application object at a time, so it is released in TearDown before the next
    // test makes its own.
    std::unique_ptr<QCoreApplication> m_app;
};

// The search answers through events: one per record with the record as payload, then one with an
// empty payload that closes the search. The test searches from the start of the third of twelve
// records to the end of the sixth.
TEST_F(PlaybackExportTest, ADeviceSearchReportsEachRecordOfTheSpanThenItsEnd)
{
    const int32_t dev = StartDevice([](int, DevsimDeviceConfig& c) { c.recordFiles = 12; });
    ASSERT_GT(dev, 0);
    // The first simulated device's channel 1, the same channel the query below asks for.
    const std::vector<DevsimRecord> all = m_sim->Records(0, 1);
    ASSERT_EQ(all.size(), 12u);

    ASSERT_EQ(Olvar_Client_QueryDeviceRecord(dev, 1, all[2].begin, all[5].end, 0, 1), 0);
    // Only the closing event has an empty payload, so seeing one means the list is complete and
    // can be read in one go.
    ASSERT_TRUE(WaitFor([&] {
        for (const HostEvent& e : Events(Msg_DeviceControl, DeviceControlEvent_QueryDeviceRecord))
            if (e.payload.empty())
                return true;
        return false;
    }));
    const auto events = Events(Msg_DeviceControl, DeviceControlEvent_QueryDeviceRecord);
    // At least one record and the closing event; the subtraction and the loop below rely on the
    // list not being empty.
    ASSERT_GE(events.size(), 2u);
    EXPECT_TRUE(events.back().payload.empty()) << "the end comes last";
    // The closing event does not count itself: four records found make five events, and its value
    // is 4.
    EXPECT_EQ(events.back().value2, int32_t(events.size() - 1)) << "and tells how many records were found";
    std::vector<std::string> names;
    for (std::size_t i = 0; i + 1 < events.size(); ++i) {
        Olvar_RecordInfo r;
        ASSERT_EQ(events[i].payload.size(), sizeof r);
        // The payload is a plain byte buffer with no promise of alignment, so the record is copied
        // out after its size has been checked.
        std::memcpy(&r, events[i].payload.data(), sizeof r);
        EXPECT_EQ(events[i].device, dev);
        EXPECT_EQ(r.lDevID, dev);
        EXPECT_EQ(r.nChannelNo, 1);
        // Checks for overlap with the span, not for lying inside it. A neighbour that only touches
        // the span's edge also passes, which is why no exact number of records is demanded.
        EXPECT_LE(r.stBeginTime, all[5].end);
        EXPECT_GE(r.stEndTime, all[2].begin);
        names.push_back(r.sFileName);
    }
    // Looks the names up without regard to order; records 2 to 5 lie wholly in the span and must
    // be there.
    for (int i = 2; i <= 5; ++i)
        EXPECT_NE(std::find(names.begin(), names.end(), all[i].name), names.end()) << all[i].name;
    // Record 0 is a whole record away from the span. Record 1 is not checked, because it would
    // count as overlapping if it ended exactly where record 2 begins.
    EXPECT_EQ(std::find(names.begin(), names.end(), all[0].name), names.end()) << "outside the span";
}

// Writes ten records straight into the storage manager, with no device involved, and reads them
// back through the export. The count argument goes in as the array's capacity and comes back as
// the number of entries written, while the return value is the number found.
TEST_F(PlaybackExportTest, ALocalSearchCopiesAtMostTheCallersCountAndReturnsTheNumberFound)
{
    constexpr int kFiles = 10;
    for (int i = 0; i < kFiles; ++i) {
        LocalRecordFile file;
        file.nWnd = 3;
        file.lDevID = 7;
        file.nChannel = 2;
        file.nType = 4;
        // Back-to-back minutes from a start that does not fit in 32 bits. The last one ends at
        // 5000000600, well within the hour that the searches cover.
        file.tmStart = 5000000000LL + i * 60;
        file.tmEnd = file.tmStart + 60;
        file.strPath = QString("%1/r%2.h264").arg(home()).arg(i);
        // The file is created but left empty, so the size of 100 checked below can only come from
        // the stored nSizeKiB and not from the disk.
        QFile made(file.strPath);
        ASSERT_TRUE(made.open(QIODevice::WriteOnly));
        file.nSizeKiB = 100 + i;
        file.nProvider = 2;
        ASSERT_TRUE(CStorageManager::Instance()->WriteRecordFile(file));
    }
    // The array has room for all ten although the call is told of four, so writing too far shows
    // up in out[4] instead of damaging memory. The 9 in nStream is a marker that shows the search
    // leaves this field alone.
    std::vector<Olvar_RecordInfo> out(kFiles);
    for (auto& r : out)
        r.nStream = 9;
    int n = 4;
    ASSERT_EQ(
        Olvar_Client_QureyLocalRecordByChannel(7, 2, 5000000000LL, 5000000000LL + 3600, 0, out.data(), &n),
        kFiles);
    // Ten were found but only four fitted: the return value stays 10 and the count stays 4. A
    // caller can compare the two to learn that its array was too small.
    ASSERT_EQ(n, 4);
    EXPECT_EQ(out[4].lDevID, 0) << "nothing beyond the count is written";
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(out[i].lDevID, 7);
        EXPECT_EQ(out[i].nChannelNo, 2);
        EXPECT_EQ(out[i].nIndex, 3);
        EXPECT_EQ(out[i].nSource, 0);
        EXPECT_EQ(out[i].nType, 4);
        EXPECT_EQ(out[i].nStream, 9) << "left as the caller had it";
        EXPECT_EQ(out[i].nProvider, 2);
        EXPECT_EQ(out[i].stEndTime - out[i].stBeginTime, 60) << "64-bit times beyond 2038 whole";
    }
    EXPECT_STREQ(out[0].sFileName, qPrintable(home() + "/r0.h264"));
    EXPECT_EQ(out[0].nFileSize, 100);

    struct Case
    {
        const char* what;
        int channel, type, capacity, result, count;
    };
    // The stored records have type 4. Type 0 matches them too, so it means no filter, while type 2
    // finds none. When nothing is found the count keeps the capacity passed in and is not set to
    // zero, so a caller must go by the return value before reading entries.
    const Case cases[] = {
        {"another type finds none, the count is kept", 2, 2, 4, 0, 4},
        {"another channel finds none", 1, 0, 4, 0, 4},
        {"room for all", 2, 4, kFiles, kFiles, kFiles},
        {"room for none", 2, 0, 0, kFiles, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case, as the call may overwrite it.
        int count = c.capacity;
        EXPECT_EQ(Olvar_Client_QureyLocalRecordByChannel(7, c.channel, 5000000000LL, 5000000000LL + 3600,
                                                         c.type, out.data(), &count),
                  c.result);
        EXPECT_EQ(count, c.count);
    }
}

// Takes one window through the whole life of a device playback: refused without a window, opened,
// sped up and slowed, sought, stepped by frames and stopped.
TEST_F(PlaybackExportTest, ADeviceListPlaysInAPlaybackWindowWithItsControlsAndEvents)
{
    const int32_t dev = StartDevice([](int, DevsimDeviceConfig& c) {
        c.recordFiles = 3;
        c.recordFrames = 200;
    });
    ASSERT_GT(dev, 0);
    const std::vector<DevsimRecord> records = m_sim->Records(0, 0);
    std::vector<Olvar_RecordInfo> list = {DeviceRecord(dev, records[0]), DeviceRecord(dev, records[1])};
    // Made before the window is registered on purpose. The same call with the same records
    // succeeds just below, so the missing window is the only reason for this refusal.
    EXPECT_EQ(Olvar_Client_PlaybackByFile(kWnd, list.data(), 2, 0, nullptr, nullptr),
              OLVAR_CLIENT_ERROR_NO_WINDOW);
    CreatePlaybackWindow(kWnd);
    ASSERT_EQ(Olvar_Client_PlaybackByFile(kWnd, list.data(), 2, 0, nullptr, nullptr), 1);
    ASSERT_TRUE(WaitEvent(Msg_VideoWindowControl, VideoWindowControlEvent_OpenPlayBackVideo));
    const auto opened = Events(Msg_VideoWindowControl, VideoWindowControlEvent_OpenPlayBackVideo);
    EXPECT_EQ(opened[0].device, dev);
    EXPECT_EQ(opened[0].value2, kWnd);
    // The last button event counts: value2 is 0 and value3 tells the source, 1 for a device and 0
    // for a local file, as the speed events do.
    const auto buttons = Events(Msg_VideoWindowControl, VideoWindowControlEvent_ChangeBtnState);
    ASSERT_FALSE(buttons.empty());
    EXPECT_EQ(buttons.back().value2, 0);
    EXPECT_EQ(buttons.back().value3, 1u) << "device playback";

    int type = -1;
    EXPECT_EQ(Olvar_Client_GetPlayStatus(kWnd, &type), Play_Status_Play);
    EXPECT_EQ(type, Play_Type_Net);
    EXPECT_EQ(Olvar_Client_GetPlaySpeed(kWnd), OLVAR_CLIENT_ERROR_NOTHING_PLAYING) << "not a local file";

    // Normal speed is 1024; faster doubles it to 2048 and slower halves it back to 1024. Both
    // events are read without waiting, so they must have been sent by the time the calls return.
    ASSERT_EQ(Olvar_Client_FastPlayback(kWnd), 1);
    ASSERT_EQ(Olvar_Client_SlowPlayback(kWnd), 1);
    const auto speeds = Events(Msg_VideoWindowControl, VideoWindowControlEvent_SetChanegdPlayBackSpeed);
    ASSERT_EQ(speeds.size(), 2u);
    EXPECT_EQ(speeds[0].value2, 2048);
    EXPECT_EQ(speeds[1].value2, 1024);
    EXPECT_EQ(speeds[1].value3, 1u);
    // Positions are per mille of the recording: 500 is the middle, 1000 the end, and 1001 is
    // refused.
    EXPECT_EQ(Olvar_Client_SeekPlayback(kWnd, 500), 1);
    EXPECT_EQ(Olvar_Client_SeekPlayback(kWnd, 1001), 0) << "past the end";
    ASSERT_EQ(Olvar_Client_PlaybackNextFrame(kWnd), 1);
    EXPECT_EQ(Olvar_Client_GetPlaybackStatus(kWnd), Play_Status_OneFrame);
    // After a single-frame step the pause call resumes normal play instead of pausing. The
    // backward step below therefore starts again from the playing state.
    ASSERT_EQ(Olvar_Client_PasuePlayback(kWnd), 1);
    EXPECT_EQ(Olvar_Client_GetPlaybackStatus(kWnd), Play_Status_Play);
    ASSERT_EQ(Olvar_Client_PlaybackPreFrame(kWnd), 1);
    EXPECT_EQ(Olvar_Client_GetPlaybackStatus(kWnd), Play_Status_OneFrame);

    // Stopping finishes after the call has returned, so both the closing event and the idle status
    // are waited for.
    EXPECT_EQ(Olvar_Client_StopPlayback(kWnd), 1);
    ASSERT_TRUE(WaitEvent(Msg_VideoWindowControl, VideoWindowControlEvent_ClosePlayBackVideo));
    ASSERT_TRUE(WaitFor([&] { return Olvar_Client_GetPlaybackStatus(kWnd) == Play_Status_None; }));
    // An idle window reads differently through the two status calls: this one returns an error,
    // while GetPlaybackStatus returns Play_Status_None.
    EXPECT_EQ(Olvar_Client_GetPlayStatus(kWnd, &type), OLVAR_CLIENT_ERROR_NOTHING_PLAYING);
}

// The positions a play-end callback hears, as (per mille, time) pairs.
struct Positions
{
    // Guards the list, which the playback callback fills while the test is reading it.
    std::mutex mutex;
    std::vector<std::pair<int32_t, int64_t>> seen;

    // Static so that it can serve as a plain callback function; the user pointer passed to the
    // playback call brings back the object to write to.
    static void Record(int32_t, int32_t pos, int64_t stamp, void* user)
    {
        auto* self = static_cast<Positions*>(user);
        std::lock_guard lock(self->mutex);
        self->seen.emplace_back(pos, stamp);
    }

    // Returns a copy, so the caller can walk it without the lock while further reports come in.
    std::vector<std::pair<int32_t, int64_t>> Seen()
    {
        std::lock_guard lock(mutex);
        return seen;
    }
};

// Starts a recording in its middle and checks that no report carries a time from before that
// point, even though the device is made to send earlier frames first.
TEST_F(PlaybackExportTest, ADeviceFilePlayedFromATimeReportsPositionsFromThere)
{
    const int32_t dev = StartDevice([](int, DevsimDeviceConfig& c) {
        c.recordFiles = 3;
        c.recordFrames = 200;
        // Slow to jump, the device sends frames from the file's start for a few progress reports first.
        c.seekReplyMs = 3 * CPlaybackHandle::kProgressPeriodMs;
    });
    ASSERT_GT(dev, 0);
    const DevsimRecord r = m_sim->Records(0, 0)[1];
    Olvar_RecordInfo record = DeviceRecord(dev, r);
    const int64_t seek = r.begin + (r.end - r.begin) / 2;
    Positions positions;
    CreatePlaybackWindow(kWnd);
    ASSERT_EQ(Olvar_Client_PlaybackByFile(kWnd, &record, 1, seek, &Positions::Record, &positions), 1);
    // Reports without a positive time do not count yet; they are skipped here and in the checks
    // below.
    ASSERT_TRUE(WaitFor([&] {
        for (const auto& [pos, stamp] : positions.Seen())
            if (stamp > 0)
                return true;
        return false;
    }));
    for (const auto& [pos, stamp] : positions.Seen()) {
        if (stamp <= 0)
            continue;
        // One second of slack, so a frame just before the requested time is accepted while frames
        // from the file's start still fail.
        EXPECT_GE(stamp, seek - 1);
        EXPECT_LE(stamp, r.end);
        // The position is measured over the whole file and not from the seek point. In a file of
        // 200 seconds, a frame 100 seconds in gives 100 * 1000 / 200 = 500, so playback from the
        // middle starts near 500 and not at 0.
        EXPECT_EQ(pos, int((stamp - r.begin) * 1000 / (r.end - r.begin)));
    }
    // The callback writes into the local positions object, so playback is stopped and its closing
    // event awaited before the test returns.
    EXPECT_EQ(Olvar_Client_StopPlayback(kWnd), 1);
    ASSERT_TRUE(WaitEvent(Msg_VideoWindowControl, VideoWindowControlEvent_ClosePlayBackVideo));
}

TEST_F(PlaybackExportTest, ADeviceFilePlayedToItsEndReportsTheEndOnce)
{
    const int32_t dev = StartDevice([](int, DevsimDeviceConfig& c) {
        c.recordFiles = 4;
        c.recordFrames = 50;
    });
    ASSERT_GT(dev, 0);
    const std::vector<DevsimRecord> records = m_sim->Records(0, 0);
    // One window plays a single file; the other plays the rest, so it goes on being reported after.
    Olvar_RecordInfo one = DeviceRecord(dev, records[0]);
    std::vector<Olvar_RecordInfo> rest = {DeviceRecord(dev, records[1]), DeviceRecord(dev, records[2]),
                                          DeviceRecord(dev, records[3])};
    // The underscores are there because short and long are keywords.
    Positions short_, long_;
    CreatePlaybackWindow(kWnd);
    CreatePlaybackWindow(kWnd + 1);
    ASSERT_EQ(Olvar_Client_PlaybackByFile(kWnd, &one, 1, 0, &Positions::Record, &short_), 1);
    ASSERT_EQ(Olvar_Client_PlaybackByFile(kWnd + 1, rest.data(), 3, 0, &Positions::Record, &long_), 1);
    // A position of -1 is the report that a file has ended.
    const auto ends = [](Positions& p) {
        const auto seen = p.Seen();
        return std::count_if(seen.begin(), seen.end(), [](const auto& s) { return s.first == -1; });
    };
    ASSERT_TRUE(WaitFor([&] { return ends(short_) > 0; }));
    // Proving that the end is not repeated takes time in which a repeat could happen. The second
    // window serves as the clock: if it has 5 reports when the first one ends, the test waits for
    // 8 and only then counts the ends again.
    const std::size_t after = long_.Seen().size();
    ASSERT_TRUE(WaitFor([&] { return long_.Seen().size() >= after + 3; })) << "later rounds of reports";
    EXPECT_EQ(ends(short_), 1);
    EXPECT_EQ(Olvar_Client_GetPlaybackStatus(kWnd), Play_Status_None);
    EXPECT_EQ(Olvar_Client_StopPlayback(kWnd + 1), 1);
}

// Plays two local files through the complete speed range, a pause and a frame step. The simulated
// device only supplies real recorded bytes to write to disk.
TEST_F(PlaybackExportTest, ALocalListPlaysWithSpeedLimitsPauseAndFrameStepsToItsEnd)
{
    ASSERT_GT(StartDevice([](int, DevsimDeviceConfig& c) {
                  c.recordFiles = 1;
                  c.recordFrames = 100;
              }),
              0);
    const DevsimRecord r = m_sim->Records(0, 0)[0];
    const QString path = home() + "/20150623101500.h264";
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Bytes(m_sim->RecordBytes(0, 0, r.name)));
    }
    Olvar_RecordInfo local{};
    local.nSource = 0;
    // Copies at most one byte less than the field holds. The record was zeroed above, so the name
    // stays terminated whatever its length.
    std::strncpy(local.sFileName, qPrintable(path), sizeof local.sFileName - 1);
    // A later device record does not make a list whose first record is local play from the device.
    Olvar_RecordInfo list[] = {local, DeviceRecord(1, r)};
    list[1].nSource = 1;
    std::strncpy(list[1].sFileName, qPrintable(path), sizeof list[1].sFileName - 1);
    CreatePlaybackWindow(kWnd);
    // The callback must convert to a plain function pointer, so the lambda may not capture; a
    // static counter is reachable without a capture.
    static std::atomic<int> ends{0};
    const auto onEnd = [](int32_t, int32_t pos, int64_t, void*) {
        if (pos == -1)
            ++ends;
    };
    ASSERT_EQ(Olvar_Client_PlaybackByFile(kWnd, list, 2, 0, onEnd, nullptr), 1);
    int type = -1;
    EXPECT_EQ(Olvar_Client_GetPlayStatus(kWnd, &type), Play_Status_Play);
    EXPECT_EQ(type, Play_Type_File);

    ASSERT_EQ(Olvar_Client_GetPlaySpeed(kWnd), 1024);
    // Three doublings take 1024 to 8192, the top. The next request returns 0 and leaves the speed
    // as it was, which the six halvings down to 128 rely on.
    for (int speed : {2048, 4096, 8192}) {
        EXPECT_EQ(Olvar_Client_FastPlayback(kWnd), 1);
        EXPECT_EQ(Olvar_Client_GetPlaySpeed(kWnd), speed);
    }
    EXPECT_EQ(Olvar_Client_FastPlayback(kWnd), 0) << "the fastest speed";
    for (int speed : {4096, 2048, 1024, 512, 256, 128})
        EXPECT_EQ(Olvar_Client_SlowPlayback(kWnd), 1) << speed;
    EXPECT_EQ(Olvar_Client_GetPlaySpeed(kWnd), 128);
    EXPECT_EQ(Olvar_Client_SlowPlayback(kWnd), 0) << "the slowest speed";
    const auto speeds = Events(Msg_VideoWindowControl, VideoWindowControlEvent_SetChanegdPlayBackSpeed);
    // Three steps up and six down make nine events; the two refused requests must not add one.
    ASSERT_EQ(speeds.size(), 9u);
    EXPECT_EQ(speeds.back().value2, 128);
    EXPECT_EQ(speeds.back().value3, 0u) << "local playback";

    ASSERT_EQ(Olvar_Client_PasuePlayback(kWnd), 1);
    EXPECT_EQ(Olvar_Client_GetPlayStatus(kWnd, &type), Play_Status_Pause);
    EXPECT_EQ(Olvar_Client_FastPlayback(kWnd), 0) << "paused";
    const auto paused = Events(Msg_VideoWindowControl, VideoWindowControlEvent_PlaybackPaused);
    ASSERT_FALSE(paused.empty());
    EXPECT_EQ(paused.back().value2, 1);
    // The same call pauses and resumes. Playback was at 128 before the pause and must come back at
    // 1024, not at 128.
    ASSERT_EQ(Olvar_Client_PasuePlayback(kWnd), 1);
    EXPECT_EQ(Olvar_Client_GetPlayStatus(kWnd, &type), Play_Status_Play);
    EXPECT_EQ(Olvar_Client_GetPlaySpeed(kWnd), 1024) << "a pause returns to the normal speed";
    ASSERT_EQ(Olvar_Client_PlaybackNextFrame(kWnd), 1);
    EXPECT_EQ(Olvar_Client_GetPlaybackStatus(kWnd), Play_Status_OneFrame);
    ASSERT_EQ(Olvar_Client_PasuePlayback(kWnd), 1);
    EXPECT_EQ(Olvar_Client_GetPlaybackStatus(kWnd), Play_Status_Play) << "a step ends by playing on";
    // Goes back to the start after the stepping, then raises the speed to 8192 so that the rest of
    // the list plays quickly.
    EXPECT_EQ(Olvar_Client_SeekPlayback(kWnd, 0), 1);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Olvar_Client_FastPlayback(kWnd), 1);

    // Each file reports its own end, so two ends show that the second entry was played as well.
    // This wait runs the Qt event loop, unlike the others in these tests.
    ASSERT_TRUE(WaitWithEvents([&] { return ends >= 2; })) << "both files of the list played to their end";
    EXPECT_EQ(Olvar_Client_GetPlaybackStatus(kWnd), Play_Status_None);
}

// Downloads one whole recording and then a time span, and compares each file byte for byte with
// what the simulator holds.
TEST_F(PlaybackExportTest, DownloadsByFileAndByTimeReportProgressAndWriteTheDevicesBytes)
{
    const int32_t dev = StartDevice([](int, DevsimDeviceConfig& c) {
        c.recordFiles = 4;
        c.recordFrames = 50;
    });
    ASSERT_GT(dev, 0);
    const QString folder = SetDownloadFolder();
    const std::vector<DevsimRecord> records = m_sim->Records(0, 0);
    Olvar_RecordInfo record = DeviceRecord(dev, records[1]);
    ASSERT_EQ(Olvar_Client_StartDownloadRecordFile(&record, nullptr, nullptr), 1);
    // An UpdateDownloadState value of -2 marks the download as over. A stopped download sends it
    // as well, so the progress of 1000 checked below is what shows that this one finished.
    ASSERT_TRUE(WaitFor([&] {
        for (const HostEvent& e : Events(Msg_VideoWindowControl, VideoWindowControlEvent_UpdateDownloadState))
            if (e.value2 == -2)
                return true;
        return false;
    })) << "the end stops the download";
    const auto progress = Events(Msg_VideoWindowControl, VideoWindowControlEvent_GetDownloadFilePos);
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back().value3, 1000u);
    EXPECT_EQ(progress.back().device, dev);
    EXPECT_EQ(progress.back().text, records[1].name);
    // Progress is per mille and may repeat a value but must not fall.
    for (std::size_t i = 1; i < progress.size(); ++i)
        EXPECT_GE(progress[i].value3, progress[i - 1].value3);
    // The event's second text names the file the engine wrote. Only its last part is used and
    // looked up in the download folder, so the test also proves that the file landed there.
    const QString file = QString::fromStdString(progress.back().secondText);
    ASSERT_FALSE(file.isEmpty());
    EXPECT_EQ(ReadAll(QDir(folder).filePath(QFileInfo(file).fileName())),
              Bytes(m_sim->RecordBytes(0, 0, records[1].name)));

    Olvar_TimeRecordInfo span{};
    span.lDevID = dev;
    span.nChannelNo = 0;
    // Ten seconds in from either end, so the span begins inside one recording and ends inside the
    // next and has to be put together from both.
    span.stBeginTime = records[2].begin + 10;
    span.stEndTime = records[3].end - 10;
    std::strcpy(span.szFileName, "span.h264");
    ASSERT_EQ(Olvar_Client_DownloadByTime(&span, nullptr, nullptr), 1);
    ASSERT_TRUE(WaitFor([&] {
        const auto pos = Events(Msg_VideoWindowControl, VideoWindowControlEvent_DownloadByTimePos);
        return !pos.empty() && pos.back().value3 == 1000;
    }));
    const auto byTime = Events(Msg_VideoWindowControl, VideoWindowControlEvent_DownloadByTimePos);
    EXPECT_EQ(byTime.back().device, dev);
    const QString timeFile = QString::fromStdString(byTime.back().secondText);
    const QByteArray expected = Bytes(m_sim->RecordBytesByTime(0, 0, span.stBeginTime, span.stEndTime));
    // An unreadable file reads as empty, so an empty expectation would match a download that was
    // never written.
    ASSERT_FALSE(expected.isEmpty());
    // Polled, because a reported 1000 is not taken as proof that the last bytes are already in the
    // file.
    ASSERT_TRUE(
        WaitFor([&] { return ReadAll(QDir(folder).filePath(QFileInfo(timeFile).fileName())) == expected; }));
}

// One codec to run the download test with. The suffix is what the engine must give the file, and
// codec is the name the probe reports, which for H.265 is "hevc" and so differs from the suffix.
struct CodecCase
{
    const char* name;
    bool h265;
    const char* suffix;
    const char* codec;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter; without it a
// failure would show the struct's raw bytes.
void PrintTo(const CodecCase& c, std::ostream* os)
{
    *os << c.name;
}

// Adds the parameter to the existing fixture. TestWithParam could not be used alongside it,
// because it brings a second Test base class.
class DownloadCodecTest : public PlaybackExportTest, public ::testing::WithParamInterface<CodecCase>
{};

// Follows one recording from download to AVI for each codec: the file name's suffix, the untouched
// bytes, and the codec, picture size and length a probe reads back.
TEST_P(DownloadCodecTest, DownloadsAreNamedForTheirCodecAndBecomeAnAviAPlayerOpens)
{
    const CodecCase& c = GetParam();
    constexpr int kFrames = 50;
    const int32_t dev = StartDevice([&](int, DevsimDeviceConfig& config) {
        config.recordFiles = 4;
        config.recordFrames = kFrames;
        // The codec and the picture size are set here so that the probes below have known values
        // to find.
        config.channels[0].h265 = c.h265;
        config.channels[0].subWidth = 320;
        config.channels[0].subHeight = 240;
    });
    ASSERT_GT(dev, 0);
    const QString folder = SetDownloadFolder();
    const std::vector<DevsimRecord> records = m_sim->Records(0, 0);
    Olvar_RecordInfo record = DeviceRecord(dev, records[1]);
    ASSERT_EQ(Olvar_Client_StartDownloadRecordFile(&record, nullptr, nullptr), 1);
    ASSERT_TRUE(WaitFor([&] {
        const auto pos = Events(Msg_VideoWindowControl, VideoWindowControlEvent_GetDownloadFilePos);
        return !pos.empty() && pos.back().value3 == 1000;
    }));
    const QString file = QDir(folder).filePath(
        QFileInfo(
            QString::fromStdString(
                Events(Msg_VideoWindowControl, VideoWindowControlEvent_GetDownloadFilePos).back().secondText))
            .fileName());
    EXPECT_TRUE(file.endsWith(QLatin1String(c.suffix))) << file.toStdString();
    const QByteArray bytes = Bytes(m_sim->RecordBytes(0, 0, records[1].name));
    ASSERT_TRUE(WaitFor([&] { return ReadAll(file) == bytes; })) << "the device's bytes, kept as they came";
    const ProbeResult raw = Probe(file);
    // Where the probe could not run, its checks are skipped and the byte comparison above still
    // holds.
    if (raw.bRan) {
        EXPECT_EQ(raw.codec, QLatin1String(c.codec));
        EXPECT_EQ(raw.nWidth, 320);
        EXPECT_EQ(raw.nHeight, 240);
    }

    Olvar_TimeRecordInfo span{};
    span.lDevID = dev;
    span.nChannelNo = 0;
    span.stBeginTime = records[2].begin + 1;
    span.stEndTime = records[3].end - 1;
    // No suffix is given, so the one checked below must have been added by the engine to suit the
    // stream's codec.
    std::strcpy(span.szFileName, "span");
    ASSERT_EQ(Olvar_Client_DownloadByTime(&span, nullptr, nullptr), 1);
    ASSERT_TRUE(WaitFor([&] {
        const auto pos = Events(Msg_VideoWindowControl, VideoWindowControlEvent_DownloadByTimePos);
        return !pos.empty() && pos.back().value3 == 1000;
    }));
    const std::string byTime =
        Events(Msg_VideoWindowControl, VideoWindowControlEvent_DownloadByTimePos).back().secondText;
    EXPECT_TRUE(QString::fromStdString(byTime).endsWith(QLatin1String(c.suffix))) << byTime;

    const QString avi = home() + "/out.avi";
    EXPECT_EQ(Olvar_Client_ChangedRecordFormatFromH264ToAVI(file, avi), 1);
    ProbeResult probe;
    // The conversion's return value is not taken to mean that the file is complete, so it is
    // probed until all 50 frames are there. Without a working probe the wait ends at once; the
    // last result is kept for the checks that follow.
    ASSERT_TRUE(WaitFor([&] {
        probe = Probe(avi);
        return !probe.bRan || probe.nFrames == kFrames;
    })) << probe.nFrames;
    if (probe.bRan) {
        EXPECT_EQ(probe.codec, QLatin1String(c.codec));
        EXPECT_EQ(probe.nWidth, 320);
        EXPECT_EQ(probe.nHeight, 240);
        // 50 frames at 25 a second make 2 seconds, give or take a tenth.
        EXPECT_NEAR(probe.fDuration, double(kFrames) / 25, 0.1);
    }
}

// The name function makes the tests end in H264 and H265 instead of 0 and 1. GoogleTest accepts
// only letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(Codecs, DownloadCodecTest,
                         ::testing::Values(CodecCase{"H264", false, ".h264", "h264"},
                                           CodecCase{"H265", true, ".h265", "hevc"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A long recording sent in slow chunks leaves time to stop the download after its first progress
// report.
TEST_F(PlaybackExportTest, AStoppedDownloadEndsWithoutFinishing)
{
    const int32_t dev = StartDevice([](int, DevsimDeviceConfig& c) {
        c.recordFiles = 2;
        c.recordFrames = 1000;
        c.downloadChunkMs = 100;
    });
    ASSERT_GT(dev, 0);
    SetDownloadFolder();
    Olvar_RecordInfo record = DeviceRecord(dev, m_sim->Records(0, 0)[0]);
    ASSERT_EQ(Olvar_Client_StartDownloadRecordFile(&record, nullptr, nullptr), 1);
    ASSERT_TRUE(WaitEvent(Msg_VideoWindowControl, VideoWindowControlEvent_GetDownloadFilePos));
    // In progress events value2 is the download's id, which is what the stop call takes.
    const int32_t id = Events(Msg_VideoWindowControl, VideoWindowControlEvent_GetDownloadFilePos)[0].value2;
    EXPECT_EQ(Olvar_Client_StopDownloadRecordFile(id), 1);
    ASSERT_TRUE(WaitFor([&] {
        for (const HostEvent& e : Events(Msg_VideoWindowControl, VideoWindowControlEvent_UpdateDownloadState))
            if (e.value2 == -2)
                return true;
        return false;
    }));
    // The ending event alone does not tell a stopped download from a finished one; the lack of a
    // report of 1000 does.
    for (const HostEvent& e : Events(Msg_VideoWindowControl, VideoWindowControlEvent_GetDownloadFilePos))
        EXPECT_LT(e.value3, 1000u);
    EXPECT_EQ(Olvar_Client_StopDownloadRecordFile(id), 1) << "an ended download";
}

// The folder name has two-byte UTF-8 characters, so the test can show where a copy into a short
// buffer is cut. Its 13 bytes are 8 for "/tmp/dl/", then 2, 1 and 2.
TEST_F(PlaybackExportTest, TheDownloadFolderIsKeptAndCopiedNoFurtherThanTheCallersBuffer)
{
    ASSERT_EQ(Olvar_Client_SetDownloadPath("/tmp/dl/\xc3\xa9t\xc3\xa9"), 1);
    char path[64];
    ASSERT_EQ(Olvar_Client_GetDownloadPath(path, sizeof path), 1);
    EXPECT_STREQ(path, "/tmp/dl/\xc3\xa9t\xc3\xa9");
    char small[12];
    std::memset(small, 'x', sizeof small);
    // Told of 11 bytes, the call has 10 for text and one for the terminator: 8 plus one two-byte
    // character fits exactly. The twelfth byte keeps its marker, so nothing was written past the
    // stated size.
    ASSERT_EQ(Olvar_Client_GetDownloadPath(small, 11), 1);
    EXPECT_STREQ(small, "/tmp/dl/\xc3\xa9") << "cut whole characters, terminated";
    EXPECT_EQ(small[11], 'x');
    // With 10 there are 9 for text, which would split the two-byte character, so the copy stops
    // after 8.
    ASSERT_EQ(Olvar_Client_GetDownloadPath(small, 10), 1);
    EXPECT_STREQ(small, "/tmp/dl/") << "a character that does not fit is left out whole";
    EXPECT_EQ(Olvar_Client_GetDownloadPath(small, 0), OLVAR_CLIENT_ERROR_PARAM);
    EXPECT_EQ(Olvar_Client_GetDownloadPath(nullptr, 10), OLVAR_CLIENT_ERROR_PARAM);
    EXPECT_EQ(Olvar_Client_SetDownloadPath(nullptr), OLVAR_CLIENT_ERROR_PARAM);
    const std::string tooLong(171, 'a');
    EXPECT_EQ(Olvar_Client_SetDownloadPath(tooLong.c_str()), OLVAR_CLIENT_ERROR_PARAM);
    ASSERT_EQ(Olvar_Client_GetDownloadPath(path, sizeof path), 1);
    EXPECT_STREQ(path, "/tmp/dl/\xc3\xa9t\xc3\xa9") << "a refused folder changes nothing";

    // The folder survives the engine's restart.
    Olvar_Client_UnInit();
    // Started without a callback this time, so there are no events to wait for after the login;
    // the path itself is polled until the stored value can be read.
    ASSERT_EQ(Olvar_Client_Init(nullptr, nullptr, nullptr, OlvarClientType_Korvi), 0);
    ASSERT_EQ(Olvar_Client_UserLogin("admin", kAdminPassword, Account_Local, nullptr), 1);
    ASSERT_TRUE(WaitFor([&] {
        return Olvar_Client_GetDownloadPath(path, sizeof path) == 1 &&
               std::strcmp(path, "/tmp/dl/\xc3\xa9t\xc3\xa9") == 0;
    }));
}

TEST_F(PlaybackExportTest, ARawRecordingBecomesAnAviAndAMissingOneFails)
{
    // Starts the simulator directly, without adding a device to the engine, as only the bytes of a
    // recording are needed.
    m_sim = StartDevSim(1, [](int, DevsimDeviceConfig& c) {
        c.recordFiles = 1;
        c.recordFrames = 30;
    });
    ASSERT_TRUE(m_sim);
    const QString src = home() + "/20150623101500.h264";
    {
        QFile file(src);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Bytes(m_sim->RecordBytes(0, 0, m_sim->Records(0, 0)[0].name)));
    }
    EXPECT_EQ(Olvar_Client_ChangedRecordFormatFromH264ToAVI(src, home() + "/out.avi"), 1);
    // Read without waiting, so the AVI header must be in the file by the time the call returns.
    EXPECT_TRUE(IsAvi(ReadAll(home() + "/out.avi")));
    // A missing source must fail before the target is created, so no empty AVI is left behind.
    EXPECT_EQ(Olvar_Client_ChangedRecordFormatFromH264ToAVI(home() + "/gone.h264", home() + "/no.avi"), 0);
    EXPECT_FALSE(QFile::exists(home() + "/no.avi"));
}

// Runs a table of wrong or idle calls, each with the exact value it must return. The exports do
// not share one answer for bad input, so the table records what hosts get from each.
TEST_F(PlaybackExportTest, BadArgumentsAreRefusedWithoutACrash)
{
    // The window exists, so the playback rows that use it fail because of their arguments and not
    // for want of a window. It also lets the idle rows tell a registered but unused window from an
    // unknown one.
    CreatePlaybackWindow(kWnd);
    Olvar_RecordInfo unterminated{};
    // Fills the name to its last byte with no terminator. The engine has to notice this within the
    // field's size and refuse it instead of reading on.
    std::memset(unterminated.sFileName, 'a', sizeof unterminated.sFileName);
    Olvar_RecordInfo badChannel{};
    badChannel.nChannelNo = 256;
    Olvar_TimeRecordInfo span{};
    std::memset(span.szFileName, 'b', sizeof span.szFileName);
    Olvar_TimeRecordInfo negative{};
    negative.nChannelNo = -1;
    Olvar_RecordInfo out[2];
    int count = 2;
    int negativeCount = -1;
    int type = 0;
    struct Case
    {
        const char* what;
        std::function<int()> call;
        int expected;
    };
    // The rows capture the locals above by reference and run in order. Some answers are easily
    // mistaken: the device searches by channel and by window return 0 without an error, a download
    // without a record returns 1, and stopping something unknown also returns 1.
    const Case cases[] = {
        {"local search, no array",
         [&] { return Olvar_Client_QureyLocalRecordByChannel(1, 0, 0, 9, 0, nullptr, &count); },
         OLVAR_CLIENT_ERROR_PARAM},
        {"local search, no count",
         [&] { return Olvar_Client_QureyLocalRecordByChannel(1, 0, 0, 9, 0, out, nullptr); },
         OLVAR_CLIENT_ERROR_PARAM},
        {"local search, negative count",
         [&] { return Olvar_Client_QureyLocalRecordByChannel(1, 0, 0, 9, 0, out, &negativeCount); },
         OLVAR_CLIENT_ERROR_PARAM},
        {"device search by channel, no array",
         [&] { return Olvar_Client_QureyDeviceRecordByChannel(1, 0, 0, 9, 0, nullptr, &count); },
         OLVAR_CLIENT_ERROR_PARAM},
        {"device search by channel",
         [&] { return Olvar_Client_QureyDeviceRecordByChannel(1, 0, 0, 9, 0, out, &count); }, 0},
        {"local search by window",
         [&] { return Olvar_Client_QureyLocalRecordByWnd(-5, 0, 9, 0, nullptr, nullptr); }, 0},
        {"device search by window",
         [&] { return Olvar_Client_QureyDeviceRecordByWnd(-5, 0, 9, 0, nullptr, nullptr); }, 0},
        {"device search, channel out of range",
         [&] { return Olvar_Client_QueryDeviceRecord(1, 300, 0, 9, 0, 1); }, OLVAR_CLIENT_ERROR_PARAM},
        {"device search, unknown device", [&] { return Olvar_Client_QueryDeviceRecord(999, 0, 0, 9, 0, 1); },
         0},
        {"playback, no records",
         [&] { return Olvar_Client_PlaybackByFile(kWnd, nullptr, 1, 0, nullptr, nullptr); },
         OLVAR_CLIENT_ERROR_PARAM},
        {"playback, no count", [&] { return Olvar_Client_PlaybackByFile(kWnd, out, 0, 0, nullptr, nullptr); },
         OLVAR_CLIENT_ERROR_PARAM},
        {"playback, no window", [&] { return Olvar_Client_PlaybackByFile(-1, out, 1, 0, nullptr, nullptr); },
         OLVAR_CLIENT_ERROR_NO_WINDOW},
        {"playback, unterminated name",
         [&] { return Olvar_Client_PlaybackByFile(kWnd, &unterminated, 1, 0, nullptr, nullptr); },
         OLVAR_CLIENT_ERROR_PARAM},
        {"playback, channel out of range",
         [&] { return Olvar_Client_PlaybackByFile(kWnd, &badChannel, 1, 0, nullptr, nullptr); },
         OLVAR_CLIENT_ERROR_PARAM},
        {"status, no out value", [&] { return Olvar_Client_GetPlayStatus(kWnd, nullptr); },
         OLVAR_CLIENT_ERROR_PARAM},
        {"status, no window", [&] { return Olvar_Client_GetPlayStatus(-7, &type); },
         OLVAR_CLIENT_ERROR_NOTHING_PLAYING},
        {"status, idle window", [&] { return Olvar_Client_GetPlayStatus(kWnd, &type); },
         OLVAR_CLIENT_ERROR_NOTHING_PLAYING},
        {"speed, idle window", [&] { return Olvar_Client_GetPlaySpeed(kWnd); },
         OLVAR_CLIENT_ERROR_NOTHING_PLAYING},
        {"speed, no window", [&] { return Olvar_Client_GetPlaySpeed(100000); },
         OLVAR_CLIENT_ERROR_NOTHING_PLAYING},
        {"pause, idle", [&] { return Olvar_Client_PasuePlayback(kWnd); }, 0},
        {"fast, no window", [&] { return Olvar_Client_FastPlayback(-1); }, 0},
        {"slow, idle", [&] { return Olvar_Client_SlowPlayback(kWnd); }, 0},
        {"seek, idle", [&] { return Olvar_Client_SeekPlayback(kWnd, 500); }, 0},
        {"next frame, no window", [&] { return Olvar_Client_PlaybackNextFrame(-1); }, 0},
        {"previous frame, idle", [&] { return Olvar_Client_PlaybackPreFrame(kWnd); }, 0},
        {"playback status, no window", [&] { return Olvar_Client_GetPlaybackStatus(-1); }, Play_Status_None},
        {"stop, no window", [&] { return Olvar_Client_StopPlayback(-1); }, 1},
        {"download, no record",
         [&] { return Olvar_Client_StartDownloadRecordFile(nullptr, nullptr, nullptr); }, 1},
        {"download, unterminated name",
         [&] { return Olvar_Client_StartDownloadRecordFile(&unterminated, nullptr, nullptr); },
         OLVAR_CLIENT_ERROR_PARAM},
        {"download, channel out of range",
         [&] { return Olvar_Client_StartDownloadRecordFile(&badChannel, nullptr, nullptr); },
         OLVAR_CLIENT_ERROR_PARAM},
        {"stop download, unknown", [&] { return Olvar_Client_StopDownloadRecordFile(-3); }, 1},
        {"download by time, no record",
         [&] { return Olvar_Client_DownloadByTime(nullptr, nullptr, nullptr); }, OLVAR_CLIENT_ERROR_PARAM},
        {"download by time, unterminated name",
         [&] { return Olvar_Client_DownloadByTime(&span, nullptr, nullptr); }, OLVAR_CLIENT_ERROR_PARAM},
        {"download by time, negative channel",
         [&] { return Olvar_Client_DownloadByTime(&negative, nullptr, nullptr); }, OLVAR_CLIENT_ERROR_PARAM},
        {"conversion, empty names", [&] { return Olvar_Client_ChangedRecordFormatFromH264ToAVI({}, {}); }, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.call(), c.expected) << c.what;
    // Beyond the return values, no row may have opened a playback on the registered window.
    EXPECT_TRUE(Events(Msg_VideoWindowControl, VideoWindowControlEvent_OpenPlayBackVideo).empty());
}

} // namespace
