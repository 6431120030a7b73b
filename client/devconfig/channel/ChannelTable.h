#pragma once

#include <QStringList>

class QStandardItem;
class QStandardItemModel;
class QTableView;

// The read-only tables of the channel pages: whole rows, one at a time, centred cells, no row header
// and scroll bars named for the skin.
void SetUpChannelTable(QTableView* table, QStandardItemModel* model, const QStringList& headers,
                       const QList<int>& widths);
QStandardItem* CentredItem(const QString& text);
