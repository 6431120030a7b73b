/*
 * Checks the defaults of a device record and its reference count, which decides who frees it. A
 * new record counts 1 for the store, and each holder adds one. Removal marks the record and drops
 * the store's share, and whoever drops the last share frees it.
 */
#include "OlvarClientDefine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

TEST(DeviceRecord, NewRecordHoldsTheDefaults)
{
    const Olvar_DeviceInfo device;
    EXPECT_EQ(device.ID, 0);
    EXPECT_STREQ(device.username, "admin");
    EXPECT_EQ(device.port, 25001);
    EXPECT_EQ(device.devcType, DeviceType_IPC);
    EXPECT_EQ(device.vendorType, DeviceVendor_Olv);
    EXPECT_EQ(device.loginType, DeviceLoginType_Addr);
    EXPECT_EQ(device.atomicInt, 1);
    EXPECT_EQ(device.bRemove, 0);
    for (const char* text : {device.name, device.IP, device.password, device.mac, device.cloudSn})
        EXPECT_EQ(text[0], '\0');
    // The rest of the user name field is zero, so the record copies byte for byte.
    EXPECT_EQ(device.username[sizeof(device.username) - 1], '\0');
    // "admin" takes indexes 0 to 4, so this is its terminator.
    EXPECT_EQ(device.username[5], '\0');
}

TEST(DeviceRecord, HolderReferenceKeepsACachedRecordAlive)
{
    auto* device = new Olvar_DeviceInfo;
    device->ref();
    device->deref();
    EXPECT_EQ(device->atomicInt, 1);
    EXPECT_EQ(device->bRemove, 0);
    device->removeFromStore();
}

TEST(DeviceRecord, RemovalWhileHeldLeavesTheLastHolderToFree)
{
    auto* device = new Olvar_DeviceInfo;
    device->ref();
    // The count goes from 2 to 1, so the record can still be read until the holder lets go.
    device->removeFromStore();
    EXPECT_EQ(device->atomicInt, 1);
    EXPECT_EQ(device->bRemove, 1);
    device->deref(); // frees it; the sanitizer build catches a double free or a leak here
}

TEST(DeviceRecord, RemovalAndReleaseOnTwoThreadsFreeOnce)
{
    // Many rounds vary which thread comes last. Neither may touch the record after its own call.
    for (int round = 0; round < 200; ++round) {
        auto* device = new Olvar_DeviceInfo;
        device->ref();
        std::thread holder([device] { device->deref(); });
        device->removeFromStore();
        holder.join();
    }
}
