/*
 * Builds the time server form and binds it to the record, leaving load and save to CNetPage.
 * Address, port and interval are checked on save, and all the fields but the enable box follow
 * that box.
 */
#include "devconfig/network/CNetNTPConfig.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {
// East of Greenwich first, then west; the index is what the device stores.
const char* const kZones[] = {
    "GMT+00:00", "GMT+01:00", "GMT+02:00", "GMT+03:00", "GMT+03:30", "GMT+04:00", "GMT+04:30",
    "GMT+05:00", "GMT+05:30", "GMT+05:45", "GMT+06:00", "GMT+06:30", "GMT+07:00", "GMT+08:00",
    "GMT+09:00", "GMT+09:30", "GMT+10:00", "GMT+11:00", "GMT+12:00", "GMT+13:00", "GMT-01:00",
    "GMT-02:00", "GMT-03:00", "GMT-03:30", "GMT-04:00", "GMT-05:00", "GMT-06:00", "GMT-07:00",
    "GMT-08:00", "GMT-09:00", "GMT-10:00", "GMT-11:00", "GMT-12:00",
};
} // namespace

CNetNTPConfig::CNetNTPConfig(QWidget* parent) : CConfigPage(parent, "CNetNTPConfig")
{
    QCheckBox* enable = addEnable("checkBoxEnableNtp");
    QLineEdit* address = addHost("lineEditHostIP", tr("Address"), kServerNameLength);
    QLineEdit* port = addNumber("lineEditHostPort", tr("Port"), 1, 65535);
    QStringList zones;
    // Translation changes the shown text but not the position, which is the stored value:
    // GMT+08:00 is 13 and GMT-01:00 is 20. A zone inserted in the middle would shift the meaning
    // of those after it.
    for (const char* zone : kZones)
        zones << tr(zone);
    QComboBox* zone = addCombo("comboBoxTimeZone", tr("Time Zone"), zones);
    QLineEdit* interval = addNumber("lineEditUpdateInterval", tr("Update Interval"), 1, 99999);
    // The unit belongs to the interval, so this must directly follow its row.
    addBeside(new QLabel(tr("Min"), this));
    follow({address, port, zone, interval});
    m_fields.add(enable, record().Enable);
    m_fields.add(address, record().Server.ServerName);
    m_fields.add(port, record().Server.Port);
    m_fields.add(zone, record().TimeZone);
    m_fields.add(interval, record().UpdatePeriod);
}
