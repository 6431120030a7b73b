#include "devconfig/network/CNetAlarmCenterConfig.h"

#include <FixedText.h>

#include <QCheckBox>
#include <QLineEdit>

namespace {
// The key of an entry the device keeps unused.
const QString kUnused = QStringLiteral("NONE");
} // namespace

CNetAlarmCenterConfig::CNetAlarmCenterConfig(QWidget* parent) : CEntryPage(parent, "CNetAlarmCenterConfig")
{
    init(DeviceConfig_NetAlarmCenter, &_config, sizeof(tagOlvar_NetAlarmServerConfigAll));
    addEntries("comboBoxProtoType", tr("Type"), "checkBoxEnableAlarmCenter");
    QLineEdit* address = addAddress("lineEditServerName", tr("Server Address"));
    QLineEdit* port = addNumber("lineEditFtpHostPort", tr("Server Port"), 1, 65535);
    QCheckBox* alarms = addCheck("checkBoxEnableAlarmReport", tr("Alarm Report"));
    QCheckBox* logs = addCheck("checkBoxEnableLogReport", tr("Log Report"));
    follow({address, port, alarms, logs});
    for (int i = 0; i < kEntries; ++i) {
        tagOlvar_NetAlarmCenterConfig& entry = _config->vAlarmServerConfigAll[i];
        CFieldTable& table = m_tables[std::size_t(i)];
        table.add(m_enable, entry.bEnable);
        table.add(address, entry.Server.ServerName);
        table.add(port, entry.Server.Port);
        table.add(alarms, entry.bAlarm);
        table.add(logs, entry.bLog);
    }
}

QList<CEntryPage::Item> CNetAlarmCenterConfig::items() const
{
    QList<Item> list;
    for (int i = 0; i < kEntries; ++i) {
        const QString key = ReadFixedText(_config->vAlarmServerConfigAll[i].sAlarmServerKey);
        if (key != kUnused)
            list.append({key, i});
    }
    return list;
}
