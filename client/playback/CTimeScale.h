#pragma once

#include <QDateTime>

// The mapping between a one-day time axis and its pixels: zoom, pan and the snap that makes every
// whole label step worth exactly one label interval although label steps are whole pixels.
class CTimeScale
{
public:
    static constexpr double kFullRange = 86400;
    static constexpr double kMinRange = 5400;

    CTimeScale();

    // The drawable width is the widget width less a margin on each side.
    void resize(int widgetWidth, double margin);
    void setDate(const QDate& date);

    int timeToPixel(QDateTime t) const;
    QDateTime pixelToTime(int x) const;
    // The snap correction, in seconds, of a pixel distance.
    double getCheckTime(double distance) const;
    void pan(double dx);
    // Returns false at the end of the zoom ladder.
    bool doubleRange();
    bool halfRange();

    double width() const { return m_nWidth; }
    double margin() const { return m_margin; }
    int offset() const { return m_offset; }
    double midPos() const { return m_midPos; }
    int space() const { return m_space; }
    double range() const { return m_nRange; }
    double unitTime() const { return m_nUnitTime; }
    double secondsPerPixel() const { return m_pix_time; }
    const QDateTime& startTime() const { return m_startTime; }
    const QDateTime& midTime() const { return m_midTime; }

private:
    void updateData();

    double m_nWidth = 0;
    double m_margin = 0;
    int m_offset = 0;
    double m_midPos = 0;
    int m_space = 0;
    double m_pix_time = 0;
    QDateTime m_startTime;
    QDateTime m_midTime;
    double m_nRange = kFullRange;
    double m_nUnitTime = 7200;
    double m_nCheckTime = 0;
};
