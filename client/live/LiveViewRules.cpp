/*
 * Pure decision rules for live view: which window and stream to use, and how operator commands
 * become engine commands. The functions keep no state, so each result depends on the arguments
 * alone.
 */
#include "LiveViewRules.h"

#include "OlvarRemoteConfigDefine.h"
#include "videownd/PtzCommand.h"

namespace LiveViewRules {

namespace {
// Up to this many windows each is large enough for the main stream; from the second limit on none is.
constexpr int kMainStreamWindows = 4;
constexpr int kExtraStreamWindows = 9;
} // namespace

// The upper bound is exclusive. With base 64, window 3 lies before the page and becomes 64.
int windowOnPage(int window, int base)
{
    return window >= base && window < base + kPageWindows ? window : base;
}

// An explicit choice wins over the automatic one. Otherwise 4 windows give the main stream, 9 the
// extra stream, and 6 the main stream for the base window only.
int streamFor(int requested, bool chosen, bool autoStream, int shownWindows, bool baseWindow)
{
    if (chosen || !autoStream)
        return requested;
    if (shownWindows <= kMainStreamWindows)
        return kMainStream;
    if (shownWindows >= kExtraStreamWindows)
        return kExtraStream;
    // In the 6 and 8 layouts the first window is the large one.
    return baseWindow ? kMainStream : kExtraStream;
}

bool engineCommand(int command, int value, EngineCommand* out)
{
    // Relies on these commands being numbered without gaps. They keep their number, while the
    // value is inverted: 0 becomes 1, anything else 0.
    if (command >= PTZ_UP && command <= PTZ_REDUCE_APERTURE) {
        *out = {command, value == 0 ? 1 : 0};
        return true;
    }
    switch (command) {
    case PTZ_PRESET_GO:
        *out = {PTZControlType_GotoPoint, value};
        return true;
    case PTZ_PRESET_ADD:
        *out = {PTZControlType_AddPoint, value};
        return true;
    case PTZ_PRESET_DEL:
        *out = {PTZControlType_DelPoint, value};
        return true;
    case PTZ_TOUR_START:
        *out = {PTZControlType_LoopStart, value};
        return true;
    case PTZ_TOUR_STOP:
        *out = {PTZControlType_LoopStop, value};
        return true;
    case PTZ_TOUR_ADD:
        *out = {PTZControlType_AddPointToLoop, value};
        return true;
    case PTZ_TOUR_DEL:
        *out = {PTZControlType_DelPointFromLoop, value};
        return true;
    case PTZ_TOUR_CLEAR:
        *out = {PTZControlType_DelLoop, value};
        return true;
    case PTZ_PANCRUISE:
        *out = {value != 0 ? PTZControlType_ScanStart : PTZControlType_ScanStop, value};
        return true;
    // Unknown commands leave *out untouched, so callers must check the result first.
    default:
        return false;
    }
}

// Cruise 1, preset 2 and stay 10 give 1 + 512 + 655360 = 655873. Cruise and preset keep only their
// low 8 bits, so 256 becomes 0.
int packCruise(int cruise, int preset, int stayTime)
{
    return (cruise & 0xFF) | ((preset & 0xFF) << 8) | (stayTime << 16);
}

} // namespace LiveViewRules
