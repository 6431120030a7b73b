#pragma once

#include <QModelIndex>
#include <QPoint>
#include <QRect>

class QAbstractItemModel;

// The check box strip at the left of a tree item: a release there flips the item's check state.
namespace CheckStrip {

// Flips the check state of the item when it has one and the point lies in its strip; returns whether
// it did.
bool toggle(QAbstractItemModel* model, const QModelIndex& index, const QRect& itemRect, const QPoint& at);

} // namespace CheckStrip
