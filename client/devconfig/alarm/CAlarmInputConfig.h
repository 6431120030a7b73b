#pragma once

#include "devconfig/CConfigPage.h"
#include "devconfig/alarm/CAlarmEventPage.h"

class QCheckBox;
class QLabel;
class QToolButton;

// The alarm input of the bound channel: the device's own input, the input of the camera on that
// digital channel, or either of the two when the channel has both.
class CAlarmInputConfig : public CConfigPage<DeviceConfig_AlarmInput, CAlarmEventPage>
{
    Q_OBJECT
public:
    explicit CAlarmInputConfig(QWidget* parent);

    bool saveConfigInfo(int index);
    void onEnableAllControl(bool enable);

signals:
    void returnToMainPanel();

public slots:
    void onUpdateConfig(int type, long device, int channel, char* config, int ok) override;
    void onSaveConfig() override;
    void onEnableCheckStatusChanged(int state);
    void onAlarmTypeSelected(int index);
    void onOK();
    void onApply();

protected:
    tagOlvar_EventHandler* boundEvent() override;

private:
    static constexpr int kIpcEntries = 64;

    // The entry the alarm type at that index stands for; null when the channel owns none.
    tagOlvar_AlarmIPCCfg* entryOf(int index);
    void fillEntry(tagOlvar_AlarmIPCCfg& entry, bool local, bool showMessageRow);

    bool bHasLocalAlarm = false;
    bool bHasIPCAlarm = false;
    int nNowChannel = 0;
    int nStatusLocalOrIPC = 0;
    QLabel* labelAlarmType;
    QComboBox* comboBoxAlarmType;
    QCheckBox* checkBoxEnable;
    QComboBox* comboBoxType;
    QComboBox* comboBoxMobileMsg;
    QComboBox* comboBoxMultiMedia;
    QLabel* labelMobileMsg;
    QLabel* labelMultiMedia;
    QToolButton* toolButtonCancel;
};
