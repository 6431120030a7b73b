/*
 * Builds the widgets that make up a log search page: time edits, a search button, the result table
 * and the row of page buttons. The builders create their widget under the given parent, which then
 * owns it, and nothing is remembered between calls. The page buttons come back through pointers so
 * that the caller can connect and enable them. appendRow() writes to the model alone, and a table
 * showing that model follows by itself.
 */
#include "log/LogPageParts.h"

#include <QAbstractItemView>
#include <QDate>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>

namespace {
constexpr int kPageButtonWidth = 100;
constexpr int kPageButtonHeight = 35;
constexpr int kSearchWidth = 100;
constexpr int kSearchHeight = 40;

QToolButton* pageButton(QWidget* parent, const QString& text)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("EnableToolButton"));
    button->setText(text);
    button->setFixedSize(kPageButtonWidth, kPageButtonHeight);
    button->setEnabled(false);
    return button;
}

// Takes up spare width. With one on either side of the page buttons, the leftover space is split
// evenly and the buttons stay centred.
QWidget* spacer(QWidget* parent)
{
    auto* widget = new QWidget(parent);
    widget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return widget;
}
} // namespace

namespace LogPageParts {

QDateTimeEdit* timeEdit(QWidget* parent, QTime time)
{
    auto* edit = new QDateTimeEdit(QDateTime(QDate::currentDate(), time), parent);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    edit->setCalendarPopup(true);
    edit->setContextMenuPolicy(Qt::NoContextMenu);
    return edit;
}

QToolButton* searchButton(QWidget* parent, const QString& text)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("CommonToolButton"));
    button->setText(text);
    button->setFixedSize(kSearchWidth, kSearchHeight);
    return button;
}

QTableView* resultTable(QWidget* parent, QStandardItemModel* model, std::initializer_list<int> widths)
{
    auto* table = new QTableView(parent);
    table->setModel(model);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setAlternatingRowColors(true);
    table->verticalScrollBar()->setObjectName(QStringLiteral("VerticalScrollBar"));
    table->horizontalScrollBar()->setObjectName(QStringLiteral("HorizontalScrollBar"));
    // Widths go to the columns from 0 upwards, so {120, 80} sets columns 0 and 1. The header
    // ignores a width for a column that does not exist, so the model needs its columns before this
    // call.
    int column = 0;
    for (const int width : widths)
        table->setColumnWidth(column++, width);
    return table;
}

// Both out pointers are written unconditionally and must not be null. A missing text gives a
// button without a caption.
QWidget* pageButtons(QWidget* parent, const QStringList& texts, QToolButton** previous, QToolButton** next)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    *previous = pageButton(row, texts.value(0));
    *next = pageButton(row, texts.value(1));
    layout->addWidget(spacer(row));
    layout->addWidget(*previous);
    layout->addWidget(*next);
    layout->addWidget(spacer(row));
    return row;
}

void appendRow(QStandardItemModel* model, const QStringList& cells)
{
    QList<QStandardItem*> items;
    for (const QString& text : cells) {
        auto* item = new QStandardItem(text);
        item->setTextAlignment(Qt::AlignCenter);
        items << item;
    }
    // The model takes ownership of the items, and gains columns if there are more cells than it
    // has.
    model->appendRow(items);
}

} // namespace LogPageParts
