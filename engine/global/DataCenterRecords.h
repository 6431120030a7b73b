/*
 * Defines plain records and enums for device state, talk formats, presets and tours. Lists are
 * fixed arrays, several with a count beside them, and code that reads such a list has to cap the
 * count at the array size. The static_asserts pin the layouts, so a changed field that alters a
 * size stops the build.
 */
#pragma once

#include <cstdint>

// What the data centre keeps about devices while the engine runs; none of it reaches a file.

enum CHN_STATUS
{
    Chn_Status_Close = 0,
    Chn_Status_Open = 1,
};

enum DEV_STATUS
{
    Dev_LoginOut = 0,
    Dev_Logining = 1,
    Dev_Logined = 2,
    Dev_ReLogin = 3,
};

enum CHN_PTZSATTION
{
    PTZ_StationNone = 0,
    PTZ_StationLineScan = 1,
    PTZ_StationTrace = 2,
    PTZ_StationTour = 3,
    PTZ_StationPanscan = 4,
};

enum VG_TALK_CODING_TYPE
{
    VG_TALK_DEFAULT = 0,
    VG_TALK_PCM = 1,
    VG_TALK_G711a = 2,
    VG_TALK_AMR = 3,
    VG_TALK_G711u = 4,
    VG_TALK_G726 = 5,
};

struct __CHANEL_STATUS
{
    int32_t status;
    int32_t nStream;
};

struct Camera_Monitor_Option
{
    int32_t nMode;
    bool bLocalRecord;
};

struct _PTZ_Station
{
    int32_t station;
    uint8_t bLight;
    uint8_t bWiper;
    int32_t lParam1;
    int32_t lParam2;
};
// 4 + 1 + 1, then 2 bytes of padding to align lParam1, then 4 + 4.
static_assert(sizeof(_PTZ_Station) == 16);

struct VG_CHANNEL_NAME
{
    int32_t iChannel;
    char strChannelName[32];
};

struct VG_CHANNELNAME_CFG
{
    VG_CHANNEL_NAME channel[64];
};
// 64 entries of 4 + 32 bytes.
static_assert(sizeof(VG_CHANNELNAME_CFG) == 2304);

struct VG_TALKDECODE_INFO
{
    int32_t encodeType;
    int32_t nBitRate;
    int32_t nSampleRate;
    int32_t nSampleBit;
};

struct VG_TALKFORMAT_LIST
{
    int32_t nSupportNum;
    VG_TALKDECODE_INFO type[64];
    char szreserved[64];
};
// 4 + 64 * 16 + 64.
static_assert(sizeof(VG_TALKFORMAT_LIST) == 1092);

struct VG_PRESET_INFO
{
    uint8_t ucChannel;
    uint8_t ucPresetID;
    uint8_t iSpeed;
    uint8_t iDWellTime;
    char szPresetName[64];
};
static_assert(sizeof(VG_PRESET_INFO) == 68);

#pragma pack(push, 1)
struct VG_PTZ_TOUR_PRESET
{
    uint8_t ucIndex;
    VG_PRESET_INFO struPreset;
};
#pragma pack(pop)
// The index byte plus the 68 bytes of VG_PRESET_INFO, with no padding.
static_assert(sizeof(VG_PTZ_TOUR_PRESET) == 69);

struct VG_PTZ_PRESET_SCHEDULE
{
    uint32_t dwSize;
    uint32_t dwCount;
    // ucPresetID is one byte, so 256 slots have room for one preset of each possible id.
    VG_PRESET_INFO struPreset[256];
};

struct VG_TOUR_INFO
{
    uint8_t ucChannel;
    uint8_t ucTourIndex;
    // Number of slots used in uiPresetNum, counted from the front.
    uint8_t ucPresetCnt;
    uint8_t uRes;
    uint8_t uiPresetNum[64];
};
static_assert(sizeof(VG_TOUR_INFO) == 68);

struct VG_PTZ_TOUR_SCHEDULE
{
    uint32_t dwsize;
    uint32_t dwCount;
    VG_TOUR_INFO struTour[8];
};
