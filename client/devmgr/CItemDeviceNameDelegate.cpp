/*
 * Edits a cell in a line edit that is filled from the model's edit role and written back to that
 * same role.
 */
#include "devmgr/CItemDeviceNameDelegate.h"

#include <QLineEdit>

CItemDeviceNameDelegate::CItemDeviceNameDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

QWidget* CItemDeviceNameDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                               const QModelIndex& index) const
{
    auto* edit = new QLineEdit(parent);
    // The zero-based row, "2" for the third; set once here, it does not follow a later sort or
    // insertion.
    edit->setPlaceholderText(QStringLiteral("%1").arg(index.row()));
    return edit;
}

void CItemDeviceNameDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    // The unchecked cast holds because createEditor makes nothing but a QLineEdit.
    static_cast<QLineEdit*>(editor)->setText(index.data(Qt::EditRole).toString());
}

void CItemDeviceNameDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                           const QModelIndex& index) const
{
    model->setData(index, static_cast<QLineEdit*>(editor)->text(), Qt::EditRole);
}

void CItemDeviceNameDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                                   const QModelIndex&) const
{
    editor->setGeometry(option.rect);
}
