#pragma once

// Records of the exported interface kept by the engine's stores: layouts, the record plan, window
// record plans, record and alarm settings, and face results.

#include <QString>
#include <QStringList>

#include <cstdint>

constexpr int kProjectWindowCount = 64;

typedef struct tagOlvar_ProjectVideoInfo
{
    uint8_t bValid;
    int32_t lDevID;
    int32_t nChannel;
    int32_t nStream;
} Olvar_ProjectVideoInfo;
static_assert(sizeof(Olvar_ProjectVideoInfo) == 16);

typedef struct tagOlvar_ProjectInfo
{
    int32_t id;
    char name[64];
    int32_t nStayTime;
    Olvar_ProjectVideoInfo videoList[kProjectWindowCount];
    int32_t nWindowMode;
} Olvar_ProjectInfo;
static_assert(sizeof(Olvar_ProjectInfo) == 1100, "tour projects cross the interface by copy");

typedef struct tagOlvar_ViewProjectInfo
{
    int32_t id;
    char name[64];
    int32_t nBaseIndex;
    int32_t nCount;
    Olvar_ProjectVideoInfo videoList[kProjectWindowCount];
} Olvar_ViewProjectInfo;
static_assert(sizeof(Olvar_ViewProjectInfo) == 1100, "view projects cross the interface by copy");

enum tagOlvar_StreamType
{
    StreamType_Main = 0,
    StreamType_Extra = 1,
    StreamType_Close = 2,
};

// One slot of the record plan; an empty slot has a device id below 1 and a negative channel.
typedef struct tagOlvar_HevloDevice
{
    int32_t lID;
    int32_t lDeviceID;
    char szDeviceName[64];
    char szIP[64];
    int32_t nPort;
    char szCloudSn[64];
    char szMac[32];
    char szUserName[64];
    char szPassWord[64];
    int32_t nChannel;
    char szChannelName[64];
    int32_t nStreamType;
    int32_t nDeviceType;
    int32_t nLoginType;
    int32_t nVendorType;
    int32_t nAlarmRecordLen;
    int32_t nRecordLen;
} Olvar_HevloDevice;
static_assert(sizeof(Olvar_HevloDevice) == 456);

constexpr int kHevloSlotCount = 36;
constexpr int kHevloPeriodCount = 6;
constexpr int kDaysPerWeek = 7;

// Record type bits of a period; 0 switches the period off.
enum tagOlvar_HevloRecordType
{
    HevloRecord_Alarm = 1,
    HevloRecord_Motion = 2,
    HevloRecord_Regular = 4,
};

// Times are seconds since local midnight; the end is exclusive.
typedef struct tagOlvar_HevloTimeInfo_Day
{
    int32_t nRecordType;
    int32_t nStartTime;
    int32_t nEndTime;
} Olvar_HevloTimeInfo_Day;
static_assert(sizeof(Olvar_HevloTimeInfo_Day) == 12);

typedef struct tagOlvar_HevloTimeInfo
{
    int32_t nPeriodNum;
    Olvar_HevloTimeInfo_Day stHevloInfoDay[kHevloPeriodCount];
} Olvar_HevloTimeInfo;
static_assert(sizeof(Olvar_HevloTimeInfo) == 76);

// The week of one device channel, indexed 0 Sunday to 6 Saturday.
typedef struct tagOlvar_HevloTime
{
    int32_t lDevID;
    int32_t nChannel;
    Olvar_HevloTimeInfo stRecordPanInfo[kDaysPerWeek];
} Olvar_HevloTime;
static_assert(sizeof(Olvar_HevloTime) == 540);

// The record plan of one live window; both ends of the daily span are inclusive.
struct HevloUnit
{
    int32_t _nChannel;
    uint8_t _bEnabled;
    int16_t _bDaysOfWeek;
    int32_t _nBeginTime;
    int32_t _nEndTime;
    uint8_t _bDaysWeek;
    uint8_t _bMon;
    uint8_t _bTue;
    uint8_t _bWedn;
    uint8_t _bThur;
    uint8_t _bFri;
    uint8_t _bSat;
    uint8_t _bSun;
};
static_assert(sizeof(HevloUnit) == 24);

// The desktop client's record settings; each disk is a mount point.
struct RecordSettings
{
    int32_t _nLeaveSpace = 5000;
    int32_t _nPacageTime = 0;
    bool _bCover = false;
    QStringList _disks;
};

constexpr int AlarmTypeNum = 7;

struct AlarmUnit
{
    int32_t _type = 0;
    bool _bEnabled = false;
    bool _bSound = true;
    bool _bMaxWnd = false;
    QString _soundFile;
};

// The client-side handling of each alarm type of one device channel; slot i holds type i.
struct AlarmSettings
{
    AlarmSettings()
    {
        for (int i = 0; i < AlarmTypeNum; ++i)
            _alarm[i]._type = i;
    }
    int32_t _nDevID = 0;
    int32_t _nChannel = 0;
    AlarmUnit _alarm[AlarmTypeNum];
};

// The update check: the running version in, the newest version, its download and its notes out.
typedef struct tagOlvar_MovariInfo
{
    char APPVision[32];
    char APPDownloadPath[128];
    char MovariTip[1024];
} Olvar_MovariInfo;
static_assert(sizeof(Olvar_MovariInfo) == 1184);

typedef struct tagOlvar_AIFaceInfo_CV_Rect
{
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
    float score;
} Olvar_AIFaceInfo_CV_Rect;

typedef struct tagOlvar_AIFaceInfo_CV_Attribute
{
    int32_t glasses;
    int32_t male;
    int32_t smiling;
    int32_t hat;
    int32_t age;
    int32_t glasses_count;
    int32_t male_count;
} Olvar_AIFaceInfo_CV_Attribute;

typedef struct tagOlvar_AIFaceInfo_CV_Pointf
{
    float x;
    float y;
} Olvar_AIFaceInfo_CV_Pointf;

constexpr int kFaceKeyPoints = 6;
constexpr int kFaceLandmarks = 68;
constexpr int kFaceFeatureLen = 1024;
constexpr int kFeatureIdLen = 1000;

typedef struct tagOlvar_AIFaceInfo_CV_Face
{
    Olvar_AIFaceInfo_CV_Rect rect;
    int32_t points_count;
    int32_t yaw;
    int32_t pitch;
    int32_t roll;
    int32_t eye_dist;
    int32_t ID;
    Olvar_AIFaceInfo_CV_Attribute attr;
    Olvar_AIFaceInfo_CV_Pointf points_array[kFaceKeyPoints];
    Olvar_AIFaceInfo_CV_Pointf points_wholearray[kFaceLandmarks];
    float score;
    float feature[kFaceFeatureLen];
} Olvar_AIFaceInfo_CV_Face;
static_assert(sizeof(Olvar_AIFaceInfo_CV_Face) == 4764);

typedef struct tagOlvar_AIFaceInfo_CV_Feature
{
    int32_t ifeatureLen;
    float affeatureID[kFeatureIdLen];
} Olvar_AIFaceInfo_CV_Feature;
static_assert(sizeof(Olvar_AIFaceInfo_CV_Feature) == 4004);

enum Olvar_AiFace_DB_Opertion_Type
{
    DB_Opertion_Type_Create = 0,
    DB_Opertion_Type_Insert = 1,
    DB_Opertion_Type_Update = 2,
    DB_Opertion_Type_Search = 3,
    DB_Opertion_Type_Delete = 4,
    DB_Opertion_Type_Feature_Create = 10,
    DB_Opertion_Type_Feature_Insert = 11,
    DB_Opertion_Type_Feature_Update = 12,
    DB_Opertion_Type_Feature_Search = 13,
    DB_Opertion_Type_Feature_Delete = 14,
};
