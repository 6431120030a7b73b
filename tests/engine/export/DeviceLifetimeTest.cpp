#include "CCloudSim.h"
#include "DeviceTestKit.h"
#include "ExportsFixture.h"
#include "WaitFor.h"
#include "sdkconnect/COlvConnect.h"
#include "session/CLinkCloser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kLifetimeWnd = 4;
constexpr int kLifetimeChannel = 0;
// Threads an idle engine may still start or end on its own: the window opener's pool keeps up to eight
// idle workers for a while.
constexpr int kIdleThreadSlack = 10;

int ThreadCount()
{
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

// The threads of this process but the simulated devices' own.
int EngineThreadCount()
{
    int n = 0;
    for (const QString& task :
         QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        n += comm.open(QIODevice::ReadOnly) && !comm.readAll().startsWith("devsim");
    }
    return n;
}

int DescriptorCount()
{
    return int(QDir(QStringLiteral("/proc/self/fd"))
                   .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)
                   .size());
}

std::size_t Shown(const std::vector<HostEvent>& events, int32_t device)
{
    std::size_t n = 0;
    for (const HostEvent& e : events)
        n += e.device == device;
    return n;
}

class DeviceLifetimeTest : public ExportsFixture
{
protected:
    void SetUp() override
    {
        ExportsFixture::SetUp();
        LoginAdmin();
        KeepText(Msg_VideoWindowControl, VideoWindowControlEvent_Caputure);
        ASSERT_EQ(Olvar_Client_CreatePlayWindow(kLifetimeWnd, 0, 0), 0);
    }

    // Opens the channel in the window as the desktop program does: an open that had to log the device
    // in first ends with the connect event, on which the host opens the window again.
    bool Show(int32_t device)
    {
        const auto shown = [&] {
            return Shown(Events(Msg_VideoWindowControl, VideoWindowControlEvent_ShowVideo), device);
        };
        const auto connected = [&] {
            return Shown(Events(Msg_DeviceControl, DeviceControlEvent_Connect), device);
        };
        const std::size_t before = shown();
        const std::size_t logins = connected();
        EXPECT_EQ(Olvar_Client_StartPreview(device, kLifetimeWnd, kLifetimeChannel, StreamType_Main, true),
                  1);
        if (!WaitFor([&] { return shown() > before || connected() > logins; }))
            return false;
        if (shown() == before) {
            EXPECT_EQ(
                Olvar_Client_StartPreview(device, kLifetimeWnd, kLifetimeChannel, StreamType_Main, true), 1);
        }
        return WaitFor([&] { return shown() > before; });
    }

    // The picture the window shows now, as the bytes of the snapshot the engine reports taken; empty when
    // none was.
    QByteArray Snapshot()
    {
        const auto taken = std::size_t(Count(Msg_VideoWindowControl, VideoWindowControlEvent_Caputure));
        HostEvent event;
        if (Olvar_Client_CaptureByWnd(kLifetimeWnd, PictureFormat_BMP, nullptr) != 1 ||
            !NextEvent(Msg_VideoWindowControl, VideoWindowControlEvent_Caputure, taken, event))
            return {};
        QFile file(QString::fromLocal8Bit(event.text.c_str()));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // A camera that sends a lone frame header claiming `length` bytes behind every key frame: the window
    // keeps showing new pictures.
    void ExpectNoFreezeBehindStrayHeaders(uint32_t length)
    {
        const int32_t id = AddSimDevice(
            "cam", [&](int, DevsimDeviceConfig& c) { c.channels[0].strayHeaderLength = length; });
        ASSERT_GT(id, 0);
        ASSERT_TRUE(Show(id));
        ASSERT_TRUE(WaitFor([] {
            int width = 0, height = 0;
            return Olvar_Client_GetVideoSize(kLifetimeWnd, &width, &height) && width > 0;
        }));
        // The frames before the first key frame that reaches the window may be lost; from that key frame
        // on, a frozen window would show it for good.
        QByteArray shown = Snapshot();
        ASSERT_FALSE(shown.isEmpty());
        for (int change = 0; change < 2; ++change) {
            EXPECT_TRUE(WaitFor([&] {
                const QByteArray next = Snapshot();
                if (next.isEmpty() || next == shown)
                    return false;
                shown = next;
                return true;
            })) << "the window froze at the stray header";
        }
    }
};

// The previous user's window streams, and records, until the switch; the next user may be local or a
// cloud account.
class UserSwitchTest : public DeviceLifetimeTest, public ::testing::WithParamInterface<int>
{
protected:
    void SetUp() override
    {
        DeviceLifetimeTest::SetUp();
        m_cloud.addAccount("alice", "pw");
        ASSERT_TRUE(m_cloud.start());
        SetCloudPorts(m_cloud.port(), m_cloud.port());
        ASSERT_GT(Olvar_Client_AddUser("op", "opw", 0xffff), 0);
    }

    CCloudSim m_cloud;
    // The restarted engine's callback; a member, so it lives until the tear-down has stopped that engine.
    HostEventLog m_restarted;
};

TEST_P(UserSwitchTest, ClosesThePreviousUsersWindowsAndIndexesTheirRecordingsFirst)
{
    const int32_t id = AddSimDevice("cam");
    ASSERT_GT(id, 0);
    ASSERT_TRUE(Show(id));
    const QString folder = home() + "/records";
    const QByteArray path = folder.toLocal8Bit();
    ASSERT_EQ(Olvar_Client_StartManualRecord(kLifetimeWnd, RecordFormat_H264, path.constData()), 1);
    const QString windowFolder = folder + "/" + QString::number(kLifetimeWnd + 1);
    ASSERT_TRUE(WaitFor([&] {
        const QFileInfoList files = QDir(windowFolder).entryInfoList(QDir::Files);
        return files.size() == 1 && files[0].size() > kEmptyRecordBytes;
    }));

    if (GetParam() == Account_Local)
        ASSERT_EQ(Olvar_Client_UserLogin("op", "opw", Account_Local, nullptr), 1);
    else
        ASSERT_EQ(Olvar_Client_UserLogin("alice", "pw", Account_Cloud, "127.0.0.1"), 1);
    EXPECT_FALSE(Olvar_Client_IsWindowPlaying(kLifetimeWnd))
        << "the previous user's camera stays out of the window";
    EXPECT_FALSE(Olvar_Client_isRecording(kLifetimeWnd));
    const qint64 written = QDir(windowFolder).entryInfoList(QDir::Files).value(0).size();
    ASSERT_TRUE(WaitEvent(Msg_VideoWindowControl, VideoWindowControlEvent_GetLoginLogInfo, 2));

    // The engine stops while the device would still be streaming into a window that outlived its user.
    Olvar_Client_UnInit();
    EXPECT_EQ(QDir(windowFolder).entryInfoList(QDir::Files).value(0).size(), written)
        << "the recording ended at the switch";
    ASSERT_EQ(Olvar_Client_Init(nullptr, &HostEventLog::Callback, &m_restarted, OlvarClientType_Korvi), 0);
    ASSERT_EQ(Olvar_Client_UserLogin("admin", kAdminPassword, Account_Local, nullptr), 1);
    ASSERT_FALSE(
        m_restarted.Wait(Msg_VideoWindowControl, VideoWindowControlEvent_GetLoginLogInfo, 1).empty());
    Olvar_RecordInfo found[2]{};
    int count = 2;
    ASSERT_EQ(Olvar_Client_QureyLocalRecordByChannel(id, kLifetimeChannel, 0, LLONG_MAX, 0, found, &count),
              1);
    ASSERT_EQ(count, 1) << "indexed in the store of the user who recorded it";
    EXPECT_EQ(found[0].nType, kRecordTypeManual);
    EXPECT_GT(found[0].stEndTime, found[0].stBeginTime);
}

// The switch logs the previous user's devices out and tells the host what it closed.
TEST_P(UserSwitchTest, LogsThePreviousUsersDevicesOutAndReportsTheWindowsItCloses)
{
    const int32_t id = AddSimDevice("cam");
    ASSERT_GT(id, 0);
    ASSERT_TRUE(Show(id));
    const QByteArray path = (home() + "/records").toLocal8Bit();
    ASSERT_EQ(Olvar_Client_StartManualRecord(kLifetimeWnd, RecordFormat_H264, path.constData()), 1);
    ASSERT_TRUE(WaitFor([&] {
        return Olvar_Client_StartManualRecord(kLifetimeWnd, RecordFormat_H264, path.constData()) ==
               OLVAR_CLIENT_ERROR_PARAM;
    })) << "recording";
    ASSERT_GT(m_sim->Connections(0), 0);
    const auto windowEvents = [&](int32_t event) {
        std::size_t n = 0;
        for (const HostEvent& e : Events(Msg_VideoWindowControl, event))
            n += e.device == id && e.value1 == kLifetimeChannel && e.value2 == kLifetimeWnd;
        return n;
    };
    ASSERT_EQ(windowEvents(VideoWindowControlEvent_CloseVideo), 0u);

    if (GetParam() == Account_Local)
        ASSERT_EQ(Olvar_Client_UserLogin("op", "opw", Account_Local, nullptr), 1);
    else
        ASSERT_EQ(Olvar_Client_UserLogin("alice", "pw", Account_Cloud, "127.0.0.1"), 1);
    EXPECT_EQ(windowEvents(VideoWindowControlEvent_CloseVideo), 1u);
    EXPECT_EQ(windowEvents(VideoWindowControlEvent_RecordStop), 1u);
    EXPECT_TRUE(WaitFor([&] { return m_sim->Connections(0) == 0; }))
        << m_sim->Connections(0) << " connections of the previous user's device left";
}

INSTANTIATE_TEST_SUITE_P(ToALocalUserOrACloudAccount, UserSwitchTest,
                         ::testing::Values(int(Account_Local), int(Account_Cloud)));

TEST_F(DeviceLifetimeTest, DevicesRemovedWhileTheyLogInOrOpenAWindowLeaveNoConnectionOrThreadBehind)
{
    m_sim = StartDevSim(1);
    ASSERT_TRUE(m_sim);
    // Removed at once, while its login runs, or with its window open.
    const auto cycle = [&](int n) {
        const int32_t id = AddDeviceByInterface(*m_sim, 0, ("cam" + std::to_string(n)).c_str());
        ASSERT_GT(id, 0);
        EXPECT_EQ(Olvar_Client_StartPreview(id, kLifetimeWnd, kLifetimeChannel, StreamType_Main, true), 1);
        if (n % 3 == 1) {
            WaitFor([&] { return m_sim->Connections(0) > 0; });
        } else if (n % 3 == 2) {
            EXPECT_TRUE(Show(id));
        }
        EXPECT_GE(Olvar_Client_RemoveDevice(id), 0);
    };
    const auto released = [&](int threads) {
        return WaitFor([&] { return m_sim->Connections(0) == 0 && ThreadCount() <= threads; },
                       std::chrono::seconds(30));
    };
    cycle(2);
    ASSERT_TRUE(released(INT_MAX));
    const int threads = ThreadCount();

    for (int n = 0; n < 50; ++n)
        cycle(n);
    EXPECT_TRUE(released(threads + kIdleThreadSlack))
        << m_sim->Connections(0) << " connections and " << ThreadCount() - threads << " threads left";
}

// 64 windows on 16 devices closed and opened again 20 times in quick succession: the closes run on a
// few workers, never a thread each, and are all through soon after the last.
TEST_F(DeviceLifetimeTest, QuickFlipsOfManyWindowsCloseOnABoundedSetOfThreads)
{
    constexpr int kDevices = 16;
    constexpr int kChannels = 4;
    constexpr int kWindows = kDevices * kChannels;
    constexpr int kFlips = 20;
    m_sim = StartDevSim(kDevices, [](int, DevsimDeviceConfig& c) {
        c.channels.assign(kChannels, {});
        c.streamStopReplyMs = 10;
    });
    ASSERT_TRUE(m_sim);
    std::vector<int32_t> ids;
    for (int d = 0; d < kDevices; ++d) {
        ids.push_back(AddDeviceByInterface(*m_sim, d, ("cam" + std::to_string(d)).c_str()));
        ASSERT_GT(ids.back(), 0);
    }
    const auto openAll = [&] {
        for (int wnd = 0; wnd < kWindows; ++wnd)
            Olvar_Client_StartPreview(ids[wnd / kChannels], wnd, wnd % kChannels, StreamType_Main, true);
    };
    const auto closeAll = [&] {
        for (int wnd = 0; wnd < kWindows; ++wnd)
            Olvar_Client_StopPreviewByWnd(wnd);
    };
    const auto decoding = [&] {
        for (int wnd = 0; wnd < kWindows; ++wnd) {
            int width = 0, height = 0;
            if (!Olvar_Client_GetVideoSize(wnd, &width, &height) || width == 0)
                return false;
        }
        return true;
    };
    for (int wnd = 0; wnd < kWindows; ++wnd)
        ASSERT_EQ(Olvar_Client_CreatePlayWindow(wnd, 0, 0), 0);
    openAll();
    ASSERT_TRUE(WaitFor(decoding, std::chrono::seconds(60))) << "the first open";
    const int playing = EngineThreadCount();

    // Windows with an event of the kind since the first `before` of them.
    const auto windowsWith = [&](int32_t event, std::size_t before) {
        std::set<int> windows;
        const std::vector<Event> events = Events(Msg_VideoWindowControl, event);
        for (std::size_t n = before; n < events.size(); ++n)
            windows.insert(events[n].value2);
        return int(windows.size());
    };

    std::atomic<bool> counting{true};
    std::atomic<int> most{0};
    std::thread counter([&] {
        while (counting) {
            most = std::max(most.load(), EngineThreadCount());
            std::this_thread::yield();
        }
    });
    for (int flip = 0; flip < kFlips; ++flip) {
        closeAll();
        const std::size_t shown = Count(Msg_VideoWindowControl, VideoWindowControlEvent_ShowVideo);
        openAll();
        if (flip == kFlips - 1) {
            EXPECT_TRUE(
                WaitFor([&] { return windowsWith(VideoWindowControlEvent_ShowVideo, shown) == kWindows; },
                        std::chrono::seconds(120)))
                << "every window opens again";
        }
    }
    const std::size_t closedBefore = Count(Msg_VideoWindowControl, VideoWindowControlEvent_CloseVideo);
    closeAll();
    EXPECT_TRUE(
        WaitFor([&] { return windowsWith(VideoWindowControlEvent_CloseVideo, closedBefore) == kWindows; },
                std::chrono::seconds(60)));
    const bool drained =
        WaitFor([&] { return EngineThreadCount() <= playing + kIdleThreadSlack; }, std::chrono::seconds(30));
    counting = false;
    counter.join();
    EXPECT_TRUE(drained) << EngineThreadCount() << " threads left after the last close, " << playing
                         << " while playing";
    // Beside the closes' workers, the window openers' pool may grow to its size.
    EXPECT_LE(most.load(), playing + CLinkCloser::kMaxWorkers + kIdleThreadSlack)
        << "threads while flipping; " << playing << " while playing";
}

// Devices of every vendor logged in and playing when the engine ends: nothing of theirs stays behind,
// and rounds of starting and ending the engine leave the process as it was.
TEST_F(DeviceLifetimeTest, UnInitEndsTheSessionsOfEveryVendor)
{
    const std::vector<int> vendors = {DeviceVendor_Olv, DeviceVendor_Onvif, DeviceVendor_HK, DeviceVendor_DH};
    const int devices = int(vendors.size());
    m_sim =
        StartDevSim(devices, [&](int i, DevsimDeviceConfig& c) { c.vendorType = vendors[std::size_t(i)]; });
    ASSERT_TRUE(m_sim);
    std::vector<int32_t> ids;
    for (int i = 0; i < devices; ++i) {
        ids.push_back(Olvar_Client_AddDeviceByIP(m_sim->DeviceAddress(i).c_str(), m_sim->DevicePort(i),
                                                 "admin", "admin", vendors[std::size_t(i)],
                                                 ("cam" + std::to_string(i)).c_str(), 0));
        ASSERT_GT(ids.back(), 0);
    }
    const auto connections = [&] {
        std::size_t n = 0;
        for (int i = 0; i < devices; ++i)
            n += m_sim->Connections(i);
        return n;
    };
    // Every device logged in and showing its pictures.
    const auto play = [&](int round) {
        const std::size_t before = Count(Msg_VideoWindowControl, VideoWindowControlEvent_ShowVideo);
        for (int i = 0; i < devices; ++i) {
            ASSERT_EQ(Olvar_Client_CreatePlayWindow(i, 0, 0), 0);
            EXPECT_EQ(Olvar_Client_StartPreview(ids[std::size_t(i)], i, 0, StreamType_Main, true), 1);
        }
        for (int i = 0; i < devices; ++i)
            EXPECT_TRUE(WaitFor(
                [&] {
                    const std::vector<Event> shown =
                        Events(Msg_VideoWindowControl, VideoWindowControlEvent_ShowVideo);
                    return std::any_of(shown.begin() + std::ptrdiff_t(before), shown.end(),
                                       [&](const Event& e) { return e.value2 == i; });
                },
                std::chrono::seconds(60)))
                << "round " << round << ": vendor " << vendors[std::size_t(i)] << " shows nothing";
    };
    struct Left
    {
        int threads;
        int descriptors;
    };
    const auto left = [&] { return Left{EngineThreadCount(), DescriptorCount()}; };

    play(0);
    Olvar_Client_UnInit();
    EXPECT_TRUE(WaitFor([&] { return connections() == 0; }, std::chrono::seconds(30)))
        << connections() << " connections left by the first round";
    const Left first = left();
    for (int round = 1; round < 3; ++round) {
        RestartEngine();
        LoginAdmin();
        play(round);
        Olvar_Client_UnInit();
        EXPECT_TRUE(WaitFor([&] { return connections() == 0; }, std::chrono::seconds(30)))
            << "round " << round << ": " << connections() << " connections left";
        EXPECT_TRUE(WaitFor(
            [&] {
                const Left now = left();
                return now.threads <= first.threads && now.descriptors <= first.descriptors;
            },
            std::chrono::seconds(30)))
            << "round " << round << ": " << left().threads << " threads and " << left().descriptors
            << " descriptors, " << first.threads << " and " << first.descriptors << " after the first";
    }
}

// A device that answers its login later than a login is first waited for: a later try waits long enough,
// and the device comes online.
TEST_F(DeviceLifetimeTest, ADeviceThatAnswersItsLoginSlowlyComesOnline)
{
    m_sim = StartDevSim(
        1, [](int, DevsimDeviceConfig& c) { c.loginReplyMs = COlvConnect::kConnectWaitMs * 3 / 2; });
    ASSERT_TRUE(m_sim);
    const int32_t id = AddDeviceByInterface(*m_sim, 0, "slow");
    ASSERT_GT(id, 0);
    EXPECT_TRUE(WaitFor(
        [&] {
            const std::vector<Event> connects = Events(Msg_DeviceControl, DeviceControlEvent_Connect);
            return std::any_of(connects.begin(), connects.end(),
                               [&](const Event& e) { return e.device == id && e.value2 >= 0; });
        },
        std::chrono::seconds(100)))
        << "still not online after " << m_sim->LoginTimes(0).size() << " logins";
}

TEST_F(DeviceLifetimeTest, AFrameHeaderClaimingMoreThanThePoolCanPlayIsDroppedAtOnce)
{
    // Nearly the 4 096 000-byte play pool: only the rest of the stream could ever complete such a frame.
    ExpectNoFreezeBehindStrayHeaders(4000000);
}

TEST_F(DeviceLifetimeTest, AFrameHeaderClaimingLessThanThePoolTakesIsSkippedAtTheNextFrame)
{
    // Under the largest frame the play pool takes (half of it), far more than the frames before the next
    // key frame: waiting for its payload would swallow them.
    ExpectNoFreezeBehindStrayHeaders(1000000);
}

// What a host may hand over is what the engine says it offers; nothing else is stored.
TEST_F(DeviceLifetimeTest, VendorsNotOfferedAreRefused)
{
    const int offered = Olvar_Client_GetVendorCap();
    // The own devices' bit covers their later models, 8 and 9.
    const auto expected = [&](int vendor) {
        const int bit = vendor == DeviceVendor_Yadrel || vendor == DeviceVendor_Yadrel_Harlo ? 0 : vendor;
        return vendor >= 0 && vendor <= DeviceVendor_Yadrel_Harlo && (offered >> bit) & 1;
    };
    for (int vendor = -1; vendor <= DeviceVendor_Yadrel_Harlo + 1; ++vendor) {
        const std::string address = "127.0.1." + std::to_string(vendor + 2);
        const int byIP = Olvar_Client_AddDeviceByIP(address.c_str(), 9000, "admin", "pw", vendor,
                                                    ("ip" + std::to_string(vendor + 1)).c_str(), 0);
        const int byID =
            Olvar_Client_AddDeviceByID(("SN" + std::to_string(vendor + 1) + "_00:11").c_str(), "admin", "pw",
                                       vendor, ("id" + std::to_string(vendor + 1)).c_str(), 0);
        if (expected(vendor)) {
            EXPECT_GT(byIP, 0) << "vendor " << vendor;
            EXPECT_GT(byID, 0) << "vendor " << vendor;
        } else {
            EXPECT_EQ(byIP, OLVAR_CLIENT_ERROR_PARAM) << "vendor " << vendor;
            EXPECT_EQ(byID, OLVAR_CLIENT_ERROR_PARAM) << "vendor " << vendor;
        }
    }
    EXPECT_EQ(expected(DeviceVendor_HH), false);
}

// The capture, download and record folders are checked alike: a refused folder leaves the one before.
TEST_F(DeviceLifetimeTest, SystemOrRelativeFoldersAreRefusedForCapturesDownloadsAndRecordings)
{
    struct Folder
    {
        const char* what;
        std::function<bool(const char*)> set;
        std::function<QString()> get;
    };
    const std::vector<Folder> folders = {
        {"capture", [](const char* p) { return Olvar_Client_SetCapturePath(p) == 1; },
         [] {
             char path[512] = {};
             Olvar_Client_GetCapturePath(path, sizeof path);
             return QString::fromLocal8Bit(path);
         }},
        {"download", [](const char* p) { return Olvar_Client_SetDownloadPath(p) == 1; },
         [] {
             char path[512] = {};
             Olvar_Client_GetDownloadPath(path, sizeof path);
             return QString::fromUtf8(path);
         }},
        {"record",
         [](const char* p) {
             char path[PATH_MAX] = {};
             std::strncpy(path, p, sizeof path - 1);
             return Olvar_Client_RecordPath(path, true) == 1;
         },
         [] {
             char path[PATH_MAX] = {};
             Olvar_Client_RecordPath(path, false);
             return QString::fromLocal8Bit(path);
         }},
    };
    ASSERT_TRUE(QFile::link("/etc", home() + "/etc-link"));
    const QByteArray link = (home() + "/etc-link/shots").toLocal8Bit();
    const QByteArray kept = (home() + "/kept here").toLocal8Bit();
    for (const Folder& folder : folders) {
        ASSERT_TRUE(folder.set(kept.constData())) << folder.what;
        for (const char* refused :
             {"", "pictures", "./pictures", "/", "/etc", "/usr/share/pictures", "/proc/self", "/sys/x",
              "/dev/shm", "/home/../etc/x", "//", "/var/log", link.constData()})
            EXPECT_FALSE(folder.set(refused)) << folder.what << " \"" << refused << '"';
        EXPECT_EQ(folder.get(), QString::fromLocal8Bit(kept)) << folder.what << ": the one before stays";
        for (const char* accepted : {"/tmp/shots", "/media/disk/shots", "/home/someone/Pictures"})
            EXPECT_TRUE(folder.set(accepted)) << folder.what << ' ' << accepted;
    }
}

} // namespace
