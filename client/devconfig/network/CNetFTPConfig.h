#pragma once

#include "devconfig/network/CNetPage.h"

struct tagOlvar_FtpServerConfig;

// FTP upload: the server, anonymous or named login, the largest file and the remote folder.
class CNetFTPConfig : public CNetPage
{
    Q_OBJECT
public:
    explicit CNetFTPConfig(QWidget* parent);

protected:
    void loaded() override;

private:
    void enableLogin();

    tagOlvar_FtpServerConfig* _config = nullptr;
    QCheckBox* checkBoxAnonymous;
    QLineEdit* lineEditUserName;
    QLineEdit* lineEditPassword;
};
