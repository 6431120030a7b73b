/*
 * Drives the engine's exported live-view calls the way a host program does, against simulated
 * devices, and checks both the returned codes and the events that follow. Many calls merely accept
 * a request, with the outcome arriving later in the fixture's event log, so the tests issue a
 * call, wait for its event or for a polled state, and then compare. The fixtures build on one
 * another: the engine is started, the administrator is logged in, and for the device tests a
 * two-channel camera and one play window are added. A window has to be created before a preview is
 * opened in it, and a picture has to be decoded before its size, a snapshot or a recording can be
 * checked.
 */
#include "DeviceTestKit.h"
#include "ExportsFixture.h"
#include "FfProbe.h"
#include "WaitFor.h"
#include "handler/CMonitorHandle.h"
#include "store/CDataCenter.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Window 2 and channel 1 differ from each other and from zero, so an event or query that swaps the
// two, or leaves one unset, fails the comparisons below.
constexpr int kLiveWnd = 2;
constexpr int kLiveChannel = 1;
// This size is given to the channel under test and differs from the 176x144 that the other channel
// delivers, so the size of a picture tells which channel it came from.
constexpr int kWidth = 352;
constexpr int kHeight = 288;

// Width and height of a BMP file; zeros when it is none.
std::pair<int32_t, int32_t> BitmapSize(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {0, 0};
    // The first 26 bytes of a BMP reach just to the end of the height: a 14-byte file header, the
    // 4-byte size of the info header, the width at offset 18 and the height at offset 22.
    const QByteArray head = file.read(26);
    if (head.size() < 26 || !head.startsWith("BM"))
        return {0, 0};
    int32_t width = 0, height = 0;
    // The fields are copied bytewise because they need not be aligned in the buffer. BMP stores
    // them little-endian, so the plain copy relies on a little-endian host.
    std::memcpy(&width, head.constData() + 18, sizeof width);
    std::memcpy(&height, head.constData() + 22, sizeof height);
    // A BMP whose rows run from top to bottom stores a negative height, so the sign is dropped
    // before sizes are compared.
    return {width, std::abs(height)};
}

// The files below a folder and their sizes.
std::vector<QFileInfo> FilesBelow(const QString& folder)
{
    std::vector<QFileInfo> out;
    // A folder that does not exist yet gives an empty list, which lets callers poll for a
    // recording before the engine has created its folder. The order of the entries is not defined.
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        out.push_back(QFileInfo(it.next()));
    return out;
}

class LiveViewExportTest : public ExportsFixture
{
protected:
    // The base part comes first because the login needs the running engine it starts. Derived
    // fixtures call this one in turn before they add devices, since devices belong to the
    // logged-in user.
    void SetUp() override
    {
        ExportsFixture::SetUp();
        LoginAdmin();
    }
};

TEST_F(LiveViewExportTest, TourProjectsAreKeptAndATourRunsUntilStopped)
{
    Olvar_ProjectInfo project{};
    // Fills the name to its last byte and leaves no terminator. The text read back must be one
    // character shorter, 63 of them, because the engine has to make room for the terminator.
    std::memset(project.name, 't', sizeof project.name);
    project.nStayTime = 1;
    project.nWindowMode = 4;
    // This test adds no device 4242. The project must keep the id as given, and the tour further
    // down must still start and change the window split.
    project.videoList[0] = {1, 4242, 0, StreamType_Main};
    ASSERT_EQ(Olvar_Client_AppendTourProject(&project), 1);
    EXPECT_GT(project.id, 0);
    EXPECT_EQ(Olvar_Client_GetTourProjectsCount(), 1);
    Olvar_ProjectInfo read{};
    ASSERT_EQ(Olvar_Client_GetTourProject(project.id, &read), 1);
    EXPECT_EQ(std::string(read.name), std::string(63, 't')) << "an unterminated name is cut to its field";
    EXPECT_EQ(read.videoList[0].lDevID, 4242);
    EXPECT_EQ(Olvar_Client_GetFirstTourProject(&read), 1);
    // The list holds one project, so the walk ends at its second step with an error code rather
    // than by starting over.
    EXPECT_EQ(Olvar_Client_GetNextTourProject(&read), OLVAR_CLIENT_ERROR_NOT_EXIST);
    read.nStayTime = 2;
    EXPECT_EQ(Olvar_Client_EditTourProject(project.id, &read), 1);
    ASSERT_EQ(Olvar_Client_GetTourProject(project.id, &read), 1);
    EXPECT_EQ(read.nStayTime, 2);

    EXPECT_FALSE(Olvar_Client_IsTouring());
    EXPECT_EQ(Olvar_Client_StartTour(0), 1);
    EXPECT_TRUE(Olvar_Client_IsTouring());
    // The tour flag is set as soon as the start call returns, but the split change is reported
    // later, so it is waited for before the tour is stopped.
    ASSERT_TRUE(WaitEvent(Msg_VideoWindowControl, VideoWindowControlEvent_ChangeSplit));
    EXPECT_EQ(Olvar_Client_StopTour(), 1);
    EXPECT_FALSE(Olvar_Client_IsTouring());

    EXPECT_EQ(Olvar_Client_RemoveTourProject(project.id), 1);
    // The two lookups answer a missing project differently: a get by id returns 0, while the start
    // of a walk over an empty list returns the not-exist code.
    EXPECT_EQ(Olvar_Client_GetTourProject(project.id, &read), 0);
    EXPECT_EQ(Olvar_Client_GetFirstTourProject(&read), OLVAR_CLIENT_ERROR_NOT_EXIST);
}

TEST_F(LiveViewExportTest, PathsAreKeptAndCutToTheCallersBuffer)
{
    EXPECT_EQ(Olvar_Client_SetCapturePath("/pictures/here"), 1);
    char buffer[8];
    // The size passed counts the terminator, so 5 leaves room for four characters and
    // "/pictures/here" comes back as "/pic". A cut path still counts as success.
    ASSERT_EQ(Olvar_Client_GetCapturePath(buffer, 5), 1);
    EXPECT_STREQ(buffer, "/pic");
    char record[260];
    std::strcpy(record, "/records");
    // One call both stores and reads the folder, depending on its flag. The buffer is cleared in
    // between, so the text compared at the end can only have come from the engine.
    EXPECT_EQ(Olvar_Client_RecordPath(record, true), 1);
    std::memset(record, 0, sizeof record);
    EXPECT_EQ(Olvar_Client_RecordPath(record, false), 1);
    EXPECT_STREQ(record, "/records");
}

TEST_F(LiveViewExportTest, BadInputIsRefusedWithItsCode)
{
    // The calls in the table capture these variables by reference, so they must be declared before
    // the table and outlive it.
    int device = 0, channel = 0, width = 0;
    char empty[1] = {0};
    const std::string overlong(8192, 'p');
    struct Case
    {
        const char* what;
        std::function<int()> call;
        int expected;
    };
    // The codes are not uniform, and hosts depend on them as they are. Some calls refuse with an
    // error code, some with 0, and a few accept a window that does not exist and return 1, such as
    // stopping window -5. A result of 1 therefore does not prove that anything happened.
    const std::vector<Case> cases = {
        {"negative window", [] { return Olvar_Client_CreatePlayWindow(-1, 0, 0); }, OLVAR_CLIENT_ERROR_PARAM},
        {"live window past 255", [] { return Olvar_Client_CreatePlayWindow(256, 0, 0); },
         OLVAR_CLIENT_ERROR_PARAM},
        {"other type", [] { return Olvar_Client_CreatePlayWindow(3, 0, 7); }, 0},
        {"unknown window", [&] { return Olvar_Client_GetWndChannelInfo(999, &device, &channel); },
         OLVAR_CLIENT_ERROR_NO_WINDOW},
        {"negative window info", [&] { return Olvar_Client_GetWndChannelInfo(-1, &device, &channel); },
         OLVAR_CLIENT_ERROR_NO_WINDOW},
        {"null device out", [&] { return Olvar_Client_GetWndChannelInfo(0, nullptr, &channel); },
         OLVAR_CLIENT_ERROR_PARAM},
        {"null size", [&] { return Olvar_Client_GetVideoSize(0, &width, nullptr); },
         OLVAR_CLIENT_ERROR_PARAM},
        {"unknown window size", [&] { return Olvar_Client_GetVideoSize(999, &width, &width); }, 0},
        {"preview into no window", [] { return Olvar_Client_StartPreview(1, 999, 0, 0, false); }, 1},
        {"stop no window", [] { return Olvar_Client_StopPreviewByWnd(-5); }, 1},
        {"overlong capture path", [&] { return Olvar_Client_CaptureByChannel(1, 0, 0, overlong.c_str()); },
         OLVAR_CLIENT_ERROR_PARAM},
        {"null capture folder", [] { return Olvar_Client_SetCapturePath(nullptr); },
         OLVAR_CLIENT_ERROR_PARAM},
        {"null capture buffer", [] { return Olvar_Client_GetCapturePath(nullptr, 8); },
         OLVAR_CLIENT_ERROR_PARAM},
        {"empty capture buffer", [&] { return Olvar_Client_GetCapturePath(empty, 0); },
         OLVAR_CLIENT_ERROR_PARAM},
        {"capture records", [] { return Olvar_Client_SaveCaptureInfo(nullptr); },
         OLVAR_CLIENT_ERROR_NOT_SUPPORT},
        {"capture query", [] { return Olvar_Client_QueryCaptureInfo(0, 1, nullptr, nullptr); },
         OLVAR_CLIENT_ERROR_NOT_SUPPORT},
        {"null record folder", [] { return Olvar_Client_RecordPath(nullptr, true); }, 0},
        {"empty record folder", [&] { return Olvar_Client_RecordPath(empty, true); }, 0},
        {"record no window", [] { return Olvar_Client_StartManualRecord(999, 0, nullptr); },
         OLVAR_CLIENT_ERROR_NO_WINDOW},
        {"record nothing playing", [] { return Olvar_Client_StartManualRecord(-1, 0, nullptr); }, 1},
        {"null colour out", [] { return Olvar_Client_GetColorInfo(0, nullptr); }, 0},
        {"null colour", [] { return Olvar_Client_SetColorInfo(999, nullptr); }, 0},
        {"null tour out", [] { return Olvar_Client_GetFirstTourProject(nullptr); }, OLVAR_CLIENT_ERROR_PARAM},
        {"null tour", [] { return Olvar_Client_AppendTourProject(nullptr); }, OLVAR_CLIENT_ERROR_PARAM},
        {"null tour edit", [] { return Olvar_Client_EditTourProject(1, nullptr); }, OLVAR_CLIENT_ERROR_PARAM},
        {"null view out", [] { return Olvar_Client_GetViewProject(1, nullptr); }, OLVAR_CLIENT_ERROR_PARAM},
        {"sound no window", [] { return Olvar_Client_OpenSound(999); }, 1},
    };
    // A mismatch is recorded under the row's name and the loop goes on, so one run reports every
    // row that differs.
    for (const Case& c : cases)
        EXPECT_EQ(c.call(), c.expected) << c.what;
    // The state queries have no error code: an unknown or negative window reads as false. They run
    // after the table, so they also show that its calls left no tour running.
    EXPECT_FALSE(Olvar_Client_IsWindowPlaying(-3));
    EXPECT_FALSE(Olvar_Client_isRecording(999));
    EXPECT_FALSE(Olvar_Client_isSounding(-1));
    EXPECT_FALSE(Olvar_Client_IsTouring());
}

// A host with one simulated device and a live window bound to no native window: the pictures are decoded
// without being drawn.
// A window counts as playing only while its open can still end in a picture: an open for a device not
// in the store fails, and one that comes while its device logs in is carried out, or fails, with that
// login.
TEST_F(LiveViewExportTest, APreviewOfAnUnknownOrLoggingInDeviceEndsWithItsLogin)
{
    // The log keeps growing through the test, so an event is matched by device as well as by
    // window, which these events carry in value2. Matching the window alone would take an earlier
    // case's event for the current one.
    const auto closedVideo = [&](int32_t device) {
        for (const Event& e : Events(Msg_VideoWindowControl, VideoWindowControlEvent_CloseVideo))
            if (e.device == device && e.value2 == kLiveWnd)
                return true;
        return false;
    };
    const auto shown = [&](int32_t device) {
        for (const Event& e : Events(Msg_VideoWindowControl, VideoWindowControlEvent_ShowVideo))
            if (e.device == device && e.value2 == kLiveWnd)
                return true;
        return false;
    };
    ASSERT_EQ(Olvar_Client_CreatePlayWindow(kLiveWnd, 0, 0), 0);
    constexpr int32_t kUnknown = 4242;
    // The call returns 1 even for a device that is not in the store. The failure shows up as a
    // close event for that device and window, after which the window is free.
    EXPECT_EQ(Olvar_Client_StartPreview(kUnknown, kLiveWnd, 0, StreamType_Main, true), 1);
    ASSERT_TRUE(WaitFor([&] { return closedVideo(kUnknown); }));
    EXPECT_FALSE(Olvar_Client_IsWindowPlaying(kLiveWnd));

    struct Case
    {
        const char* what;
        const char* password;
        bool plays;
    };
    for (const Case& c :
         {Case{"a login that succeeds", "admin", true}, Case{"a refused login", "other", false}}) {
        const int32_t id = AddSimDevice(c.what, [&](int, DevsimDeviceConfig& config) {
            // The delayed reply holds the device in its logging-in state for about 1.5 seconds,
            // long enough for the poll below to see that state and for the preview to be issued
            // within it.
            config.loginReplyMs = 1500;
            config.accounts = {{"admin", c.password, DevsimAccount::Normal}};
        });
        ASSERT_GT(id, 0) << c.what;
        CMonitorHandle::Instance()->LoginDevice(uint32_t(id));
        // The preview has to arrive while the login is under way. Without this wait it could come
        // before the login has begun, and another path would be tested.
        ASSERT_TRUE(WaitFor([&] {
            return CDataCenter::Instance()->GetDevStatus(uint32_t(id)) == Dev_Logining;
        })) << c.what;
        EXPECT_EQ(Olvar_Client_StartPreview(id, kLiveWnd, 0, StreamType_Main, true), 1);
        // Expected in both cases, even for the login that will be refused: the outcome is still
        // open, so the window counts as playing until the login has ended.
        EXPECT_TRUE(Olvar_Client_IsWindowPlaying(kLiveWnd)) << c.what;
        // Waits for either outcome, so the refused login does not have to run into the time limit.
        // The checks that follow tell which of the two it was.
        ASSERT_TRUE(WaitFor([&] { return shown(id) || closedVideo(id); }, std::chrono::seconds(30)))
            << c.what;
        EXPECT_EQ(shown(id), c.plays) << c.what;
        EXPECT_EQ(Olvar_Client_IsWindowPlaying(kLiveWnd), c.plays) << c.what;
        // Both cases use the same window, so it is released and the device removed before the next
        // round.
        Olvar_Client_StopPreviewByWnd(kLiveWnd);
        ASSERT_GE(Olvar_Client_RemoveDevice(id), 0);
    }
}

// Opens issued at once on devices that wait in the login queue, just added behind others or loaded with
// the user: each window shows its pictures, or reports its failure and is free again.
TEST_F(LiveViewExportTest, OpensOfDevicesQueuedForTheirLoginShowOrFail)
{
    constexpr int kDevices = 4;
    constexpr int kRefused = 3;
    m_sim = StartDevSim(kDevices, [](int i, DevsimDeviceConfig& config) {
        config.loginReplyMs = 300;
        if (i == kRefused)
            config.accounts = {{"admin", "other", DevsimAccount::Normal}};
    });
    ASSERT_TRUE(m_sim);
    std::vector<int32_t> ids;
    // Looks only at events logged after the first `before` of their kind. The log carries on
    // across the engine restart, so without this offset the first round's events would satisfy the
    // second. The offset is clamped to the list's size to keep the start iterator within range.
    const auto ended = [&](int32_t kind, int32_t event, int wnd, std::size_t before) {
        const std::vector<Event> events = Events(kind, event);
        return std::any_of(events.begin() + std::ptrdiff_t(std::min(before, events.size())), events.end(),
                           [&](const Event& e) { return e.device == ids[wnd] && e.value2 == wnd; });
    };
    // The fatal assertions used in here need a function that returns void, and they leave this
    // lambda alone, not the test around it.
    const auto openAll = [&](const char* what, const std::function<void(int)>& beforeOpen) {
        const std::size_t shownBefore =
            Events(Msg_VideoWindowControl, VideoWindowControlEvent_ShowVideo).size();
        const std::size_t closedBefore =
            Events(Msg_VideoWindowControl, VideoWindowControlEvent_CloseVideo).size();
        // Every open is issued before any result is awaited. Waiting inside this loop would let
        // each device finish its login before the next open, and no queue would build up.
        for (int wnd = 0; wnd < kDevices; ++wnd) {
            ASSERT_EQ(Olvar_Client_CreatePlayWindow(wnd, 0, 0), 0) << what;
            beforeOpen(wnd);
            EXPECT_EQ(Olvar_Client_StartPreview(ids[wnd], wnd, 0, StreamType_Main, true), 1) << what;
        }
        const auto shown = [&](int wnd) {
            return ended(Msg_VideoWindowControl, VideoWindowControlEvent_ShowVideo, wnd, shownBefore);
        };
        const auto failed = [&](int wnd) {
            return ended(Msg_VideoWindowControl, VideoWindowControlEvent_CloseVideo, wnd, closedBefore);
        };
        for (int wnd = 0; wnd < kDevices; ++wnd) {
            ASSERT_TRUE(WaitFor([&] { return shown(wnd) || failed(wnd); }, std::chrono::seconds(60)))
                << what << ": window " << wnd << " neither shows nor fails";
            // The last device accepts a different password, so its window must report a close and
            // be free again while the other three play.
            const bool plays = wnd != kRefused;
            EXPECT_EQ(shown(wnd), plays) << what << ": window " << wnd;
            EXPECT_EQ(Olvar_Client_IsWindowPlaying(wnd), plays) << what << ": window " << wnd;
            if (plays) {
                // The show event does not yet mean that a picture was decoded, so the size is
                // polled until both dimensions are positive.
                EXPECT_TRUE(WaitFor([&] {
                    int width = 0, height = 0;
                    return Olvar_Client_GetVideoSize(wnd, &width, &height) && width > 0 && height > 0;
                })) << what
                    << ": window " << wnd << " shows no picture";
            }
        }
    };

    openAll("just added", [&](int wnd) {
        // Devices are added in window order, each right before its open, so ids[wnd] exists by the
        // time the preview uses it and its index matches the window, the simulated device and the
        // configuration that refuses the login.
        ids.push_back(AddDeviceByInterface(*m_sim, wnd, QByteArray::number(wnd).constData()));
        ASSERT_GT(ids.back(), 0);
    });
    // The second round uses the ids of the first, so they must survive the restart. The windows
    // belong to the ended engine and are created again inside the helper, while the devices come
    // back with the user's data.
    RestartEngine();
    LoginAdmin();
    openAll("stored, right after the user's login", [](int) {});
}

// Adds a camera with two channels and an empty play window. The device id is shared by the helpers
// below, which count this device's events and ignore those of others.
class LiveViewDeviceTest : public LiveViewExportTest
{
protected:
    void SetUp() override
    {
        LiveViewExportTest::SetUp();
        // Text and records behind an event are readable only during the callback, so keeping them
        // has to be requested before the first such event can occur.
        KeepText(Msg_VideoWindowControl, VideoWindowControlEvent_Caputure);
        KeepPayload(Msg_VideoWindowControl, VideoWindowControlEvent_GetRemoveViewLogInfo,
                    sizeof(Olvar_ViewProjectInfo));
        m_id = AddSimDevice("cam", [](int, DevsimDeviceConfig& c) {
            // The list is resized first so that index 1 exists when its picture size is set.
            // Channel 0 keeps the simulator's default size.
            c.channels.assign(2, DevsimChannel{});
            c.channels[kLiveChannel].mainWidth = kWidth;
            c.channels[kLiveChannel].mainHeight = kHeight;
        });
        ASSERT_GT(m_id, 0);
        ASSERT_EQ(Olvar_Client_CreatePlayWindow(kLiveWnd, 0, 0), 0);
    }

    // Returns a running total rather than a flag: callers note it before an open and wait for it
    // to grow, which tells a new show event from an earlier one in the same window.
    std::size_t Shown(int wnd)
    {
        std::size_t n = 0;
        for (const Event& e : Events(Msg_VideoWindowControl, VideoWindowControlEvent_ShowVideo))
            n += e.device == m_id && e.value2 == wnd;
        return n;
    }

    std::size_t Connected()
    {
        std::size_t n = 0;
        // Connect events with a negative value2 are left out, so they do not make the helper below
        // open the window a second time.
        for (const Event& e : Events(Msg_DeviceControl, DeviceControlEvent_Connect))
            n += e.device == m_id && e.value2 >= 0;
        return n;
    }

    // Opens the channel in the window as the desktop program does: an open that had to log the device in
    // first ends with the connect event, on which the host opens the window again. True once it shows.
    bool Show(int wnd, int channel)
    {
        // Both totals are taken before the call, since an event may arrive before the call
        // returns. Starting from 0 and 0, a login raises the connected total to 1 while shown
        // stays 0, so the window is opened again and the last wait ends when shown reaches 1. If
        // the first open shows at once, the second is skipped and the last wait succeeds
        // immediately.
        const std::size_t shown = Shown(wnd);
        const std::size_t connected = Connected();
        EXPECT_EQ(Olvar_Client_StartPreview(m_id, wnd, channel, StreamType_Main, true), 1);
        if (!WaitFor([&] { return Shown(wnd) > shown || Connected() > connected; }))
            return false;
        if (Shown(wnd) == shown) {
            EXPECT_EQ(Olvar_Client_StartPreview(m_id, wnd, channel, StreamType_Main, true), 1);
        }
        return WaitFor([&] { return Shown(wnd) > shown; });
    }

    // True once the window has decoded a picture of the channel's size.
    bool Decoding(int wnd)
    {
        // Compares with the size of channel 1, so this is true only for a window that shows that
        // channel; channel 0 delivers 176x144 and would run into the time limit.
        return WaitFor([&] {
            int width = 0, height = 0;
            return Olvar_Client_GetVideoSize(wnd, &width, &height) && width == kWidth && height == kHeight;
        });
    }

    int32_t m_id = 0;
};

TEST_F(LiveViewDeviceTest, APreviewOpensOnceTheDeviceIsConnectedAndStopsByWindowOrByChannel)
{
    EXPECT_FALSE(Olvar_Client_IsWindowPlaying(kLiveWnd));
    int device = -1, channel = -1;
    // An existing window that plays nothing returns 0 here, unlike an unknown window, which is
    // refused with the no-window code.
    EXPECT_EQ(Olvar_Client_GetWndChannelInfo(kLiveWnd, &device, &channel), 0);

    ASSERT_TRUE(Show(kLiveWnd, kLiveChannel));
    EXPECT_TRUE(Olvar_Client_IsWindowPlaying(kLiveWnd));
    EXPECT_EQ(Olvar_Client_GetWndChannelInfo(kLiveWnd, &device, &channel), 1);
    EXPECT_EQ(device, m_id);
    EXPECT_EQ(channel, kLiveChannel);
    const Event opened = Events(Msg_ChannelControl, ChannelControlEvent_Connect).back();
    EXPECT_EQ(opened.device, m_id);
    EXPECT_EQ(opened.value1, kLiveChannel);
    EXPECT_EQ(opened.value2, StreamType_Main);
    EXPECT_EQ(opened.value3, 0u) << "opened";
    const Event shown = Events(Msg_VideoWindowControl, VideoWindowControlEvent_ShowVideo).back();
    EXPECT_EQ(shown.value1, kLiveChannel);
    EXPECT_TRUE(Decoding(kLiveWnd));

    EXPECT_EQ(Olvar_Client_StopPreviewByWnd(kLiveWnd), 1);
    EXPECT_FALSE(Olvar_Client_IsWindowPlaying(kLiveWnd)) << "the window is free at once";
    // The window is free when the stop call returns, but the close and disconnect events follow on
    // their own, so they are awaited before the log is read.
    ASSERT_TRUE(WaitEvent(Msg_VideoWindowControl, VideoWindowControlEvent_CloseVideo));
    ASSERT_TRUE(WaitEvent(Msg_ChannelControl, ChannelControlEvent_DisConnect));
    const Event closed = Events(Msg_VideoWindowControl, VideoWindowControlEvent_CloseVideo).back();
    EXPECT_EQ(closed.device, m_id);
    EXPECT_EQ(closed.value1, kLiveChannel);
    EXPECT_EQ(closed.value2, kLiveWnd);

    // The device is connected now: the window opens at the first call.
    const std::size_t shownBefore = Shown(kLiveWnd);
    EXPECT_EQ(Olvar_Client_StartPreview(m_id, kLiveWnd, kLiveChannel, StreamType_Main, true), 1);
    ASSERT_TRUE(WaitFor([&] { return Shown(kLiveWnd) > shownBefore; }));
    EXPECT_EQ(Olvar_Client_StopPreview(m_id, kLiveChannel), 1);
    // The first stop already left one close event in the log, so the wait asks for two. Waiting
    // for one would succeed at once, before the stop by channel had been reported.
    ASSERT_TRUE(WaitEvent(Msg_VideoWindowControl, VideoWindowControlEvent_CloseVideo, 2));
    EXPECT_EQ(Events(Msg_VideoWindowControl, VideoWindowControlEvent_CloseVideo).back().value2, kLiveWnd);
    EXPECT_FALSE(Olvar_Client_IsWindowPlaying(kLiveWnd));
}

TEST_F(LiveViewDeviceTest, SnapshotsAreBitmapsOfThePictureSize)
{
    const QString folder = home() + "/shots";
    ASSERT_EQ(Olvar_Client_SetCapturePath(folder.toLocal8Bit().constData()), 1);
    EXPECT_EQ(Olvar_Client_CaptureByWnd(kLiveWnd, PictureFormat_BMP, nullptr), 0)
        << "nothing plays there yet";
    ASSERT_TRUE(Show(kLiveWnd, kLiveChannel));
    ASSERT_TRUE(Decoding(kLiveWnd));

    // A picture into the capture folder is reported with its path.
    EXPECT_EQ(Olvar_Client_CaptureByWnd(kLiveWnd, PictureFormat_BMP, nullptr), 1);
    Event taken{};
    ASSERT_TRUE(NextEvent(Msg_VideoWindowControl, VideoWindowControlEvent_Caputure, 0, taken));
    EXPECT_EQ(taken.device, m_id);
    EXPECT_EQ(taken.value1, kLiveChannel);
    EXPECT_EQ(taken.value2, kLiveWnd);
    const QString reported = QString::fromLocal8Bit(taken.text.c_str());
    EXPECT_TRUE(reported.startsWith(folder + "/")) << reported.toStdString();
    EXPECT_EQ(BitmapSize(reported), std::make_pair(kWidth, kHeight));

    // A picture to a path the host names lands there.
    const QString named = home() + "/named/window.bmp";
    EXPECT_EQ(Olvar_Client_CaptureByWnd(kLiveWnd, PictureFormat_BMP, named.toLocal8Bit().constData()), 1);
    // The call returns before the file is sure to be complete, so the file is polled. A missing
    // file or a short header reads as 0x0 and keeps the wait going.
    EXPECT_TRUE(WaitFor([&] { return BitmapSize(named) == std::make_pair(kWidth, kHeight); }));

    // A channel that no window shows is opened for the picture alone.
    const QString other = home() + "/named/channel0.bmp";
    EXPECT_EQ(Olvar_Client_CaptureByChannel(m_id, 0, PictureFormat_BMP, other.toLocal8Bit().constData()), 1);
    // The expected size is that of channel 0. A picture taken from the window, which shows channel
    // 1, would be 352x288 and fail.
    EXPECT_TRUE(WaitFor([&] { return BitmapSize(other) == std::make_pair(176, 144); }));
}

TEST_F(LiveViewDeviceTest, AManualRecordingLandsInTheWindowsFolderAndIsIndexedWhenStopped)
{
    const QString folder = home() + "/records";
    const QByteArray path = folder.toLocal8Bit();
    ASSERT_TRUE(Show(kLiveWnd, kLiveChannel));
    ASSERT_TRUE(Decoding(kLiveWnd));

    ASSERT_EQ(Olvar_Client_StartManualRecord(kLiveWnd, RecordFormat_H264, path.constData()), 1);
    // The window counts as recording once the engine has answered; a second start is then refused.
    ASSERT_TRUE(WaitFor([&] {
        // The start call itself serves as the poll. The same folder was accepted a moment ago, so
        // the parameter error now stems from the running recording and not from the path.
        return Olvar_Client_StartManualRecord(kLiveWnd, RecordFormat_H264, path.constData()) ==
               OLVAR_CLIENT_ERROR_PARAM;
    }));
    // Folders count windows from one: window 2 records into "3". The index of the stored record
    // stays zero-based and is compared with 2 below.
    const QString windowFolder = folder + "/" + QString::number(kLiveWnd + 1);
    ASSERT_TRUE(WaitFor([&] {
        const auto files = FilesBelow(windowFolder);
        // Exactly one file must have grown past its header before the recording is stopped;
        // otherwise there might be no pictures to index. The count is tested first, which guards
        // the access to the first entry.
        return files.size() == 1 && files[0].size() > kEmptyRecordBytes;
    }));

    EXPECT_EQ(Olvar_Client_StopManualRecord(kLiveWnd), 1);
    Olvar_RecordInfo found[2]{};
    int count = 0;
    ASSERT_TRUE(WaitFor([&] {
        // The count goes in as the capacity of the array and comes out as the number found. It is
        // set again for each try, because a try that found nothing would leave no capacity for the
        // next.
        count = 2;
        return Olvar_Client_QureyLocalRecordByChannel(m_id, kLiveChannel, 0, LLONG_MAX, 0, found, &count) ==
               1;
    }));
    ASSERT_EQ(count, 1);
    EXPECT_EQ(found[0].nType, kRecordTypeManual);
    EXPECT_EQ(found[0].nIndex, kLiveWnd);
    const QFileInfo file(QString::fromLocal8Bit(found[0].sFileName));
    EXPECT_EQ(file.absolutePath(), QFileInfo(windowFolder).absoluteFilePath());
    EXPECT_GT(file.size(), kEmptyRecordBytes);
    EXPECT_EQ(FilesBelow(folder).size(), 1u);
    // A real AVI of the camera's pictures, as long as the recording ran (from its first key frame).
    const ProbeResult probe = Probe(file.absoluteFilePath());
    // The stream checks depend on an external probe and are skipped when it did not run. The index
    // and file checks above hold either way.
    if (probe.bRan) {
        EXPECT_EQ(probe.codec, "h264");
        EXPECT_GT(probe.nFrames, 0);
        const double span = double(found[0].stEndTime - found[0].stBeginTime);
        EXPECT_GT(probe.fDuration, 0);
        // The limits are uneven because the file starts at a key frame and may be shorter than the
        // indexed time. For a span of 10, a duration from 7 to 11.5 passes.
        EXPECT_LE(probe.fDuration, span + 1.5);
        EXPECT_GE(probe.fDuration, span - 3);
    }
    EXPECT_EQ(Olvar_Client_StartManualRecord(kLiveWnd, RecordFormat_H264, path.constData()), 1)
        << "a stopped window may record again";
    EXPECT_EQ(Olvar_Client_StopManualRecord(-1), 1);
}

// A recording that is not going to happen is refused or reported failed, never answered as started.
TEST_F(LiveViewDeviceTest, AManualRecordingThatCannotRecordIsRefusedOrReportedFailed)
{
    // The missing picture is reported before the folder matters: the null folder passed here does
    // not change the code.
    EXPECT_EQ(Olvar_Client_StartManualRecord(kLiveWnd, RecordFormat_H264, nullptr),
              OLVAR_CLIENT_ERROR_NOTHING_PLAYING)
        << "the window plays nothing";
    ASSERT_TRUE(Show(kLiveWnd, kLiveChannel));
    ASSERT_TRUE(Decoding(kLiveWnd));
    for (const char* refused : {"/proc/self", "records", "/etc"})
        EXPECT_EQ(Olvar_Client_StartManualRecord(kLiveWnd, RecordFormat_H264, refused),
                  OLVAR_CLIENT_ERROR_PARAM)
            << refused;

    // A folder below a file passes every check but holds no recording.
    const QString blocker = home() + "/not-a-folder";
    // Creates an empty regular file. No folder can be made below it, so the recording fails only
    // when the engine tries to open its file, after the start call has returned 1.
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QByteArray path = (blocker + "/records").toLocal8Bit();
    ASSERT_EQ(Olvar_Client_StartManualRecord(kLiveWnd, RecordFormat_H264, path.constData()), 1);
    ASSERT_TRUE(WaitEvent(Msg_VideoWindowControl, VideoWindowControlEvent_RecordStart));
    const Event failed = Events(Msg_VideoWindowControl, VideoWindowControlEvent_RecordStart).front();
    EXPECT_EQ(failed.device, m_id);
    EXPECT_EQ(failed.value2, kLiveWnd);
    // Here 0 in value3 means that the recording did not start, whereas in the channel connect
    // event 0 stands for success. The meaning of the value fields depends on the event.
    EXPECT_EQ(failed.value3, 0u) << "not recording";
}

TEST_F(LiveViewDeviceTest, SoundAndColourFollowTheHostAndReportBack)
{
    ASSERT_TRUE(Show(kLiveWnd, kLiveChannel));
    ASSERT_TRUE(Decoding(kLiveWnd));

    EXPECT_EQ(Olvar_Client_OpenSound(kLiveWnd), 1);
    EXPECT_TRUE(Olvar_Client_isSounding(kLiveWnd));
    Event sound{};
    ASSERT_TRUE(NextEvent(Msg_VideoWindowControl, VideoWindowControlEvent_GetSoundState, 0, sound));
    EXPECT_EQ(sound.device, m_id);
    EXPECT_EQ(sound.value1, kLiveChannel);
    // In the sound event value2 holds the new state, 1 for on and 0 for off, and not the window as
    // in the show and close events.
    EXPECT_EQ(sound.value2, 1);
    // Closing with -1 names no window, yet it must silence the one that is sounding. The wait
    // below skips the first sound event so that it finds the one for switching off.
    EXPECT_EQ(Olvar_Client_CloseSound(-1), 1);
    EXPECT_FALSE(Olvar_Client_isSounding(kLiveWnd));
    ASSERT_TRUE(NextEvent(Msg_VideoWindowControl, VideoWindowControlEvent_GetSoundState, 1, sound));
    EXPECT_EQ(sound.value2, 0);

    Olvar_ColorInfo colour{};
    // The colour calls return 0 on success too, the same as for a null pointer, so the result says
    // nothing by itself and the values have to be compared.
    EXPECT_EQ(Olvar_Client_GetColorInfo(kLiveWnd, &colour), 0);
    EXPECT_EQ(colour.nBrightness, 64) << "the play library's middle value";
    // Four different values, in the order brightness, contrast, saturation, hue, so that two
    // swapped fields would show when they are read back.
    const Olvar_ColorInfo wanted{10, 20, 30, 40};
    EXPECT_EQ(Olvar_Client_SetColorInfo(kLiveWnd, &wanted), 0);
    Event adjusted{};
    ASSERT_TRUE(NextEvent(Msg_VideoWindowControl, VideoWindowControlEvent_GetVideoColor, 0, adjusted));
    EXPECT_EQ(adjusted.device, m_id);
    EXPECT_EQ(adjusted.value1, kLiveChannel);
    EXPECT_EQ(Olvar_Client_GetColorInfo(kLiveWnd, &colour), 0);
    EXPECT_EQ(colour.nBrightness, 10);
    EXPECT_EQ(colour.nContrast, 20);
    EXPECT_EQ(colour.nSatuation, 30);
    EXPECT_EQ(colour.nHue, 40);
}

TEST_F(LiveViewDeviceTest, AViewProjectKeepsWhatPlaysAndItsRemovalIsReported)
{
    EXPECT_EQ(Olvar_Client_CreateViewProject("wall", kLiveWnd, 2), OLVAR_CLIENT_ERROR_NOTHING_PLAYING);
    ASSERT_TRUE(Show(kLiveWnd, kLiveChannel));
    // Stores two windows starting at the live one, windows 2 and 3. Entry 0 therefore holds the
    // playing channel, and entry 1 is kept but marked as not valid.
    const int stored = Olvar_Client_CreateViewProject("wall", kLiveWnd, 2);
    ASSERT_EQ(stored, 1);
    // This range covers windows 0 to 3 and so includes the one that plays, which leaves the name
    // as the reason for the refusal.
    EXPECT_EQ(Olvar_Client_CreateViewProject("wall", 0, 4), OLVAR_CLIENT_ERROR_SAME_NAME);
    Olvar_ViewProjectInfo project{};
    ASSERT_EQ(Olvar_Client_GetFirstViewProject(&project), 1);
    EXPECT_STREQ(project.name, "wall");
    EXPECT_EQ(project.nCount, 2);
    EXPECT_EQ(project.videoList[0].bValid, 1);
    EXPECT_EQ(project.videoList[0].lDevID, m_id);
    EXPECT_EQ(project.videoList[0].nChannel, kLiveChannel);
    EXPECT_EQ(project.videoList[1].bValid, 0) << "the next window shows nothing";

    EXPECT_EQ(Olvar_Client_RemoveViewProject(project.id), 1);
    Event removed{};
    ASSERT_TRUE(NextEvent(Msg_VideoWindowControl, VideoWindowControlEvent_GetRemoveViewLogInfo, 0, removed));
    // The size is checked first because the copy below reads a whole record from the kept bytes.
    ASSERT_EQ(removed.payload.size(), sizeof(Olvar_ViewProjectInfo));
    Olvar_ViewProjectInfo gone{};
    std::memcpy(&gone, removed.payload.data(), sizeof gone);
    EXPECT_EQ(gone.id, project.id);
    EXPECT_STREQ(gone.name, "wall");
    EXPECT_EQ(Olvar_Client_GetViewProject(project.id, &project), 0);
    Olvar_Client_RemoveViewProject(project.id);
    EXPECT_EQ(Count(Msg_VideoWindowControl, VideoWindowControlEvent_GetRemoveViewLogInfo), 1)
        << "a project removed before is not reported again";
}

// An ONVIF camera's pictures are decoded like the own devices': its window reports the size of the
// stream it shows, and no size before it shows one.
TEST_F(LiveViewExportTest, AnOnvifWindowReportsTheSizeOfItsStream)
{
    constexpr int kSubWidth = 176;
    constexpr int kSubHeight = 144;
    m_sim = StartDevSim(1, [](int, DevsimDeviceConfig& c) {
        // The simulator has to speak the same vendor protocol that the device is added with
        // further down.
        c.vendorType = DeviceVendor_Onvif;
        c.channels.assign(1, DevsimChannel{});
        c.channels[0].mainWidth = kWidth;
        c.channels[0].mainHeight = kHeight;
        c.channels[0].subWidth = kSubWidth;
        c.channels[0].subHeight = kSubHeight;
    });
    ASSERT_TRUE(m_sim);
    const int32_t id = Olvar_Client_AddDeviceByIP(m_sim->DeviceAddress(0).c_str(), m_sim->DevicePort(0),
                                                  "admin", "admin", DeviceVendor_Onvif, "onvif", 0);
    ASSERT_GT(id, 0);
    ASSERT_TRUE(LoginThroughEngine(id));
    ASSERT_EQ(Olvar_Client_CreatePlayWindow(kLiveWnd, 0, 0), 0);

    struct Case
    {
        tagOlvar_StreamType stream;
        int width;
        int height;
    };
    for (const Case& c :
         {Case{StreamType_Main, kWidth, kHeight}, Case{StreamType_Extra, kSubWidth, kSubHeight}}) {
        int width = -1, height = -1;
        // Checked at the start of both rounds. In the second it also shows that stopping the main
        // stream made the window forget 352x288 at once, so the size seen later belongs to the
        // extra stream.
        EXPECT_EQ(Olvar_Client_GetVideoSize(kLiveWnd, &width, &height), 0) << "no picture yet";
        ASSERT_EQ(Olvar_Client_StartPreview(id, kLiveWnd, 0, c.stream, true), 1);
        // A failure here is not fatal, so the window is still stopped and the device removed.
        EXPECT_TRUE(WaitFor(
            [&] {
                return Olvar_Client_GetVideoSize(kLiveWnd, &width, &height) && width == c.width &&
                       height == c.height;
            },
            std::chrono::seconds(40)))
            << c.stream << ": " << width << "x" << height;
        Olvar_Client_StopPreviewByWnd(kLiveWnd);
    }
    EXPECT_GE(Olvar_Client_RemoveDevice(id), 0);
}

// An ONVIF recorder whose server ends one channel's RTSP session: that stream is opened again on its own,
// the other channel plays on, and the recorder is neither reported disconnected nor logged in again.
TEST_F(LiveViewExportTest, AnOnvifRecorderThatEndsOneStreamKeepsItsLoginAndItsOtherChannel)
{
    m_sim = StartDevSim(1, [](int, DevsimDeviceConfig& c) {
        c.vendorType = DeviceVendor_Onvif;
        c.channels.assign(2, DevsimChannel{});
        for (DevsimChannel& channel : c.channels) {
            channel.mainWidth = kWidth;
            channel.mainHeight = kHeight;
        }
    });
    ASSERT_TRUE(m_sim);
    const int32_t id = Olvar_Client_AddDeviceByIP(m_sim->DeviceAddress(0).c_str(), m_sim->DevicePort(0),
                                                  "admin", "admin", DeviceVendor_Onvif, "recorder", 0);
    ASSERT_GT(id, 0);
    ASSERT_TRUE(LoginThroughEngine(id));
    // Taken after the login has succeeded, so that any further login raises the number and is
    // caught at the end.
    const std::size_t logins = m_sim->LoginTimes(0).size();
    const auto plays = [&] {
        const std::vector<std::string> log = m_sim->RtspLog(0);
        return std::count(log.begin(), log.end(), std::string("PLAY"));
    };
    for (int channel = 0; channel < 2; ++channel) {
        // Window 2 shows channel 0 and window 3 shows channel 1, so both streams of the recorder
        // run at the same time.
        ASSERT_EQ(Olvar_Client_CreatePlayWindow(kLiveWnd + channel, 0, 0), 0);
        ASSERT_EQ(Olvar_Client_StartPreview(id, kLiveWnd + channel, channel, StreamType_Main, true), 1);
        EXPECT_TRUE(WaitFor(
            [&] {
                int width = 0, height = 0;
                return Olvar_Client_GetVideoSize(kLiveWnd + channel, &width, &height) && width == kWidth &&
                       height == kHeight;
            },
            std::chrono::seconds(40)))
            << "channel " << channel;
    }
    // One PLAY per channel is the baseline. After one session is ended, a total of exactly 3 means
    // that one stream was opened again; reopening both would lead to 4.
    ASSERT_EQ(plays(), 2);
    m_sim->EndRtspSessions(0, 0);
    EXPECT_TRUE(WaitFor([&] { return plays() == 3; }, std::chrono::seconds(40)))
        << "the ended stream is opened again";
    const std::vector<std::string> log = m_sim->RtspLog(0);
    EXPECT_EQ(std::count(log.begin(), log.end(), std::string("ENDED")), 1) << "the other stream plays on";
    EXPECT_EQ(m_sim->LoginTimes(0).size(), logins) << "not logged in again";
    // The loop passes when there are no disconnect events at all, and it tolerates those of other
    // devices.
    for (const Event& e : Events(Msg_DeviceControl, DeviceControlEvent_Disconnent))
        EXPECT_NE(e.device, id) << "not reported disconnected";
    EXPECT_TRUE(Olvar_Client_IsWindowPlaying(kLiveWnd));
    EXPECT_TRUE(Olvar_Client_IsWindowPlaying(kLiveWnd + 1));
    Olvar_Client_StopPreviewByWnd(kLiveWnd);
    Olvar_Client_StopPreviewByWnd(kLiveWnd + 1);
    EXPECT_GE(Olvar_Client_RemoveDevice(id), 0);
}

// A camera whose stream carries no frame: its window plays but has no picture to measure.
TEST_F(LiveViewExportTest, APlayingWindowWithoutAPictureReportsNoSize)
{
    const int32_t id =
        AddSimDevice("silent", [](int, DevsimDeviceConfig& c) { c.channels[0].silent = true; });
    ASSERT_GT(id, 0);
    ASSERT_TRUE(LoginThroughEngine(id));
    ASSERT_EQ(Olvar_Client_CreatePlayWindow(kLiveWnd, 0, 0), 0);
    ASSERT_EQ(Olvar_Client_StartPreview(id, kLiveWnd, 0, StreamType_Main, true), 1);
    // The show event arrives although the stream carries no frame, so it reports an opened stream
    // and not a decoded picture. This is why other tests poll the size after it.
    ASSERT_TRUE(WaitFor([&] {
        for (const Event& e : Events(Msg_VideoWindowControl, VideoWindowControlEvent_ShowVideo))
            if (e.device == id && e.value2 == kLiveWnd)
                return true;
        return false;
    }));
    EXPECT_TRUE(Olvar_Client_IsWindowPlaying(kLiveWnd));
    int width = -1, height = -1;
    EXPECT_EQ(Olvar_Client_GetVideoSize(kLiveWnd, &width, &height), 0) << width << "x" << height;
    Olvar_Client_StopPreviewByWnd(kLiveWnd);
}

} // namespace
