// devsim: serves the devices of a device list file until interrupted.
#include "CDevSim.h"
#include "CDeviceListFile.h"

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t g_quit = 0;

void OnSignal(int)
{
    g_quit = 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DEVICE_LIST_FILE\n", argv[0]);
        return 2;
    }
    const CDeviceListFile::Result list = CDeviceListFile::Load(argv[1]);
    if (!list.error.empty()) {
        std::fprintf(stderr, "devsim: %s\n", list.error.c_str());
        return 1;
    }
    CDevSim sim;
    sim.SetDiscoveryPort(list.discoveryPort);
    for (const DevsimDeviceConfig& d : list.devices)
        sim.AddDevice(d);
    if (!sim.Start()) {
        std::fprintf(stderr, "devsim: could not start every device\n");
        return 1;
    }
    std::printf("devsim: discovery on 127.0.0.1:%u\n", sim.DiscoveryPort());
    for (int i = 0; i < sim.DeviceCount(); ++i)
        std::printf("devsim: device %d on %s:%u\n", i, sim.DeviceAddress(i).c_str(), sim.DevicePort(i));
    std::fflush(stdout);
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    while (!g_quit)
        pause();
    sim.Stop();
    // What the devices were steered to, for a session that drove PTZ to check afterwards.
    for (int i = 0; i < sim.DeviceCount(); ++i) {
        const int channels = static_cast<int>(list.devices[static_cast<std::size_t>(i)].channels.size());
        for (int channel = 0; channel < channels; ++channel) {
            const DevsimPtzState ptz = sim.Ptz(i, channel);
            if (ptz.commands > 0)
                std::printf("devsim: device %d channel %d took %d PTZ commands, the last %d\n", i, channel,
                            ptz.commands, ptz.lastCommand);
        }
    }
    return 0;
}
