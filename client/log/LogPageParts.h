#pragma once

#include <QStringList>
#include <QTime>

#include <initializer_list>

class QDateTimeEdit;
class QStandardItemModel;
class QTableView;
class QToolButton;
class QWidget;

// Pieces both log tabs are built of.
namespace LogPageParts {

// A time edit to the second holding today at the given time, without a context menu.
QDateTimeEdit* timeEdit(QWidget* parent, QTime time);
QToolButton* searchButton(QWidget* parent, const QString& text);
// The result table: headers and column widths, the last column stretching, no editing.
QTableView* resultTable(QWidget* parent, QStandardItemModel* model, std::initializer_list<int> widths);
// The centred row of the two page buttons, both disabled; the texts are the caller's translations.
QWidget* pageButtons(QWidget* parent, const QStringList& texts, QToolButton** previous, QToolButton** next);
// Appends one row of centred cells.
void appendRow(QStandardItemModel* model, const QStringList& cells);

} // namespace LogPageParts
