#pragma once

#include <QList>
#include <QMap>
#include <QVariant>

class QMimeData;

// The rows a drag out of an item view carries: per row its item data by role.
namespace ItemDropRows {
extern const char kFormat[];
QList<QMap<int, QVariant>> decode(const QMimeData* mime);
} // namespace ItemDropRows
