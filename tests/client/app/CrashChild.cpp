// A program that installs the crash handling with a stand-in report program and then crashes as told.
#include "app/CrashHandling.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <latch>
#include <thread>

namespace {
bool g_faultAtExit = false;

// Registered before any static is made, so it runs once every static has been destroyed.
__attribute__((constructor(101))) void FaultAfterTheStatics()
{
    std::atexit([] {
        if (g_faultAtExit)
            std::raise(SIGSEGV);
    });
}
} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 3 || !InstallCrashHandling(QString::fromLocal8Bit(argv[2])))
        return 3;
    const char* how = argv[1];
    if (std::strcmp(how, "segv") == 0)
        std::raise(SIGSEGV);
    else if (std::strcmp(how, "fpe") == 0)
        std::raise(SIGFPE);
    else if (std::strcmp(how, "abort") == 0)
        std::abort();
    else if (std::strcmp(how, "segv-at-exit") == 0)
        g_faultAtExit = true;
    else if (std::strcmp(how, "two-threads") == 0) {
        // Both fault at once, each on its own thread.
        std::latch ready(2);
        const auto fault = [&ready] {
            ready.arrive_and_wait();
            std::raise(SIGSEGV);
        };
        std::thread first(fault);
        std::thread second(fault);
        first.join();
        second.join();
    }
    return 0;
}
