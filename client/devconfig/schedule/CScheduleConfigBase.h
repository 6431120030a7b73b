#pragma once

#include "devconfig/CConfigPageBase.h"

#include <OlvarConfigCommon.h>

#include <QList>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QRadioButton;
class QTimeEdit;
class QToolButton;

// A channel's weekly schedule on the device: the mode, six sections a day of which four can be edited,
// and three kinds per section. The record and snapshot pages add their own rows above the week.
class CScheduleConfigBase : public CConfigPageBase
{
    Q_OBJECT
public:
    QComboBox* weekSelector() const { return comboBoxWeek; }
    QTimeEdit* beginEdit(int section) const { return allBeginQTimeBoxs.at(section); }
    QTimeEdit* endEdit(int section) const { return allEndQTimeBoxs.at(section); }
    // Box 0 General, 1 Detect, 2 Alarm of the section.
    QCheckBox* typeBox(int section, int kind) const { return allCheckboxs.at(section * 3 + kind); }

signals:
    void returnToMainPanel();

public slots:
    void onWeekChanged(int index);
    void onModeChanged();
    void onOK();
    void onApply();
    void onEnableAllControl(bool enable);

protected:
    CScheduleConfigBase(QWidget* parent, const char* objectName);
    // Where a page puts its own rows, between the mode and the week.
    QGridLayout* pageRows() const { return m_pageRows; }
    void bindSchedule(tagOlvar_WorkSheet* sheet, uint32_t (*typeMask)[kOlvarDaySections], int32_t* mode);
    void showAlarmColumn(bool shown);

    // The selector on the day shown (or "All days" when every day is alike), the sections and the mode.
    void loadSchedule();
    void saveSchedule();
    // The page's own checks before the time check.
    virtual bool checkInput() { return true; }
    bool checkTime() const;
    void enableTimeWindow(bool enable);

    QToolButton* toolButtonCancel;

private:
    void showDay(int day);
    // Writes the shown sections into the day; a shown value that is what the day already shows stays as
    // the device gave it.
    void saveWeekInfo(int day, bool endOfDayAsMidnight);
    void enableWeek(bool enable);
    bool checkAndSave();
    // The first day whose used section begins at or after its end in the record; -1 when none.
    int firstDayOutOfOrder() const;

    tagOlvar_WorkSheet* m_sheet = nullptr;
    uint32_t (*m_typeMask)[kOlvarDaySections] = nullptr;
    int32_t* m_mode = nullptr;
    int nLastWeek = 0;
    QGridLayout* m_pageRows;
    QRadioButton* radioButtonAuto;
    QRadioButton* radioButtonManual;
    QRadioButton* radioButtonClosed;
    QLabel* labelWeek;
    QComboBox* comboBoxWeek;
    QLabel* labelGeneral;
    QLabel* labelDetect;
    QLabel* labelAlarm;
    QList<QLabel*> allTimeLabel;
    QList<QCheckBox*> allCheckboxs;
    QList<QTimeEdit*> allBeginQTimeBoxs;
    QList<QTimeEdit*> allEndQTimeBoxs;
    QToolButton* toolButtonApply;
    QToolButton* toolButtonOK;
};
