#include "CWidgetPainter.h"

#include "CDrawTarget.h"

#include <QEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

#include <chrono>

extern "C" {
#include <libavutil/pixfmt.h>
}

CWidgetPainter* CWidgetPainter::ForWidget(QWidget* widget)
{
    if (auto* existing = widget->findChild<CWidgetPainter*>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new CWidgetPainter(widget);
}

CWidgetPainter::CWidgetPainter(QWidget* widget)
    : QObject(widget), m_widget(widget), m_counts(std::make_shared<PictureCounts>())
{
    widget->installEventFilter(this);
}

CWidgetPainter::~CWidgetPainter()
{
    for (auto& weak : m_targets) {
        if (auto t = weak.lock())
            t->SetNone();
    }
}

qlonglong CWidgetPainter::DecodedPictures() const
{
    return m_counts->decoded;
}

qlonglong CWidgetPainter::ConvertedPictures() const
{
    return m_counts->converted;
}

qlonglong CWidgetPainter::ShownPictures() const
{
    return m_counts->shown;
}

QList<qint64> CWidgetPainter::ShownTimes() const
{
    QList<qint64> times;
    times.reserve(qsizetype(m_shownTimes.size()));
    for (std::size_t i = 0; i < m_shownTimes.size(); ++i)
        times.push_back(m_shownTimes[(m_nNextTime + i) % m_shownTimes.size()]);
    return times;
}

void CWidgetPainter::CountShown()
{
    ++m_counts->shown;
    const qint64 now = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now().time_since_epoch())
                           .count();
    if (m_shownTimes.size() < std::size_t(kShownTimes)) {
        m_shownTimes.push_back(now);
        return;
    }
    m_shownTimes[m_nNextTime] = now;
    m_nNextTime = (m_nNextTime + 1) % m_shownTimes.size();
}

void CWidgetPainter::AddTarget(const std::shared_ptr<CDrawTarget>& target)
{
    std::erase_if(m_targets, [](const std::weak_ptr<CDrawTarget>& w) { return w.expired(); });
    m_targets.push_back(target);
}

void CWidgetPainter::ShowPicture(const std::shared_ptr<CDrawTarget>& source, QImage image)
{
    HideView();
    CountSuperseded();
    m_source = source;
    m_frame = FramePicture();
    m_scratch = QImage();
    m_image = std::move(image);
    m_bFresh = true;
    SetCovered(true);
    m_widget->update();
}

void CWidgetPainter::ShowFrame(const std::shared_ptr<CDrawTarget>& source, FramePicture frame)
{
    HideView();
    CountSuperseded();
    m_source = source;
    m_image = QImage();
    m_frame = std::move(frame);
    m_bScratchHolds = false;
    m_bFresh = true;
    SetCovered(true);
    m_widget->update();
}

void CWidgetPainter::ShowPlanes(const std::shared_ptr<CDrawTarget>& source, PlanePicture planes)
{
    m_source = source;
    m_image = QImage();
    m_frame = FramePicture();
    m_scratch = QImage();
    SetCovered(false);
    const bool fresh = !m_view;
    if (fresh) {
        // Only inside the widget's own native window, never as a window of its own.
        if (!m_widget->windowHandle())
            return;
        m_view = new CGlVideoView(m_widget->windowHandle());
        m_view->setGeometry(QRect(QPoint(0, 0), m_widget->size()));
        QPointer<CWidgetPainter> self = this;
        m_view->SetOnShown([self] {
            if (self)
                self->CountShown();
        });
        m_view->SetOverlay([self](QPainter& painter) {
            if (auto s = self ? self->m_source.lock() : nullptr)
                s->Painted(painter);
        });
    }
    m_view->Show(std::move(planes));
    m_view->show();
    // Under the controls the window may hold, which are native windows too.
    if (fresh)
        m_view->lower();
}

void CWidgetPainter::CountSuperseded()
{
    // A hidden window paints nothing; what it is not shown is not lost on the screen.
    if (m_bFresh && m_widget->isVisible())
        ++m_counts->superseded;
}

void CWidgetPainter::Refresh()
{
    SourceGone();
    m_widget->update();
}

bool CWidgetPainter::SourceGone()
{
    auto source = m_source.lock();
    QSize unused;
    if (source && source->WantsPicture(unused))
        return false;
    m_image = QImage();
    m_frame = FramePicture();
    m_scratch = QImage();
    SetCovered(false);
    HideView();
    return true;
}

void CWidgetPainter::SetCovered(bool bCovered)
{
    if (bCovered == m_bCovered)
        return;
    m_bCovered = bCovered;
    if (bCovered)
        m_bWasOpaque = m_widget->testAttribute(Qt::WA_OpaquePaintEvent);
    m_widget->setAttribute(Qt::WA_OpaquePaintEvent, bCovered || m_bWasOpaque);
}

void CWidgetPainter::HideView()
{
    if (!m_view)
        return;
    m_view->hide();
    m_view->Clear();
}

bool CWidgetPainter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_widget)
        return false;
    if (event->type() == QEvent::Resize) {
        for (auto& weak : m_targets) {
            if (auto t = weak.lock())
                t->SetSize(m_widget->size(), m_widget->devicePixelRatioF());
        }
        if (m_view)
            m_view->setGeometry(QRect(QPoint(0, 0), m_widget->size()));
        return false;
    }
    if (event->type() != QEvent::Paint)
        return false;
    // A stopped port leaves the widget its own face; the OpenGL view draws in a window of its own.
    const bool wasCovered = m_bCovered;
    if (SourceGone() || (m_image.isNull() && !m_frame.frame)) {
        // This pass skipped what lies under the widget; the next one paints it.
        if (wasCovered)
            m_widget->update();
        return false;
    }
    auto source = m_source.lock();
    QPainter painter(m_widget);
    // The picture has the widget's device pixels, so this is a plain copy unless the size changed since.
    if (m_frame.frame)
        PaintFrame(painter, static_cast<QPaintEvent*>(event)->region());
    else
        painter.drawImage(m_widget->rect(), m_image);
    if (m_bFresh)
        CountShown();
    m_bFresh = false;
    source->Painted(painter);
    return true;
}

void CWidgetPainter::PaintFrame(QPainter& painter, const QRegion& region)
{
    const QSize size = (QSizeF(m_widget->size()) * m_widget->devicePixelRatioF()).toSize();
    // A repaint of the picture already shown draws the conversion kept from before, made once.
    if (!m_bFresh && m_bScratchHolds && m_scratch.size() == size) {
        painter.drawImage(m_widget->rect(), m_scratch);
        return;
    }
    if (m_bFresh)
        ++m_counts->converted;
    const AVFrame& frame = *m_frame.frame;
    // Where the widget is drawn on the CPU its window's surface is an image; the widget's part of it
    // takes the pixels as they are when the painter only shifts the widget there and Qt paints all of it.
    QPaintDevice* device = painter.paintEngine() ? painter.paintEngine()->paintDevice() : nullptr;
    const QTransform to = painter.deviceTransform();
    auto* surface = device && device->devType() == QInternal::Image ? static_cast<QImage*>(device) : nullptr;
    const QRect place(to.map(QPoint(0, 0)), size);
    const bool plain = surface && (surface->format() == QImage::Format_RGB32 ||
                                   surface->format() == QImage::Format_ARGB32_Premultiplied);
    if (m_bFresh && plain && to.type() <= QTransform::TxTranslate && surface->rect().contains(place) &&
        QRegion(m_widget->rect()).subtracted(region).isEmpty()) {
        uint8_t* pixels = surface->bits() + qsizetype(place.y()) * surface->bytesPerLine() + place.x() * 4;
        m_scaler.Scale(frame, m_frame.region, m_frame.color, pixels, int(surface->bytesPerLine()), size,
                       AV_PIX_FMT_BGRA);
        m_bScratchHolds = false;
        return;
    }
    if (m_scratch.size() != size)
        m_scratch = QImage(size, QImage::Format_RGB32);
    m_bScratchHolds =
        !m_scratch.isNull() && m_scaler.Scale(frame, m_frame.region, m_frame.color, m_scratch.bits(),
                                              int(m_scratch.bytesPerLine()), size, AV_PIX_FMT_BGRA);
    if (m_bScratchHolds)
        painter.drawImage(m_widget->rect(), m_scratch);
}
