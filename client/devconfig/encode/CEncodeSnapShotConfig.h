#pragma once

#include "devconfig/CConfigPage.h"
#include "devconfig/network/CNetPage.h"

// The snapshot encoding of a device's first channel: resolution, quality and interval.
class CEncodeSnapShotConfig : public CConfigPage<DeviceConfig_EncodeConfigSnapshot, CNetPage>
{
    Q_OBJECT
public:
    explicit CEncodeSnapShotConfig(QWidget* parent);

protected:
    void loaded() override;
    void store() override;

private:
    tagOlvar_MEDIA_FORMAT& snapFormat();

    QComboBox* comboBoxResolution;
    QComboBox* comboBoxQuality;
    QComboBox* comboBoxInterval;
};
