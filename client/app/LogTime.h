#pragma once

#include "OlvarClientDefine.h"

#include <QDateTime>

// Log records carry their local time to the second; weekday and daylight flag stay 0.
Olvar_Time ToLogTime(const QDateTime& time);
QDateTime FromLogTime(const Olvar_Time& time);
