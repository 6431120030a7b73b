#pragma once

#include "kit/CBoxDialog.h"

#include <cstdint>

class CMotionDetectArea;

// The motion region of a channel drawn over its picture. The dialog's masks are its only result: the
// grid is rebuilt from them at every opening and written back only on OK.
class CAreaSelect : public CBoxDialog
{
    Q_OBJECT
public:
    static constexpr int kMaskRows = 32;

    explicit CAreaSelect(QWidget* parent);

    // Without masks the grid size is kept and the region emptied.
    void setAreaSelectInfo(int rows, int columns, const uint32_t* masks);
    void getAreaSelectInfo(uint32_t* masks) const;
    void setBackImg(const QString& path);
    void ShowInformation();
    CMotionDetectArea* area() const { return _motionDetectArea; }

public slots:
    void onbtnOK();
    void onbtnCancel();
    void onSelectAll();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void SetRowCol(const uint32_t* masks, int rows, int columns);

    int m_nRow = 0;
    int m_nCol = 0;
    uint32_t m_mRegion[kMaskRows] = {};
    CMotionDetectArea* _motionDetectArea;
};
