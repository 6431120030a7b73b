/*
 * Ties the waiting overlay to the table's enabled state. Showing the table or changing that state
 * emits one of two signals, and their connections show or hide the overlay and start or stop its
 * movie together.
 */
#include "kit/CLoadingTableView.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMovie>
#include <QScrollBar>

// The overlay member must be built before _widgetFront, which is read from it.
CLoadingTableView::CLoadingTableView(QWidget* parent, int a, int b)
    : FreezeTableWidget(parent, a, b), m_overlay(this, namedScrollBarsLayout(this)),
      _widgetFront(m_overlay.front())
{
    connect(this, &CLoadingTableView::showLoading, _widgetFront, &QWidget::show);
    connect(this, &CLoadingTableView::showLoading, m_overlay.movie(), &QMovie::start);
    connect(this, &CLoadingTableView::hideLoading, _widgetFront, &QWidget::hide);
    connect(this, &CLoadingTableView::hideLoading, m_overlay.movie(), &QMovie::stop);
}

// The scroll bars are named for the style sheet before the overlay is built over the table.
QBoxLayout* CLoadingTableView::namedScrollBarsLayout(CLoadingTableView* self)
{
    self->verticalScrollBar()->setObjectName(QStringLiteral("VerticalScrollBar"));
    self->horizontalScrollBar()->setObjectName(QStringLiteral("HorizontalScrollBar"));
    return new QHBoxLayout;
}

void CLoadingTableView::followEnabledState()
{
    if (isEnabled())
        emit hideLoading();
    else
        emit showLoading();
}

void CLoadingTableView::showEvent(QShowEvent* event)
{
    m_overlay.raise();
    // A child that was not hidden explicitly appears with its parent, so an enabled table has to
    // hide the overlay here, even if its state never changed.
    followEnabledState();
    FreezeTableWidget::showEvent(event);
}

void CLoadingTableView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange)
        followEnabledState();
    FreezeTableWidget::changeEvent(event);
}

void CLoadingTableView::resizeEvent(QResizeEvent* event)
{
    m_overlay.cover(size());
    FreezeTableWidget::resizeEvent(event);
}
