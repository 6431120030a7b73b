/*
 * Pins the Inner_Msg slot in which device message fields travel. The tests hand ExpectSlots tables
 * of field and slot rows; it runs toInner over a zeroed and a filled message, then fromInner on
 * the filled one, so a moved or swapped slot fails. Messages with a device id alone share one
 * typed test, the others have tables of their own.
 */
#include "global/msg/DeviceMsgs.h"
#include "SlotTable.h"

namespace {

// The messages that name only their device share one codec.
template <typename TMsg> class DeviceOnlyMsgsTest : public ::testing::Test
{};
using DeviceOnlyMsgs =
    ::testing::Types<LoginDeviceMsg, DelDeviceMsg, DevBrokenMsg, StopTalkMsg, TalkCheckSessionMsg,
                     RebootDeviceMsg, SynDeviceTimeMsg, UpdateDevXmlMsg, LogoutClearConfigSessionMsg,
                     RebootDeviceResultMsg, SynDeviceTimeResultMsg, UpgradeResultMsg>;
TYPED_TEST_SUITE(DeviceOnlyMsgsTest, DeviceOnlyMsgs);

TYPED_TEST(DeviceOnlyMsgsTest, TheDeviceKeepsItsSlot)
{
    // All twelve types pass the same label, so on a failure the type that gtest prints for a typed
    // test tells which message broke.
    ExpectSlots<TypeParam>("device only", {In(Slot::llParam1, &TypeParam::deviceId)});
}

TEST(DeviceMsgsTest, TalkAndLogoutsKeepTheirSlots)
{
    ExpectSlots<StartTalkMsg>("StartTalkMsg", {In(Slot::llParam1, &StartTalkMsg::deviceId),
                                               In(Slot::nParam1, &StartTalkMsg::codingType)});
    ExpectSlots<LogoutDeviceMsg>("LogoutDeviceMsg", {In(Slot::llParam1, &LogoutDeviceMsg::deviceId),
                                                     In(Slot::llParam2, &LogoutDeviceMsg::loginHandle)});
    using H = LogoutByLoginHandleMsg;
    // In the filled message nParam1 starts with byte 125 (1 + 4 * 31 % 251) and nParam2 with 156,
    // so reading deviceType and vendorType from each other's slots fails.
    ExpectSlots<H>("LogoutByLoginHandleMsg",
                   {In(Slot::llParam1, &H::deviceId), In(Slot::nParam1, &H::deviceType),
                    In(Slot::nParam2, &H::vendorType), In(Slot::llParam2, &H::loginHandle)});
}

TEST(DeviceMsgsTest, AddressRecordsKeepTheirSlots)
{
    // The value set in record is just the seed 1017, not a real address, so toInner and fromInner
    // must pass it on without following it.
    ExpectSlots<GetNetworkInfoMsg>("GetNetworkInfoMsg", {In(Slot::llParam1, &GetNetworkInfoMsg::deviceId),
                                                         In(Slot::pParam1, &GetNetworkInfoMsg::record)});
    ExpectSlots<ModifyDeviceIpMsg>("ModifyDeviceIpMsg", {In(Slot::llParam1, &ModifyDeviceIpMsg::deviceId),
                                                         In(Slot::pParam1, &ModifyDeviceIpMsg::config)});
}

TEST(DeviceMsgsTest, DeviceStatesAndUpgradesKeepTheirSlots)
{
    // llParam1 holds the vendor type here, not a device id as in this file's other tables.
    ExpectSlots<SdkDeviceStatusMsg>("SdkDeviceStatusMsg",
                                    {In(Slot::llParam1, &SdkDeviceStatusMsg::vendorType),
                                     In(Slot::llParam2, &SdkDeviceStatusMsg::loginHandle)});
    ExpectSlots<DevStatusMsg>("DevStatusMsg", {In(Slot::llParam1, &DevStatusMsg::deviceId),
                                               In(Slot::llParam2, &DevStatusMsg::lostLoginHandle)});
    using U = DeviceUpgradeProgressMsg;
    ExpectSlots<U>("DeviceUpgradeProgressMsg",
                   {In(Slot::llParam1, &U::deviceId), In(Slot::llParam2, &U::upgradeHandle),
                    In(Slot::nParam1, &U::type), In(Slot::nParam2, &U::progress),
                    In(Slot::nParam3, &U::status), In(Slot::nParam4, &U::code)});
}

} // namespace
