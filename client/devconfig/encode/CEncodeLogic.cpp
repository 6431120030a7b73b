/*
 * Finds a channel's formats in the encode record and works out how much encoding power is left for
 * its extra stream. initResolutions has to run first, since the pixel counts are 0 until then and
 * the power sums rest on them. extraLimits ties the parts together: it locates the entry through
 * EncodeAddress, takes the channel's budget, subtracts or shares out what other streams use, and
 * turns the rest into a resolution and frame rate. Its clamp of the extra resolution is the one
 * change made to the record here. The bit-rate helpers are static and need no table.
 */
#include "devconfig/encode/CEncodeLogic.h"

#include <QtGlobal>

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {
// Template for one table entry; initResolutions takes either the PAL or the NTSC pixel count. CIF,
// for example, has 352 x 288 = 101376 pixels in PAL and 352 x 240 = 84480 in NTSC.
struct ResolutionRow
{
    const char* name;
    uint32_t pal;
    uint32_t ntsc;
    // Bit k allows resolution code k for the extra stream: 27 has bits 0, 1, 3 and 4 set, which
    // are D1, HD1, CIF and QCIF.
    uint32_t extraMask;
};

// Resolutions past 4M have no extra mask of their own; they allow the extra sizes of 1080P.
constexpr uint32_t kHighExtraMask = 2075;

// A row's position is its resolution code and its bit in the masks, so rows must not be moved. The
// RES rows have no pixels and therefore never win a search for the largest resolution.
constexpr ResolutionRow kResolutionRows[CEncodeLogic::kResolutions] = {
    {QT_TRANSLATE_NOOP("CEncodeMediaConfig", "D1"), 405504, 337920, 27},
    {QT_TRANSLATE_NOOP("CEncodeMediaConfig", "HD1"), 202752, 168960, 26},
    {QT_TRANSLATE_NOOP("CEncodeMediaConfig", "BCIF"), 202752, 168960, 28},
    {QT_TRANSLATE_NOOP("CEncodeMediaConfig", "CIF"), 101376, 84480, 24},
    {QT_TRANSLATE_NOOP("CEncodeMediaConfig", "QCIF"), 25344, 21120, 16},
    {QT_TRANSLATE_NOOP("CEncodeMediaConfig", "VGA"), 307200, 307200, 96},
    {QT_TRANSLATE_NOOP("CEncodeMediaConfig", "QVGA"), 76800, 76800, 64},
    {QT_TRANSLATE_NOOP("CEncodeMediaConfig", "SVCD"), 230400, 230400, 128},
    {QT_TRANSLATE_NOOP("CEncodeMediaConfig", "QQVGA"), 20480, 20480, 256},
    {QT_TRANSLATE_NOOP("CEncodeMediaConfig", "ND1"), 46080, 46080, 512},
    {QT_TRANSLATE_NOOP("CEncodeMediaConfig", "AHD-L/960H"), 534528, 445440, 27},
    {QT_TRANSLATE_NOOP("CEncodeMediaConfig", "AHD-M/720P"), 921600, 921600, 27},
    {QT_TRANSLATE_NOOP("CEncodeMediaConfig", "960P"), 1228800, 1228800, 27},
    {QT_TRANSLATE_NOOP("CEncodeMediaConfig", "UXGA"), 1920000, 1920000, 27},
    {QT_TRANSLATE_NOOP("CEncodeMediaConfig", "AHD-H/1080P"), 2073600, 2073600, 2075},
    {QT_TRANSLATE_NOOP("CEncodeMediaConfig", "WUXGA"), 2304000, 2304000, 2075},
    {QT_TRANSLATE_NOOP("CEncodeMediaConfig", "2.5M"), 2635776, 2635776, 2075},
    {QT_TRANSLATE_NOOP("CEncodeMediaConfig", "3M"), 3145728, 3145728, 2075},
    {QT_TRANSLATE_NOOP("CEncodeMediaConfig", "5M"), 5271552, 5271552, 27},
    {QT_TRANSLATE_NOOP("CEncodeMediaConfig", "1080N"), 1019520, 1019520, 3097},
    {QT_TRANSLATE_NOOP("CEncodeMediaConfig", "4M"), 3939840, 3939840, 2075},
    {QT_TRANSLATE_NOOP("CEncodeMediaConfig", "6M"), 6291456, 6291456, kHighExtraMask},
    {QT_TRANSLATE_NOOP("CEncodeMediaConfig", "8M"), 7990272, 7990272, kHighExtraMask},
    {QT_TRANSLATE_NOOP("CEncodeMediaConfig", "12M"), 12000000, 12000000, kHighExtraMask},
    {QT_TRANSLATE_NOOP("CEncodeMediaConfig", "4K"), 8847360, 8847360, kHighExtraMask},
    {QT_TRANSLATE_NOOP("CEncodeMediaConfig", "720N"), 460800, 460800, 24},
    {"RES1", 0, 0, 0},
    {"RES2", 0, 0, 0},
    {"RES3", 0, 0, 0},
    {"RES4", 0, 0, 0},
    {"RES5", 0, 0, 0},
    {"RES6", 0, 0, 0},
};

// The position is the compression code held in the record, H.264 being 7 and H.265 being 8, so the
// order is fixed.
constexpr const char* kCompressionNames[CEncodeLogic::kCompressions] = {
    QT_TRANSLATE_NOOP("CEncodeMediaConfig", "DIVX MPEG4"),
    QT_TRANSLATE_NOOP("CEncodeMediaConfig", "MS MPEG4"),
    QT_TRANSLATE_NOOP("CEncodeMediaConfig", "MPEG2"),
    QT_TRANSLATE_NOOP("CEncodeMediaConfig", "MPEG1"),
    QT_TRANSLATE_NOOP("CEncodeMediaConfig", "H.263"),
    QT_TRANSLATE_NOOP("CEncodeMediaConfig", "MJPG"),
    QT_TRANSLATE_NOOP("CEncodeMediaConfig", "FCC MPEG4"),
    QT_TRANSLATE_NOOP("CEncodeMediaConfig", "H.264"),
    QT_TRANSLATE_NOOP("CEncodeMediaConfig", "H.265"),
};

// Position of the "5M" row in the table above; it has to follow if rows are ever inserted before
// it.
constexpr int kFiveMegapixel = 18;
constexpr int kPalFpsCap = 25;
constexpr int kNtscFpsCap = 30;

bool InTable(int index)
{
    return index >= 0 && index < CEncodeLogic::kResolutions;
}
} // namespace

EncodeAddress EncodeAddress::of(const tagOlvar_EncodeMediaConfig& config, int channel)
{
    EncodeAddress at;
    at.channel = channel;
    // The count from the first digital channel: with 4 analogue channels, channel 6 is digital 2.
    // It is negative for an analogue channel, where format() does not use it.
    at.digital = channel - config.nByChannelCount;
    at.entry = 0;
    // The digital channel's own entry is in use only when the camera reported a main stream for it.
    if (channel >= 0 && channel < CEncodeLogic::kMaxChannels &&
        config.stDigAllCfg[channel].vEncodeConfigAll[channel].dstMainFmt[0].bVideoEnable == 1)
        at.entry = channel;
    return at;
}

bool EncodeAddress::isDigital(const tagOlvar_EncodeMediaConfig& config) const
{
    // Without digital channels a channel number past the analogue ones still counts as analogue
    // and uses its own entry.
    return channel >= config.nByChannelCount && config.nDigitChannelCount != 0;
}

// The pointer leads into the caller's record, so writing through it edits the record. It is null
// for a channel outside the tables.
tagOlvar_CONFIG_ENCODE* EncodeAddress::format(tagOlvar_EncodeMediaConfig& config) const
{
    if (!isDigital(config))
        return channel >= 0 && channel < CEncodeLogic::kMaxChannels
                   ? &config.stEncodeCfgs.vEncodeConfigAll[channel]
                   : nullptr;
    if (digital < 0 || digital >= CEncodeLogic::kMaxChannels)
        return nullptr;
    return &config.stDigAllCfg[digital].vEncodeConfigAll[entry];
}

tagOlvar_CONFIG_ENCODE* EncodeAddress::mirror(tagOlvar_EncodeMediaConfig& config) const
{
    if (!isDigital(config) || channel < 0 || channel >= CEncodeLogic::kMaxChannels)
        return nullptr;
    // With no analogue channels and entry equal to channel, this is the very entry format()
    // returns, and copying between them changes nothing.
    return &config.stDigAllCfg[channel].vEncodeConfigAll[channel];
}

void CEncodeLogic::initResolutions(int videoStandard)
{
    m_videoStandard = videoStandard;
    for (int k = 0; k < kResolutions; ++k) {
        const ResolutionRow& row = kResolutionRows[k];
        // Clearing the text and copying one byte less than its size keeps it zero-terminated.
        std::memset(m_resolution[k].text, 0, sizeof m_resolution[k].text);
        std::strncpy(m_resolution[k].text, row.name, sizeof m_resolution[k].text - 1);
        m_resolution[k].dwSize = videoStandard == 0 ? row.pal : row.ntsc;
        m_resolution[k].dsMask = row.extraMask;
    }
}

const tagOlvar_Resolution& CEncodeLogic::resolution(int index) const
{
    // A code outside the table gives the nearest row instead of failing, so -1 shows D1, whereas
    // pixels() gives 0 for it.
    return m_resolution[std::clamp(index, 0, kResolutions - 1)];
}

uint32_t CEncodeLogic::pixels(int index) const
{
    return InTable(index) ? m_resolution[index].dwSize : 0;
}

const char* CEncodeLogic::compressionName(int index)
{
    return index >= 0 && index < kCompressions ? kCompressionNames[index] : "";
}

void CEncodeLogic::maxResolutionAndRate(int& resolution, int& fps, int64_t power) const
{
    const uint32_t size = pixels(resolution);
    if (power <= 0 || size == 0)
        return;
    if (int64_t(size) > power) {
        resolution = -1;
        fps = -1;
        return;
    }
    // The rate is worked out for the resolution passed in, not for the larger one found below.
    // With PAL CIF and a power of 2534400, the rate is 2534400 / 101376 = 25 and the largest
    // resolution that fits one frame is WUXGA with 2304000 pixels.
    fps = int(std::min<int64_t>(power / size, m_videoStandard == 0 ? kPalFpsCap : kNtscFpsCap));
    uint32_t best = size;
    for (int k = 0; k < kResolutions; ++k) {
        // The strict comparison lets the lower code win between equal sizes, such as HD1 and BCIF.
        if (m_resolution[k].dwSize > best && int64_t(m_resolution[k].dwSize) <= power) {
            best = m_resolution[k].dwSize;
            resolution = k;
        }
    }
}

int64_t CEncodeLogic::channelBudget(const tagOlvar_EncodeMediaConfig& config, const EncodeAddress& at) const
{
    int64_t budget = config.stEncodeAbility.iMaxEncodePower;
    const int analogue = std::clamp(config.nByChannelCount, 0, kMaxChannels);
    for (int i = 0; i < analogue; ++i) {
        // The channel's own streams are left out, so the result still contains what its main
        // stream takes; extraLimits subtracts that for analogue channels.
        if (i == at.channel)
            continue;
        const tagOlvar_CONFIG_ENCODE& e = config.stEncodeCfgs.vEncodeConfigAll[i];
        if (e.dstMainFmt[0].bVideoEnable)
            budget -= use(e.dstMainFmt[0].vfFormat);
        if (e.dstExtraFmt[0].bVideoEnable)
            budget -= use(e.dstExtraFmt[0].vfFormat);
    }
    if (at.channel >= 0 && at.channel < kMaxChannels) {
        // A limit of 0 means the channel has none of its own.
        const uint32_t cap = config.stEncodeAbility.nMaxPowerPerChannel[at.channel];
        if (cap != 0 && budget >= cap)
            budget = cap;
    }
    // Other channels that already use more than the device has leave nothing, not a wrapped number.
    return std::max<int64_t>(budget, 0);
}

int64_t CEncodeLogic::use(const tagOlvar_VIDEO_FORMAT& format) const
{
    // The product is 64 bits wide because sums grow quickly: one 12M stream at 30 frames takes
    // 360000000, and six of them pass a signed 32-bit number. A negative frame rate counts as 0.
    return int64_t(std::max(format.nFPS, 0)) * pixels(format.iResolution);
}

// The order matters: the clamp may lower the extra resolution in the record, and the limits are
// then worked out from the lowered value. Early returns leave the result invalid and the record
// untouched.
ExtraStreamLimits CEncodeLogic::extraLimits(tagOlvar_EncodeMediaConfig& config, const EncodeAddress& at) const
{
    ExtraStreamLimits out;
    tagOlvar_CONFIG_ENCODE* entry = at.format(config);
    if (entry == nullptr || at.channel < 0 || at.channel >= kMaxChannels)
        return out;
    const bool digital = at.isDigital(config);
    tagOlvar_VIDEO_FORMAT& main = entry->dstMainFmt[0].vfFormat;
    const int mainResolution = main.iResolution;
    if (!InTable(mainResolution))
        return out;
    const int64_t budget = channelBudget(config, at);
    const tagOlvar_CONFIG_EncodeAbility& ability = config.stEncodeAbility;

    // The extra resolution may not exceed the largest the main resolution allows.
    tagOlvar_CONFIG_ENCODE* clampOf =
        digital ? &config.stDigAllCfg[std::clamp(at.digital, 0, kMaxChannels - 1)].vEncodeConfigAll[0]
                : entry;
    // A digital channel is checked by its digital number against the first entry of its table, an
    // analogue one by its channel number against its own entry.
    const int clampRow = digital ? at.digital : at.channel;
    const int clampColumn = clampOf->dstMainFmt[0].vfFormat.iResolution;
    if (clampRow >= 0 && clampRow < kMaxChannels && InTable(clampColumn)) {
        const uint32_t allowed = ability.ExImageSizePerChannelEx[clampRow][clampColumn];
        int largest = -1;
        for (int k = 0; k < kResolutions; ++k) {
            // Finds the allowed resolution with the most pixels. A mask of 24 allows CIF and QCIF,
            // so CIF is the largest and a stored extra of D1 drops to CIF. An empty mask leaves
            // -1, and nothing is clamped.
            if ((allowed >> k & 1u) && pixels(k) != 0 && (largest < 0 || pixels(k) > pixels(largest)))
                largest = k;
        }
        int& extra = entry->dstExtraFmt[0].vfFormat.iResolution;
        if (largest >= 0 &&
            pixels(largest) < pixels(digital ? clampOf->dstExtraFmt[0].vfFormat.iResolution : extra))
            extra = largest;
    }

    uint32_t offer = ability.ExImageSizePerChannelEx[digital ? 0 : at.channel][mainResolution];
    // For a 5M main stream the device's mask is offered as it is; the other resolutions are
    // narrowed by the table's mask too.
    if (mainResolution != kFiveMegapixel)
        offer &= m_resolution[mainResolution].dsMask;
    out.offerMask = offer;

    int64_t extraBudget = budget;
    if (!digital) {
        extraBudget -= entry->dstMainFmt[0].bVideoEnable ? use(main) : 0;
        const int analogue = std::clamp(config.nByChannelCount, 0, kMaxChannels);
        // Without analogue channels there is nothing to share the power with.
        if (ability.iChannelMaxSetSync != 0 && analogue > 0) {
            // The sum covers the extra streams of all analogue channels, this one included, and
            // the rest is split evenly. With a power of 10000000, 2000000 in use and 4 channels,
            // each may take 2000000.
            int64_t shared = 0;
            for (int i = 0; config.bSupportDoubleStream && i < analogue; ++i) {
                const tagOlvar_MEDIA_FORMAT& x = config.stEncodeCfgs.vEncodeConfigAll[i].dstExtraFmt[0];
                if (x.bVideoEnable)
                    shared += use(x.vfFormat);
            }
            extraBudget =
                std::min<int64_t>(extraBudget, (int64_t(ability.iMaxEncodePower) - shared) / analogue);
        }
    }

    const tagOlvar_VIDEO_FORMAT& extra = entry->dstExtraFmt[0].vfFormat;
    int resolution = extra.iResolution;
    int fps = extra.nFPS;
    // With a budget of 0 or less both values stay those of the stored extra stream, which is what
    // a device without a power figure reports as its limits.
    maxResolutionAndRate(resolution, fps, extraBudget);
    out.clampedResolution = extra.iResolution;
    out.maxResolution = resolution;
    out.maxFps = fps;
    // A device without a power figure sets no limit; an exhausted budget offers nothing, and the stored
    // extra stream stays as it is.
    out.valid = (ability.iMaxEncodePower == 0 || extraBudget > 0) && InTable(extra.iResolution) &&
                InTable(resolution) && fps > 0;
    return out;
}

std::vector<int> CEncodeLogic::bitRates(const int32_t* values)
{
    std::vector<int> rates;
    // Six values at the most are read, so later slots of the array may carry something else. A
    // null pointer gives an empty list.
    for (int i = 0; values != nullptr && i < kBitRateItems && values[i] > 0; ++i)
        rates.push_back(values[i]);
    return rates;
}

std::vector<int> CEncodeLogic::withHeldRate(std::vector<int> rates, int held)
{
    // The insertion relies on ascending rates: 768 goes between 512 and 1024. The list may grow to
    // seven entries.
    if (held > 0 && std::find(rates.begin(), rates.end(), held) == rates.end())
        rates.insert(std::find_if(rates.begin(), rates.end(), [held](int rate) { return rate > held; }),
                     held);
    return rates;
}

int CEncodeLogic::bitRateSelection(const std::vector<int>& rates, int wanted)
{
    // For the rates 512, 1024 and 2048 a wanted 900 selects position 1. A wanted rate above all of
    // a list shorter than six gives -1, no selection.
    for (std::size_t i = 0; i < rates.size(); ++i) {
        if (rates[i] >= wanted)
            return int(i);
    }
    return kBitRateItems - 1 < int(rates.size()) ? kBitRateItems - 1 : -1;
}
