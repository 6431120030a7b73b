#include "CDecodeChannel.h"

#include "Lumba.h"

#include <QApplication>
#include <QWidget>

namespace {

const char* const kFishSignal = "sig_setVRFishType(int,int,int)";

bool HasFishSignal(QWidget* widget)
{
    return widget && widget->metaObject()->indexOfSignal(kFishSignal) >= 0;
}

} // namespace

CDecodeChannel::CDecodeChannel(int nPort)
    : QObject(nullptr), m_nPort(nPort), m_self(std::make_shared<SelfRef>())
{
    m_self->pChannel = this;
}

CDecodeChannel::~CDecodeChannel()
{
    std::lock_guard lock(m_self->mtx);
    m_self->pChannel = nullptr;
}

void CDecodeChannel::AddHWnd(OlvarWindowHandle hWnd)
{
    if (!hWnd)
        return;
    const OlvarWindowHandle old = m_hWnd;
    m_hWnd = hWnd;
    // Widgets are looked up on the GUI thread only.
    QCoreApplication* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app)
        return;
    std::weak_ptr<SelfRef> weak = m_self;
    QMetaObject::invokeMethod(
        app,
        [weak, old, hWnd] {
            auto self = weak.lock();
            if (!self)
                return;
            std::lock_guard lock(self->mtx);
            if (self->pChannel)
                self->pChannel->RelayOnGui(old, hWnd);
        },
        Qt::QueuedConnection);
}

void CDecodeChannel::RelayOnGui(OlvarWindowHandle hOld, OlvarWindowHandle hNew)
{
    const QByteArray signal = QByteArray("2") + kFishSignal;
    QWidget* oldWidget = hOld ? QWidget::find(static_cast<WId>(hOld)) : nullptr;
    if (HasFishSignal(oldWidget))
        QObject::disconnect(this, signal.constData(), oldWidget, signal.constData());
    QWidget* newWidget = QWidget::find(static_cast<WId>(hNew));
    if (HasFishSignal(newWidget))
        QObject::connect(this, signal.constData(), newWidget, signal.constData());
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
