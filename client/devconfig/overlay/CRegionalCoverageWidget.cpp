/*
 * Paints a frameless widget white and places it on request, leaving other behaviour to the base
 * class, which receives the container rectangle.
 */
#include "devconfig/overlay/CRegionalCoverageWidget.h"

CRegionalCoverageWidget::CRegionalCoverageWidget(const QRect& container, QWidget* parent)
    : CFramelessWidget(container, parent, true)
{
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
}

void CRegionalCoverageWidget::setArea(const QRect& area)
{
    setGeometry(area);
}
