#include "global/msg/DeviceMsgs.h"
#include "MsgSlots.h"

namespace {

// The messages that name only their device share one codec.
template <typename TMsg> class DeviceOnlyMsgsTest : public ::testing::Test
{};
using DeviceOnlyMsgs =
    ::testing::Types<LoginDeviceMsg, DelDeviceMsg, DevBrokenMsg, StopTalkMsg, TalkCheckSessionMsg,
                     RebootDeviceMsg, SynDeviceTimeMsg, UpdateDevXmlMsg, LogoutClearConfigSessionMsg,
                     RebootDeviceResultMsg, SynDeviceTimeResultMsg, UpgradeResultMsg>;
TYPED_TEST_SUITE(DeviceOnlyMsgsTest, DeviceOnlyMsgs);

TYPED_TEST(DeviceOnlyMsgsTest, TheDeviceTravelsInTheFirstDeviceSlot)
{
    ExpectFieldsInSlots<TypeParam>({MSG_FIELD(TypeParam, deviceId, llParam1)});
}

TEST(DeviceMsgsTest, TalkStartFieldsTravelInTheirSlots)
{
    ExpectFieldsInSlots<StartTalkMsg>({
        MSG_FIELD(StartTalkMsg, deviceId, llParam1),
        MSG_FIELD(StartTalkMsg, codingType, nParam1),
    });
}

TEST(DeviceMsgsTest, LogoutFieldsTravelInTheirSlots)
{
    ExpectFieldsInSlots<LogoutDeviceMsg>({
        MSG_FIELD(LogoutDeviceMsg, deviceId, llParam1),
        MSG_FIELD(LogoutDeviceMsg, loginHandle, llParam2),
    });
    ExpectFieldsInSlots<LogoutByLoginHandleMsg>({
        MSG_FIELD(LogoutByLoginHandleMsg, deviceId, llParam1),
        MSG_FIELD(LogoutByLoginHandleMsg, deviceType, nParam1),
        MSG_FIELD(LogoutByLoginHandleMsg, vendorType, nParam2),
        MSG_FIELD(LogoutByLoginHandleMsg, loginHandle, llParam2),
    });
}

TEST(DeviceMsgsTest, AddressRecordsTravelInTheFirstPointerSlot)
{
    ExpectFieldsInSlots<GetNetworkInfoMsg>({
        MSG_FIELD(GetNetworkInfoMsg, deviceId, llParam1),
        MSG_FIELD(GetNetworkInfoMsg, record, pParam1),
    });
    ExpectFieldsInSlots<ModifyDeviceIpMsg>({
        MSG_FIELD(ModifyDeviceIpMsg, deviceId, llParam1),
        MSG_FIELD(ModifyDeviceIpMsg, config, pParam1),
    });
}

TEST(DeviceMsgsTest, DeviceStatesTravelInTheirSlots)
{
    ExpectFieldsInSlots<SdkDeviceStatusMsg>({MSG_FIELD(SdkDeviceStatusMsg, loginHandle, llParam2)});
    ExpectFieldsInSlots<DevStatusMsg>({
        MSG_FIELD(DevStatusMsg, deviceId, llParam1),
        MSG_FIELD(DevStatusMsg, lostLoginHandle, llParam2),
    });
}

TEST(DeviceMsgsTest, UpgradeProgressFieldsTravelInTheirSlots)
{
    ExpectFieldsInSlots<DeviceUpgradeProgressMsg>({
        MSG_FIELD(DeviceUpgradeProgressMsg, deviceId, llParam1),
        MSG_FIELD(DeviceUpgradeProgressMsg, upgradeHandle, llParam2),
        MSG_FIELD(DeviceUpgradeProgressMsg, type, nParam1),
        MSG_FIELD(DeviceUpgradeProgressMsg, progress, nParam2),
        MSG_FIELD(DeviceUpgradeProgressMsg, status, nParam3),
        MSG_FIELD(DeviceUpgradeProgressMsg, code, nParam4),
    });
}

} // namespace
