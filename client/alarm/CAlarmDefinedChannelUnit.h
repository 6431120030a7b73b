#pragma once

#include <QFrame>

class QCheckBox;
class QLabel;

// One channel row of arming settings: its name, on or off, and armed by day or by night. Hidden until
// its host shows it.
class CAlarmDefinedChannelUnit : public QFrame
{
    Q_OBJECT
public:
    explicit CAlarmDefinedChannelUnit(QWidget* parent);

    void setAlarmTime(bool day);
    void updateDate(int type);
    int type() const { return m_nType; }
    QCheckBox* dayBox() const { return m_ckbDay; }
    QCheckBox* nightBox() const { return m_ckbNight; }

private:
    QLabel* m_lbName;
    QCheckBox* m_ckbEnable;
    QCheckBox* m_ckbDay;
    QCheckBox* m_ckbNight;
    int m_nType = 0;
};
