#include "devconfig/alarm/CVDBlindDetect.h"

CVDBlindDetect::CVDBlindDetect(QWidget* parent)
    : CDetectPage(parent, QStringLiteral("CVDBlindDetect"), true, false)
{
    init(DeviceConfig_AlarmBlindDetect, &_config, sizeof(tagOlvar_BlindDetectConfig));
}

CDetectPage::Parts CVDBlindDetect::parts()
{
    tagOlvar_BlindDetect& b = _config->pBlindConfigs;
    return {&b.bEnable, &b.iLevel, &b.hEvent, OffersOf(*_config)};
}
