#include "CVideoFrame.h"

#include <QDebug>

#include <algorithm>
#include <cstring>

CVideoFrame::CVideoFrame(QWidget* parent) : QWidget(parent)
{
    // The engine's picture is the frame's whole face; Qt must not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CVideoFrame::slot_BufferChanged(ulong dwBuffer, int width, int height, int size)
{
    if (dwBuffer == 0) {
        _imageWidth = _imageHeight = _size = 0;
        m_pVideoData.reset();
        _bStartPreiview = false;
        qDebug() << "on slot_bufferChange()-->NULL == dwBuffer";
    } else if (dwBuffer == 1) {
        _imageWidth = _imageHeight = _size = 0;
        _bStartPreiview = false;
        qDebug() << "on slot_bufferChange()-->1 == dwBuffer";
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

bool CVideoFrame::hasSelection() const
{
    return std::any_of(m_selectionEdges.begin(), m_selectionEdges.end(),
                       [](const QWidget* edge) { return edge && edge->isVisible(); });
}
