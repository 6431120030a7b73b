#pragma once

#include "global/InnerMsg.h"

// The application-side owners of the bus's answers and notifications. The pump routes each message
// by its operation code to one of them; a message whose owner is not registered is dropped.
enum class EAppHandler
{
    Monitor,
    Configure,
    Playback,
    DevCtrl,
    Alarm,
    DeviceData,
    Count,
};

class IAppHandler
{
public:
    virtual ~IAppHandler() = default;
    // An acknowledgement together with the request it answers.
    virtual void OnLogicMsgAck(const Inner_Msg& request, const Inner_Msg& response) = 0;
    virtual void OnLogicMsgNotify(const Inner_Msg& msg) = 0;

    // The owner registered for a role, or none; the hub below the logic registers itself here.
    static void Register(EAppHandler role, IAppHandler* handler);
    static IAppHandler* Registered(EAppHandler role);
};
