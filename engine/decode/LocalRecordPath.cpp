/*
 * Builds the folder, file name and full path of a window's recordings from plain values, without
 * touching the disk. Windows count from 0 in the arguments but from 1 in paths, so window 0
 * records under "1".
 */
#include "LocalRecordPath.h"

QString LocalRecordFolder(const QString& strRecordPath, LocalRecordKind nKind, int nWindow)
{
    const QString window = QString::number(nWindow + 1);
    switch (nKind) {
    case LocalRecord_PlayLibrary:
        return strRecordPath + "/" + window;
    case LocalRecord_Motion:
        // A record path ending in a slash would double it: "D:/rec/" gives "D:/rec//Motion/1",
        // then "D:/rec/Motion/1".
        return QString(strRecordPath + "/Motion" + "/" + window).replace("//", "/");
    case LocalRecord_Alarm:
        return QString(strRecordPath + "/Alarm" + "/" + window).replace("//", "/");
    case LocalRecord_Manual:
        break;
    }
    return QString(strRecordPath + "/" + window).replace("//", "/");
}

QString LocalRecordFileName(const QDateTime& time, tagOlvar_DeviceVendor nDevType, LocalRecordKind nKind)
{
    // The play library kind is AVI for every vendor; the other kinds depend on the device's
    // vendor.
    const bool avi = nKind == LocalRecord_PlayLibrary || nDevType == DeviceVendor_Olv ||
                     nDevType == DeviceVendor_Onvif || nDevType == DeviceVendor_Yadrel ||
                     nDevType == DeviceVendor_Yadrel_Harlo;
    return time.toString("yyyyMMddhhmmsszzz") + (avi ? ".avi" : ".h264");
}

QString LocalRecordFilePath(const QString& strFolder, int nWindow, const QString& strFile)
{
    // The folder rule's "//" to "/" as well, so that the index names the file exactly as it was written.
    return QStringLiteral("%1/%2/%3").arg(strFolder).arg(nWindow + 1).arg(strFile).replace("//", "/");
}
