#pragma once

#include "devconfig/CConfigPage.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTimeEdit;
class QToolButton;

// The device's clock, time zone, daylight saving, display formats, language, disk-full behaviour,
// video standard and standby time.
class CSystemConfig : public CConfigPage<tagOlvar_GeneralConfig, DeviceConfig_System>
{
    Q_OBJECT
public:
    explicit CSystemConfig(QWidget* parent);

signals:
    void returnToMainPanel();

public slots:
    void onUpdateConfig(int type, long device, int channel, char* config, int ok) override;
    void onSaveConfig() override;
    void onApply();
    void onOK();
    void onBtnDstSetting();
    void onEnableDst(int state);
    void onEnableAllControl(bool enable);

private:
    QLabel* labelTimeZone;
    QComboBox* comboBoxTimeZone;
    QDateEdit* dateEditDate;
    QTimeEdit* timeEditTime;
    QCheckBox* checkBoxDST;
    QToolButton* toolButtonDSTSetting;
    QComboBox* comboBoxDateFormat;
    QComboBox* comboBoxDateSeparator;
    QComboBox* comboBoxTimeFormat;
    QComboBox* comboBoxLanguage;
    QComboBox* comboBoxOprWhenDiskFull;
    QComboBox* comboBoxVideoStandard;
    QLineEdit* lineEditStandbyTime;
    QToolButton* toolButtonApply;
    QToolButton* toolButtonOK;
    QToolButton* toolButtonCancel;
};
