#pragma once

#include <QItemDelegate>

class QTreeView;

// Paints a tree's top-level rows as raised bars with their text centred, like the headings of a sheet;
// the rows below them are painted as usual.
class SheetDelegate : public QItemDelegate
{
    Q_OBJECT
public:
    SheetDelegate(QTreeView* view, QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QTreeView* m_view;
};
