/*
 * Provides the widget an engine draws its picture into: it paints a background only while idle and
 * otherwise leaves its pixels alone. Frames handed in by address are copied into an owned buffer,
 * and each such call reports status 1 or 0. Fisheye calls are passed on as signals, and callers
 * attach functions to the signals that come back. A selection is outlined by four thin child
 * widgets, made at first use and then reused.
 */
#include "CVideoFrame.h"

#include "core/ClientLog.h"
#include "kit/CStyleManager.h"

#include <QDebug>
#include <QPainter>

#include <algorithm>
#include <cstring>

namespace {

// Every idle window paints the same picture: it is read once per skin, not at every paint.
const QImage& IdleBackground()
{
    static QString path;
    static QImage image;
    const QString wanted = CStyleManager::styleDir() + "/icons/wnd_backgroud.png";
    // The path is stored even when loading fails, so a missing picture is not looked for again
    // until the skin folder changes.
    if (wanted != path) {
        path = wanted;
        image = QImage(wanted);
    }
    return image;
}

} // namespace

CVideoFrame::CVideoFrame(QWidget* parent) : QWidget(parent)
{
    // The engine's picture is the frame's whole face; Qt must not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CVideoFrame::ShowFishType(int nLensType, int nMount, int nShape)
{
    emit sig_setVRFishType(nLensType, nMount, nShape);
}

// The direct connection runs fn in the emitting thread before the emit returns. It ends when
// context is destroyed, or earlier through the returned handle.
QMetaObject::Connection CVideoFrame::OnMountAndShape(QObject* context, std::function<void(int, int)> fn)
{
    return connect(this, &CVideoFrame::sig_setVRMountAndShapeType, context, std::move(fn),
                   Qt::DirectConnection);
}

QMetaObject::Connection CVideoFrame::OnMouse(QObject* context, std::function<void(int, int, int, int)> fn)
{
    return connect(this, &CVideoFrame::sig_vrMouseEventType, context, std::move(fn), Qt::DirectConnection);
}

void CVideoFrame::setIdle(bool bIdle, bool bPicture)
{
    if (bIdle == m_bIdle && bPicture == m_bIdlePicture)
        return;
    m_bIdle = bIdle;
    m_bIdlePicture = bPicture;
    update();
}

void CVideoFrame::PaintIdlePicture(QPainter& painter, const QRect& rect)
{
    const QImage& background = IdleBackground();
    if (!background.isNull())
        painter.drawImage(rect.topLeft(),
                          background.scaled(rect.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

// The picture's rectangle is taken in the parent's coordinates and moved by -pos() into the
// frame's own. With a 404x304 parent and the frame at (2, 2) it becomes 400x300 at (0, 0).
void CVideoFrame::paintEvent(QPaintEvent*)
{
    if (!m_bIdle)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    // Laid out over the whole surface, as the surface lays it out, so the two faces meet without a seam.
    if (m_bIdlePicture && parentWidget())
        PaintIdlePicture(painter, parentWidget()->rect().adjusted(2, 2, -2, -2).translated(-pos()));
}

// 0 and 1 are markers, not addresses: 0 also frees the copy, while 1 only forgets its size, so the
// next sized frame allocates anew. Any other value must point to at least size readable bytes,
// which are copied before the call returns. Storage is replaced only when width, height or size
// changes.
void CVideoFrame::slot_BufferChanged(ulong dwBuffer, int width, int height, int size)
{
    if (dwBuffer == 0) {
        _imageWidth = _imageHeight = _size = 0;
        m_pVideoData.reset();
        _bStartPreiview = false;
        qCDebug(lcClientVideo) << "on slot_bufferChange()-->NULL == dwBuffer";
    } else if (dwBuffer == 1) {
        _imageWidth = _imageHeight = _size = 0;
        _bStartPreiview = false;
        qCDebug(lcClientVideo) << "on slot_bufferChange()-->1 == dwBuffer";
    } else {
        if (width != _imageWidth || height != _imageHeight || size != _size) {
            m_pVideoData.reset(size > 0 ? new uchar[size] : nullptr);
            _imageWidth = width;
            _imageHeight = height;
            _size = size;
        }
        _bStartPreiview = true;
        if (m_pVideoData)
            std::memcpy(m_pVideoData.get(), reinterpret_cast<const void*>(dwBuffer), size_t(size));
    }
    emit setWndStatus(_bStartPreiview ? 1 : 0);
}

void CVideoFrame::showSelection(QPoint p1, QPoint p2)
{
    if (p1 == p2) {
        for (QWidget* edge : m_selectionEdges) {
            if (edge)
                edge->hide();
        }
        return;
    }
    // A QRect made from two points includes both, so (10, 10) and (50, 30) give strips at y 10 and
    // 30 and at x 10 and 50.
    const QRect r = QRect(p1, p2).normalized();
    const std::array<QRect, 4> strips = {
        QRect(r.left(), r.top(), r.width(), 1), QRect(r.left(), r.bottom(), r.width(), 1),
        QRect(r.left(), r.top(), 1, r.height()), QRect(r.right(), r.top(), 1, r.height())};
    for (size_t i = 0; i < strips.size(); ++i) {
        QWidget*& edge = m_selectionEdges[i];
        if (!edge) {
            edge = new QWidget(this);
            edge->setAttribute(Qt::WA_NativeWindow);
            edge->setAttribute(Qt::WA_TransparentForMouseEvents);
            edge->setAutoFillBackground(true);
            QPalette palette = edge->palette();
            palette.setColor(QPalette::Window, Qt::red);
            edge->setPalette(palette);
        }
        edge->setGeometry(strips[i]);
        edge->show();
        edge->raise();
    }
}

// isVisible() also depends on the ancestors, so a hidden frame reports no selection even if the
// outline is set.
bool CVideoFrame::hasSelection() const
{
    return std::any_of(m_selectionEdges.begin(), m_selectionEdges.end(),
                       [](const QWidget* edge) { return edge && edge->isVisible(); });
}
