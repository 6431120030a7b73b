#pragma once

#include "OlvarClientRecords.h"

#include <QWidget>

class QPainter;

// One weekday of a record plan channel's week: its six periods as bars in three lanes (normal,
// motion, alarm) over the hour cells.
class CHevloTimWeekDayWidget : public QWidget
{
    Q_OBJECT
public:
    CHevloTimWeekDayWidget(int weekDay, QWidget* parent = nullptr);

    int iniDlg(const Olvar_HevloTime* plan);
    // The first and last pixel column of a bar from start to end seconds in a row this wide.
    static QPair<int, int> barColumns(int width, int start, int end);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int updateWidget();
    void paintPeriodTimeBackgroud(QPainter& p, int from, int to);
    void paintPeriodTimeByType(QPainter& p, int lane, int start, int end);
    void paintTimeLine(QPainter& p);
    int laneTop(int lane) const;

    int m_nWeekDay;
    int m_nTimeTextHeight = 0;
    int m_nTimeBeginSpaceX = 6;
    int m_nTimePeriodHeight = 0;
    int m_nTimeItemHeight = 14;
    Olvar_HevloTime m_hevloTime{};
};
