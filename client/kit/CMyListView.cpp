/*
 * The base class handles the press first; a right press then reports whichever row is current, if
 * any.
 */
#include "CMyListView.h"

#include <QMouseEvent>

CMyListView::CMyListView(QWidget* parent) : QListView(parent) {}

void CMyListView::mousePressEvent(QMouseEvent* event)
{
    QListView::mousePressEvent(event);
    if (event->button() == Qt::RightButton && currentIndex().isValid())
        emit rightClicked(currentIndex());
}
