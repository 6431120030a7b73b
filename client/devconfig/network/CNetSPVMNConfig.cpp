/*
 * Builds the SPVMN page as a plain column of rows, from a dashed rule down to the alarm settings.
 * The constructor is all there is: it connects no signals and keeps no pointers, so a control can
 * be reached later only through its object name.
 */
#include "devconfig/network/CNetSPVMNConfig.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

CNetSPVMNConfig::CNetSPVMNConfig(QWidget* parent) : CConfigPage(parent, "CNetSPVMNConfig")
{
    addWidgetRow(new QLabel(QString(80, QLatin1Char('-')), this));
    addCheck("checkBoxEnable", tr("Enable"));
    const struct
    {
        const char* name;
        const char* label;
    } rows[] = {
        {"lineEditSerSerialNo", QT_TR_NOOP("Server Serial No.")},
        {"lineEditSerDNS", QT_TR_NOOP("Server DNS")},
        {"lineEditSerIP", QT_TR_NOOP("Server IP")},
        {"lineEditSerPort", QT_TR_NOOP("Server Port")},
        {"lineEditDevNo", QT_TR_NOOP("Device No.")},
        {"lineEditRegPasswd", QT_TR_NOOP("Registration Password")},
        {"lineEditLocalSer", QT_TR_NOOP("Local Server")},
        {"lineEdit_9", QT_TR_NOOP("Registration Period")},
        {"lineEditHeartBeat", QT_TR_NOOP("Heartbeat")},
    };
    // The table only marks the labels for translation; tr looks them up here.
    for (const auto& r : rows)
        addEdit(r.name, tr(r.label));
    // This depends on the name matching the table entry above, since findChild gives null
    // otherwise and the result is used at once.
    findChild<QLineEdit*>(QStringLiteral("lineEditRegPasswd"))->setEchoMode(QLineEdit::Password);
    addCombo("comboBoxChannel", tr("Channel"));
    addEdit("lineEditChanSerialNo", tr("Channel No."));
    addEdit("lineEditChannelAlarmLevel", tr("Alarm Level"));
    addCombo("comboBoxAlarm", tr("Alarm"));
    addEdit("lineEditAlarmSerialNo", tr("Alarm No."));
    addEdit("lineEditAlarmLevel", tr("Alarm Level"));
}
