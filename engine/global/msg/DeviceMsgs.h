#pragma once

#include "global/InnerMsg.h"
#include "global/LogicOperate.h"
#include "global/msg/SlotRows.h"

#include <cstdint>
#include <tuple>

struct Olvar_LanDeviceInfo;
struct tagOlvar_AddrConfig;

// The device family: logins and logouts, talk and device commands, the dispatcher's own and the
// device library's events, and what they report.

// A message that names only the device it concerns; the answers of the device commands carry their
// outcome in nResult.
template <int32_t Operate> struct TDeviceMsg
{
    static constexpr int32_t kOperate = Operate;
    uint32_t deviceId = 0;

    static constexpr std::tuple kSlots{InSlot(&TDeviceMsg::deviceId, &Inner_Msg::llParam1)};
    KORVI_SLOT_CODEC(TDeviceMsg)
};

using LoginDeviceMsg = TDeviceMsg<LOT_Login_Device>;
using DelDeviceMsg = TDeviceMsg<LOT_Del_Device>;
using DevBrokenMsg = TDeviceMsg<LOT_Logic_DevBroken>;
using StopTalkMsg = TDeviceMsg<LOT_Stop_Talk>;
using TalkCheckSessionMsg = TDeviceMsg<LOT_Talk_CheckSession>;
using RebootDeviceMsg = TDeviceMsg<LOT_RebootDevice>;
using SynDeviceTimeMsg = TDeviceMsg<LOT_SynDeviceTime>;
using UpdateDevXmlMsg = TDeviceMsg<LOT_Notify_Update_DevXml>;
using LogoutClearConfigSessionMsg = TDeviceMsg<LOT_Notify_DeviceLogout_ClearConfigSession>;
using RebootDeviceResultMsg = TDeviceMsg<LOT_Notify_RebootDevice>;
using SynDeviceTimeResultMsg = TDeviceMsg<LOT_Notify_SynDeviceTime>;
using UpgradeResultMsg = TDeviceMsg<LOT_Notify_Upgrade>;

struct StartTalkMsg
{
    static constexpr int32_t kOperate = LOT_Start_Talk;
    uint32_t deviceId = 0;
    int32_t codingType = 0;

    static constexpr std::tuple kSlots{InSlot(&StartTalkMsg::deviceId, &Inner_Msg::llParam1),
                                       InSlot(&StartTalkMsg::codingType, &Inner_Msg::nParam1)};
    KORVI_SLOT_CODEC(StartTalkMsg)
};

// A nonzero result in the message's nResult means the logout already failed and only its report is due.
struct LogoutDeviceMsg
{
    static constexpr int32_t kOperate = LOT_LoginOut_Device;
    uint32_t deviceId = 0;
    // Nonzero for a lost connection: the device is then queued for relogin.
    int32_t loginHandle = 0;

    static constexpr std::tuple kSlots{InSlot(&LogoutDeviceMsg::deviceId, &Inner_Msg::llParam1),
                                       InSlot(&LogoutDeviceMsg::loginHandle, &Inner_Msg::llParam2)};
    KORVI_SLOT_CODEC(LogoutDeviceMsg)
};

// Ends a login of a device that has left the store, through the connector of its kind.
struct LogoutByLoginHandleMsg
{
    static constexpr int32_t kOperate = LOT_LoginOut_Device_ByLoginHandle;
    uint32_t deviceId = 0;
    int32_t deviceType = 0;
    int32_t vendorType = 0;
    int32_t loginHandle = 0;

    static constexpr std::tuple kSlots{InSlot(&LogoutByLoginHandleMsg::deviceId, &Inner_Msg::llParam1),
                                       InSlot(&LogoutByLoginHandleMsg::deviceType, &Inner_Msg::nParam1),
                                       InSlot(&LogoutByLoginHandleMsg::vendorType, &Inner_Msg::nParam2),
                                       InSlot(&LogoutByLoginHandleMsg::loginHandle, &Inner_Msg::llParam2)};
    KORVI_SLOT_CODEC(LogoutByLoginHandleMsg)
};

// The record is filled with the local network's proposal for the device's address.
struct GetNetworkInfoMsg
{
    static constexpr int32_t kOperate = LOT_GetAutoGetIPAddressInfo;
    uint32_t deviceId = 0;
    Olvar_LanDeviceInfo* record = nullptr;

    static constexpr std::tuple kSlots{InSlot(&GetNetworkInfoMsg::deviceId, &Inner_Msg::llParam1),
                                       InSlot(&GetNetworkInfoMsg::record, &Inner_Msg::pParam1)};
    KORVI_SLOT_CODEC(GetNetworkInfoMsg)
};

struct ModifyDeviceIpMsg
{
    static constexpr int32_t kOperate = LOT_ModifyDeviceIP;
    uint32_t deviceId = 0;
    tagOlvar_AddrConfig* config = nullptr;

    static constexpr std::tuple kSlots{InSlot(&ModifyDeviceIpMsg::deviceId, &Inner_Msg::llParam1),
                                       InSlot(&ModifyDeviceIpMsg::config, &Inner_Msg::pParam1)};
    KORVI_SLOT_CODEC(ModifyDeviceIpMsg)
};

// A device library's report of a lost connection.
struct SdkDeviceStatusMsg
{
    static constexpr int32_t kOperate = LOT_SDK_Device_Status;
    // Each vendor library numbers its logins from 1: the handle names a login only with its library.
    int32_t vendorType = 0;
    int32_t loginHandle = 0;

    static constexpr std::tuple kSlots{InSlot(&SdkDeviceStatusMsg::vendorType, &Inner_Msg::llParam1),
                                       InSlot(&SdkDeviceStatusMsg::loginHandle, &Inner_Msg::llParam2)};
    KORVI_SLOT_CODEC(SdkDeviceStatusMsg)
};

struct DevStatusMsg
{
    static constexpr int32_t kOperate = LOT_Notify_Dev_Status;
    uint32_t deviceId = 0;
    // The login a lost connection ended; 0 when the device's state changed otherwise.
    uint32_t lostLoginHandle = 0;

    static constexpr std::tuple kSlots{InSlot(&DevStatusMsg::deviceId, &Inner_Msg::llParam1),
                                       InSlot(&DevStatusMsg::lostLoginHandle, &Inner_Msg::llParam2)};
    KORVI_SLOT_CODEC(DevStatusMsg)
};

struct DeviceUpgradeProgressMsg
{
    static constexpr int32_t kOperate = LOT_Notify_UpdateDeviceUpgradeProgress;
    uint32_t deviceId = 0;
    int32_t upgradeHandle = 0;
    int32_t type = 0; // an UpgradeType_ value
    int32_t progress = 0;
    int32_t status = 0; // an UpgradeStatus_ value
    int32_t code = 0;

    static constexpr std::tuple kSlots{InSlot(&DeviceUpgradeProgressMsg::deviceId, &Inner_Msg::llParam1),
                                       InSlot(&DeviceUpgradeProgressMsg::upgradeHandle, &Inner_Msg::llParam2),
                                       InSlot(&DeviceUpgradeProgressMsg::type, &Inner_Msg::nParam1),
                                       InSlot(&DeviceUpgradeProgressMsg::progress, &Inner_Msg::nParam2),
                                       InSlot(&DeviceUpgradeProgressMsg::status, &Inner_Msg::nParam3),
                                       InSlot(&DeviceUpgradeProgressMsg::code, &Inner_Msg::nParam4)};
    KORVI_SLOT_CODEC(DeviceUpgradeProgressMsg)
};
