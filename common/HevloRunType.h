#pragma once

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
};
