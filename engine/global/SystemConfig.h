/*
 * Groups plain settings records that SYSTEM_CONFIG holds by value, so default construction fills
 * in the whole tree with usable values; nothing here loads, stores or range-checks them.
 */
#pragma once

#include <QString>
#include <QTime>

// Client settings records with their defaults; the record-time check of the live view module works
// with a default storage_config_t.

enum CheckTimeMode
{
    CheckTime_None = 0,
};

struct basic_config_t
{
    QString _sLanguage = QStringLiteral("English");
    bool _bAutoStart = false;
    bool _bAutoLogin = false;
    bool _bStartHevlo = false;
    bool _bRecoverPreview = false;
};

struct alarm_config_t
{
    bool _bAlarmSound = false;
    QString _soundFile;
    bool _bAlarmDialog = false;
    bool _bEmapPop = false;
    int32_t _nWindowCount = 0;
    bool _bAccepteAll = false;
};

struct time_config_t
{
    CheckTimeMode _isCheckTime = CheckTime_None;
    // Midnight is given explicitly because a default-constructed QTime is null and invalid.
    QTime _CheckTime = QTime(0, 0);
};

struct storage_config_t
{
    // The paths start as null strings, so code that writes files must supply a folder first.
    QString _picturePath;
    QString _handleRecordPath;
    QString _remoteRecordPath;
    QString _backupRecordPath;
    int32_t _minimumLimitSpace = 1;
    int32_t _handlePackInterval = 0;
    bool _bCover = false;
    int32_t _timePackInterval = 15;
    bool _timeCover = false;
};

struct other_config_t
{
    int32_t _alarmLogSaveTime = 0;
    int32_t _systemLogSaveTime = 0;
};

struct SYSTEM_CONFIG
{
    basic_config_t _basic_config;
    alarm_config_t _alarm_config;
    time_config_t _time_config;
    storage_config_t _storage_config;
    other_config_t _other_config;
};
