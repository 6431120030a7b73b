#pragma once

#include "CVideoWidget.h"

// A playback or decoder cell: no title bar, the picture fills the cell.
class CPlayViewWidget : public CVideoWidget
{
    Q_OBJECT
public:
    CPlayViewWidget(QWidget* parent, int nWndIndex, int nSysVersion, _WND_TYPE type);

    virtual void OnActive(bool bActive);
    using CVideoWidget::OnActive;

public slots:
    void slot_setBtnCheck(Btn_Type_EX, bool) override {}
};
