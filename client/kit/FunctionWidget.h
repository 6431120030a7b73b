#pragma once

// The function pages by id.
enum FunctionWidget
{
    Widget_Home = 0,
    Widget_Monitor = 1,
    Widget_Monitor1 = 2,
    Widget_Monitor2 = 3,
    Widget_Monitor3 = 4,
    Widget_Monitor4 = 5,
    Widget_DeviceManager = 6,
    Widget_Playback = 7,
    Widget_RecordSettings = 8,
    Widget_LogManager = 9,
    Widget_TourConfig = 10,
    Widget_SystemConfig = 11,
    Widget_AlarmInfo = 12,
    Widget_DeviceConfig = 13,
    Widget_AlarmConfig = 14,
    Widget_UserManager = 15,
    Widget_MyCloud = 16,
    Widget_DeviceNetworkConfig = 17,
    Widget_DeviceOutputMode = 39,
    Widget_DesktopAlarmTip = 40,
    Widget_Backup = 41,
    Widget_DecodeTVWall = 42,
    Widget_BatchUpgrade = 43,
    Widget_Hevlo = 44,
    Widget_Map = 45
};

// The user right a page needs (a tagOlvar_UserRight value), or -1 when it needs none.
int PageRight(int id);
