#pragma once

#include "DevsimConfig.h"
#include "DevsimProtocol.h"

#include <cstdint>

// How devices of the other vendor types answer: their libraries' own error numbers at login, and the
// channel modes an ONVIF hybrid recorder offers.
namespace devsim::vendor {

// Vendor types, as the engine numbers them.
constexpr int kOnvif = 1;
constexpr int kHikvision = 2;
constexpr int kDahua = 3;

// Dahua error numbers (the high bit set).
constexpr int32_t kDahuaPassword = static_cast<int32_t>(0x80000064u);
constexpr int32_t kDahuaNoUser = static_cast<int32_t>(0x80000065u);
constexpr int32_t kDahuaLocked = static_cast<int32_t>(0x80000068u);
constexpr int32_t kDahuaBlackList = static_cast<int32_t>(0x80000069u);
constexpr int32_t kDahuaOther = static_cast<int32_t>(0x80000017u);
// Hikvision last-error numbers.
constexpr int32_t kHikPassword = 1;
constexpr int32_t kHikNoPermission = 2;
constexpr int32_t kHikNoUser = 47;
constexpr int32_t kHikLocked = 153;
constexpr int32_t kHikOther = 11;
// ONVIF client errors.
constexpr int32_t kOnvifAuth = -4;
constexpr int32_t kOnvifLocked = -6;
constexpr int32_t kOnvifOther = -9;

// The login result a device of the vendor type sends for the simulator's result code; 0 stays success.
int32_t LoginResult(int vendorType, int32_t code);

// ChannelModes reply: i32 result, i32 current mode, u32 count, count x (6 digital, 6 analogue counts).
void WriteChannelModes(CWireWriter& w, const DevsimDeviceConfig& config);

} // namespace devsim::vendor
