/*
 * Builds a cell whose title bar is squeezed to zero height, and activates it with notification
 * off.
 */
#include "CPlayViewWidget.h"

CPlayViewWidget::CPlayViewWidget(QWidget* parent, int nWndIndex, int nSysVersion, _WND_TYPE type)
    : CVideoWidget(parent, nWndIndex, nSysVersion, type)
{
    m_TitleWidget->raise();
    m_TitleWidget->setFixedHeight(0);
}

void CPlayViewWidget::OnActive(bool bActive)
{
    CVideoWidget::OnActive(bActive, false);
}
