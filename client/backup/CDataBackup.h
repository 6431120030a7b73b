#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Copies a user's data set into a backup folder; each file there is replaced only by a complete copy
// that passes the check the restore makes. A store is copied through SQLite, so a write of the program
// meanwhile is either in the copy or not, never half. A backup that does not end complete leaves a note
// in the folder naming what it lacks, which the restore refuses.
class CDataBackup
{
public:
    struct Result
    {
        int nCopied = 0;
        int nFiles = 0;
        bool bComplete = false;
        // The first file not copied and why, as the operator reads it; empty when there is none.
        QString problem;
        // Each file not copied, with its reason.
        QStringList missing;
    };
    // Before each file: its name in the data set, the files done and all of them.
    using Progress = std::function<void(const QString& name, int done, int total)>;

    static Result Run(const QString& userFolder, const QString& backupFolder, const Progress& progress = {});
};
