#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

// The cloud account server's wire format. Integers are little-endian, which the records below
// carry as they lie in memory.
static_assert(std::endian::native == std::endian::little);

enum Packet_Head_Type : int32_t
{
    Packet_Head_Request_Old = 101,
    Packet_Head_Request = 102,
    Packet_Head_Encrypt = 103,
};

// The handshake request, the challenge and its answer.
struct ENCRYPT_PACKET
{
    int32_t nHeadFlag;
    int32_t nRequestID;
    int32_t nContent;
    char sContent[8];
    int16_t shEncryptType;
    int16_t shEncryptLevel;
    int32_t nReserve;
};
static_assert(sizeof(ENCRYPT_PACKET) == 28);

// The head of every request and reply; a reply carries the server's result in `reserve`.
struct PacketHead
{
    int32_t HeadFlag;
    int32_t command;
    int32_t extlen;
    int32_t reserve;
};
static_assert(sizeof(PacketHead) == 16);

// Where a request's body starts: its head, then the answer to the challenge.
constexpr std::size_t kRequestBodyOffset = sizeof(PacketHead) + sizeof(ENCRYPT_PACKET);

enum CloudCommand : int32_t
{
    Cmd_GetDeviceState = 5020,
    Cmd_GetDeviceByUserName = 5030,
    Cmd_UserRegister = 5050,
    Cmd_PswChange = 5060,
    Cmd_AddDevice = 5070,
    Cmd_ChangeDevInfo = 5090,
    Cmd_DeleteDevice = 5100,
    Cmd_TestUpdate = 5110,
    Cmd_PswRestore = 5120,
    Cmd_UserCheck = 5130,
    Cmd_CopyDeviceInfo = 5140,
    Cmd_GetDevicesState = 5160,
};

// A reply's command is its request's plus this.
constexpr int32_t kReplyCommandStep = 1;

enum Encrypt_Level : int16_t
{
    Encrypt_Level_1 = 0,
    Encrypt_Level_2,
    Encrypt_Level_3,
    Encrypt_Level_4,
    Encrypt_Level_5,
};
constexpr int kEncryptLevelCount = 5;

enum DecodeType : int16_t
{
    Decode_Level_1_Type_String_First = 0,
    Decode_Level_1_Type_String_Second,
    Decode_Level_1_Type_String_Third,
    Decode_Level_2_Type_String_First = 0,
    Decode_Level_2_Type_String_Second,
    Decode_Level_2_Type_String_Third,
    Decode_Level_3_Type_Int_First = 0,
    Decode_Level_3_Type_Int_Second,
    Decode_Level_3_Type_Int_Third,
    Decode_Level_4_Type_Int_First = 0,
    Decode_Level_4_Type_Int_Second,
    Decode_Level_4_Type_Int_Third,
    Decode_Level_5_Type_Both_First = 0,
    Decode_Level_5_Type_Both_Second,
    Decode_Level_5_Type_Both_Third,
};
constexpr int kDecodeTypeCount = 3;

// The protection level each request asks for.
constexpr Encrypt_Level RequestLevel(int32_t command)
{
    switch (command) {
    case Cmd_UserRegister:
        return Encrypt_Level_4;
    case Cmd_PswChange:
    case Cmd_ChangeDevInfo:
    case Cmd_DeleteDevice:
        return Encrypt_Level_3;
    case Cmd_AddDevice:
    case Cmd_CopyDeviceInfo:
        return Encrypt_Level_2;
    case Cmd_PswRestore:
        return Encrypt_Level_5;
    default:
        return Encrypt_Level_1;
    }
}

// Message buffers: a request fits in kSendBufferSize bytes (kStateListBufferSize for the state
// list); a reply must fit in kReplyBufferSize bytes less the terminating zero.
constexpr std::size_t kSendBufferSize = 1024;
constexpr std::size_t kStateListBufferSize = 8192;
constexpr std::size_t kReplyBufferSize = 102400;
