#pragma once

#include "DevsimProtocol.h"

#include <cstdint>
#include <vector>

// The LAN side of the stand-in device libraries: searches and single exchanges over the simulator's
// loopback discovery port.
class CDevDiscovery
{
public:
    static constexpr int kAnyVendor = -1;

    // Every device of the vendor type (or of any) that answered within waitMs, merged by MAC: a device
    // answering more than once, or on more than one address, is listed once.
    static std::vector<devsim::DeviceEntry> Search(int vendorType, int waitMs);
    // Sends one request and keeps the first reply's payload; false when none came in time.
    static bool Exchange(devsim::CWireWriter& w, int waitMs, std::vector<uint8_t>& reply);
    static uint32_t NewSeq();
    static uint16_t Port();
};
