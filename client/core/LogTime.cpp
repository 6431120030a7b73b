/*
 * Converts between the engine's Olvar_Time and QDateTime, and reads stored time texts straight
 * into Olvar_Time. LogTimeFromText checks the separators at their fixed positions and takes the
 * numbers between them with Digits; a text that does not fit goes through QDateTime and ToLogTime.
 */
#include "core/LogTime.h"

#include <algorithm>
#include <iterator>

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
    return QDateTime(QDate(time.year, time.month, time.day), QTime(time.hour, time.minute, time.second));
}

namespace {
// The number in the text's digits [from, from + count), or -1 when one of them is not a digit.
int Digits(QStringView text, qsizetype from, qsizetype count)
{
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        // Compared with the ASCII range, so digits of other scripts count as no digit.
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}
} // namespace

Olvar_Time LogTimeFromText(QStringView text)
{
    constexpr qsizetype kLength = 19;
    if (text.size() >= kLength && text[4] == u'-' && text[7] == u'-' &&
        (text[10] == u'T' || text[10] == u' ') && text[13] == u':' && text[16] == u':') {
        Olvar_Time out{};
        // "2024-03-05T07:08:09" gives 2024, 3, 5, 7, 8 and 9. Characters past the 19th, such as
        // milliseconds, are not looked at.
        const int parts[] = {Digits(text, 0, 4),  Digits(text, 5, 2),  Digits(text, 8, 2),
                             Digits(text, 11, 2), Digits(text, 14, 2), Digits(text, 17, 2)};
        // One part with a non-digit (-1) is enough to send the whole text to the slower reading
        // below.
        if (std::none_of(std::begin(parts), std::end(parts), [](int v) { return v < 0; })) {
            out.year = parts[0];
            out.month = parts[1];
            out.day = parts[2];
            out.hour = parts[3];
            out.minute = parts[4];
            out.second = parts[5];
            return out;
        }
    }
    return ToLogTime(QDateTime::fromString(text.toString(), Qt::ISODateWithMs));
}
