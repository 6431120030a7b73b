#pragma once

#include <QWidget>

// The hour ruler over the week rows, on the rows' horizontal scale.
class CHevloPeriodTextWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CHevloPeriodTextWidget(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_nTimeTextWidth = 12;
    int m_nTimeTextHeight = 12;
    int m_nTimeBeginSpaceX = 6;
    int m_nTimePeriodHeight = 8;
};
