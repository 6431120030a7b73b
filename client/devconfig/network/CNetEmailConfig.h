#pragma once

#include "devconfig/network/CNetPage.h"

struct tagOlvar_NetEmailConfig;
class QPushButton;

// Mail sending: the SMTP server and login, sender, one recipient and subject, and a test mail sent
// by the device with the settings as shown.
class CNetEmailConfig : public CNetPage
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
    tagOlvar_NetEmailConfig* _config = nullptr;
    int32_t _lDeviceID = 0;
    int32_t _nChannel = 0;
    QPushButton* pushButtonTest;
    QLabel* labelStatus;
    QLineEdit* lineEditRecipient;
};
