#pragma once

#include "render/COpenGLThread.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <cstdint>
#include <memory>
#include <mutex>

class CDrawTarget;

// The window side of a fisheye rendering thread: the window's size and drawing path, the play
// library's own drawing, and the links with the window's widget.
class CFisheyeWindow : public std::enable_shared_from_this<CFisheyeWindow>
{
public:
    CFisheyeWindow(int nPort, uintptr_t hWnd) : m_nPort(nPort), m_hWnd(hWnd) {}

    // The access the thread is given; it keeps this window alive.
    COpenGLThread::WindowAccess Access();
    // Links the thread with the window's widget on the GUI thread, when the window has one.
    void Link(COpenGLThread* pThread);
    // Before the thread is deleted: the widget no longer reaches it.
    void Unlink();
    // After the thread is gone: the window goes back to the play library.
    void Release();

private:
    friend class CFisheyeRelay;

    QSize Size() const;
    void Show(const QImage& picture);
    void SetLibraryRender(bool bRender);
    void LinkOnGui();

    const int m_nPort;
    const uintptr_t m_hWnd;
    // Guards the thread pointer and the connection; the widget's calls into the thread hold it, so the
    // thread is never deleted under them.
    std::mutex m_linkMtx;
    COpenGLThread* m_pThread = nullptr;
    QMetaObject::Connection m_fishType;
    mutable std::mutex m_drawMtx;
    std::shared_ptr<CDrawTarget> m_target;
    bool m_bLibraryOff = false;
    QPointer<QObject> m_relay; // GUI thread only
};

// Lives on the GUI thread as a child of the widget and passes its signals on to the thread.
class CFisheyeRelay : public QObject
{
    Q_OBJECT
public:
    CFisheyeRelay(std::shared_ptr<CFisheyeWindow> window, QObject* parent)
        : QObject(parent), m_window(std::move(window))
    {}

public slots:
    void onSetVRMountAndShapeType(int nMount, int nShape);
    void onVRMouseEventType(int nKind, int x, int y, int nValue);

private:
    std::shared_ptr<CFisheyeWindow> m_window;
};
