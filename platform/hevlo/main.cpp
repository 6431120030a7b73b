#include "CHevloService.h"

#include <QCoreApplication>

#include <atomic>
#include <csignal>

namespace {
static_assert(std::atomic<bool>::is_always_lock_free, "the stop flag is set from a signal handler");
std::atomic<bool> g_stopSignal{false};

void OnStopSignal(int)
{
    g_stopSignal = true;
}

void InstallStopHandlers()
{
    struct sigaction action = {};
    action.sa_handler = &OnStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    InstallStopHandlers();
    CHevloService service(g_stopSignal);
    return service.run(QCoreApplication::arguments().mid(1));
}
