#pragma once

#include "CVideoWidget.h"

class QToolButton;

// A tour editor cell: a close button, shown while the cell is the active one.
class CTourViewWidget : public CVideoWidget
{
    Q_OBJECT
public:
    CTourViewWidget(QWidget* parent, int nWndIndex, int nSysVersion, _WND_TYPE type);

    QToolButton* stopButton() const { return m_btnStop; }

public slots:
    void slot_onStopClick();
    void OnActive(bool bActive, bool bNotify) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QToolButton* m_btnStop;
};
