/*
 * Shows a CModifyIPWidget over a table cell, fills it from the item's custom data roles and
 * forwards its ipSaved signal. The result leaves through that signal alone, never through the
 * model.
 */
#include "devmgr/CItemModifyIPDelegate.h"

#include "devmgr/CModifyIPWidget.h"
#include "kit/CModelManager.h"

CItemModifyIPDelegate::CItemModifyIPDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

QWidget* CItemModifyIPDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                             const QModelIndex&) const
{
    auto* editor = new CModifyIPWidget(parent);
    connect(editor, &CModifyIPWidget::ipSaved, this, &CItemModifyIPDelegate::ipSaved);
    return editor;
}

void CItemModifyIPDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* w = static_cast<CModifyIPWidget*>(editor);
    w->setIndex(index.row());
    w->setIP(index.data(MyDataRoleIP).toString());
    w->setPort(index.data(MyDataRolePort).toInt());
    // Joins serial and MAC with an underscore, so "A1" and "00:11" give "A1_00:11".
    w->setID(QStringLiteral("%1_%2").arg(index.data(MyDataRoleSN).toString(),
                                         index.data(MyDataRoleMac).toString()));
    w->setSubmask(index.data(MyDataRoleSubmask).toString());
    w->setGateway(index.data(MyDataRoleGateway).toString());
}

// Left empty on purpose: the base version would write the editor's user property into the cell.
void CItemModifyIPDelegate::setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const {}

void CItemModifyIPDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                                 const QModelIndex&) const
{
    const QRect& cell = option.rect;
    // Centres the fixed-width editor on the cell: with left 200 and width 120 it starts at 200 -
    // (170 - 120) / 2 = 175.
    editor->setGeometry(cell.left() - (kEditorWidth - cell.width()) / 2, cell.top(), kEditorWidth,
                        kEditorHeight);
}
