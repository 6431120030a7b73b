#pragma once

#include <QStyledItemDelegate>

class QTreeView;

// Every row of a device tree is 20 pixels high in a 10-point font.
class CDeviceTreeDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit CDeviceTreeDelegate(QTreeView* view);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QTreeView* m_view;
};
