#pragma once

// The PTZ commands of the panels, the pad and the preset tour dialog; the live view page turns them into
// the engine's PTZ codes.
enum PTZCommand
{
    PTZ_UP = 0,
    PTZ_DOWN = 1,
    PTZ_LEFT = 2,
    PTZ_RIGHT = 3,
    PTZ_LEFTUP = 4,
    PTZ_LEFTDOWN = 5,
    PTZ_RIGHTUP = 6,
    PTZ_RIGHTDOWN = 7,
    PTZ_REDUCE_ZOOM = 8,
    PTZ_ADD_ZOOM = 9,
    PTZ_REDUCE_FOCUS = 10,
    PTZ_ADD_FOCUS = 11,
    PTZ_ADD_APERTURE = 12,
    PTZ_REDUCE_APERTURE = 13,
    PTZ_PRESET_GO = 14,
    PTZ_PRESET_ADD = 15,
    PTZ_PRESET_DEL = 16,
    PTZ_TOUR_START = 17,
    PTZ_TOUR_STOP = 18,
    PTZ_TOUR_ADD = 19,
    PTZ_TOUR_DEL = 20,
    PTZ_TOUR_CLEAR = 21,
    PTZ_TOUR_QUERY_CRUISE = 22,
    PTZ_PANCRUISE = 23,
    PTZ_SPEED = 24
};
