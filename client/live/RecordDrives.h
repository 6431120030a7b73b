#pragma once

#include <QString>
#include <QStringList>

// Mounted local file systems we can write to, by their mount point with a trailing "/", pseudo file
// systems left out; the system drive is the file system of "/".
QStringList writableLocalDrives();
QString systemDrive();

// The drives local recording may use: mounted local file systems by their mount point (with a
// trailing "/"), leaving out pseudo file systems, the system drive and drives we cannot write to.
QStringList offeredRecordDrives();

// Whole free gibibytes of the file system holding the path; -1 when it cannot be read.
int freeGibibytes(const QString& path);
