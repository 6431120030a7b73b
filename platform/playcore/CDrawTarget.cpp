/*
 * Carries the newest picture of a port from the thread that offers it to a window's painter on the
 * GUI thread. Offers are dropped until ResolveOnGui has found the widget. Pend then keeps a single
 * pending picture, with m_bPosted marking a delivery on its way; Post lists the target in a
 * process-wide batch, and DeliverBatch runs Deliver, which lowers the flag so the next offer posts
 * again. Each target's mutex guards its changing state and is released before a picture is shown
 * or a callback runs.
 */
#include "CDrawTarget.h"

#include "CWidgetPainter.h"

#include <QApplication>
#include <QWidget>

#include <vector>

namespace {

// The widget's size in the pixels of its device, so a picture converted to it is painted unscaled.
QSize DeviceSize(QSize size, qreal ratio)
{
    // toSize rounds to the nearest pixel: a width of 333 at ratio 1.25 is 416.25 and becomes 416.
    return (QSizeF(size) * ratio).toSize();
}

// The GUI thread's application, or null where no widget can exist.
QCoreApplication* WidgetApp()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance());
}

// The targets with a new picture for their windows; one queued call hands over all of them, so a grid
// wakes the GUI thread once for the pictures of many windows rather than once per picture.
struct DeliveryBatch
{
    std::mutex mtx;
    std::vector<std::weak_ptr<CDrawTarget>> targets;
    bool bPosted = false;
    // Raised by a post and again by a delivery, so an UnrunPost holding 1 no longer matches once
    // DeliverBatch has made it 2.
    uint64_t nPost = 0;
};

DeliveryBatch& Batch()
{
    static DeliveryBatch batch;
    return batch;
}

// A call dropped unrun, as when its application goes first, lets the next picture post again.
struct UnrunPost
{
    explicit UnrunPost(uint64_t nOf) : nPost(nOf) {}
    UnrunPost(const UnrunPost&) = delete;
    UnrunPost& operator=(const UnrunPost&) = delete;
    const uint64_t nPost;
    ~UnrunPost()
    {
        DeliveryBatch& batch = Batch();
        std::lock_guard lock(batch.mtx);
        if (batch.nPost == nPost)
            batch.bPosted = false;
    }
};

} // namespace

std::shared_ptr<CDrawTarget> CDrawTarget::Attach(int nPort, uintptr_t wid)
{
    auto target = std::make_shared<CDrawTarget>(nPort, wid);
    QCoreApplication* app = wid ? WidgetApp() : nullptr;
    if (!app) {
        target->m_state = State_None;
        return target;
    }
    // Weak, so a queued lookup does not keep alive a target its owner has dropped.
    std::weak_ptr<CDrawTarget> weak = target;
    QMetaObject::invokeMethod(
        app,
        [weak] {
            if (auto t = weak.lock())
                t->ResolveOnGui();
        },
        Qt::QueuedConnection);
    return target;
}

void CDrawTarget::ResolveOnGui()
{
    QWidget* widget = QWidget::find(static_cast<WId>(m_wid));
    if (!widget) {
        SetNone();
        return;
    }
    CWidgetPainter* painter = CWidgetPainter::ForWidget(widget);
    {
        std::lock_guard lock(m_mtx);
        // Detach may have run while the lookup was queued, and its State_None must stand.
        if (m_state != State_Resolving)
            return;
        m_state = State_Drawing;
        m_size = DeviceSize(widget->size(), widget->devicePixelRatioF());
        // The view is a child of the widget's own native window.
        m_bPlanes = widget->windowHandle() && CGlVideoView::Available();
        m_painter = painter;
        m_counts = painter->Counts();
    }
    painter->AddTarget(shared_from_this());
}

bool CDrawTarget::WantsPicture(QSize& size) const
{
    std::lock_guard lock(m_mtx);
    if (m_state != State_Drawing || m_bWithdrawn || m_size.isEmpty())
        return false;
    size = m_size;
    return true;
}

// The flag falls when Deliver takes the picture, not when it is painted, so this can turn false
// before the picture is on screen.
bool CDrawTarget::Busy() const
{
    std::lock_guard lock(m_mtx);
    return m_state == State_Drawing && m_bPosted;
}

// Answers Takes_Frame until ResolveOnGui has run; Pend drops offers until then anyway.
CDrawTarget::Takes CDrawTarget::WhatItTakes() const
{
    std::lock_guard lock(m_mtx);
    return m_bPlanes ? Takes_Planes : Takes_Frame;
}

void CDrawTarget::SetOnTaken(std::function<void()> onTaken)
{
    std::lock_guard lock(m_mtx);
    m_onTaken = std::move(onTaken);
}

void CDrawTarget::CountDecoded()
{
    std::lock_guard lock(m_mtx);
    // The counts arrive with the widget, so pictures decoded before the lookup are not counted.
    if (m_counts)
        ++m_counts->decoded;
}

void CDrawTarget::CountSuperseded()
{
    std::lock_guard lock(m_mtx);
    if (m_counts)
        ++m_counts->superseded;
}

long long CDrawTarget::Superseded() const
{
    std::lock_guard lock(m_mtx);
    return m_counts ? m_counts->superseded.load() : 0;
}

void CDrawTarget::Offer(QImage image)
{
    Pend([&] { m_pending = std::move(image); }, true);
}

void CDrawTarget::Offer(PlanePicture planes)
{
    Pend([&] { m_pendingPlanes = std::move(planes); }, true);
}

// Not counted as converted, because the window converts the frame only when it paints.
void CDrawTarget::Offer(FramePicture frame)
{
    Pend([&] { m_pendingFrame = std::move(frame); }, false);
}

void CDrawTarget::Pend(const std::function<void()>& store, bool bConverted)
{
    {
        std::lock_guard lock(m_mtx);
        if (m_state != State_Drawing || m_bWithdrawn)
            return;
        if (bConverted)
            ++m_counts->converted;
        // The flag alone does not mean a picture is lost: SetWithdrawn may have emptied the target
        // while its delivery was still on the way.
        if (m_bPosted && (!m_pending.isNull() || m_pendingPlanes.frame || m_pendingFrame.frame))
            ++m_counts->superseded;
        // All three kinds are cleared, since Deliver looks for planes first and a leftover of
        // another kind could win over the newer picture.
        ClearPending();
        store();
        // The delivery already on its way takes whatever is newest by then: three offers before it
        // runs give one shown picture and two superseded.
        if (m_bPosted)
            return;
        m_bPosted = true;
    }
    Post();
}

void CDrawTarget::Post()
{
    QCoreApplication* app = WidgetApp();
    if (!app)
        return;
    DeliveryBatch& batch = Batch();
    uint64_t post;
    {
        std::lock_guard lock(batch.mtx);
        // A dropped call leaves its targets listed, so the next post delivers them as well.
        batch.targets.push_back(weak_from_this());
        if (batch.bPosted)
            return;
        batch.bPosted = true;
        post = ++batch.nPost;
    }
    // Shared because the queued functor may be copied while UnrunPost cannot; its destructor runs
    // once, when the last copy goes.
    QMetaObject::invokeMethod(
        app, [unrun = std::make_shared<UnrunPost>(post)] { DeliverBatch(); }, Qt::QueuedConnection);
}

void CDrawTarget::DeliverBatch()
{
    DeliveryBatch& batch = Batch();
    // Swapped with the last batch's emptied list, so neither allocates once both have grown.
    static std::vector<std::weak_ptr<CDrawTarget>> taken;
    {
        std::lock_guard lock(batch.mtx);
        taken.swap(batch.targets);
        // Lowered before the pictures are handed over, so a target offered one during the loop
        // below posts a new call.
        batch.bPosted = false;
        ++batch.nPost;
    }
    // The batch lock is free here because an onTaken callback may offer the next picture, and Post
    // takes that lock.
    for (const std::weak_ptr<CDrawTarget>& weak : taken) {
        if (auto t = weak.lock())
            t->Deliver();
    }
    taken.clear();
}

void CDrawTarget::Deliver()
{
    QPointer<CWidgetPainter> painter;
    QImage image;
    PlanePicture planes;
    FramePicture frame;
    std::function<void()> onTaken;
    {
        std::lock_guard lock(m_mtx);
        m_bPosted = false;
        image = std::move(m_pending);
        planes = std::move(m_pendingPlanes);
        frame = std::move(m_pendingFrame);
        ClearPending();
        painter = m_painter;
        onTaken = m_onTaken;
    }
    // Pend leaves at most one kind filled, so the order of these tests does not choose between
    // pictures.
    if (painter && planes.frame)
        painter->ShowPlanes(shared_from_this(), std::move(planes));
    else if (painter && frame.frame)
        painter->ShowFrame(shared_from_this(), std::move(frame));
    else if (painter && !image.isNull())
        painter->ShowPicture(shared_from_this(), std::move(image));
    // Runs even when the painter is gone or the picture was cleared meanwhile, so whoever holds a
    // picture back still learns that the target is free.
    if (onTaken)
        onTaken();
}

void CDrawTarget::Detach()
{
    bool wasDrawing;
    {
        std::lock_guard lock(m_mtx);
        wasDrawing = m_state == State_Drawing;
        m_state = State_None;
        ClearPending();
    }
    // A target that never drew, or was detached before, has left nothing in the window to remove.
    if (wasDrawing)
        PostRefresh();
}

void CDrawTarget::SetWithdrawn(bool bWithdrawn)
{
    bool drawing;
    {
        std::lock_guard lock(m_mtx);
        m_bWithdrawn = bWithdrawn;
        ClearPending();
        drawing = m_state == State_Drawing;
    }
    if (bWithdrawn && drawing)
        PostRefresh();
}

void CDrawTarget::PostRefresh()
{
    QCoreApplication* app = WidgetApp();
    if (!app)
        return;
    // The id is captured instead of the target, which may be destroyed before the call runs; a
    // widget gone by then is simply not found.
    const uintptr_t wid = m_wid;
    QMetaObject::invokeMethod(
        app,
        [wid] {
            if (QWidget* widget = QWidget::find(static_cast<WId>(wid)))
                CWidgetPainter::ForWidget(widget)->Refresh();
        },
        Qt::QueuedConnection);
}

void CDrawTarget::SetDrawFun(PlayDrawFun fun, void* pUser)
{
    std::lock_guard lock(m_mtx);
    m_drawFun = fun;
    m_pDrawUser = pUser;
}

void CDrawTarget::Painted(QPainter& painter)
{
    PlayDrawFun fun;
    void* user;
    {
        // Function and user value are copied under one lock so they belong together, and the call
        // comes after it so the callback may use SetDrawFun without a deadlock.
        std::lock_guard lock(m_mtx);
        fun = m_drawFun;
        user = m_pDrawUser;
    }
    if (fun)
        fun(m_nPort, &painter, user);
}

void CDrawTarget::SetSize(QSize size, qreal ratio)
{
    std::lock_guard lock(m_mtx);
    m_size = DeviceSize(size, ratio);
}

void CDrawTarget::SetNone()
{
    std::lock_guard lock(m_mtx);
    m_state = State_None;
    ClearPending();
}

void CDrawTarget::ClearPending()
{
    m_pending = QImage();
    m_pendingPlanes = PlanePicture();
    m_pendingFrame = FramePicture();
}
