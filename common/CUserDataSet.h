#pragma once

#include <QStringList>

#include <functional>

// A user's data set as a backup holds it: the stores, settings and XML files directly in the user's
// folder and the map pictures directly in its maps folder. Korvi's backup writes it, Vemba restores it.
class CUserDataSet
{
public:
    static QString MapsFolder(const QString& folder);
    // Regular files only (no links, no hidden files), by name ignoring case.
    static QStringList TopFiles(const QString& folder);
    static QStringList MapFiles(const QString& folder);

    // The writer fills an empty sibling of the target, named by its path; it goes to disk and is renamed
    // over the target only when the check accepts it, so the target is either the old file or a complete,
    // checked copy, never a part. The sibling is readable by its owner only.
    using PartStep = std::function<bool(const QString& part)>;
    static bool WriteComplete(const QString& to, const PartStep& write, const PartStep& accept);
    // A writer for WriteComplete: the bytes of the file as they are. On failure *error says why and
    // *readFailed whether the source was what failed.
    static bool CopyBytes(const QString& from, const QString& part, QString* error = nullptr,
                          bool* readFailed = nullptr);

    // A backup folder whose backup did not end complete holds a note naming what it lacks (one line a
    // file, with the reason); a hidden file, so it is never taken for part of the data set.
    static bool MarkIncomplete(const QString& backupFolder, const QStringList& missing);
    static bool ClearIncomplete(const QString& backupFolder);
    // What the note names; empty when the folder holds no note.
    static QStringList Missing(const QString& backupFolder);
    static bool IsIncomplete(const QString& backupFolder);
};
