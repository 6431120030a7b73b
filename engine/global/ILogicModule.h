#pragma once

#include <cstdint>

// The logic dispatcher as the rooms below it reach it: the data hub queues logins and reconnections and
// starts the link checks and recordings through it, and the application registry owns it.
class ILogicModule
{
public:
    virtual ~ILogicModule() = default;
    virtual void addDeviceToLoginFirst(uint32_t lDevID) = 0;
    virtual void addDeviceToLoginSecondary(uint32_t lDevID) = 0;
    virtual void addDeviceToLoginNext(uint32_t lDevID) = 0;
    virtual void reconnectDevice(uint32_t lDevID) = 0;
    virtual void startCheckAllDevLinkStatus() = 0;
    virtual void startAllRecordMdl() = 0;
};
