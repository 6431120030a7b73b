#pragma once

#include "OlvarClientDefine.h"

#include <QDateTime>

// Log records carry their local time to the second; weekday and daylight flag stay 0.
Olvar_Time ToLogTime(const QDateTime& time);
QDateTime FromLogTime(const Olvar_Time& time);
// The time as the store keeps it ("yyyy-MM-ddThh:mm:ss", perhaps with milliseconds or a space for the T),
// read without building a QDateTime; any other text goes through QDateTime's ISO reading.
Olvar_Time LogTimeFromText(QStringView text);
