// The encode page's power budget, its bit-rate lists and the snapshot page's lists, without a device.
#include "TestConfigWindow.h"
#include "WidgetTestKit.h"

#include "devconfig/CConfigPageBase.h"
#include "devconfig/encode/CEncodeLogic.h"
#include "devconfig/encode/CEncodeSnapShotConfig.h"

#include <QComboBox>

#include <gtest/gtest.h>

#include <memory>

namespace {
// Checks the encode calculations on an in-memory device record, then shows that the snapshot page
// builds its lists from the same kind of record. The budget tests fill in stream formats, call
// CEncodeLogic and compare the resolution, frame rate and offer mask that come back. The bit-rate
// tests call static functions on plain lists. The page test copies a record into the page's own
// buffer before delivering the update, because the page reads its values from there.
constexpr int kD1 = 0, kCif = 3, kQcif = 4, k720P = 11, k1080P = 14, k5M = 18, kRes1 = 26;
constexpr uint32_t k1080Pixels = 2073600;

// Returns a zeroed record, so each test sets just the fields it depends on. The extra-stream masks
// start with all bits set, which means any size missing from a result was removed by the logic and
// not by the device.
std::unique_ptr<tagOlvar_EncodeMediaConfig> EncodeRecord(int analogue)
{
    auto r = std::make_unique<tagOlvar_EncodeMediaConfig>();
    std::memset(r.get(), 0, sizeof *r);
    r->nByChannelCount = analogue;
    r->bSupportDoubleStream = 1;
    for (auto& row : r->stEncodeAbility.ExImageSizePerChannelEx)
        std::fill(std::begin(row), std::end(row), 0xffffffffu);
    return r;
}

void SetStream(tagOlvar_MEDIA_FORMAT& m, int resolution, int fps)
{
    m.vfFormat.iResolution = resolution;
    m.vfFormat.nFPS = fps;
    m.bVideoEnable = 1;
}

// The frame rate comes from the resolution passed in, while the resolution handed back is the
// largest whose single frame fits the budget. With ten 720P frames of power the rate is 10, yet
// the size grows to index 24.
TEST(EncodeLogicTest, FrameRateLimitFollowsTheBudgetAndTheVideoStandard)
{
    constexpr int k4K = 24, k12M = 23;
    const struct
    {
        const char* name;
        int standard;
        int resolution;
        int64_t power;
        int wantResolution;
        int wantFps;
    } cases[] = {
        {"no budget changes nothing", 0, kCif, 0, kCif, 7},
        {"PAL caps at 25 and grows to the largest size one frame holds", 0, kCif, 101376LL * 100, k4K, 25},
        {"NTSC caps at 30", 1, k720P, 921600LL * 40, k12M, 30},
        {"budget of ten 720P frames", 0, k720P, 921600LL * 10, k4K, 10},
        {"exactly one frame", 0, k1080P, k1080Pixels, k1080P, 1},
        {"one frame does not fit", 0, k1080P, k1080Pixels - 1, -1, -1},
        {"a resolution without pixels is left alone", 0, kRes1, 1000000, kRes1, 7},
    };
    // Both values are in-out parameters. The starting rate of 7 matches neither standard's cap, so
    // a 7 afterwards proves the call left it untouched, while -1 in both marks a budget below one
    // frame.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CEncodeLogic logic;
        logic.initResolutions(c.standard);
        int resolution = c.resolution;
        int fps = 7;
        logic.maxResolutionAndRate(resolution, fps, c.power);
        EXPECT_EQ(resolution, c.wantResolution);
        EXPECT_EQ(fps, c.wantFps);
    }
}

// What the extra stream may use is the budget minus the main streams and the other channels' extra
// streams, divided by the pixels of its own size. In the unshared case, 10000000 less two 1080P
// frames and 25 CIF frames leaves 3318400, or 32 CIF frames, which the PAL cap lowers to 25.
TEST(EncodeLogicTest, ExtraStreamLimitsOverResolutionsFrameRatesAndChannelCounts)
{
    constexpr uint32_t kCifPixels = 101376;
    // One bit per resolution index. The D1 case expects 27, which is this mask without the 720P
    // bit.
    constexpr uint32_t k1080Extras = 1u << kD1 | 1u << 1 | 1u << kCif | 1u << kQcif | 1u << k720P;
    const struct
    {
        const char* name;
        int channels; // analogue channels, each with a 1080P main and a CIF extra stream
        int mainFps;
        int extraFps;
        int mainResolution; // of the edited channel 0
        uint32_t power;
        int sync;
        bool valid;
        int maxFps;
        uint32_t offer; // resolutions offered to the extra stream
    } cases[] = {
        {"one channel, room for 25 extra frames", 1, 25, 25, k1080P, 2 * k1080Pixels * 25, 0, true, 25,
         k1080Extras},
        {"four channels leave 20 CIF frames", 4, 25, 25, k1080P,
         4 * k1080Pixels * 25 + 3 * kCifPixels * 25 + kCifPixels * 20, 0, true, 20, k1080Extras},
        {"other channels use it all", 4, 25, 25, k1080P, 3 * k1080Pixels * 25, 0, false, -1, 0},
        {"main streams at 10 frames free power", 2, 10, 25, k1080P, 2 * k1080Pixels * 10 + kCifPixels * 50, 0,
         true, 25, k1080Extras},
        {"unshared, 32 frames fit", 2, 1, 25, k1080P, 10000000, 0, true, 25, k1080Extras},
        {"shared equally between two channels", 2, 1, 25, k1080P, 10000000, 1, true, 24, k1080Extras},
        {"a D1 main allows the D1 extra sizes", 1, 25, 25, kD1, 100000000, 0, true, 25, 27},
        {"5M keeps the device's whole mask", 1, 25, 25, k5M, 1000000000, 0, true, 25, 0xffffffffu},
        {"no power figure sets no limit", 3, 25, 15, k1080P, 0, 0, true, 15, k1080Extras},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = EncodeRecord(c.channels);
        r->stEncodeAbility.iMaxEncodePower = c.power;
        r->stEncodeAbility.iChannelMaxSetSync = c.sync;
        // Channel 0 is the edited one and takes the size from the case. The others stay at 1080P,
        // so their share of the budget is the same whatever size is being tested.
        for (int i = 0; i < c.channels; ++i) {
            SetStream(r->stEncodeCfgs.vEncodeConfigAll[i].dstMainFmt[0], i == 0 ? c.mainResolution : k1080P,
                      c.mainFps);
            SetStream(r->stEncodeCfgs.vEncodeConfigAll[i].dstExtraFmt[0], kCif, c.extraFps);
        }
        CEncodeLogic logic;
        logic.initResolutions(0);
        const ExtraStreamLimits limits = logic.extraLimits(*r, EncodeAddress::of(*r, 0));
        EXPECT_EQ(limits.valid, c.valid);
        // An invalid result carries no limits to compare, so the -1 and 0 in that row are
        // placeholders.
        if (!c.valid)
            continue;
        EXPECT_EQ(limits.maxFps, c.maxFps);
        EXPECT_EQ(limits.offerMask, c.offer);
    }
}

// extraLimits also writes to the record it is given, so the test ignores the return value and
// reads the stored resolution. 720P is outside the mask for a 1080P main stream, and of the two
// permitted sizes the larger, CIF, is chosen.
TEST(EncodeLogicTest, ExtraResolutionIsClampedToTheLargestTheMainOneAllows)
{
    auto r = EncodeRecord(1);
    SetStream(r->stEncodeCfgs.vEncodeConfigAll[0].dstMainFmt[0], k1080P, 25);
    SetStream(r->stEncodeCfgs.vEncodeConfigAll[0].dstExtraFmt[0], k720P, 25);
    r->stEncodeAbility.ExImageSizePerChannelEx[0][k1080P] = 1u << kCif | 1u << kQcif;
    CEncodeLogic logic;
    logic.initResolutions(0);
    logic.extraLimits(*r, EncodeAddress::of(*r, 0));
    EXPECT_EQ(r->stEncodeCfgs.vEncodeConfigAll[0].dstExtraFmt[0].vfFormat.iResolution, kCif);
}

TEST(EncodeLogicTest, ChannelAddressingPicksTheAnalogueOrTheDigitalTable)
{
    auto r = EncodeRecord(4);
    r->nDigitChannelCount = 4;
    // This is the one enabled stream in the digital tables. Channel 6 then resolves to entry 6 of
    // table 2 (6 minus 4 analogue channels), while channel 5, with nothing enabled, resolves to
    // entry 0 of table 1.
    r->stDigAllCfg[6].vEncodeConfigAll[6].dstMainFmt[0].bVideoEnable = 1;
    EXPECT_EQ(EncodeAddress::of(*r, 2).format(*r), &r->stEncodeCfgs.vEncodeConfigAll[2]);
    EXPECT_EQ(EncodeAddress::of(*r, 6).format(*r), &r->stDigAllCfg[2].vEncodeConfigAll[6]);
    EXPECT_EQ(EncodeAddress::of(*r, 5).format(*r), &r->stDigAllCfg[1].vEncodeConfigAll[0]);
    EXPECT_EQ(EncodeAddress::of(*r, 5).mirror(*r), &r->stDigAllCfg[5].vEncodeConfigAll[5]);
    // Past the tables there is nothing to edit.
    EXPECT_EQ(EncodeAddress::of(*r, 70).format(*r), nullptr);
    // Without digital channels the analogue table is used even for an index beyond the analogue
    // count.
    r->nDigitChannelCount = 0;
    EXPECT_EQ(EncodeAddress::of(*r, 6).format(*r), &r->stEncodeCfgs.vEncodeConfigAll[6]);
}

// The list ends at the first zero or negative value, so 4096 after the zero is not counted. A
// wanted rate above the whole list selects -1. In the third case seven values give six items with
// 4096 at index 5, so one lower rate is left out.
TEST(EncodeLogicTest, BitRateListSelectsTheFirstRateNotBelowTheWantedOne)
{
    const struct
    {
        std::vector<int32_t> values;
        int wanted;
        int items;
        int selected;
    } cases[] = {
        {{512, 1024, 2048, 0, 4096}, 1500, 3, 2},
        {{512, 1024, 2048, 0}, 4000, 3, -1},
        {{256, 512, 1024, 1536, 2048, 3072, 4096}, 4000, 6, 5},
        {{-1}, -5, 0, -1},
        {{300, 600}, -1, 2, 0},
    };
    for (const auto& c : cases) {
        std::vector<int32_t> values = c.values;
        // bitRates receives a bare pointer without a length, so the padding supplies both the
        // terminating zero and room to read.
        values.resize(32, 0);
        const std::vector<int> rates = CEncodeLogic::bitRates(values.data());
        EXPECT_EQ(int(rates.size()), c.items);
        EXPECT_EQ(CEncodeLogic::bitRateSelection(rates, c.wanted), c.selected);
    }
}

// A held rate missing from the offer is inserted in ascending order, so 700 lands between 512 and
// 1024. One already present is not duplicated, and zero adds nothing.
TEST(EncodeLogicTest, TheHeldRateIsListedInItsPlaceWhenTheDeviceDoesNotOfferIt)
{
    const struct
    {
        std::vector<int> offered;
        int held;
        std::vector<int> listed;
    } cases[] = {
        {{32, 47, 63, 94, 126, 189}, 512, {32, 47, 63, 94, 126, 189, 512}},
        {{256, 512, 1024}, 700, {256, 512, 700, 1024}},
        {{256, 512, 1024}, 100, {100, 256, 512, 1024}},
        {{256, 512, 1024}, 512, {256, 512, 1024}},
        {{256, 512}, 0, {256, 512}},
        {{}, 384, {384}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.held);
        const std::vector<int> listed = CEncodeLogic::withHeldRate(c.offered, c.held);
        EXPECT_EQ(listed, c.listed);
        // Selection can return -1, which would be a huge index after the cast. A positive held
        // rate is in the list, so the lookup finds it.
        if (c.held > 0) {
            EXPECT_EQ(listed[std::size_t(CEncodeLogic::bitRateSelection(listed, c.held))], c.held);
        }
    }
}

class SnapshotPageTest : public WidgetTest
{};

// A positive stored value counts pictures per second and a negative one gives seconds between
// pictures: 2 shows as 0.5 and -3 as 3. The value 9 matches no entry and falls back to 0.5.
TEST_F(SnapshotPageTest, IntervalAndResolutionListsFollowTheDeviceAndTheStoredValues)
{
    const struct
    {
        int deviceType;
        int interval;
        const char* shown;
    } cases[] = {{3, 2, "0.5"}, {3, 1, "1"}, {3, -3, "3"}, {DeviceType_IPC, -600, "600"}, {3, 9, "0.5"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.interval);
        TestConfigWindow window(7, 0, c.deviceType);
        CEncodeSnapShotConfig page(nullptr);
        page.setConfigWindow(&window);
        auto r = EncodeRecord(1);
        tagOlvar_VIDEO_FORMAT& f = r->stEncodeCfgs.vEncodeConfigAll[0].dstMainFmt[0].vfFormat;
        f.iResolution = kCif;
        f.iQuality = 4;
        f.nFPS = c.interval;
        // D1 is in the mask on purpose: it must still be dropped for exceeding the stored CIF,
        // leaving CIF and QCIF.
        r->stEncodeAbility.ImageSizePerChannel[0] = 1u << kD1 | 1u << kCif | 1u << kQcif;
        // The page reads its own buffer, which the window fills before it answers.
        char* buffer = nullptr;
        // The signal's second argument exposes the page's buffer, so the connection has to exist
        // before onSaveConfig is called.
        QObject::connect(&page, &CConfigPageBase::saveConfig, &page, [&](int, char* b, int) { buffer = b; });
        page.onSaveConfig();
        ASSERT_NE(buffer, nullptr);
        std::memcpy(buffer, r.get(), sizeof *r);
        page.onUpdateConfig(DeviceConfig_EncodeConfigSnapshot, 7, 0, buffer, 1);
        auto* interval = page.findChild<QComboBox*>(QStringLiteral("comboBoxInterval"));
        EXPECT_EQ(interval->currentText(), QLatin1String(c.shown));
        EXPECT_EQ(interval->count(), c.deviceType == DeviceType_IPC ? 128 : 6);
        auto* resolution = page.findChild<QComboBox*>(QStringLiteral("comboBoxResolution"));
        // Larger than the stored one, or outside the mask, is not offered.
        ASSERT_EQ(resolution->count(), 2);
        EXPECT_EQ(resolution->currentText(), QStringLiteral("CIF(352x288)"));
        EXPECT_EQ(resolution->itemData(1).toInt(), kQcif);
    }
}
} // namespace
