#pragma once

// Ferrow, the fisheye and VR renderer: our stand-in. A handle is one view of one fisheye picture. The
// caller owns the OpenGL context: Ferrow_Prepare, Ferrow_Init, Ferrow_Drawself and Ferrow_Release run
// on the thread where it is current (after glewInit), and Ferrow_Drawself draws into the framebuffer
// bound at that moment. The other calls may come from any thread. A call on an unknown or released
// handle, or with values out of range, returns 0; success is 1.
//
// The view model, which the renderer's tests compute independently:
// - Lens: equidistant, 180 degrees across; a ray at angle t from the axis lands at R * t / (pi / 2) from
//   the lens centre, at the ray's azimuth. Without fisheye parameters the lens circle is the largest
//   circle centred in the picture.
// - World axes x right, y down, z forward. Camera axes by mount: ceiling (x, -z, y), wall and the
//   one-row 180 layout (x, y, z), wall inverted (-x, -y, z), table (x, z, -y).
// - Shapes are laid out in panes; see CFerrowView for the panes, projections and gestures.

#define FERROW_API extern "C" __attribute__((visibility("default")))

enum Ferrow_Type
{
    Ferrow_Type_360 = 0,
    Ferrow_Type_180 = 1,
};

FERROW_API void* Ferrow_Create();
FERROW_API int Ferrow_Release(void* hHandle);
// Accepts a key and its text; no attribute changes how this renderer draws.
FERROW_API int Ferrow_SetAttribute(void* hHandle, const char* szKey, const char* szValue);
// Builds the GL programs and textures.
FERROW_API int Ferrow_Prepare(void* hHandle);
// Size of the drawn view in pixels.
FERROW_API int Ferrow_Init(void* hHandle, int nWidth, int nHeight);
FERROW_API int Ferrow_Drawself(void* hHandle);

// Copies a YUV 4:2:0 picture (planar Y, U, V); it is uploaded at the next draw.
FERROW_API int Ferrow_SetYUV420PTexture(void* hHandle, const unsigned char* pBuffer, int nSize, int nWidth,
                                        int nHeight);
// The lens circle in a picture of nImageWidth x nImageHeight: centre offset from the picture centre and
// radius; scaled to the picture actually given.
FERROW_API int Ferrow_SetFecParams(void* hHandle, int nCenterOffsetX, int nCenterOffsetY, int nRadius,
                                   int nImageWidth, int nImageHeight);
// Outlines a rectangle given in a space of nSpaceWidth x nSpaceHeight over the picture; the newest six
// are kept.
FERROW_API int Ferrow_DisplayRect(void* hHandle, int nLeft, int nTop, int nRight, int nBottom,
                                  int nSpaceWidth, int nSpaceHeight);

// -1 for an unknown handle.
FERROW_API int Ferrow_GetType(void* hHandle);
FERROW_API int Ferrow_SetType(void* hHandle, int nType);
FERROW_API int Ferrow_GetCameraMount(void* hHandle);
FERROW_API int Ferrow_SetCameraMount(void* hHandle, int nMount);
FERROW_API int Ferrow_GetShape(void* hHandle);
FERROW_API int Ferrow_SetShape(void* hHandle, int nShape);

// Touch input in view pixels.
FERROW_API int Ferrow_OnTouchDown(void* hHandle, float x, float y);
FERROW_API int Ferrow_OnTouchMove(void* hHandle, float x, float y);
FERROW_API int Ferrow_OnTouchUp(void* hHandle, float x, float y);
// Velocity in view pixels per second.
FERROW_API int Ferrow_OnTouchFling(void* hHandle, float vx, float vy);
FERROW_API int Ferrow_OnTouchPinchScale(void* hHandle, float fScale);
FERROW_API int Ferrow_AutoAdjust(void* hHandle);
