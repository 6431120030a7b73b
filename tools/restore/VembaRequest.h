#pragma once

#include <QStringList>

// What Vemba was asked to do, after its arguments passed the checks.
struct VembaRequest
{
    QString backupFolder;
    QString userFolder;
    // A bare file name beside Vemba, never a path.
    QString programName;
};

// Checks Vemba's arguments (those after the program name): an existing backup folder; a user data
// folder directly under the data root's data/users; a backup folder that is neither the data root nor
// the user's folder, nor around or inside either; a bare program name, "Korvi" when empty or missing. Returns
// the reason for a refusal, or an empty text with the request filled in.
QString ParseVembaArguments(const QStringList& arguments, VembaRequest* request);
