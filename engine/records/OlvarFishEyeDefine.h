/*
 * Gives the numeric values for fisheye lens, mount and shape, and the byte layout of two
 * information frame records. The records are packed to one byte, so fields follow each other
 * without padding, and the size checks stop the build if an edit shifts the layout.
 */
#pragma once

// Fisheye records of a stream's information frames and the values the renderer and the video windows
// share.

#include <cstdint>

enum tagOlvar_E_FISH_LENS_TYPE
{
    OLVAR_FISH_LENS_NORMAL = 0,
    OLVAR_FISH_LENS_360VR = 1,
    OLVAR_FISH_LENS_360LVR = 2,
    OLVAR_FISH_LENS_180VR = 3,
    OLVAR_FISH_LENS_DUAL_360VR = 4,
    OLVAR_FISH_LENS_DUAL_180VR = 5,
    // One past the last lens type, so it serves as a count and not as a lens.
    OLVAR_FISH_LENS_NR = 6,
};

enum tagOlvar_OlvVRMount
{
    OLVAR_Ceiling = 0,
    OLVAR_Wall = 1,
    OLVAR_WallInverted = 2,
    OLVAR_Table = 3,
    OLVAR_Mount_End = 4,
};

enum tagOlvar_OlvVRShape
{
    OLVAR_Shape_Ball = 0,
    OLVAR_Shape_Ball_Hat = 1,
    OLVAR_Shape_Ball_Bowl = 2,
    OLVAR_Shape_Cylinder = 3,
    OLVAR_Shape_CylinderS = 4,
    OLVAR_Shape_Rectangle = 5,
    OLVAR_Shape_Rectangle_2R = 6,
    OLVAR_Shape_Grid_4R = 7,
    OLVAR_Shape_Grid_1O_5R = 8,
    OLVAR_Shape_Grid_1L_2R = 9,
    OLVAR_Shape_Grid_3R = 10,
    OLVAR_Shape_End = 11,
};

#pragma pack(push, 1)

// Lens parameters, information frame kind 4.
typedef struct tagOlvar_FishLensParam
{
    // The fields before resv take 16 bytes, and the 8 reserved ones bring the record to 24.
    uint8_t version;
    char lensType;
    int16_t centerOffsetX;
    int16_t centerOffsetY;
    int16_t radius;
    int16_t imageWidth;
    int16_t imageHeight;
    uint8_t viewAngle;
    char viewMode;
    int16_t zoom;
    uint8_t resv[8];
} Olvar_FishLensParam;
static_assert(sizeof(Olvar_FishLensParam) == 24);

typedef struct tagOlvar_Alarm_VideoAnalyseArea
{
    int16_t left;
    int16_t top;
    int16_t right;
    int16_t bottom;
} Olvar_Alarm_VideoAnalyseArea;
static_assert(sizeof(Olvar_Alarm_VideoAnalyseArea) == 8);

// Video analysis areas, information frame kind 8.
typedef struct tagOlvar_Alarm_VideoAnalyseParam
{
    uint8_t cVersion;
    // The array below has room for 6 areas, so a larger number must not be used to index it.
    char cAlarmAreaNum;
    uint8_t cReserved1[2];
    // Six areas of 8 bytes make 48; with 4 bytes before and 12 after, the record is 64.
    Olvar_Alarm_VideoAnalyseArea areas[6];
    uint8_t cReserved2[12];
} Olvar_Alarm_VideoAnalyseParam;
static_assert(sizeof(Olvar_Alarm_VideoAnalyseParam) == 64);

#pragma pack(pop)
