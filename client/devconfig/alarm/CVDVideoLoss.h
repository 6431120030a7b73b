#pragma once

#include "devconfig/alarm/CDetectPage.h"

// Video loss detection of the bound channel.
class CVDVideoLoss : public CDetectPage
{
    Q_OBJECT
public:
    explicit CVDVideoLoss(QWidget* parent);

protected:
    Parts parts() override;

private:
    tagOlvar_VideoLossDetectConfig* _config = nullptr;
};
