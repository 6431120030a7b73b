#pragma once

#include "devconfig/CConfigPage.h"
#include "devconfig/network/CNetPage.h"

// The PMS service on or off; it also carries the command that clears the device's phone count.
class CNetPMSConfig : public CConfigPage<DeviceConfig_NetPMS, CNetPage>
{
    Q_OBJECT
public:
    explicit CNetPMSConfig(QWidget* parent);

signals:
    void emitclearPhoneInfoNum(int type, char* config, int size);

public slots:
    void onbtnClear();
    void onUpdateNetPMSClearPhoneInfoNum(int result);

private:
    // The clear command's record, kept until the engine has sent it.
    tagOlvar_PhoneInfoNum m_clear{};
    QLabel* labelMaxSub;
};
