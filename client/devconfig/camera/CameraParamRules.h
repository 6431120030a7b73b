#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

// The camera page's rules for its values, apart from its controls.

// The exposure list's texts for the camera's shutter speeds, longest exposure first; a speed of 0 is
// left out, and a count past the camera's slots lists what the slots hold.
QStringList ShutterItems(const uint32_t* speeds, int count);

// An exposure time of the record (microseconds) as the page shows it (milliseconds) and back.
QString ExposureMilliseconds(uint32_t us);
uint32_t ExposureMicroseconds(const QString& ms);
// The texts of the automatic exposure range; a range the camera leaves unset shows 0 to 80 ms.
QStringList ExposureRangeShown(uint32_t leastUs, uint32_t mostUs);
// Both ends lie within 0.1 ms and 80 ms.
bool ExposureRangeHolds(uint32_t lowerUs, uint32_t upperUs);

// The slow shutter's list position of the record's value and back: the camera counts in steps of 2.
int SlowShutterIndex(uint32_t value);
uint32_t SlowShutterValue(int index);

// A fisheye scene the camera offers for its mount, and its value in the record.
struct FisheyeScene
{
    const char* name;
    int value;
};
// The scenes of a mount (0 ceiling, 2 wall); none for another one.
QList<FisheyeScene> FisheyeScenesOf(int mount);
