/*
 * Sets the starting values of the device records and runs the reference-counted life of
 * Olvar_DeviceInfo.
 */
#include "OlvarClientDefine.h"

#include <cstring>

Olvar_DeviceInfo::Olvar_DeviceInfo()
{
    // Clears the whole object, so the non-zero defaults below must come after it.
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
    std::strcpy(username, "admin");
    port = 25001;
    loginType = DeviceLoginType_Addr;
    devcType = DeviceType_IPC;
    vendorType = DeviceVendor_Olv;
    atomicInt = 1;
}

void Olvar_DeviceInfo::ref()
{
    refCount().fetch_add(1, std::memory_order_acq_rel);
}

void Olvar_DeviceInfo::deref()
{
    const int32_t left = refCount().fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left <= 0 && std::atomic_ref<uint8_t>(bRemove).load(std::memory_order_acquire))
        delete this;
}

void Olvar_DeviceInfo::removeFromStore()
{
    // The flag goes up before the release: deref deletes only when it reads bRemove as set.
    std::atomic_ref<uint8_t>(bRemove).store(1, std::memory_order_release);
    deref();
}

Olvar_LanDeviceInfo::Olvar_LanDeviceInfo()
{
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
    TCPPort = 34567;
}
