#pragma once

#include "global/InnerMsg.h"
#include "global/LogicOperate.h"

#include <cstdint>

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

    static TDeviceMsg fromInner(const Inner_Msg& msg) { return {msg.llParam1}; }
    void toInner(Inner_Msg& msg) const { msg.llParam1 = deviceId; }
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

    static StartTalkMsg fromInner(const Inner_Msg& msg) { return {msg.llParam1, msg.nParam1}; }
    void toInner(Inner_Msg& msg) const
    {
        msg.llParam1 = deviceId;
        msg.nParam1 = codingType;
    }
};

// A nonzero result in the message's nResult means the logout already failed and only its report is due.
struct LogoutDeviceMsg
{
    static constexpr int32_t kOperate = LOT_LoginOut_Device;
    uint32_t deviceId = 0;
    // Nonzero for a lost connection: the device is then queued for relogin.
    int32_t loginHandle = 0;

    static LogoutDeviceMsg fromInner(const Inner_Msg& msg)
    {
        return {msg.llParam1, static_cast<int32_t>(msg.llParam2)};
    }
    void toInner(Inner_Msg& msg) const
    {
        msg.llParam1 = deviceId;
        msg.llParam2 = static_cast<uint32_t>(loginHandle);
    }
};

// Ends a login of a device that has left the store, through the connector of its kind.
struct LogoutByLoginHandleMsg
{
    static constexpr int32_t kOperate = LOT_LoginOut_Device_ByLoginHandle;
    uint32_t deviceId = 0;
    int32_t deviceType = 0;
    int32_t vendorType = 0;
    int32_t loginHandle = 0;

    static LogoutByLoginHandleMsg fromInner(const Inner_Msg& msg)
    {
        return {msg.llParam1, msg.nParam1, msg.nParam2, static_cast<int32_t>(msg.llParam2)};
    }
    void toInner(Inner_Msg& msg) const
    {
        msg.llParam1 = deviceId;
        msg.nParam1 = deviceType;
        msg.nParam2 = vendorType;
        msg.llParam2 = static_cast<uint32_t>(loginHandle);
    }
};

// The record is filled with the local network's proposal for the device's address.
struct GetNetworkInfoMsg
{
    static constexpr int32_t kOperate = LOT_GetAutoGetIPAddressInfo;
    uint32_t deviceId = 0;
    Olvar_LanDeviceInfo* record = nullptr;

    static GetNetworkInfoMsg fromInner(const Inner_Msg& msg)
    {
        return {msg.llParam1, static_cast<Olvar_LanDeviceInfo*>(msg.pParam1)};
    }
    void toInner(Inner_Msg& msg) const
    {
        msg.llParam1 = deviceId;
        msg.pParam1 = record;
    }
};

struct ModifyDeviceIpMsg
{
    static constexpr int32_t kOperate = LOT_ModifyDeviceIP;
    uint32_t deviceId = 0;
    tagOlvar_AddrConfig* config = nullptr;

    static ModifyDeviceIpMsg fromInner(const Inner_Msg& msg)
    {
        return {msg.llParam1, static_cast<tagOlvar_AddrConfig*>(msg.pParam1)};
    }
    void toInner(Inner_Msg& msg) const
    {
        msg.llParam1 = deviceId;
        msg.pParam1 = config;
    }
};

// A device library's report of a lost connection.
struct SdkDeviceStatusMsg
{
    static constexpr int32_t kOperate = LOT_SDK_Device_Status;
    // Each vendor library numbers its logins from 1: the handle names a login only with its library.
    int32_t vendorType = 0;
    int32_t loginHandle = 0;

    static SdkDeviceStatusMsg fromInner(const Inner_Msg& msg)
    {
        return {static_cast<int32_t>(msg.llParam1), static_cast<int32_t>(msg.llParam2)};
    }
    void toInner(Inner_Msg& msg) const
    {
        msg.llParam1 = static_cast<uint32_t>(vendorType);
        msg.llParam2 = static_cast<uint32_t>(loginHandle);
    }
};

struct DevStatusMsg
{
    static constexpr int32_t kOperate = LOT_Notify_Dev_Status;
    uint32_t deviceId = 0;
    // The login a lost connection ended; 0 when the device's state changed otherwise.
    uint32_t lostLoginHandle = 0;

    static DevStatusMsg fromInner(const Inner_Msg& msg) { return {msg.llParam1, msg.llParam2}; }
    void toInner(Inner_Msg& msg) const
    {
        msg.llParam1 = deviceId;
        msg.llParam2 = lostLoginHandle;
    }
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

    static DeviceUpgradeProgressMsg fromInner(const Inner_Msg& msg)
    {
        return {msg.llParam1, static_cast<int32_t>(msg.llParam2), msg.nParam1, msg.nParam2, msg.nParam3,
                msg.nParam4};
    }
    void toInner(Inner_Msg& msg) const
    {
        msg.llParam1 = deviceId;
        msg.llParam2 = static_cast<uint32_t>(upgradeHandle);
        msg.nParam1 = type;
        msg.nParam2 = progress;
        msg.nParam3 = status;
        msg.nParam4 = code;
    }
};
