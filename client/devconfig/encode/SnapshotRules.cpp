/*
 * Decides which snapshot resolutions and intervals can be chosen, from one table and a few limits.
 * A resolution code is a position in the table, and the same number is its bit in the ability
 * mask. The video standard picks which name and which pixel count of a row apply. The functions
 * keep no state between calls.
 */
#include "devconfig/encode/SnapshotRules.h"

#include <QCoreApplication>

#include <iterator>

namespace {
struct SnapResolution
{
    const char* pal;
    // Null where one name serves both standards; SnapshotResolutionName then returns the PAL text.
    const char* ntsc;
    uint32_t palPixels;
    uint32_t ntscPixels;
};

// The order is fixed: a row's position is both the stored code and the mask bit, so a row put in
// the middle would shift the meaning of the codes after it.
constexpr SnapResolution kSnapResolutions[] = {
    {QT_TRANSLATE_NOOP("CEncodeSnapShotConfig", "D1(704x576)"),
     QT_TRANSLATE_NOOP("CEncodeSnapShotConfig", "D1(704x480)"), 405504, 337920},
    {QT_TRANSLATE_NOOP("CEncodeSnapShotConfig", "HD1(704x288)"),
     QT_TRANSLATE_NOOP("CEncodeSnapShotConfig", "HD1(704x240)"), 202752, 168960},
    {QT_TRANSLATE_NOOP("CEncodeSnapShotConfig", "BCIF(352x576)"),
     QT_TRANSLATE_NOOP("CEncodeSnapShotConfig", "BCIF(352x480)"), 202752, 168960},
    {QT_TRANSLATE_NOOP("CEncodeSnapShotConfig", "CIF(352x288)"),
     QT_TRANSLATE_NOOP("CEncodeSnapShotConfig", "CIF(352x240)"), 101376, 84480},
    {QT_TRANSLATE_NOOP("CEncodeSnapShotConfig", "QCIF(176x144)"),
     QT_TRANSLATE_NOOP("CEncodeSnapShotConfig", "QCIF(176x120)"), 25344, 21120},
    {"VGA(640x480)", nullptr, 307200, 307200},
    {"QVGA(320x240)", nullptr, 76800, 76800},
    {"SVCD(480x480)", nullptr, 230400, 230400},
    {"QQVGA(160x128)", nullptr, 20480, 20480},
    {"ND1(240*192)", nullptr, 46080, 46080},
    {"960H(926*576)", nullptr, 533376, 533376},
    {"720P(1280*720)", nullptr, 921600, 921600},
    {"1.3M(1280*960)", nullptr, 1228800, 1228800},
    {"UXGA(1600*1200)", nullptr, 1920000, 1920000},
    {"1080P(1920*1080)", nullptr, 2073600, 2073600},
    {"WUXGA(1920*1200)", nullptr, 2304000, 2304000},
    {"2.5M(480x480)", nullptr, 2635776, 2635776},
    {"3M(160x128)", nullptr, 3145728, 3145728},
    {"5M(2592*1944)", nullptr, 5271552, 5271552},
};
constexpr int kSnapResolutionCount = int(std::size(kSnapResolutions));
constexpr int kIpcShortestSeconds = 5;
constexpr int kIpcSecondsStepEnd = 120;
constexpr int kIpcLongStep = 300;
constexpr int kIpcLongestSeconds = 3600;
constexpr int kRecorderLongestSeconds = 5;

// Pixels of a stored snapshot resolution; one outside the table offers everything.
uint32_t PixelsOf(int index, bool pal)
{
    if (index < 0 || index >= kSnapResolutionCount)
        return UINT32_MAX;
    return pal ? kSnapResolutions[index].palPixels : kSnapResolutions[index].ntscPixels;
}
} // namespace

QList<int> SnapshotResolutionsOffered(int stored, bool pal, uint32_t mask)
{
    QList<int> offered;
    for (int k = 0; k < kSnapResolutionCount; ++k) {
        // For PAL with stored code 3 (101376 pixels) the size test passes codes 3, 4, 6, 8 and 9;
        // a mask of 0x18 then leaves 3 and 4. The shift stays below 32 because the table has 19
        // rows.
        if (PixelsOf(k, pal) <= PixelsOf(stored, pal) && (mask >> k & 1u))
            offered << k;
    }
    return offered;
}

const char* SnapshotResolutionName(int code, bool pal)
{
    if (code < 0 || code >= kSnapResolutionCount)
        return nullptr;
    const SnapResolution& r = kSnapResolutions[code];
    return pal || r.ntsc == nullptr ? r.pal : r.ntsc;
}

QList<SnapshotInterval> SnapshotIntervals(bool camera)
{
    QList<SnapshotInterval> intervals;
    if (camera) {
        // Seconds are stored negated: 5 to 120 in steps of one become -5 to -120, then 300 to 3600
        // in steps of 300 become -300 to -3600.
        for (int s = kIpcShortestSeconds; s <= kIpcSecondsStepEnd; ++s)
            intervals.append({QString::number(s), -s});
        for (int s = kIpcLongStep; s <= kIpcLongestSeconds; s += kIpcLongStep)
            intervals.append({QString::number(s), -s});
    } else {
        // Half a second is stored as the positive rate 2, two pictures a second, since whole
        // seconds cannot express it.
        intervals.append({QCoreApplication::translate("CEncodeSnapShotConfig", "0.5"), 2});
        intervals.append({QCoreApplication::translate("CEncodeSnapShotConfig", "1"), 1});
        for (int s = 2; s <= kRecorderLongestSeconds; ++s)
            intervals.append({QString::number(s), -s});
    }
    return intervals;
}
