/*
 * Turns the camera record's numbers into the texts and list positions the page shows, and turns
 * edited values back. The functions keep no state, so they may be called in any order. Exposure
 * times are microseconds in the record and milliseconds on the page.
 */
#include "devconfig/camera/CameraParamRules.h"

#include <OlvarConfigTypes.h>

#include <QCoreApplication>

#include <algorithm>
#include <functional>
#include <iterator>
#include <vector>

namespace {
constexpr int kSpeedSlots = static_cast<int>(std::size(tagOlvar_CameraAbility{}.speeds));
constexpr uint32_t kLeastExposureUs = 100;
constexpr uint32_t kMostExposureUs = 80000;
constexpr int kCeilMount = 0;
constexpr int kWallMount = 2;
} // namespace

QStringList ShutterItems(const uint32_t* speeds, int count)
{
    // Sorting a copy leaves the caller's array in the camera's order. Zeros sink to the end and
    // are skipped; 40000 becomes "Manual_1/25".
    std::vector<uint32_t> sorted(speeds, speeds + std::clamp(count, 0, kSpeedSlots));
    std::stable_sort(sorted.begin(), sorted.end(), std::greater<>());
    QStringList items;
    for (uint32_t speed : sorted) {
        if (speed != 0)
            items << QCoreApplication::translate("CCameraParamConfig", "Manual") + QStringLiteral("_1/") +
                         QString::number(1000000 / speed);
    }
    return items;
}

QString ExposureMilliseconds(uint32_t us)
{
    return QString::asprintf("%0.3f", us / 1000.0);
}

uint32_t ExposureMicroseconds(const QString& ms)
{
    // The cast truncates, so the small addend keeps a product just under a whole number from
    // losing a microsecond: "1.001" gives 1001.1, then 1001.
    return static_cast<uint32_t>((ms.toDouble() + 0.0001) * 1000);
}

QStringList ExposureRangeShown(uint32_t leastUs, uint32_t mostUs)
{
    if (leastUs == 0 && mostUs == 0)
        return {QStringLiteral("0"), QStringLiteral("80.0")};
    return {ExposureMilliseconds(leastUs), ExposureMilliseconds(mostUs)};
}

bool ExposureRangeHolds(uint32_t lowerUs, uint32_t upperUs)
{
    const auto inRange = [](uint32_t us) { return us >= kLeastExposureUs && us <= kMostExposureUs; };
    return inRange(lowerUs) && inRange(upperUs);
}

int SlowShutterIndex(uint32_t value)
{
    return int(value / 2);
}

uint32_t SlowShutterValue(int index)
{
    return static_cast<uint32_t>(index * 2);
}

QList<FisheyeScene> FisheyeScenesOf(int mount)
{
    // The values are not list positions: ORIG is 0 here but 3 on the wall.
    if (mount == kCeilMount)
        return {{"ORIG", 0}, {"R", 1}, {"P360_SEPE", 6}, {"RRRR_R", 10}};
    if (mount == kWallMount)
        return {{"ORIG", 3}};
    return {};
}
