/*
 * Checks that device records copied out through the exported calls stay consistent while another
 * thread adds and removes devices. A device's address, password and name are all built from one
 * number n, so a reader can recompute the other fields from the name and notice a mixed record.
 * One test copies the whole list from two reader threads, the other steps through it with the
 * first/next calls, each against a single writer thread. SetUp logs in first, and the final checks
 * run only after the threads are joined.
 */
#include "ExportsFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kPinned = 8;
constexpr int kEarly = 24;
constexpr int kChurn = 40;
// Larger than the 24 + 8 + 40 = 72 devices a test can add, so a full copy is never cut short.
constexpr int kCapacity = 128;

std::string Address(int n)
{
    return "127.0." + std::to_string(10 + n / 200) + "." + std::to_string(1 + n % 200);
}

std::string Name(int n)
{
    return "dev" + std::to_string(n);
}

int AddNumbered(int n)
{
    return Olvar_Client_AddDeviceByIP(Address(n).c_str(), 9000, "admin", ("pw" + std::to_string(n)).c_str(),
                                      DeviceVendor_Olv, Name(n).c_str(), 0);
}

// A copy that mixes two devices, or holds bytes of a removed one, breaks the tie between its fields.
bool Whole(const Olvar_DeviceInfo& d)
{
    if (std::strncmp(d.name, "dev", 3) != 0)
        return false;
    const int n = std::atoi(d.name + 3);
    return Address(n) == d.IP && "pw" + std::to_string(n) == d.password && d.port == 9000;
}

class DeviceListCopyTest : public ExportsFixture
{
protected:
    void SetUp() override
    {
        ExportsFixture::SetUp();
        LoginAdmin();
    }
};

TEST_F(DeviceListCopyTest, ListCopiesStayWholeWhileDevicesComeAndGo)
{
    // Devices removed during the copies sit before the ones that stay, so a copy that walks the list by
    // position while it shrinks skips devices that never left.
    std::vector<int> early;
    for (int n = 0; n < kEarly; ++n) {
        early.push_back(AddNumbered(n));
        ASSERT_GT(early.back(), 0);
    }
    std::set<int> pinned;
    for (int n = kEarly; n < kEarly + kPinned; ++n) {
        const int id = AddNumbered(n);
        ASSERT_GT(id, 0);
        pinned.insert(id);
    }

    std::atomic<bool> done{false};
    std::atomic<int> copies{0};
    std::thread writer([&] {
        for (int id : early)
            EXPECT_EQ(Olvar_Client_RemoveDevice(id), 0);
        for (int n = kEarly + kPinned; n < kEarly + kPinned + kChurn; ++n) {
            const int id = AddNumbered(n);
            EXPECT_GT(id, 0);
            EXPECT_EQ(Olvar_Client_RemoveDevice(id), 0);
        }
        done = true;
    });
    auto reader = [&] {
        std::vector<Olvar_DeviceInfo> list(kCapacity);
        // The counter is shared by both readers, so at least three copies are made between them
        // even if the writer finishes first.
        while (!done || copies < 3) {
            // Capacity on the way in, number of records on the way out, so it is set again for
            // every copy.
            int count = kCapacity;
            const int copied = Olvar_Client_GetLocalDeviceList(0, list.data(), &count);
            ASSERT_EQ(copied, count);
            std::set<int> ids;
            int last = 0;
            for (int i = 0; i < copied; ++i) {
                EXPECT_TRUE(Whole(list[std::size_t(i)])) << list[std::size_t(i)].name;
                // IDs must rise strictly from above 0, which also catches a device listed twice.
                EXPECT_GT(list[std::size_t(i)].ID, last) << "list order";
                last = list[std::size_t(i)].ID;
                ids.insert(last);
            }
            for (int id : pinned)
                EXPECT_TRUE(ids.count(id)) << "device " << id << " missing from a copy";
            Olvar_DeviceInfo one;
            for (int id : pinned) {
                ASSERT_EQ(Olvar_Client_GetDeviceInfo(id, &one), 1);
                EXPECT_TRUE(Whole(one));
            }
            ++copies;
        }
    };
    std::thread first(reader);
    std::thread second(reader);
    writer.join();
    first.join();
    second.join();

    int count = kCapacity;
    std::vector<Olvar_DeviceInfo> list(kCapacity);
    ASSERT_EQ(Olvar_Client_GetLocalDeviceList(0, list.data(), &count), kPinned);
    std::set<int> left;
    for (int i = 0; i < count; ++i)
        left.insert(list[std::size_t(i)].ID);
    EXPECT_EQ(left, pinned);
}

TEST_F(DeviceListCopyTest, IteratingWhileDevicesAreRemovedNeverReadsARemovedRecord)
{
    std::vector<int> ids;
    for (int n = 0; n < kEarly; ++n) {
        ids.push_back(AddNumbered(n));
        ASSERT_GT(ids.back(), 0);
    }
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int id : ids)
            EXPECT_EQ(Olvar_Client_RemoveDevice(id), 0);
        done = true;
    });
    Olvar_DeviceInfo device;
    while (!done) {
        for (int more = Olvar_Client_GetFirstDevice(&device, 0); more == 1;
             more = Olvar_Client_GetNextDevice(&device, 0)) {
            EXPECT_TRUE(Whole(device)) << device.name;
        }
    }
    writer.join();
    EXPECT_EQ(Olvar_Client_GetFirstDevice(&device, 0), 0);
}

} // namespace
