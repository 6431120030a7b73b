#pragma once

// Device configuration records of disks, partitions and the record and snapshot schedules.

#include "OlvarConfigCommon.h"

#include <cstdint>

enum tagOlvar_FileSystemDriverTypes
{
    FileSystemDriverType_ReadWrite = 0,
    FileSystemDriverType_Read = 1,
    FileSystemDriverType_Event = 2,
    FileSystemDriverType_Redundant = 3,
    FileSystemDriverType_Snapshot = 4,
    FileSystemDriverTypeNum = 5,
    FileSystemDriverType_Unused = 255,
};

// The disk action a save of the storage record asks for.
enum Olvar_StorageDeviceControlTypes
{
    OLVAR_STORAGE_DEVICE_CONTROL_SETTYPE = 0,
    OLVAR_STORAGE_DEVICE_CONTROL_RECOVER = 1,
    OLVAR_STORAGE_DEVICE_CONTROL_PARTITIONS = 2,
    OLVAR_STORAGE_DEVICE_CONTROL_CLEAR = 3,
    OLVAR_STORAGE_DEVICE_CONTROL_ADDNAS = 4,
    OLVAR_STORAGE_DEVICE_CONTROL_CHANGENAS = 5,
    OLVAR_STORAGE_DEVICE_CONTROL_DELNAS = 6,
    OLVAR_STORAGE_DEVICE_CONTROL_NR = 7,
};

enum Olvar_StorageDeviceClearTypes
{
    OLVAR_STORAGE_DEVICE_CLEAR_DATA = 0,
    OLVAR_STORAGE_DEVICE_CLEAR_PARTITIONS = 1,
    OLVAR_STORAGE_DEVICE_CLEAR_NR = 2,
};

// One partition; spaces in MB.
struct tagOlvar_DriverInformation
{
    int32_t iDriverType;
    uint8_t bIsCurrent;
    uint32_t uiTotalSpace;
    uint32_t uiRemainSpace;
    int32_t iStatus;
    int32_t iLogicSerialNo;
    tagOlvar_Time tmStartTimeNew;
    tagOlvar_Time tmEndTimeNew;
    tagOlvar_Time tmStartTimeOld;
    tagOlvar_Time tmEndTimeOld;
    char fsType[8];
};
static_assert(sizeof(tagOlvar_DriverInformation) == 160);

struct tagOlvar_StorageDisk
{
    int32_t iPhysicalNo;
    int32_t iPartNumber;
    tagOlvar_DriverInformation diPartitions[4];
};
static_assert(sizeof(tagOlvar_StorageDisk) == 648);

struct tagOlvar_DeviceStorageInfoAll
{
    int32_t iDiskNumber;
    tagOlvar_StorageDisk vStorageDeviceInfoAll[8];
};
static_assert(sizeof(tagOlvar_DeviceStorageInfoAll) == 5188);

// A disk action: which disk and partition, the new type or clear kind, partition sizes in MB.
struct tagOlvar_StorageDeviceControl
{
    int32_t iAction;
    int32_t iSerialNo;
    int32_t iPartNo;
    int32_t iType;
    int32_t iPartSize[4];
};
static_assert(sizeof(tagOlvar_StorageDeviceControl) == 32);

// The disks of the device; a save performs the action of the control part.
struct tagOlvar_DeviceStorageInfo
{
    uint8_t bSupportSnap;
    uint8_t bSupportHardDiskOpertion;
    tagOlvar_DeviceStorageInfoAll stDeviceStorageInfoAll;
    tagOlvar_StorageDeviceControl stStorageDeviceControl;
};
static_assert(sizeof(tagOlvar_DeviceStorageInfo) == 5224);

struct tagOlvar_AbilityMask
{
    uint32_t AbilityPram;
};
static_assert(sizeof(tagOlvar_AbilityMask) == 4);

// Recording of one channel; type mask bits per section: 0 regular, 1 alarm, 2 motion.
struct tagOlvar_RecordConfig
{
    int32_t iPreRecord;
    uint8_t bRedundancy;
    int32_t iPacketLength;
    int32_t iRecordMode;
    tagOlvar_WorkSheet wcWorkSheet;
    uint32_t typeMask[kOlvarWeekDays][kOlvarDaySections];
};
static_assert(sizeof(tagOlvar_RecordConfig) == 1360);

struct tagOlvar_RecordStorageType
{
    uint8_t SATA_as;
    uint8_t USB_as;
    uint8_t SD_as;
    uint8_t DVD_as;
};
static_assert(sizeof(tagOlvar_RecordStorageType) == 4);

// The record schedule of one channel with the storage it records to.
struct tagOlvar_RecordSetting_Config
{
    uint8_t bAlarmShow;
    uint8_t bSDShow;
    uint8_t bUSBShow;
    uint8_t bAilityMask;
    tagOlvar_AbilityMask stAbilityMask;
    tagOlvar_RecordConfig stRecordConfig;
    tagOlvar_RecordStorageType stRecordStorageType;
};
static_assert(sizeof(tagOlvar_RecordSetting_Config) == 1372);

// The snapshot schedule of one channel.
struct tagOlvar_SnapshotConfig
{
    int32_t iPreSnap;
    uint8_t bRedundancy;
    int32_t iSnapMode;
    tagOlvar_WorkSheet wcWorkSheet;
    uint32_t typeMask[kOlvarWeekDays][kOlvarDaySections];
};
static_assert(sizeof(tagOlvar_SnapshotConfig) == 1356);
