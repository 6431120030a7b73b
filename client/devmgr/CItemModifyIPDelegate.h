#pragma once

#include <QStyledItemDelegate>

// Opens the address editor over a found device's address cell and passes its result on; the cell
// itself is written by the page.
class CItemModifyIPDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    static constexpr int kEditorWidth = 170;
    static constexpr int kEditorHeight = 154;

    explicit CItemModifyIPDelegate(QObject* parent);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

signals:
    void ipSaved(int row, const QString& address, int port, const QString& mask, const QString& gateway);
};
