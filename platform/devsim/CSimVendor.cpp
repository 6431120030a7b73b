/*
 * Maps the simulator's login results to other vendors' error numbers through a table, and encodes
 * a device's channel modes as reply fields in a frame the caller finishes.
 */
#include "CSimVendor.h"

#include <algorithm>

namespace devsim::vendor {

namespace {

struct Answer
{
    int32_t code;
    int32_t dahua;
    int32_t hikvision;
    int32_t onvif;
};

constexpr Answer kAnswers[] = {
    {code::kPasswordNotValid, kDahuaPassword, kHikPassword, kOnvifAuth},
    {code::kUserNotExist, kDahuaNoUser, kHikNoUser, kOnvifAuth},
    {code::kUserLocked, kDahuaLocked, kHikLocked, kOnvifLocked},
    {code::kUserInBlacklist, kDahuaBlackList, kHikNoPermission, kOnvifAuth},
};

} // namespace

int32_t LoginResult(int vendorType, int32_t result)
{
    if (result == code::kOk || (vendorType != kOnvif && vendorType != kHikvision && vendorType != kDahua))
        return result;
    // A code without a row keeps these fallbacks: kIllegalParam reaches a Hikvision client as 11.
    Answer a{result, kDahuaOther, kHikOther, kOnvifOther};
    for (const Answer& row : kAnswers)
        if (row.code == result)
            a = row;
    return vendorType == kDahua ? a.dahua : vendorType == kHikvision ? a.hikvision : a.onvif;
}

void WriteChannelModes(CWireWriter& w, const DevsimDeviceConfig& config)
{
    // The reader trusts this count to match the entries behind it, so 40 configured modes become a
    // count of 32 and 32 entries.
    const uint32_t count =
        static_cast<uint32_t>(std::min<std::size_t>(config.channelModes.size(), kMaxChannelModes));
    w.I32(code::kOk).I32(config.channelMode).U32(count);
    for (uint32_t i = 0; i < count; ++i) {
        for (int32_t n : config.channelModes[i].digital)
            w.I32(n);
        for (int32_t n : config.channelModes[i].analog)
            w.I32(n);
    }
}

} // namespace devsim::vendor
