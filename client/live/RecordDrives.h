#pragma once

#include <QString>
#include <QStringList>

// The drives local recording may use: mounted local file systems by their mount point (with a
// trailing "/"), leaving out pseudo file systems, the system drive and drives we cannot write to.
QStringList offeredRecordDrives();

// Whole free gibibytes of the file system holding the path; -1 when it cannot be read.
int freeGibibytes(const QString& path);
