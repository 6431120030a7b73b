#pragma once

// Device configuration records of alarms and detection: the linkage block, motion, masking and
// video loss detection, alarm inputs and outputs, abnormality handling and arming.

#include "OlvarConfigCommon.h"

#include <cstdint>

// PTZ action of a linkage: iType 0 none, 1 preset, 2 cruise, 3 pattern.
struct tagOlvar_PtzLinkConfig
{
    int32_t iType;
    int32_t iValue;
};
static_assert(sizeof(tagOlvar_PtzLinkConfig) == 8);

// What the device does when an event fires; masks hold one byte per channel or output.
struct tagOlvar_EventHandler
{
    uint8_t dwRecord[128];
    int32_t iRecordLatch;
    uint8_t dwTour[128];
    uint8_t dwSnapShot[128];
    uint8_t dwAlarmOut[128];
    uint8_t dwMatrix[128];
    int32_t iEventLatch;
    int32_t iAOLatch;
    tagOlvar_PtzLinkConfig PtzLink[64];
    tagOlvar_WorkSheet schedule;
    uint8_t bRecordEn;
    uint8_t bTourEn;
    uint8_t bSnapEn;
    uint8_t bAlarmOutEn;
    uint8_t bPtzEn;
    uint8_t bTip;
    uint8_t bMail;
    uint8_t bMessage;
    uint8_t bBeep;
    uint8_t bVoice;
    uint8_t bFTP;
    uint8_t bMatrixEn;
    uint8_t bLog;
    uint8_t bMessagetoNet;
    uint8_t bShowInfo;
    uint8_t dwShowInfoMask[128];
    char pAlarmInfo[64];
    uint8_t bShortMsg;
    uint8_t bMultimediaMsg;
};
static_assert(sizeof(tagOlvar_EventHandler) == 2552);

// The motion grid of a channel.
struct Olvar_MotionDetectFunction
{
    int32_t iGridRow;
    int32_t iGridColumn;
};
static_assert(sizeof(Olvar_MotionDetectFunction) == 8);

// Word r of the region is grid row r, bit c grid column c; a set bit detects.
struct Olvar_MotionConfig
{
    uint8_t bEnable;
    int32_t iLevel;
    uint32_t mRegion[32];
    tagOlvar_EventHandler hEvent;
};
static_assert(sizeof(Olvar_MotionConfig) == 2688);

struct tagOlvar_MotionConfigEx
{
    Olvar_MotionConfig stMonionConfig;
    uint8_t bShowLevelRegion;
};
static_assert(sizeof(tagOlvar_MotionConfigEx) == 2692);

// Motion detection of one channel and the actions the device offers for it.
struct tagOlvar_MotionDetectConfig
{
    uint8_t bPMS;
    uint8_t bHDDRecord;
    uint8_t bSnap;
    uint8_t bFTP;
    uint8_t bPtz;
    uint8_t bWriteLog;
    int32_t nDigChnCount;
    int32_t nGenChnCount;
    int32_t nAlarmOutCount;
    Olvar_MotionDetectFunction stMotionDetectFun;
    tagOlvar_MotionConfigEx pMotionConfigs;
};
static_assert(sizeof(tagOlvar_MotionDetectConfig) == 2720);

struct tagOlvar_BlindDetect
{
    uint8_t bEnable;
    int32_t iLevel;
    tagOlvar_EventHandler hEvent;
};
static_assert(sizeof(tagOlvar_BlindDetect) == 2560);

// Camera masking detection of one channel.
struct tagOlvar_BlindDetectConfig
{
    uint8_t bPMS;
    uint8_t bHDDRecord;
    uint8_t bSnap;
    uint8_t bFTP;
    uint8_t bPtz;
    uint8_t bWriteLog;
    int32_t nDigChnCount;
    int32_t nGenChnCount;
    int32_t nAlarmOutCount;
    tagOlvar_BlindDetect pBlindConfigs;
};
static_assert(sizeof(tagOlvar_BlindDetectConfig) == 2580);

struct tagOlvar_VideoLoss
{
    uint8_t bEnable;
    tagOlvar_EventHandler hEvent;
};
static_assert(sizeof(tagOlvar_VideoLoss) == 2556);

// Video loss detection of one channel.
struct tagOlvar_VideoLossDetectConfig
{
    uint8_t bPMS;
    uint8_t bHDDRecord;
    uint8_t bSnap;
    uint8_t bFTP;
    uint8_t bPtz;
    uint8_t bWriteLog;
    int32_t nDigChnCount;
    int32_t nGenChnCount;
    int32_t nAlarmOutCount;
    tagOlvar_VideoLoss pVideoLossConfigs;
};
static_assert(sizeof(tagOlvar_VideoLossDetectConfig) == 2576);

struct tagOlvar_EventConfig
{
    uint8_t bEnable;
    tagOlvar_EventHandler hEvent;
};
static_assert(sizeof(tagOlvar_EventConfig) == 2556);

struct tagOlvar_StorageFailConfig
{
    uint8_t bEnable;
    tagOlvar_EventHandler hEvent;
    uint8_t bRebootEnable;
    int32_t bRebooted;
    int32_t NoBitRateCnt;
};
static_assert(sizeof(tagOlvar_StorageFailConfig) == 2568);

// iLowerLimit is the free-space threshold in percent.
struct tagOlvar_StorageLowSpaceConfig
{
    uint8_t bEnable;
    int32_t iLowerLimit;
    tagOlvar_EventHandler hEvent;
    uint8_t bRecordTimeEnable;
    int32_t iRecordTime;
    int32_t iLowerLimitSpace;
    int32_t EnableType;
};
static_assert(sizeof(tagOlvar_StorageLowSpaceConfig) == 2576);

// Abnormality handling of the whole device: storage, network abort and address conflict.
struct tagOlvar_ExceptionHandling
{
    uint8_t bPMS;
    uint8_t bEmail;
    uint8_t bBeep;
    uint8_t bHDDRecord;
    uint8_t bWriteLog;
    uint8_t bNetIP;
    uint8_t bNetAbort;
    uint8_t bStorageFailed;
    uint8_t bStorageLess;
    uint8_t bStorageNoExist;
    uint8_t bNetAbortExtent;
    uint8_t bIPC;
    int32_t nDigCount;
    tagOlvar_EventConfig stExceptionNoExist;
    tagOlvar_StorageFailConfig stExceptionFailed;
    tagOlvar_StorageLowSpaceConfig stExceptionLowSpace;
    tagOlvar_EventConfig stExceptionNetAbort;
    tagOlvar_EventConfig stExceptionIpConflict;
};
static_assert(sizeof(tagOlvar_ExceptionHandling) == 12828);

// One alarm input; iSensorType 0 normally closed, 1 normally open.
struct tagOlvar_AlarmIPCCfg
{
    uint8_t bEnable;
    int32_t iSensorType;
    tagOlvar_EventHandler hEvent;
};
static_assert(sizeof(tagOlvar_AlarmIPCCfg) == 2560);

// Entry i belongs to digital channel i.
struct tagOlvar_AlarmIPCCfgAll
{
    tagOlvar_AlarmIPCCfg vAlarmIPCConfigAll[64];
};
static_assert(sizeof(tagOlvar_AlarmIPCCfgAll) == 163840);

struct tagOlvar_AlarmInputCfg
{
    uint8_t bEnable;
    int32_t iSensorType;
    tagOlvar_EventHandler hEvent;
};
static_assert(sizeof(tagOlvar_AlarmInputCfg) == 2560);

// One local alarm input and the alarm inputs of the cameras on the digital channels.
struct tagOlvar_AlarmInputConfig
{
    uint8_t bPMS;
    uint8_t bEmail;
    uint8_t bIPCAlarm;
    uint8_t bBeep;
    uint8_t bFTP;
    uint8_t bWriteLog;
    uint8_t bPhoneMsg;
    uint8_t bPhoneMultiMediaMsg;
    uint8_t bPtz;
    uint8_t bHDDRecord;
    uint8_t bSnap;
    uint8_t bDigitChnStatus;
    int32_t nAlarmInCount;
    int32_t nDigChnCount;
    int32_t nGenChnCount;
    int32_t nAlarmOutCount;
    tagOlvar_AlarmIPCCfgAll stIPCAlaramConfigs;
    tagOlvar_AlarmInputCfg stInputConfig;
    uint8_t bSupportInputConfig;
};
static_assert(sizeof(tagOlvar_AlarmInputConfig) == 166432);

// Mode 0 automatic, 1 manual, 2 closed.
struct tagOlvar_AlarmOutCfg
{
    int32_t nAlarmOutType;
    int32_t nAlarmOutStatus;
};
static_assert(sizeof(tagOlvar_AlarmOutCfg) == 8);

struct tagOlvar_AlarmOutCfgs
{
    tagOlvar_AlarmOutCfg stOutputConfigs[64];
};
static_assert(sizeof(tagOlvar_AlarmOutCfgs) == 512);

// The alarm outputs of the device.
struct tagOlvar_AlarmOutputConfig
{
    int32_t nAlarmInCount;
    int32_t nDigChnCount;
    int32_t nGenChnCount;
    int32_t nAlarmOutCount;
    tagOlvar_AlarmOutCfgs stOutputConfig;
};
static_assert(sizeof(tagOlvar_AlarmOutputConfig) == 528);

// A video shown when an armed alarm fires.
struct Olvar_LinkVideoPolicy
{
    int32_t lDeviceID;
    int32_t nChannel;
    int32_t nStream;
    int32_t nVWndNo;
    int32_t nPresetPoint;
    int32_t nStayTime;
};
static_assert(sizeof(Olvar_LinkVideoPolicy) == 24);

struct Olvar_ArmConfig
{
    uint8_t bArm;
    int32_t nLinkedVideoNum;
    Olvar_LinkVideoPolicy policy[9];
};
static_assert(sizeof(Olvar_ArmConfig) == 224);

// Arming of an alarm channel; accepted and ignored by the engine.
struct Olvar_AlarmArmConfig
{
    Olvar_ArmConfig armConfig[5];
};
static_assert(sizeof(Olvar_AlarmArmConfig) == 1120);
