/*
 * Runs the engine against simulated devices and checks live windows, recordings, snapshots and
 * tours as a host program would see them. The engine's callback appends each event to a list in
 * the fixture, and the tests start an action and then poll that list, the record index or the
 * files on disk until the effect shows. Devices are logged in first, then opened in a window, and
 * recording starts from a window that plays. Free disk space comes from the fixture, so a disk can
 * be made full without writing to it. Many tests count events before an action and wait for the
 * count to grow, since the list keeps all earlier events.
 */
#include "CIniSettings.h"
#include "FixedText.h"
#include "LogicFixture.h"
#include "OlvarClient.h"
#include "WaitFor.h"
#include "decode/CDecodeManager.h"
#include "global/DataCenterRecords.h"
#include "global/LogicOperate.h"
#include "handler/CAppThread.h"
#include "handler/CMonitorHandle.h"
#include "logic/CLogicMdl.h"
#include "logic/CLoginDeviceMdl.h"
#include "logic/CMonitorMdl.h"
#include "logic/CRecordMdl.h"
#include "sdkconnect/COlvConnect.h"
#include "store/CDataCenter.h"
#include "store/CGlobalAppData.h"
#include "store/CRecordData.h"
#include "store/CSqlStore.h"
#include "store/CStorageManager.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTime>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

// A live window as the host sees it through the callback.
struct HostEvent
{
    // What value2 means depends on the event; for the window and channel events checked here it is
    // the window number.
    int32_t kind, event, device, value1, value2;
    QString text;
    // The callback's last number: 0 for a channel that opened, an error code such as
    // OLVAR_CLIENT_ERROR_PASSWORD for one that was refused.
    uint32_t last;
};

// Two mutexes guard the shared state: one the recorded events, the other the free-space figures
// and their query counts. No method holds both at once, so they have no locking order to keep.
class LiveViewTest : public LogicFixture
{
protected:
    void SetUp() override
    {
        LogicFixture::SetUp();
        m_handle = CMonitorHandle::Instance();
        // The callback is a plain function, so the fixture travels as the user pointer and is cast
        // back in Record.
        CGlobalAppData::Instance()->SetClientCallback(&LiveViewTest::Record, this);
        // Recording refuses a disk below its reserve, so the build machine's own free space must not
        // decide whether a test records: every disk has plenty unless a test says otherwise.
        CStorageManager::SetFreeSpaceSource([this](const QString& path) {
            std::lock_guard lock(m_freeMutex);
            // Counted under the exact path that was asked for, whether or not a test has set a
            // figure for it; a rising count shows that the disk check has made another pass.
            ++m_queries[path];
            // The first entry that is a prefix of the path decides. Figures are in MiB and the
            // engine is given bytes: 4096 becomes 4294967296. A path without an entry gets 1 TiB.
            for (const auto& [disk, mib] : m_freeMiB)
                if (path.startsWith(disk))
                    return mib << 20;
            return int64_t{1} << 40;
        });
    }

    void TearDown() override
    {
        // The source refers to this fixture, so it is taken out before the fixture goes away.
        CStorageManager::SetFreeSpaceSource(nullptr);
        LogicFixture::TearDown();
    }

    void SetFree(const QString& disk, int64_t mib)
    {
        std::lock_guard lock(m_freeMutex);
        m_freeMiB[disk] = mib;
    }

    int Queries(const QString& path)
    {
        std::lock_guard lock(m_freeMutex);
        // A path nobody has asked about yet reads as 0.
        return m_queries[path];
    }

    // Devices with the given number of channels each, logged in.
    std::vector<int32_t> LoggedInDevices(int count, int channels)
    {
        m_sim =
            StartDevSim(count, [&](int, DevsimDeviceConfig& cfg) { cfg.channels.resize(size_t(channels)); });
        std::vector<int32_t> ids;
        // Without a simulator the loop does not run and the list is empty, which is why callers
        // check its size before using an id.
        for (int i = 0; m_sim && i < count; ++i) {
            ids.push_back(AddDevice(i, QStringLiteral("admin"), QStringLiteral("admin")));
            EXPECT_TRUE(WaitLoggedIn(ids.back()));
        }
        return ids;
    }

    void Open(int32_t id, int channel, int wnd)
    {
        m_handle->OpenVideo(uint32_t(id), channel, wnd, 0, Real_SubType_Manual, 0, true);
    }

    // A logged-in device of one channel, shown in the window; its id, 0 when it does not play.
    int32_t PlayingIn(int wnd)
    {
        const std::vector<int32_t> ids = LoggedInDevices(1, 1);
        if (ids.size() != 1)
            return 0;
        Open(ids[0], 0, wnd);
        // A show event for the window is the proof of playing; on a timeout the caller gets 0,
        // which the tests treat as no device.
        return WaitFor([&] { return Shown(ids[0], wnd); }) ? ids[0] : 0;
    }

    // As PlayingIn, with a record disk in the record settings, which recording by settings needs.
    int32_t PlayingWithARecordDisk(int wnd)
    {
        RecordSettings settings;
        settings._disks = {home() + QStringLiteral("/disk/")};
        // The folder is made before the settings that name it are stored. If storing them fails,
        // no device is started and the result is 0.
        QDir().mkpath(settings._disks[0]);
        return CRecordData::Instance()->SetRecordSettings(settings) ? PlayingIn(wnd) : 0;
    }

    // Returns copies taken under the lock, so a test can walk through them while the callback goes
    // on adding events. A device of -1 matches any device.
    std::vector<HostEvent> Host(int32_t kind, int32_t event, int32_t device = -1)
    {
        std::lock_guard lock(m_hostMutex);
        std::vector<HostEvent> out;
        for (const HostEvent& e : m_host)
            if (e.kind == kind && e.event == event && (device == -1 || e.device == device))
                out.push_back(e);
        return out;
    }

    // Windows shown, counted by window number.
    bool Shown(int32_t id, int wnd, size_t times = 1)
    {
        size_t n = 0;
        // Only shows with a last value of 0 count, so a failed open is not taken for a picture. A
        // times of 2 asks for a window that was shown, lost and shown again.
        for (const HostEvent& e : Host(Msg_VideoWindowControl, VideoWindowControlEvent_ShowVideo, id))
            n += e.value2 == wnd && e.last == 0;
        return n >= times;
    }

    // The channel's indexed recordings of the type, oldest first.
    QList<LocalRecordFile> Indexed(int32_t id, int channel, int type)
    {
        // The time range covers every start time the tests produce. In these tests type 4 is a
        // manual, by-channel or window-plan recording, type 3 a regular one of the record plan
        // service, and the alarm kinds have their own.
        QList<LocalRecordFile> list;
        CStorageManager::Instance()->QueryRecordByChannel(uint32_t(id), channel, 0, INT32_MAX, list, type);
        std::sort(list.begin(), list.end(),
                  [](const LocalRecordFile& a, const LocalRecordFile& b) { return a.tmStart < b.tmStart; });
        return list;
    }

    static uint32_t Now() { return uint32_t(QDateTime::currentSecsSinceEpoch()); }

    // Recordings under the folder that hold more than an empty file.
    static int Filled(const QString& folder, int64_t above = CMonitorHandle::kEmptyRecordBytes)
    {
        int n = 0;
        // A running AVI recording keeps its index in an .idx file beside it.
        for (QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
            const QFileInfo file = it.nextFileInfo();
            // The size must exceed the limit: a file of exactly kEmptyRecordBytes counts as empty,
            // while a limit of 0 accepts any file with a byte in it.
            n += file.suffix() != QLatin1String("idx") && file.size() > above;
        }
        return n;
    }

    // Starts recording the channel into the folder until the n-th recording there holds pictures; with a
    // package time of 0 the record time check closes each file at its next pass, so the start is sent again.
    bool RecordingInto(int32_t id, const QString& folder, int n)
    {
        // A recording fills its file from the stream's next key frame, which a loaded machine delays.
        return WaitFor(
            [&] {
                // The start is sent again only while fewer than n files hold any data. Once the
                // n-th has begun to fill, the loop just waits for it to pass the empty size. For n
                // = 2 with one finished file, it repeats the start until a second file has data.
                if (Filled(folder, 0) < n)
                    m_handle->StartRecord(uint32_t(id), 0, folder);
                return WaitFor([&] { return Filled(folder) >= n; }, 200ms);
            },
            60s);
    }

    CMonitorHandle* m_handle = nullptr;

private:
    static void Record(int32_t kind, int32_t event, int32_t device, int32_t value1, int32_t value2,
                       char* text1, char*, uint32_t last, void* user)
    {
        auto* self = static_cast<LiveViewTest*>(user);
        // Some events carry an integer in the text place; only capture events carry a path.
        const bool path = kind == Msg_VideoWindowControl && event == VideoWindowControlEvent_Caputure;
        // Taken only for the append, as the engine calls in here while a test may be reading the
        // list.
        std::lock_guard lock(self->m_hostMutex);
        self->m_host.push_back({kind, event, device, value1, value2,
                                path && text1 ? QString::fromUtf8(text1) : QString(), last});
    }

    std::mutex m_hostMutex;
    std::vector<HostEvent> m_host;
    std::mutex m_freeMutex;
    std::map<QString, int64_t> m_freeMiB;
    // Queries for free space by path, which lets a test wait for further passes of the disk check
    // in place of sleeping.
    std::map<QString, int> m_queries;
};

TEST_F(LiveViewTest, OpenOnLoggedOutDeviceLogsInFirstThenPlays)
{
    // The device is logged in and then out, so its address and password are known to work and the
    // open has only the missing login to deal with.
    const std::vector<int32_t> ids = LoggedInDevices(1, 1);
    ASSERT_EQ(ids.size(), 1u);
    ASSERT_EQ(LoginModule()->LogoutDevice(ids[0], 0), 1);
    ASSERT_EQ(Status(ids[0]), Dev_LoginOut);

    // The first login has already left a connect event, so the test looks for one more than there
    // were.
    const size_t connects = Host(Msg_DeviceControl, DeviceControlEvent_Connect, ids[0]).size();
    Open(ids[0], 0, 3);
    ASSERT_TRUE(WaitFor(
        [&] { return Host(Msg_DeviceControl, DeviceControlEvent_Connect, ids[0]).size() > connects; }));
    ASSERT_TRUE(WaitLoggedIn(ids[0]));
    EXPECT_TRUE(Host(Msg_ChannelControl, ChannelControlEvent_Connect, ids[0]).empty())
        << "the kept open ends with the login";

    // The host restarts the window when the device connects.
    Open(ids[0], 0, 3);
    ASSERT_TRUE(WaitFor([&] { return Shown(ids[0], 3); }));
    const auto connect = Host(Msg_ChannelControl, ChannelControlEvent_Connect, ids[0]);
    // Exactly one channel connect, although the window was opened twice: the first open only
    // brought the login.
    ASSERT_EQ(connect.size(), 1u);
    EXPECT_EQ(connect[0].value1, 0);
    EXPECT_EQ(connect[0].last, 0u);
    const CPlayWndInfo* wnd = CGlobalAppData::Instance()->GetPlayWndInfo(3);
    EXPECT_EQ(wnd->GetStatus(), Play_Status_Play);
    EXPECT_EQ(wnd->GetDeviceID(), uint32_t(ids[0]));

    m_handle->CloseVideobyWnd(3, 0);
    ASSERT_TRUE(
        WaitFor([&] { return !Host(Msg_ChannelControl, ChannelControlEvent_DisConnect, ids[0]).empty(); }));
    // The window is free again and the host was told which one closed, with the window number in
    // value2.
    EXPECT_EQ(Host(Msg_VideoWindowControl, VideoWindowControlEvent_CloseVideo, ids[0]).back().value2, 3);
    EXPECT_FALSE(CGlobalAppData::Instance()->GetPlayWndInfo(3)->IsPlaying());
}

TEST_F(LiveViewTest, RefusedLoginFailsTheWaitingOpenAndALaterOpenTriesAgain)
{
    m_sim = StartDevSim(1);
    ASSERT_TRUE(m_sim);
    const int32_t id = AddDevice(0, QStringLiteral("admin"), QStringLiteral("wrong"));
    // A refused login is reported by the connect event as well, so this waits for the answer,
    // whatever it is.
    ASSERT_TRUE(WaitFor([&] { return !Host(Msg_DeviceControl, DeviceControlEvent_Connect, id).empty(); }));
    ASSERT_EQ(Status(id), Dev_LoginOut);

    // The second round shows that a refusal leaves nothing behind that would swallow a later open:
    // it must log in again and fail with the same error.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        Open(id, 0, 5);
        ASSERT_TRUE(WaitFor([&] {
            return Host(Msg_VideoWindowControl, VideoWindowControlEvent_CloseVideo, id).size() ==
                   size_t(attempt);
        }));
        const HostEvent closed = Host(Msg_VideoWindowControl, VideoWindowControlEvent_CloseVideo, id).back();
        EXPECT_EQ(closed.value2, 5);
        EXPECT_EQ(int32_t(closed.last), OLVAR_CLIENT_ERROR_PASSWORD);
        // The refusal is reported twice, for the window and for the channel, and both events carry
        // the login's error code.
        EXPECT_EQ(int32_t(Host(Msg_ChannelControl, ChannelControlEvent_Connect, id).back().last),
                  OLVAR_CLIENT_ERROR_PASSWORD);
        EXPECT_FALSE(CGlobalAppData::Instance()->GetPlayWndInfo(5)->IsPlaying());
        EXPECT_EQ(Status(id), Dev_LoginOut);
    }
}

TEST_F(LiveViewTest, SixteenWindowsOnFourDevices)
{
    const std::vector<int32_t> ids = LoggedInDevices(4, 4);
    ASSERT_EQ(ids.size(), 4u);
    for (int wnd = 0; wnd < 16; ++wnd)
        Open(ids[size_t(wnd / 4)], wnd % 4, wnd);
    ASSERT_TRUE(WaitFor([&] {
        for (int wnd = 0; wnd < 16; ++wnd)
            if (!Shown(ids[size_t(wnd / 4)], wnd))
                return false;
        return true;
    }));
    for (int wnd = 0; wnd < 16; ++wnd) {
        __CHANEL_STATUS status{};
        EXPECT_TRUE(CDataCenter::Instance()->GetChnStatus(
            QStringLiteral("%1:%2").arg(ids[size_t(wnd / 4)]).arg(wnd % 4), &status));
        EXPECT_EQ(status.status, 1);
    }
    m_handle->CloseAllVideo();
    // An exact count, so a channel reported closed twice would fail as surely as one that was
    // forgotten.
    ASSERT_TRUE(
        WaitFor([&] { return Host(Msg_ChannelControl, ChannelControlEvent_DisConnect).size() == 16; }));
}

TEST_F(LiveViewTest, ADeviceThatDoesNotAnswerItsOpenHoldsBackNoOtherWindow)
{
    const std::vector<int32_t> ids = LoggedInDevices(2, 1);
    ASSERT_EQ(ids.size(), 2u);
    // The device is stalled only after both have logged in, so the open is the request it leaves
    // unanswered.
    m_sim->StallDevice(0);
    Open(ids[0], 0, 0);
    Open(ids[1], 0, 1);
    // The silent device's open is answered only when its connector gives up, seconds later; the
    // other window must not wait for that.
    ASSERT_TRUE(WaitFor([&] { return Shown(ids[1], 1); }, 60s));
    // No answer for the silent device yet, which proves that the other window was shown while this
    // open was still pending.
    EXPECT_TRUE(Host(Msg_ChannelControl, ChannelControlEvent_Connect, ids[0]).empty());
    m_sim->ResumeDevice(0);
    // Once the device speaks again the open must still get its answer, be it success or failure.
    EXPECT_TRUE(
        WaitFor([&] { return !Host(Msg_ChannelControl, ChannelControlEvent_Connect, ids[0]).empty(); }, 60s));
}

TEST_F(LiveViewTest, AChannelReopenedBeforeItsCloseIsAnsweredKeepsItsNewWindow)
{
    const int32_t id = PlayingIn(0);
    ASSERT_GT(id, 0);
    // The stalled device holds the reopen until the close has long been answered.
    m_sim->StallDevice(0);
    // The close and the reopen are for the same channel but different windows, 0 and then 1.
    // Matching the close's answer by channel alone would take window 1 down with it.
    m_handle->CloseVideo(uint32_t(id), 0);
    Open(id, 0, 1);
    ASSERT_TRUE(
        WaitFor([&] { return !Host(Msg_ChannelControl, ChannelControlEvent_DisConnect, id).empty(); }, 60s));
    CGlobalAppData* app = CGlobalAppData::Instance();
    EXPECT_FALSE(app->GetPlayWndInfo(0)->IsPlaying());
    EXPECT_TRUE(app->GetPlayWndInfo(1)->IsPlaying()) << "the reopen waits for its device";
    EXPECT_TRUE(m_handle->SetColor(1, 10, 20, 30, 40)) << "and takes what the operator sets meanwhile";
    m_sim->ResumeDevice(0);
    ASSERT_TRUE(WaitFor([&] { return Shown(id, 1); }, 60s));
    EXPECT_TRUE(app->GetPlayWndInfo(1)->IsPlaying());
    const auto closed = Host(Msg_ChannelControl, ChannelControlEvent_DisConnect, id);
    ASSERT_EQ(closed.size(), 1u);
    // The close was asked for while window 0 showed the channel, so its answer must name window 0
    // and come only once.
    EXPECT_EQ(closed[0].value2, 0) << "only the window that showed the channel when the close was asked";
}

TEST_F(LiveViewTest, AnOpenAnsweredAfterItsWindowClosedLeavesTheWindowFree)
{
    const std::vector<int32_t> ids = LoggedInDevices(1, 1);
    ASSERT_EQ(ids.size(), 1u);
    m_sim->StallDevice(0);
    Open(ids[0], 0, 0);
    // Closed while its open is still unanswered. The late answer then finds a window that no
    // longer belongs to it and must not mark it as playing.
    m_handle->CloseVideobyWnd(0, 0);
    m_sim->ResumeDevice(0);
    // The close waits for the open, so both are answered once the device speaks again; a later window
    // of the same device shows after them.
    ASSERT_TRUE(WaitFor(
        [&] { return !Host(Msg_ChannelControl, ChannelControlEvent_DisConnect, ids[0]).empty(); }, 60s));
    Open(ids[0], 0, 2);
    ASSERT_TRUE(WaitFor([&] { return Shown(ids[0], 2); }, 60s));
    EXPECT_FALSE(Shown(ids[0], 0)) << "the earlier open's answer shows nothing in the closed window";
    EXPECT_FALSE(CGlobalAppData::Instance()->GetPlayWndInfo(0)->IsPlaying());
}

TEST_F(LiveViewTest, KilledDeviceReconnectsAndItsWindowsResume)
{
    const std::vector<int32_t> ids = LoggedInDevices(1, 2);
    ASSERT_EQ(ids.size(), 1u);
    Open(ids[0], 0, 0);
    Open(ids[0], 1, 1);
    ASSERT_TRUE(WaitFor([&] { return Shown(ids[0], 0) && Shown(ids[0], 1); }));

    m_sim->StopDevice(0);
    ASSERT_TRUE(
        WaitFor([&] { return !Host(Msg_DeviceControl, DeviceControlEvent_Disconnent, ids[0]).empty(); }));
    // Read without waiting: by the time the device's own disconnect is seen, both channel reports
    // must already be in the list. The engine therefore has to report the channels before the
    // device.
    const auto lost = Host(Msg_ChannelControl, ChannelControlEvent_DisConnectByDevice, ids[0]);
    ASSERT_EQ(lost.size(), 2u);
    for (int wnd : {0, 1})
        EXPECT_TRUE(CGlobalAppData::Instance()->GetPlayWndInfo(wnd)->IsReconnect());

    // Counted while the device is down, so the connect that follows its restart is sure to be a
    // new one.
    const size_t connects = Host(Msg_DeviceControl, DeviceControlEvent_Connect, ids[0]).size();
    ASSERT_TRUE(m_sim->StartDevice(0));
    ASSERT_TRUE(WaitFor(
        [&] { return Host(Msg_DeviceControl, DeviceControlEvent_Connect, ids[0]).size() > connects; }, 20s));
    ASSERT_TRUE(WaitLoggedIn(ids[0]));
    // The host restarts the windows it was told to reconnect.
    for (int wnd : {0, 1})
        if (CGlobalAppData::Instance()->GetPlayWndInfo(wnd)->IsReconnect())
            Open(ids[0], wnd, wnd);
    // Each window needs its second show event, because the one from before the loss is still in
    // the list.
    ASSERT_TRUE(WaitFor([&] { return Shown(ids[0], 0, 2) && Shown(ids[0], 1, 2); }));
    for (int wnd : {0, 1})
        EXPECT_FALSE(CGlobalAppData::Instance()->GetPlayWndInfo(wnd)->IsReconnect());
}

// Repeats loss and return of one device three times with four windows open. In each cycle every
// window must be reported lost, be reopened once, and show again.
TEST_F(LiveViewTest, StalledDeviceReportsEveryWindowClosedAndEveryReopenedWindowPlays)
{
    constexpr int kWindows = 4;
    constexpr int kCycles = 3;
    const std::vector<int32_t> ids = LoggedInDevices(1, kWindows);
    ASSERT_EQ(ids.size(), 1u);
    const int32_t id = ids[0];
    for (int wnd = 0; wnd < kWindows; ++wnd)
        Open(id, wnd, wnd);
    ASSERT_TRUE(WaitFor([&] {
        for (int wnd = 0; wnd < kWindows; ++wnd)
            if (!Shown(id, wnd))
                return false;
        return true;
    }));

    const auto count = [&](int32_t kind, int32_t event, int wnd) {
        size_t n = 0;
        // Failed shows are left out by their non-zero last value; close events and all channel
        // events count whatever that value is. value2 picks the window.
        for (const HostEvent& e : Host(kind, event, id))
            n += e.value2 == wnd && (kind != Msg_VideoWindowControl || e.last == 0 ||
                                     event == VideoWindowControlEvent_CloseVideo);
        return n;
    };
    for (int cycle = 1; cycle <= kCycles; ++cycle) {
        SCOPED_TRACE(cycle);
        const size_t disconnects = Host(Msg_DeviceControl, DeviceControlEvent_Disconnent, id).size();
        // Counts for each window at the start of the cycle. Later checks compare against them, so
        // events of earlier cycles cannot satisfy this one.
        std::vector<size_t> lost(kWindows);
        std::vector<size_t> shown(kWindows);
        for (int wnd = 0; wnd < kWindows; ++wnd) {
            lost[size_t(wnd)] = count(Msg_ChannelControl, ChannelControlEvent_DisConnectByDevice, wnd);
            shown[size_t(wnd)] = count(Msg_VideoWindowControl, VideoWindowControlEvent_ShowVideo, wnd);
        }
        // Silent for longer than the engine waits on a connection: the device counts as lost.
        m_sim->StallDevice(0);
        ASSERT_TRUE(WaitFor(
            [&] { return Host(Msg_DeviceControl, DeviceControlEvent_Disconnent, id).size() > disconnects; },
            std::chrono::milliseconds(COlvConnect::kConnectWaitMs) + 20s));
        // Keeps the device silent a little beyond the report of its loss, so that it comes back to
        // an engine that has already given it up.
        std::this_thread::sleep_for(2s);
        m_sim->ResumeDevice(0);

        // The host reopens each window once it was told the window's channel was lost and the device
        // is back; each must then play again.
        std::vector<bool> reopened(kWindows, false);
        const bool allBack = WaitFor(
            [&] {
                bool all = true;
                for (int wnd = 0; wnd < kWindows; ++wnd) {
                    const size_t i = size_t(wnd);
                    // All three conditions matter: one open per window and cycle, a device that is
                    // logged in again, and a loss reported for this very window in this cycle. The
                    // check runs on each poll, so windows may be reopened at different moments.
                    if (!reopened[i] && Status(id) == Dev_Logined &&
                        count(Msg_ChannelControl, ChannelControlEvent_DisConnectByDevice, wnd) > lost[i]) {
                        Open(id, wnd, wnd);
                        reopened[i] = true;
                    }
                    all = all && reopened[i] &&
                          count(Msg_VideoWindowControl, VideoWindowControlEvent_ShowVideo, wnd) > shown[i];
                }
                return all;
            },
            60s);
        // These checks name the window that failed and therefore come before the assertion that
        // ends the test.
        for (int wnd = 0; wnd < kWindows; ++wnd) {
            EXPECT_TRUE(reopened[size_t(wnd)]) << "window " << wnd << " was never reported lost";
            EXPECT_TRUE(CGlobalAppData::Instance()->GetPlayWndInfo(wnd)->IsPlaying()) << "window " << wnd;
        }
        ASSERT_TRUE(allBack);
    }
}

TEST_F(LiveViewTest, ManualRecordingLandsInTheLocalRecordIndex)
{
    const int32_t id = PlayingIn(2);
    ASSERT_NE(id, 0);

    const QString folder = home() + QStringLiteral("/manual");
    // Window 2 records into the subfolder "3": the folder is named by the window number plus one.
    m_handle->StartLocalRecord(2, folder);
    ASSERT_TRUE(WaitFor([&] { return CGlobalAppData::Instance()->GetPlayWndInfo(2)->IsRecord(); }));
    // Enough stream for a file that holds pictures.
    ASSERT_TRUE(WaitFor([&] {
        const QStringList files = QDir(folder + "/3").entryList(QDir::Files);
        return !files.isEmpty() &&
               QFileInfo(folder + "/3/" + files[0]).size() > CMonitorHandle::kEmptyRecordBytes;
    }));
    // Stopped only after the file has outgrown an empty recording, since the test needs a file
    // that holds pictures to reach the index.
    m_handle->StopLocalRecord(2);
    ASSERT_TRUE(WaitFor([&] { return Indexed(id, 0, 4).size() == 1; }));
    const LocalRecordFile record = Indexed(id, 0, 4)[0];
    EXPECT_EQ(record.nWnd, 2);
    EXPECT_TRUE(record.strPath.startsWith(folder + "/3/"));
    EXPECT_GT(record.nSizeKiB, 1);
    EXPECT_LE(record.tmStart, record.tmEnd);
    // Read again from the window after the index entry has appeared, to show that the stop also
    // cleared its record state.
    EXPECT_FALSE(CGlobalAppData::Instance()->GetPlayWndInfo(2)->IsRecord());
}

TEST_F(LiveViewTest, ManualRecordingIsSplitIntoFilesOfThreeMinutes)
{
    // Makes a packaging minute last one second, so a file is due for its cut after
    // kManualPackMinutes seconds and not minutes.
    CMonitorMdl::SetPackMinuteSeconds(1);
    const int32_t id = PlayingIn(2);
    ASSERT_NE(id, 0);

    const QString folder = home() + QStringLiteral("/manual");
    // Taken before the start, so that no file may claim an earlier start time.
    const uint32_t begun = Now();
    m_handle->StartLocalRecord(2, folder);
    ASSERT_TRUE(WaitFor([&] { return !Indexed(id, 0, 4).isEmpty(); }, 20s)) << "the first file is closed";
    EXPECT_TRUE(CGlobalAppData::Instance()->GetPlayWndInfo(2)->IsRecord()) << "and the next one records";
    // A second file with pictures is needed before the stop; otherwise the index could end with a
    // single entry.
    ASSERT_TRUE(WaitFor([&] { return Filled(folder) >= 2; }));
    m_handle->StopLocalRecord(2);
    ASSERT_TRUE(WaitFor([&] { return !CGlobalAppData::Instance()->GetPlayWndInfo(2)->IsRecord(); }));
    ASSERT_TRUE(WaitFor([&] { return Indexed(id, 0, 4).size() >= 2; }));

    const QList<LocalRecordFile> files = Indexed(id, 0, 4);
    EXPECT_GE(files.front().tmStart, begun);
    EXPECT_LE(files.back().tmEnd, Now());
    for (qsizetype i = 0; i < files.size(); ++i) {
        EXPECT_TRUE(files[i].strPath.startsWith(folder + "/3/")) << files[i].strPath.toStdString();
        EXPECT_EQ(files[i].nWnd, 2);
        // The last file is left out because the stop ends it at any length. Each earlier one must
        // have reached the full package time and must end no later than its follower starts.
        if (i + 1 < files.size()) {
            EXPECT_GE(files[i].tmEnd - files[i].tmStart, uint32_t(CMonitorMdl::kManualPackMinutes));
            EXPECT_GE(files[i + 1].tmStart, files[i].tmEnd) << "files follow each other";
            EXPECT_NE(files[i + 1].strPath, files[i].strPath);
        }
    }
}

TEST_F(LiveViewTest, SnapshotsOfAPlayingWindowAndOfAClosedChannel)
{
    // Two channels: channel 0 gets a window, and channel 1 stays closed for the second snapshot.
    const std::vector<int32_t> ids = LoggedInDevices(1, 2);
    ASSERT_EQ(ids.size(), 1u);
    Open(ids[0], 0, 0);
    ASSERT_TRUE(WaitFor([&] { return Shown(ids[0], 0); }));

    const QString given = home() + QStringLiteral("/shots/given.bmp");
    // The first pictures may still be on their way; a failed snapshot reports nothing.
    ASSERT_TRUE(WaitFor([&] {
        // The request is repeated until the file exists, with 200 ms for each try, because a try
        // before the first picture leaves no file and no event to wait for.
        if (!QFileInfo::exists(given))
            m_handle->CaptureByWnd(0, given);
        return WaitFor([&] { return QFileInfo(given).size() > 0; }, 200ms);
    }));
    EXPECT_TRUE(Host(Msg_VideoWindowControl, VideoWindowControlEvent_Caputure).empty())
        << "a snapshot into a given path is not reported";

    const QString byChannel = home() + QStringLiteral("/shots/channel1.bmp");
    // Channel 1 has no window, so the engine must open a stream of its own for the picture and
    // close it afterwards.
    m_handle->CaptureByChannel(uint32_t(ids[0]), 1, byChannel);
    ASSERT_TRUE(
        WaitFor([&] { return !Host(Msg_VideoWindowControl, VideoWindowControlEvent_Caputure).empty(); }));
    const HostEvent shot = Host(Msg_VideoWindowControl, VideoWindowControlEvent_Caputure)[0];
    // -1 stands for no window; the path in the event is how the host finds the picture.
    EXPECT_EQ(shot.value2, -1);
    EXPECT_EQ(shot.text, byChannel);
    EXPECT_GT(QFileInfo(byChannel).size(), 0);
    __CHANEL_STATUS status{};
    // Passes when no status is kept for the channel as well as when the kept one is 0.
    EXPECT_FALSE(CDataCenter::Instance()->GetChnStatus(QStringLiteral("%1:1").arg(ids[0]), &status) &&
                 status.status != 0)
        << "the snapshot's stream is closed again";
}

TEST_F(LiveViewTest, ASnapshotWaitingForItsFirstPictureLeavesTheSessionsFree)
{
    // A wait far longer than the test: only the engine's stop may end it.
    CMonitorMdl::SetCaptureWarmUpMs(600000);
    m_sim = StartDevSim(1, [](int, DevsimDeviceConfig& cfg) {
        cfg.channels.resize(2);
        // Channel 1 accepts the stream but gives no picture, which keeps the snapshot in its wait.
        cfg.channels[1].silent = true;
    });
    ASSERT_TRUE(m_sim);
    const int32_t id = AddDevice(0, QStringLiteral("admin"), QStringLiteral("admin"));
    ASSERT_TRUE(WaitLoggedIn(id));
    // The module is needed itself, because the test calls one of its methods directly from its own
    // thread.
    auto* monitor = dynamic_cast<CMonitorMdl*>(CLogicMdl::Shared()->Module(Proc_Type_Monitor));
    ASSERT_NE(monitor, nullptr);

    m_handle->CaptureByChannel(uint32_t(id), 1, home() + QStringLiteral("/shots/silent.bmp"));
    // The snapshot's stream is expected in decode channel 490. Its opening shows that the snapshot
    // has reached its wait, and its still being open afterwards shows that the query ran during
    // that wait.
    CDecodeChannel* spare = CDecodeManager::Instance()->GetDecodeChannel(490);
    ASSERT_TRUE(WaitFor([&] { return spare->IsOpened(); })) << "the snapshot's stream opens";
    // The session lock is free while the snapshot waits: this query does not wait for it.
    EXPECT_EQ(monitor->GetRecordState(id, 1), 0);
    EXPECT_TRUE(spare->IsOpened()) << "the snapshot is still waiting";
    CMonitorMdl::SetCaptureWarmUpMs(CMonitorMdl::kCaptureWarmUpMs);
}

TEST_F(LiveViewTest, ASnapshotOfAChannelTheDeviceRefusesEndsWithoutTheWait)
{
    // A wait far longer than the test: a refused stream must not wait at all.
    CMonitorMdl::SetCaptureWarmUpMs(600000);
    const std::vector<int32_t> ids = LoggedInDevices(1, 1);
    ASSERT_EQ(ids.size(), 1u);
    // The device has channel 0 only, so channel 7 is refused. Were the refused stream waited for,
    // the open behind it would be held up for 600 seconds and the window would not show in time.
    m_handle->CaptureByChannel(uint32_t(ids[0]), 7, home() + QStringLiteral("/shots/none.bmp"));
    // The module takes the next request only after the snapshot: the window opens after it.
    Open(ids[0], 0, 3);
    EXPECT_TRUE(WaitFor([&] { return Shown(ids[0], 3); }));
    EXPECT_FALSE(QFileInfo::exists(home() + QStringLiteral("/shots/none.bmp")));
    CMonitorMdl::SetCaptureWarmUpMs(CMonitorMdl::kCaptureWarmUpMs);
}

// One set of parameters: the kind is both what the alarm is started with and the type its
// recording has in the index, folder is the subfolder it is written to, and name ends the test's
// name.
struct AlarmKind
{
    const char* name;
    int32_t nKind;
    const char* folder;
};

// Runs each test once per alarm kind. Recording brings the engine to a running alarm recording,
// each test ends it in its own way, and ExpectIndexedAndClosed checks that the result is the same.
class PlanAlarmRecordTest : public LiveViewTest, public ::testing::WithParamInterface<AlarmKind>
{
protected:
    static constexpr int kWnd = 1;

    // A device shown in window 1 whose alarm started the record plan service's recording of the kind by a
    // plan saved after the login, its file holding pictures; the device's id, 0 when that fails.
    int32_t Recording()
    {
        const std::vector<int32_t> ids = LoggedInDevices(1, 1);
        if (ids.size() != 1)
            return 0;
        const int32_t id = ids[0];
        // Set before the window opens, so the engine already acts as the record plan service when
        // the channel starts to play.
        CDataCenter::Instance()->m_nOlvarClientType = OlvarClientType_Hevlo;
        Open(id, 0, kWnd);
        if (!WaitFor([&] { return Shown(id, kWnd); }))
            return 0;
        Olvar_HevloTime week{};
        week.lDevID = id;
        // Each day gets one period from 0 to 86400 seconds that allows both kinds, so the result
        // does not depend on the day or hour of the run.
        for (Olvar_HevloTimeInfo& day : week.stRecordPanInfo) {
            day.nPeriodNum = 1;
            day.stHevloInfoDay[0] = {HevloRecord_Alarm | HevloRecord_Motion, 0, 24 * 3600};
        }
        // Saved during the session, as a host saves it: the recording goes by it at once.
        if (Olvar_Client_AddHevloTime(&week) != 1)
            return 0;
        {
            const auto data = CRecordData::Instance();
            // The record settings are shared with the engine, so the path and both times are
            // changed together under their mutex.
            std::lock_guard lock(data->m_mutex);
            data->path = Records();
            data->_Hevlo_nFilePacketTime = 60;
            data->_Hevlo_nAlarmRecordDelayTime = 0;
        }
        // Kept for the stop, which passes the same start time, and as the lower bound for the
        // indexed file's start.
        m_start = Now();
        m_handle->StartAlarmRecord(uint32_t(id), 0, GetParam().nKind, m_start, 0);
        const bool filled = WaitFor([&] {
            const QStringList files = QDir(Folder()).entryList(QDir::Files);
            return !files.isEmpty() &&
                   QFileInfo(Folder() + "/" + files[0]).size() > CMonitorHandle::kEmptyRecordBytes;
        });
        return filled ? id : 0;
    }

    QString Records() const { return home() + QStringLiteral("/plan"); }
    // Window 1 and the kind Motion give "/plan/Motion/2" below the home folder: the last part is
    // the window number plus one.
    QString Folder() const { return Records() + "/" + GetParam().folder + "/" + QString::number(kWnd + 1); }

    // The one indexed recording of the kind is the file written, and none is left listed as open.
    void ExpectIndexedAndClosed(int32_t id)
    {
        ASSERT_TRUE(WaitFor([&] { return Indexed(id, 0, GetParam().nKind).size() == 1; }));
        const LocalRecordFile record = Indexed(id, 0, GetParam().nKind)[0];
        EXPECT_TRUE(record.strPath.startsWith(Folder() + "/")) << record.strPath.toStdString();
        EXPECT_TRUE(QFileInfo::exists(record.strPath));
        EXPECT_EQ(record.nWnd, kWnd);
        EXPECT_GE(record.tmStart, m_start);
        EXPECT_GE(record.tmEnd, record.tmStart);
        // Starts at -1, so a query that delivers no row fails the check and does not pass for 0
        // open recordings.
        int open = -1;
        // Opens the database under a connection name of its own, apart from the one the engine
        // uses.
        CSqlStore probe(QStringLiteral("probe"), QStringLiteral("storage.db"));
        probe.select(QStringLiteral("SELECT COUNT(*) FROM OpenRecord"), {},
                     [&](const QSqlQuery& row) { open = row.value(0).toInt(); });
        EXPECT_EQ(open, 0);
    }

    uint32_t m_start = 0;
};

TEST_P(PlanAlarmRecordTest, RecordsWhileTheAlarmLastsAndIndexesTheFile)
{
    const int32_t id = Recording();
    ASSERT_NE(id, 0);
    EXPECT_TRUE(Indexed(id, 0, GetParam().nKind).isEmpty()) << "the file stays open while the alarm lasts";

    // The stop names the same device, channel, kind and start time as the start did, and adds the
    // end time.
    m_handle->StopAlarmRecord(uint32_t(id), 0, GetParam().nKind, m_start, Now());
    ExpectIndexedAndClosed(id);
}

TEST_P(PlanAlarmRecordTest, ClosingTheWindowFinishesAndIndexesTheRecording)
{
    const int32_t id = Recording();
    ASSERT_NE(id, 0);
    // No alarm stop is sent here: closing the window alone must finish the file and enter it in
    // the index.
    m_handle->CloseVideobyWnd(kWnd, 0);
    ExpectIndexedAndClosed(id);
}

TEST_P(PlanAlarmRecordTest, LosingTheCameraFinishesAndIndexesTheRecording)
{
    const int32_t id = Recording();
    ASSERT_NE(id, 0);
    // The alarm is still on when the device goes away, so the loss has to end the recording as a
    // stop would.
    m_sim->StopDevice(0);
    ExpectIndexedAndClosed(id);
}

// Two kinds for three tests give six runs, told apart by the endings Motion and Alarm.
INSTANTIATE_TEST_SUITE_P(Kinds, PlanAlarmRecordTest,
                         ::testing::Values(AlarmKind{"Motion", HevloRecord_Motion, "Motion"},
                                           AlarmKind{"Alarm", HevloRecord_Alarm, "Alarm"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LiveViewTest, TourStepsThroughProjects)
{
    const std::vector<int32_t> ids = LoggedInDevices(2, 1);
    ASSERT_EQ(ids.size(), 2u);
    CDataCenter::Instance()->ReadAllTourInfoFromDB();
    // The two projects differ in all that is checked later: split 1 with the first device in
    // position 0, and split 2 with the second device in position 1.
    for (int p = 0; p < 2; ++p) {
        Olvar_ProjectInfo project{};
        CopyFixedText(project.name, QStringLiteral("tour%1").arg(p));
        // No stay time, so the tour moves on without making the test wait.
        project.nStayTime = 0;
        project.nWindowMode = p + 1;
        project.videoList[p].bValid = 1;
        project.videoList[p].lDevID = ids[size_t(p)];
        ASSERT_EQ(CDataCenter::Instance()->AddProjectInfo(&project), 1);
    }
    // The tour starts at window 8, and a project's position counts from there: position 0 plays in
    // window 8, position 1 in window 9.
    ASSERT_TRUE(m_handle->StartProject(8));
    EXPECT_EQ(m_handle->GetSysRunStatus(), Sys_Status_MonProj);
    // Three changes are needed because only the third, back to split 1, shows that the tour goes
    // round.
    ASSERT_TRUE(WaitFor(
        [&] { return Host(Msg_VideoWindowControl, VideoWindowControlEvent_ChangeSplit).size() >= 3; }, 15s));
    ASSERT_TRUE(m_handle->StopProject());
    EXPECT_EQ(m_handle->GetSysRunStatus(), Sys_Status_Monitor);

    const auto splits = Host(Msg_VideoWindowControl, VideoWindowControlEvent_ChangeSplit);
    EXPECT_EQ(splits[0].value2, 1);
    EXPECT_EQ(splits[1].value2, 2);
    EXPECT_EQ(splits[2].value2, 1) << "the tour starts over after the last project";
    EXPECT_TRUE(Shown(ids[0], 8));
    EXPECT_TRUE(Shown(ids[1], 9));
}

TEST_F(LiveViewTest, RecordingByChannelFindsAWindowBeyondTheFirst36)
{
    constexpr int kWnd = 200;
    const int32_t id = PlayingWithARecordDisk(kWnd);
    ASSERT_NE(id, 0);

    const QString folder = home() + QStringLiteral("/bychannel");
    ASSERT_TRUE(RecordingInto(id, folder, 1));
    // The start is reported after the file opens, so the host may hear it a moment later.
    ASSERT_TRUE(
        WaitFor([&] { return !Host(Msg_DeviceControl, DeviceControlEvent_GetStartRecordLogInfo).empty(); }));
    // The request named only device and channel, so the window number in the event shows which
    // window the engine found for them.
    EXPECT_EQ(Host(Msg_DeviceControl, DeviceControlEvent_GetStartRecordLogInfo).back().value2, kWnd);
    m_handle->StopRecord(uint32_t(id), 0);
    ASSERT_TRUE(WaitFor([&] { return Indexed(id, 0, 4).size() == 1; }));
    EXPECT_EQ(Indexed(id, 0, 4)[0].nWnd, kWnd);
    EXPECT_TRUE(Indexed(id, 0, 4)[0].strPath.startsWith(folder + "/"));
}

TEST_F(LiveViewTest, ARecordFolderEndingInASeparatorIsIndexedWithoutADoubledOne)
{
    constexpr int kWnd = 3;
    const int32_t id = PlayingWithARecordDisk(kWnd);
    ASSERT_NE(id, 0);

    const QString folder = home() + QStringLiteral("/slash/");
    ASSERT_TRUE(RecordingInto(id, folder, 1));
    m_handle->StopRecord(uint32_t(id), 0);
    ASSERT_TRUE(WaitFor([&] { return Indexed(id, 0, 4).size() == 1; }));
    const QString path = Indexed(id, 0, 4)[0].strPath;
    // The folder already ends in a separator, so window 3 must give "/slash/4/" and not
    // "/slash//4/".
    EXPECT_TRUE(path.startsWith(folder + QString::number(kWnd + 1) + "/")) << path.toStdString();
    EXPECT_FALSE(path.contains("//")) << path.toStdString();
    EXPECT_TRUE(QFileInfo::exists(path));
}

// Record disks whose free space the test sets, each a temporary folder; never a real disk filled.
class RecordDiskTest : public LiveViewTest
{
protected:
    void SetUp() override { LiveViewTest::SetUp(); }

    QString Disk(const QString& name)
    {
        // The trailing separator also keeps the fixture's prefix match exact: an entry for "/d1/"
        // does not apply to a path below "/d10/".
        const QString disk = home() + "/" + name + "/";
        QDir().mkpath(disk);
        return disk;
    }

    // The live view handler ignores the full-disk notice; the fixture stands in to see it.
    void HearRecordNotices() { CAppThread::SetHandler(EAppHandler::Monitor, this); }

    void UseDisks(const QStringList& disks, bool overwrite)
    {
        RecordSettings settings;
        // The reserve is 100 MiB, so the free-space figures in these tests are to be read against
        // it: 100 means full, and room begins well above that.
        settings._nLeaveSpace = 100;
        settings._bCover = overwrite;
        settings._disks = disks;
        ASSERT_TRUE(CRecordData::Instance()->SetRecordSettings(settings));
        // Starts the record checks after the settings are stored, so their first pass already sees
        // these disks.
        CLogicMdl::Shared()->startAllRecordMdl();
    }

    static bool RecordFolderIs(const QString& folder, bool ready)
    {
        const auto data = CRecordData::Instance();
        std::lock_guard lock(data->m_mutex);
        // Both values are read under one lock, since the disk check changes them. Three states
        // occur: a folder and true when a disk is chosen, no folder and true when space is low but
        // old files may be removed, and no folder and false when the disks are full.
        return data->path == folder && data->bInit == ready;
    }

    // A finished recording on the record drives, the oldest in the index.
    QString OldRecording()
    {
        const QString path = home() + QStringLiteral("/old/1.mp4");
        QDir().mkpath(home() + QStringLiteral("/old"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old");
        // Closed before it is indexed, so the content is on disk and no open handle stands in the
        // way of its removal.
        file.close();
        LocalRecordFile record;
        record.nType = 4;
        // Times near the start of the epoch make this the oldest entry beside any recording made
        // during the test.
        record.tmStart = 1000;
        record.tmEnd = 2000;
        record.strPath = path;
        EXPECT_TRUE(CStorageManager::Instance()->WriteRecordFile(record));
        return path;
    }
};

TEST_F(RecordDiskTest, ScheduledRecordingFollowsTheWindowPlan)
{
    // A window beyond the first 36 is recorded by plan too.
    constexpr int kWnd = 200;
    const int32_t id = PlayingIn(kWnd);
    ASSERT_NE(id, 0);

    RecordSettings settings;
    settings._nLeaveSpace = 0;
    settings._nPacageTime = 30;
    settings._disks = {home() + QStringLiteral("/disk/")};
    QDir().mkpath(settings._disks[0]);
    ASSERT_TRUE(CRecordData::Instance()->SetRecordSettings(settings));
    // The plan's period must not cross midnight.
    if (QTime::currentTime().msecsSinceStartOfDay() > (86'400 - 40) * 1000)
        std::this_thread::sleep_for(std::chrono::seconds(41));
    // The plan counts in seconds since midnight and runs for 12 seconds from now. Near the end of
    // the day, after 86360 seconds, the test first sleeps 41 seconds, so that begin and end fall
    // on the same new day.
    const int second = QTime::currentTime().msecsSinceStartOfDay() / 1000;
    HevloUnit plan{};
    plan._nChannel = kWnd;
    plan._bEnabled = 1;
    plan._bDaysWeek = 1;
    plan._nBeginTime = second;
    plan._nEndTime = second + 12;
    ASSERT_EQ(CRecordData::Instance()->SetHevlo(plan), 1);
    CLogicMdl::Shared()->startAllRecordMdl();

    // Nothing in the test starts or stops the recording: both events must come from the schedule
    // check, the first inside the period and the second after its end.
    ASSERT_TRUE(WaitFor(
        [&] { return !Host(Msg_DeviceControl, DeviceControlEvent_GetStartRecordLogInfo).empty(); }, 15s));
    EXPECT_EQ(Host(Msg_DeviceControl, DeviceControlEvent_GetStartRecordLogInfo)[0].value2, kWnd);
    ASSERT_TRUE(WaitFor(
        [&] { return !Host(Msg_DeviceControl, DeviceControlEvent_GetStopRecordLogInfo).empty(); }, 20s));
    ASSERT_TRUE(WaitFor([&] { return Indexed(id, 0, 4).size() == 1; }));
    EXPECT_TRUE(Indexed(id, 0, 4)[0].strPath.startsWith(settings._disks[0] + "Records/"));
}

TEST_F(RecordDiskTest, DiskFillingMidRecordingEndsTheRecordingAndTheNextStartResumes)
{
    const int32_t id = PlayingIn(3);
    ASSERT_NE(id, 0);
    const QString disk = Disk(QStringLiteral("d1"));
    // Far more than the reserve, so the disk is chosen and recording can begin.
    SetFree(disk, 4096);
    UseDisks({disk}, false);
    ASSERT_TRUE(WaitFor([&] { return RecordFolderIs(disk + "Records", true); }));

    ASSERT_TRUE(RecordingInto(id, disk + "Records", 1));
    // Exactly the reserve already counts as full; with overwriting off, the record folder is
    // cleared and the running file has to be closed.
    SetFree(disk, 100);
    ASSERT_TRUE(WaitFor([&] { return RecordFolderIs(QString(), false); }));
    ASSERT_TRUE(WaitFor([&] { return Indexed(id, 0, 4).size() == 1; }))
        << "the recording ends and its file is indexed";
    EXPECT_TRUE(Indexed(id, 0, 4)[0].strPath.startsWith(disk + "Records/"));

    SetFree(disk, 4096);
    ASSERT_TRUE(WaitFor([&] { return RecordFolderIs(disk + "Records", true); }));
    // Asks for the second file because the first is still in the folder and counts too.
    ASSERT_TRUE(RecordingInto(id, disk + "Records", 2));
    m_handle->StopRecord(uint32_t(id), 0);
    ASSERT_TRUE(WaitFor([&] { return Indexed(id, 0, 4).size() == 2; }));
}

TEST_F(RecordDiskTest, DiskWithRoomIsChosenAndLowSpaceStartsTheRemovalOfOldFiles)
{
    const QString low = Disk(QStringLiteral("low"));
    const QString roomy = Disk(QStringLiteral("roomy"));
    // 500 MiB above the reserve is too little and 2000 is enough, so the second disk must be taken
    // although the first is listed before it.
    SetFree(low, 100 + 500);
    SetFree(roomy, 100 + 2000);
    const QString old = OldRecording();
    HearRecordNotices();
    UseDisks({low, roomy}, true);
    ASSERT_TRUE(WaitFor([&] { return RecordFolderIs(roomy + "Records", true); }));
    // Two more passes: a removal started by the first would have run by then.
    const int seen = Queries(roomy);
    ASSERT_TRUE(WaitFor([&] { return Queries(roomy) >= seen + 2; }));
    EXPECT_TRUE(QFileInfo::exists(old)) << "a disk with room needs no removal";

    // Exactly the headroom above the reserve is not room enough.
    SetFree(roomy, 100 + CRecordMdl::kDiskHeadroomMiB);
    ASSERT_TRUE(WaitFor([&] { return RecordFolderIs(QString(), true); }));
    // The removal deletes the file first and its index row after it.
    ASSERT_TRUE(WaitFor([&] {
        QList<LocalRecordFile> rows;
        // Waits for the row and not the file, because the row goes last; the file must then be
        // gone as well.
        return CStorageManager::Instance()->QueryRecordTop10(rows, {low, roomy}) == 0;
    }));
    EXPECT_FALSE(QFileInfo::exists(old));
    EXPECT_TRUE(Notifies(LOT_Notify_Record_DiskFull).empty()) << "low space is not a full disk";
}

TEST_F(RecordDiskTest, EveryDiskFullClearsTheRecordStateAndRoomResumesIt)
{
    const QString first = Disk(QStringLiteral("a"));
    const QString second = Disk(QStringLiteral("b"));
    // The first disk is full from the start, so the engine has to pass over it to the second.
    SetFree(first, 0);
    SetFree(second, 4000);
    HearRecordNotices();
    UseDisks({first, second}, false);
    ASSERT_TRUE(WaitFor([&] { return RecordFolderIs(second + "Records", true); }));
    SetFree(second, 100);
    ASSERT_TRUE(WaitFor([&] { return RecordFolderIs(QString(), false); }));
    ASSERT_TRUE(WaitFor([&] { return !Notifies(LOT_Notify_Record_DiskFull).empty(); }));
    // The other disk gets the room this time, which shows that each pass looks at all disks again
    // and does not hold on to the one used last.
    SetFree(first, 3000);
    ASSERT_TRUE(WaitFor([&] { return RecordFolderIs(first + "Records", true); }));
}

TEST_F(RecordDiskTest, ADiskGivenWithoutATrailingSeparatorGetsItsRecordFolderInside)
{
    QString disk = Disk(QStringLiteral("bare"));
    // Removes the separator that Disk adds, so both the free-space entry and the settings carry
    // the bare path.
    disk.chop(1);
    SetFree(disk, 4096);
    UseDisks({disk}, false);
    ASSERT_TRUE(WaitFor([&] { return RecordFolderIs(disk + "/Records", true); }));
}

TEST_F(RecordDiskTest, ARefusedStartIsNotLoggedAsStarted)
{
    constexpr int kWnd = 4;
    const int32_t id = PlayingIn(kWnd);
    ASSERT_NE(id, 0);
    RecordSettings settings;
    // A package time of 0 closes the recording at the record time check's next pass, within a second,
    // which on a loaded machine can come before the stream's next key frame has filled the file.
    settings._nPacageTime = 30;
    settings._disks = {Disk(QStringLiteral("d"))};
    ASSERT_TRUE(CRecordData::Instance()->SetRecordSettings(settings));

    // A record folder below a plain file cannot be made, so the session refuses the start.
    QFile blocker(home() + QStringLiteral("/blocker"));
    // Creates the plain file that stands where a folder would be needed, so the path below it
    // cannot be made.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    m_handle->StartRecord(uint32_t(id), 0, blocker.fileName() + QStringLiteral("/rec"));
    // The module takes requests in order: once the next start is logged, the refused one is done.
    const QString folder = home() + QStringLiteral("/rec");
    m_handle->StartRecord(uint32_t(id), 0, folder);
    ASSERT_TRUE(WaitFor(
        [&] { return !Host(Msg_DeviceControl, DeviceControlEvent_GetStartRecordLogInfo, id).empty(); }));
    // The file fills from the stream's next key frame, which a loaded machine delays.
    ASSERT_TRUE(WaitFor([&] { return Filled(folder, 0) >= 1; }, 60s));
    const auto started = Host(Msg_DeviceControl, DeviceControlEvent_GetStartRecordLogInfo, id);
    // Both starts have been handled by now, so a wrongly logged first one would make two events.
    EXPECT_EQ(started.size(), 1u) << "only the start that runs is logged";
    EXPECT_EQ(started.back().value2, kWnd);
    EXPECT_FALSE(QFileInfo::exists(blocker.fileName() + QStringLiteral("/rec")));
}

TEST_F(RecordDiskTest, RecordingByWindowPlanIsCutAtThePackageTimeAndResumed)
{
    CMonitorMdl::SetPackMinuteSeconds(1);
    constexpr int kWnd = 6;
    const int32_t id = PlayingIn(kWnd);
    ASSERT_NE(id, 0);
    const QString disk = Disk(QStringLiteral("d"));
    RecordSettings settings;
    settings._nLeaveSpace = 0;
    // Two packaging minutes, which last two seconds here because of the shortened minute set
    // above.
    settings._nPacageTime = 2;
    settings._disks = {disk};
    ASSERT_TRUE(CRecordData::Instance()->SetRecordSettings(settings));
    // Begin and end 0: the whole day.
    HevloUnit plan{};
    plan._nChannel = kWnd;
    plan._bEnabled = 1;
    plan._bDaysWeek = 1;
    ASSERT_EQ(CRecordData::Instance()->SetHevlo(plan), 1);
    const uint32_t begun = Now();
    CLogicMdl::Shared()->startAllRecordMdl();

    ASSERT_TRUE(WaitFor([&] { return !Indexed(id, 0, 4).isEmpty(); }, 20s));
    const LocalRecordFile first = Indexed(id, 0, 4)[0];
    EXPECT_GE(first.tmStart, begun);
    // The file must have reached the full package time, so it was cut by the time check and not
    // ended by something else early on.
    EXPECT_GE(first.tmEnd - first.tmStart, uint32_t(settings._nPacageTime));
    EXPECT_TRUE(first.strPath.startsWith(disk + "Records/" + QString::number(kWnd + 1) + "/"));
    EXPECT_EQ(first.nWnd, kWnd);
    // The schedule check starts the next file of the window.
    ASSERT_TRUE(WaitFor(
        [&] { return Host(Msg_DeviceControl, DeviceControlEvent_GetStartRecordLogInfo).size() >= 2; }, 20s));
    // The second start event could come before any picture is written, so the second file is
    // awaited as well.
    ASSERT_TRUE(WaitFor([&] { return Filled(disk + "Records") >= 2; }));
}

TEST_F(RecordDiskTest, RecordPlanServiceRecordsThePlannedDeviceChannel)
{
    const std::vector<int32_t> ids = LoggedInDevices(1, 1);
    ASSERT_EQ(ids.size(), 1u);
    CDataCenter* center = CDataCenter::Instance();
    center->m_nOlvarClientType = OlvarClientType_Hevlo;
    const QString disk = Disk(QStringLiteral("plan"));
    {
        CIniSettings ini(center->GetUserDir() + QStringLiteral("/config.ini"));
        ini.setValue(QStringLiteral("Hevlo/DiskNo"), disk);
        ini.setValue(QStringLiteral("Hevlo/DiskReserveSpace"), 1);
        ini.setValue(QStringLiteral("Hevlo/OverWrite"), false);
        ASSERT_TRUE(ini.sync());
    }
    Olvar_HevloDevice device{};
    device.lDeviceID = ids[0];
    device.nChannel = 0;
    ASSERT_EQ(center->addHevloDevice(device), 1);
    Olvar_HevloTime week{};
    week.lDevID = ids[0];
    for (Olvar_HevloTimeInfo& day : week.stRecordPanInfo) {
        day.nPeriodNum = 1;
        day.stHevloInfoDay[0] = {HevloRecord_Regular, 0, 24 * 3600};
    }
    ASSERT_EQ(center->addHevloTime(&week), 1);
    // Devices and plans are saved first and then read back, since the service works from what
    // these two calls load.
    ASSERT_TRUE(center->readAllHevloDevice());
    ASSERT_TRUE(center->readAllHevloTime());
    // The lookup counts from 1, so one is taken off for the window number; a channel without a
    // plan would give 0 and fail the next check at -1.
    const int wnd = center->isDeviceChannelNeedRecordByDeviceIDandChannel(ids[0], 0, 1) - 1;
    ASSERT_GE(wnd, 0);

    // The service opens the planned channels of a device when it logs in.
    ASSERT_EQ(LoginModule()->LogoutDevice(ids[0], 0), 1);
    CLogicMdl::Shared()->addDeviceToLoginFirst(uint32_t(ids[0]));
    ASSERT_TRUE(WaitFor([&] { return Shown(ids[0], wnd); }));
    const uint32_t begun = Now();
    CLogicMdl::Shared()->startAllRecordMdl();

    const QString folder = disk + QStringLiteral("Records/RecordFiles");
    ASSERT_TRUE(WaitFor(
        [&] { return !Host(Msg_DeviceControl, DeviceControlEvent_GetStartRecordLogInfo, ids[0]).empty(); }));
    EXPECT_EQ(Host(Msg_DeviceControl, DeviceControlEvent_GetStartRecordLogInfo, ids[0])[0].value2, wnd);
    ASSERT_TRUE(WaitFor([&] { return Filled(folder) >= 1; }));

    // Today's plan ends: the schedule check stops the recording.
    for (Olvar_HevloTimeInfo& day : week.stRecordPanInfo)
        day.stHevloInfoDay[0].nRecordType = 0;
    ASSERT_EQ(center->addHevloTime(&week), 1);
    ASSERT_TRUE(center->readAllHevloTime());
    ASSERT_TRUE(WaitFor([&] { return Indexed(ids[0], 0, 3).size() == 1; }, 20s));
    const LocalRecordFile record = Indexed(ids[0], 0, 3)[0];
    EXPECT_TRUE(record.strPath.startsWith(folder + "/" + QString::number(wnd + 1) + "/"))
        << record.strPath.toStdString();
    // The window, the folder and the index must agree: window n is written to the subfolder n + 1,
    // and the index keeps n itself.
    EXPECT_EQ(record.nWnd, wnd);
    EXPECT_GE(record.tmStart, begun);
    EXPECT_LE(record.tmStart, record.tmEnd);
    EXPECT_LE(record.tmEnd, Now());
    EXPECT_TRUE(Indexed(ids[0], 0, 4).isEmpty()) << "a plan recording is not a manual one";
}

} // namespace
