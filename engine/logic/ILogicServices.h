#pragma once

#include "global/ILogicModule.h"

// What the dispatcher asks of the device login module.
class ILoginService : public ILoginQueue
{
public:
    virtual void EnableAutoModDevIP(bool bEnable) = 0;
    // The library of that vendor type reported the login handle's connection lost (handles are numbered
    // per library).
    virtual void DealWithDevDisConnect(int32_t nVendor, int32_t lLoginHandle) = 0;
};
