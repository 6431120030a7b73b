#pragma once

#include "global/InnerMsg.h"

// Module ids on the logic bus.
enum EnumProcType
{
    Proc_Type_Logic = 0,
    Proc_Type_Monitor = 1,
    Proc_Type_DeviceControl = 2,
    Proc_Type_Playback = 3,
    Proc_Type_Config = 4,
    Proc_Type_Alarm = 5,
    Proc_Type_App = 6,
    Proc_Type_Login = 7,
};

// The unit on the module bus: a message with its sending and receiving module.
struct Logic_Msg
{
    Inner_Msg innerMsg;
    int32_t nSrcType;
    int32_t nDestType;
};
// 580 bytes with 32-bit pointers, 592 on 64-bit.
static_assert(sizeof(void*) != 8 || sizeof(Logic_Msg) == 592, "Logic_Msg layout");
