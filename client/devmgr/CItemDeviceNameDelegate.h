#pragma once

#include <QStyledItemDelegate>

// Edits an added device's name; the editor's placeholder carries the row for the page.
class CItemDeviceNameDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit CItemDeviceNameDelegate(QObject* parent);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
};
