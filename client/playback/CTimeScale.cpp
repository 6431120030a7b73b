#include "playback/CTimeScale.h"

#include <cmath>

namespace {
// Twelve label steps span the drawable width.
constexpr double kLabelSteps = 12;
// The cursor and span edges sit this many pixels left of the exact position, under the label's tick.
constexpr double kPixelBias = 3;
} // namespace

CTimeScale::CTimeScale()
{
    m_startTime = QDateTime(QDate::currentDate(), QTime(12, 0, 0));
    m_midTime = m_startTime;
    updateData();
}

void CTimeScale::resize(int widgetWidth, double margin)
{
    m_margin = margin;
    m_nWidth = widgetWidth - 2 * margin;
    updateData();
}

void CTimeScale::setDate(const QDate& date)
{
    m_startTime.setDate(date);
    m_midTime.setDate(date);
}

void CTimeScale::updateData()
{
    m_midPos = std::floor(m_nWidth * 0.5 + 0.5);
    m_space = int(std::trunc(m_nWidth / kLabelSteps + 0.5));
    // A widget not laid out yet has no width; one pixel then stands for the whole range.
    m_pix_time = m_nRange / (m_nWidth > 0 ? m_nWidth : 1);
}

double CTimeScale::getCheckTime(double distance) const
{
    if (distance == 0 || m_space == 0)
        return 0;
    const double k = std::floor(distance / m_space);
    return k * m_nUnitTime - k * m_pix_time * m_space;
}

int CTimeScale::timeToPixel(QDateTime t) const
{
    if (!t.isValid())
        t.setDate(m_midTime.date());
    const double s = double(m_midTime.secsTo(t));
    return int(std::trunc(s / m_pix_time + m_midPos + m_margin - kPixelBias));
}

QDateTime CTimeScale::pixelToTime(int x) const
{
    const double d = x - m_midPos - m_offset - m_margin + 1;
    return m_startTime.addSecs(qint64(std::trunc(m_pix_time * d + getCheckTime(d))));
}

void CTimeScale::pan(double dx)
{
    m_offset = int(std::trunc(m_offset + dx));
    m_nCheckTime = getCheckTime(m_offset);
    m_midTime = m_startTime.addSecs(qint64(std::trunc(-m_offset * m_pix_time - m_nCheckTime)));
}

bool CTimeScale::doubleRange()
{
    if (m_nRange >= kFullRange)
        return false;
    m_nRange *= 2;
    m_nUnitTime *= 2;
    updateData();
    m_offset /= 2;
    return true;
}

bool CTimeScale::halfRange()
{
    if (m_nRange <= kMinRange)
        return false;
    m_nRange /= 2;
    m_nUnitTime /= 2;
    updateData();
    m_offset *= 2;
    return true;
}
