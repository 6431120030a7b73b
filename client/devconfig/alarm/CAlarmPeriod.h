#pragma once

#include "kit/CBoxDialog.h"
#include "kit/CFieldRanges.h"

#include <OlvarConfigTypes.h>

#include <QList>

class QCheckBox;
class QComboBox;
class QLineEdit;

// The week schedule of an alarm linkage: one day's time sections at a time (or all days at once)
// and the whole week drawn as a time line. Sections 5 and 6 are kept but never shown.
class CAlarmPeriod : public CBoxDialog
{
    Q_OBJECT
public:
    explicit CAlarmPeriod(QWidget* parent);

    // A null schedule opens with every section off.
    void setTimePeriod(const tagOlvar_WorkSheet* schedule);
    const tagOlvar_WorkSheet& timePeriod() const { return m_work; }
    // Every shown section whose box is ticked ends at or after its begin.
    bool CheckTime() const;

signals:
    void getAlarmPeriod();

public slots:
    void onbtnOK();
    void onbtnCancel();
    void onWeekChanged(int day);
    void onTimeChanged(const QString& text);
    void onTimeStateChanged(int state);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static constexpr int kDays = 7;
    static constexpr int kSections = 6;
    static constexpr int kAllDays = 7;

    void showDay(int day);
    void normaliseEdits();
    void writeRows();
    QList<int> daysShown() const;
    void paintTimeLine();
    // The first day with a ticked shown section that ends before it begins; -1 when none.
    int firstDayOutOfOrder() const;

    tagOlvar_WorkSheet m_work{};
    tagOlvar_WorkSheet m_loaded{};
    QComboBox* comboBoxWeek;
    QList<QCheckBox*> m_checks;
    // Four per section: begin hour, begin minute, end hour, end minute.
    QList<QLineEdit*> m_edits;
    CFieldRanges m_ranges;
    QWidget* widgetTimeLine;
    bool m_loading = false;
    int m_shownDay = -1;
};
