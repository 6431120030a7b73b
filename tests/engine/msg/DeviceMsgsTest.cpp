/*
 * Pins the Inner_Msg slot in which each field of the device messages travels. A test lists a
 * struct's fields beside their slots, and ExpectTable encodes known numbers with toInner, compares
 * the slots, then decodes a filled message with fromInner. The lists are written out apart from
 * the codecs, so a swap made in both directions still fails.
 */
#include "global/msg/DeviceMsgs.h"
#include "MsgSlotTable.h"

namespace {

// The messages that name only their device share one codec.
template <typename TMsg> class DeviceOnlyMsgsTest : public ::testing::Test
{};
using DeviceOnlyMsgs =
    ::testing::Types<LoginDeviceMsg, DelDeviceMsg, DevBrokenMsg, StopTalkMsg, TalkCheckSessionMsg,
                     RebootDeviceMsg, SynDeviceTimeMsg, UpdateDevXmlMsg, LogoutClearConfigSessionMsg,
                     RebootDeviceResultMsg, SynDeviceTimeResultMsg, UpgradeResultMsg>;
// The typed test runs once per listed type under one trace name, so only the type gtest prints
// tells which message failed.
TYPED_TEST_SUITE(DeviceOnlyMsgsTest, DeviceOnlyMsgs);

TYPED_TEST(DeviceOnlyMsgsTest, TheDeviceKeepsItsSlot)
{
    ExpectTable<TypeParam>("device only", {In(Slot::llParam1, &TypeParam::deviceId)});
}

TEST(DeviceMsgsTest, TalkAndLogoutsKeepTheirSlots)
{
    ExpectTable<StartTalkMsg>("StartTalkMsg", {In(Slot::llParam1, &StartTalkMsg::deviceId),
                                               In(Slot::nParam1, &StartTalkMsg::codingType)});
    ExpectTable<LogoutDeviceMsg>("LogoutDeviceMsg", {In(Slot::llParam1, &LogoutDeviceMsg::deviceId),
                                                     In(Slot::llParam2, &LogoutDeviceMsg::loginHandle)});
    using H = LogoutByLoginHandleMsg;
    ExpectTable<H>("LogoutByLoginHandleMsg",
                   {In(Slot::llParam1, &H::deviceId), In(Slot::nParam1, &H::deviceType),
                    In(Slot::nParam2, &H::vendorType), In(Slot::llParam2, &H::loginHandle)});
}

TEST(DeviceMsgsTest, AddressRecordsKeepTheirSlots)
{
    // The pParam1 field gets the made-up value 115, so a codec may carry it but must not follow it
    // as an address.
    ExpectTable<GetNetworkInfoMsg>("GetNetworkInfoMsg", {In(Slot::llParam1, &GetNetworkInfoMsg::deviceId),
                                                         In(Slot::pParam1, &GetNetworkInfoMsg::record)});
    ExpectTable<ModifyDeviceIpMsg>("ModifyDeviceIpMsg", {In(Slot::llParam1, &ModifyDeviceIpMsg::deviceId),
                                                         In(Slot::pParam1, &ModifyDeviceIpMsg::config)});
}

TEST(DeviceMsgsTest, DeviceStatesAndUpgradesKeepTheirSlots)
{
    // llParam1 holds the vendor type here but the device id in DevStatusMsg, so the two must not
    // be decoded as each other.
    ExpectTable<SdkDeviceStatusMsg>("SdkDeviceStatusMsg",
                                    {In(Slot::llParam1, &SdkDeviceStatusMsg::vendorType),
                                     In(Slot::llParam2, &SdkDeviceStatusMsg::loginHandle)});
    ExpectTable<DevStatusMsg>("DevStatusMsg", {In(Slot::llParam1, &DevStatusMsg::deviceId),
                                               In(Slot::llParam2, &DevStatusMsg::lostLoginHandle)});
    using U = DeviceUpgradeProgressMsg;
    // Swapping progress and status would put 113 in nParam2, where the table expects 112.
    ExpectTable<U>("DeviceUpgradeProgressMsg",
                   {In(Slot::llParam1, &U::deviceId), In(Slot::llParam2, &U::upgradeHandle),
                    In(Slot::nParam1, &U::type), In(Slot::nParam2, &U::progress),
                    In(Slot::nParam3, &U::status), In(Slot::nParam4, &U::code)});
}

} // namespace
