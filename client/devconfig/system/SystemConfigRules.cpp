/*
 * Holds the conversions and texts behind the system settings and version pages, as free functions
 * without state. Time zones are handled as signed hour and minute numbers, which are turned into
 * labels and to and from the minutes west of UTC in the device's record. Languages are matched by
 * name and known by their place in a fixed table. The other functions put a run time and a NAT
 * state into translated words.
 */
#include "devconfig/system/SystemConfigRules.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdlib>
#include <iterator>

namespace {
// A zone is hours * 100 + minutes, positive east of UTC: 545 is five hours forty-five ahead and
// -330 three hours thirty behind. The order here is the order in the time zone list.
constexpr int kZones[] = {-1200, -1100, -1000, -900, -800, -700, -600, -500, -400, -330, -300,
                          -200,  -100,  0,     100,  200,  300,  330,  400,  430,  500,  530,
                          545,   600,   630,   700,  800,  900,  930,  1000, 1100, 1200, 1300};

// Device language names; a language's number is its place here.
const char* const kLanguages[] = {
    QT_TRANSLATE_NOOP("CSystemConfig", "English"),     QT_TRANSLATE_NOOP("CSystemConfig", "SimpChinese"),
    QT_TRANSLATE_NOOP("CSystemConfig", "TradChinese"), QT_TRANSLATE_NOOP("CSystemConfig", "Italian"),
    QT_TRANSLATE_NOOP("CSystemConfig", "Spanish"),     QT_TRANSLATE_NOOP("CSystemConfig", "Japanese"),
    QT_TRANSLATE_NOOP("CSystemConfig", "Russian"),     QT_TRANSLATE_NOOP("CSystemConfig", "French"),
    QT_TRANSLATE_NOOP("CSystemConfig", "German"),      QT_TRANSLATE_NOOP("CSystemConfig", "Portugal"),
    QT_TRANSLATE_NOOP("CSystemConfig", "Turkey"),      QT_TRANSLATE_NOOP("CSystemConfig", "Poland"),
    QT_TRANSLATE_NOOP("CSystemConfig", "Romanian"),    QT_TRANSLATE_NOOP("CSystemConfig", "Hungarian"),
    QT_TRANSLATE_NOOP("CSystemConfig", "Finnish"),     QT_TRANSLATE_NOOP("CSystemConfig", "Estonian"),
    QT_TRANSLATE_NOOP("CSystemConfig", "Korean"),      QT_TRANSLATE_NOOP("CSystemConfig", "Farsi"),
    QT_TRANSLATE_NOOP("CSystemConfig", "Dansk"),       QT_TRANSLATE_NOOP("CSystemConfig", "Thai"),
    QT_TRANSLATE_NOOP("CSystemConfig", "Greek"),       QT_TRANSLATE_NOOP("CSystemConfig", "Vietnamese"),
    QT_TRANSLATE_NOOP("CSystemConfig", "Ukrainian"),   QT_TRANSLATE_NOOP("CSystemConfig", "Brazilian"),
    QT_TRANSLATE_NOOP("CSystemConfig", "Hebrew"),      QT_TRANSLATE_NOOP("CSystemConfig", "Indonesian"),
    QT_TRANSLATE_NOOP("CSystemConfig", "Arabic"),      QT_TRANSLATE_NOOP("CSystemConfig", "Swedish"),
    QT_TRANSLATE_NOOP("CSystemConfig", "Czech"),       QT_TRANSLATE_NOOP("CSystemConfig", "Bulgarian"),
    QT_TRANSLATE_NOOP("CSystemConfig", "Slovakia"),    QT_TRANSLATE_NOOP("CSystemConfig", "Dutch"),
};

} // namespace

QList<int> SystemTimeZones()
{
    return QList<int>(std::begin(kZones), std::end(kZones));
}

QString TimeZoneText(int zone)
{
    // The sign is written separately and both parts use the absolute value, so -330 gives
    // "[UTC-03:30]" with a single minus; zero counts as positive.
    return QStringLiteral("[UTC%1%2:%3]")
        .arg(zone < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        .arg(std::abs(zone) / 100, 2, 10, QLatin1Char('0'))
        .arg(std::abs(zone) % 100, 2, 10, QLatin1Char('0'));
}

int ZoneOfMinutesWest(int minutesWest)
{
    // C++ division truncates towards zero and the remainder keeps the sign, so one formula serves
    // both sides of UTC: -345 gives -5 * 100 - 45 = -545, negated to 545.
    return -(minutesWest / 60 * 100 + minutesWest % 60);
}

int MinutesWestOfZone(int zone)
{
    // The reverse of ZoneOfMinutesWest: 545 gives 5 * 60 + 45 = 345, negated to -345.
    return -(zone / 100 * 60 + zone % 100);
}

// The match is exact, including case, and -1 means the name is not known. The place found is what
// the page stores as the device's language, so inserting or reordering names would change the
// numbers of those after them.
int DeviceLanguageNumber(const QByteArray& name)
{
    for (int number = 0; number < static_cast<int>(std::size(kLanguages)); ++number) {
        if (name == kLanguages[number])
            return number;
    }
    return -1;
}

const char* DeviceLanguageName(int number)
{
    // A number outside the table gives null, so callers check it before using the text.
    return number >= 0 && number < static_cast<int>(std::size(kLanguages)) ? kLanguages[number] : nullptr;
}

// Gives, for example, "1 day 1 hour 1 minute" for 1501 minutes; a negative time gives an empty
// text.
QString RunTimeText(int minutes)
{
    if (minutes < 0)
        return {};
    // The singular texts have no %1 to fill, so arg is applied to the plural alone.
    const auto unit = [](int count, const char* one, const char* many) {
        return count == 1 ? QCoreApplication::translate("CSystemVersion", one)
                          : QCoreApplication::translate("CSystemVersion", many).arg(count);
    };
    const int days = minutes / (24 * 60);
    // Worked from left to right: 1501 / 60 is 25 full hours, and 25 % 24 leaves 1 beyond the full
    // day.
    const int hours = minutes / 60 % 24;
    const int rest = minutes % 60;
    QStringList parts;
    if (days > 0)
        parts << unit(days, QT_TRANSLATE_NOOP("CSystemVersion", "1 day"),
                      QT_TRANSLATE_NOOP("CSystemVersion", "%1 days"));
    if (hours > 0)
        parts << unit(hours, QT_TRANSLATE_NOOP("CSystemVersion", "1 hour"),
                      QT_TRANSLATE_NOOP("CSystemVersion", "%1 hours"));
    // Zero minutes are left out after days or hours, so 1440 gives "1 day", but a time of 0 still
    // gives "0 minutes" rather than nothing.
    if (rest > 0 || parts.isEmpty())
        parts << unit(rest, QT_TRANSLATE_NOOP("CSystemVersion", "1 minute"),
                      QT_TRANSLATE_NOOP("CSystemVersion", "%1 minutes"));
    return parts.join(QLatin1Char(' '));
}

QString NatStatusText(const QString& code, int state)
{
    // The state number is the index into this table, so the order of the words matters.
    static const char* const kStates[] = {
        QT_TRANSLATE_NOOP("CSystemVersion", "Disabled"), QT_TRANSLATE_NOOP("CSystemVersion", "Detecting DNS"),
        QT_TRANSLATE_NOOP("CSystemVersion", "Connecting"), QT_TRANSLATE_NOOP("CSystemVersion", "Connected")};
    // A state outside 0 to 3 gives an empty text, even when there is a code.
    if (state < 0 || state >= static_cast<int>(std::size(kStates)))
        return {};
    const QString word = QCoreApplication::translate("CSystemVersion", kStates[state]);
    // Code "12" with state 3 gives "12/Connected" before translation. Passing both to one arg call
    // fills them in a single pass, so a percent sign in the code is not taken for a placeholder.
    return code.isEmpty() ? word : QStringLiteral("%1/%2").arg(code, word);
}
