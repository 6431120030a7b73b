#pragma once

#include "devconfig/CConfigPage.h"
#include "devconfig/alarm/CDetectPage.h"

// Video loss detection of the bound channel.
class CVDVideoLoss : public CConfigPage<DeviceConfig_AlarmVideoLossDetect, CDetectPage>
{
    Q_OBJECT
public:
    explicit CVDVideoLoss(QWidget* parent);

protected:
    Parts parts() override;
};
