/*
 * Finds the computer's time zone as a POSIX TZ string and tells whether such a string has daylight
 * saving. The zone comes from TZ or, when that is unset or empty, from /etc/localtime, whose last
 * line holds the string. A failed read or check yields an empty string, which Posix answers with a
 * zone built from the caller's offset in minutes.
 */
#include "CLocalZone.h"

#include "COnvifDevice.h"

#include <QFile>

#include <cstdlib>

namespace {

// A zone file is a few kilobytes; the footer is its last line.
constexpr qint64 kMaxZoneFile = 1 << 20;
constexpr int kMaxFooter = 64;

QByteArray ReadZoneFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxZoneFile)
        return {};
    return file.readAll();
}

// Skips a zone name: letters, or anything in angle brackets.
int SkipName(const QString& text, int at)
{
    if (at < text.size() && text[at] == QLatin1Char('<')) {
        const auto end = text.indexOf(QLatin1Char('>'), at);
        return end < 0 ? int(text.size()) : int(end) + 1;
    }
    while (at < text.size() && text[at].isLetter())
        ++at;
    return at;
}

} // namespace

QString CLocalZone::FooterOf(const QByteArray& tzif)
{
    // Version 1 files have a zero byte at index 4 and no footer, so they stop here.
    if (!tzif.startsWith("TZif") || tzif.size() < 6 || tzif[4] < '2' || !tzif.endsWith('\n'))
        return {};
    // Searches from before the closing newline: with 127 bytes and the previous newline at 100,
    // the footer is the 25 bytes 101 to 125.
    const auto start = tzif.lastIndexOf('\n', tzif.size() - 2);
    if (start < 0)
        return {};
    const QByteArray footer = tzif.mid(start + 1, tzif.size() - start - 2);
    if (footer.isEmpty() || footer.size() > kMaxFooter)
        return {};
    for (const char c : footer)
        if (c < 0x20 || c > 0x7e)
            return {};
    return QString::fromLatin1(footer);
}

QString CLocalZone::Posix(int32_t zoneMinutes)
{
    QString tz = QString::fromLocal8Bit(qgetenv("TZ"));
    if (tz.startsWith(QLatin1Char(':')))
        tz.remove(0, 1);
    QString footer;
    if (tz.isEmpty()) {
        footer = FooterOf(ReadZoneFile(QStringLiteral("/etc/localtime")));
    } else if (tz.startsWith(QLatin1Char('/'))) {
        footer = FooterOf(ReadZoneFile(tz));
    } else {
        const QByteArray dir = qgetenv("TZDIR");
        footer = FooterOf(ReadZoneFile(
            (dir.isEmpty() ? QStringLiteral("/usr/share/zoneinfo") : QString::fromLocal8Bit(dir)) +
            QLatin1Char('/') + tz));
        // A TZ that names no zone file is a POSIX zone itself.
        if (footer.isEmpty() && !tz.contains(QLatin1Char('/')) && tz.size() <= kMaxFooter)
            footer = tz;
    }
    return footer.isEmpty() ? COnvifDevice::PosixZone(zoneMinutes) : footer;
}

// A second name after the offset means daylight saving: CET-1CEST,M3.5.0,M10.5.0/3 finds CEST at
// index 5, while <+03>-3 ends after its offset.
bool CLocalZone::HasDaylightSaving(const QString& posix)
{
    int at = SkipName(posix, 0);
    while (at < posix.size() && (posix[at].isDigit() || posix[at] == QLatin1Char('+') ||
                                 posix[at] == QLatin1Char('-') || posix[at] == QLatin1Char(':')))
        ++at;
    return SkipName(posix, at) > at;
}
