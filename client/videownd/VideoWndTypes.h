#pragma once

#include <QMetaType>

// Button kinds of the cells and of the grid tool bar.
enum Btn_Type_EX
{
    Btn_Stop_EX = 0,
    Btn_Record_EX = 1,
    Btn_Capture_EX = 2,
    Btn_Audio_EX = 3,
    Btn_Open_EX = 4,
    Btn_Play_EX = 5,
    Btn_Quick_EX = 6,
    Btn_Slow_EX = 7,
    Btn_Config_EX = 8,
};

// Messages a cell receives.
enum WndMessage_type
{
    Mes_Sliderpose = 0,
    Mes_SPeed = 1,
    Mes_Voice = 2,
    Mes_Title = 3,
    Mes_Error = 4,
};

// The window type of a grid; it chooses the cell kind.
enum _WND_TYPE
{
    Monitor_Wnd = 0,
    Alarm_Wnd = 1,
    Playback_Wnd = 2,
    Decoder_Wnd = 3,
    DevcieConfig_RealPlay_Wnd = 4,
    TourConfig_Wnd = 5,
};

// The show mode of a grid page.
enum __WND_SHOW_MODE
{
    MUTLI_WND_EX = 0,
    SINGLE_WND_EX = 1,
    MULTI_WND_ONE_EX = 2,
    SINGLE_FULLSCREEN_WND_EX = 3,
    MUTLI_FULLSCREEN_WND_EX = 4,
};

// Pointing directions of PTZ by mouse; also the command values the surface sends.
enum MouseDirect
{
    center = 0,
    goUp = 1,
    goDown = 2,
    goLeft = 3,
    goRight = 4,
    goLeftUp = 5,
    goLeftDown = 6,
    goRightUp = 7,
    goRightDown = 8,
};

// The top 8 bits of a cell's window parameter hold the channel, the low 24 the device.
constexpr int MakeWndParam(long lDeviceID, int nChannel)
{
    return int((unsigned(nChannel) << 24) | (unsigned(lDeviceID) & 0xFFFFFFu));
}
// Unsigned, so channels 128 to 255 do not read as an empty cell.
constexpr int WndParamChannel(int nParam)
{
    return int(unsigned(nParam) >> 24);
}
constexpr long WndParamDevice(int nParam)
{
    return long(unsigned(nParam) & 0xFFFFFFu);
}
constexpr bool WndParamEmpty(int nParam)
{
    return nParam == 0;
}

Q_DECLARE_METATYPE(Btn_Type_EX)
Q_DECLARE_METATYPE(WndMessage_type)
