/*
 * Shows one enable box and handles the separate command that clears the phone count. onbtnClear()
 * sends a zero count by signal, and onUpdateNetPMSClearPhoneInfoNum() takes the result and brings
 * record and label into line with it.
 */
#include "devconfig/network/CNetPMSConfig.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

CNetPMSConfig::CNetPMSConfig(QWidget* parent) : CConfigPage(parent, "CNetPMSConfig")
{
    QCheckBox* enable = addCheck("checkBoxEnable", tr("Enable"));
    m_fields.add(enable, record().stPMSCfg.Enable);
    // The record holds more than the device lets the operator set; those rows stay hidden.
    QLineEdit* server = addEdit("lineEditServerName", tr("Server Address"));
    QLineEdit* port = addNumber("lineEditHostPort", tr("Server Port"), 1, 65535);
    labelMaxSub = new QLabel(tr("Max Subscribers"), this);
    labelMaxSub->setObjectName(QStringLiteral("labelMaxSub"));
    auto* clear = new QToolButton(this);
    clear->setText(tr("Clear"));
    clear->setObjectName(QStringLiteral("toolButtonClear"));
    addRow(tr("Box ID"), labelMaxSub);
    addBeside(clear);
    // The casts give the list one element type, which the loop needs. The clear button is not a
    // row's control, so it is hidden separately.
    for (QWidget* row :
         {static_cast<QWidget*>(server), static_cast<QWidget*>(port), static_cast<QWidget*>(labelMaxSub)})
        setRowVisible(row, false);
    clear->hide();
}

void CNetPMSConfig::onbtnClear()
{
    m_clear.nNum = 0;
    // The signal passes the address of m_clear, not a copy, so a local variable would not do here.
    emit emitclearPhoneInfoNum(DeviceConfig_NetPMSNum, reinterpret_cast<char*>(&m_clear), sizeof m_clear);
}

void CNetPMSConfig::onUpdateNetPMSClearPhoneInfoNum(int result)
{
    // Without a positive result the old count stays in the record and on the label.
    if (result <= 0)
        return;
    record().stPhoneInfoNum.nNum = 0;
    labelMaxSub->setText(
        QStringLiteral("%1 %2").arg(tr("Max Subscribers")).arg(record().stPhoneInfoNum.nNum));
}
