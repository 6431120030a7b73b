/*
 * Binds an FTP upload form to the record. The user name and password depend on two check boxes at
 * once, so enableLogin() sets their state after a load and on each change of either box.
 */
#include "devconfig/network/CNetFTPConfig.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

CNetFTPConfig::CNetFTPConfig(QWidget* parent) : CConfigPage(parent, "CNetFTPConfig")
{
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
    // User name and password are left out, as following Enable alone would open them during an
    // anonymous login.
    follow({address, port, checkBoxAnonymous, maxLength, folder});
    m_fields.add(enable, record().bEnable);
    m_fields.add(address, WholeText(record().Server.ServerName));
    m_fields.add(port, record().Server.Port);
    m_fields.add(checkBoxAnonymous, record().Server.Anonymity);
    m_fields.add(lineEditUserName, WholeText(record().Server.UserName));
    m_fields.add(lineEditPassword, WholeText(record().Server.Password));
    m_fields.add(maxLength, record().iMaxFileLen);
    m_fields.add(folder, WholeText(record().cRemoteDir));
    connect(enable, &QCheckBox::stateChanged, this, &CNetFTPConfig::enableLogin);
    connect(checkBoxAnonymous, &QCheckBox::stateChanged, this, &CNetFTPConfig::enableLogin);
}

void CNetFTPConfig::loaded()
{
    // The boxes emit stateChanged only when their state differs, so a load that leaves them as
    // they were would not run this.
    enableLogin();
}

void CNetFTPConfig::enableLogin()
{
    // An anonymous login keeps the account's texts, but they are not the operator's to edit then.
    const bool named = m_enable->isChecked() && !checkBoxAnonymous->isChecked();
    // Both are open only with Enable set and Anonymous clear.
    lineEditUserName->setEnabled(named);
    lineEditPassword->setEnabled(named);
}
