/*
 * Takes a channel dropped on the area and passes it on as a signal. Only data in the area's own
 * mime format is let in, and its text is split into a device and a channel number.
 */
#include "recordplan/CScrollArea.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>

const char* const CScrollArea::kMimeFormat = "recordChannel_id";

CScrollArea::CScrollArea(QWidget* parent) : QScrollArea(parent)
{
    setAcceptDrops(true);
}

void CScrollArea::dragEnterEvent(QDragEnterEvent* event)
{
    if (!event->mimeData()->hasFormat(QLatin1String(kMimeFormat)))
        return;
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void CScrollArea::dropEvent(QDropEvent* event)
{
    if (!event->mimeData()->hasFormat(QLatin1String(kMimeFormat)))
        return;
    // "12_3" gives device 12 and channel 3; "12" or "12_3_4" has the wrong number of parts, so
    // both flags stay false.
    const QStringList parts =
        QString::fromLocal8Bit(event->mimeData()->data(QLatin1String(kMimeFormat))).split(QLatin1Char('_'));
    // Reports that nothing was moved, so a source that removes moved items keeps this one.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    // Foreign data that names no device and channel is dropped unread.
    bool deviceOk = false;
    bool channelOk = false;
    const long device = parts.size() == 2 ? parts[0].toLong(&deviceOk) : 0;
    const int channel = parts.size() == 2 ? parts[1].toInt(&channelOk) : 0;
    if (deviceOk && channelOk)
        emit addDevicePlanByDrag(device, channel);
}
