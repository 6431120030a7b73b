#include "devconfig/network/CNetSPVMNConfig.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

CNetSPVMNConfig::CNetSPVMNConfig(QWidget* parent) : CNetPage(parent, "CNetSPVMNConfig")
{
    init(DeviceConfig_NetSPVMN, &_config, sizeof(tagOlvar_ASB_NET_VSP_Config));
    addWidgetRow(new QLabel(QString(80, QLatin1Char('-')), this));
    addCheck("checkBoxEnable", tr("Enable"));
    const struct
    {
        const char* name;
        const char* label;
    } rows[] = {
        {"lineEditSerSerialNo", QT_TR_NOOP("SerSerialNo")},
        {"lineEditSerDNS", QT_TR_NOOP("SerDNS")},
        {"lineEditSerIP", QT_TR_NOOP("SerIP")},
        {"lineEditSerPort", QT_TR_NOOP("SerPort")},
        {"lineEditDevNo", QT_TR_NOOP("DevNo")},
        {"lineEditRegPasswd", QT_TR_NOOP("RegPasswd")},
        {"lineEditLocalSer", QT_TR_NOOP("LocalSer")},
        {"lineEdit_9", QT_TR_NOOP("RegEffect")},
        {"lineEditHeartBeat", QT_TR_NOOP("HeartBeat")},
    };
    for (const auto& r : rows)
        addEdit(r.name, tr(r.label));
    findChild<QLineEdit*>(QStringLiteral("lineEditRegPasswd"))->setEchoMode(QLineEdit::Password);
    addCombo("comboBoxChannel", tr("Channel"));
    addEdit("lineEditChanSerialNo", tr("ChanSerialNo"));
    addEdit("lineEditChannelAlarmLevel", tr("AlarmLevel"));
    addCombo("comboBoxAlarm", tr("Alarm"));
    addEdit("lineEditAlarmSerialNo", tr("AlarmSerialNo"));
    addEdit("lineEditAlarmLevel", tr("AlarmLevel"));
}
