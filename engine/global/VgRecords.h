/*
 * Fixes the memory layout of record queries, of the recordings found and of the broken-down time
 * they use. Text is held inside the records, and the size assertions catch a field change that
 * would alter a layout.
 */
#pragma once

// Record file entries shared by the connectors, the playback registry and the record stores.

#include <cstdint>

// TimeToSystemTime and SystemTimeToTime take the year in full and the month as 1-12, unlike
// std::tm, and neither uses wday or isdst.
struct _VG_SYSTEM_TIME
{
    int32_t year;
    int32_t month;
    int32_t day;
    int32_t wday;
    int32_t hour;
    int32_t minute;
    int32_t second;
    int32_t isdst;
};
static_assert(sizeof(_VG_SYSTEM_TIME) == 32);

struct VG_QUERY_RECORD
{
    uint8_t bPic;
    uint8_t bNewSeard;
    uint32_t nQueryID;
    uint32_t lLoginID;
    uint32_t lDevID;
    int32_t nChannelNo;
    uint32_t lBegTime;
    uint32_t lEndTime;
    int32_t nRecordType;
    int32_t nMaxSize;
    int32_t nSource;
    char szDevIP[256];
};
// The two flag bytes are followed by 2 of padding, so nQueryID starts at offset 4.
static_assert(sizeof(VG_QUERY_RECORD) == 296);

struct VG_DEVICE_RECORD_INFO
{
    int32_t ch;
    int32_t size;
    int32_t type;
    char sFileName[108];
    _VG_SYSTEM_TIME stBeginTime;
    _VG_SYSTEM_TIME stEndTime;
    void* hWnd;
    int32_t StreamType;
    int32_t nProvider;
};
// 196 bytes with 32-bit pointers; the window handle makes it 200 on 64-bit.
static_assert(sizeof(void*) != 8 || sizeof(VG_DEVICE_RECORD_INFO) == 200);

struct VG_RECORD_INFO
{
    uint32_t lID;
    uint8_t source;
    uint8_t bPic;
    uint8_t recordType;
    uint8_t chn;
    uint8_t reserve;
    int32_t lstartTime;
    int32_t lendTime;
    char name[108];
    int32_t length;
    char szIp[256];
    int32_t nProvider;
    uint32_t ndriveno;
    uint32_t nstartcluster;
    uint32_t npartno;
    uint32_t nhint;
};
static_assert(sizeof(VG_RECORD_INFO) == 408);
