#pragma once

// The live view page's rules that need no widget.
namespace LiveViewRules {

constexpr int kPageWindows = 64;
constexpr int kMainStream = 0;
constexpr int kExtraStream = 1;

// A window of the page stays; any other makes the page's base window active.
int windowOnPage(int window, int base);

// The stream of a start: as requested when chosen from a menu or when the operator's automatic
// choice is off, else by how many windows are shown and whether the start goes to the base window.
int streamFor(int requested, bool chosen, bool autoStream, int shownWindows, bool baseWindow);

// An engine PTZ command for a panel command; false when the command sends nothing.
struct EngineCommand
{
    int code = 0;
    int param = 0;
};
bool engineCommand(int command, int value, EngineCommand* out);

// The three values of a cruise edit packed as the engine unpacks them.
int packCruise(int cruise, int preset, int stayTime);

} // namespace LiveViewRules
