/*
 * Draws the top-level rows of a tree as button-coloured bars and leaves the child rows to
 * QItemDelegate. The view passed in is asked for its expansion state, style and enabled state
 * while painting, so it must outlive the delegate's use. The size hint adds a little room to rows
 * of both levels.
 */
#include "tvwall/SheetDelegate.h"

#include <QPainter>
#include <QTreeView>

SheetDelegate::SheetDelegate(QTreeView* view, QObject* parent) : QItemDelegate(parent), m_view(view) {}

void SheetDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const
{
    if (index.parent().isValid()) {
        QItemDelegate::paint(painter, option, index);
        return;
    }
    // A gradient or textured brush has no single colour to shade from, so a fixed light grey takes
    // its place.
    const QBrush brush = option.palette.button();
    const bool plain = brush.gradient() == nullptr && brush.texture().isNull();
    const QColor button = plain ? brush.color() : QColor(230, 230, 230);
    const QModelIndex previous = index.sibling(index.row() - 1, index.column());
    const bool previousOpen = index.row() > 0 && m_view->isExpanded(previous);
    const QRect& r = option.rect;

    painter->save();
    QLinearGradient fill(r.topLeft(), r.bottomLeft());
    fill.setColorAt(0, button.lighter(102));
    fill.setColorAt(1, button.darker(106));
    painter->setPen(Qt::NoPen);
    painter->setBrush(fill);
    painter->drawRect(r);
    // An open heading has its children above this bar, so the bar draws its own dark top edge and
    // the highlight moves down a pixel: with top 40, dark at 40 and light at 41.
    const int highlight = previousOpen ? 1 : 0;
    painter->setPen(button.lighter(130));
    painter->drawLine(r.left(), r.top() + highlight, r.right(), r.top() + highlight);
    painter->setPen(button.darker(150));
    if (previousOpen)
        painter->drawLine(r.topLeft(), r.topRight());
    painter->drawLine(r.bottomLeft(), r.bottomRight());
    const QRect text(QPoint(r.left() + 18, r.top()), QPoint(r.right() - 4, r.bottom()));
    const QString shown =
        option.fontMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideMiddle, text.width());
    m_view->style()->drawItemText(painter, text, Qt::AlignCenter, option.palette, m_view->isEnabled(), shown);
    painter->restore();
}

QSize SheetDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    return QItemDelegate::sizeHint(option, index) + QSize(2, 4);
}
