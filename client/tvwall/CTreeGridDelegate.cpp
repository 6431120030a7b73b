/*
 * Draws two edges per cell, so that neighbours form a grid, then leaves the content to the base
 * delegate.
 */
#include "tvwall/CTreeGridDelegate.h"

#include <QPainter>

CTreeGridDelegate::CTreeGridDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

void CTreeGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const
{
    painter->save();
    painter->setPen(QColor(Qt::gray));
    const QRect& r = option.rect;
    // QRect corners are inclusive, so both lines stay inside this cell.
    painter->drawLine(r.topRight(), r.bottomRight());
    painter->drawLine(r.bottomLeft(), r.bottomRight());
    painter->restore();
    QStyledItemDelegate::paint(painter, option, index);
}

QSize CTreeGridDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // A 50 by 16 hint becomes 52 by 22.
    return QStyledItemDelegate::sizeHint(option, index) + QSize(2, 6);
}
