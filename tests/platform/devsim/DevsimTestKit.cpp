/*
 * Builds and starts a simulated device network for a test, and lets tests wait for results that
 * arrive later. StartDevSim takes each device from TestDevice, lets the caller alter it, and
 * publishes both discovery ports through the process environment, so it has to run before the code
 * that looks those ports up.
 */
#include "DevsimTestKit.h"

#include "DevsimProtocol.h"

#include <QByteArray>
#include <QtGlobal>

#include <string>

std::unique_ptr<CDevSim> StartDevSim(int devices, const std::function<void(int, DevsimDeviceConfig&)>& tune)
{
    auto sim = std::make_unique<CDevSim>();
    for (int i = 0; i < devices; ++i) {
        DevsimDeviceConfig c = TestDevice(i);
        // The hook sees the finished defaults and runs before AddDevice, so a test sets just the
        // fields it cares about.
        if (tune)
            tune(i, c);
        sim->AddDevice(c);
    }
    sim->SetWsDiscovery(0);
    if (!sim->Start())
        return nullptr;
    // Threads of an engine already running read the environment: Qt's lock keeps them off it meanwhile.
    qputenv(devsim::kDiscoveryPortEnv, QByteArray::number(sim->DiscoveryPort()));
    qputenv("KORVI_ONVIF_DISCOVERY", "127.0.0.1:" + QByteArray::number(sim->WsDiscoveryPort()));
    return sim;
}

DevsimDeviceConfig TestDevice(int i)
{
    DevsimDeviceConfig c;
    c.address = "127.0.0." + std::to_string(2 + i);
    c.name = "dev" + std::to_string(i);
    c.serial = "DEVSIM000" + std::to_string(i);
    c.mac = "00:12:31:aa:bb:0" + std::to_string(i);
    c.accounts = {{"admin", "admin", DevsimAccount::Normal},
                  {"locked", "locked", DevsimAccount::Locked},
                  {"black", "black", DevsimAccount::BlackListed}};
    c.channels.assign(2, DevsimChannel{});
    c.rebootMs = 300;
    c.upgradeStepMs = 10;
    return c;
}

bool WaitFor(const std::function<bool()>& condition, int timeoutMs)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        // The condition is polled once more after the deadline, so a change made during the last
        // 10 ms sleep still counts.
        if (std::chrono::steady_clock::now() >= until)
            return condition();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// libx265 keeps a few buffers of every encoder it ever opened; they are its own, not ours.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions()
{
    return "leak:libx265.so\n";
}
