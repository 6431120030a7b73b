/*
 * Hands the shared detection page its video loss fields, with a null pointer for the level.
 */
#include "devconfig/alarm/CVDVideoLoss.h"

CVDVideoLoss::CVDVideoLoss(QWidget* parent)
    : CConfigPage(parent, QStringLiteral("CVDVideoLoss"), false, false)
{}

CDetectPage::Parts CVDVideoLoss::parts()
{
    tagOlvar_VideoLoss& v = record().pVideoLossConfigs;
    return {&v.bEnable, nullptr, &v.hEvent, OffersOf(record())};
}
