/*
 * Checks the decisions behind the live view as plain tables: which window of a page a number
 * stands for, which stream a window plays under a given split, and which engine code and parameter
 * a PTZ panel command turns into. Each row goes to one free function and is compared with the
 * wanted result, without a device, a widget or shared state. Rows do not depend on each other, and
 * the failure text names the row's input.
 */
#include "live/LiveViewRules.h"
#include "videownd/PtzCommand.h"

#include "OlvarRemoteConfigDefine.h"

#include <gtest/gtest.h>

using namespace LiveViewRules;

namespace {

TEST(LiveViewRulesTest, WindowsOutsideThePageFallBackToItsBase)
{
    // A page owns 64 windows from its base on, so base 128 covers 128 to 191. 191 is kept, while
    // 192 and 127 lie just outside and become 128. A negative number falls back the same way.
    const struct
    {
        int window, base, want;
    } rows[] = {{133, 128, 133}, {191, 128, 191}, {192, 128, 128}, {127, 128, 128}, {0, 0, 0},
                {63, 0, 63},     {64, 0, 0},      {-1, 64, 64},    {255, 192, 255}};
    for (const auto& r : rows)
        EXPECT_EQ(windowOnPage(r.window, r.base), r.want) << r.window << " on " << r.base;
}

TEST(LiveViewRulesTest, StreamFollowsTheSplitOnlyWhenAutomatic)
{
    // In the automatic rows, 4 shown windows give the main stream even off the base window, and 9
    // or 16 give the extra stream even on it. At 6 the base window decides: main on it, extra
    // beside it. Each automatic row requests the opposite of what it wants, so handing the request
    // through unchanged would fail.
    const struct
    {
        int requested;
        bool chosen, autoStream;
        int shown;
        bool baseWindow;
        int want;
    } rows[] = {
        {kExtraStream, false, false, 1, true, kExtraStream}, // automatic choice off: as requested
        {kExtraStream, false, true, 4, false, kMainStream},
        {kMainStream, false, true, 16, true, kExtraStream},
        {kMainStream, false, true, 9, true, kExtraStream},
        {kExtraStream, false, true, 6, true, kMainStream},
        {kMainStream, false, true, 6, false, kExtraStream},
        {kMainStream, false, true, 8, false, kExtraStream},
        {kMainStream, true, true, 16, false, kMainStream}, // picked from the menu: as picked
        {kExtraStream, true, true, 1, true, kExtraStream},
    };
    for (const auto& r : rows)
        EXPECT_EQ(streamFor(r.requested, r.chosen, r.autoStream, r.shown, r.baseWindow), r.want)
            << "shown " << r.shown << " chosen " << r.chosen << " base " << r.baseWindow;
}

TEST(LiveViewRulesTest, EveryPanelCommandHasItsEngineCode)
{
    // The first argument takes the low byte, the second the next byte and the third the bits from
    // 16 up: 3 + 51200 + 983040 = 1034243. The 200 needs all eight bits of its byte, so a signed
    // byte would spoil the result.
    const int packed = packCruise(3, 200, 15);
    EXPECT_EQ(packed, 3 | (200 << 8) | (15 << 16));
    // For moves and lens commands the parameter is a stop flag, the reverse of the value: pressed
    // (1) gives 0, released (0) gives 1. Presets and tours pass their value through unchanged. For
    // PTZ_PANCRUISE the value picks the code itself, start or stop. Unknown numbers such as 25 and
    // -1 are refused.
    const struct
    {
        int command, value;
        bool sent;
        int code, param;
    } rows[] = {
        {PTZ_UP, 1, true, PTZControlType_Up, 0},
        {PTZ_UP, 0, true, PTZControlType_Up, 1},
        {PTZ_DOWN, 1, true, PTZControlType_Down, 0},
        {PTZ_LEFT, 1, true, PTZControlType_Left, 0},
        {PTZ_RIGHT, 0, true, PTZControlType_Right, 1},
        {PTZ_LEFTUP, 1, true, PTZControlType_LeftTop, 0},
        {PTZ_LEFTDOWN, 1, true, PTZControlType_LeftDown, 0},
        {PTZ_RIGHTUP, 1, true, PTZControlType_RightTop, 0},
        {PTZ_RIGHTDOWN, 1, true, PTZControlType_RightDown, 0},
        {PTZ_REDUCE_ZOOM, 1, true, PTZControlType_Narrow, 0},
        {PTZ_ADD_ZOOM, 0, true, PTZControlType_Zoom, 1},
        {PTZ_REDUCE_FOCUS, 1, true, PTZControlType_FocusFar, 0},
        {PTZ_ADD_FOCUS, 1, true, PTZControlType_Near, 0},
        {PTZ_ADD_APERTURE, 1, true, PTZControlType_IRISOpen, 0},
        {PTZ_REDUCE_APERTURE, 1, true, PTZControlType_IRISClose, 0},
        {PTZ_PRESET_GO, 7, true, PTZControlType_GotoPoint, 7},
        {PTZ_PRESET_ADD, 255, true, PTZControlType_AddPoint, 255},
        {PTZ_PRESET_DEL, 9, true, PTZControlType_DelPoint, 9},
        {PTZ_TOUR_START, 32, true, PTZControlType_LoopStart, 32},
        {PTZ_TOUR_STOP, 2, true, PTZControlType_LoopStop, 2},
        {PTZ_TOUR_ADD, packed, true, PTZControlType_AddPointToLoop, packed},
        {PTZ_TOUR_DEL, packed, true, PTZControlType_DelPointFromLoop, packed},
        {PTZ_TOUR_CLEAR, 3, true, PTZControlType_DelLoop, 3},
        {PTZ_TOUR_QUERY_CRUISE, 1, false, 0, 0},
        {PTZ_PANCRUISE, 1, true, PTZControlType_ScanStart, 1},
        {PTZ_PANCRUISE, 0, true, PTZControlType_ScanStop, 0},
        {PTZ_SPEED, 3, false, 0, 0},
        {25, 1, false, 0, 0},
        {-1, 1, false, 0, 0},
    };
    for (const auto& r : rows) {
        // Filled with -5 so that a field the function leaves untouched cannot pass for a wanted 0.
        EngineCommand out{-5, -5};
        EXPECT_EQ(engineCommand(r.command, r.value, &out), r.sent) << "command " << r.command;
        if (r.sent) {
            EXPECT_EQ(out.code, r.code) << "command " << r.command;
            EXPECT_EQ(out.param, r.param) << "command " << r.command;
        }
    }
}

} // namespace
