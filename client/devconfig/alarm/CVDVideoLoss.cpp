#include "devconfig/alarm/CVDVideoLoss.h"

CVDVideoLoss::CVDVideoLoss(QWidget* parent)
    : CDetectPage(parent, QStringLiteral("CVDVideoLoss"), false, false)
{
    init(DeviceConfig_AlarmVideoLossDetect, &_config, sizeof(tagOlvar_VideoLossDetectConfig));
}

CDetectPage::Parts CVDVideoLoss::parts()
{
    tagOlvar_VideoLoss& v = _config->pVideoLossConfigs;
    return {&v.bEnable, nullptr, &v.hEvent, OffersOf(*_config)};
}
