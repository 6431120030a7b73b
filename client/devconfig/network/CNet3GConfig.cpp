/*
 * Builds a dial-up form and binds every control of it, apart from the separator, to a field of the
 * record, so the field table's load and save do the rest.
 */
#include "devconfig/network/CNet3GConfig.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

CNet3GConfig::CNet3GConfig(QWidget* parent) : CConfigPage(parent, "CNet3GConfig")
{
    QCheckBox* enable = addEnable("checkBoxEnableWireless");
    // The item index is the value kept in iNetType: Auto is 0, WCDMA 2 and EVDO 5. Reordering the
    // items or inserting one before the end changes what a stored number means.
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
    m_fields.add(enable, record().bEnable);
    m_fields.add(type, record().iNetType);
    m_fields.add(apn, record().sAPN);
    m_fields.add(dial, record().sDialNum);
    m_fields.add(user, record().sUserName);
    m_fields.add(password, record().sPassword);
    m_fields.add(address, record().addr);
}
