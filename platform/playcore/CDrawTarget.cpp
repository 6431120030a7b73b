#include "CDrawTarget.h"

#include "CWidgetPainter.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::duration<double> kDefaultRefresh{1.0 / 60};
// How often a decode thread looks again while the GUI thread has not yet taken the last picture.
constexpr auto kPostedRetry = std::chrono::milliseconds(4);

// The GUI thread's application, or null where no widget can exist.
QCoreApplication* WidgetApp()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance());
}

} // namespace

std::shared_ptr<CDrawTarget> CDrawTarget::Attach(int nPort, uintptr_t wid)
{
    auto target = std::make_shared<CDrawTarget>(nPort, wid);
    QCoreApplication* app = wid ? WidgetApp() : nullptr;
    if (!app) {
        target->m_state = State_None;
        return target;
    }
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
        if (m_state != State_Resolving)
            return;
        m_state = State_Drawing;
        m_size = widget->size();
        const qreal hz = widget->screen() ? widget->screen()->refreshRate() : 0;
        m_refresh = std::chrono::duration_cast<Clock::duration>(
            hz >= 1 ? std::chrono::duration<double>(1.0 / hz) : kDefaultRefresh);
        m_painter = painter;
    }
    painter->AddTarget(shared_from_this());
}

bool CDrawTarget::WantsPicture(QSize& size) const
{
    std::lock_guard lock(m_mtx);
    if (m_state != State_Drawing || m_size.isEmpty())
        return false;
    size = m_size;
    return true;
}

Clock::duration CDrawTarget::TimeToNextPicture() const
{
    std::lock_guard lock(m_mtx);
    if (m_state != State_Drawing)
        return Clock::duration::zero();
    if (m_bPosted)
        return kPostedRetry;
    return std::max(Clock::duration::zero(), m_lastOffer + m_refresh - Clock::now());
}

void CDrawTarget::Offer(QImage image)
{
    QCoreApplication* app = WidgetApp();
    {
        std::lock_guard lock(m_mtx);
        if (m_state != State_Drawing || !app)
            return;
        m_lastOffer = Clock::now();
        m_pending = std::move(image);
        if (m_bPosted)
            return;
        m_bPosted = true;
    }
    std::weak_ptr<CDrawTarget> weak = weak_from_this();
    QMetaObject::invokeMethod(
        app,
        [weak] {
            if (auto t = weak.lock())
                t->Deliver();
        },
        Qt::QueuedConnection);
}

void CDrawTarget::Deliver()
{
    QPointer<CWidgetPainter> painter;
    QImage image;
    {
        std::lock_guard lock(m_mtx);
        m_bPosted = false;
        image = std::move(m_pending);
        m_pending = QImage();
        painter = m_painter;
    }
    if (painter && !image.isNull())
        painter->ShowPicture(shared_from_this(), std::move(image));
}

void CDrawTarget::Detach()
{
    bool wasDrawing;
    {
        std::lock_guard lock(m_mtx);
        wasDrawing = m_state == State_Drawing;
        m_state = State_None;
        m_pending = QImage();
    }
    QCoreApplication* app = WidgetApp();
    if (!wasDrawing || !app)
        return;
    const uintptr_t wid = m_wid;
    QMetaObject::invokeMethod(
        app,
        [wid] {
            if (QWidget* widget = QWidget::find(static_cast<WId>(wid)))
                widget->update();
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
        std::lock_guard lock(m_mtx);
        fun = m_drawFun;
        user = m_pDrawUser;
    }
    if (fun)
        fun(m_nPort, &painter, user);
}

void CDrawTarget::SetSize(QSize size)
{
    std::lock_guard lock(m_mtx);
    m_size = size;
}

void CDrawTarget::SetNone()
{
    std::lock_guard lock(m_mtx);
    m_state = State_None;
    m_pending = QImage();
}
