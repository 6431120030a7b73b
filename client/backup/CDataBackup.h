#pragma once

#include <QString>

// Copies a user's data set into a backup folder; each file there is replaced only by a complete copy.
class CDataBackup
{
public:
    struct Result
    {
        int nCopied = 0;
        int nFiles = 0;
        bool bComplete = false;
    };

    static Result Run(const QString& userFolder, const QString& backupFolder);
};
