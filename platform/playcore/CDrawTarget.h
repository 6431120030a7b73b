#pragma once

#include "CFrameScaler.h"
#include "CGlVideoView.h"

#include <QImage>
#include <QPointer>
#include <QSize>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

class CWidgetPainter;
class QPainter;

// Draw callback: port, the painter of the window (as the device context) and the user value.
using PlayDrawFun = void (*)(int nPort, void* hDc, void* pUser);

// What a window's ports decoded and made for it, and the new pictures it showed: a repaint of a
// picture already shown is not counted.
struct PictureCounts
{
    std::atomic<long long> decoded{0};
    // Converted to the window's pixels: on the decode thread, or as the window first paints a frame (a
    // repaint draws what that made); planes handed on for the window's OpenGL view count too.
    std::atomic<long long> converted{0};
    std::atomic<long long> shown{0};
    // Replaced by a newer one before the window showed them: held back, on their way or not yet painted.
    std::atomic<long long> superseded{0};
};

// One port's way into a window. Decode threads offer pictures; the window's widget, found from the
// window id on the GUI thread, takes only the newest one when it repaints.
class CDrawTarget : public std::enable_shared_from_this<CDrawTarget>
{
public:
    // A window id of 0, or no widget application in the process, gives a target that never draws.
    static std::shared_ptr<CDrawTarget> Attach(int nPort, uintptr_t wid);

    CDrawTarget(int nPort, uintptr_t wid) : m_nPort(nPort), m_wid(wid) {}

    // The size in device pixels to convert to, or false while the window is unknown, gone or not yet
    // found.
    bool WantsPicture(QSize& size) const;
    enum Takes
    {
        // The planes by reference: the window's OpenGL view converts and scales them.
        Takes_Planes,
        // The decoded picture by reference: the window converts it straight into its surface as it paints,
        // so a grid's cells skip the copy of a converted picture, and a picture replaced unpainted is never
        // converted.
        Takes_Frame,
    };
    Takes WhatItTakes() const;
    // The window has not yet taken the last picture: a new one would only replace it unseen.
    bool Busy() const;
    // Called on the GUI thread once the window took a picture, so a picture held back can follow.
    void SetOnTaken(std::function<void()> onTaken);
    // Decode thread: a picture was decoded for the window, drawn or not.
    void CountDecoded();
    void CountSuperseded();
    long long Superseded() const;
    void Offer(QImage image);
    void Offer(PlanePicture planes);
    void Offer(FramePicture frame);
    // The target stops drawing; the widget forgets its picture on the next repaint.
    void Detach();
    // While withdrawn, nothing is drawn and the window lets go of the last picture, so another drawer
    // of the same window (a child OpenGL view included) is not covered by it.
    void SetWithdrawn(bool bWithdrawn);
    void SetDrawFun(PlayDrawFun fun, void* pUser);

    uintptr_t WindowId() const { return m_wid; }

private:
    friend class CWidgetPainter;
    enum State
    {
        State_Resolving,
        State_Drawing,
        State_None,
    };

    void ResolveOnGui();
    // Stores the newest picture in place of any pending one, converted already or not, and posts it
    // unless a post is on its way.
    void Pend(const std::function<void()>& store, bool bConverted);
    void Post();
    // GUI thread: hands every target of the batch its newest picture.
    static void DeliverBatch();
    void PostRefresh();
    void Deliver();
    // GUI thread: what the painter needs.
    void Painted(QPainter& painter);
    void SetSize(QSize size, qreal ratio);
    void SetNone();
    // With the lock held.
    void ClearPending();

    const int m_nPort;
    const uintptr_t m_wid;
    mutable std::mutex m_mtx;
    State m_state = State_Resolving;
    QSize m_size;
    QImage m_pending;
    PlanePicture m_pendingPlanes;
    FramePicture m_pendingFrame;
    bool m_bPlanes = false;
    bool m_bPosted = false;
    bool m_bWithdrawn = false;
    std::function<void()> m_onTaken;
    PlayDrawFun m_drawFun = nullptr;
    void* m_pDrawUser = nullptr;
    std::shared_ptr<PictureCounts> m_counts;
    QPointer<CWidgetPainter> m_painter; // GUI thread only
};
