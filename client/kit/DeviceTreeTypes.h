#pragma once

#include <QList>

// What a device tree is for; it chooses the model, the gestures and the menus.
enum DeviceTreeType
{
    DeviceTreeType_RealPlay = 0,
    DeviceTreeType_PlaybackDevice = 1,
    DeviceTreeType_PlaybackLocal = 2,
    DeviceTreeType_AlarmConfigSource = 3,
    DeviceTreeType_AlarmConfigLinkageChanel = 4,
    DeviceTreeType_AlarmConfigLinkageAlarmOutput = 5,
    DeviceTreeType_TourConfig = 6,
    DeviceTreeType_DeviceConfig = 7,
    DeviceTreeType_HevloDeviceSet = 8,
};

// The commands of the context menus and double clicks.
enum DeviceTreeCommand
{
    DeviceTreeCommand_RealPlay_MainStream = 0,
    DeviceTreeCommand_RealPlay_SubStream = 1,
    DeviceTreeCommand_RealPlay_CloseStream = 2,
    DeviceTreeCommand_RealPlay_All_MainStream = 3,
    DeviceTreeCommand_RealPlay_All_SubStream = 4,
    DeviceTreeCommand_RealPlay_Close_All = 5,
    DeviceTreeCommand_ShowDeviceConfig = 6,
    DeviceTreeCommand_ShowChannelConfig = 7,
    DeviceTreeCommand_RebootDevice = 8,
    DeviceTreeCommand_SynDeviceTime = 9,
    DeviceTreeCommand_Remove = 10,
    DeviceTreeCommand_Talk = 11,
    DeviceTreeCommand_Config = 12,
    DeviceTreeCommand_SyncAllDeviceTime = 13,
    DeviceTreeCommand_AddDeviceToHevlo = 14,
};

// The sub-type an IP camera's device item carries.
constexpr int kNodeSubTypeIpc = 1;

enum Triggered_Source
{
    Triggered_Source_DoubleClick = 0,
    Triggered_Source_RightMenu = 1,
};

enum ViewListCommand
{
    ViewListCommand_Remove = 0,
    ViewListCommand_Rename = 1,
};

struct SELECT_CHANNEL
{
    long lDeviceID;
    int nChannel;
    bool operator==(const SELECT_CHANNEL&) const = default;
};
