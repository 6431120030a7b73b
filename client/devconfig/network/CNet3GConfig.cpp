#include "devconfig/network/CNet3GConfig.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

CNet3GConfig::CNet3GConfig(QWidget* parent) : CNetPage(parent, "CNet3GConfig")
{
    init(DeviceConfig_Net3G, &_config, sizeof(tagOlvar_Net3GConfig));
    QCheckBox* enable = addEnable("checkBoxEnableWireless");
    QComboBox* type =
        addCombo("comboBoxWirelessType", tr("Type"),
                 {tr("Auto"), tr("TD-SCDMA"), tr("WCDMA"), tr("CDMA1X"), tr("GPRS"), tr("EVDO")});
    QLineEdit* apn = addEdit("lineEditWirelessAP", tr("AP"));
    QLineEdit* dial = addEdit("lineEditWirelessDialNum", tr("Dial Num"));
    QLineEdit* user = addEdit("lineEditUserName", tr("User Name"));
    QLineEdit* password = addPassword("lineEditPassWord", tr("Password"));
    addWidgetRow(new QLabel(QString(51, QLatin1Char('-')), this));
    QLineEdit* address = addAddress("lineEditIPAddress", tr("IP"));
    follow({type, apn, dial, user, password, address});
    m_fields.add(enable, _config->bEnable);
    m_fields.add(type, _config->iNetType);
    m_fields.add(apn, _config->sAPN);
    m_fields.add(dial, _config->sDialNum);
    m_fields.add(user, _config->sUserName);
    m_fields.add(password, _config->sPassword);
    m_fields.add(address, _config->addr);
}
