#include "CheckStrip.h"

#include <QAbstractItemModel>

namespace CheckStrip {

namespace {
// The strip covers the item's left edge and the 25 pixels right of it.
constexpr int kStripWidth = 25;
} // namespace

bool toggle(QAbstractItemModel* model, const QModelIndex& index, const QRect& itemRect, const QPoint& at)
{
    if (!model || !index.isValid())
        return false;
    const QVariant state = index.data(Qt::CheckStateRole);
    if (!state.isValid() || at.x() < itemRect.left() || at.x() > itemRect.left() + kStripWidth)
        return false;
    const bool unchecked = state.toInt() == Qt::Unchecked;
    model->setData(index, unchecked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
    return true;
}

} // namespace CheckStrip
