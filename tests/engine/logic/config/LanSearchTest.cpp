#include "ConfigFixture.h"
#include "FixedText.h"
#include "handler/CConfigureHandle.h"
#include "store/CDataCenter.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr int kWaitMs = 600;

class LanSearchTest : public ConfigFixture
{
protected:
    // Two own devices, one ONVIF camera and one Dahua recorder; none added.
    void SetUp() override
    {
        ConfigFixture::SetUp();
        m_sim = StartDevSim(4, [](int i, DevsimDeviceConfig& c) {
            if (i == 2)
                c.vendorType = DeviceVendor_Onvif;
            if (i == 3)
                c.vendorType = DeviceVendor_DH;
        });
        ASSERT_TRUE(m_sim);
    }

    std::vector<Olvar_LanDeviceInfo> Search(int capacity, bool all)
    {
        std::vector<Olvar_LanDeviceInfo> list(static_cast<std::size_t>(capacity));
        int32_t count = capacity;
        CConfigureHandle::Instance()->searchDevice(list.data(), &count, all, true, kWaitMs, 0);
        list.resize(std::size_t(std::clamp(count, 0, capacity)));
        return list;
    }

    static std::vector<QString> Addresses(const std::vector<Olvar_LanDeviceInfo>& list)
    {
        std::vector<QString> out;
        for (const auto& d : list)
            out.push_back(ReadFixedText(d.IP));
        return out;
    }
};

TEST_F(LanSearchTest, EveryDeviceIsListedOnceInAddressOrder)
{
    const auto list = Search(60, true);
    EXPECT_EQ(Addresses(list), (std::vector<QString>{"127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5"}));
    for (const auto& d : list)
        EXPECT_EQ(d.vendorType, DeviceVendor_Olv) << d.IP;
    Olvar_LanDeviceInfo stored;
    EXPECT_EQ(CDataCenter::Instance()->FindLocalDevice("DEVSIM0000_00:12:31:aa:bb:00", &stored), 1);
    EXPECT_STREQ(stored.IP, "127.0.0.2");
}

TEST_F(LanSearchTest, AddedDevicesAreLeftOutButStillStored)
{
    Olvar_DeviceInfo d;
    CopyFixedText(d.name, QString("known"));
    CopyFixedText(d.IP, QString("127.0.0.3"));
    CopyFixedText(d.cloudSn, QString("DEVSIM0001"));
    CopyFixedText(d.mac, QString("00:12:31:aa:bb:01"));
    d.port = m_sim->DevicePort(1);
    ASSERT_GT(CDataCenter::Instance()->AddDevInfo(&d), 0);
    EXPECT_EQ(Addresses(Search(60, false)), (std::vector<QString>{"127.0.0.2", "127.0.0.4", "127.0.0.5"}));
    Olvar_LanDeviceInfo stored;
    EXPECT_EQ(CDataCenter::Instance()->FindLocalDevice("DEVSIM0001_00:12:31:aa:bb:01", &stored), 1);
}

TEST_F(LanSearchTest, ASmallCapacityIsSharedBetweenTheSearches)
{
    // Six places: three for the own search, one each for ONVIF and Dahua; the camera found by both the
    // own and the ONVIF search is listed once.
    EXPECT_EQ(Addresses(Search(6, true)),
              (std::vector<QString>{"127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5"}));
    // Three places: one for the own search and none for the others.
    EXPECT_EQ(Search(3, true).size(), 1u);
    EXPECT_TRUE(Search(0, true).empty());
}

} // namespace
