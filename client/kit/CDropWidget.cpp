/*
 * Applies one test to a drag on enter, on move and on drop, so a page answers the same way
 * throughout.
 */
#include "kit/CDropWidget.h"

#include <QDragEnterEvent>
#include <QMimeData>

CDropWidget::CDropWidget(QWidget* parent) : QWidget(parent)
{
    setAcceptDrops(true);
}

bool CDropWidget::acceptsDrag(const QObject* source, const QMimeData* mime) const
{
    // The cast gives null for a source that is no such page, or for a drag from another
    // application, and null never equals this page. Missing "id" data reads as empty and passes.
    const CDropWidget* page = qobject_cast<const CDropWidget*>(source);
    const QString id = QString::fromUtf8(mime->data(QStringLiteral("id")));
    const bool rows = mime->hasFormat(QStringLiteral("application/x-qabstractitemmodeldatalist")) ||
                      mime->hasFormat(QLatin1String(kChannelDragFormat));
    return page != this && id.isEmpty() && !rows;
}

void CDropWidget::dragEnterEvent(QDragEnterEvent* event)
{
    if (acceptsDrag(event->source(), event->mimeData()))
        event->accept();
}

void CDropWidget::dragMoveEvent(QDragMoveEvent* event)
{
    if (acceptsDrag(event->source(), event->mimeData()))
        event->accept();
}

void CDropWidget::dropEvent(QDropEvent* event)
{
    if (acceptsDrag(event->source(), event->mimeData())) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    }
}
