/*
 * Lets a table cell choose a group through a combo box. The list is read from
 * DeviceFields::groups() whenever an editor is created, and the choice goes back to the model as a
 * name and an id.
 */
#include "devmgr/CItemCBGroupDelegate.h"

#include "kit/CModelManager.h"
#include "kit/DeviceFields.h"

#include <QComboBox>

CItemCBGroupDelegate::CItemCBGroupDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

QWidget* CItemCBGroupDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                            const QModelIndex&) const
{
    auto* box = new QComboBox(parent);
    for (const DeviceFields::Group& g : DeviceFields::groups())
        box->addItem(g.name, g.id);
    return box;
}

void CItemCBGroupDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* box = static_cast<QComboBox*>(editor);
    // findText gives -1 for a name that is not in the list, which leaves the box with no
    // selection.
    box->setCurrentIndex(
        box->findText(index.data(Qt::EditRole).toString(), Qt::MatchExactly | Qt::MatchCaseSensitive));
}

void CItemCBGroupDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                        const QModelIndex& index) const
{
    auto* box = static_cast<QComboBox*>(editor);
    // Name and id go to separate roles of one index and must change together; with no selection,
    // an empty text and an invalid QVariant are written.
    model->setData(index, box->currentText(), Qt::EditRole);
    model->setData(index, box->currentData(), MyDataRoleGroupID);
}

void CItemCBGroupDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                                const QModelIndex&) const
{
    editor->setGeometry(option.rect);
}
