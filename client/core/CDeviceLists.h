#pragma once

#include "OlvarClientDefine.h"

#include <vector>

// Whole lists from the engine, whose list calls copy only as many records as the caller makes room for:
// a fixed room would leave the devices and groups beyond it out of every tree and status sweep.
class CDeviceLists
{
public:
    // Every group, in the engine's order; empty when the engine refuses.
    static std::vector<Olvar_DeviceGroupInfo> groups();
    // Every device of the group, in the engine's order; empty when the engine refuses.
    static std::vector<Olvar_DeviceInfo> devicesOf(long group);
};
