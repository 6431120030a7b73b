/*
 * Keeps the first column in view by laying a second table view over the main one, showing the same
 * model with the other columns hidden. The two share one selection model and keep their vertical
 * scroll positions equal. Column width and row heights flow from the main table to the overlay,
 * and placeFrozenColumn brings size and position up to date after a new model, inserted rows, a
 * show or a resize.
 */
#include "kit/FreezeTableWidget.h"

#include <QHeaderView>
#include <QScrollBar>

FreezeTableWidget::FreezeTableWidget(QWidget* parent, int, int)
    : QTableView(parent), m_frozen(new QTableView(this))
{
    // Keyboard focus stays with the main table, so cursor keys go through its moveCursor.
    m_frozen->setFocusPolicy(Qt::NoFocus);
    m_frozen->verticalHeader()->hide();
    m_frozen->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_frozen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Both views must scroll in the same unit, as their scroll bars exchange raw values.
    m_frozen->setVerticalScrollMode(ScrollPerPixel);
    setHorizontalScrollMode(ScrollPerPixel);
    setVerticalScrollMode(ScrollPerPixel);
    // The viewport and the overlay are siblings; without this the main cells could cover the
    // frozen ones.
    viewport()->stackUnder(m_frozen);

    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int index, int, int size) {
        if (index == 0) {
            m_frozen->setColumnWidth(0, size);
            placeFrozenColumn();
        }
    });
    connect(verticalHeader(), &QHeaderView::sectionResized, this,
            [this](int index, int, int size) { m_frozen->setRowHeight(index, size); });
    // Linking both ways does not loop, because a scroll bar emits valueChanged only when its value
    // really changes.
    connect(m_frozen->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(),
            &QAbstractSlider::setValue);
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, m_frozen->verticalScrollBar(),
            &QAbstractSlider::setValue);
}

void FreezeTableWidget::setModel(QAbstractItemModel* model)
{
    QTableView::setModel(model);
    m_frozen->setModel(model);
    // Must follow both setModel calls, since each gives its view a fresh selection model. Sharing
    // one makes a row selected in either view show as selected in both.
    m_frozen->setSelectionModel(selectionModel());
    if (model != nullptr) {
        for (int column = 1; column < model->columnCount(); ++column)
            m_frozen->setColumnHidden(column, true);
        connect(model, &QAbstractItemModel::columnsInserted, m_frozen,
                [this](const QModelIndex&, int first, int last) {
                    // Column 0 stays visible whatever is inserted: for new columns 0 to 2 only 1
                    // and 2 are hidden.
                    for (int column = std::max(first, 1); column <= last; ++column)
                        m_frozen->setColumnHidden(column, true);
                });
        connect(model, &QAbstractItemModel::rowsInserted, this, &FreezeTableWidget::placeFrozenColumn);
    }
    m_frozen->setColumnWidth(0, columnWidth(0));
    placeFrozenColumn();
}

void FreezeTableWidget::showEvent(QShowEvent* event)
{
    QTableView::showEvent(event);
    placeFrozenColumn();
}

void FreezeTableWidget::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    placeFrozenColumn();
}

QModelIndex FreezeTableWidget::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex current = QTableView::moveCursor(cursorAction, modifiers);
    // Keep the cell the cursor moves to out from under the frozen column.
    if (cursorAction == MoveLeft && current.column() > 0 &&
        visualRect(current).topLeft().x() < m_frozen->columnWidth(0)) {
        // The shift is negative. With a frozen width of 100 and a cell starting at x = 60 it is
        // -40, and scrolling back 40 pixels puts the cell's left edge at 100. This relies on the
        // per-pixel horizontal mode.
        const int shift = visualRect(current).topLeft().x() - m_frozen->columnWidth(0);
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + shift);
    }
    return current;
}

void FreezeTableWidget::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    if (index.column() > 0)
        QTableView::scrollTo(index, hint);
}

void FreezeTableWidget::placeFrozenColumn()
{
    m_frozen->setVisible(model() != nullptr && !isColumnHidden(0));
    // The frozen rows line up with the table's.
    m_frozen->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    if (model() != nullptr) {
        // sectionResized reports only later changes, so heights already set are copied row by row.
        // The cost grows with the row count at each call, resizes included.
        for (int row = 0; row < model()->rowCount(); ++row)
            m_frozen->setRowHeight(row, rowHeight(row));
    }
    m_frozen->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
    // The overlay starts right of the row header and inside the frame, and covers the column
    // header as well as the cells. With a row header of 30 and a frame of 1 it sits at (31, 1); a
    // viewport of 300 and a header of 25 make it 325 high.
    m_frozen->setGeometry(verticalHeader()->width() + frameWidth(), frameWidth(), columnWidth(0),
                          viewport()->height() + horizontalHeader()->height());
}
