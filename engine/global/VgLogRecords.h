/*
 * Lays log searches and their results out as plain fixed-size records without pointers, so that
 * each can be copied byte for byte. The assertions stop the build when a changed field alters a
 * size.
 */
#pragma once

// The device log records the connectors read and the configuration module pages through.

#include "VgRecords.h"

#include <cstdint>

struct _VG_LOG_SEARCH_CONDITION
{
    int32_t nType;
    int32_t iLogPosition;
    _VG_SYSTEM_TIME stBeginTime;
    _VG_SYSTEM_TIME stEndTime;
};
static_assert(sizeof(_VG_LOG_SEARCH_CONDITION) == 72);

struct _VG_LOG_ITEM
{
    char sType[24];
    char sUser[32];
    char sData[68];
    _VG_SYSTEM_TIME stLogTime;
    int32_t iLogPosition;
};
static_assert(sizeof(_VG_LOG_ITEM) == 160);

constexpr int VG_MAX_LOG_ITEMS = 128;

struct _VG_LOG_LIST
{
    int32_t iNumLog;
    _VG_LOG_ITEM Logs[VG_MAX_LOG_ITEMS];
};
// 4 + 128 * 160 = 20484 bytes, taken in full however few entries are filled.
static_assert(sizeof(_VG_LOG_LIST) == 20484);

struct _VG_LOG_LIST_INFO
{
    int32_t nNum;
    int32_t nLogType;
    int32_t nDescrType;
    char UseName[256];
    uint32_t lTime;
    char InquireLogInfo[512];
};
static_assert(sizeof(_VG_LOG_LIST_INFO) == 784);
