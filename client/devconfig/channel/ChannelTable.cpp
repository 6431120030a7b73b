/*
 * Gives a table view and its caller-supplied model one common look, and builds the centred cells
 * for such a model.
 */
#include "devconfig/channel/ChannelTable.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>

void SetUpChannelTable(QTableView* table, QStandardItemModel* model, const QStringList& headers,
                       const QList<int>& widths)
{
    model->setColumnCount(int(headers.size()));
    model->setHorizontalHeaderLabels(headers);
    table->setModel(model);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalScrollBar()->setObjectName(QStringLiteral("VerticalScrollBar"));
    table->horizontalScrollBar()->setObjectName(QStringLiteral("HorizontalScrollBar"));
    // The widths come after setModel, because the header has no sections to resize before that.
    // The last column stretches to the free space.
    for (int i = 0; i < widths.size(); ++i)
        table->setColumnWidth(i, widths[i]);
}

QStandardItem* CentredItem(const QString& text)
{
    auto* item = new QStandardItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    item->setEditable(false);
    // The caller owns the item until it is put into a model.
    return item;
}
