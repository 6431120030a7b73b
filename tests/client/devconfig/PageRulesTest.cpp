// The rules the configuration pages apply to their values, apart from the pages.
#include "devconfig/camera/CameraParamRules.h"
#include "devconfig/encode/SnapshotRules.h"
#include "devconfig/network/PortRules.h"
#include "devconfig/system/SystemConfigRules.h"

#include <OlvarConfigTypes.h>

#include <QString>

#include <algorithm>

#include <gtest/gtest.h>

namespace {
// Tables of inputs and expected answers pin the plain functions behind the configuration pages,
// with no page, window or device created. Values a device stores (microseconds, codes, signed
// numbers) go in, and the texts, lists or verdicts shown to the user come out. Where a conversion
// has an inverse, the result is fed back to prove that nothing is lost. The tests share no state
// and can run in any order; the trace in a loop names the row that failed.
TEST(CameraRules, ExposureRangeShowsMillisecondsAndHoldsOnlyBetweenATenthAnd80Ms)
{
    // Two zeros read as the full range and are written "0" and "80.0". A zero beside a set limit
    // is an ordinary number, so it becomes "0.000"; 1500 microseconds become "1.500".
    const struct
    {
        uint32_t least, most;
        QStringList shown;
    } shown[] = {
        {0, 0, {"0", "80.0"}},
        {100, 80000, {"0.100", "80.000"}},
        {0, 33333, {"0.000", "33.333"}},
        {1500, 0, {"1.500", "0.000"}},
    };
    for (const auto& c : shown) {
        SCOPED_TRACE(c.least);
        EXPECT_EQ(ExposureRangeShown(c.least, c.most), c.shown);
    }
    const struct
    {
        const char* text;
        // Reading a text does not apply the limits: "0.099" gives 99, which only
        // ExposureRangeHolds then refuses. Empty or non-numeric text gives 0, also outside the
        // limits.
        uint32_t us;
    } typed[] = {{"0.1", 100}, {"80", 80000}, {"33.333", 33333}, {"0.099", 99}, {"", 0}, {"x", 0}};
    for (const auto& c : typed) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ExposureMicroseconds(QString::fromLatin1(c.text)), c.us);
        // What the page shows reads back as the same time.
        EXPECT_EQ(ExposureMicroseconds(ExposureMilliseconds(c.us)), c.us);
    }
    const struct
    {
        // Both limits are inclusive, so 100 and 80000 hold while 99 and 80001 do not. The order of
        // the two times does not count: 80000..100 holds.
        uint32_t lower, upper;
        bool holds;
    } ranges[] = {{100, 80000, true}, {99, 80000, false}, {100, 80001, false},
                  {5000, 5000, true}, {0, 0, false},      {80000, 100, true}};
    for (const auto& c : ranges) {
        SCOPED_TRACE(testing::Message() << c.lower << ".." << c.upper);
        EXPECT_EQ(ExposureRangeHolds(c.lower, c.upper), c.holds);
    }
}

TEST(CameraRules, SlowShutterCountsInStepsOfTwoAndFisheyeScenesFollowTheMount)
{
    const struct
    {
        // An odd value drops to the step below: 3 shares index 1 with 2, and 6 gives index 3.
        uint32_t value;
        int index;
    } steps[] = {{0, 0}, {2, 1}, {3, 1}, {6, 3}};
    for (const auto& c : steps) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(SlowShutterIndex(c.value), c.index);
    }
    // Only index to value and back is exact. As 2 and 3 share index 1, a stored value need not
    // return from its index.
    for (int index : {0, 1, 2, 3})
        EXPECT_EQ(SlowShutterIndex(SlowShutterValue(index)), index);

    // Name and value are joined into one text so that a single comparison covers both, and the
    // order of the list as well.
    const auto scenes = [](int mount) {
        QStringList shown;
        for (const FisheyeScene& s : FisheyeScenesOf(mount))
            shown << QStringLiteral("%1=%2").arg(QLatin1String(s.name)).arg(s.value);
        return shown;
    };
    // The values are codes with gaps (0, 1, 6, 10), so a position in the list cannot stand in for
    // the value.
    EXPECT_EQ(scenes(0), (QStringList{"ORIG=0", "R=1", "P360_SEPE=6", "RRRR_R=10"}));
    EXPECT_EQ(scenes(2), (QStringList{"ORIG=3"}));
    // A mount without scenes and a negative mount both give an empty list.
    EXPECT_TRUE(scenes(1).isEmpty());
    EXPECT_TRUE(scenes(-1).isEmpty());
}

TEST(SnapshotRules, ResolutionsNoLargerThanTheStoredOneThatTheMaskAllowsAreOffered)
{
    // These codes are also bit positions in the mask: the code 14 is allowed by 1u << 14.
    constexpr int kD1 = 0, kHd1 = 1, kCif = 3, kQcif = 4, kVga = 5, k1080p = 14;
    // With every bit set the mask filters nothing, so that row shows the size comparison alone.
    const uint32_t all = ~0u;
    const struct
    {
        int stored;
        bool pal;
        uint32_t mask;
        // Sizes are compared by pixel count, not by code, and offered in ascending code order. In
        // NTSC, D1 has 704 x 480 = 337920 pixels and VGA 640 x 480 = 307200. So a stored D1 offers
        // VGA too, while a stored VGA leaves D1 out.
        QList<int> offered;
    } cases[] = {
        {kCif, true, 1u << kD1 | 1u << kCif | 1u << kQcif, {kCif, kQcif}},
        // Half D1 and BCIF hold the same pixels.
        {kHd1, true, all, {kHd1, 2, kCif, kQcif, 6, 8, 9}},
        {kCif, true, 0, {}},
        // A stored code outside the table offers everything the mask allows.
        {99, true, 1u << kD1 | 1u << k1080p, {kD1, k1080p}},
        {-1, false, 1u << kVga, {kVga}},
        // In NTSC a D1 picture holds more pixels than VGA.
        {kD1, false, 1u << kD1 | 1u << kVga, {kD1, kVga}},
        {kVga, false, 1u << kD1 | 1u << kVga, {kVga}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stored << (c.pal ? " PAL" : " NTSC"));
        EXPECT_EQ(SnapshotResolutionsOffered(c.stored, c.pal, c.mask), c.offered);
    }
    // The same code has a different height in each standard, so the name needs the PAL flag as
    // well.
    EXPECT_STREQ(SnapshotResolutionName(kD1, true), "D1(704x576)");
    EXPECT_STREQ(SnapshotResolutionName(kD1, false), "D1(704x480)");
    EXPECT_STREQ(SnapshotResolutionName(kVga, false), "VGA(640x480)");
    // A code outside the table has no name and gives null, although the list of offers accepts
    // such a code.
    EXPECT_EQ(SnapshotResolutionName(99, true), nullptr);
}

TEST(SnapshotRules, CamerasOfferSecondsToAnHourAndRecordersHalfASecondToFive)
{
    const auto values = [](bool camera) {
        QList<int> v;
        for (const SnapshotInterval& i : SnapshotIntervals(camera))
            v << i.value;
        return v;
    };
    // A negative value is a number of seconds. A positive one reads as a rate: 2 is shown as
    // "0.5".
    const QList<int> recorder = values(false);
    EXPECT_EQ(recorder, (QList<int>{2, 1, -2, -3, -4, -5}));
    EXPECT_EQ(SnapshotIntervals(false).front().text, QStringLiteral("0.5"));
    const QList<int> camera = values(true);
    // 5 to 120 seconds in single steps make 116 entries, the last at index 115; 12 longer ones
    // follow, from 300 to 3600. The size is asserted because fixed indexes are read next.
    ASSERT_EQ(camera.size(), 116 + 12);
    EXPECT_EQ(camera.front(), -5);
    EXPECT_EQ(camera[115], -120);
    EXPECT_EQ(camera[116], -300);
    EXPECT_EQ(camera.back(), -3600);
    for (const SnapshotInterval& i : SnapshotIntervals(true))
        EXPECT_EQ(i.text, QString::number(-i.value));
}

TEST(SystemRules, TimeZonesAreListedWestFirstWithTheirUtcTexts)
{
    // A zone is a signed number with the hours times 100 plus the minutes, so 545 is 5 hours 45
    // minutes, not 545 minutes.
    const QList<int> zones = SystemTimeZones();
    ASSERT_EQ(zones.size(), 33);
    EXPECT_EQ(zones.front(), -1200);
    EXPECT_EQ(zones.back(), 1300);
    // Plain number order equals west to east here, because the minutes stay below 60 and the sign
    // covers both parts.
    EXPECT_TRUE(std::is_sorted(zones.cbegin(), zones.cend()));
    // The sign goes in front and both parts are padded to two digits: -330 splits into 3 and 30
    // and becomes "-03:30". Zero takes a plus.
    const struct
    {
        int zone;
        const char* text;
    } cases[] = {{-1200, "[UTC-12:00]"},
                 {-330, "[UTC-03:30]"},
                 {0, "[UTC+00:00]"},
                 {545, "[UTC+05:45]"},
                 {1300, "[UTC+13:00]"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zone);
        EXPECT_EQ(TimeZoneText(c.zone), QLatin1String(c.text));
        EXPECT_TRUE(zones.contains(c.zone));
    }
}

TEST(SystemRules, DeviceLanguagesAreNumberedByTheirPlaceInTheDevicesList)
{
    // Names match by exact case, so "english" is unknown and gives -1, as does an empty name.
    const struct
    {
        const char* name;
        int number;
    } cases[] = {{"English", 0}, {"SimpChinese", 1}, {"Portugal", 9},
                 {"Dutch", 31},  {"english", -1},    {"", -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DeviceLanguageNumber(QByteArray(c.name)), c.number);
        if (c.number >= 0) {
            EXPECT_STREQ(DeviceLanguageName(c.number), c.name);
        }
    }
    // Dutch is number 31, so 32 is the first number past the list; it has no name, and neither has
    // -1.
    EXPECT_EQ(DeviceLanguageName(32), nullptr);
    EXPECT_EQ(DeviceLanguageName(-1), nullptr);
}

TEST(SystemRules, RunTimeAndNatStatusReadAsWordsWithoutEmptyParts)
{
    // Parts that are zero are left out, except that a run of 0 still says "0 minutes"; a part
    // equal to 1 is singular. The long row is 4447 minutes: 3 days take 4320, 2 hours take 120 and
    // 7 remain. A negative time gives no text.
    const struct
    {
        int minutes;
        const char* text;
    } runs[] = {{0, "0 minutes"},
                {1, "1 minute"},
                {7, "7 minutes"},
                {60, "1 hour"},
                {127, "2 hours 7 minutes"},
                {24 * 60, "1 day"},
                {3 * 24 * 60 + 2 * 60 + 7, "3 days 2 hours 7 minutes"},
                {2 * 24 * 60 + 5, "2 days 5 minutes"},
                {-1, ""}};
    for (const auto& c : runs) {
        SCOPED_TRACE(c.minutes);
        EXPECT_EQ(RunTimeText(c.minutes), QLatin1String(c.text));
    }
    // The code and a slash come before the state only when there is a code. An unknown state, such
    // as 5 or -1, empties the whole text, even with a code present.
    const struct
    {
        const char* code;
        int state;
        const char* text;
    } nats[] = {{"", 0, "Disabled"},
                {"", 3, "Connected"},
                {"A1B2", 2, "A1B2/Connecting"},
                {"A1B2", 1, "A1B2/Detecting DNS"},
                {"A1B2", 5, ""},
                {"", -1, ""}};
    for (const auto& c : nats) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(NatStatusText(QLatin1String(c.code), c.state), QLatin1String(c.text));
    }
}

TEST(PortRules, ReservedPortsComeFirstThenTheFirstPairOfServicesOnOnePort)
{
    // The ONVIF port is filled in even without ONVIF, so those rows prove that the flag decides
    // and not a missing port.
    const auto record = [](int tcp, int http, int rtsp, int onvif, bool withOnvif) {
        tagOlvar_NetworkConfig n{};
        n.stNetCommon.TCPPort = tcp;
        n.stNetCommon.HttpPort = http;
        n.stNetRTSPConfig.Server.Port = rtsp;
        n.stNetOnvif.port = onvif;
        n.bOnvif = withOnvif ? 1 : 0;
        return n;
    };
    const struct
    {
        tagOlvar_NetworkConfig config;
        // An empty text means no conflict. Only the first finding is reported: with all four
        // services on port 80, the TCP and HTTP pair is named and the rest is not.
        const char* conflict;
    } cases[] = {
        {record(34567, 80, 554, 8899, true), ""},
        {record(34568, 80, 554, 8899, true), "Port Conflict"},
        {record(34567, 80, 554, 34570, true), "Port Conflict"},
        // A device without ONVIF keeps no ONVIF port, reserved or not.
        {record(34567, 80, 554, 34570, false), ""},
        {record(34567, 34567, 554, 8899, true), "TCP Port and HTTP Port Conflict"},
        {record(34567, 554, 554, 8899, true), "HTTP Port and RTSP Port Conflict"},
        {record(34567, 80, 554, 80, true), "HTTP Port and ONVIF Port Conflict"},
        {record(34567, 80, 554, 80, false), ""},
        {record(80, 80, 80, 80, true), "TCP Port and HTTP Port Conflict"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.conflict);
        EXPECT_EQ(PortConflict(c.config), QLatin1String(c.conflict));
    }
}
} // namespace
