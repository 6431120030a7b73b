#include "CVideoFrame.h"

#include <QDebug>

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
