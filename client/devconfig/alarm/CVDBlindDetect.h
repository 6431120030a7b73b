#pragma once

#include "devconfig/CConfigPage.h"
#include "devconfig/alarm/CDetectPage.h"

// Camera masking detection of the bound channel.
class CVDBlindDetect : public CConfigPage<DeviceConfig_AlarmBlindDetect, CDetectPage>
{
    Q_OBJECT
public:
    explicit CVDBlindDetect(QWidget* parent);

protected:
    Parts parts() override;
};
