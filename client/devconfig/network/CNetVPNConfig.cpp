/*
 * Edits the VPN account and server of the device. The constructor binds the controls to the
 * record, prepare shows the rows that suit the kind of VPN, and loaded fills in the address that
 * no binding covers.
 */
#include "devconfig/network/CNetVPNConfig.h"

#include <QCheckBox>
#include <QLineEdit>

CNetVPNConfig::CNetVPNConfig(QWidget* parent) : CConfigPage(parent, "CNetVPNConfig")
{
    tagOlvar_NetVPNCfg& vpn = record().stVpnCfg;
    QCheckBox* enable = addEnable();
    QLineEdit* user = addEdit("lineEditUserName", tr("User Name"));
    QLineEdit* password = addPassword("lineEditPassword", tr("Password"));
    lineEditServerName = addEdit("lineEditServerName", tr("Server Name"));
    lineEditHostIP = addAddress("lineEditHostIP", tr("IP"));
    lineEditIPAddress = addEdit("lineEditIPAddress", tr("Address"));
    lineEditIPAddress->setReadOnly(true);
    lineEditPort = addEdit("lineEditPort", tr("Port"));
    // One limit, the size of UserName less its terminating zero, serves all three edits.
    for (QLineEdit* edit : {user, password, lineEditServerName})
        edit->setMaxLength(int(sizeof vpn.UserName) - 1);
    follow({user, password, lineEditHostIP});
    m_fields.add(enable, vpn.Enable);
    m_fields.add(user, vpn.UserName);
    m_fields.add(password, vpn.Password);
    m_fields.add(lineEditServerName, vpn.ServerName);
    m_fields.add(lineEditHostIP, vpn.ServiceIp);
    m_fields.add(lineEditPort, vpn.port);
}

void CNetVPNConfig::prepare()
{
    // The kind of VPN decides how the server is given; the page never changes it.
    const bool openVpn = record().bOpenVPN != 0;
    // The server is given in one way at a time: bOpenVPN 0 shows the IP row, any other value the
    // name and port rows.
    setRowVisible(lineEditHostIP, !openVpn);
    setRowVisible(lineEditServerName, openVpn);
    setRowVisible(lineEditPort, openVpn);
}

void CNetVPNConfig::loaded()
{
    lineEditIPAddress->setText(Ipv4Text(record().stVpnCfg.addr));
    lineEditPort->setEnabled(false);
}
