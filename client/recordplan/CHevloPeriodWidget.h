/*
 * Keeps the editors of each period in parallel lists, beside the weekday boxes that choose where
 * the edited day is copied. A caller constructs the dialog with a week, runs it and calls getInfo
 * once it was accepted. The widgets are children of the dialog, so pointers taken from the
 * accessors end with it.
 */
#pragma once

#include "OlvarClientRecords.h"
#include "kit/CBoxDialog.h"

#include <QList>

class QCheckBox;
class QTimeEdit;
class QToolButton;

// "Record Plan Time": the six periods of one weekday of a channel's week, copied on OK to the ticked
// weekdays. Works on its own copy of the plan.
class CHevloPeriodWidget : public CBoxDialog
{
    Q_OBJECT
public:
    CHevloPeriodWidget(const Olvar_HevloTime* plan, int weekDay, QWidget* parent = nullptr);

    // Returns 1 in each case, so the result does not tell whether OK was pressed.
    int getInfo(Olvar_HevloTime* plan) const;
    void iniDlg();
    void onSaveInfo();

    const QList<QTimeEdit*>& startEdits() const { return m_StartTimeEditList; }
    const QList<QTimeEdit*>& endEdits() const { return m_EndTimeEditList; }
    const QList<QCheckBox*>& normalBoxes() const { return m_checkBoxNormalList; }
    const QList<QCheckBox*>& motionBoxes() const { return m_checkBoxMotionList; }
    const QList<QCheckBox*>& alarmBoxes() const { return m_checkBoxAlarmList; }
    const QList<QCheckBox*>& weekDayBoxes() const { return m_checkBoxWeekDayList; }
    QCheckBox* allWeekBox() const { return m_checkBoxAllWeek; }
    QToolButton* okButton() const { return m_toolButtonOK; }
    QToolButton* cancelButton() const { return m_toolButtonCancel; }

public slots:
    void onBtnOK();
    void onBtnCancel();
    void onSelectAllWeek(int state);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QList<QTimeEdit*> m_StartTimeEditList;
    QList<QTimeEdit*> m_EndTimeEditList;
    QList<QCheckBox*> m_checkBoxNormalList;
    QList<QCheckBox*> m_checkBoxMotionList;
    QList<QCheckBox*> m_checkBoxAlarmList;
    QList<QCheckBox*> m_checkBoxWeekDayList;
    QCheckBox* m_checkBoxAllWeek;
    QToolButton* m_toolButtonOK;
    QToolButton* m_toolButtonCancel;
    // Index into stRecordPanInfo, with 0 for Sunday.
    int m_nWeekDay;
    // Changed after construction only by onSaveInfo.
    Olvar_HevloTime m_hevloTime;
};
