#pragma once

#include <QString>

// The service's states as it stores them under "Hevlo/RunStatus" of the global config.ini; the
// desktop program writes only Hevlo_RunType_Stop, to ask a running service to stop.
enum tagOlvar_Hevlo_RunType
{
    Hevlo_RunType_UnStart = 0,
    Hevlo_RunType_Start = 1,
    Hevlo_RunType_Starting = 2,
    Hevlo_RunType_LoginFailed = 3,
    Hevlo_RunType_Running_NoPower = 4,
    Hevlo_RunType_Running = 5,
    Hevlo_RunType_Stopping = 6,
    Hevlo_RunType_Stop = 7,
    // Running, but none of the user's record drives can take a recording.
    Hevlo_RunType_Running_NoDisk = 8,
};

// What the service and its page share beside the state key.
namespace HevloShared {
// Held by the service for its whole run; a state key that says running without a holder was left by a
// service that died.
QString LockPath();
// Whether the "," separated drive list of "Hevlo/DiskNo" names a folder the service can record into.
bool HasRecordDrive(const QString& diskList);
// A state the service writes only while it lives (unlike login failed, written as it ends).
bool ClaimsLiveService(int state);
// The state key as the global config.ini holds it now. Settings objects serve a file they read before
// from a cache unless its size or time stamp changed, and the other side's same-size rewrite within one
// clock tick changes neither, so a stop request (or a new state) would go unseen.
int ReadRunStatus(const QString& configPath, int absent = Hevlo_RunType_UnStart);
} // namespace HevloShared
