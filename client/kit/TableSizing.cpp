/*
 * Attaches two kinds of helper object to a view: one refits a table's columns, the other shows
 * tool tips for cut cells. Both listen as event filters on the viewport and are children of the
 * view, which deletes them. The fitter also follows the model's signals, collects changes through
 * a zero timer and then sets the widths in a single pass.
 */
#include "kit/TableSizing.h"

#include <QEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QTableView>
#include <QTimer>
#include <QToolTip>

#include <algorithm>

namespace {
// Room the style leaves around a cell's text.
constexpr int kCellPadding = 8;

class CutTextTips : public QObject
{
public:
    explicit CutTextTips(QAbstractItemView* view) : QObject(view), m_view(view) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::ToolTip || watched != m_view->viewport())
            return false;
        const auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = m_view->indexAt(help->pos());
        // Returning false leaves the event to the view, which shows the cell's own tip.
        if (!index.isValid() || index.data(Qt::ToolTipRole).isValid())
            return false;
        const QString text = index.data(Qt::DisplayRole).toString();
        const QRect cell = m_view->visualRect(index);
        // Text of 95 pixels needs 103 with the padding, so a column of 100 gets a tip and one of
        // 103 does not.
        if (text.isEmpty() || m_view->fontMetrics().horizontalAdvance(text) + kCellPadding <= cell.width()) {
            QToolTip::hideText();
            return true;
        }
        QToolTip::showText(help->globalPos(), text, m_view->viewport(), cell);
        return true;
    }

private:
    QAbstractItemView* m_view;
};

class ColumnFitter : public QObject
{
public:
    ColumnFitter(QTableView* table, const QList<int>& minimumWidths)
        : QObject(table), m_table(table), m_viewport(table->viewport()), m_minimum(minimumWidths)
    {
        QAbstractItemModel* model = table->model();
        for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
            connect(model, signal, this, &ColumnFitter::schedule);
        connect(model, &QAbstractItemModel::dataChanged, this, &ColumnFitter::schedule);
        connect(model, &QAbstractItemModel::headerDataChanged, this, &ColumnFitter::schedule);
        connect(model, &QAbstractItemModel::modelReset, this, &ColumnFitter::schedule);
        m_viewport->installEventFilter(this);
        fit();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The table may be half destroyed here; only the pointers kept are compared.
        if (event->type() == QEvent::Resize && watched == m_viewport)
            schedule();
        return false;
    }

private:
    // Many changes in a row are fitted once.
    void schedule()
    {
        if (m_pending)
            return;
        m_pending = true;
        // A zero timer fires once control is back in the event loop, after the present burst of
        // changes. The flag is cleared before fitting, so a change caused by the fit itself can
        // schedule another.
        QTimer::singleShot(0, this, [this] {
            m_pending = false;
            fit();
        });
    }

    void fit()
    {
        // Fonts and paddings from the style must be applied first, or the size hints below would
        // be measured without them.
        m_table->ensurePolished();
        QHeaderView* header = m_table->horizontalHeader();
        header->ensurePolished();
        const int count = header->count();
        if (count == 0)
            return;
        int total = 0;
        QList<int> wanted;
        for (int c = 0; c < count; ++c) {
            // QTableView hides the cells' hint that its base class offers.
            const int cells = static_cast<QAbstractItemView*>(m_table)->sizeHintForColumn(c);
            // The largest of the three wins: minimum 80, title 95 and cells 120 give 120. A column
            // missing from the minimum list counts as 0 there.
            wanted.append(std::max({m_minimum.value(c), header->sectionSizeHint(c), cells}));
            total += header->isSectionHidden(c) ? 0 : wanted.last();
        }
        // The last column fills the room left, unless there is too little for its own title and cells:
        // then the table scrolls rather than cut it.
        header->setStretchLastSection(total <= m_table->viewport()->width());
        for (int c = 0; c < count; ++c) {
            // A stretched last column is sized by the header, so it is left alone; columns already
            // at their width are skipped to avoid needless resize signals.
            if ((c + 1 < count || !header->stretchLastSection()) && header->sectionSize(c) != wanted[c])
                header->resizeSection(c, wanted[c]);
        }
    }

    QTableView* m_table;
    QWidget* m_viewport;
    QList<int> m_minimum;
    bool m_pending = false;
};
} // namespace

void KeepColumnsFitted(QTableView* table, const QList<int>& minimumWidths)
{
    new ColumnFitter(table, minimumWidths);
}

void ShowCutTextAsToolTip(QAbstractItemView* view)
{
    view->viewport()->installEventFilter(new CutTextTips(view));
}
