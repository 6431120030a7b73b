#pragma once

#include <QByteArray>

// The values a device record may hold, checked wherever one comes from outside the engine: the
// exported interface and the device list backup. Texts are UTF-8 without their terminating zero.

constexpr int kMinDevicePort = 1;
constexpr int kMaxDevicePort = 65535;
// The highest count of channels or alarm inputs a stored device may claim.
constexpr int kMaxDeviceChannels = 256;

bool IsDevicePort(qlonglong nPort);
// A value of tagOlvar_DeviceVendor.
bool IsDeviceVendor(qlonglong nVendor);
// The vendor types a host may add, bit v for vendor type v (Olvar_Client_GetVendorCap).
int OfferedVendorBits();
// A vendor type a host may add: one offered, or a later model of the system's own devices (8, 9), which
// the own devices' bit covers.
bool IsOfferedVendor(qlonglong nVendor);
// The system's own devices and their later models, all spoken to through its own connector.
bool IsOwnVendor(qlonglong nVendor);
bool IsDeviceChannelCount(qlonglong nCount);
// An IPv4 or IPv6 address or a host name; never empty.
bool IsDeviceAddress(const QByteArray& strText);
// An address a device of that login type may keep: empty only when it is not reached by address.
bool IsDeviceAddressFor(int nLoginType, const QByteArray& strText);
