/*
 * Drives CPlaybackSession against a simulated device and checks what a user of the session sees:
 * handles, window events, listener reports and the bytes of downloaded files. The fixture starts
 * one device and turns its stored records into play requests, while a recorder keeps the session's
 * reports so that a test can wait for them or count them. Expected positions and sizes are
 * computed from the simulator's own recordings. The stall and end-of-file tests need no device:
 * they set session fields directly and pass in the clock value, so no real time has to go by. The
 * last two tests cover only the building of download names and paths.
 */
#include "CSimRecordings.h"
#include "SessionFixture.h"
#include "WaitFor.h"
#include "global/CPlaybackDataCenter.h"
#include "session/CPlaybackSession.h"
#include "session/DownloadFileName.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <thread>

namespace {

constexpr int32_t kWnd = 256;
// Two key frames per stored file, 30 seconds apart on the device's clock; a file plays in two seconds.
constexpr int kFramesPerFile = 50;

// Collects the session's reports in order of arrival. Reports can come from the session's timer
// thread while the test thread reads, so each access takes the mutex and the readers return
// copies.
class CRecorder : public IPlaybackListener
{
public:
    int OnRuntimeNotify(EnumPBNotifyType eType, CPlaybackSession* pSession, int nValue) override
    {
        std::lock_guard lock(m_mutex);
        m_notes.push_back({eType, nValue});
        // A position report carries the download's name, as the playback module reads it then.
        if (eType == Playback_Notify_Download_Pos)
            m_names.push_back(pSession->m_DownLoadFileName);
        return 0;
    }
    std::vector<std::string> Names()
    {
        std::lock_guard lock(m_mutex);
        return m_names;
    }
    // Picks the values of one report type. The from index counts reports of all types, not just
    // this one, so a Count() taken earlier serves as a mark: Values(type, mark) gives only what
    // came after it.
    std::vector<int> Values(EnumPBNotifyType eType, std::size_t from = 0)
    {
        std::lock_guard lock(m_mutex);
        std::vector<int> out;
        for (std::size_t i = from; i < m_notes.size(); ++i)
            if (m_notes[i].first == eType)
                out.push_back(m_notes[i].second);
        return out;
    }
    std::size_t Count()
    {
        std::lock_guard lock(m_mutex);
        return m_notes.size();
    }

private:
    std::mutex m_mutex;
    // Only appended to; an index taken from Count() therefore stays valid for the recorder's whole
    // life.
    std::vector<std::pair<EnumPBNotifyType, int>> m_notes;
    std::vector<std::string> m_names;
};

// A file that cannot be opened reads as empty, so callers compare the size with the expected one
// to notice it.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray AsBytes(const std::vector<uint8_t>& v)
{
    return QByteArray(reinterpret_cast<const char*>(v.data()), qsizetype(v.size()));
}

// Waits until no report arrived for a while, so what was in flight has landed.
void Settle(CRecorder& recorder)
{
    // Starting one above the real count makes the loop body run at least once. The loop then ends
    // after the first 300 ms sleep during which the count did not change.
    std::size_t before = recorder.Count() + 1;
    while (before != recorder.Count()) {
        before = recorder.Count();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
}

class PlaybackSessionTest : public SessionFixture
{
protected:
    // The base set-up has to run first, as the download folder is created below home().
    void SetUp() override
    {
        SessionFixture::SetUp();
        m_downloads = home() + "/downloads";
        QDir().mkpath(m_downloads);
    }

    // One logged-in device whose stored files are made of kFramesPerFile frames.
    int32_t StartDevice(const std::function<void(DevsimDeviceConfig&)>& tune = {})
    {
        // The tune callback runs after the defaults, so a test can override them, as the
        // dropped-device test does with 150 frames per file. A failed start yields 0, which
        // callers must rule out before using the id.
        const std::vector<int32_t> ids = StartDevices(1, [&](int, DevsimDeviceConfig& c) {
            c.recordFrames = kFramesPerFile;
            c.recordFiles = 20;
            if (tune)
                tune(c);
        });
        return ids.empty() ? 0 : ids[0];
    }

    // Converts a simulator record into the entry a client would hold for it. The start and end
    // times matter as well as the name, because a file can also be requested by its time.
    VG_RECORD_INFO Entry(int32_t devID, const DevsimRecord& r)
    {
        VG_RECORD_INFO e{};
        e.lID = uint32_t(devID);
        e.chn = uint8_t(r.channel);
        e.lstartTime = int32_t(r.begin);
        e.lendTime = int32_t(r.end);
        e.length = r.size;
        // The structure is zeroed and one byte is held back from the copy, so even a name that is
        // cut off stays terminated.
        std::strncpy(e.name, r.name.c_str(), sizeof e.name - 1);
        return e;
    }

    // The list holds exactly one record, so index 0 is the only valid nCurrIndex.
    Series_Play_Info FileInfo(int32_t devID, const DevsimRecord& r)
    {
        Series_Play_Info info;
        info.nId = 7;
        info.lDevID = uint32_t(devID);
        info.nChannelNo = uint32_t(r.channel);
        info.nPlayWnd = kWnd;
        info.vecRecords.append(Entry(devID, r));
        return info;
    }

    Time_Play_Info TimeInfo(int32_t devID, int64_t begin, int64_t end)
    {
        Time_Play_Info info;
        info.nId = 8;
        info.lDevID = uint32_t(devID);
        info.startTime = uint32_t(begin);
        info.endTime = uint32_t(end);
        info.nPlayWnd = kWnd;
        return info;
    }

    // Where the device's clock puts each key frame of the files in the span, as per mille of the span.
    std::set<uint32_t> KeyPositions(int64_t spanBegin, int64_t spanEnd, int64_t from)
    {
        // Frames are spread evenly over their file's time, so frame i of n lies at begin + length
        // * i / n. For three adjoining files of 60 seconds, frame 0 of the second is at 60 s, or
        // 60 * 1000 / 180 = 333, and its frame 25 of 50 is at 90 s, or 500. The integer division
        // rounds down, and exact comparisons with reported positions depend on that.
        std::set<uint32_t> out;
        for (const DevsimRecord& r : m_sim->Records(0, 0)) {
            // Files that merely touch the limits are left out: one ending exactly at from, or
            // starting exactly at spanEnd, adds no position.
            if (r.end <= from || r.begin >= spanEnd)
                continue;
            const std::vector<uint8_t> bytes = m_sim->RecordBytes(0, 0, r.name);
            const std::vector<std::size_t> frames = SplitPrivateFrames(bytes);
            for (std::size_t i = 0; i < frames.size(); ++i)
                if (bytes[frames[i] + 3] == 0xFC) {
                    const int64_t t = r.begin + (r.end - r.begin) * int64_t(i) / int64_t(frames.size());
                    out.insert(uint32_t((t - spanBegin) * 1000 / (spanEnd - spanBegin)));
                }
        }
        return out;
    }

    // Turns "no position yet" into UINT32_MAX, which lies outside the 0 to 1000 scale, so a wait
    // can tell it from a real position 0.
    uint32_t PlayPose(CPlaybackSession& s)
    {
        uint32_t pos = UINT32_MAX;
        return s.GetPlayPose(pos) ? pos : UINT32_MAX;
    }

    QString m_downloads;
};

} // namespace

// Follows one file through open, pause, seek, end and stop. A file's position is reported as the
// share of its bytes played, unlike that of a time span, which follows the device's clock.
TEST_F(PlaybackSessionTest, AFilePlaysPausesAndSeeksToTheDevicesPosition)
{
    const int32_t dev = StartDevice();
    ASSERT_GT(dev, 0);
    const DevsimRecord r = m_sim->Records(0, 0)[5];
    Series_Play_Info info = FileInfo(dev, r);
    CRecorder recorder;
    CPlaybackSession s(&recorder);
    const int32_t handle = s.StartPlaybackByFile(false, &info, false, 0, QString());
    ASSERT_GT(handle, 0);
    EXPECT_EQ(s.m_lPlayHandle.load(), uint32_t(handle));
    EXPECT_EQ(s.m_nPlaybackType.load(), PlaybackType_File);
    EXPECT_STREQ(s.m_RecordFileName, r.name.c_str());
    const std::vector<Event> opened =
        Events(Msg_VideoWindowControl, VideoWindowControlEvent_OpenPlayBackVideo);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].device, dev);
    EXPECT_EQ(opened[0].value2, kWnd);

    // Waiting for a first position makes sure data is flowing, so the silence after the pause
    // means something.
    ASSERT_TRUE(WaitFor([&] { return !recorder.Values(Playback_Notify_Pos).empty(); }));
    ASSERT_TRUE(s.PausePlayback(true));
    EXPECT_TRUE(s.m_bPause);
    // Reports already on their way when the pause took effect would otherwise raise the count and
    // fail the check below.
    Settle(recorder);
    const std::size_t paused = recorder.Count();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(recorder.Count(), paused) << "a paused playback moves on";

    // Half of the file on the device's clock is frame 25 of 50; its bytes end where frame 26 starts.
    ASSERT_TRUE(s.SetFileSeekPose(500, &info, false));
    const std::vector<uint8_t> bytes = m_sim->RecordBytes(0, 0, r.name);
    const std::vector<std::size_t> frames = SplitPrivateFrames(bytes);
    ASSERT_EQ(frames.size(), std::size_t(kFramesPerFile));
    // The seek goes by frames but the report by bytes, so the expected value is not simply 500: it
    // is the offset of frame 26 in per mille of the file size. The 64-bit product cannot overflow
    // for large files.
    const int expected = int(uint64_t(frames[kFramesPerFile / 2 + 1]) * 1000 / bytes.size());
    // The call toggles: a second one with the same argument resumes. Seeking while still paused
    // ensures that the first report after the mark belongs to the new position.
    ASSERT_TRUE(s.PausePlayback(true));
    EXPECT_FALSE(s.m_bPause);
    ASSERT_TRUE(WaitFor([&] { return !recorder.Values(Playback_Notify_Pos, paused).empty(); }));
    EXPECT_EQ(recorder.Values(Playback_Notify_Pos, paused).front(), expected);
    ASSERT_TRUE(WaitFor([&] {
        return !recorder.Values(Playback_Notify_Pos, paused).empty() &&
               recorder.Values(Playback_Notify_Pos, paused).back() == 1000;
    }));
    // Reaching 1000 does not close the session, so this seek is refused for its range; the last
    // check of the test covers the refusal for having nothing open.
    EXPECT_FALSE(s.SetFileSeekPose(1001, &info, false)) << "a seek past the end";

    // Stepping a single frame leaves the session paused, even though it was running before.
    EXPECT_TRUE(s.NextFrame());
    EXPECT_TRUE(s.m_bPause);
    EXPECT_TRUE(s.StopPlayback());
    EXPECT_EQ(s.m_lPlayHandle.load(), 0u);
    // Stopping gives the window back: the number returns to -1, meaning none, and the decode
    // channel is closed.
    EXPECT_EQ(s.m_nWndNo.load(), -1);
    EXPECT_FALSE(CDecodeManager::Instance()->GetDecodeChannel(kWnd)->IsOpened());
    const std::vector<Event> closed =
        Events(Msg_VideoWindowControl, VideoWindowControlEvent_ClosePlayBackVideo);
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(closed[0].device, dev);
    EXPECT_EQ(closed[0].value2, kWnd);
    EXPECT_FALSE(s.SetFileSeekPose(0, &info, false)) << "nothing open";
}

// A span of three files is entered at its middle. Play starts at the beginning of the file
// containing that point, not at the point itself, so the first position is 333 and not 500.
TEST_F(PlaybackSessionTest, ATimeSpanPlaysFromThePositionOnTheDevicesClockAndRestartsOnASeek)
{
    const int32_t dev = StartDevice();
    ASSERT_GT(dev, 0);
    const std::vector<DevsimRecord> records = m_sim->Records(0, 0);
    const int64_t begin = records[10].begin;
    const int64_t end = records[12].end;
    Time_Play_Info info = TimeInfo(dev, begin, end);
    CRecorder recorder;
    CPlaybackSession s(&recorder);
    ASSERT_GT(s.StartPlaybackByTime(false, &info, 500, QString(), "span"), 0);
    EXPECT_EQ(s.m_nPlaybackType.load(), PlaybackType_Time);
    EXPECT_EQ(s.m_lStartTime.load(), uint32_t(begin));
    EXPECT_EQ(Events(Msg_VideoWindowControl, VideoWindowControlEvent_OpenPlayBackVideo).size(), 1u);

    // The middle of the span lies in the second file, which is played from its start.
    const std::set<uint32_t> keys = KeyPositions(begin, end, records[11].begin);
    // Pins the computed layout to a known number, so that a change in the simulated recordings
    // shows up here and not as a puzzling position later.
    ASSERT_EQ(*keys.begin(), 333u);
    ASSERT_TRUE(WaitFor([&] { return PlayPose(s) != UINT32_MAX; }));
    EXPECT_EQ(PlayPose(s), 333u);
    ASSERT_TRUE(s.PausePlayback(true));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const uint32_t paused = PlayPose(s);
    // Even while paused the position must be one of the key frame positions, since the device's
    // clock is only known at those points.
    EXPECT_TRUE(keys.count(paused)) << paused;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(PlayPose(s), paused);
    ASSERT_TRUE(s.PausePlayback(true));
    // The timer thread reports positions on the device's clock.
    ASSERT_TRUE(WaitFor([&] {
        // Requires a position strictly beyond the paused one, so reports from before the pause
        // cannot satisfy the wait.
        for (int v : recorder.Values(Playback_Notify_Pos))
            if (uint32_t(v) > paused && keys.count(uint32_t(v)))
                return true;
        return false;
    }));

    EXPECT_FALSE(s.SetTimeSeekPose(1200, &info, true)) << "a seek past the end";
    // Seeking in a time span closes the playback and opens it again, hence one close and two open
    // events below. The record name and the start time have to survive that restart.
    ASSERT_TRUE(s.SetTimeSeekPose(0, &info, true));
    EXPECT_STREQ(s.m_RecordFileName, "span");
    EXPECT_EQ(s.m_lStartTime.load(), uint32_t(begin));
    ASSERT_TRUE(WaitFor([&] { return PlayPose(s) == 0; }));
    EXPECT_EQ(Events(Msg_VideoWindowControl, VideoWindowControlEvent_ClosePlayBackVideo).size(), 1u);
    EXPECT_EQ(Events(Msg_VideoWindowControl, VideoWindowControlEvent_OpenPlayBackVideo).size(), 2u);
}

TEST_F(PlaybackSessionTest, SpeedStepsThreeLevelsEachWayAndBackThroughNormal)
{
    const int32_t dev = StartDevice();
    ASSERT_GT(dev, 0);
    Series_Play_Info info = FileInfo(dev, m_sim->Records(0, 0)[3]);
    CRecorder recorder;
    CPlaybackSession s(&recorder);
    EXPECT_FALSE(s.SpeedChange(Speed_Mode_Fast)) << "nothing open";
    ASSERT_GT(s.StartPlaybackByFile(false, &info, false, 0, QString()), 0);
    struct Step
    {
        Speed_Mode mode;
        bool ok;
        Speed_Mode after;
        int level;
    };
    // Speed acts as one scale with normal in the middle, and each call moves one step along it.
    // From slow 3, three fast steps pass slow 2 and slow 1 to reach normal, and a fourth gives
    // fast 1. A step beyond slow 3 returns false and changes nothing, while asking for normal goes
    // straight to level 0.
    const Step steps[] = {
        {Speed_Mode_Slow, true, Speed_Mode_Slow, 1},     {Speed_Mode_Slow, true, Speed_Mode_Slow, 2},
        {Speed_Mode_Slow, true, Speed_Mode_Slow, 3},     {Speed_Mode_Slow, false, Speed_Mode_Slow, 3},
        {Speed_Mode_Fast, true, Speed_Mode_Slow, 2},     {Speed_Mode_Fast, true, Speed_Mode_Slow, 1},
        {Speed_Mode_Fast, true, Speed_Mode_Normal, 0},   {Speed_Mode_Fast, true, Speed_Mode_Fast, 1},
        {Speed_Mode_Normal, true, Speed_Mode_Normal, 0},
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        EXPECT_EQ(s.SpeedChange(steps[i].mode), steps[i].ok) << "step " << i;
        EXPECT_EQ(s.m_emSpeedMode, steps[i].after) << "step " << i;
        EXPECT_EQ(s.m_nSpeedValue, steps[i].level) << "step " << i;
    }
    EXPECT_TRUE(s.StopPlayback());
}

TEST_F(PlaybackSessionTest, DownloadsAreByteIdenticalToTheDevicesRecordings)
{
    const int32_t dev = StartDevice();
    ASSERT_GT(dev, 0);
    // The name shows the channel counted from one, so channel 0 gives "_1_".
    const QString prefix =
        SafeFileNamePart(ReadFixedText(CDataCenter::Instance()->FindDevcInfo(dev).value().name)) + "_1_";
    const std::vector<DevsimRecord> records = m_sim->Records(0, 0);
    struct Case
    {
        const char* name;
        std::function<int32_t(CPlaybackSession&)> start;
        EnumPlaybackType type;
        std::vector<uint8_t> expected;
    };
    Series_Play_Info file = FileInfo(dev, records[4]);
    Time_Play_Info span = TimeInfo(dev, records[6].begin, records[8].end);
    // The second case fetches the same record by its times instead of its name, so it must produce
    // the same bytes as the first. The callbacks capture the requests by reference, and both
    // requests outlive the loop.
    const Case cases[] = {
        {"by file",
         [&](CPlaybackSession& s) { return s.StartPlaybackByFile(true, &file, false, 0, m_downloads); },
         PlaybackType_DownloadFile, m_sim->RecordBytes(0, 0, records[4].name)},
        {"file by time",
         [&](CPlaybackSession& s) { return s.StartPlaybackByFile(true, &file, true, 0, m_downloads); },
         PlaybackType_DownloadFile, m_sim->RecordBytes(0, 0, records[4].name)},
        {"by time",
         [&](CPlaybackSession& s) { return s.StartPlaybackByTime(true, &span, 0, m_downloads, ""); },
         PlaybackType_DownloadTime, m_sim->RecordBytesByTime(0, 0, records[6].begin, records[8].end)},
    };
    for (const Case& c : cases) {
        CRecorder recorder;
        CPlaybackSession s(&recorder);
        ASSERT_GT(c.start(s), 0) << c.name;
        EXPECT_EQ(s.m_nPlaybackType.load(), c.type) << c.name;
        ASSERT_TRUE(WaitFor([&] {
            const std::vector<int> done = recorder.Values(Playback_Notify_Download_Pos);
            return !done.empty() && done.back() == 1000;
        })) << c.name;
        EXPECT_EQ(s.m_dwDownSize.load(), uint32_t(c.expected.size())) << c.name;
        // The field holds a full path for a file download but a bare name for a download by time,
        // so the folder is added only in the latter case.
        QString path = QString::fromLocal8Bit(s.m_DownLoadFileName);
        if (c.type == PlaybackType_DownloadTime)
            path = m_downloads + "/" + path;
        else
            EXPECT_TRUE(QFileInfo(path).fileName().startsWith(prefix)) << path.toStdString();
        EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(m_downloads).absoluteFilePath()) << c.name;
        // The download is stopped before its file is read back, so the comparison sees the file as
        // the session leaves it.
        EXPECT_TRUE(s.StopPlayback()) << c.name;
        const QByteArray got = ReadAll(path);
        EXPECT_EQ(got.size(), qsizetype(c.expected.size())) << c.name;
        EXPECT_TRUE(got == AsBytes(c.expected)) << c.name;
    }
    // A download uses no video window, so stopping one must not announce a closed window either.
    EXPECT_TRUE(Events(Msg_VideoWindowControl, VideoWindowControlEvent_ClosePlayBackVideo).empty());
}

TEST_F(PlaybackSessionTest, EveryPositionOfATimeDownloadNamesItsFile)
{
    // The device names the file in its answer to the start, and a one-chunk span can be done before the
    // connector has handed that answer back; its positions must still name the file.
    const int32_t dev = StartDevice();
    ASSERT_GT(dev, 0);
    const std::vector<DevsimRecord> records = m_sim->Records(0, 0);
    // Whether the data overtakes the answer depends on timing, so a pass over every record gives
    // the race many chances to occur.
    for (std::size_t i = 0; i < records.size(); ++i) {
        Time_Play_Info span = TimeInfo(dev, records[i].begin, records[i].end);
        CRecorder recorder;
        CPlaybackSession s(&recorder);
        ASSERT_GT(s.StartPlaybackByTime(true, &span, 0, m_downloads, ""), 0) << i;
        ASSERT_TRUE(WaitFor([&] {
            const std::vector<int> done = recorder.Values(Playback_Notify_Download_Pos);
            return !done.empty() && done.back() == 1000;
        })) << i;
        const std::string name = s.m_DownLoadFileName;
        ASSERT_FALSE(name.empty()) << i;
        // Every name seen during the download must equal the final one; an early report with an
        // empty name fails here.
        for (const std::string& seen : recorder.Names())
            ASSERT_EQ(name, seen) << i;
        EXPECT_TRUE(s.StopPlayback()) << i;
    }
}

TEST_F(PlaybackSessionTest, ADeviceThatDropsMidDownloadIsReportedAbnormalAndTheSessionCloses)
{
    // Files of several download chunks; the device waits after each chunk until it is told otherwise.
    const int32_t dev = StartDevice([](DevsimDeviceConfig& c) {
        // With a minute between chunks, the download is certain to be unfinished when the device
        // is stopped. The bigger picture and the 150 frames push the file over two chunks of 64
        // KiB, which is 131072 bytes.
        c.downloadChunkMs = 60000;
        c.channels[0].subWidth = 352;
        c.channels[0].subHeight = 288;
        c.recordFrames = 150;
    });
    ASSERT_GT(dev, 0);
    const DevsimRecord r = m_sim->Records(0, 0)[2];
    ASSERT_GT(m_sim->RecordBytes(0, 0, r.name).size(), 2u * 64 * 1024);
    Series_Play_Info info = FileInfo(dev, r);
    CRecorder recorder;
    CPlaybackSession s(&recorder);
    ASSERT_GT(s.StartPlaybackByFile(true, &info, false, 0, m_downloads), 0);
    ASSERT_TRUE(WaitFor([&] { return !recorder.Values(Playback_Notify_Download_Pos).empty(); }));
    m_sim->StopDevice(0);
    const uint32_t last = s.m_lastDataReceive;
    ASSERT_NE(last, 0u);
    EXPECT_LT(s.m_dwDownSize.load(), s.m_dwTotalSize.load());
    // The time is passed in, so the stall limit is tested to the second without waiting: one
    // second short of it reports nothing, and the limit itself reports the loss.
    s.HeartBeat(last + CPlaybackSession::kStallSeconds - 1);
    EXPECT_TRUE(recorder.Values(Playback_Notify_Abnormal).empty());
    s.HeartBeat(last + CPlaybackSession::kStallSeconds);
    EXPECT_EQ(recorder.Values(Playback_Notify_Abnormal), std::vector<int>{0});
    EXPECT_TRUE(s.m_bDataOver);
    // The path is taken before the stop, while the session still describes this download.
    const QString path = QString::fromLocal8Bit(s.m_DownLoadFileName);
    EXPECT_TRUE(s.StopPlayback());
    EXPECT_EQ(s.m_lPlayHandle.load(), 0u);
    EXPECT_LT(QFileInfo(path).size(), qint64(m_sim->RecordBytes(0, 0, r.name).size()))
        << "the partial file is what was received";
}

TEST_F(PlaybackSessionTest, AStalledDownloadNearItsEndCountsAsFinished)
{
    CRecorder recorder;
    CPlaybackSession s(&recorder);
    struct Case
    {
        uint32_t total, done;
        EnumPBNotifyType type;
        int value;
    };
    // The limit is strictly more than 95 percent: 951 of 1000 counts as finished, exactly 950 does
    // not. A total of 0 gives no share to judge by and is reported as abnormal. The finish arrives
    // as an ordinary position of 1000, not as a download position.
    const Case cases[] = {{1000, 960, Playback_Notify_Pos, 1000},
                          {1000, 951, Playback_Notify_Pos, 1000},
                          {1000, 950, Playback_Notify_Abnormal, 0},
                          {1000, 500, Playback_Notify_Abnormal, 0},
                          {0, 0, Playback_Notify_Abnormal, 0}};
    s.m_bDownLoad = true;
    s.m_lPlayHandle = 77;
    for (const Case& c : cases) {
        const uint32_t last = uint32_t(QDateTime::currentSecsSinceEpoch());
        s.m_dwTotalSize = c.total;
        s.m_dwDownSize = c.done;
        // Each case begins with fresh data and its own mark, so neither the stall nor the report
        // of the case before carries over.
        s.m_lastDataReceive = last;
        const std::size_t before = recorder.Count();
        s.HeartBeat(last + CPlaybackSession::kStallSeconds);
        ASSERT_EQ(recorder.Values(c.type, before), std::vector<int>{c.value}) << c.done << "/" << c.total;
    }
    // The handle was made up and belongs to no device, so it is cleared before the session is
    // destroyed.
    s.m_lPlayHandle = 0;
}

TEST_F(PlaybackSessionTest, ASilentPlaybackIsReportedLostOnceAndAPauseIsNoSilence)
{
    constexpr uint32_t kStall = CPlaybackSession::kStallSeconds;
    CRecorder recorder;
    CPlaybackSession s(&recorder);
    s.m_lPlayHandle = 77;
    const uint32_t last = uint32_t(QDateTime::currentSecsSinceEpoch());
    s.m_lastDataReceive = last;
    s.m_bPause = true;
    // This beat during the pause restarts the silence count. With a limit of S seconds, the beat
    // at S + 1 is then only 1 second into the silence, 2S - 1 is one short of the limit, and 2S is
    // exactly on it and reports the loss. The beat at 3S stays quiet because the loss was already
    // told.
    s.HeartBeat(last + kStall);
    EXPECT_TRUE(recorder.Values(Playback_Notify_Abnormal).empty()) << "a paused device sends nothing";
    s.m_bPause = false;
    s.HeartBeat(last + kStall + 1);
    EXPECT_TRUE(recorder.Values(Playback_Notify_Abnormal).empty());
    s.HeartBeat(last + 2 * kStall - 1);
    EXPECT_TRUE(recorder.Values(Playback_Notify_Abnormal).empty());
    s.HeartBeat(last + 2 * kStall);
    EXPECT_EQ(recorder.Values(Playback_Notify_Abnormal), std::vector<int>{0});
    s.HeartBeat(last + 3 * kStall);
    EXPECT_EQ(recorder.Values(Playback_Notify_Abnormal), std::vector<int>{0}) << "told once";
    s.m_lPlayHandle = 0;
}

TEST_F(PlaybackSessionTest, APositionFrozenNearTheEndForThirtySecondsEndsTheFileOnce)
{
    CRecorder recorder;
    CPlaybackSession s(&recorder);
    struct Step
    {
        uint32_t pos, now, expected;
    };
    // The position must stay the same for more than 30 seconds: first seen at 100, it is left
    // alone at 130 and becomes 1000 at 131. Later calls with 950 keep their value, as the end is
    // given out only once.
    const Step steps[] = {{950, 100, 950}, {950, 120, 950}, {950, 130, 950}, {950, 131, 1000},
                          {950, 200, 950}, {950, 300, 950}, {900, 400, 900}, {900, 500, 900}};
    for (const Step& st : steps) {
        // IsPlayOver changes its argument in place, so it gets a copy and the table keeps its
        // input.
        uint32_t pos = st.pos;
        s.IsPlayOver(pos, st.now);
        EXPECT_EQ(pos, st.expected) << "at " << st.now;
    }
    // A new session is needed because the first has used up its single end report. Here the move
    // to 930 at 20 restarts the count, so the end comes at 51, which is 31 seconds after that move
    // and not after the first call.
    CPlaybackSession fresh(&recorder);
    const Step moving[] = {{920, 0, 920}, {930, 20, 930}, {930, 50, 930}, {930, 51, 1000}};
    for (const Step& st : moving) {
        uint32_t pos = st.pos;
        fresh.IsPlayOver(pos, st.now);
        EXPECT_EQ(pos, st.expected) << "at " << st.now;
    }
}

TEST_F(PlaybackSessionTest, BadRequestsGetClearResults)
{
    const int32_t dev = StartDevice();
    ASSERT_GT(dev, 0);
    CRecorder recorder;
    CPlaybackSession s(&recorder);
    Series_Play_Info file = FileInfo(dev, m_sim->Records(0, 0)[1]);
    Time_Play_Info span = TimeInfo(dev, file.vecRecords[0].lstartTime, file.vecRecords[0].lendTime);
    Series_Play_Info unknown = file;
    unknown.lDevID = 9999;
    // An unknown device is the one request here answered with -1; the other refused starts return
    // 0.
    EXPECT_EQ(s.StartPlaybackByFile(false, &unknown, false, 0, QString()), -1);
    // The list has a single record, so index 3 points past its end.
    file.nCurrIndex = 3;
    EXPECT_EQ(s.StartPlaybackByFile(false, &file, false, 0, QString()), 0);
    file.nCurrIndex = 0;
    EXPECT_EQ(s.StartPlaybackByFile(false, &file, false, 1001, QString()), 0);
    EXPECT_EQ(s.StartPlaybackByTime(false, &span, 1001, QString(), QString()), 0);
    EXPECT_EQ(s.StartPlaybackByFile(false, nullptr, false, 0, QString()), 0);
    // A span the device holds nothing of.
    Time_Play_Info empty = TimeInfo(dev, 1000, 2000);
    EXPECT_EQ(s.StartPlaybackByTime(false, &empty, 0, QString(), QString()), 0);
    // A start that fails must not keep the window: the decode channel stays closed and the window
    // number is back at -1.
    EXPECT_FALSE(CDecodeManager::Instance()->GetDecodeChannel(kWnd)->IsOpened());
    EXPECT_EQ(s.m_nWndNo.load(), -1);
    // A download folder that does not exist.
    EXPECT_EQ(s.StartPlaybackByFile(true, &file, false, 0, home() + "/missing"), 0);
    EXPECT_EQ(s.m_lPlayHandle.load(), 0u);
    // Downloads the device refuses leave no empty file behind.
    Series_Play_Info bogus = file;
    std::strcpy(bogus.vecRecords[0].name, "/idea0/none.h264");
    EXPECT_EQ(s.StartPlaybackByFile(true, &bogus, false, 0, m_downloads), 0);
    // The second attempt goes by time and would not depend on the bad name, so the times are moved
    // to where the device has no recording.
    bogus.vecRecords[0].lstartTime = 1000;
    bogus.vecRecords[0].lendTime = 2000;
    EXPECT_EQ(s.StartPlaybackByFile(true, &bogus, true, 0, m_downloads), 0);
    EXPECT_TRUE(QDir(m_downloads).isEmpty());
    // A playing session takes no download.
    const int32_t handle = s.StartPlaybackByFile(false, &file, false, 0, QString());
    ASSERT_GT(handle, 0);
    EXPECT_EQ(s.StartPlaybackByFile(true, &file, false, 0, m_downloads), 0);
    EXPECT_EQ(s.StartPlaybackByTime(true, &span, 0, m_downloads, QString()), 0);
    // The refused downloads must leave the running playback as it was, with the same handle and
    // still not marked as a download.
    EXPECT_EQ(s.m_lPlayHandle.load(), uint32_t(handle));
    EXPECT_FALSE(s.m_bDownLoad);
    EXPECT_TRUE(s.StopPlayback());
    // Stopping again with nothing open still succeeds, whereas pausing and stepping frames need an
    // open playback and return false.
    EXPECT_TRUE(s.StopPlayback());
    EXPECT_TRUE(s.StopDownload());
    EXPECT_FALSE(s.PausePlayback(true));
    EXPECT_FALSE(s.NextFrame());
    EXPECT_FALSE(s.PreFrame());
}

TEST(DownloadFileName, TimesThatDifferGiveNamesThatDiffer)
{
    struct Case
    {
        QDateTime time;
        const char* expected;
    };
    // The first two dates show why each field has a fixed width: without leading zeros, 11 January
    // and 1 November 2026 would both begin with 2026111.
    const Case cases[] = {
        {QDateTime(QDate(2026, 1, 11), QTime(1, 1, 10)), "20260111010110"},
        {QDateTime(QDate(2026, 11, 1), QTime(1, 1, 10)), "20261101010110"},
        {QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9)), "20240305070809"},
        {QDateTime(QDate(2026, 12, 27), QTime(23, 59, 59)), "20261227235959"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DownloadTimeText(c.time), c.expected) << c.expected;
    EXPECT_NE(DownloadFileName("Hall", 0, DownloadTimeText(cases[0].time), ".h264", false),
              DownloadFileName("Hall", 0, DownloadTimeText(cases[1].time), ".h264", false));
}

TEST(DownloadFileName, DeviceNamesBecomeNamesThatStayInTheirFolder)
{
    struct Case
    {
        const char* device;
        bool yuShi;
        const char* expected;
    };
    // Characters not allowed in file names and control characters each become one underscore, and
    // so does a leading dot: "../up" turns into "_._up", keeping its second dot. With yuShi set,
    // spaces are dropped and dots become dashes, even a leading one. Channel 1 appears as 2.
    const Case cases[] = {
        {"cam", false, "cam_2_20241231_x"},
        {"../up", false, "_._up_2_20241231_x"},
        {"a/b\\c:d*e?f\"g<h>i|j", false, "a_b_c_d_e_f_g_h_i_j_2_20241231_x"},
        {"tab\tbell\a", false, "tab_bell__2_20241231_x"},
        {".hidden", false, "_hidden_2_20241231_x"},
        {"yu shi.cam", true, "yushi-cam_2_20241231_x"},
        {".yu", true, "-yu_2_20241231_x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DownloadFileName(QString::fromUtf8(c.device), 1, "20241231", "_x", c.yuShi), c.expected)
            << c.device;
    QString path;
    // A folder given with a trailing slash must not produce a double one in the path.
    EXPECT_TRUE(PathInFolder("/tmp/d/", "a.h264", path));
    EXPECT_EQ(path, "/tmp/d/a.h264");
    // Refused are names that mean the folder itself or its parent, an empty name, and those
    // containing a slash, even where the result would lie below the folder, as with "x/y".
    for (const char* bad : {"..", ".", "", "x/y", "../z"})
        EXPECT_FALSE(PathInFolder("/tmp/d", bad, path)) << bad;
}
