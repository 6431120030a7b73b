#pragma once

// Pieces shared by the device configuration records. Every record crosses the interface and the
// configuration library byte for byte: little-endian, natural alignment, one-byte booleans.

#include "OlvarClientDefine.h"

#include <cstdint>

static_assert(sizeof(tagOlvar_Time) == 32, "configuration records embed the clock record");

// An IPv4 address in network byte order, the first octet in the lowest byte.
union Olvar_IPAddress
{
    uint8_t c[4];
    uint16_t s[2];
    uint32_t l;
};
static_assert(sizeof(Olvar_IPAddress) == 4);

// A daily span; an end hour of 24 with minute 0 is the end of the day.
struct tagOlvar_TimeSection
{
    int32_t enable;
    int32_t startHour;
    int32_t startMinute;
    int32_t startSecond;
    int32_t endHour;
    int32_t endMinute;
    int32_t endSecond;
};
static_assert(sizeof(tagOlvar_TimeSection) == 28);

constexpr int kOlvarWeekDays = 7;
constexpr int kOlvarDaySections = 6;

// A week schedule, day 0 Sunday to day 6 Saturday, six sections a day.
struct tagOlvar_WorkSheet
{
    tagOlvar_TimeSection tsSchedule[kOlvarWeekDays][kOlvarDaySections];
};
static_assert(sizeof(tagOlvar_WorkSheet) == 1176);

// A server that a network service logs in to.
struct tagOlvar_RemoteServerConfig
{
    char ServerName[64];
    Olvar_IPAddress ip;
    int32_t Port;
    char UserName[64];
    char Password[64];
    uint8_t Anonymity;
};
static_assert(sizeof(tagOlvar_RemoteServerConfig) == 204);

// The network settings of a device, also one entry of a recorder's device search.
struct tagOlvar_NetworkCommon
{
    char HostName[64];
    Olvar_IPAddress HostIP;
    Olvar_IPAddress Submask;
    Olvar_IPAddress Gateway;
    int32_t HttpPort;
    int32_t TCPPort;
    int32_t SSLPort;
    int32_t UDPPort;
    int32_t MaxConn;
    int32_t MonMode;
    int32_t MaxBps;
    int32_t TransferPlan;
    uint8_t bUseHSDownLoad;
    char sMac[32];
};
static_assert(sizeof(tagOlvar_NetworkCommon) == 144);

// The NTP service; also carried inside the general settings.
struct tagOlvar_NetNTPConfig
{
    uint8_t Enable;
    tagOlvar_RemoteServerConfig Server;
    int32_t UpdatePeriod;
    int32_t TimeZone;
};
static_assert(sizeof(tagOlvar_NetNTPConfig) == 216);

// A cloud platform account; the TUTK UUID service and the version record use it.
struct tagOlvar_NetPlatformCommonCfg
{
    int32_t Enable;
    int32_t Port;
    char ServerName[64];
    char ID[64];
    char UserName[64];
    char Password[64];
    char resume[128];
};
static_assert(sizeof(tagOlvar_NetPlatformCommonCfg) == 392);

// Daylight saving begin or end: a fixed date (iWeek 0) or a week of the month.
struct tagOlvar_DSTPoint
{
    int32_t iYear;
    int32_t iMonth;
    int32_t iWeek;
    int32_t iWeekDay;
    int32_t Hour;
    int32_t Minute;
};
static_assert(sizeof(tagOlvar_DSTPoint) == 24);

// The device's clock, formats and behaviour when the disks are full.
struct tagOlvar_NormalConfig
{
    tagOlvar_Time sysTime;
    int32_t iLocalNo;
    int32_t iOverWrite;
    char cIranCalendarEnable;
    char cFontSize;
    char reserved[2];
    char sMachineName[64];
    int32_t iVideoStartOutPut;
    int32_t iAutoLogout;
    int32_t iVideoFormat;
    int32_t iLanguage;
    int32_t iDateFormat;
    int32_t iDateSeparator;
    int32_t iTimeFormat;
    int32_t iDSTRule;
    int32_t iWorkDay;
    tagOlvar_DSTPoint dDSTStart;
    tagOlvar_DSTPoint dDSTEnd;
};
static_assert(sizeof(tagOlvar_NormalConfig) == 192);

struct tagOlvar_AHDEncodeLMask
{
    char AHDLMask[128];
};
static_assert(sizeof(tagOlvar_AHDEncodeLMask) == 128);
