/*
 * Builds the form for a platform server's account and binds it to the record; loading, enabling
 * and saving are left to CNetPage. The fields passed to follow() are usable while the enable box
 * is set.
 */
#include "devconfig/network/CNetLocalSDKPlatformConfig.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace {
constexpr int kShortField = 16;
} // namespace

CNetLocalSDKPlatformConfig::CNetLocalSDKPlatformConfig(QWidget* parent)
    : CConfigPage(parent, "CNetLocalSDKPlatformConfig")
{
    QCheckBox* enable = addEnable();
    // Keep the order of the items: the box is bound with add(), like the time zone list, where the
    // index is what is stored.
    QComboBox* isp = addCombo("comboBoxNetISP", tr("Net ISP"),
                              {tr("ISP_AUTO"), tr("ISP_TELCOM"), tr("ISP_UNIONCOM"), tr("ISP_CNC"),
                               tr("ISP_MOBILE"), tr("ISP_USER")});
    QLineEdit* port = addEdit("lineEditHostPort", tr("Port"));
    QLineEdit* id = addEdit("lineEditID", tr("ID"));
    QLineEdit* user = addEdit("lineEditUserName", tr("User Name"));
    QLineEdit* password = addPassword("lineEditPassWord", tr("Password"));
    QLineEdit* address = addEdit("lineEditIPAddress", tr("IP"));
    QLineEdit* service = addEdit("lineEditNetService", tr("Net Service"));
    // The limit counts characters, so a 17th cannot be typed. Port and address are left out of it.
    for (QLineEdit* edit : {id, user, password, service})
        edit->setMaxLength(kShortField);
    follow({isp, port, id, user, password, address, service});
    m_fields.add(enable, record().Enable);
    m_fields.add(isp, record().nISP);
    m_fields.add(port, record().port);
    m_fields.add(id, record().ID);
    m_fields.add(user, record().sUserName);
    m_fields.add(password, record().sPassword);
    m_fields.add(address, record().HostIP);
    m_fields.add(service, record().sServerName);
}
