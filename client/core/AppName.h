#pragma once

#include <QString>

// The application name from the program's full path: the file name, without a trailing ".exe" part.
QString AppNameFromPath(const QString& programPath);
// The running program's full path, also before the application object exists.
QString ProgramFilePath();
