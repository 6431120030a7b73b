#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The system page's rules for its values, apart from its controls.

// The time zones the page offers, as hours and minutes east of UTC written as one number (530 is
// +05:30), west first.
QList<int> SystemTimeZones();
// The list text of a zone: "[UTC+05:30]".
QString TimeZoneText(int zone);
// The zone of the record's minutes west of UTC and back.
int ZoneOfMinutesWest(int minutesWest);
int MinutesWestOfZone(int zone);

// A device language's number, its place in the list of names the devices use; -1 for a name not there.
int DeviceLanguageNumber(const QByteArray& name);
// The name of a language number, to translate in the system page's context; null past the list.
const char* DeviceLanguageName(int number);

// How long a device has run, from whole minutes: "3 days 2 hours 7 minutes", the empty units left out
// ("7 minutes", "1 day"); nothing for a count below zero.
QString RunTimeText(int minutes);
// The NAT status: the code and the state word joined by "/" when the device gave a code, the word alone
// otherwise; nothing for a state the device does not define.
QString NatStatusText(const QString& code, int state);
