/*
 * Drives the engine's client interface through a full session and prints one line for each checked
 * result. Run() starts the engine, works through the devices if there are some, tries the cloud
 * account and shuts down; the failed steps are added up and returned. Most steps follow one
 * pattern: note the event count, make the call, then use WaitEvent() to look for the answer from
 * that count on, so an answer that arrives before the wait begins is still found. Wait() is also
 * where Qt events are processed and the live windows updated, so blocking without it would freeze
 * both.
 */
#include "CHostScenario.h"

#include "OlvarClient.h"
#include "OlvarConfigTypes.h"
#include "OlvarRemoteConfigDefine.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <thread>

namespace {

// Live windows are numbered up from 0, so this number stays clear of them for as many as 256 live
// windows.
constexpr int kPlaybackWindow = 256;
constexpr int kRecordMs = 2000;
constexpr int kPlaybackMs = 1500;
constexpr int kPollMs = 5;
constexpr int kFirmwareBytes = 64 * 1024;
constexpr int64_t kSearchSpanSeconds = 6 * 3600;
constexpr int kPtzUp = 0;
constexpr int kPtzStep = 4;
constexpr char kGroupName[] = "olvar_host";
constexpr char kMachineName[] = "olvar_host";
constexpr char kFirmwareMagic[] = "DEVSIMFW";

// Returns a temporary at most call sites, where constData() is valid only until the end of the
// full statement. A pointer needed for longer needs a named QByteArray, as in RecordAndCapture().
QByteArray Local(const QString& text)
{
    return text.toLocal8Bit();
}

int64_t Now()
{
    return QDateTime::currentSecsSinceEpoch();
}

} // namespace

CHostScenario::CHostScenario(const HostOptions& options, CHostEvents& events)
    : m_options(options), m_events(events), m_live(events)
{}

CHostScenario::~CHostScenario() = default;

// The value is only printed; ok alone decides whether the step counts as failed. It is returned so
// that a caller can skip what depends on the step.
bool CHostScenario::Step(const char* name, long long result, bool ok, const QString& note)
{
    std::printf("step %-34s -> %lld%s%s%s\n", name, result, ok ? "" : "  FAILED", note.isEmpty() ? "" : "  ",
                qPrintable(note));
    std::fflush(stdout);
    if (!ok)
        ++m_failures;
    return ok;
}

// Each round processes Qt events, updates the live windows and only then tests the condition, so
// the condition sees flags that are up to date. It is tested at least once, even with a limit of
// 0. A negative limit stands for the timeout from the options.
bool CHostScenario::Wait(const std::function<bool()>& condition, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    const int limit = timeoutMs < 0 ? m_options.timeoutSeconds * 1000 : timeoutMs;
    for (;;) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, kPollMs);
        m_live.Update();
        if (condition())
            return true;
        if (clock.elapsed() >= limit)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    }
}

// Each poll searches again from `from`, and the search does not stop at a match. A filter
// therefore runs many times on the same event, and a value it stores comes from the last event of
// this kind it was shown. Filters must bear being repeated.
bool CHostScenario::WaitEvent(int32_t kind, int32_t event, std::size_t from,
                              const std::function<bool(const HostEvent&)>& filter, int timeoutMs)
{
    return Wait(
        [&] {
            return !m_events
                        .Find(
                            [&](const HostEvent& e) {
                                return e.kind == kind && e.event == event && (!filter || filter(e));
                            },
                            from)
                        .empty();
        },
        timeoutMs);
}

// The condition is never true, so this lasts the full time while windows are still served. A
// negative time would turn into the options' timeout.
void CHostScenario::Pause(int ms)
{
    Wait([] { return false; }, ms);
}

QString CHostScenario::WorkPath(const QString& name) const
{
    const QString path = QDir(m_workDir).filePath(name);
    QDir().mkpath(path);
    return path;
}

// Looks only for a connection report in the history from `from` on; a later loss does not cancel
// it. A caller that needs a new connection has to pass a sequence number after the loss.
bool CHostScenario::Connected(int32_t device, std::size_t from) const
{
    return !m_events
                .Find(
                    [&](const HostEvent& e) {
                        return e.kind == Msg_DeviceControl && e.event == DeviceControlEvent_Connect &&
                               e.device == device && e.value2 > 0;
                    },
                    from)
                .empty();
}

int CHostScenario::Run()
{
    // Must live until Run() returns: its directory, the fallback work place, is deleted with it,
    // after Finish() has shut the engine down.
    QTemporaryDir temporary;
    m_workDir = m_options.workDir;
    if (m_workDir.isEmpty())
        m_workDir = temporary.path();
    Start();
    if (m_bStarted && !m_options.devices.empty())
        RunDevices();
    // Last: after a cloud account the local user's device store does not open again.
    if (m_bStarted)
        CloudLogin();
    Finish();
    return m_failures;
}

// With openFirst the windows are spread over all added devices, otherwise only over those that
// connected. The checks for empty lists matter because OpenLive() divides by the number of
// devices. Closing and removal run even when no device connected.
void CHostScenario::RunDevices()
{
    Login();
    AddDevices();
    // Windows opened before their device is connected are opened again on its connection.
    if (m_options.openFirst && !m_added.empty())
        OpenLive(m_added);
    WaitConnects();
    if (!m_options.openFirst && !m_devices.empty())
        OpenLive(m_devices);
    if (!m_devices.empty()) {
        WaitLive();
        if (m_options.scenario) {
            RecordAndCapture();
            SearchPlayDownload();
            Configure();
            PtzAndLog();
            ClockUpgradeReboot();
        } else {
            KeepLive();
        }
    }
    if (m_live.Count() > 0)
        CloseLive();
    LogOut();
}

void CHostScenario::Start()
{
    // The engine gets m_events as the user pointer that OnEvent() casts back, so that object must
    // outlive the engine's use of it. Only this step decides whether the session goes on; the two
    // capability checks below merely count as failures.
    const int init = Olvar_Client_Init(nullptr, &CHostEvents::OnEvent, &m_events, OlvarClientType_Korvi);
    m_bStarted = Step("Olvar_Client_Init", init, init == 0);
    const int vendors = Olvar_Client_GetVendorCap();
    Step("Olvar_Client_GetVendorCap", vendors, vendors > 0);
    const int platforms = Olvar_Client_GetPlatformCap();
    Step("Olvar_Client_GetPlatformCap", platforms, platforms > 0);
}

void CHostScenario::CloudLogin()
{
    if (!m_options.cloudAddress.isEmpty()) {
        // Taken before the login call, since the event that ends the loading could come before the
        // call returns.
        const std::size_t from = m_events.Size();
        const int login = Olvar_Client_UserLogin(Local(m_options.cloudUser).constData(),
                                                 Local(m_options.cloudPassword).constData(), Account_Cloud,
                                                 Local(m_options.cloudAddress).constData());
        if (Step("Olvar_Client_UserLogin (cloud)", login, login == 1)) {
            const bool loaded =
                WaitEvent(Msg_VideoWindowControl, VideoWindowControlEvent_GetLoginLogInfo, from);
            Step("cloud account's data loaded", loaded, loaded);
            Olvar_UserInfo user{};
            const int got = Olvar_Client_GetLoginedUser(&user);
            Step("Olvar_Client_GetLoginedUser", got, got == 1 && user.accountType == Account_Cloud,
                 QStringLiteral("account type %1").arg(user.accountType));
        }
    }
}

void CHostScenario::Login()
{
    // A failed login is counted but does not end the run; the device steps after it are tried all
    // the same and report their own results.
    const std::size_t from = m_events.Size();
    const int login = Olvar_Client_UserLogin(Local(m_options.user).constData(),
                                             Local(m_options.password).constData(), Account_Local, nullptr);
    if (Step("Olvar_Client_UserLogin (local)", login, login == 1)) {
        const bool loaded = WaitEvent(Msg_VideoWindowControl, VideoWindowControlEvent_GetLoginLogInfo, from);
        Step("user's data loaded", loaded, loaded);
    }
}

void CHostScenario::AddDevices()
{
    m_group = Olvar_Client_AddGroup(kGroupName);
    if (m_group <= 0) {
        // Kept from an earlier run.
        std::vector<Olvar_DeviceGroupInfo> groups(256);
        // Passed in as the room in the array. The loop checks the array's size as well, so a count
        // that came back larger could not lead past the end.
        int count = int(groups.size());
        Olvar_Client_GetGroupList(groups.data(), &count);
        for (int i = 0; i < count && i < int(groups.size()); ++i)
            if (std::strncmp(groups[std::size_t(i)].name, kGroupName, sizeof groups[0].name) == 0)
                m_group = groups[std::size_t(i)].ID;
    }
    Step("Olvar_Client_AddGroup", m_group, m_group > 0);

    for (const HostDevice& d : m_options.devices) {
        const QString name = QStringLiteral("host %1").arg(d.address);
        int id = Olvar_Client_AddDeviceByIP(
            Local(d.address).constData(), d.port, Local(m_options.deviceUser).constData(),
            Local(m_options.devicePassword).constData(), DeviceVendor_Olv, Local(name).constData(), m_group);
        QString note = QStringLiteral("%1:%2").arg(d.address).arg(d.port);
        // A name or address already in use means the device may exist from before, so its id is
        // looked up by address within this group. If no entry matches, id keeps the error code and
        // the step below fails.
        if (id == OLVAR_CLIENT_ERROR_NAME_USED || id == OLVAR_CLIENT_ERROR_ADDRESS_USED) {
            Olvar_DeviceInfo info;
            for (int more = Olvar_Client_GetFirstDevice(&info, m_group); more == 1;
                 more = Olvar_Client_GetNextDevice(&info, m_group))
                if (QString::fromLocal8Bit(info.IP, qsizetype(strnlen(info.IP, sizeof info.IP))) == d.address)
                    id = info.ID;
            note += QStringLiteral(" (kept from an earlier run)");
        }
        if (Step("Olvar_Client_AddDeviceByIP", id, id > 0, note)) {
            // Both lists grow together, since WaitConnects() finds a device's name by the same
            // index.
            m_added.push_back(id);
            m_deviceNames.push_back(name);
        }
    }
}

void CHostScenario::WaitConnects()
{
    // Devices are waited for one after another, each with the full timeout: three unreachable ones
    // at 10 seconds take about 30 seconds. Only those that connect go into m_devices.
    for (std::size_t i = 0; i < m_added.size(); ++i) {
        const int32_t id = m_added[i];
        // A device kept from an earlier run is logged in when the user's data is loaded.
        const bool ok = Wait([&] { return Connected(id, 0); });
        if (Step("device connected (1, 3)", id, ok, m_deviceNames[i]))
            m_devices.push_back(id);
    }
}

void CHostScenario::OpenLive(const std::vector<int32_t>& devices)
{
    const int windows = m_options.windows;
    const int bound = m_live.Create(windows);
    Step("Olvar_Client_CreatePlayWindow (live)", bound, bound == windows,
         QStringLiteral("%1 windows").arg(windows));
    // Start of both times that WaitLive() prints, so the time to the first pictures includes the
    // time until the windows were shown.
    m_openAtMs = m_events.ElapsedMs();
    int accepted = 0;
    const int count = int(devices.size());
    for (int n = 0; n < windows; ++n) {
        // Windows go round the devices, and the channel rises by one after each full round. With 2
        // devices and 5 windows, windows 0, 2 and 4 show channels 0, 1 and 2 of the first device;
        // if it has only 2 channels, window 4 wraps to channel 0.
        const int32_t id = devices[std::size_t(n % count)];
        // A device not logged in yet reports no channels: its windows show channel 0.
        Olvar_DeviceInfo record;
        // The record is filled in by the call, so it is read only when that returned 1. The lower
        // bound of 1 below keeps the modulo valid for a device that reports no channels.
        const int channels =
            Olvar_Client_GetDeviceInfo(id, &record) == 1 ? record.analogChanNum + record.digtalChanNum : 1;
        accepted += m_live.Open(n, id, (n / count) % std::max(channels, 1), m_options.stream) == 1;
    }
    Step("Olvar_Client_StartPreview", accepted, accepted == windows, QStringLiteral("calls accepted"));
}

void CHostScenario::WaitLive()
{
    const bool shown = Wait([&] { return m_live.AllShown(); });
    Step("live windows shown (3, 0)", m_events.ElapsedMs() - m_openAtMs, shown, QStringLiteral("ms"));
    const bool pictured = Wait([&] { return m_live.AllPictured(); });
    Step("first pictures (3, 7)", m_events.ElapsedMs() - m_openAtMs, pictured, QStringLiteral("ms"));
}

void CHostScenario::KeepLive()
{
    Pause(m_options.liveSeconds * 1000);
    // Adds up the return values, so the total equals the window count when each call answers 1.
    int playing = 0;
    for (int n = 0; n < m_live.Count(); ++n)
        playing += Olvar_Client_IsWindowPlaying(n);
    Step("Olvar_Client_IsWindowPlaying", playing, playing == m_live.Count(), QStringLiteral("windows"));
}

void CHostScenario::RecordAndCapture()
{
    // Recording and capture go by window 0, so device and channel are taken from that window and
    // not from FirstDevice(). At least one live window must exist.
    const int32_t dev = m_live.At(0).device;
    const int channel = m_live.At(0).channel;
    const QByteArray records = Local(WorkPath(QStringLiteral("records")));
    const int64_t begin = Now();
    const int start = Olvar_Client_StartManualRecord(0, RecordFormat_H264, records.constData());
    Step("Olvar_Client_StartManualRecord", start, start == 1);
    Pause(kRecordMs);
    const int stop = Olvar_Client_StopManualRecord(0);
    Step("Olvar_Client_StopManualRecord", stop, stop == 1);
    // A manual recording reports nothing through the callback; its closed file enters the local index.
    Olvar_RecordInfo entry{};
    int found = 0;
    // Repeats the local search until the file turns up. The capacity is handed over by address, so
    // it is set to 1 anew each time, and the end of the span moves with the clock. Times are whole
    // seconds, hence one second of margin on both sides.
    const bool indexed = Wait([&] {
        int capacity = 1;
        found =
            Olvar_Client_QureyLocalRecordByChannel(dev, channel, begin - 1, Now() + 1, 0, &entry, &capacity);
        return found > 0;
    });
    Step("recording indexed (local search)", found, indexed, QString::fromLocal8Bit(entry.sFileName));

    const int path = Olvar_Client_SetCapturePath(Local(WorkPath(QStringLiteral("pictures"))).constData());
    Step("Olvar_Client_SetCapturePath", path, path == 1);
    const std::size_t from = m_events.Size();
    const int capture = Olvar_Client_CaptureByWnd(0, PictureFormat_BMP, nullptr);
    Step("Olvar_Client_CaptureByWnd", capture, capture == 1);
    // The wait's own result is not used. Without an event the path stays empty, and a file that
    // does not exist has size 0, so either way the step fails.
    QString picture;
    WaitEvent(Msg_VideoWindowControl, VideoWindowControlEvent_Caputure, from, [&](const HostEvent& e) {
        picture = QString::fromLocal8Bit(e.text1.c_str());
        return e.value2 == 0;
    });
    const qint64 size = picture.isEmpty() ? 0 : QFileInfo(picture).size();
    Step("picture written (3, 2)", size, size > 0, picture);
}

void CHostScenario::SearchPlayDownload()
{
    const int32_t dev = FirstDevice();
    std::size_t from = m_events.Size();
    const int query = Olvar_Client_QueryDeviceRecord(dev, 0, Now() - kSearchSpanSeconds, Now(), 0, 1);
    Step("Olvar_Client_QueryDeviceRecord", query, query >= 0);
    // Records arrive one per event, and an event without a record marks the end of the search. The
    // list is gathered only after that, or after the timeout, in which case the step fails even if
    // some records came.
    const bool ended = WaitEvent(Msg_DeviceControl, DeviceControlEvent_QueryDeviceRecord, from,
                                 [&](const HostEvent& e) { return e.device == dev && !e.hasRecord; });
    std::vector<Olvar_RecordInfo> found;
    for (const HostEvent& e : m_events.Find(Msg_DeviceControl, DeviceControlEvent_QueryDeviceRecord, from))
        if (e.hasRecord && e.device == dev)
            found.push_back(e.record);
    if (!Step("records found (1, 12)", long(found.size()), ended && !found.empty()))
        return;

    // Plays the last record found and downloads the first; with a single record both use the same
    // one.
    Olvar_RecordInfo played = found.back();
    // Held in a member because the engine draws into this widget's native window after this method
    // has returned control to the event loop.
    m_playbackWidget = std::make_unique<QWidget>();
    m_playbackWidget->setWindowTitle(QStringLiteral("playback"));
    m_playbackWidget->resize(176, 144);
    m_playbackWidget->show();
    const int window =
        Olvar_Client_CreatePlayWindow(kPlaybackWindow, uintptr_t(m_playbackWidget->winId()), 1);
    Step("Olvar_Client_CreatePlayWindow (playback)", window, window == 0);
    // Kept for both playback waits and not renewed before the stop, so a close reported earlier is
    // still found.
    from = m_events.Size();
    const int play = Olvar_Client_PlaybackByFile(kPlaybackWindow, &played, 1, 0, nullptr, nullptr);
    Step("Olvar_Client_PlaybackByFile", play, play == 1, QString::fromLocal8Bit(played.sFileName));
    const bool opened = WaitEvent(Msg_VideoWindowControl, VideoWindowControlEvent_OpenPlayBackVideo, from,
                                  [](const HostEvent& e) { return e.value2 == kPlaybackWindow; });
    Step("playback opened (3, 8)", opened, opened);
    Pause(kPlaybackMs);
    const int stop = Olvar_Client_StopPlayback(kPlaybackWindow);
    Step("Olvar_Client_StopPlayback", stop, stop == 1);
    // A short file may have played to its end already.
    const bool closed = WaitEvent(Msg_VideoWindowControl, VideoWindowControlEvent_ClosePlayBackVideo, from,
                                  [](const HostEvent& e) { return e.value2 == kPlaybackWindow; });
    Step("playback closed (3, 9)", closed, closed);

    const int folder = Olvar_Client_SetDownloadPath(Local(WorkPath(QStringLiteral("downloads"))).constData());
    Step("Olvar_Client_SetDownloadPath", folder, folder == 1);
    Olvar_RecordInfo wanted = found.front();
    from = m_events.Size();
    const int download = Olvar_Client_StartDownloadRecordFile(&wanted, nullptr, nullptr);
    Step("Olvar_Client_StartDownloadRecordFile", download, download == 1,
         QString::fromLocal8Bit(wanted.sFileName));
    // Whether the download worked is judged by the highest position reported, not by the wait's
    // result: positions 250, 700 and 1000 give 1000 and pass, while a download that ends or times
    // out at 700 fails.
    uint32_t perMille = 0;
    QString file;
    WaitEvent(Msg_VideoWindowControl, VideoWindowControlEvent_UpdateDownloadState, from,
              [](const HostEvent& e) { return e.value2 == -1 || e.value2 == -2; });
    for (const HostEvent& e :
         m_events.Find(Msg_VideoWindowControl, VideoWindowControlEvent_GetDownloadFilePos, from)) {
        perMille = std::max(perMille, e.value3);
        file = QString::fromLocal8Bit(e.text2.c_str());
    }
    Step("download finished (3, 10)", perMille, perMille == 1000, file);
}

// Reads the system configuration, writes it back with a new machine name, and reads it into a
// fresh buffer to see that the device kept the change. A failed first read ends the method, since
// there would be no valid record to send back.
void CHostScenario::Configure()
{
    const int32_t dev = FirstDevice();
    const int32_t size = olvarConfigRecordSize(DeviceConfig_System);
    constexpr std::size_t kNameAt = offsetof(tagOlvar_GeneralConfig, stConfigNormal.sMachineName);
    // Each buffer stays with the engine until its event; the run keeps all of them.
    auto buffer = [&]() -> std::vector<char>& {
        // References to earlier buffers are used after later ones are added, so m_configBuffers
        // must be a container that does not move its elements when it grows at the end.
        m_configBuffers.emplace_back(std::size_t(size), 0);
        return m_configBuffers.back();
    };
    auto get = [&](std::vector<char>& record, const char* name) {
        const std::size_t from = m_events.Size();
        const int r = Olvar_Client_GetDeviceConfig(dev, 0, DeviceConfig_System, record.data(), size, 0);
        Step("Olvar_Client_GetDeviceConfig", r, r == 1);
        // The event only tells that the read is over and how it went; the data itself is in the
        // buffer given to the call. Success needs 1 both from the call's event and in its value3.
        uint32_t result = 0;
        const bool got =
            WaitEvent(Msg_DeviceRemoteConfig, DeviceRemoteConfig_GetConfig, from, [&](const HostEvent& e) {
                result = e.value3;
                return e.device == dev && e.value2 == DeviceConfig_System;
            });
        return Step(name, result, got && result == 1);
    };
    std::vector<char>& read = buffer();
    if (!get(read, "configuration read (4, 0)"))
        return;
    std::vector<char>& changed = buffer();
    // The whole record is copied so that the other settings go back as they were read.
    changed = read;
    // Clears the full field first, so nothing of a longer old name remains behind the new one's
    // terminator.
    std::memset(changed.data() + kNameAt, 0, sizeof(tagOlvar_NormalConfig::sMachineName));
    std::memcpy(changed.data() + kNameAt, kMachineName, sizeof kMachineName);
    const std::size_t from = m_events.Size();
    const int set = Olvar_Client_SetDeviceConfig(dev, 0, DeviceConfig_System, changed.data(), size);
    Step("Olvar_Client_SetDeviceConfig", set, set == 1);
    intptr_t result = 0;
    const bool written =
        WaitEvent(Msg_DeviceRemoteConfig, DeviceRemoteConfig_SetConfig, from, [&](const HostEvent& e) {
            result = e.number;
            return e.device == dev && e.value2 == DeviceConfig_System;
        });
    Step("configuration written (4, 1)", result, written && result == 1);
    std::vector<char>& back = buffer();
    if (get(back, "configuration read again (4, 0)")) {
        // The length includes the terminator, 11 bytes for olvar_host, so a longer name that
        // merely begins the same does not pass.
        const bool same = std::strncmp(back.data() + kNameAt, kMachineName, sizeof kMachineName) == 0;
        Step("device keeps the new name", same, same, QString::fromLocal8Bit(back.data() + kNameAt));
    }
}

void CHostScenario::PtzAndLog()
{
    const int32_t dev = m_live.At(0).device;
    std::size_t from = m_events.Size();
    const int move = Olvar_Client_SendPTZCommand(0, kPtzUp, kPtzStep, 0);
    Step("Olvar_Client_SendPTZCommand (up)", move, move == 1);
    // Starts at -1 because 0 is the good answer; a printed -1 then shows that no answer came.
    intptr_t answer = -1;
    const bool answered = WaitEvent(Msg_VideoWindowControl, VideoWindowControlEvent_GetPtzControlResult, from,
                                    [&](const HostEvent& e) {
                                        answer = e.number;
                                        return e.device == dev;
                                    });
    Step("PTZ answered (3, 18)", answer, answered && answer == 0);
    const int stop = Olvar_Client_SendPTZCommand(0, kPtzUp, kPtzStep, 1);
    Step("Olvar_Client_SendPTZCommand (stop)", stop, stop == 1);

    // The log query takes the device's name instead of its id, so the name is read back from the
    // engine's record.
    Olvar_DeviceInfo record;
    Olvar_Client_GetDeviceInfo(dev, &record);
    const QString name =
        QString::fromLocal8Bit(record.name, qsizetype(strnlen(record.name, sizeof record.name)));
    from = m_events.Size();
    const int query = Olvar_Client_QueryDeviceLogInfo(name, 0, 0, 0, Now() + 3600, 0);
    Step("Olvar_Client_QueryDeviceLogInfo", query, query == 0);
    // A page ends with the paging buttons' state, or when all the entries it announced have come.
    std::size_t entries = 0;
    // Counts the page afresh on each poll. The first event's value2 announces the number of
    // entries: if it is 20, the wait ends at the 20th entry or at the button state, whichever is
    // seen first. An announced 0 is raised to 1.
    const bool paged = Wait([&] {
        const auto page = m_events.Find(
            [&](const HostEvent& e) {
                return e.kind == Msg_DeviceControl && e.device == dev &&
                       (e.event == DeviceControlEvent_QueryDeviceLog ||
                        e.event == DeviceControlEvent_QueryDeviceLog_GetBtnState);
            },
            from);
        entries = 0;
        for (const HostEvent& e : page) {
            if (e.event == DeviceControlEvent_QueryDeviceLog_GetBtnState)
                return true;
            ++entries;
        }
        return !page.empty() && entries >= std::size_t(std::max(page.front().value2, 1));
    });
    Step("device log page (1, 10)", long(entries), paged, QStringLiteral("entries"));
}

void CHostScenario::ClockUpgradeReboot()
{
    const int32_t dev = FirstDevice();
    std::size_t from = m_events.Size();
    const int clock = Olvar_Client_SycDeviceTime(dev);
    Step("Olvar_Client_SycDeviceTime", clock, clock == 1);
    // Shared by the clock and reboot steps. When no reboot event arrives it still holds the
    // clock's 1, which is why each step also tests done.
    int32_t result = 0;
    bool done = WaitEvent(Msg_DeviceControl, DeviceControlEvent_SynSystemTime, from, [&](const HostEvent& e) {
        result = e.value2;
        return e.device == dev;
    });
    Step("clock set (1, 9)", result, done && result == 1);

    from = m_events.Size();
    const int reboot = Olvar_Client_RebootDevice(dev);
    Step("Olvar_Client_RebootDevice", reboot, reboot == 1);
    done = WaitEvent(Msg_DeviceControl, DeviceControlEvent_Reboot, from, [&](const HostEvent& e) {
        result = e.value2;
        return e.device == dev;
    });
    if (Step("reboot accepted (1, 7)", result, done && result == 1))
        WaitBack(dev, from, "rebooting");

    const QString firmware =
        QDir(WorkPath(QStringLiteral("firmware"))).filePath(QStringLiteral("firmware.bin"));
    QFile file(firmware);
    // The marker's 8 bytes are followed by 65528 filler bytes, so the file is exactly the 65536
    // bytes announced to the upgrade call.
    QByteArray bytes(kFirmwareMagic);
    bytes.append(QByteArray(kFirmwareBytes - bytes.size(), 'f'));
    const bool written = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    // Closing writes out what is still buffered, so it has to come before the engine is told to
    // read the file.
    file.close();
    Step("firmware file written", bytes.size(), written, firmware);
    from = m_events.Size();
    const int upgrade = Olvar_Client_StartDeviceUpgrade(dev, Local(firmware).constData(), kFirmwareBytes,
                                                        UpgradeType_LocalUpgrade);
    Step("Olvar_Client_StartDeviceUpgrade", upgrade, upgrade == 1);
    intptr_t status = -1;
    // Upgrade events also come with other states on the way; only success or failure ends the
    // wait.
    done = WaitEvent(Msg_DeviceRemoteConfig, DeviceRemoteConfig_Upgrade, from, [&](const HostEvent& e) {
        status = e.number;
        return e.device == dev &&
               (status == UpgradeStatus_UpgradeSuccess || status == UpgradeStatus_UpgradeFailed);
    });
    // A device restarts after taking a new firmware.
    if (Step("upgrade ended (4, 7)", status, done && status == UpgradeStatus_UpgradeSuccess))
        WaitBack(dev, from, "restarting");
}

// Follows one restart: loss, new connection, then pictures. Each stage is tried only if the one
// before it succeeded, so a device that never goes away costs one timeout and three failed steps.
void CHostScenario::WaitBack(int32_t dev, std::size_t from, const char* why)
{
    std::size_t lostAt = 0;
    const bool lost =
        WaitEvent(Msg_DeviceControl, DeviceControlEvent_Disconnent, from, [&](const HostEvent& e) {
            // One past the loss, so that the connection from before the restart is not taken for
            // the new one.
            lostAt = e.seq + 1;
            return e.device == dev;
        });
    Step("device lost (1, 4)", lost, lost, QString::fromLatin1(why));
    const bool back = lost && Wait([&] { return Connected(dev, lostAt); });
    Step("device connected again (1, 3)", back, back);
    // Wait() updates the windows before it asks, so the loss has already cleared their shown flags
    // and an old picture cannot pass for a new one.
    const bool resumed = back && Wait([&] { return m_live.AllShown(); });
    Step("live windows shown again (3, 0)", resumed, resumed);
}

void CHostScenario::CloseLive()
{
    const int calls = m_live.CloseAll();
    // OpenLive() opens each window it creates, so the number of close calls has to equal the
    // window count.
    Step("Olvar_Client_StopPreviewByWnd", calls, calls == m_live.Count(), QStringLiteral("windows"));
    const bool closed = Wait([&] { return m_live.AllClosed(); });
    Step("live windows closed (3, 1)", closed, closed);
}

void CHostScenario::LogOut()
{
    // Goes through m_added and not m_devices, so devices that never connected, or were kept from
    // an earlier run, are removed too. Their group goes last.
    for (const int32_t id : m_added) {
        const int removed = Olvar_Client_RemoveDevice(id);
        Step("Olvar_Client_RemoveDevice", removed, removed >= 0, QStringLiteral("device %1").arg(id));
    }
    if (m_group > 0) {
        const int removed = Olvar_Client_RemoveGroup(m_group);
        Step("Olvar_Client_RemoveGroup", removed, removed == 1);
    }
}

// Runs even when the start failed. The shutdown is itself a step, so its failure is part of the
// total printed and returned.
void CHostScenario::Finish()
{
    const int done = Olvar_Client_UnInit();
    Step("Olvar_Client_UnInit", done, done == 0);
    std::printf("%zu events received, %d steps failed\n", m_events.Size(), m_failures);
    std::fflush(stdout);
}
