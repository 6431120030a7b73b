// The device store of the client benchmark's login: fills the local administrator's store with devices
// that do not answer, then times the engine's own load of that store as the login does it. Run in the
// data root of KORVI_HOME. The devices stand in groups of 250, as a site's would.
// Usage: client_bench_store <devices> <channels per device>; prints "result <fill ms> <load ms>".

#include "store/CDataCenter.h"
#include "store/CDeviceInfoManager.h"
#include "store/CGlobalAppData.h"

#include <QDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace {

constexpr int kDevicesPerGroup = 250;

double Millis(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// A recorder on a loopback address where nothing listens, so each login is refused at once.
Olvar_DeviceInfo Device(int n, int channels)
{
    Olvar_DeviceInfo d;
    std::snprintf(d.name, sizeof(d.name), "recorder %04d", n);
    std::snprintf(d.IP, sizeof(d.IP), "127.1.%d.%d", n / 250, n % 250 + 1);
    d.port = 1;
    std::snprintf(d.cloudSn, sizeof(d.cloudSn), "BENCHNVR%05d", n);
    std::snprintf(d.mac, sizeof(d.mac), "00:12:31:%02x:%02x:%02x", n >> 16 & 0xFF, n >> 8 & 0xFF, n & 0xFF);
    std::strcpy(d.username, "admin");
    std::strcpy(d.password, "admin");
    d.devcType = DeviceType_HVR;
    d.digtalChanNum = channels;
    d.loginType = DeviceLoginType_Addr;
    d.vendorType = DeviceVendor_Olv;
    return d;
}

} // namespace

int main(int argc, char** argv)
{
    const int devices = argc == 3 ? std::atoi(argv[1]) : 0;
    const int channels = argc == 3 ? std::atoi(argv[2]) : 0;
    if (devices <= 0 || channels <= 0) {
        std::fprintf(stderr, "usage: client_bench_store <devices> <channels per device>\n");
        return 2;
    }
    Olvar_UserInfo user{};
    std::strcpy(user.name, "admin");
    user.accountType = Account_Local;
    if (!CDataCenter::Instance()->setCurrentUser(user))
        return 1;
    QDir().mkpath(CDataCenter::Instance()->GetUserDir());

    auto store = CDeviceInfoManager::Instance();
    int added = 0;
    int32_t group = 0;
    const double fill = Millis([&] {
        for (int n = 0; n < devices; ++n) {
            if (n > 0 && n % kDevicesPerGroup == 0) {
                Olvar_DeviceGroupInfo site{};
                std::snprintf(site.name, sizeof(site.name), "site %d", n / kDevicesPerGroup);
                if (store->insertGroup(site) != 1)
                    break;
                group = site.ID;
            }
            Olvar_DeviceInfo d = Device(n, channels);
            d.lGroupID = group;
            added += store->insertDevice(d) == 1 ? 1 : 0;
        }
    });
    CDeviceInfoManager::Uninstance();
    store = CDeviceInfoManager::Instance();
    const double load = Millis([&] {
        store->readAllGroupsFromDB();
        store->readAllDevicesFromDB();
    });
    if (added != devices) {
        std::printf("only %d of %d devices were stored\n", added, devices);
        return 1;
    }
    std::printf("result %.1f %.1f\n", fill, load);
    CDataCenter::UnInstance();
    CGlobalAppData::UnInstance();
    return 0;
}
