#pragma once

#include <cstdint>

enum EnumLogicMsgType
{
    LMT_Request = 0,
    LMT_Response = 1,
    LMT_Notify = 2,
};

enum EnumLogicResult
{
    ELR_Success = 0,
    ELR_Failed = 1,
    ELR_Camera_Playback_Opened = 2,
    ELR_Open_File_Failed = 3,
    ELR_No_Right = 4,
    ELR_No_Device = 5,
    ELR_LoginDev_Failed = 6,
    ELR_Timeout = 7,
    ELR_QueryRecord_Failed = 8,
    ELR_Dev_Not_Logined = 9,
};

// The unit the application side and the logic modules exchange. Always copied by value; what the
// pointers refer to belongs to the code that built the message.
struct Inner_Msg
{
    int32_t nOperate;
    int32_t nMsgType;
    int32_t nSequence;
    int32_t nResult;
    int32_t nParam1;
    int32_t nParam2;
    int32_t nParam3;
    int32_t nParam4;
    void* pParam1;
    void* pParam2;
    uint32_t llParam1; // the device id wherever a device is concerned
    uint32_t llParam2;
    uint32_t llParam3;
    uint32_t llParam4;
    char szParam1[256];
    char szParam2[256];
    uint32_t nContext;
};
// 572 bytes with 32-bit pointers; the two pointers make it 584 on 64-bit.
static_assert(sizeof(void*) != 8 || sizeof(Inner_Msg) == 584, "Inner_Msg layout");
