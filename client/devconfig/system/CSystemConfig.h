/*
 * Declares the system settings page: its overrides carry values between the record and the
 * widgets, and its slots answer the buttons.
 */
#pragma once

#include "devconfig/CConfigPage.h"
#include "devconfig/network/CNetPage.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTimeEdit;
class QToolButton;

// The device's clock, time zone, daylight saving, display formats, language, disk-full behaviour,
// video standard and standby time.
class CSystemConfig : public CConfigPage<DeviceConfig_System, CNetPage>
{
    Q_OBJECT
public:
    explicit CSystemConfig(QWidget* parent);

signals:
    // Sent by Cancel directly, and by OK once the save has passed the range check.
    void returnToMainPanel();

public slots:
    void onApply();
    void onOK();
    void onBtnDstSetting();
    void onEnableDst(int state);

protected:
    void prepare() override;
    void loaded() override;
    void store() override;

private:
    QLabel* labelTimeZone;
    QComboBox* comboBoxTimeZone;
    QDateEdit* dateEditDate;
    QTimeEdit* timeEditTime;
    QCheckBox* checkBoxDST;
    QToolButton* toolButtonDSTSetting;
    // Holds language numbers as item data, since rows vary with the device.
    QComboBox* comboBoxLanguage;
    QComboBox* comboBoxVideoStandard;
};
