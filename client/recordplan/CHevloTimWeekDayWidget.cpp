/*
 * Paints one weekday as a row of hour cells with coloured bars on top. iniDlg stores the week and
 * asks for a repaint; the paint event then draws cells, bars and grid in that order, so the grid
 * stays visible over the bars. Each step takes its heights from laneTop and uses the same inset
 * and 24 hour scale.
 */
#include "recordplan/CHevloTimWeekDayWidget.h"

#include "kit/CStyleManager.h"

#include <QPainter>

namespace {
constexpr int kHevloTimWeekDayWidgetSecondsPerDay = 86400;
constexpr int kLanes = 3;
const QColor kGridLine(240, 240, 240);

struct Lane
{
    int bit;
    int color;
};
// The position in this table is the lane number, counted from the top.
const Lane kLaneOf[kLanes] = {{HevloRecord_Regular, Color_RecordRegular},
                              {HevloRecord_Motion, Color_RecordMotion},
                              {HevloRecord_Alarm, Color_RecordIOAlarm}};
} // namespace

CHevloTimWeekDayWidget::CHevloTimWeekDayWidget(int weekDay, QWidget* parent)
    : QWidget(parent), m_nWeekDay(weekDay)
{
    setObjectName(QStringLiteral("CHevloTimWeekDayWidget"));
}

int CHevloTimWeekDayWidget::iniDlg(const Olvar_HevloTime* plan)
{
    m_hevloTime = *plan;
    update();
    return 1;
}

void CHevloTimWeekDayWidget::paintEvent(QPaintEvent*)
{
    updateWidget();
}

// Centres the lanes in the height left over: a row 42 pixels high leaves none, so they start at 0,
// 14 and 28. Passing kLanes gives the bottom edge, which the grid needs.
int CHevloTimWeekDayWidget::laneTop(int lane) const
{
    const int margin =
        std::max(0, (height() - kLanes * m_nTimeItemHeight - m_nTimePeriodHeight - m_nTimeTextHeight) / 2);
    return m_nTimeTextHeight + m_nTimePeriodHeight + margin + lane * m_nTimeItemHeight;
}

// Multiplies before dividing to keep the fraction. At width 492 the span is 480, so 21600 to 43200
// seconds covers columns 126 to 245, and a period starting at 43200 begins at 246 without overlap.
QPair<int, int> CHevloTimWeekDayWidget::barColumns(int width, int start, int end)
{
    constexpr int begin = 6;
    const int span = width - 2 * begin;
    return {begin + span * start / kHevloTimWeekDayWidgetSecondsPerDay,
            begin + span * end / kHevloTimWeekDayWidgetSecondsPerDay - 1};
}

int CHevloTimWeekDayWidget::updateWidget()
{
    QPainter p(this);
    paintPeriodTimeBackgroud(p, 0, 24);
    if (m_nWeekDay >= 0 && m_nWeekDay < kDaysPerWeek) {
        for (const Olvar_HevloTimeInfo_Day& period : m_hevloTime.stRecordPanInfo[m_nWeekDay].stHevloInfoDay) {
            for (int lane = 0; lane < kLanes; ++lane) {
                if (period.nRecordType & kLaneOf[lane].bit)
                    paintPeriodTimeByType(p, lane, period.nStartTime, period.nEndTime);
            }
        }
    }
    paintTimeLine(p);
    return 1;
}

void CHevloTimWeekDayWidget::paintPeriodTimeBackgroud(QPainter& p, int from, int to)
{
    const int b = m_nTimeBeginSpaceX;
    const int span = width() - 2 * b;
    const QColor back = CStyleManager::color(Color_HevloTimeWeekDayBack);
    for (int lane = 0; lane < kLanes; ++lane) {
        for (int c = from; c < to; ++c) {
            // The cell stops a pixel short of the hour lines on either side.
            const int left = b + span * c / 24 + 1;
            const int right = b + span * (c + 1) / 24 - 1;
            p.fillRect(
                QRect(QPoint(left, laneTop(lane) + 1), QPoint(right, laneTop(lane) + m_nTimeItemHeight - 1)),
                back);
        }
    }
}

void CHevloTimWeekDayWidget::paintPeriodTimeByType(QPainter& p, int lane, int start, int end)
{
    // A period that ends before it starts paints nothing.
    const QPair<int, int> columns = barColumns(width(), start, end);
    // Equal start and end also stop here, since the last column then falls one before the first.
    if (columns.second < columns.first)
        return;
    p.fillRect(QRect(QPoint(columns.first, laneTop(lane) + 1),
                     QPoint(columns.second, laneTop(lane) + m_nTimeItemHeight - 1)),
               CStyleManager::color(kLaneOf[lane].color));
}

void CHevloTimWeekDayWidget::paintTimeLine(QPainter& p)
{
    const int b = m_nTimeBeginSpaceX;
    const int span = width() - 2 * b;
    p.setPen(kGridLine);
    for (int i = 0; i <= kLanes; ++i)
        p.drawLine(b, laneTop(i), b + span, laneTop(i));
    for (int h = 0; h <= 24; ++h)
        p.drawLine(b + span * h / 24, laneTop(0), b + span * h / 24, laneTop(kLanes));
}
