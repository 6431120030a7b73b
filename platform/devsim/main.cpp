// devsim: serves the devices of a device list file until interrupted.
#include "CDevSim.h"
#include "CDeviceListFile.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <signal.h>

namespace {

// Nothing ties this text to the parser behind CDeviceListFile::Load, so a key, range or default
// that changes there has to be changed here by hand. Values in parentheses at the end of an entry
// are its defaults.
constexpr const char* kUsage =
    "Usage: devsim DEVICE_LIST_FILE\n"
    "Simulates the devices of the list, each on its own loopback address and port, until SIGINT or\n"
    "SIGTERM, and answers LAN searches on a discovery port. It prints the discovery port and each\n"
    "device's address and port. SIGUSR1 makes every device report motion on its first channel to the\n"
    "clients that subscribed to its alarms.\n"
    "\n"
    "Options:\n"
    "  -h, --help  Show this help and exit.\n"
    "\n"
    "The device list: one device per line as key=value words; '#' starts a comment.\n"
    "  discovery=PORT       (a line of its own) the LAN search port; a free one when missing\n"
    "  wsdiscovery=PORT     (a line of its own) WS-Discovery for the ONVIF devices on 127.0.0.1:PORT (0: a\n"
    "                       free one); wsdiscovery=multicast joins 239.255.255.250:3702 instead, only for a\n"
    "                       network namespace of its own (unshare -n); probes from off loopback go "
    "unanswered\n"
    "  address=IPV4         the device's loopback address (127.0.0.2)\n"
    "  port=PORT            its port (a free one)\n"
    "  name=TEXT            its name, as it answers a LAN search (devsim)\n"
    "  serial=TEXT          its serial number\n"
    "  mac=TEXT             its MAC address\n"
    "  ipv6=ADDRESS         an IPv6 address it reports\n"
    "  vendor=0..9          vendor type: 0 own devices, 1 ONVIF, 2 Hikvision, 3 Dahua, ... (0)\n"
    "  type=0..5            device type: 0 DVR, 1 NVS, 2 IP camera, 3 HVR, 4 IVR, 5 MVR (2)\n"
    "  channels=1..64       video channels (1)\n"
    "  digital=0..64        digital channels of a decoder or hybrid recorder (0)\n"
    "  h265=0|1             H.265 instead of H.264 (0)\n"
    "  main=WxH, sub=WxH    main and sub stream sizes (176x144)\n"
    "  fps=1..60            frames a second (25)\n"
    "  mainkbps=N, subkbps=N  bit rates; set, a stream is a looped camera-like clip (0: test pattern)\n"
    "  alarmin=0..64        alarm inputs (4)\n"
    "  alarmout=0..64       alarm outputs (1)\n"
    "  records=0..10000     stored recordings per channel (80)\n"
    "  recordseconds=N      length of each stored recording in seconds (60)\n"
    "  recordframes=N       frames each stored recording plays (10)\n"
    "  rebootms=N           time a reboot takes in milliseconds (1000)\n"
    "  user=NAME:PASSWORD[:locked|:blacklisted]  an account; repeat for more (admin with no password)\n"
    "  clockoffset=SECONDS  how far the device's clock runs ahead of the machine's (0)\n"
    "  httpdigest=0|1       an ONVIF device wants HTTP Digest instead of WS-UsernameToken (0)\n"
    "  rtspdigest=0|1       an ONVIF device wants RTSP Digest (0)\n"
    "  profiles=1|2         media profiles an ONVIF device offers per channel: main and sub, or main only "
    "(2)\n"
    "  servicepath=/PATH     the path of an ONVIF device's device service (/onvif/device_service)\n"
    "  rtsptimeout=SECONDS  the RTSP session timeout an ONVIF device names, 0 for none (60)\n"
    "  rtspexpire=0|1       an ONVIF device closes a session that hears nothing within it (0)\n"
    "  rtspgetparameter=0|1 an ONVIF device offers and answers GET_PARAMETER (1)\n"
    "  eventsbyreference=0|1  an ONVIF device names its pull points by a reference parameter that each\n"
    "                       call must carry with its wsa:To and wsa:Action (0)\n"
    "  pullatonce=0|1       an ONVIF device answers PullMessages at once, whatever its Timeout (0)\n"
    "  subscriberefused=0|1, pullrefused=0|1  an ONVIF device refuses CreatePullPointSubscription or\n"
    "                       PullMessages as not authorized (0)\n"
    "  subscriptionseconds=N  the longest lifetime an ONVIF device grants a subscription (0: as asked)\n"
    "  servicehost=HOST     the host an ONVIF device names in its service addresses (its own address)\n"
    "\n"
    "An ONVIF device (vendor=1) speaks ONVIF on its address and port beside the private protocol: SOAP at\n"
    "http://ADDRESS:PORT/onvif/device_service (media, PTZ and events services beside it) and RTSP over TCP "
    "at\n"
    "rtsp://ADDRESS:PORT/live/CHANNEL/STREAM (channel from 0, stream 0 main, 1 sub).\n"
    "Example:\n"
    "  address=127.0.0.2 name=Entrance serial=DEMO0001 type=2 channels=1 user=admin:\n"
    "  address=127.0.0.4 name=Hall serial=DEMO0003 type=0 channels=16 user=admin:secret\n";

// The own devices' number for a motion alarm, and the state word of one that begins.
constexpr int kAlarmHappens = 0;

// The handler writes these flags and ServeSignals reads them. volatile sig_atomic_t is the kind of
// object a signal handler may set portably. g_quit stays set once raised, while the loop clears
// g_motion each time it acts on it.
volatile std::sig_atomic_t g_quit = 0;
volatile std::sig_atomic_t g_motion = 0;

// Only raises a flag, because printing or locking inside a signal handler is not
// async-signal-safe; the work happens in ServeSignals. Whatever is not SIGUSR1 means quit, so a
// signal added to the list in BlockServedSignals ends the program unless it gets a branch here.
void OnSignal(int signal)
{
    if (signal == SIGUSR1)
        g_motion = 1;
    else
        g_quit = 1;
}

// The signals stay blocked but while the main thread waits for them: the device threads, started
// later, inherit the block, and none arrives unseen between a look at the flags and the wait.
sigset_t BlockServedSignals()
{
    sigset_t served;
    sigemptyset(&served);
    for (const int signal : {SIGINT, SIGTERM, SIGUSR1}) {
        sigaddset(&served, signal);
        std::signal(signal, OnSignal);
    }
    // Receives the mask as it was before the block. ServeSignals waits under it, which lets the
    // three signals through and keeps blocked whatever was blocked already.
    sigset_t others;
    pthread_sigmask(SIG_BLOCK, &served, &others);
    return others;
}

// Runs until g_quit is set. The argument must be the mask that BlockServedSignals returned:
// waiting under the blocking mask would never see a served signal.
void ServeSignals(CDevSim& sim, const sigset_t& others)
{
    while (!g_quit) {
        // Swaps the mask and sleeps in one atomic step, and puts the block back before it returns.
        // The handler has therefore run by the time the flags are read below.
        sigsuspend(&others);
        // Woken without a motion request, as by SIGINT: the loop condition decides whether to go
        // on.
        if (g_motion == 0)
            continue;
        // Cleared before the alarms go out. A SIGUSR1 that comes during the injection stays
        // pending and raises the flag again at the next wait; several that come in that time merge
        // into one, as standard signals do not queue.
        g_motion = 0;
        int reached = 0;
        for (int i = 0; i < sim.DeviceCount(); ++i)
            reached += sim.InjectAlarm(i, 0, CDevSim::kMotionEvent, kAlarmHappens);
        std::printf("devsim: motion alarms reached %d subscribers\n", reached);
        // Output to a pipe or file is fully buffered, so without this a script that sent SIGUSR1
        // could wait for the line in vain.
        std::fflush(stdout);
    }
}

} // namespace

// Exit status: 0 after help or a served run, 2 for a wrong argument count, 1 when the list cannot
// be used or the simulator does not start.
int main(int argc, char** argv)
{
    if (argc == 2 && (std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "--help") == 0)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DEVICE_LIST_FILE (--help lists the file's keys)\n", argv[0]);
        return 2;
    }
    // Kept to the end of main, as the PTZ report after the run reads the channel counts from it.
    const CDeviceListFile::Result list = CDeviceListFile::Load(argv[1]);
    if (!list.error.empty()) {
        std::fprintf(stderr, "devsim: %s\n", list.error.c_str());
        return 1;
    }
    const sigset_t others = BlockServedSignals();
    CDevSim sim;
    sim.SetDiscoveryPort(list.discoveryPort);
    // A negative port means that the list asked for no WS-Discovery port. Multicast can be on with
    // such a port, so it is raised to 0 before the cast, where -1 would become 65535.
    if (list.wsMulticast || list.wsDiscoveryPort >= 0)
        sim.SetWsDiscovery(static_cast<uint16_t>(std::max(0, list.wsDiscoveryPort)), list.wsMulticast);
    // Added in list order; the report at the end relies on device i of the simulator being entry i
    // of the list.
    for (const DevsimDeviceConfig& d : list.devices)
        sim.AddDevice(d);
    if (!sim.Start()) {
        std::fprintf(stderr, "devsim: could not start every device\n");
        return 1;
    }
    // Ports are read back from the simulator after Start, not from the list, since a port left
    // open there is only chosen by then.
    std::printf("devsim: discovery on 127.0.0.1:%u\n", sim.DiscoveryPort());
    if (sim.WsDiscoveryPort() != 0)
        std::printf("devsim: WS-Discovery on %s:%u\n", list.wsMulticast ? "239.255.255.250" : "127.0.0.1",
                    sim.WsDiscoveryPort());
    for (int i = 0; i < sim.DeviceCount(); ++i) {
        std::printf("devsim: device %d on %s:%u\n", i, sim.DeviceAddress(i).c_str(), sim.DevicePort(i));
        if (!sim.OnvifAddress(i).empty())
            std::printf("devsim: device %d ONVIF at %s\n", i, sim.OnvifAddress(i).c_str());
    }
    // Lets a script that reads a pipe learn the addresses now, before the process settles into
    // waiting.
    std::fflush(stdout);
    ServeSignals(sim, others);
    sim.Stop();
    // What the devices were steered to, for a session that drove PTZ to check afterwards.
    for (int i = 0; i < sim.DeviceCount(); ++i) {
        const int channels = static_cast<int>(list.devices[static_cast<std::size_t>(i)].channels.size());
        for (int channel = 0; channel < channels; ++channel) {
            const DevsimPtzState ptz = sim.Ptz(i, channel);
            // Channels that took no PTZ command are left out, so a run without PTZ prints nothing
            // here.
            if (ptz.commands > 0)
                std::printf("devsim: device %d channel %d took %d PTZ commands, the last %d\n", i, channel,
                            ptz.commands, ptz.lastCommand);
        }
    }
    // Before anything at exit can end the process without flushing it.
    std::fflush(stdout);
    return 0;
}
