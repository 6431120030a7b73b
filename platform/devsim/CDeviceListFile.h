#pragma once

#include "DevsimConfig.h"

#include <cstdint>
#include <string>
#include <vector>

// The devsim program's device list: one device per line as key=value words, '#' starts a comment.
//   discovery=34569
//   wsdiscovery=3702 (or wsdiscovery=multicast)
//   address=127.0.0.2 port=34567 name=Hall serial=OLV0001 mac=00:12:31:aa:bb:01 channels=4 h265=0
//     main=1280x720 sub=352x288 fps=25 alarmin=4 alarmout=1 vendor=0 type=2 digital=0 ipv6=fd00::2
//     user=admin:secret user=guest:guest:locked user=bad:bad:blacklisted records=80 recordseconds=60
//     recordframes=10 rebootms=3000
// (one line per device; wrapped here for reading).
class CDeviceListFile
{
public:
    struct Result
    {
        std::vector<DevsimDeviceConfig> devices;
        uint16_t discoveryPort = 0;
        // The WS-Discovery port of the ONVIF devices on loopback; -1: none. `wsMulticast`: the
        // discovery group instead, for a test's own network namespace.
        int wsDiscoveryPort = -1;
        bool wsMulticast = false;
        std::string error; // empty when the whole file was understood
    };

    static Result Parse(const std::string& text);
    static Result Load(const std::string& path);
};
