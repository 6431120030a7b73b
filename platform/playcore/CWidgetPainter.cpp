#include "CWidgetPainter.h"

#include "CDrawTarget.h"

#include <QEvent>
#include <QPainter>
#include <QWidget>

CWidgetPainter* CWidgetPainter::ForWidget(QWidget* widget)
{
    if (auto* existing = widget->findChild<CWidgetPainter*>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new CWidgetPainter(widget);
}

CWidgetPainter::CWidgetPainter(QWidget* widget) : QObject(widget), m_widget(widget)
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

void CWidgetPainter::AddTarget(const std::shared_ptr<CDrawTarget>& target)
{
    std::erase_if(m_targets, [](const std::weak_ptr<CDrawTarget>& w) { return w.expired(); });
    m_targets.push_back(target);
}

void CWidgetPainter::ShowPicture(const std::shared_ptr<CDrawTarget>& source, QImage image)
{
    m_source = source;
    m_image = std::move(image);
    m_widget->update();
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
        return false;
    }
    if (event->type() != QEvent::Paint)
        return false;
    auto source = m_source.lock();
    QSize unused;
    if (!source || !source->WantsPicture(unused)) {
        // The port stopped: the widget shows its own face again.
        m_image = QImage();
        return false;
    }
    QPainter painter(m_widget);
    // The picture has the widget's device pixels, so this is a plain copy unless the size changed since.
    painter.drawImage(m_widget->rect(), m_image);
    source->Painted(painter);
    return true;
}
