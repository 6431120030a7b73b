#pragma once

#include "devconfig/CConfigPage.h"
#include "devconfig/network/CNetPage.h"

class QPushButton;

// Mail sending: the SMTP server and login, sender, one recipient and subject, and a test mail sent
// by the device with the settings as shown.
class CNetEmailConfig : public CConfigPage<DeviceConfig_NetEmail, CNetPage>
{
    Q_OBJECT
public:
    explicit CNetEmailConfig(QWidget* parent);

public slots:
    void onbtnTest();
    void onUpdateNetEmailTestResult(long device, int channel, int result);

protected:
    void prepare() override;
    void loaded() override;

private:
    int32_t _lDeviceID = 0;
    int32_t _nChannel = 0;
    QPushButton* pushButtonTest;
    QLabel* labelStatus;
    QLineEdit* lineEditRecipient;
};
