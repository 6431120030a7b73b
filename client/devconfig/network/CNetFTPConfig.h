#pragma once

#include "devconfig/CConfigPage.h"
#include "devconfig/network/CNetPage.h"

// FTP upload: the server, anonymous or named login, the largest file and the remote folder.
class CNetFTPConfig : public CConfigPage<DeviceConfig_NetFTP, CNetPage>
{
    Q_OBJECT
public:
    explicit CNetFTPConfig(QWidget* parent);

protected:
    void loaded() override;

private:
    void enableLogin();

    QCheckBox* checkBoxAnonymous;
    QLineEdit* lineEditUserName;
    QLineEdit* lineEditPassword;
};
