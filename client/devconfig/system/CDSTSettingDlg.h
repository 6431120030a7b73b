#pragma once

#include <OlvarClient.h>
#include <OlvarConfigTypes.h>

#include "kit/CBoxDialog.h"

class QComboBox;
class QDateEdit;
class QRadioButton;
class QTimeEdit;

// When a device's daylight saving time begins and ends: by week of a month or by date, one mode for
// both points. Works on copies of the points.
class CDSTSettingDlg : public CBoxDialog
{
    Q_OBJECT
public:
    explicit CDSTSettingDlg(QWidget* parent);

    void initWithDst(const tagOlvar_DSTPoint* begin, const tagOlvar_DSTPoint* end);
    void getDst(tagOlvar_DSTPoint* begin, tagOlvar_DSTPoint* end) const;

public slots:
    void onSaveConfig();
    void onSelectWeek(bool checked);

private:
    struct Row
    {
        QComboBox* month;
        QComboBox* week;
        QComboBox* weekDay;
        QDateEdit* date;
        QTimeEdit* time;
    };

    Row makeRow(const QString& caption, const QString& suffix);
    void showDates();
    static void collect(const Row& row, bool byWeek, tagOlvar_DSTPoint& point);

    QRadioButton* radioButtonWeek;
    QRadioButton* radioButtonDate;
    Row m_begin;
    Row m_end;
    tagOlvar_DSTPoint _dstPointBegin{};
    tagOlvar_DSTPoint _dstPointEnd{};
};
