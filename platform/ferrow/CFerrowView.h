#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <vector>

enum FerrowPaneKind
{
    // The lens circle itself, seen through one of three radial projections.
    FerrowPane_Disc = 0,
    // A virtual straight camera looking at yaw, tilt.
    FerrowPane_Perspective = 1,
    // An unrolled strip: yaw across, elevation down.
    FerrowPane_Panorama = 2,
};

enum FerrowRadial
{
    FerrowRadial_Equidistant = 0,
    FerrowRadial_Orthographic = 1,
    FerrowRadial_Stereographic = 2,
};

// One pane of the view, in view pixels with the origin at the top left.
struct FerrowPane
{
    int x = 0, y = 0, w = 0, h = 0;
    int nKind = FerrowPane_Disc;
    int nRadial = FerrowRadial_Equidistant;
    float fYaw = 0;     // radians, turning right
    float fSpan = 0;    // panorama: yaw across the pane
    float fElevTop = 0; // panorama: radians below the horizon at the top and bottom rows
    float fElevBottom = 0;
};

// Everything one draw needs, copied under the view's lock.
struct FerrowFrame
{
    int nWidth = 0, nHeight = 0;
    int nMount = 0;
    float fTilt = 0, fZoom = 1;
    std::vector<FerrowPane> panes;
    int nPicWidth = 0, nPicHeight = 0;
    std::array<float, 3> lens{}; // centre x, y and radius in picture pixels
    bool bNewPicture = false;
    std::vector<uint8_t> yuv;                // the new picture, when there is one
    std::vector<std::array<float, 4>> rects; // left, top, right, bottom in picture pixels
};

// The state of one fisheye view: lens, mount, shape, gestures and the newest picture. Every call locks,
// so pictures, gestures and draws may come from different threads.
class CFerrowView
{
public:
    static constexpr int kMountCount = 5;
    static constexpr int kShapeCount = 11;
    static constexpr int kMaxRects = 6;
    static constexpr float kMinZoom = 1.0f;
    static constexpr float kMaxZoom = 4.0f;
    // A fling glides on for this long at its velocity.
    static constexpr float kFlingSeconds = 0.25f;

    CFerrowView();

    bool SetSize(int nWidth, int nHeight);
    bool SetPicture(const unsigned char* pBuffer, int nSize, int nWidth, int nHeight);
    bool SetFecParams(int nOffsetX, int nOffsetY, int nRadius, int nImageWidth, int nImageHeight);
    bool AddRect(int nLeft, int nTop, int nRight, int nBottom, int nSpaceWidth, int nSpaceHeight);

    int GetType() const;
    bool SetType(int nType);
    int GetMount() const;
    bool SetMount(int nMount);
    int GetShape() const;
    bool SetShape(int nShape);

    void TouchDown(float x, float y);
    void TouchMove(float x, float y);
    void TouchUp();
    void Fling(float vx, float vy);
    bool PinchScale(float fScale);
    void AutoAdjust();

    FerrowFrame TakeFrame();

    // The panes of a shape under a mount for a view of nWidth x nHeight turned by fPan.
    static std::vector<FerrowPane> Layout(int nShape, int nMount, float fPan, int nWidth, int nHeight);
    // The tilt a mount's straight views start with, and the range the automatic adjustment keeps.
    static float DefaultTilt(int nMount);
    static std::array<float, 2> TiltRange(int nMount);

private:
    void ResetViewLocked();
    void TurnLocked(float dx, float dy);

    mutable std::mutex m_mutex;
    int m_nType = 0;
    int m_nMount = 0;
    int m_nShape = 0;
    int m_nWidth = 0, m_nHeight = 0;
    float m_fPan = 0, m_fTilt = 0, m_fZoom = 1;
    bool m_bTouching = false;
    float m_fLastX = 0, m_fLastY = 0;
    std::array<int, 5> m_fec{};
    std::vector<std::array<int, 6>> m_rects;
    int m_nPicWidth = 0, m_nPicHeight = 0;
    std::vector<uint8_t> m_yuv;
    bool m_bNewPicture = false;
};
