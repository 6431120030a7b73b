#pragma once

// Records and codes of the exported interface that the connectors use and the exported header does not
// carry yet.

#include "OlvarClientDefine.h"

#include <cstdint>

// A device address change sent without a login: the LAN record with the new address, and the account.
struct tagOlvar_AddrConfig
{
    Olvar_LanDeviceInfo lanDevInfo;
    char UserName[64];
    char Password[64];
    char LocalMac[32];
    int32_t nPasswordType;
};
static_assert(sizeof(tagOlvar_AddrConfig) == 588, "tagOlvar_AddrConfig crosses the interface by copy");

// Searches through a logged-in device, passed as the configuration command.
enum Olvar_SearchDeviceProtocol
{
    OLVAR_PROTOCOL_LOCALSEARCH = 129,
    OLVAR_PROTOCOL_ONVIF = 65534,
    OLVAR_PROTOCOL_MAC = 65535,
    OLVAR_PROTOCOL_NR_V2 = 65536,
};
