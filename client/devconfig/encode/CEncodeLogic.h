#pragma once

#include <OlvarClient.h>
#include <OlvarConfigTypes.h>

#include <cstdint>
#include <vector>

// One entry of the encode page's resolution table; the index is the record's resolution code.
struct tagOlvar_Resolution
{
    char text[64];
    uint32_t dwSize; // pixels
    uint32_t dsMask; // extra resolutions allowed with this main resolution
};

// Where a channel's formats live in the encode record: analogue channels and devices without digital
// channels use the channel's own entry, digital channels an entry of their table.
struct EncodeAddress
{
    int channel = -1;
    int digital = -1; // channel counted from the first digital one
    int entry = 0;    // entry inside the digital channel's table

    static EncodeAddress of(const tagOlvar_EncodeMediaConfig& config, int channel);
    bool isDigital(const tagOlvar_EncodeMediaConfig& config) const;
    tagOlvar_CONFIG_ENCODE* format(tagOlvar_EncodeMediaConfig& config) const;
    // D(channel, channel), which mirrors the digital channel's edits; null when it does not exist.
    tagOlvar_CONFIG_ENCODE* mirror(tagOlvar_EncodeMediaConfig& config) const;
};

// What the extra stream may use after a change of the channel's resolutions.
struct ExtraStreamLimits
{
    bool valid = false; // false: nothing can be offered, the record stays as it is
    int maxResolution = -1;
    int maxFps = -1;
    uint32_t offerMask = 0;
    int clampedResolution = -1; // the extra resolution after the clamp to what the main one allows
};

// The encode page's tables and its encoding-power budget, without widgets.
class CEncodeLogic
{
public:
    static constexpr int kResolutions = 32;
    static constexpr int kCompressions = 9;
    static constexpr int kBitRateItems = 6;
    static constexpr int kMaxChannels = 64;

    // The resolution table of a video standard: 0 PAL, any other NTSC.
    void initResolutions(int videoStandard);
    const tagOlvar_Resolution& resolution(int index) const;
    // Pixels of a resolution code; 0 for a code outside the table.
    uint32_t pixels(int index) const;
    static const char* compressionName(int index);

    // Largest frame rate (capped at 25 PAL, 30 NTSC) and resolution a power budget allows at the given
    // resolution. Unchanged for no budget or a resolution without pixels; -1 both when one frame does
    // not fit.
    void maxResolutionAndRate(int& resolution, int& fps, int64_t power) const;

    // The budget of one channel: the device's power less what the other analogue channels use, capped
    // by the channel's own limit.
    int64_t channelBudget(const tagOlvar_EncodeMediaConfig& config, const EncodeAddress& at) const;
    // Clamps the extra resolution (in the record) to what the main one allows and works out the extra
    // stream's resolution mask, largest resolution and frame rate.
    ExtraStreamLimits extraLimits(tagOlvar_EncodeMediaConfig& config, const EncodeAddress& at) const;

    // Position to select in a bit-rate list of `values` for the wanted rate: the first not below it,
    // else the sixth; the values end at the first one not above 0.
    static std::vector<int> bitRates(const int32_t* values);
    static int bitRateSelection(const std::vector<int>& rates, int wanted);
    // The offered rates with the one the device holds put in its place when it is not offered, so that
    // the list shows the device's own rate; a rate not above 0 is none.
    static std::vector<int> withHeldRate(std::vector<int> rates, int held);

private:
    // Pixels per second a stream's format takes.
    int64_t use(const tagOlvar_VIDEO_FORMAT& format) const;

    tagOlvar_Resolution m_resolution[kResolutions]{};
    int m_videoStandard = 0;
};
