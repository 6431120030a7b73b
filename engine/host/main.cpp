// olvar_host: the engine's end-to-end driver. It reaches the engine only through its exported interface,
// shows live and playback video in real widgets, and prints every event and every step's result.
#include "CHostEvents.h"
#include "CHostScenario.h"
#include "HostOptions.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    HostOptions options;
    int exitCode = 0;
    if (!ParseHostOptions(QApplication::arguments(), options, exitCode))
        return exitCode;
    CHostEvents events;
    CHostScenario scenario(options, events);
    return scenario.Run() == 0 ? 0 : 1;
}
