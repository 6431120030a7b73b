#pragma once

#include "devconfig/CConfigPage.h"
#include "devconfig/schedule/CScheduleConfigBase.h"

class QLineEdit;

// How a channel takes snapshots on the device: mode, weekly schedule and pictures before an event.
class CSnapConfig : public CConfigPage<DeviceConfig_SnapConfig, CScheduleConfigBase>
{
    Q_OBJECT
public:
    explicit CSnapConfig(QWidget* parent);

public slots:
    void onUpdateConfig(int type, long device, int channel, char* config, int ok) override;
    void onSaveConfig() override;
    void onPrePictureChanged(const QString& text);

private:
    QLineEdit* lineEditPreRecord;
};
