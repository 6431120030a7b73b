// Opens 1, 16 and 64 live windows on simulated devices through the monitor handler and prints the time
// from the open call to each window's first decoded picture, then the process's CPU and resident memory
// per live window while the windows play. The simulator runs in this process, so its encoding is part
// of the CPU figure: an upper bound for the engine alone.

#include "BenchProcess.h"
#include "CDeviceInfoManager.h"
#include "DevsimTestKit.h"
#include "FixedText.h"
#include "OlvarClient.h"
#include "decode/CDecodeManager.h"
#include "global/CDataCenter.h"
#include "global/CGlobalAppData.h"
#include "global/DataCenterRecords.h"
#include "handler/CMonitorHandle.h"
#include "sdkconnect/ISocketInterFace.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kChannelsPerDevice = 4;
constexpr int kLoadSeconds = 5;
// Bounds the wait for all windows of a run together, not for each one.
constexpr int kFirstPictureBoundMs = 20000;

void Ignore(int32_t, int32_t, int32_t, int32_t, int32_t, char*, char*, uint32_t, void*) {}

// True once the window has a decode channel that reports a positive width, which Run takes as its
// first picture. The null check comes first because a window may not have a channel yet.
bool Decoded(int wnd)
{
    CDecodeChannel* channel = CDecodeManager::Instance()->GetDecodeChannel(wnd);
    int width = 0;
    int height = 0;
    return channel && channel->GetVideoSize(0, &width, &height) && width > 0;
}

void Run(int windows)
{
    QTemporaryDir home;
    ::setenv("KORVI_HOME", home.path().toUtf8().constData(), 1);
    // Rounds up, so a part-filled device still counts: 1 window needs 1 device, 16 need 4 and 64
    // need 16.
    const int devices = (windows + kChannelsPerDevice - 1) / kChannelsPerDevice;
    // Every device gets all four channels, even in the run with a single window.
    auto sim =
        StartDevSim(devices, [](int, DevsimDeviceConfig& c) { c.channels.resize(kChannelsPerDevice); });
    if (!sim) {
        std::printf("the simulator did not start\n");
        return;
    }
    Olvar_UserInfo user{};
    std::strcpy(user.name, "bench");
    user.accountType = Account_Local;
    // The user has to be set before the folder is asked for, since GetUserDir takes no argument to
    // say whose it is.
    CDataCenter::Instance()->setCurrentUser(user);
    QDir().mkpath(CDataCenter::Instance()->GetUserDir());
    CDataCenter::Instance()->ReadAllGroupInfoFormDB();
    CDecodeManager::Instance()->CreateDecodeChannels(CDecodeManager::kMaxChannels);
    Olvar_Client_Init(nullptr, &Ignore, nullptr, OlvarClientType_Korvi);

    std::vector<int32_t> ids;
    for (int i = 0; i < devices; ++i) {
        Olvar_DeviceInfo d;
        CopyFixedText(d.name, QStringLiteral("dev%1").arg(i));
        CopyFixedText(d.IP, QString::fromStdString(sim->DeviceAddress(i)));
        CopyFixedText(d.username, QStringLiteral("admin"));
        CopyFixedText(d.password, QStringLiteral("admin"));
        d.port = sim->DevicePort(i);
        ids.push_back(CDataCenter::Instance()->AddDevInfo(&d));
    }
    // Devices log in side by side, so waiting for one also gives the others time. The outcome is
    // not checked; a device that fails shows up as missing pictures.
    for (int32_t id : ids)
        WaitFor([&] { return CDataCenter::Instance()->GetDevStatus(uint32_t(id)) == Dev_Logined; }, 20000);

    // Read after the logins, so the memory per window leaves out what the connections took.
    const long long rssBefore = RssKiB();
    CMonitorHandle* handle = CMonitorHandle::Instance();
    // One start for all windows: the time of a later window includes the open calls made before
    // its own.
    const auto start = Clock::now();
    for (int wnd = 0; wnd < windows; ++wnd)
        handle->OpenVideo(uint32_t(ids[size_t(wnd / kChannelsPerDevice)]), wnd % kChannelsPerDevice, wnd, 0,
                          Real_SubType_Manual, 0, true);
    // -1 marks a window that has no picture yet. It also makes each window count down pending only
    // once.
    std::vector<double> firstMs(size_t(windows), -1);
    int pending = windows;
    while (pending > 0 && Clock::now() - start < std::chrono::milliseconds(kFirstPictureBoundMs)) {
        for (int wnd = 0; wnd < windows; ++wnd) {
            if (firstMs[size_t(wnd)] < 0 && Decoded(wnd)) {
                firstMs[size_t(wnd)] =
                    std::chrono::duration<double, std::milli>(Clock::now() - start).count();
                --pending;
            }
        }
        // Sets the resolution of the times to about a millisecond.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::vector<double> done;
    for (double ms : firstMs)
        if (ms >= 0)
            done.push_back(ms);
    std::sort(done.begin(), done.end());
    // Also keeps the median and the last value below from being read out of an empty list.
    if (done.empty()) {
        std::printf("%2d windows: no picture within %d ms\n", windows, kFirstPictureBoundMs);
    } else {
        std::printf("%2d windows: first picture %d/%d, median %.0f ms, last %.0f ms\n", windows,
                    int(done.size()), windows, done[done.size() / 2], done.back());
    }

    const double cpuBefore = ProcessCpuSeconds();
    const auto loadStart = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(kLoadSeconds));
    const double seconds = std::chrono::duration<double>(Clock::now() - loadStart).count();
    // 2 s of CPU over 5 s are 40 % of a core, which for 16 windows prints as 2.5 % each.
    const double cpuPercent = 100.0 * (ProcessCpuSeconds() - cpuBefore) / seconds;
    std::printf("%2d windows: CPU %.1f %% of a core per window, resident memory %+.1f MiB per window\n",
                windows, cpuPercent / windows, double(RssKiB() - rssBefore) / 1024.0 / windows);

    // The videos are closed and the client is shut down while the simulator still runs; the
    // simulator goes next and the shared instances last. Run is called several times in one
    // process, so this comes before the next count of windows.
    handle->CloseAllVideo();
    Olvar_Client_UnInit();
    for (int32_t vendor : {DeviceVendor_Olv, DeviceVendor_DH, DeviceVendor_Onvif})
        ISocketInterFace::DeleteObject(0, vendor);
    sim.reset();
    CDecodeManager::UnInstance();
    CDeviceInfoManager::Uninstance();
    CGlobalAppData::UnInstance();
    ::unsetenv("KORVI_HOME");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    for (int windows : {1, 16, 64})
        Run(windows);
    return 0;
}
