#pragma once

#include "OlvarClientDefine.h"

#include <QDateTime>
#include <QString>

// Where a window's local recordings go and how they are named.
enum LocalRecordKind
{
    LocalRecord_Manual = 0,
    LocalRecord_Motion = 1,
    LocalRecord_Alarm = 2,
    LocalRecord_PlayLibrary = 3,
};

// The folder of a kind's recordings of a window (counted from 0).
QString LocalRecordFolder(const QString& strRecordPath, LocalRecordKind nKind, int nWindow);
// The file name: the local time to the millisecond and ".avi" for AVI recordings, else ".h264".
QString LocalRecordFileName(const QDateTime& time, tagOlvar_DeviceVendor nDevType, LocalRecordKind nKind);
// A recording's whole path as its stop reports it: the folder the session keeps, the window (counted
// from 0) and the file name.
QString LocalRecordFilePath(const QString& strFolder, int nWindow, const QString& strFile);
