/*
 * Hands the shared detection page pointers into the blind detection part of its own record.
 */
#include "devconfig/alarm/CVDBlindDetect.h"

CVDBlindDetect::CVDBlindDetect(QWidget* parent)
    : CConfigPage(parent, QStringLiteral("CVDBlindDetect"), true, false)
{}

CDetectPage::Parts CVDBlindDetect::parts()
{
    tagOlvar_BlindDetect& b = record().pBlindConfigs;
    return {&b.bEnable, &b.iLevel, &b.hEvent, OffersOf(record())};
}
