/*
 * Trims the device's own name before testing it, so a name made of blanks also yields the
 * fallback.
 */
#include "kit/LanDeviceName.h"

#include "FixedText.h"
#include "OlvarClientDefine.h"
#include "kit/DeviceFields.h"

QString LanDeviceName(const Olvar_LanDeviceInfo& device, const QString& fallback)
{
    const QString name = ReadFixedText(device.name).trimmed();
    if (name.isEmpty() || !DeviceFields::fits(name, DeviceFields::kTextField) ||
        DeviceFields::hasForbiddenNameChar(name))
        return fallback;
    return name;
}
