#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

// The PC's time zone as a POSIX zone with its daylight-saving rule, as a camera keeps its local time by
// it: the footer of the system's TZif zone file, which holds the rule of the zone's present.
class CLocalZone
{
public:
    // The POSIX zone of the PC (TZ, else /etc/localtime); the bare offset form of zoneMinutes (UTC minus
    // local time) when the zone file has no footer.
    static QString Posix(int32_t zoneMinutes);
    // The footer of a TZif file of version 2 or later; empty when it has none.
    static QString FooterOf(const QByteArray& tzif);
    // Whether a POSIX zone names a daylight-saving time after its standard offset.
    static bool HasDaylightSaving(const QString& posix);
};
