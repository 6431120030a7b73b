// olvar_host: the engine's end-to-end driver. It reaches the engine only through its exported interface,
// shows live and playback video in real widgets, and prints every event and every step's result.
#include "CHostEvents.h"
#include "CHostScenario.h"
#include "HostOptions.h"

#include <QApplication>

#include <cstring>

namespace {
bool AsksForHelp(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        for (const char* help : {"-h", "--help", "-?", "--help-all"}) {
            if (std::strcmp(argv[i], help) == 0)
                return true;
        }
    }
    return false;
}
} // namespace

int main(int argc, char** argv)
{
    // The usage needs no display: a terminal without one gets it instead of the platform's abort.
    if (AsksForHelp(argc, argv)) {
        QCoreApplication core(argc, argv);
        HostOptions options;
        int exitCode = 0;
        ParseHostOptions(QCoreApplication::arguments(), options, exitCode);
        return exitCode;
    }
    QApplication app(argc, argv);
    HostOptions options;
    int exitCode = 0;
    if (!ParseHostOptions(QApplication::arguments(), options, exitCode))
        return exitCode;
    CHostEvents events;
    CHostScenario scenario(options, events);
    return scenario.Run() == 0 ? 0 : 1;
}
