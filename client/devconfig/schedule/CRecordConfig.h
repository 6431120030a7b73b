#pragma once

#include "devconfig/CConfigPage.h"
#include "devconfig/schedule/CScheduleConfigBase.h"

class QLineEdit;

// How a channel records on the device: mode, weekly schedule, file length, pre-record and storage.
class CRecordConfig : public CConfigPage<DeviceConfig_RecordConfig, CScheduleConfigBase>
{
    Q_OBJECT
public:
    explicit CRecordConfig(QWidget* parent);

public slots:
    void onUpdateConfig(int type, long device, int channel, char* config, int ok) override;
    void onSaveConfig() override;

protected:
    bool checkInput() override;

private:
    QLineEdit* lineEditRecordLen;
    QLineEdit* lineEditPreRecord;
    QCheckBox* checkBoxEnableReduce;
    QCheckBox* checkBoxEnableSD;
    QCheckBox* checkBoxEnableUSB;
};
