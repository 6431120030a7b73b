#pragma once

#include "devconfig/alarm/CDetectPage.h"

// Camera masking detection of the bound channel.
class CVDBlindDetect : public CDetectPage
{
    Q_OBJECT
public:
    explicit CVDBlindDetect(QWidget* parent);

protected:
    Parts parts() override;

private:
    tagOlvar_BlindDetectConfig* _config = nullptr;
};
