/*
 * Packs widgets side by side without gaps and keeps the id given with the latest one; a null
 * widget changes neither the row nor the id.
 */
#include "kit/CItemOperationWidget.h"

#include <QHBoxLayout>

CItemOperationWidget::CItemOperationWidget(QWidget* parent) : QWidget(parent), _layout(new QHBoxLayout(this))
{
    setObjectName(QStringLiteral("ItemOperationWidget"));
    _layout->setSpacing(0);
    _layout->setContentsMargins(0, 0, 0, 0);
}

void CItemOperationWidget::appendSubWidget(QWidget* widget, int id)
{
    if (widget == nullptr)
        return;
    _layout->addWidget(widget);
    widget->setParent(this);
    _nID = id;
}
