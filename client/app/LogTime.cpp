/*
 * Converts field by field between QDateTime and Olvar_Time, to the second; milliseconds and time
 * zone are dropped.
 */
#include "LogTime.h"

Olvar_Time ToLogTime(const QDateTime& time)
{
    Olvar_Time out{};
    out.year = time.date().year();
    out.month = time.date().month();
    out.day = time.date().day();
    out.hour = time.time().hour();
    out.minute = time.time().minute();
    out.second = time.time().second();
    return out;
}

QDateTime FromLogTime(const Olvar_Time& time)
{
    // An all-zero record gives an invalid QDateTime, as month 0 and day 0 form no date.
    return QDateTime(QDate(time.year, time.month, time.day), QTime(time.hour, time.minute, time.second));
}
