/*
 * Keeps a channel's fisheye signal connected to its current display widget and passes zoom and
 * sound calls to the play library. AddHWnd may run on another thread, so it queues the widget
 * lookup to the GUI thread, guarded by the shared SelfRef.
 */
#include "CDecodeChannel.h"

#include "Lumba.h"
#include "OlvarFishEyeCell.h"

#include <QApplication>
#include <QWidget>

CDecodeChannel::CDecodeChannel(int nPort)
    : QObject(nullptr), m_nPort(nPort), m_self(std::make_shared<SelfRef>())
{
    m_self->pChannel = this;
}

CDecodeChannel::~CDecodeChannel()
{
    // Waits for a RelayOnGui that is already running; a call still queued then finds no channel.
    std::lock_guard lock(m_self->mtx);
    m_self->pChannel = nullptr;
}

void CDecodeChannel::AddHWnd(OlvarWindowHandle hWnd)
{
    if (!hWnd)
        return;
    m_hWnd = hWnd;
    // Widgets are looked up on the GUI thread only.
    QCoreApplication* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app)
        return;
    std::weak_ptr<SelfRef> weak = m_self;
    QMetaObject::invokeMethod(
        app,
        [weak, hWnd] {
            // Held before the lock is taken, so the mutex outlives the lock even if the channel
            // dies meanwhile.
            auto self = weak.lock();
            if (!self)
                return;
            std::lock_guard lock(self->mtx);
            if (self->pChannel)
                self->pChannel->RelayOnGui(hWnd);
        },
        Qt::QueuedConnection);
}

void CDecodeChannel::RelayOnGui(OlvarWindowHandle hNew)
{
    // The old relay goes first, so a window without a fisheye cell ends up with none.
    QObject::disconnect(m_fishRelay);
    m_fishRelay = {};
    QWidget* widget = QWidget::find(static_cast<WId>(hNew));
    if (auto* cell = qobject_cast<IOlvarFishEyeCell*>(widget))
        m_fishRelay = QObject::connect(
            this, &CDecodeChannel::sig_setVRFishType, widget,
            [cell](int nLensType, int nMount, int nShape) { cell->ShowFishType(nLensType, nMount, nShape); });
}

void CDecodeChannel::RegionEnlarge(OlvarWindowHandle, QPoint start, QPoint end, int, int, bool bEnable)
{
    const LUMBA_RECT rect =
        bEnable ? LUMBA_RECT{start.x(), start.y(), end.x(), end.y()} : LUMBA_RECT{0, 0, 0, 0};
    Lumba_SetDisplayRegion(m_nPort, 0, &rect, 0, bEnable ? 1 : 0);
}

bool CDecodeChannel::StopSound()
{
    return Lumba_StopSound() != 0;
}
