#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// One mounted file system as the mount table lists it.
struct MountedVolume
{
    QString rootPath;
    QByteArray fileSystemType;
    bool bReadOnly = false;
};
using MountTableSource = std::function<QList<MountedVolume>()>;
// Tests stand in for the machine's mount table; an empty source gives the machine's back.
void SetMountTableSource(MountTableSource source);

// A place local recording may go, named with a trailing "/"; the engine records into its "Records"
// folder.
struct RecordDrive
{
    QString path;
    bool bWritable = false;
    // The file system of "/": it takes recordings only through the data root's folder.
    bool bSystem = false;
    // The data root's own folder, standing for the file system that holds it.
    bool bDataRoot = false;
};

// Every mounted local file system by its mount point (pseudo file systems left out), in mount table
// order, with the data root's folder after the file system holding it unless that file system is offered
// itself. Whether a drive takes recordings is asked of the system, never tried by making folders.
QList<RecordDrive> RecordDrives();

// The drives local recording may use: the writable ones, never the system drive itself.
QStringList offeredRecordDrives();
bool IsOffered(const RecordDrive& drive);
// The drive's label: its path, saying so when the user cannot write it.
QString DriveLabel(const RecordDrive& drive);

// Whole free gibibytes of the file system holding the path; -1 when it cannot be read.
int freeGibibytes(const QString& path);
