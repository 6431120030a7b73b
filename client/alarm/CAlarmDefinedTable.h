#pragma once

#include <QStyledItemDelegate>
#include <QTableWidget>

// Edits an arming cell with a list of its choices, kept in the cell as an index and shown as text.
class CAlarmDefinedTableDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    // The cell's chosen index.
    static constexpr int kChoiceRole = 1111;

    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
};

// The arming settings as a table: a channel per row, an alarm kind per column.
class CAlarmDefinedTable : public QTableWidget
{
    Q_OBJECT
public:
    explicit CAlarmDefinedTable(QWidget* parent);
};
