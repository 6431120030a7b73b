/*
 * Unpacks the data an item view puts into a drag into one role map per dragged item.
 */
#include "tvwall/ItemDropRows.h"

#include <QDataStream>
#include <QMimeData>

namespace ItemDropRows {

const char kFormat[] = "application/x-qabstractitemmodeldatalist";

QList<QMap<int, QVariant>> decode(const QMimeData* mime)
{
    QList<QMap<int, QVariant>> rows;
    if (mime == nullptr || !mime->hasFormat(QLatin1String(kFormat)))
        return rows;
    QByteArray data = mime->data(QLatin1String(kFormat));
    QDataStream stream(&data, QIODevice::ReadOnly);
    while (!stream.atEnd()) {
        int row = 0, column = 0;
        QMap<int, QVariant> roles;
        // Row and column are read only to advance the stream to the roles. A truncated entry is
        // dropped, and those decoded before it are kept.
        stream >> row >> column >> roles;
        if (stream.status() != QDataStream::Ok)
            break;
        rows.append(roles);
    }
    return rows;
}

} // namespace ItemDropRows
