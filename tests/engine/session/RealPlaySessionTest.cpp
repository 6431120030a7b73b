/*
 * Runs live-view sessions against simulated devices and checks pictures, size events, recordings,
 * volume and refused opens. Most tests call StartDevices, then Open, and read the results from
 * session members, host events and files on disk. Two tests use no device: they open a decode
 * channel by hand and push encoded packets into OnRealDataCallback. Pictures and files appear some
 * time after the call that causes them, so the tests poll with WaitFor. The event log keeps
 * growing during a test, so expected event counts are totals since its start.
 */
#include "CPatternEncoder.h"
#include "CSimRecordings.h"
#include "DecodeTestSupport.h"
#include "SessionFixture.h"
#include "WaitFor.h"
#include "decode/CDecodeSoftChannel.h"
#include "session/CRealPlaySession.h"

#include <QFileInfo>
#include <QImage>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

namespace {

class RealPlaySessionTest : public SessionFixture
{
protected:
    void TearDown() override
    {
        // Sessions go first, because the base teardown removes the connector, the simulator and
        // the decode manager. Left to the member's own destructor, they would be destroyed only
        // after all of those.
        m_sessions.clear();
        SessionFixture::TearDown();
    }

    // A session of the device channel playing into window wnd.
    CRealPlaySession* Open(int32_t devID, int32_t channel, int32_t wnd)
    {
        // The session is stored before it is opened, so one that was refused stays reachable
        // through m_sessions.back() although Open returns null.
        m_sessions.push_back(std::make_unique<CRealPlaySession>(devID, channel, wnd));
        CRealPlaySession* s = m_sessions.back().get();
        return s->OpenVideo(0, wnd) ? s : nullptr;
    }

    // A size event for the session's window serves as the sign that a picture has been decoded.
    // Old events count too, so a second call for the same window returns at once.
    bool WaitForPicture(CRealPlaySession* s)
    {
        return WaitFor([&] { return !SizeEvents(s->m_nWndId).empty(); });
    }

    std::vector<Event> SizeEvents(int32_t wnd)
    {
        std::vector<Event> out;
        // This event carries the window number in device. The record events checked further down
        // carry the device id there and the window in value2.
        for (const Event& e : Events(Msg_VideoWindowControl, VideoWindowControlEvent_VideoChangeSize))
            if (e.device == wnd)
                out.push_back(e);
        return out;
    }

    // Holding pointers keeps the addresses returned by Open valid when the vector grows.
    std::vector<std::unique_ptr<CRealPlaySession>> m_sessions;
};

// Packets of the simulator's test pattern at a picture size, one frame each.
std::vector<std::vector<char>> PatternPackets(int width, int height)
{
    CPatternEncoder enc(0, width, height, 25, false);
    std::vector<uint8_t> bytes;
    // EXPECT is used because the ASSERT macros only compile in functions that return void.
    EXPECT_TRUE(enc.Open());
    for (uint32_t f = 0; f < 6; ++f)
        enc.Encode(f, 0, f == 0, bytes);
    // Flushing before the split brings in frames the encoder may still hold back.
    enc.Flush(0, bytes);
    std::vector<std::size_t> starts = SplitPrivateFrames(bytes);
    // The total size serves as the end of the last frame. Starts 0, 900 and 1200 with 1500 bytes
    // give the packets 0 to 900, 900 to 1200 and 1200 to 1500. If no frame is found, the size is
    // the only entry and the result is empty.
    starts.push_back(bytes.size());
    std::vector<std::vector<char>> out;
    for (std::size_t i = 0; i + 1 < starts.size(); ++i)
        out.emplace_back(bytes.begin() + std::ptrdiff_t(starts[i]),
                         bytes.begin() + std::ptrdiff_t(starts[i + 1]));
    return out;
}

// Lets frames reach the recording; the AVI writer starts at the next key frame.
bool WaitForGrowth(const QString& path, qint64 bytes)
{
    // A new QFileInfo for each poll avoids a cached size. A file that does not exist yet has size
    // 0 and so counts as not grown.
    return WaitFor([&] { return QFileInfo(path).size() > bytes; });
}

} // namespace

// Opens all four windows before checking the first, so the streams run side by side and a picture
// delivered to the wrong window shows up as a wrong size.
TEST_F(RealPlaySessionTest, TwoChannelsOfTwoDevicesShowTheirPicturesAndReportTheirSizeOnce)
{
    // Channel 1 of both devices sends 352x288, and channel 0 of the second device sends H.265.
    // Channel 0 keeps its default size, which the table below expects to be 176x144.
    const std::vector<int32_t> ids = StartDevices(2, [](int i, DevsimDeviceConfig& c) {
        c.channels[1].mainWidth = 352;
        c.channels[1].mainHeight = 288;
        c.channels[0].h265 = i == 1;
    });
    ASSERT_EQ(ids.size(), 2u);
    struct Case
    {
        int device, channel, wnd, width, height;
    };
    const Case cases[] = {{0, 0, 0, 176, 144}, {0, 1, 1, 352, 288}, {1, 0, 2, 176, 144}, {1, 1, 3, 352, 288}};
    std::vector<CRealPlaySession*> sessions;
    for (const Case& c : cases) {
        CRealPlaySession* s = Open(ids[std::size_t(c.device)], c.channel, c.wnd);
        ASSERT_NE(s, nullptr) << "window " << c.wnd;
        EXPECT_NE(s->m_lPlayHandle.load(), 0u);
        EXPECT_EQ(s->m_nPlayPort.load(), c.wnd);
        sessions.push_back(s);
    }
    // Each open asks for a key frame, so its first picture does not wait for the next GOP.
    EXPECT_EQ(m_sim->KeyFrameRequests(0), 2);
    // Two windows are opened on each device, hence two requests per device.
    EXPECT_EQ(m_sim->KeyFrameRequests(1), 2);
    for (std::size_t i = 0; i < sessions.size(); ++i) {
        const Case& c = cases[i];
        // The snapshot needs a decoded picture, so the wait comes before the capture.
        ASSERT_TRUE(WaitForPicture(sessions[i])) << "window " << c.wnd;
        const QString snap = home() + QString("/snaps/dev%1/%2.bmp").arg(c.device).arg(c.channel);
        ASSERT_TRUE(sessions[i]->CapturePicture(snap));
        const QImage image(snap, "BMP");
        ASSERT_EQ(image.size(), QSize(c.width, c.height)) << "window " << c.wnd;
        // The test pattern is drawn, not a blank picture.
        const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
        // Starting from the opposite ends lets the first pixel set both values. A picture of one
        // even grey, say 128 everywhere, ends with a difference of 0 and fails the check against
        // 64.
        int low = 255, high = 0;
        for (int y = 0; y < grey.height(); ++y)
            for (int x = 0; x < grey.width(); ++x) {
                // The explicit int is needed because low is an int and the scan line yields bytes,
                // so the template type could not be deduced.
                low = std::min<int>(low, grey.constScanLine(y)[x]);
                high = std::max<int>(high, grey.constScanLine(y)[x]);
            }
        EXPECT_GT(high - low, 64) << "window " << c.wnd;
        EXPECT_EQ(sessions[i]->m_nVideoWidth.load(), c.width);
    }
    // Events are counted only after every window has shown its picture, so a repeated report that
    // came in meanwhile is caught as well.
    for (std::size_t i = 0; i < sessions.size(); ++i) {
        const std::vector<Event> sizes = SizeEvents(cases[i].wnd);
        ASSERT_EQ(sizes.size(), 1u) << "window " << cases[i].wnd;
        EXPECT_EQ(sizes[0].value1, cases[i].width);
        EXPECT_EQ(sizes[0].value2, cases[i].height);
        EXPECT_EQ(sessions[i]->CloseVideo(0, 0), 0);
        EXPECT_EQ(sessions[i]->m_lPlayHandle.load(), 0u);
        EXPECT_EQ(sessions[i]->m_nPlayPort.load(), -1);
        EXPECT_FALSE(CDecodeManager::Instance()->GetDecodeChannel(cases[i].wnd)->IsOpened());
    }
}

// Feeds two streams of different size into one session and counts the reports: one for the first
// size, one for the change, none for repeats.
TEST_F(RealPlaySessionTest, AChangedPictureSizeIsReportedOnceWithTheNewSize)
{
    CRealPlaySession session(1, 0, 5);
    // OpenVideo is not called here, so the test sets the port that ties the session to decode
    // channel 5.
    session.m_nPlayPort = 5;
    CDecodeChannel* channel = CDecodeManager::Instance()->GetDecodeChannel(5);
    // The channel must be open and previewing before the first packet is fed.
    ASSERT_TRUE(channel->Open(0, DeviceVendor_Olv, true));
    ASSERT_TRUE(channel->StartPreview(0));
    auto feed = [&](const std::vector<char>& p) {
        session.OnRealDataCallback(1, 0, p.data(), uint32_t(p.size()));
    };
    // Feeds one packet per poll and starts over at the end of the stream: with six packets, index
    // 6 is packet 0 again. The counter belongs to the call, so each stream begins with its first
    // packet. The stream must not be empty, since the index is taken modulo its size.
    auto feedUntil = [&](const std::vector<std::vector<char>>& stream, std::size_t events) {
        std::size_t i = 0;
        return WaitFor([&] {
            feed(stream[i++ % stream.size()]);
            return SizeEvents(5).size() >= events;
        });
    };
    ASSERT_TRUE(feedUntil(PatternPackets(176, 144), 1));
    const auto large = PatternPackets(352, 288);
    // The target is 2 because the event of the small size is still in the log.
    ASSERT_TRUE(feedUntil(large, 2));
    // More pictures of the same size change nothing.
    for (int i = 0; i < 3; ++i)
        for (const auto& p : large)
            feed(p);
    const std::vector<Event> sizes = SizeEvents(5);
    ASSERT_EQ(sizes.size(), 2u);
    EXPECT_EQ(sizes[0].value1, 176);
    EXPECT_EQ(sizes[1].value1, 352);
    EXPECT_EQ(sizes[1].value2, 288);
    // The decode channel belongs to the manager and outlives the local session, so the test stops
    // and closes it itself.
    channel->StopPreview(0, true);
    channel->Close(0);
}

// Gets one picture on screen, then feeds a header that promises a huge frame whose body never
// comes. The window must still reach the next picture size once enough ordinary packets have
// followed.
TEST_F(RealPlaySessionTest, AFrameHeaderClaimingNearlyTheWholeBufferDoesNotFreezeTheWindow)
{
    CRealPlaySession session(1, 0, 6);
    session.m_nPlayPort = 6;
    CDecodeChannel* channel = CDecodeManager::Instance()->GetDecodeChannel(6);
    ASSERT_TRUE(channel->Open(0, DeviceVendor_Olv, true));
    ASSERT_TRUE(channel->StartPreview(0));
    auto feed = [&](const std::vector<char>& p) {
        session.OnRealDataCallback(1, 0, p.data(), uint32_t(p.size()));
    };
    const auto small = PatternPackets(176, 144);
    std::size_t i = 0;
    ASSERT_TRUE(WaitFor([&] {
        feed(small[i++ % small.size()]);
        return SizeEvents(6).size() == 1;
    }));
    // A video frame header whose length leaves the buffer a few bytes short of the frame.
    std::vector<char> header = {0, 0, 1, char(0xFD), 0, 0, 0, 0};
    // Header and claimed body together come to 100 bytes less than the pool, so the length alone
    // does not exceed the buffer.
    const uint32_t claimed = CDecodeSoftChannel::kStreamPoolBytes - 8 - 100;
    // The length is stored lowest byte first: 0x00123456 would become 56 34 12 00 at indexes 4 to
    // 7.
    for (int b = 0; b < 4; ++b)
        header[std::size_t(4 + b)] = char(claimed >> (8 * b));
    feed(header);
    // The following frames fill the buffer; then the stream resynchronises and shows the new size.
    const auto large = PatternPackets(352, 288);
    std::size_t j = 0;
    EXPECT_TRUE(WaitFor(
        [&] {
            // Many packets go in per poll because the claimed length has to be used up first. One
            // packet per poll would take far longer, and the limit is raised to 60 seconds for the
            // same reason.
            for (int n = 0; n < 64; ++n)
                feed(large[j++ % large.size()]);
            return SizeEvents(6).size() == 2;
        },
        std::chrono::seconds(60)));
    channel->StopPreview(0, true);
    channel->Close(0);
}

// Runs the same checks over the three recording kinds one after another on a single open session,
// so each kind must also leave the session fit for the next one.
TEST_F(RealPlaySessionTest, EachRecordingKindWritesAValidAviInItsFolderAndReportsStartAndStop)
{
    const std::vector<int32_t> ids = StartDevices(1);
    ASSERT_EQ(ids.size(), 1u);
    CRealPlaySession* s = Open(ids[0], 1, 6);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(WaitForPicture(s));
    // Member pointers let one loop body serve all kinds. The start call is wrapped in a
    // std::function because StartRecord takes an extra argument; the stop and state methods share
    // a signature and need no wrapper.
    struct Kind
    {
        const char* name;
        const char* folder;
        std::function<bool(const QString&)> start;
        bool (CRealPlaySession::*stop)();
        int (CRealPlaySession::*state)();
        bool CRealPlaySession::*running;
        QString CRealPlaySession::*file;
        QString CRealPlaySession::*dir;
    };
    const Kind kinds[] = {
        {"manual", "", [s](const QString& p) { return s->StartRecord(4, p); }, &CRealPlaySession::StopRecord,
         &CRealPlaySession::GetRecordState, &CRealPlaySession::m_bRecord1, &CRealPlaySession::m_strFileName1,
         &CRealPlaySession::m_strFileDir1},
        {"motion", "/Motion", [s](const QString& p) { return s->StartMotionRecord(p); },
         &CRealPlaySession::StopMotionRecord, &CRealPlaySession::GetMotionRecordState,
         &CRealPlaySession::m_bMotionRecord1, &CRealPlaySession::m_strMotionFileName1,
         &CRealPlaySession::m_strMotionFileDir1},
        {"alarm", "/Alarm", [s](const QString& p) { return s->StartAlarmRecord(p); },
         &CRealPlaySession::StopAlarmRecord, &CRealPlaySession::GetAlarmRecordState,
         &CRealPlaySession::m_bAlarmRecord1, &CRealPlaySession::m_strAlarmFileName1,
         &CRealPlaySession::m_strAlarmFileDir1},
    };
    const QString records = home() + "/records";
    // Counts the starts of all kinds so far, since the log is not emptied between them: the alarm
    // pass expects three start events and three stop events.
    std::size_t starts = 0;
    for (const Kind& k : kinds) {
        auto start = [&] { return k.start(records); };
        ASSERT_TRUE(start()) << k.name;
        ++starts;
        EXPECT_TRUE(s->*k.running) << k.name;
        EXPECT_EQ((s->*k.state)(), 1) << k.name;
        // A second start while running succeeds and reports nothing new.
        EXPECT_TRUE(start()) << k.name;
        const std::vector<Event> started =
            Events(Msg_VideoWindowControl, VideoWindowControlEvent_RecordStart);
        ASSERT_EQ(started.size(), starts) << k.name;
        // Record events carry the device id, then the channel, the window and, for these starts, a
        // 1 in value3.
        EXPECT_EQ(started.back().device, ids[0]);
        EXPECT_EQ(started.back().value1, 1);
        EXPECT_EQ(started.back().value2, 6);
        EXPECT_EQ(started.back().value3, 1u);

        EXPECT_EQ(s->*k.dir, records + k.folder) << k.name;
        // The subfolder is the window number plus one, so window 6 writes into folder 7. The file
        // name is read after the start, while the recording is running.
        const QString path = s->*k.dir + "/7/" + s->*k.file;
        EXPECT_TRUE((s->*k.file).endsWith(".avi")) << k.name;
        // The recording needs some frames in it before the stop, or the index checks below would
        // have nothing to look at.
        ASSERT_TRUE(WaitForGrowth(path, 8 * 1024)) << k.name;
        ASSERT_TRUE((s->*k.stop)()) << k.name;
        EXPECT_FALSE(s->*k.running);
        EXPECT_EQ((s->*k.state)(), 0);
        const std::vector<Event> stopped = Events(Msg_VideoWindowControl, VideoWindowControlEvent_RecordStop);
        ASSERT_EQ(stopped.size(), starts) << k.name;
        EXPECT_EQ(stopped.back().value2, 6);

        const AviLayout avi = ParseAvi(path);
        ASSERT_TRUE(avi.bValid) << k.name;
        ASSERT_FALSE(avi.index.empty());
        // 0x10 is the key frame flag of an AVI index entry.
        EXPECT_EQ(avi.index[0].nFlags, 0x10u) << "an AVI recording starts at a key frame";
        EXPECT_EQ(avi.nTotalFrames, avi.index.size());
        const ProbeResult probe = Probe(path);
        // The codec, width and frame count are compared only when the probe could run; otherwise
        // the layout checks above have to do.
        if (probe.bRan) {
            EXPECT_EQ(probe.codec, "h264") << k.name;
            EXPECT_EQ(probe.nWidth, 176);
            EXPECT_EQ(probe.nFrames, int(avi.index.size()));
        }
    }
    EXPECT_EQ(s->CloseVideo(0, 0), 0);
}

TEST_F(RealPlaySessionTest, ThePlayLibraryRecordingWritesTheReceivedStream)
{
    const std::vector<int32_t> ids = StartDevices(1);
    ASSERT_EQ(ids.size(), 1u);
    CRealPlaySession* s = Open(ids[0], 0, 8);
    ASSERT_NE(s, nullptr);
    const QString records = home() + "/library";
    // The start does not wait for a picture; the growth check below shows that stream data
    // arrives.
    ASSERT_TRUE(s->StartLocalRecord(0, records));
    EXPECT_TRUE(s->m_bRecord);
    EXPECT_NE(s->m_lTimebegine, 0u);
    // Window 8 records into folder 9.
    const QString path = records + "/9/" + s->m_strFileName;
    ASSERT_TRUE(WaitForGrowth(path, 4096));
    EXPECT_TRUE(s->StopLocalRecord());
    EXPECT_FALSE(s->m_bRecord);
    // Equal times are accepted, because a short recording can begin and end within one step of the
    // clock.
    EXPECT_GE(s->m_lTimeEnd, s->m_lTimebegine);
}

TEST_F(RealPlaySessionTest, VolumeLevelsRoundTripAndSoundStateFollowsTheChannel)
{
    const std::vector<int32_t> ids = StartDevices(1);
    ASSERT_EQ(ids.size(), 1u);
    CRealPlaySession* s = Open(ids[0], 0, 9);
    ASSERT_NE(s, nullptr);
    // Each pair is the level set and the level read back. 0 comes back as 1 and 42 as 10, while 3,
    // 5 and 10 return unchanged.
    const int cases[][2] = {{5, 5}, {0, 1}, {10, 10}, {3, 3}, {42, 10}};
    for (const auto& c : cases) {
        ASSERT_TRUE(s->SetVoice(c[0]));
        // Starting at -1 makes a GetVoice that succeeds without writing a level fail the
        // comparison.
        int level = -1;
        ASSERT_TRUE(s->GetVoice(level));
        EXPECT_EQ(level, c[1]) << "set " << c[0];
    }
    // Either outcome of opening the sound is accepted, as long as m_bSound agrees with it.
    EXPECT_EQ(s->OpenSound(), s->m_bSound);
    EXPECT_TRUE(s->CloseSound());
    EXPECT_FALSE(s->m_bSound);
    EXPECT_TRUE(s->AdjustColor(70, 64, 64, 64));
    EXPECT_FALSE(s->ChangeShowType(0, "x", 0, 0));
}

// Covers three sessions that never play: one refused by the device, one with an unknown device id,
// and one that was never opened.
TEST_F(RealPlaySessionTest, ARefusedChannelLeavesTheDecodeChannelClosed)
{
    const std::vector<int32_t> ids = StartDevices(1);
    ASSERT_EQ(ids.size(), 1u);
    // The device has two channels.
    EXPECT_EQ(Open(ids[0], 5, 10), nullptr);
    CRealPlaySession* refused = m_sessions.back().get();
    EXPECT_EQ(refused->m_lPlayHandle.load(), 0u);
    EXPECT_FALSE(CDecodeManager::Instance()->GetDecodeChannel(10)->IsOpened());
    // Closing what never opened is refused by the device, and still leaves the session closed.
    EXPECT_EQ(refused->CloseVideo(0, 0), CRealPlaySession::kCloseRefused);
    EXPECT_EQ(refused->m_nPlayPort.load(), -1);
    // Without a device or a channel nothing runs.
    CRealPlaySession unknown(9999, 0, 11);
    EXPECT_FALSE(unknown.OpenVideo(0, 11));
    EXPECT_FALSE(unknown.StartRecord(4, home()));
    // The device is valid here, but OpenVideo is not called, so the calls below have no port to
    // work on. They must report failure, state 0 or a null name.
    CRealPlaySession noPort(ids[0], 0, 12);
    EXPECT_FALSE(noPort.StopRecord());
    EXPECT_EQ(noPort.GetRecordState(), 0);
    EXPECT_EQ(noPort.GetRecordFileName(), nullptr);
    int level = 0;
    EXPECT_FALSE(noPort.GetVoice(level));
}

TEST_F(RealPlaySessionTest, TheRecordPlanServiceRecordsWithoutShowingAndStartsFreshAfterARefusal)
{
    const std::vector<int32_t> ids = StartDevices(1);
    ASSERT_EQ(ids.size(), 1u);
    // Set before the first Open, because the client type decides whether a session shows its
    // stream or only records it.
    CDataCenter::Instance()->m_nOlvarClientType = OlvarClientType_Hevlo;
    // The pointer is kept to compare with the channel that window 13 has after the refusal.
    CDecodeChannel* before = CDecodeManager::Instance()->GetDecodeChannel(13);
    EXPECT_EQ(Open(ids[0], 7, 13), nullptr);
    EXPECT_NE(CDecodeManager::Instance()->GetDecodeChannel(13), before) << "the refused channel is replaced";

    CRealPlaySession* s = Open(ids[0], 0, 14);
    ASSERT_NE(s, nullptr);
    // Unlike in the other tests, a successful open leaves the decode channel closed, and the
    // recording below still has to receive data.
    EXPECT_FALSE(CDecodeManager::Instance()->GetDecodeChannel(14)->IsOpened());
    ASSERT_TRUE(s->StartRecord(4, home() + "/service"));
    const QString path = s->m_strFileDir1 + "/15/" + s->m_strFileName1;
    ASSERT_TRUE(WaitForGrowth(path, 16 * 1024));
    ASSERT_TRUE(s->StopRecord());
    EXPECT_TRUE(ParseAvi(path).bValid);
    EXPECT_EQ(s->CloseVideo(0, 0), 0);
}

// An H.265 stream is recorded into a .h265 file, although the name given at the start ends in
// .avi. After the stop the session must name the file that really exists.
TEST_F(RealPlaySessionTest, AManualRecordingOfAnH265StreamKeepsTheNameOfItsH265File)
{
    const std::vector<int32_t> ids =
        StartDevices(1, [](int, DevsimDeviceConfig& c) { c.channels[0].h265 = true; });
    ASSERT_EQ(ids.size(), 1u);
    CRealPlaySession* s = Open(ids[0], 0, 16);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(WaitForPicture(s));
    ASSERT_TRUE(s->StartRecord(4, home() + "/h265"));
    ASSERT_TRUE(s->m_strFileName1.endsWith(".avi"));
    // Dropping three characters keeps the dot: a name like a.avi becomes "a." and then "a.h265".
    // The stem is taken before the stop, which changes m_strFileName1.
    const QString stem = s->m_strFileName1.chopped(3);
    const QString h265 = s->m_strFileDir1 + "/17/" + stem + "h265";
    // The .h265 file is already growing before the stop.
    ASSERT_TRUE(WaitForGrowth(h265, 4096));
    ASSERT_TRUE(s->StopRecord());
    EXPECT_EQ(s->m_strFileName1, stem + "h265");
    EXPECT_FALSE(QFileInfo::exists(s->m_strFileDir1 + "/17/" + stem + "avi"));
}
