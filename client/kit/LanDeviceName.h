#pragma once

#include <QString>

struct Olvar_LanDeviceInfo;

// The name a device gave in its LAN search answer ("Entrance"), for the name it is added under; the
// fallback when it gave none or one a device name may not be (too long, forbidden characters).
QString LanDeviceName(const Olvar_LanDeviceInfo& device, const QString& fallback);
