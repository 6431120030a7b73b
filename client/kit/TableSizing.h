#pragma once

#include <QList>

class QAbstractItemView;
class QTableView;

// Keeps every column as wide as its header title, as the skin draws it, and its cells, and at least the
// width given, as rows come, change and go; the last one fills the room left when there is some. The
// model must be set first.
void KeepColumnsFitted(QTableView* table, const QList<int>& minimumWidths = {});

// Shows a cell's whole text as its tool tip when the column cuts it and the cell has no tip of its own.
void ShowCutTextAsToolTip(QAbstractItemView* view);
