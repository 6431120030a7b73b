/*
 * Carries a rendering thread's pictures into a window and the widget's fisheye input back to that
 * thread. The thread works through the callbacks from Access, which share the draw target under
 * m_drawMtx, while the thread pointer and signal connection have their own lock, m_linkMtx. Link
 * posts the widget work to the GUI thread. At the end, Unlink comes before the thread is deleted
 * and Release after it.
 */
#include "CFisheyeWindow.h"

#include "CDrawTarget.h"
#include "Lumba.h"
#include "OlvarFishEyeCell.h"

#include <QApplication>
#include <QWidget>

COpenGLThread::WindowAccess CFisheyeWindow::Access()
{
    // Needs a shared_ptr to own this window already, otherwise shared_from_this throws.
    std::shared_ptr<CFisheyeWindow> self = shared_from_this();
    COpenGLThread::WindowAccess access;
    access.fnWindowSize = [self] { return self->Size(); };
    access.fnShowPicture = [self](const QImage& picture) { self->Show(picture); };
    access.fnSetLibraryRender = [self](bool bRender) { self->SetLibraryRender(bRender); };
    return access;
}

QSize CFisheyeWindow::Size() const
{
    std::lock_guard lock(m_drawMtx);
    QSize size;
    // With no target, or one that wants no picture, the result is a default QSize, which is
    // invalid (-1 by -1).
    if (!m_target || !m_target->WantsPicture(size))
        return {};
    return size;
}

void CFisheyeWindow::Show(const QImage& picture)
{
    std::shared_ptr<CDrawTarget> target;
    {
        std::lock_guard lock(m_drawMtx);
        // The copy keeps the target alive through Offer, even if SetLibraryRender or Release takes
        // it out meanwhile, and Offer runs without the lock.
        target = m_target;
    }
    if (target)
        target->Offer(picture);
}

void CFisheyeWindow::SetLibraryRender(bool bRender)
{
    const int32_t flag = bRender ? 1 : 0;
    Lumba_SetParam(m_nPort, LUMBA_PARAM_RENDER, &flag);
    std::shared_ptr<CDrawTarget> old;
    {
        std::lock_guard lock(m_drawMtx);
        // With bRender true m_target stays empty, so Size turns invalid and Show drops its
        // pictures.
        old = std::move(m_target);
        // The rendered pictures take the library's place in the window.
        if (!bRender)
            m_target = CDrawTarget::Attach(m_nPort, m_hWnd);
        m_bLibraryOff = !bRender;
    }
    if (old)
        old->Detach();
}

void CFisheyeWindow::Link(COpenGLThread* pThread)
{
    {
        std::lock_guard lock(m_linkMtx);
        m_pThread = pThread;
    }
    // Widgets are looked up on the GUI thread only.
    QCoreApplication* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app || !m_hWnd)
        return;
    // A weak pointer, so a call still queued doesn't prolong the window's life.
    std::weak_ptr<CFisheyeWindow> weak = weak_from_this();
    QMetaObject::invokeMethod(
        app,
        [weak] {
            if (auto self = weak.lock())
                self->LinkOnGui();
        },
        Qt::QueuedConnection);
}

void CFisheyeWindow::LinkOnGui()
{
    QWidget* widget = QWidget::find(static_cast<WId>(m_hWnd));
    auto* cell = qobject_cast<IOlvarFishEyeCell*>(widget);
    if (!cell)
        return;
    std::lock_guard lock(m_linkMtx);
    // Unlink may have run while this call was queued; the pointer is then null and nothing gets
    // connected.
    if (!m_pThread)
        return;
    m_fishType = QObject::connect(
        m_pThread, &COpenGLThread::setVRFishType, widget,
        [cell](int nLensType, int nMount, int nShape) { cell->ShowFishType(nLensType, nMount, nShape); });
    // The relay holds the window and the window only a QPointer to it, so deleting the relay, by
    // Unlink or with its parent widget, ends that hold.
    auto* relay = new CFisheyeRelay(shared_from_this(), widget);
    cell->OnMountAndShape(
        relay, [relay](int nMount, int nShape) { relay->onSetVRMountAndShapeType(nMount, nShape); });
    cell->OnMouse(relay, [relay](int nKind, int x, int y, int nValue) {
        relay->onVRMouseEventType(nKind, x, y, nValue);
    });
    m_relay = relay;
}

void CFisheyeWindow::Unlink()
{
    QMetaObject::Connection fishType;
    {
        std::lock_guard lock(m_linkMtx);
        m_pThread = nullptr;
        fishType = std::exchange(m_fishType, QMetaObject::Connection());
    }
    QObject::disconnect(fishType);
    QCoreApplication* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app)
        return;
    std::shared_ptr<CFisheyeWindow> self = shared_from_this();
    // Queued after Link's call, so a relay made there is found; if the widget has already deleted
    // it, the QPointer is null and delete does nothing.
    QMetaObject::invokeMethod(
        app, [self] { delete self->m_relay.data(); }, Qt::QueuedConnection);
}

void CFisheyeWindow::Release()
{
    std::shared_ptr<CDrawTarget> target;
    bool bLibraryOff;
    {
        std::lock_guard lock(m_drawMtx);
        target = std::move(m_target);
        // Resetting the flag makes a second Release leave the port alone.
        bLibraryOff = std::exchange(m_bLibraryOff, false);
    }
    if (target)
        target->Detach();
    // A port played again later must draw by itself.
    if (bLibraryOff) {
        const int32_t flag = 1;
        Lumba_SetParam(m_nPort, LUMBA_PARAM_RENDER, &flag);
    }
}

void CFisheyeRelay::onSetVRMountAndShapeType(int nMount, int nShape)
{
    std::lock_guard lock(m_window->m_linkMtx);
    if (m_window->m_pThread)
        m_window->m_pThread->onSetVRMountAndShapeType(nMount, nShape);
}

void CFisheyeRelay::onVRMouseEventType(int nKind, int x, int y, int nValue)
{
    std::lock_guard lock(m_window->m_linkMtx);
    if (m_window->m_pThread)
        m_window->m_pThread->onVRMouseEventType(nKind, x, y, nValue);
}
