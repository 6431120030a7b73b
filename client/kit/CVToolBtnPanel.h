#pragma once

#include <QWidget>

class QToolButton;

// The strip of small buttons under a video grid: one button per split count and, unless split-only,
// maximise, save view and tour. It only reports clicks; its owner decides what they do.
class CVToolBtnPanel : public QWidget
{
    Q_OBJECT
public:
    enum Function
    {
        Function_Maximize = 0,
        Function_SaveView = 1,
        Function_Tour = 2
    };

    CVToolBtnPanel(const int* modes, int count, QWidget* parent, bool splitOnly);

    QToolButton* tourButton() const { return _btnTour; }

signals:
    void changeWindowMode(int count);
    void triggerFunction(int code);
    void updateTourStatus(bool touring);
    void updateRecordStatus(bool recording);

public slots:
    void onUpdateTourStatus(bool touring);
    void onUpdateRecordStatus(bool recording);

private:
    QToolButton* _btnTour = nullptr;
    QToolButton* _btnRecordAll = nullptr;
};
