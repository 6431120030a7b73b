/*
 * Adds a close button to a video cell's title bar and ties the bar's visibility to the activation.
 * A click first makes the cell active, then reports Btn_Stop_EX with the cell's window handle.
 */
#include "CTourViewWidget.h"

#include <QHBoxLayout>
#include <QToolButton>

CTourViewWidget::CTourViewWidget(QWidget* parent, int nWndIndex, int nSysVersion, _WND_TYPE type)
    : CVideoWidget(parent, nWndIndex, nSysVersion, type), m_btnStop(new QToolButton(m_TitleWidget))
{
    m_btnStop->setMaximumSize(18, 18);
    m_btnStop->setFocusPolicy(Qt::TabFocus);
    m_btnStop->setToolTip(tr("Close"));
    m_btnStop->setIcon(QIcon(":/resources/images/close.png"));
    m_hLayout->addWidget(m_btnStop);
    m_TitleWidget->raise();
    connect(m_btnStop, &QToolButton::clicked, this, &CTourViewWidget::slot_onStopClick);
}

void CTourViewWidget::slot_onStopClick()
{
    emit sig_activWnd(m_hWnd);
    emit sig_OnBtnClick(m_hWnd, Btn_Stop_EX);
}

void CTourViewWidget::OnActive(bool bActive, bool bNotify)
{
    CVideoWidget::OnActive(bActive, bNotify);
    // The close button belongs to the active cell only.
    m_TitleWidget->setVisible(bActive);
}

// The base hides the title bar together with the cell and does not show it again, so it is
// restored here from the activation state.
void CTourViewWidget::showEvent(QShowEvent* event)
{
    CVideoWidget::showEvent(event);
    m_TitleWidget->setVisible(m_bActive);
}
