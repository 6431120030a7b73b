#pragma once

#include <QString>

// Copies a user's data set into a backup folder; each file there is replaced only by a complete copy
// that passes the check the restore makes. A store is copied through SQLite, so a write of the program
// meanwhile is either in the copy or not, never half.
class CDataBackup
{
public:
    struct Result
    {
        int nCopied = 0;
        int nFiles = 0;
        bool bComplete = false;
        // The first copy the restore would refuse, and why; empty when there is none.
        QString problem;
    };

    static Result Run(const QString& userFolder, const QString& backupFolder);
};
