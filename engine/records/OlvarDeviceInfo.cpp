/*
 * Counts references to a device object, which deletes itself once the count has run out and it is
 * marked as removed from the store.
 */
#include "OlvarClientDefine.h"

void Olvar_DeviceInfo::ref()
{
    refCount().fetch_add(1, std::memory_order_acq_rel);
}

bool Olvar_DeviceInfo::deref()
{
    const int32_t left = refCount().fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left > 0 || !std::atomic_ref<uint8_t>(bRemove).load(std::memory_order_acquire))
        return false;
    // After this the object is gone, so a caller that gets true must not touch it again.
    delete this;
    return true;
}

bool Olvar_DeviceInfo::removeFromStore()
{
    // The mark is set before the reference is dropped, so that the last deref finds it.
    std::atomic_ref<uint8_t>(bRemove).store(1, std::memory_order_release);
    return deref();
}
