#include "devconfig/network/CNetARSPConfig.h"

#include <FixedText.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

namespace {
// The key of an entry the device keeps unused.
const QString kUnused = QStringLiteral("None");
// The key of the platform's own server, listed under a name of its own.
const QString kPlatformKey = QStringLiteral("OLVIP");
} // namespace

CNetARSPConfig::CNetARSPConfig(QWidget* parent) : CEntryPage(parent, "CNetARSPConfig")
{
    init(DeviceConfig_NetARSP, &_config, sizeof(tagOlvar_NetARSPConfigAll));
    addEntries("comboBoxDDNSType", tr("DDNS Type"), "checkBoxEnableDDNS");
    QLineEdit* address = addAddress("lineEditHostIP", tr("Server Address"));
    QLineEdit* port = addNumber("lineEditHostPort", tr("Server Port"), 1, 65535);
    QLineEdit* interval = addEdit("lineEditUpdateInterval", tr("Update Interval"));
    QLineEdit* user = addEdit("lineEditFtpUser", tr("UserName"));
    QLineEdit* password = addPassword("lineEditPassWord", tr("Password"));
    for (QLineEdit* edit : {user, password})
        edit->setMaxLength(63);
    follow({address, port, interval, user, password});
    for (int i = 0; i < kEntries; ++i) {
        tagOlvar_NetARSPConfig& entry = _config->vNetARSPConfigAll[i];
        CFieldTable& table = m_tables[std::size_t(i)];
        table.add(m_enable, entry.bEnable);
        table.add(address, entry.Server.ServerName);
        table.add(port, entry.Server.Port);
        table.add(interval, entry.iInterval);
        table.add(user, entry.Server.UserName);
        table.add(password, entry.Server.Password);
    }
}

QList<CEntryPage::Item> CNetARSPConfig::items() const
{
    QList<Item> list;
    for (int i = 0; i < kEntries; ++i) {
        const QString key = ReadFixedText(_config->vNetARSPConfigAll[i].sARSPKey);
        if (key == kUnused)
            continue;
        list.append({key == kPlatformKey ? tr("IPServer") : key, i});
    }
    return list;
}
