/*
 * The view sits on its own filter model from construction on: setModel swaps only the source
 * behind that filter, so the indexes in the signals belong to the filter and need mapping to reach
 * the source. Search text goes through patternChanged, which sets the filter, and searchActived
 * then opens the top rows. Presses and releases go out as click and check signals.
 */
#include "CMyFilterTreeView.h"

#include "CDeviceTreeModel.h"
#include "CMyFilterProxyModel.h"
#include "CheckStrip.h"
#include "TreeExpansion.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QScrollBar>

namespace {
constexpr int kMyFilterTreeViewFontPointSize = 9;
constexpr int kHintWidth = 200;
} // namespace

CMyFilterTreeView::CMyFilterTreeView(QWidget* parent)
    : QTreeView(parent), m_FilterModel(new CMyFilterProxyModel(this))
{
    setObjectName("FileterTreeView");
    verticalScrollBar()->setObjectName("VerticalScrollBar");
    horizontalScrollBar()->setObjectName("HorizontalScrollBar");
    header()->hide();
    setAutoScroll(true);
    // Named by its class, since this class's own setModel would make the filter its own source.
    QTreeView::setModel(m_FilterModel);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    QFont f = font();
    f.setPointSize(kMyFilterTreeViewFontPointSize);
    setFont(f);
    connect(this, &QTreeView::collapsed, this, &CMyFilterTreeView::onexpand_collapse);
    connect(this, &QTreeView::expanded, this, &CMyFilterTreeView::onexpand_collapse);
    // A device that joins a group shows in it, as in the other device trees.
    connect(m_FilterModel, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex& parent) { QTreeView::expand(parent); });
}

void CMyFilterTreeView::setModel(QAbstractItemModel* model)
{
    m_FilterModel->setSourceModel(model);
    // The groups of a model filled before the view (after a restart, at the login) open at once.
    ExpandMadeRows(this);
}

QSize CMyFilterTreeView::sizeHint() const
{
    QSize hint = QAbstractScrollArea::sizeHint();
    hint.setWidth(kHintWidth);
    return hint;
}

void CMyFilterTreeView::setAllHide(bool bAllHide)
{
    m_FilterModel->setAllHide(bAllHide);
    // The search text is dropped as well, so rows shown again are not narrowed by an older search.
    patternChanged(QString());
    expand();
}

void CMyFilterTreeView::patternChanged(const QString& pattern)
{
    // A channel's row can match only once it is made.
    if (!pattern.isEmpty())
        if (auto* tree = qobject_cast<CDeviceTreeModel*>(m_FilterModel->sourceModel()))
            tree->makeAllChannels();
    // The operator's text is matched as it stands, whatever characters it holds.
    m_FilterModel->setFilterRegularExpression(
        QRegularExpression(QRegularExpression::escape(pattern), QRegularExpression::CaseInsensitiveOption));
}

void CMyFilterTreeView::searchActived(const QString& text)
{
    patternChanged(text);
    expand();
}

void CMyFilterTreeView::expand()
{
    for (int row = 0; row < m_FilterModel->rowCount(); ++row) {
        const QModelIndex index = m_FilterModel->index(row, 0);
        if (!isExpanded(index))
            QTreeView::expand(index);
    }
}

void CMyFilterTreeView::onexpand_collapse()
{
    resizeColumnToContents(0);
}

void CMyFilterTreeView::mousePressEvent(QMouseEvent* event)
{
    QTreeView::mousePressEvent(event);
    // Qt leaves the current item as it was when the press hits empty space, so the item's
    // rectangle must hold the press before a click is reported.
    const QModelIndex current = currentIndex();
    if (current.isValid() && !visualRect(current).contains(event->position().toPoint()))
        return;
    if (!current.isValid())
        return;
    // buttons() holds all the buttons down at the moment, so a press while another is held reports
    // nothing.
    if (event->buttons() == Qt::RightButton)
        emit rightClicked(current);
    else if (event->buttons() == Qt::LeftButton)
        emit leftClicked(current);
}

void CMyFilterTreeView::mouseReleaseEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    // A click taken by the check box strip ends here and does not reach the tree's own release
    // handling.
    if (CheckStrip::toggle(model(), index, visualRect(index), event->position().toPoint())) {
        emit checkChanged(index);
        return;
    }
    QTreeView::mouseReleaseEvent(event);
}
