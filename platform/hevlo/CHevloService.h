#pragma once

#include "CLockFile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>

// Runs the engine as the record plan service for one local user until the state key or a signal says
// stop. The password comes on standard input, never on the command line.
class CHevloService
{
public:
    enum ExitCode
    {
        Exit_Stopped = 0,
        Exit_LoginFailed = 1,
        Exit_Usage = 2,
        Exit_AlreadyRunning = 3,
    };

    explicit CHevloService(const std::atomic<bool>& stopSignal);

    int run(const QStringList& arguments);

private:
    int runEngine(const QString& userName, const QByteArray& password);
    int loginFailed(const QString& reason);
    int stop(bool engineRunning);
    bool stopRequested() const;
    // Stores the state unless a stop request is waiting; false when one is.
    bool advanceTo(int state) const;
    bool readPassword(QByteArray& password) const;

    static void SetRunStatus(int state);
    static void OnEngineEvent(int32_t kind, int32_t event, int32_t device, int32_t value1, int32_t value2,
                              char* text1, char* text2, uint32_t value3, void* user);

    const std::atomic<bool>& m_stopSignal;
    std::atomic<bool> m_bLoaded{false};
    CLockFile m_lock;
};
