#pragma once

#include <QStringList>

// A user's data set as a backup holds it: the stores, settings and XML files directly in the user's
// folder and the map pictures directly in its maps folder. Korvi's backup writes it, Vemba restores it.
class CUserDataSet
{
public:
    static QString MapsFolder(const QString& folder);
    // Regular files only (no links, no hidden files), by name ignoring case.
    static QStringList TopFiles(const QString& folder);
    static QStringList MapFiles(const QString& folder);

    // Writes a sibling of the target first and renames it over the target, so the target is either
    // the old file or a complete copy, never a part.
    static bool CopyComplete(const QString& from, const QString& to);
};
