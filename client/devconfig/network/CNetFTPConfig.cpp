#include "devconfig/network/CNetFTPConfig.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

CNetFTPConfig::CNetFTPConfig(QWidget* parent) : CNetPage(parent, "CNetFTPConfig")
{
    init(DeviceConfig_NetFTP, &_config, sizeof(tagOlvar_FtpServerConfig));
    QCheckBox* enable = addEnable();
    QLineEdit* address = addEdit("lineEditServerAddr", tr("Server Address"));
    QLineEdit* port = addNumber("lineEditServerPort", tr("Server Port"), 1, 65535);
    checkBoxAnonymous = addCheck("checkBoxAnonymous", tr("Anonymous"));
    lineEditUserName = addEdit("lineEditUserName", tr("User Name"));
    lineEditPassword = addPassword("lineEditPassword", tr("Password"));
    QLineEdit* maxLength = addNumber("lineEditMaxFileLen", tr("Max File Length"), 1, 65535);
    maxLength->setMaxLength(5);
    addBeside(new QLabel(tr("MB"), this));
    QLineEdit* folder = addEdit("lineEditRemotePath", tr("Remote Path"));
    follow({address, port, checkBoxAnonymous, maxLength, folder});
    m_fields.add(enable, _config->bEnable);
    m_fields.add(address, WholeText(_config->Server.ServerName));
    m_fields.add(port, _config->Server.Port);
    m_fields.add(checkBoxAnonymous, _config->Server.Anonymity);
    m_fields.add(lineEditUserName, WholeText(_config->Server.UserName));
    m_fields.add(lineEditPassword, WholeText(_config->Server.Password));
    m_fields.add(maxLength, _config->iMaxFileLen);
    m_fields.add(folder, WholeText(_config->cRemoteDir));
    connect(enable, &QCheckBox::stateChanged, this, &CNetFTPConfig::enableLogin);
    connect(checkBoxAnonymous, &QCheckBox::stateChanged, this, &CNetFTPConfig::enableLogin);
}

void CNetFTPConfig::loaded()
{
    enableLogin();
}

void CNetFTPConfig::enableLogin()
{
    // An anonymous login keeps the account's texts, but they are not the operator's to edit then.
    const bool named = m_enable->isChecked() && !checkBoxAnonymous->isChecked();
    lineEditUserName->setEnabled(named);
    lineEditPassword->setEnabled(named);
}
