/*
 * Overrides the editor steps of QStyledItemDelegate that a view runs for one cell; createEditor
 * comes first, and the methods that read or fill the editor rely on getting the widget type it
 * made.
 */
#pragma once

#include <QStyledItemDelegate>

// Picks a found device's group from the engine's groups.
class CItemCBGroupDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit CItemCBGroupDelegate(QObject* parent);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
};
