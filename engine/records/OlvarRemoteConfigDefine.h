/*
 * Fixes the numbers used for device upgrades, LAN searches, log groups and PTZ commands. The
 * values are written out because several sets have gaps, start at 1 or run below zero, so they
 * cannot be taken as plain indexes.
 */
#pragma once

// Enumerations of remote configuration: upgrades, LAN searches, device log groups and PTZ commands.

enum tagOlvar_UpgradeType
{
    UpgradeType_LocalUpgrade = 0,
    UpgradeType_OnlineUpgrade = 1,
    UpgradeType_BatchUpgrade = 2,
};

// The numbers do not follow the progress of an upgrade: the two outcomes are 0 and 1, below the
// steps at 2 to 6, so a greater-than test does not mean further along.
enum tagOlvar_UpgradeStatus
{
    UpgradeStatus_UpgradeFailed = 0,
    UpgradeStatus_UpgradeSuccess = 1,
    UpgradeStatus_StartUpgrade = 2,
    UpgradeStatus_Downloading = 3,
    UpgradeStatus_SendData = 4,
    UpgradeStatus_Upgrading = 5,
    UpgradeStatus_EndUpgrade = 6,
};

// Only 1 is success. 0 is an unknown error and the other failures are negative, so a test for
// nonzero would take -1, not connected, for success.
enum tagOlvar_UpgradeResultType
{
    UpgradeResultType_DVR_DeviceSuccess = 1,
    UpgradeResultType_DVR_DeviceUnkownError = 0,
    UpgradeResultType_DVR_DeviceNotConnected = -1,
    UpgradeResultType_DVR_DeviceNotExist = -2,
    UpgradeResultType_DVR_OpenFileError = -10008,
    UpgradeResultType_DVR_NoEnoughMemory = -11804,
    UpgradeResultType_DVR_InvalidFormat = -11805,
    UpgradeResultType_DVR_UpdatePartFail = -11806,
    UpgradeResultType_DVR_InvalidHardware = -11807,
    UpgradeResultType_DVR_InvalidVendor = -11808,
    UpgradeResultType_DVR_InvalidCompalible = -11809,
    UpgradeResultType_DVR_InvalidVersion = -11810,
    UpgradeResultType_DVR_InvalidWifiDrive = -11811,
};

enum tagOlvar_SearchDeviceType
{
    SearchDeviceType_IPV4 = 0,
    SearchDeviceType_IPV6 = 1,
};

// Starts at 1, so 0 names no log group.
enum LogType_Device
{
    LogType_Device_System = 1,
    LogType_Device_Config = 2,
    LogType_Device_Storage = 3,
    LogType_Device_Alarm = 4,
    LogType_Device_Record = 5,
    LogType_Device_Account = 6,
    LogType_Device_File = 7,
    LogType_Device_Other = 8,
};

enum tagOlvar_PTZControlType
{
    PTZControlType_Up = 0,
    PTZControlType_Down = 1,
    PTZControlType_Left = 2,
    PTZControlType_Right = 3,
    PTZControlType_LeftTop = 4,
    PTZControlType_LeftDown = 5,
    PTZControlType_RightTop = 6,
    PTZControlType_RightDown = 7,
    PTZControlType_Narrow = 8,
    PTZControlType_Zoom = 9,
    PTZControlType_FocusFar = 10,
    PTZControlType_Near = 11,
    PTZControlType_IRISOpen = 12,
    PTZControlType_IRISClose = 13,
    // The numbering jumps here from 13 to 17 and again from 19 to 24, so a command must be matched
    // by value and not by position.
    PTZControlType_AddPoint = 17,
    PTZControlType_DelPoint = 18,
    PTZControlType_GotoPoint = 19,
    PTZControlType_ScanStart = 24,
    PTZControlType_ScanStop = 25,
    PTZControlType_AddPointToLoop = 26,
    PTZControlType_DelPointFromLoop = 27,
    PTZControlType_LoopStart = 28,
    PTZControlType_LoopStop = 29,
    PTZControlType_DelLoop = 30,
    PTZControlType_FastGoto = 31,
};
