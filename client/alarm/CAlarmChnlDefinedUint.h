#pragma once

#include "OlvarConfigAlarm.h"
#include "kit/CDrawerBox.h"

#include <QComboBox>
#include <QFrame>
#include <QMap>

class QLabel;

// A choice the mouse wheel never changes, so scrolling the drawer leaves it alone.
class CMyComboBox : public QComboBox
{
    Q_OBJECT
public:
    using QComboBox::QComboBox;

protected:
    void wheelEvent(QWheelEvent* event) override;
};

// "Disarm" or "Arm" for one alarm kind of a channel, bound to that kind's slot of the channel's record.
class CAlarmDefinedUnit : public QFrame
{
    Q_OBJECT
public:
    explicit CAlarmDefinedUnit(int type, QWidget* parent = nullptr);

    static QString convertTypeToString(int type);
    void setConfig(Olvar_ArmConfig* config);
    void updateDefined(int index);
    QComboBox* comboBox() const { return m_comboBox; }
    QString label() const;

public slots:
    void onCmbCurrentChanged(int index);

private:
    QLabel* m_label;
    QComboBox* m_comboBox;
    Olvar_ArmConfig* m_armConfig = nullptr;
    int m_nType;
};

// One channel of the arming drawer; holds the channel's arming record as the engine gave it.
class CAlarmChnlDefinedUint : public CDrawerBoxItem
{
    Q_OBJECT
public:
    CAlarmChnlDefinedUint(int deviceId, int channelType, int channel);

    bool saveConfig();
    Olvar_AlarmArmConfig* getAlarmArmConfig() { return &m_alarmArmConfig; }
    int deviceId() const { return m_nDeviceID; }
    int channelType() const { return m_nChannelType; }
    int channel() const { return m_nChannel; }
    QMap<int, CAlarmDefinedUnit*> units() const { return m_units; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QMap<int, CAlarmDefinedUnit*> m_units;
    int m_nDeviceID;
    int m_nChannelType;
    int m_nChannel;
    Olvar_AlarmArmConfig m_alarmArmConfig;
};
