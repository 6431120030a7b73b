#pragma once

#include "global/ILogicModule.h"

// What the dispatcher asks of the device login module.
class ILoginService : public ILoginQueue
{
public:
    virtual void EnableAutoModDevIP(bool bEnable) = 0;
    // A vendor library reported the login handle's connection lost.
    virtual void DealWithDevDisConnect(int32_t lLoginHandle) = 0;
};
