#pragma once

#include <QString>

// Creates the folder and any missing parent readable by their owner only (0700) and makes the folder
// itself so; false when it is not a folder afterwards.
bool MakePrivatePath(const QString& path);

// For a program's start, before it makes anything: every file and folder it creates is then its owner's
// only (logs, recordings, lists, the record drives' folders), whatever the modes of the folders around.
void CreateFilesOwnerOnly();
