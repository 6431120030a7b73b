#pragma once

#include <QString>

// Creates the folder and any missing parent readable by their owner only (0700) and makes the folder
// itself so; false when it is not a folder afterwards.
bool MakePrivatePath(const QString& path);
