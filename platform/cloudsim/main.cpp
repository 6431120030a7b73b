// cloudsim: the loopback cloud account server, for the demo and manual runs.
#include "CCloudSim.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr uint16_t kDefaultPort = 15010;

void Usage()
{
    std::fprintf(stderr,
                 "usage: cloudsim [--address A] [--port N] [--account USER:PASSWORD]...\n"
                 "                [--device USER:SERIAL:NAME:LOGIN:PASSWORD[:STATE]]...\n"
                 "                [--update VERSION|DOWNLOAD|TIP]\n"
                 "Serves on a loopback address (127.0.0.1 and port 15010 by default; port 0 takes a free\n"
                 "one) until stopped.\n"
                 "STATE is 1 (online, the default) or 0; ';' separates the items of an update TIP.\n");
}

// Empty fields are kept, so callers can judge a value by its part count alone: "a::b" gives three
// parts and an empty text gives one empty part. There is no escaping, so a password containing ':'
// raises the count.
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        // For the last part end is npos, which makes the count far too large; substr cuts it at
        // the end of the text.
        parts.push_back(text.substr(start, end - start));
        if (end == std::string::npos)
            return parts;
        start = end + 1;
    }
}

} // namespace

// Options take effect in the order given, so an --account must come before the --device entries
// that name its user. Exit codes are 2 for a bad command line, 1 when listening fails and 0 after
// a stop signal or --help.
int main(int argc, char** argv)
{
    CCloudSim sim;
    std::string address = "127.0.0.1";
    long port = kDefaultPort;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--help" || option == "-h") {
            Usage();
            return 0;
        }
        if (i + 1 >= argc) {
            Usage();
            return 2;
        }
        const std::string value = argv[++i];
        if (option == "--address") {
            address = value;
        } else if (option == "--port") {
            char* end = nullptr;
            port = std::strtol(value.c_str(), &end, 10);
            // Trailing characters are refused, as in "80x", and strtol saturates on overflow, so a
            // huge number fails the range check too.
            if (*end != '\0' || port < 0 || port > 65535) {
                std::fprintf(stderr, "cloudsim: bad port %s\n", value.c_str());
                return 2;
            }
        } else if (const auto parts = Split(value, ':'); option == "--account" && parts.size() == 2) {
            sim.addAccount(parts[0], parts[1]);
        } else if (option == "--device" && (parts.size() == 5 || parts.size() == 6)) {
            // The user in parts[0] only selects the account; address and port stay empty.
            // "ann:S1:Door:admin:pw:0" splits into six parts and ends with state '0'.
            CCloudSimDevice device{parts[1], parts[2], parts[3], parts[4], {}, {}, '1'};
            if (parts.size() == 6 && parts[5].size() == 1)
                device.state = parts[5][0];
            if (!sim.addDevice(parts[0], device)) {
                std::fprintf(stderr, "cloudsim: no account %s for device %s\n", parts[0].c_str(),
                             parts[1].c_str());
                return 2;
            }
        } else if (const auto update = Split(value, '|'); option == "--update" && update.size() == 3) {
            // Splitting at '|' leaves ':' and ';' free for use inside the download path and the
            // tip.
            sim.setNewerVersion(update[0], update[1], update[2]);
        } else {
            Usage();
            return 2;
        }
    }

    // The signals are taken by sigwait below, before the server's thread starts and inherits the mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // A blocked signal stays pending, so one that arrives during startup is still picked up by
    // sigwait instead of ending the process before stop() runs.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    if (!sim.start(static_cast<uint16_t>(port), address)) {
        std::fprintf(stderr, "cloudsim: cannot listen on %s:%ld (loopback addresses only)\n", address.c_str(),
                     port);
        return 1;
    }
    // Prints the port the server reports, since the requested one may be 0.
    std::printf("cloudsim listening on %s:%u\n", address.c_str(), sim.port());
    // Piped output is buffered, and the process now waits; without the flush a parent reading the
    // pipe would not see the line.
    std::fflush(stdout);
    int signal = 0;
    sigwait(&stopSignals, &signal);
    sim.stop();
    return 0;
}
