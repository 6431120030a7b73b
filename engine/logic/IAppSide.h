#pragma once

#include "global/InnerMsg.h"

// The application side as the logic modules reach it; its pump registers it. Until then nothing is
// posted or asked.
class IAppSide
{
public:
    virtual ~IAppSide() = default;
    // Posts a message as the application side's own, a request numbered and kept for its answer.
    virtual int postAppMsg(Inner_Msg& msg) = 0;
    // Ends every recording of the live windows.
    virtual void stopAllRecord() = 0;
    // The alarm handler comes into being with the first alarm.
    virtual void prepareAlarmHandler() = 0;

    static void Register(IAppSide* side);
    static IAppSide* Registered();
};
