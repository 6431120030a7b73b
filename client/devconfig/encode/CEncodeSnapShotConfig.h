#pragma once

#include "devconfig/CConfigPage.h"

// The snapshot encoding of a device's first channel: resolution, quality and interval.
class CEncodeSnapShotConfig
    : public CConfigPage<tagOlvar_EncodeMediaConfig, DeviceConfig_EncodeConfigSnapshot>
{
    Q_OBJECT
public:
    explicit CEncodeSnapShotConfig(QWidget* parent);

public slots:
    void onUpdateConfig(int type, long device, int channel, char* config, int ok) override;
    void onSaveConfig() override;
    void onEnableAllControl(bool enable);

private:
    tagOlvar_MEDIA_FORMAT& snapFormat();

    QComboBox* comboBoxResolution;
    QComboBox* comboBoxQuality;
    QComboBox* comboBoxInterval;
};
