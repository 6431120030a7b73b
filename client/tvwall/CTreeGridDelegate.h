#pragma once

#include <QStyledItemDelegate>

// Draws a grey grid line along the right and bottom edge of every cell of a tree.
class CTreeGridDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit CTreeGridDelegate(QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
