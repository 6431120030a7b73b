/*
 * Answers a help request or runs the service, whose return value becomes the exit code. The signal
 * handlers share a single flag with the service, which polls it, so the shutdown itself happens in
 * normal code.
 */
#include "CHevloService.h"
#include "PrivatePath.h"

#include <QCoreApplication>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace {
constexpr const char* kUsage =
    "Usage: Hevlo <user name>\n"
    "The record plan service: runs the engine for one local user (password on standard input) and\n"
    "records that user's cameras by the user's record plan. It reports its state under\n"
    "\"Hevlo/RunStatus\" in config.ini (3 login failed, 4 running without the record right, 5 running,\n"
    "7 stopped, 8 running without a record drive it can write) and stops when that key is set to 7 or\n"
    "on SIGTERM or SIGINT. One service runs per data folder.\n"
    "\n"
    "Options:\n"
    "  -h, --help  Show this help and exit.\n"
    "\n"
    "Environment:\n"
    "  KORVI_HOME        The data folder, as for Korvi (without it: $XDG_DATA_HOME/Korvi).\n"
    "  QT_LOGGING_RULES  Turns traces up, e.g. \"korvi.*.debug=true\".\n";

static_assert(std::atomic<bool>::is_always_lock_free, "the stop flag is set from a signal handler");
std::atomic<bool> g_stopSignal{false};

// Does nothing but a lock-free store, since very little else is allowed inside a signal handler.
void OnStopSignal(int)
{
    g_stopSignal = true;
}

void InstallStopHandlers()
{
    // With no SA_RESTART flag, a blocked read returns EINTR, and the password loop gets to see the
    // stop flag.
    struct sigaction action = {};
    action.sa_handler = &OnStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}
} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-h") == 0 || std::strcmp(argv[i], "--help") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
    }
    // Comes before the service can create its lock or settings files.
    CreateFilesOwnerOnly();
    QCoreApplication app(argc, argv);
    InstallStopHandlers();
    CHevloService service(g_stopSignal);
    // mid(1) drops the program name, leaving just the user name for run() to count.
    return service.run(QCoreApplication::arguments().mid(1));
}
