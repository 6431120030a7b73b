/*
 * Lets the arming cells of a table be edited through a combo box whose choice is stored twice in
 * the model: as an index under kChoiceRole and as the visible text. The view asks the delegate for
 * an editor, has it filled from the index and has both values written back when editing ends.
 * Column 0 keeps the stock editor.
 */
#include "alarm/CAlarmDefinedTable.h"

#include <QComboBox>
#include <QHeaderView>

namespace {
// The choices of an arming cell, in index order; the texts are keys for the translation.
const char* const kChoices[] = {"Alarm.NoDefined", "Alarm.DayTime", "Alarm.Night"};
} // namespace

QSize CAlarmDefinedTableDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(18);
    return size;
}

QWidget* CAlarmDefinedTableDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                                  const QModelIndex& index) const
{
    if (index.column() == 0)
        return QStyledItemDelegate::createEditor(parent, option, index);
    auto* box = new QComboBox(parent);
    for (const char* choice : kChoices)
        box->addItem(QLatin1String(choice));
    return box;
}

void CAlarmDefinedTableDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    // A cell without a stored index gives 0 from toInt, so the box opens on the first choice.
    if (auto* box = qobject_cast<QComboBox*>(editor))
        box->setCurrentIndex(index.data(kChoiceRole).toInt());
    else
        QStyledItemDelegate::setEditorData(editor, index);
}

void CAlarmDefinedTableDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                              const QModelIndex& index) const
{
    // The editor's class tells the two cases apart: a combo box takes the index path, the stock
    // editor of column 0 the inherited one.
    auto* box = qobject_cast<QComboBox*>(editor);
    if (box == nullptr) {
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    // Picking the second entry stores 1 here and its text under EditRole, which a table widget
    // item also uses as its display text.
    model->setData(index, box->currentIndex(), kChoiceRole);
    model->setData(index, box->currentText(), Qt::EditRole);
}

CAlarmDefinedTable::CAlarmDefinedTable(QWidget* parent) : QTableWidget(parent)
{
    setColumnCount(5);
    setHorizontalHeaderLabels({QStringLiteral("Alarm.Channel"), QStringLiteral("Alarm.Motion Detect"),
                               QStringLiteral("Alarm.Video Cover"), QStringLiteral("Alarm.Video Lose"),
                               QStringLiteral("Alarm.OuterAlarm")});
    horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    setItemDelegate(new CAlarmDefinedTableDelegate(this));
}
