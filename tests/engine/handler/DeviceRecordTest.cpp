/*
 * Checks the defaults of a device record and its reference count, which the store and temporary
 * holders share. A new record starts at 1, the store's own reference. Holders pair ref with deref,
 * the store lets go through removeFromStore, and whichever call drops the last reference returns
 * true.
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
    // "admin" fills indexes 0 to 4, so index 5 is its terminator.
    EXPECT_EQ(device.username[5], '\0');
}

TEST(DeviceRecord, HolderReferenceKeepsACachedRecordAlive)
{
    auto* device = new Olvar_DeviceInfo;
    device->ref();
    EXPECT_FALSE(device->deref()) << "the store still holds it";
    EXPECT_EQ(device->atomicInt, 1);
    EXPECT_EQ(device->bRemove, 0);
    EXPECT_TRUE(device->removeFromStore());
}

TEST(DeviceRecord, RemovalWhileHeldLeavesTheLastHolderToFree)
{
    auto* device = new Olvar_DeviceInfo;
    device->ref();
    // The count falls from 2 to 1, so the store gets false and must leave the record alone;
    // bRemove marks it as removed for the remaining holder.
    EXPECT_FALSE(device->removeFromStore());
    EXPECT_EQ(device->atomicInt, 1);
    EXPECT_EQ(device->bRemove, 1);
    EXPECT_TRUE(device->deref());
}

TEST(DeviceRecord, RemovalAndReleaseOnTwoThreadsFreeOnce)
{
    for (int round = 0; round < 200; ++round) {
        auto* device = new Olvar_DeviceInfo;
        // Taken before the thread starts, so the count is 2 when the two releases race and exactly
        // one of them can bring it to 0.
        device->ref();
        bool freedByHolder = false;
        std::thread holder([device, &freedByHolder] { freedByHolder = device->deref(); });
        const bool freedByStore = device->removeFromStore();
        holder.join();
        ASSERT_NE(freedByHolder, freedByStore) << "round " << round << ": freed twice or never";
    }
}
