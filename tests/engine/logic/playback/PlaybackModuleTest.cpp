/*
 * Tests the playback handler, the record search and the H.264 to AVI conversion against a
 * simulated device whose recordings are known byte for byte. A test takes records from the
 * simulator, turns them into a play or download request with Entry, and starts it through
 * CPlaybackHandle, CNetManager or a message to the pump. Results arrive later as host events or
 * callbacks, so the tests poll with WaitFor before they check anything. Progress is in per mille,
 * with 1000 as the end. The fixture owns the Qt application and the message pump, and the handler
 * pointer is valid only while that pump lives.
 */
#include "Lumba.h"
#include "SessionFixture.h"
#include "WaitFor.h"
#include "decode/CDecodeManager.h"
#include "global/LogicOperate.h"
#include "global/msg/PlaybackMsgs.h"
#include "handler/CAppThread.h"
#include "handler/CPlaybackHandle.h"
#include "logic/CNetManager.h"
#include "session/CPlaybackSession.h"
#include "session/CRealPlaySession.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <mutex>
#include <utility>

namespace {

// The playback tests use this one number both as the play id and as the window, so status calls
// and window events refer to the same playback.
constexpr int kWnd = 256;
// The simulated device sends a download in pieces of this size.
constexpr uint32_t kDownloadChunk = 64 * 1024;

// A complete AVI file: the RIFF form fills the file, and its movie list is followed by a non-empty index.
bool IsCompleteAvi(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray b = f.readAll();
    // Builds a little-endian number from four bytes. The cast to uint8_t keeps a byte above 127
    // from being sign-extended into the higher bytes. The caller must make sure that at + 3 lies
    // inside the file.
    auto le32 = [&](qsizetype at) {
        return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 |
               uint32_t(uint8_t(b[at + 2])) << 16 | uint32_t(uint8_t(b[at + 3])) << 24;
    };
    // The size test comes first because le32(4) reads up to byte 7. The RIFF length leaves out the
    // first eight bytes, so a file of 1000 bytes must store 992.
    if (b.size() < 12 || !b.startsWith("RIFF") || b.mid(8, 4) != "AVI " || le32(4) + 8 != uint32_t(b.size()))
        return false;
    bool movie = false;
    // The chunks start after the 12 bytes of form header. The bound keeps each id and length
    // inside the file; a chunk whose length runs past the end simply ends the walk, and the result
    // is false.
    for (qsizetype at = 12; at + 8 <= b.size();) {
        const QByteArray id = b.mid(at, 4);
        const uint32_t len = le32(at + 4);
        // The list's length includes its four-byte type, so only a length above 4 means that the
        // movie list holds something.
        if (id == "LIST" && b.mid(at + 8, 4) == "movi")
            movie = len > 4;
        // The index settles the result. Its entries are 16 bytes each, so 48 passes and 40 does
        // not; an index found before the movie list fails because movie is still false.
        if (id == "idx1")
            return movie && len >= 16 && len % 16 == 0;
        // Chunks are padded to an even length that the length field does not count: a chunk of 5
        // bytes takes 8 + 5 + 1 = 14.
        at += 8 + qsizetype(len) + (len & 1);
    }
    return false;
}

// Sets up the engine around the simulated device and offers helpers to build requests and to read
// the recorded events back. The events of a test accumulate, so a later look also returns the
// earlier ones.
class PlaybackModuleTest : public SessionFixture
{
protected:
    void SetUp() override
    {
        SessionFixture::SetUp();
        // QCoreApplication keeps references to argc and argv for its whole life, so they must
        // outlive this function.
        static int argc = 1;
        static char name[] = "playback_module_tests";
        static char* argv[] = {name, nullptr};
        m_app = std::make_unique<QCoreApplication>(argc, argv);
        CGlobalAppData::Instance()->SetPlayBackWndHWnd(0, kWnd);
        m_pump = std::make_unique<CAppThread>();
        m_handle = CPlaybackHandle::Instance();
    }

    void TearDown() override
    {
        // The pump releases the handler and the logic modules with their sessions.
        m_pump.reset();
        // The pump is already gone here, so no engine work runs while the base fixture is taken
        // down. The Qt application goes last because the handler uses queued Qt signals.
        SessionFixture::TearDown();
        m_app.reset();
    }

    // Returns the device's id, or 0 if none was started, which the tests catch with ASSERT_GT. The
    // frame count sets how long each recorded file plays.
    int32_t StartDevice(int files, int frames = 50)
    {
        const std::vector<int32_t> ids = StartDevices(1, [&](int, DevsimDeviceConfig& c) {
            c.recordFrames = frames;
            c.recordFiles = files;
        });
        return ids.empty() ? 0 : ids[0];
    }

    // Turns a simulator record into the list entry that a play or download request carries.
    VG_RECORD_INFO Entry(int32_t dev, const DevsimRecord& r)
    {
        VG_RECORD_INFO e{};
        e.lID = uint32_t(dev);
        e.source = 1;
        e.chn = uint8_t(r.channel);
        e.lstartTime = int32_t(r.begin);
        e.lendTime = int32_t(r.end);
        e.length = r.size;
        // The entry starts zeroed and the copy leaves its last byte alone, so a name that is too
        // long is cut but still terminated.
        std::strncpy(e.name, r.name.c_str(), sizeof e.name - 1);
        return e;
    }

    // A device that pauses after every download chunk; a pause longer than any test makes every
    // download stop after its first chunk until the device goes away.
    static constexpr int kHeldChunkMs = 600000;
    // A thousand frames make each file several chunks long, so the pauses between chunks keep a
    // download running while the test acts on it.
    int32_t StartSlowDevice(int chunkMs = 100)
    {
        const std::vector<int32_t> ids = StartDevices(1, [&](int, DevsimDeviceConfig& c) {
            c.recordFrames = 1000;
            c.recordFiles = 4;
            c.downloadChunkMs = chunkMs;
        });
        return ids.empty() ? 0 : ids[0];
    }

    // The progress reports of one download, as (per mille) values in their order.
    std::vector<uint32_t> DownloadProgress(uint32_t nId)
    {
        std::vector<uint32_t> out;
        // Events of other downloads are mixed in; value2 carries the download's id and value3 its
        // position.
        for (const auto& e : Events(Msg_VideoWindowControl, VideoWindowControlEvent_GetDownloadFilePos))
            if (e.value2 == int32_t(nId))
                out.push_back(e.value3);
        return out;
    }

    // States of all downloads in the order they came, without telling them apart: -1 is a refused
    // start and -2 a stopped download.
    std::vector<int32_t> DownloadStates()
    {
        std::vector<int32_t> out;
        for (const auto& e : Events(Msg_VideoWindowControl, VideoWindowControlEvent_UpdateDownloadState))
            out.push_back(e.value2);
        return out;
    }

    // Runs the handler's queued end-of-file signal while waiting.
    bool WaitWithEvents(const std::function<bool()>& condition)
    {
        // Queued signals are delivered only when the receiving thread runs its events, so each
        // poll does that before it tests the condition. A plain WaitFor would leave the signal in
        // the queue.
        return WaitFor([&] {
            QCoreApplication::processEvents();
            return condition();
        });
    }

    std::unique_ptr<QCoreApplication> m_app;
    std::unique_ptr<CAppThread> m_pump;
    // Not owned. Resetting m_pump releases the handler, so this must not be used after that.
    CPlaybackHandle* m_handle = nullptr;
};

TEST_F(PlaybackModuleTest, ADeviceListPlaysWithSpeedSeekAndStepsThenMovesToItsNextFileAndEnds)
{
    const int32_t dev = StartDevice(6);
    ASSERT_GT(dev, 0);
    const std::vector<DevsimRecord> records = m_sim->Records(0, 0);
    Series_Play_Info info;
    info.nId = kWnd;
    info.lDevID = uint32_t(dev);
    info.nPlayWnd = kWnd;
    info.vecRecords = {Entry(dev, records[0]), Entry(dev, records[1])};
    ASSERT_TRUE(m_handle->StartNetSeriesPlayback(&info));
    EXPECT_EQ(m_handle->GetPlaybackStatus(kWnd), Play_Status_Play);
    ASSERT_TRUE(WaitFor(
        [&] { return !Events(Msg_VideoWindowControl, VideoWindowControlEvent_OpenPlayBackVideo).empty(); }));
    // Read without a wait of its own: the button state must already have been reported when the
    // open event is seen.
    const auto started = Events(Msg_VideoWindowControl, VideoWindowControlEvent_ChangeBtnState);
    ASSERT_FALSE(started.empty());
    EXPECT_EQ(started.back().value2, 0);
    EXPECT_EQ(started.back().value3, 1u);

    // One step up and one step down: the speed doubles to 2048 and then halves to 1024.
    ASSERT_TRUE(m_handle->QuickPlayback(kWnd));
    ASSERT_TRUE(m_handle->SlowPlayback(kWnd));
    const auto speeds = Events(Msg_VideoWindowControl, VideoWindowControlEvent_SetChanegdPlayBackSpeed);
    ASSERT_EQ(speeds.size(), 2u);
    EXPECT_EQ(speeds[0].value2, 2048);
    EXPECT_EQ(speeds[1].value2, 1024);
    // Positions are per mille of the file, so 500 is its middle and 1001 lies outside the range
    // and is refused.
    EXPECT_TRUE(m_handle->SeekPlayback(kWnd, 500));
    EXPECT_FALSE(m_handle->SeekPlayback(kWnd, 1001)) << "a seek past the end";
    ASSERT_TRUE(m_handle->PlaybackNextFrame(kWnd));
    EXPECT_EQ(m_handle->GetPlaybackStatus(kWnd), Play_Status_OneFrame);
    // After a single step the window stands still, and the pause call works as a toggle: here it
    // resumes normal play, which the rest of the test needs to reach the file's end.
    ASSERT_TRUE(m_handle->PausePlayback(kWnd));
    EXPECT_EQ(m_handle->GetPlaybackStatus(kWnd), Play_Status_Play);

    // The first file's end opens the second; the second's end closes the window.
    ASSERT_TRUE(WaitFor(
        [&] { return Events(Msg_VideoWindowControl, VideoWindowControlEvent_OpenPlayBackVideo).size() == 2; },
        std::chrono::milliseconds(30000)));
    // The index counts from zero, so 1 is the second of the two files.
    EXPECT_EQ(CPlaybackDataCenter::Instance()->GetSerielPlayInfo(kWnd)->nCurrIndex, 1);
    ASSERT_TRUE(WaitFor([&] { return m_handle->GetPlaybackStatus(kWnd) == Play_Status_None; },
                        std::chrono::milliseconds(30000)));
    // Each of the two files reports its own close. The status can change before the last of these
    // events arrives, so they get a separate wait.
    ASSERT_TRUE(WaitFor([&] {
        return Events(Msg_VideoWindowControl, VideoWindowControlEvent_ClosePlayBackVideo).size() == 2;
    }));
}

TEST_F(PlaybackModuleTest, AFileDownloadIsByteIdenticalReportsProgressAndStopsAtItsEnd)
{
    // Slow enough that the second start surely meets the first still running.
    const int32_t dev = StartSlowDevice(40);
    ASSERT_GT(dev, 0);
    const DevsimRecord r = m_sim->Records(0, 0)[2];
    const QString folder = home() + "/downloads";
    QDir().mkpath(folder);
    Series_Play_Info info;
    info.lDevID = uint32_t(dev);
    // A download belongs to no window, which -1 expresses.
    info.nPlayWnd = -1;
    info.vecRecords = {Entry(dev, r)};
    ASSERT_TRUE(m_handle->StartNetSeriesDownLoad(&info, folder.toLocal8Bit().constData()));
    // Starting a download writes its new id into the request, so the first id must be saved before
    // the same request is started again.
    const uint32_t first = info.nId;
    // The call succeeds even though the download will be refused. The refusal comes later as a
    // state event, not as the return value.
    ASSERT_TRUE(m_handle->StartNetSeriesDownLoad(&info, folder.toLocal8Bit().constData()));
    EXPECT_NE(info.nId, first);
    // Compares the whole list, so it also proves that the first download has not stopped yet: a -2
    // in front would never match.
    ASSERT_TRUE(WaitFor([&] { return DownloadStates() == std::vector<int32_t>{-1}; }))
        << "the same record is refused while its download runs";

    ASSERT_TRUE(WaitFor([&] {
        for (const auto& e : Events(Msg_VideoWindowControl, VideoWindowControlEvent_GetDownloadFilePos))
            if (e.value2 == int32_t(first) && e.value3 == 1000)
                return true;
        return false;
    }));
    // Nobody asks for a stop here, so a -2 can only come from the download reaching its end. The
    // file is read only after this, when the download no longer writes to it.
    ASSERT_TRUE(WaitFor(
        [&] {
            for (const auto& e : Events(Msg_VideoWindowControl, VideoWindowControlEvent_UpdateDownloadState))
                if (e.value2 == -2)
                    return true;
            return false;
        },
        std::chrono::milliseconds(60000)))
        << "reaching the end stops the download";
    const QStringList files = QDir(folder).entryList(QDir::Files);
    // A single file shows that the refused second start left none behind.
    ASSERT_EQ(files.size(), 1);
    QFile f(folder + "/" + files[0]);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const std::vector<uint8_t> expected = m_sim->RecordBytes(0, 0, r.name);
    EXPECT_TRUE(f.readAll() ==
                QByteArray(reinterpret_cast<const char*>(expected.data()), qsizetype(expected.size())));
    EXPECT_FALSE(m_handle->StopNetSeriesDownLoad(12345)) << "an unknown download";
}

TEST_F(PlaybackModuleTest, ALocalListPlaysToItsEndOfFileAndAFailedConversionSaysSo)
{
    ASSERT_GT(StartDevice(2), 0);
    const DevsimRecord r = m_sim->Records(0, 0)[0];
    const QString path = home() + "/20150623101500.h264";
    {
        // The inner scope closes the file, so all its bytes are on disk before the player opens
        // it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const std::vector<uint8_t> bytes = m_sim->RecordBytes(0, 0, r.name);
        file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
    }
    Series_Play_Info info;
    info.nId = kWnd;
    info.nPlayWnd = kWnd;
    VG_RECORD_INFO missing{};
    std::strncpy(missing.name, qPrintable(home() + "/gone.h264"), sizeof missing.name - 1);
    info.vecRecords = {missing};
    // A missing local file is reported by the call itself, unlike a refused download, which shows
    // up as an event.
    EXPECT_FALSE(m_handle->StartLocSeriesPlayback(info, true)) << "a missing local file";

    VG_RECORD_INFO entry{};
    std::strncpy(entry.name, qPrintable(path), sizeof entry.name - 1);
    // The same file twice makes a list of two, so the callback must report two ends.
    info.vecRecords = {entry, entry};
    // The callback is a plain function pointer, so its lambda cannot capture and reaches the
    // counter only because it is static. It is atomic so that the count stays correct if the
    // callback runs on another thread.
    static std::atomic<int> ends{0};
    info.callback = [](int32_t, int32_t pos, int64_t, void*) {
        // A position of -1 is not a place in the file but marks its end.
        if (pos == -1)
            ++ends;
    };
    ASSERT_TRUE(m_handle->StartLocSeriesPlayback(info, true));
    EXPECT_EQ(m_handle->GetPlaybackStatus(kWnd), Play_Status_Play);
    // Moving on to the next file depends on a queued signal, so this wait has to process events.
    ASSERT_TRUE(WaitWithEvents([&] { return ends >= 2; }));
    EXPECT_EQ(m_handle->GetPlaybackStatus(kWnd), Play_Status_None);
    const auto buttons = Events(Msg_VideoWindowControl, VideoWindowControlEvent_ChangeBtnState);
    ASSERT_FALSE(buttons.empty());
    EXPECT_EQ(buttons.back().value2, 1) << "the list's end stops the window";

    EXPECT_EQ(m_handle->ChangeRecordFormatFromH264ToAVI(home() + "/gone.h264", home() + "/no.avi"), 0);
    // The digits in the name are a local time: 20150623101500 is 23 June 2015, 10:15:00. The
    // Windows folder in front checks that only the file name is parsed.
    EXPECT_EQ(CPlaybackHandle::GetStartTimeFromFileName("C:\\rec\\" + QFileInfo(path).fileName()),
              uint32_t(QDateTime(QDate(2015, 6, 23), QTime(10, 15, 0)).toSecsSinceEpoch()));
}

// What the host sees of record searches: the records found, then the end of each search, which comes
// without a record.
struct SearchEvents
{
    // Guards the fields below, which the callback fills while the test thread polls them.
    std::mutex mutex;
    std::vector<Olvar_RecordInfo> records;
    std::vector<int32_t> ends;
    bool recordAfterEnd = false;

    // Has the shape of the client callback, so it is static and finds its object through the user
    // pointer. It sees every host event and picks out the record search's.
    static void Record(int32_t kind, int32_t event, int32_t, int32_t, int32_t value2, char* text, char*,
                       uint32_t, void* user)
    {
        if (kind != Msg_DeviceControl || event != DeviceControlEvent_QueryDeviceRecord)
            return;
        auto* self = static_cast<SearchEvents*>(user);
        std::lock_guard lock(self->mutex);
        // No text means the search is over; value2 then holds the number of records found, or an
        // error code.
        if (!text) {
            self->ends.push_back(value2);
            return;
        }
        // Once set it stays set, so a single record arriving after an end is still visible when
        // the test looks later.
        self->recordAfterEnd = self->recordAfterEnd || !self->ends.empty();
        Olvar_RecordInfo info{};
        // The text pointer carries a binary record here, not a string. Copying it keeps the data
        // after the callback returns.
        std::memcpy(&info, text, sizeof info);
        self->records.push_back(info);
    }

    // Takes the lock itself, so it must not be called while the caller holds the mutex: std::mutex
    // is not recursive and the thread would block on itself.
    std::size_t Ends()
    {
        std::lock_guard lock(mutex);
        return ends.size();
    }
};

TEST_F(PlaybackModuleTest, ASearchReportsEveryRecordAcrossPagesOnceThenItsEnd)
{
    const std::vector<int32_t> ids = StartDevices(1);
    ASSERT_EQ(ids.size(), 1u);
    const std::vector<DevsimRecord> all = m_sim->Records(0, 0);
    ASSERT_GT(all.size(), 64u) << "the search needs more than one page";
    SearchEvents seen;
    CGlobalAppData::Instance()->SetClientCallback(&SearchEvents::Record, &seen);

    VG_RECORD_INFO query{};
    query.lID = uint32_t(ids[0]);
    // From the first record's begin to the last one's end, so the search has to find every record
    // on the channel.
    query.lstartTime = int32_t(all.front().begin);
    query.lendTime = int32_t(all.back().end);
    // 0 only means that the search was accepted; its result, good or bad, comes through the
    // callback.
    ASSERT_EQ(CNetManager::Instance()->QueryRecord(query, 1), 0);
    ASSERT_TRUE(WaitFor([&] { return seen.Ends() == 1; }));
    {
        std::lock_guard lock(seen.mutex);
        EXPECT_EQ(seen.ends[0], int32_t(all.size())) << "the end tells how many were found";
        EXPECT_FALSE(seen.recordAfterEnd);
        // Must stop the test on a mismatch, because the loop below indexes both lists with the
        // same counter.
        ASSERT_EQ(seen.records.size(), all.size());
        for (std::size_t i = 0; i < all.size(); ++i) {
            EXPECT_STREQ(seen.records[i].sFileName, all[i].name.c_str());
            EXPECT_EQ(seen.records[i].lDevID, ids[0]);
            EXPECT_EQ(seen.records[i].nType, all[i].type);
            EXPECT_EQ(seen.records[i].stBeginTime, all[i].begin);
            EXPECT_EQ(seen.records[i].stEndTime, all[i].end);
        }
        // Emptied under the lock so that Ends() == 1 in the next wait means the end of the second
        // search, not the first one's.
        seen.records.clear();
        seen.ends.clear();
    }

    // A search of one record type reports only the records of that type.
    constexpr int kMotion = 2;
    query.recordType = kMotion;
    ASSERT_EQ(CNetManager::Instance()->QueryRecord(query, 2), 0);
    ASSERT_TRUE(WaitFor([&] { return seen.Ends() == 1; }));
    std::vector<std::string> motion;
    for (const DevsimRecord& r : all)
        if (r.type == kMotion)
            motion.push_back(r.name);
    // Without at least one motion record, an empty result would pass the checks below.
    ASSERT_FALSE(motion.empty());
    std::lock_guard lock(seen.mutex);
    EXPECT_FALSE(seen.recordAfterEnd);
    EXPECT_EQ(seen.ends[0], int32_t(motion.size()));
    ASSERT_EQ(seen.records.size(), motion.size());
    for (std::size_t i = 0; i < motion.size(); ++i) {
        EXPECT_STREQ(seen.records[i].sFileName, motion[i].c_str());
        EXPECT_EQ(seen.records[i].nType, kMotion);
    }
}

TEST_F(PlaybackModuleTest, ASearchThatItsConnectorEndsBeforeReturningEndsOnce)
{
    const std::vector<int32_t> ids = StartDevices(1);
    ASSERT_EQ(ids.size(), 1u);
    SearchEvents seen;
    CGlobalAppData::Instance()->SetClientCallback(&SearchEvents::Record, &seen);
    // ONVIF has no record search; the Dahua library does not know the own connector's login; the
    // Hikvision connector refuses without calling back, and its search still ends once.
    const struct
    {
        int32_t vendor;
        uint32_t number;
        int32_t end;
    } cases[] = {{DeviceVendor_Onvif, 1, OLVAR_CLIENT_ERROR_NOT_SUPPORT},
                 {DeviceVendor_DH, 2, -1},
                 {DeviceVendor_HK, 3, OLVAR_CLIENT_ERROR_NOT_SUPPORT}};
    for (const auto& c : cases) {
        // Only the vendor is changed; the device and its login stay as they were. The search is
        // therefore handed to another vendor's connector, which cannot serve it.
        ASSERT_TRUE(CDataCenter::Instance()->ChangeDevcInfo(
            ids[0], [&](Olvar_DeviceInfo& d) { d.vendorType = c.vendor; }));
        VG_RECORD_INFO query{};
        query.lID = uint32_t(ids[0]);
        query.lstartTime = 1000;
        query.lendTime = 2000;
        ASSERT_EQ(CNetManager::Instance()->QueryRecord(query, c.number), 0) << c.vendor;
        ASSERT_TRUE(WaitFor([&] { return seen.Ends() == 1; })) << c.vendor;
        // The lock ends with the loop body, which lets the next round's wait call Ends() again.
        std::lock_guard lock(seen.mutex);
        EXPECT_TRUE(seen.records.empty()) << c.vendor;
        EXPECT_EQ(seen.ends[0], c.end) << c.vendor;
        seen.ends.clear();
    }
}

TEST_F(PlaybackModuleTest, ASearchThatCannotStartStillEndsOnceWithAFailure)
{
    const std::vector<int32_t> ids = StartDevices(1);
    ASSERT_EQ(ids.size(), 1u);
    SearchEvents seen;
    CGlobalAppData::Instance()->SetClientCallback(&SearchEvents::Record, &seen);
    // An ASSERT in a lambda leaves only the lambda, so a failure in the first search is recorded
    // and the test still goes on to the second.
    auto searchEnds = [&](int32_t device, const char* what) {
        VG_RECORD_INFO query{};
        query.lID = uint32_t(device);
        query.chn = 2;
        query.lstartTime = 1000;
        query.lendTime = 2000;
        ASSERT_EQ(CNetManager::Instance()->QueryRecord(query, 1), 0) << what;
        ASSERT_TRUE(WaitFor([&] { return seen.Ends() == 1; })) << what;
        std::lock_guard lock(seen.mutex);
        EXPECT_TRUE(seen.records.empty()) << what;
        EXPECT_EQ(seen.ends[0], -1) << what;
        seen.ends.clear();
    };
    searchEnds(ids[0] + 1000, "unknown device");
    // The device goes away, and with it the login the search would use.
    m_sim.reset();
    // The loss is noticed some time after the simulator is gone. The device stays listed with its
    // login handle dropped, and searching earlier could still find the old login.
    ASSERT_TRUE(WaitFor([&] {
        const std::optional<Olvar_DeviceInfo> d = CDataCenter::Instance()->FindDevcInfo(ids[0]);
        return d && d->loginHandle <= 0;
    }));
    searchEnds(ids[0], "device without a login");
}

TEST_F(PlaybackModuleTest, ADeviceRecordingSavedLocallyConvertsToACompleteAvi)
{
    ASSERT_EQ(StartDevices(1).size(), 1u);
    const DevsimRecord r = m_sim->Records(0, 0)[1];
    const QString source = home() + "/recording.h264";
    {
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const std::vector<uint8_t> bytes = m_sim->RecordBytes(0, 0, r.name);
        ASSERT_FALSE(bytes.empty());
        file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
    }
    const QString target = home() + "/recording.avi";
    // The conversion returns 1 for success and 0 for failure, and the file must be complete as
    // soon as it returns: nothing waits before the check.
    ASSERT_EQ(m_handle->ChangeRecordFormatFromH264ToAVI(source, target), 1);
    EXPECT_TRUE(IsCompleteAvi(target));

    const QString garbage = home() + "/garbage.h264";
    {
        QFile file(garbage);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // One byte repeated 4096 times gives the converter data but no stream in it, a different
        // failure from a missing source.
        file.write(QByteArray(4096, '\x5a'));
    }
    EXPECT_EQ(m_handle->ChangeRecordFormatFromH264ToAVI(garbage, home() + "/garbage.avi"), 0);
    EXPECT_EQ(m_handle->ChangeRecordFormatFromH264ToAVI(home() + "/gone.h264", home() + "/gone.avi"), 0);
    EXPECT_FALSE(QFile::exists(home() + "/garbage.avi"));
}

TEST_F(PlaybackModuleTest, ALiveRecordingIsACompleteAviWhenItsConversionReturnsAndBadSourcesLeaveNothing)
{
    const std::vector<int32_t> ids = StartDevices(1);
    ASSERT_EQ(ids.size(), 1u);
    // Window 8 is also the number of the decode channel fetched below, so the recording taps this
    // live stream.
    CRealPlaySession live(ids[0], 0, 8);
    ASSERT_TRUE(live.OpenVideo(0, 8));
    // The stream as it arrives, as the play library keeps it for a path that names no AVI file.
    const QString source = home() + "/live.h264";
    CDecodeChannel* channel = CDecodeManager::Instance()->GetDecodeChannel(8);
    ASSERT_NE(channel, nullptr);
    ASSERT_TRUE(channel->StartRecord(0, source.toLocal8Bit().constData(), 0));
    // The recording grows in the background. A new QFileInfo on each poll reads the current size
    // instead of a cached one.
    ASSERT_TRUE(WaitFor([&] { return QFileInfo(source).size() > 16 * 1024; }));
    // The recording is stopped before the stream is closed, and both before the conversion, so the
    // source no longer changes when it is read.
    ASSERT_TRUE(channel->StopRecord(0));
    live.CloseVideo(0, 0);

    const QString target = home() + "/live.avi";
    ASSERT_EQ(m_handle->ChangeRecordFormatFromH264ToAVI(source, target), 1);
    EXPECT_TRUE(IsCompleteAvi(target));

    QFile whole(source);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QString truncated = home() + "/truncated.h264";
    {
        QFile file(truncated);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The first 100 bytes are a genuine beginning of the stream but too little to convert, and
        // the attempt must leave no target file.
        file.write(whole.read(100));
    }
    EXPECT_EQ(m_handle->ChangeRecordFormatFromH264ToAVI(truncated, home() + "/truncated.avi"), 0);
    EXPECT_FALSE(QFile::exists(home() + "/truncated.avi"));

    // The folder does not exist, so the target cannot be created, and the conversion must not
    // create the folder either.
    const QString unwritable = home() + "/missing/live.avi";
    EXPECT_EQ(m_handle->ChangeRecordFormatFromH264ToAVI(source, unwritable), 0);
    EXPECT_FALSE(QFile::exists(unwritable));
    // Here the target is an existing folder; the conversion must fail and leave it in place.
    EXPECT_EQ(m_handle->ChangeRecordFormatFromH264ToAVI(source, home()), 0);
    EXPECT_TRUE(QFileInfo(home()).isDir());
}

// Collects the position callbacks of a device playback as pairs of per mille and time stamp.
struct Positions
{
    std::mutex mtx;
    std::vector<std::pair<int, int64_t>> seen;

    static void Record(int, int nPos, int64_t nStamp, void* pUser)
    {
        auto* self = static_cast<Positions*>(pUser);
        std::lock_guard lock(self->mtx);
        self->seen.emplace_back(nPos, nStamp);
    }

    // Returns a copy, so the tests can loop over it without holding the lock while new reports
    // arrive. Nothing is removed, so each call gives the full history.
    std::vector<std::pair<int, int64_t>> Seen()
    {
        std::lock_guard lock(mtx);
        return seen;
    }
};

TEST_F(PlaybackModuleTest, ADeviceFilePlayedFromATimeStartsThereAndReportsItsPositions)
{
    // Ten seconds a file: the half left after the seek outlasts several progress periods, also when a
    // loaded machine is slow to start the playback.
    const int32_t dev = StartDevice(4, 250);
    ASSERT_GT(dev, 0);
    const DevsimRecord r = m_sim->Records(0, 0)[1];
    Positions positions;
    Series_Play_Info info;
    info.nId = kWnd;
    info.lDevID = uint32_t(dev);
    info.nPlayWnd = kWnd;
    // The seek time is an absolute time, not an offset: the file's begin plus half its length.
    info.tmSeekTime = r.begin + (r.end - r.begin) / 2;
    info.vecRecords = {Entry(dev, r)};
    info.callback = &Positions::Record;
    info.pUser = &positions;
    ASSERT_TRUE(m_handle->StartNetSeriesPlayback(&info));

    ASSERT_TRUE(WaitFor([&] {
        for (const auto& e : Events(Msg_VideoWindowControl, VideoWindowControlEvent_OpenPlayBackVideo))
            if (e.device == dev && e.value1 == 0 && e.value2 == kWnd)
                return true;
        return false;
    }));
    const auto buttons = Events(Msg_VideoWindowControl, VideoWindowControlEvent_ChangeBtnState);
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ(buttons[0].value2, 0);
    EXPECT_EQ(buttons[0].value3, 1u);

    // Positions count from the file's start, so the first shown frame already lies past the middle.
    ASSERT_TRUE(WaitFor([&] {
        // Reports without a time stamp are passed over here and in the checks below; only a
        // positive stamp belongs to a shown frame.
        for (const auto& [pos, stamp] : positions.Seen())
            if (stamp > 0)
                return true;
        return false;
    }));
    for (const auto& [pos, stamp] : positions.Seen()) {
        if (stamp <= 0)
            continue;
        // Allows one second below the asked time.
        EXPECT_GE(stamp, info.tmSeekTime - 1);
        EXPECT_LE(stamp, r.end);
        // The position is the whole file's per mille, rounded down: in a file of ten seconds, a
        // frame six seconds in gives 6 * 1000 / 10 = 600.
        EXPECT_EQ(pos, int((stamp - r.begin) * 1000 / (r.end - r.begin)));
    }

    m_handle->ClosePlaybackByWnd(kWnd);
    EXPECT_EQ(m_handle->GetPlaybackStatus(kWnd), Play_Status_None);
    ASSERT_TRUE(WaitFor(
        [&] { return !Events(Msg_VideoWindowControl, VideoWindowControlEvent_ClosePlayBackVideo).empty(); }));
    const auto stopped = Events(Msg_VideoWindowControl, VideoWindowControlEvent_ChangeBtnState);
    // The first entry is the start seen above with value2 0; the close adds exactly one more, with
    // value2 1 for stopped.
    ASSERT_EQ(stopped.size(), 2u);
    EXPECT_EQ(stopped[1].value2, 1);
}

TEST_F(PlaybackModuleTest, ASpanPlayedByTimeThroughTheBusShowsItsFramesAndClosesOnItsStop)
{
    const int32_t dev = StartDevice(4);
    ASSERT_GT(dev, 0);
    const std::vector<DevsimRecord> records = m_sim->Records(0, 0);
    Time_Play_Info span;
    span.nId = 7001;
    span.lDevID = uint32_t(dev);
    span.nPlayWnd = kWnd;
    span.startTime = uint32_t(records[1].begin + (records[1].end - records[1].begin) / 2);
    span.endTime = uint32_t(records[2].end);
    // The message carries only the play id, so the span must be stored under that id before the
    // message is sent.
    CPlaybackDataCenter::Instance()->AddTimePlayInfo(span.nId, span);
    Inner_Msg start = MakeInnerRequest(StartPlaybackMsg{.playId = span.nId, .mode = PlaybackType_Time});
    CAppThread::SendLogicMsg(start);

    ASSERT_TRUE(WaitFor([&] {
        for (const auto& e : Events(Msg_VideoWindowControl, VideoWindowControlEvent_OpenPlayBackVideo))
            if (e.device == dev && e.value2 == kWnd)
                return true;
        return false;
    }));
    CDecodeChannel* channel = CDecodeManager::Instance()->GetDecodeChannel(kWnd);
    ASSERT_NE(channel, nullptr);
    ASSERT_TRUE(WaitFor([&] { return channel->GetCurStamp(0) > 0; }));
    // The device starts a span at the key frame before its start, which opens the file that holds it.
    const int64_t shown = channel->GetCurStamp(0);
    EXPECT_GE(shown, records[1].begin);
    EXPECT_LE(shown, int64_t(span.endTime));

    // A copy of the start message with only the operation changed, so the stop names the same play
    // id and mode.
    Inner_Msg stop = start;
    stop.nOperate = LOT_Stop_Playback;
    CAppThread::SendLogicMsg(stop);
    ASSERT_TRUE(WaitFor([&] {
        for (const auto& e : Events(Msg_VideoWindowControl, VideoWindowControlEvent_ClosePlayBackVideo))
            if (e.device == dev && e.value2 == kWnd)
                return true;
        return false;
    }));
}

TEST_F(PlaybackModuleTest, ASecondDownloadOnABusyChannelIsRefusedWhileTheFirstGoesOn)
{
    const int32_t dev = StartSlowDevice();
    ASSERT_GT(dev, 0);
    const std::vector<DevsimRecord> records = m_sim->Records(0, 0);
    const QString folder = home() + "/busy";
    QDir().mkpath(folder);
    Series_Play_Info first;
    first.lDevID = uint32_t(dev);
    first.nPlayWnd = -1;
    first.vecRecords = {Entry(dev, records[1])};
    // More than three chunks with a pause after each leave time to start the second download while
    // the first is running.
    ASSERT_GT(m_sim->RecordBytes(0, 0, records[1].name).size(), 3u * kDownloadChunk);
    ASSERT_TRUE(m_handle->StartNetSeriesDownLoad(&first, folder.toLocal8Bit().constData()));
    ASSERT_TRUE(WaitFor([&] { return !DownloadProgress(first.nId).empty(); }));
    // Confirms that the first download is unfinished; otherwise the channel would be free and the
    // second start would not be refused.
    ASSERT_LT(DownloadProgress(first.nId).back(), 1000u);

    Series_Play_Info second = first;
    // Another record on the same channel, so the refusal is due to the busy channel and not to a
    // repeated record.
    second.vecRecords = {Entry(dev, records[2])};
    ASSERT_TRUE(m_handle->StartNetSeriesDownLoad(&second, folder.toLocal8Bit().constData()));
    ASSERT_TRUE(WaitFor([&] { return !DownloadStates().empty(); }));
    const auto refused = Events(Msg_VideoWindowControl, VideoWindowControlEvent_UpdateDownloadState);
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].device, dev);
    EXPECT_EQ(refused[0].value1, 0);
    EXPECT_EQ(refused[0].value2, -1);

    // Takes the count after the refusal, so any further report proves that the refusal did not
    // disturb the first download.
    const std::size_t before = DownloadProgress(first.nId).size();
    ASSERT_TRUE(WaitFor([&] { return DownloadProgress(first.nId).size() > before; }))
        << "the first download goes on";
    ASSERT_TRUE(m_handle->StopNetSeriesDownLoad(int(first.nId)));
    ASSERT_TRUE(WaitFor([&] { return DownloadStates().size() == 2; }));
    EXPECT_EQ(DownloadStates()[1], -2);
    // The start gave the second request its own id, replacing the one copied from the first, so
    // this looks only at the refused download.
    EXPECT_TRUE(DownloadProgress(second.nId).empty());
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 1);
}

TEST_F(PlaybackModuleTest, ADeviceThatDisappearsMidDownloadIsNeverReportedFinishedAndStopsWithoutHanging)
{
    const int32_t dev = StartSlowDevice(kHeldChunkMs);
    ASSERT_GT(dev, 0);
    const QString folder = home() + "/cut";
    QDir().mkpath(folder);
    Series_Play_Info info;
    info.lDevID = uint32_t(dev);
    info.nPlayWnd = -1;
    info.vecRecords = {Entry(dev, m_sim->Records(0, 0)[1])};
    ASSERT_TRUE(m_handle->StartNetSeriesDownLoad(&info, folder.toLocal8Bit().constData()));
    // The first progress report shows that data has arrived, so the device is lost in the middle
    // of the download and not before it.
    ASSERT_TRUE(WaitFor([&] { return !DownloadProgress(info.nId).empty(); }));

    m_sim->StopDevice(0);
    // The library reports the lost device after every piece it had received.
    ASSERT_TRUE(WaitFor([&] { return CDataCenter::Instance()->GetDevStatus(uint32_t(dev)) == Dev_ReLogin; }));
    for (uint32_t pos : DownloadProgress(info.nId))
        EXPECT_LT(pos, 1000u) << "a cut download is not finished";
    // The download is still known after the device is lost, so it can be stopped like a running
    // one.
    ASSERT_TRUE(m_handle->StopNetSeriesDownLoad(int(info.nId)));
    ASSERT_TRUE(WaitFor([&] { return !DownloadStates().empty(); }));
    EXPECT_EQ(DownloadStates().back(), -2);
    // Checked again because the stop itself could have added a report, and it must not claim that
    // the end was reached.
    for (uint32_t pos : DownloadProgress(info.nId))
        EXPECT_LT(pos, 1000u);
}

TEST_F(PlaybackModuleTest, ADownloadCutByALostDeviceIsReleasedWhenTheEngineStops)
{
    const int32_t dev = StartSlowDevice(kHeldChunkMs);
    ASSERT_GT(dev, 0);
    const QString folder = home() + "/left";
    QDir().mkpath(folder);
    Series_Play_Info info;
    info.lDevID = uint32_t(dev);
    info.nPlayWnd = -1;
    info.vecRecords = {Entry(dev, m_sim->Records(0, 0)[1])};
    ASSERT_TRUE(m_handle->StartNetSeriesDownLoad(&info, folder.toLocal8Bit().constData()));
    ASSERT_TRUE(WaitFor([&] { return !DownloadProgress(info.nId).empty(); }));
    m_sim->StopDevice(0);
    ASSERT_TRUE(WaitFor([&] { return CDataCenter::Instance()->GetDevStatus(uint32_t(dev)) == Dev_ReLogin; }));

    // The playback module stops the download it still holds on its way down.
    m_pump.reset();
    const QStringList files = QDir(folder).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    QFile f(folder + "/" + files[0]);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const std::vector<uint8_t> whole = m_sim->RecordBytes(0, 0, info.vecRecords[0].name);
    // The part received before the loss stays on disk: the file is neither empty nor complete.
    EXPECT_GT(f.size(), 0);
    EXPECT_LT(f.size(), qint64(whole.size()));
}

TEST_F(PlaybackModuleTest, ADownloadByTimeHoldsTheDevicesSpanAndEndsAtItsEnd)
{
    const int32_t dev = StartDevice(6);
    ASSERT_GT(dev, 0);
    const std::vector<DevsimRecord> records = m_sim->Records(0, 0);
    const QString folder = home() + "/spans";
    QDir().mkpath(folder);
    Time_Play_Info span;
    span.lDevID = uint32_t(dev);
    span.nPlayWnd = -1;
    span.startTime = uint32_t(records[1].begin);
    // One second short of the second record's end, so the span covers two files without touching a
    // third.
    span.endTime = uint32_t(records[2].end - 1);
    ASSERT_TRUE(m_handle->StartNetTimeDownLoad(&span, folder.toLocal8Bit().constData(), "span.h264"));
    ASSERT_TRUE(WaitFor([&] {
        // Downloads by time report through their own event, with the id and the per mille in the
        // same places as file downloads.
        for (const auto& e : Events(Msg_VideoWindowControl, VideoWindowControlEvent_DownloadByTimePos))
            if (e.value2 == int32_t(span.nId) && e.value3 == 1000)
                return true;
        return false;
    }));
    const QStringList files = QDir(folder).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    QFile f(folder + "/" + files[0]);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The simulator is asked for the same span, so the expected bytes follow its own cutting at
    // the span's edges rather than two whole files joined together.
    const std::vector<uint8_t> expected = m_sim->RecordBytesByTime(0, 0, span.startTime, span.endTime);
    ASSERT_FALSE(expected.empty());
    EXPECT_TRUE(f.readAll() ==
                QByteArray(reinterpret_cast<const char*>(expected.data()), qsizetype(expected.size())));
}

} // namespace

// The position reports of one window, as the host's callback gets them.
struct PositionReports
{
    // Guards the list between the callback and the test thread.
    std::mutex mutex;
    std::vector<std::pair<int32_t, int64_t>> seen;

    static void Report(int32_t, int32_t pos, int64_t time, void* user)
    {
        auto* self = static_cast<PositionReports*>(user);
        std::lock_guard lock(self->mutex);
        self->seen.emplace_back(pos, time);
    }
    // Hands over the reports and leaves the list empty, so each report is seen once and the caller
    // must keep what it still needs.
    std::vector<std::pair<int32_t, int64_t>> Taken()
    {
        std::lock_guard lock(mutex);
        return std::exchange(seen, {});
    }
};

TEST_F(PlaybackModuleTest, ALocalRecordingReportsItsRealTimesAndASeekLandsWhereAsked)
{
    // Ten seconds of 25 pictures, so each key frame's time is its place in the file.
    constexpr int kSeconds = 10;
    constexpr int kFps = 25;
    const std::vector<int32_t> ids = StartDevices(1, [&](int, DevsimDeviceConfig& c) {
        c.recordFrames = kSeconds * kFps;
        c.recordSeconds = kSeconds;
        c.recordFiles = 1;
    });
    ASSERT_EQ(ids.size(), 1u);
    const DevsimRecord r = m_sim->Records(0, 0)[0];
    // Recorded as a live window records to disk: through the play library, to an AVI file.
    const QString path = home() + "/local.avi";
    constexpr int kRecordPort = 200;
    const uint8_t header = 0;
    ASSERT_NE(Lumba_OpenStream(kRecordPort, &header, 1, 4 << 20), 0);
    ASSERT_NE(Lumba_StartDataRecord(kRecordPort, path.toLocal8Bit().constData(), 0), 0);
    const std::vector<uint8_t> bytes = m_sim->RecordBytes(0, 0, r.name);
    // Feeds the file in pieces of 4096 bytes; the last one is what remains, so 10000 bytes go in
    // as 4096, 4096 and 1808.
    for (std::size_t at = 0; at < bytes.size(); at += 4096)
        Lumba_InputData(kRecordPort, bytes.data() + at,
                        uint32_t(std::min<std::size_t>(4096, bytes.size() - at)));
    // The recording ends before its stream is closed, and both happen before the playback opens
    // the file.
    ASSERT_NE(Lumba_StopDataRecord(kRecordPort), 0);
    Lumba_CloseStream(kRecordPort);

    PositionReports reports;
    Series_Play_Info info;
    info.nId = kWnd;
    info.nPlayWnd = kWnd;
    VG_RECORD_INFO entry{};
    std::strncpy(entry.name, qPrintable(path), sizeof entry.name - 1);
    info.vecRecords = {entry};
    info.callback = &PositionReports::Report;
    info.pUser = &reports;
    ASSERT_TRUE(m_handle->StartLocSeriesPlayback(info, true));
    // The times are the recording's own, and they move on with the position.
    std::vector<std::pair<int32_t, int64_t>> played;
    // Taken() empties its list, so the reports are gathered across polls. The wait ends once both
    // position and time have moved past the first report.
    ASSERT_TRUE(WaitWithEvents([&] {
        for (const auto& report : reports.Taken())
            played.push_back(report);
        return played.size() >= 2 && played.back().first > played.front().first &&
               played.back().second > played.front().second;
    }));
    for (const auto& [pos, time] : played) {
        EXPECT_GE(time, r.begin);
        EXPECT_LE(time, r.end);
        // Times are whole seconds and positions are finer, so they may differ by one second's
        // share: with ten seconds, a time four seconds in gives 400 and allows 400 plus or minus
        // 101.
        EXPECT_NEAR(double(time - r.begin) / kSeconds * 1000, pos, 1000.0 / kSeconds + 1) << pos;
    }

    // Paused, a seek to the middle shows the middle picture, decoded from the key frame before it.
    ASSERT_TRUE(m_handle->PausePlayback(kWnd));
    ASSERT_TRUE(m_handle->SeekPlayback(kWnd, 500));
    // The window is paused, so the step is what makes it show and report the picture at the new
    // place.
    ASSERT_TRUE(m_handle->PlaybackNextFrame(kWnd));
    const int64_t middle = r.begin + kSeconds / 2;
    // Starts at -1, which is 501 away from the target, so the wait cannot succeed before a report
    // has come.
    std::pair<int32_t, int64_t> landed{-1, 0};
    ASSERT_TRUE(WaitWithEvents([&] {
        for (const auto& report : reports.Taken())
            landed = report;
        // Five per mille of ten seconds is 50 ms, little more than the 40 ms of one picture. Older
        // reports from before the seek are overwritten by later ones.
        return std::abs(landed.first - 500) <= 5;
    })) << landed.first;
    EXPECT_NEAR(landed.second, middle, 1);
    // Closed while the report list still exists, because the playback holds a pointer to it.
    m_handle->ClosePlaybackByWnd(kWnd);
}
