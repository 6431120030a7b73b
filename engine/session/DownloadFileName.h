#pragma once

#include <QDateTime>
#include <QString>

// Names of downloaded files, made from device names.

// Characters no file name may hold (/ \ : * ? " < > |), control characters and a leading dot become '_'.
QString SafeFileNamePart(const QString& strText);
// The time of a download's name: yyyyMMddHHmmss, every field padded with zeros.
QString DownloadTimeText(const QDateTime& time);
// "<device>_<channel + 1>_<time><suffix>" made safe; the YuShi form turns the device name's dots into '-'
// and drops every space.
QString DownloadFileName(const QString& strDevName, int nChannel, const QString& strTime,
                         const QString& strSuffix, bool bYuShi);
// The suffix of a raw stream download: ".h265" when the device's own name of the record says H.265, so a
// player takes the file for what it holds; else ".h264".
QString DownloadStreamSuffix(const QString& strRecordName);
// The path of the name in the folder; false when it would not be a file right inside the folder.
bool PathInFolder(const QString& strFolder, const QString& strName, QString& strPath);
