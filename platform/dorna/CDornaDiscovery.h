#pragma once

#include "DevsimProtocol.h"

#include <cstdint>
#include <string>
#include <vector>

// The LAN side of the library: searches, serial-number look-ups and address changes over the loopback
// discovery port.
class CDornaDiscovery
{
public:
    // Every device that answered within waitMs, each once.
    static std::vector<devsim::DeviceEntry> Search(int waitMs);
    // The address of the device with this serial number; false when none answered.
    static bool Resolve(const std::string& serial, int waitMs, std::string& address, uint16_t& port);
    // Sends one request and returns the first reply's result, or a Dorna error number.
    static int32_t Exchange(devsim::CWireWriter& w, int waitMs, std::vector<uint8_t>& reply);
};
