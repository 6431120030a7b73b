#pragma once

#include "devconfig/network/CNetPage.h"

struct tagOlvar_NetworkConfig;

// The device's RTSP server: on or off and its port, checked against the other ports of its record.
class CNetRTSPConfig : public CNetPage
{
    Q_OBJECT
public:
    explicit CNetRTSPConfig(QWidget* parent);

protected:
    bool accept() override;

private:
    tagOlvar_NetworkConfig* _config = nullptr;
};
