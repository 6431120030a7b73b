/*
 * Binds a mail form to the record and lets the device try the settings. A test first saves the
 * controls into the record, then sends that record to the device stored by prepare(); the test
 * button is disabled for the wait until onUpdateNetEmailTestResult() gets the answer and writes it
 * to the status label.
 */
#include "devconfig/network/CNetEmailConfig.h"

#include "core/CGlobalLogic.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// A recipient slot the device keeps unused.
constexpr char kNoRecipient[] = "none";
} // namespace

CNetEmailConfig::CNetEmailConfig(QWidget* parent) : CConfigPage(parent, "CNetEmailConfig")
{
    QCheckBox* enable = addEnable();
    pushButtonTest = new QPushButton(tr("Test"), this);
    pushButtonTest->setObjectName(QStringLiteral("PushButtonNormal"));
    labelStatus = new QLabel(this);
    labelStatus->setObjectName(QStringLiteral("labelStatus"));
    addBeside(pushButtonTest);
    addBeside(labelStatus, 3);
    QLineEdit* server = addEdit("lineEditSMTPServerAddr", tr("SMTP Server"));
    QLineEdit* port = addNumber("lineEditSMTPPort", tr("Port"), 0, 65535);
    QCheckBox* ssl = addCheck("checkBoxSafeConnection", tr("This server needs a secure connection"));
    QLineEdit* user = addEdit("lineEditUserName", tr("User Name"));
    QLineEdit* password = addPassword("lineEditPassword", tr("Password"));
    QLineEdit* sender = addEdit("lineEditSender", tr("Sender"));
    lineEditRecipient = addEdit("lineEditRecipient", tr("Recipient"));
    QLineEdit* subject = addEdit("lineEditSubject", tr("Subject"));
    follow({ssl, password, lineEditRecipient, sender, port, server, subject, user, pushButtonTest});
    m_fields.add(enable, record().Enable);
    m_fields.add(server, WholeText(record().Server.ServerName));
    m_fields.add(port, record().Server.Port);
    m_fields.add(ssl, record().bUseSSL);
    m_fields.add(user, WholeText(record().Server.UserName));
    m_fields.add(password, WholeText(record().Server.Password));
    m_fields.add(sender, WholeText(record().SendAddr));
    // Only the first of the recipient slots is bound; this page leaves the others as they came.
    m_fields.add(lineEditRecipient, record().Recievers[0]);
    m_fields.add(subject, WholeText(record().Title));
    connect(pushButtonTest, &QPushButton::clicked, this, &CNetEmailConfig::onbtnTest);
}

void CNetEmailConfig::prepare()
{
    _lDeviceID = bound().lDeviceID;
    _nChannel = bound().nChannelNo;
}

void CNetEmailConfig::loaded()
{
    // A test result from before this load no longer describes the values shown.
    labelStatus->clear();
    // An unused slot shows as no recipient and stays unused while the field is left alone.
    if (lineEditRecipient->text() == QLatin1String(kNoRecipient)) {
        lineEditRecipient->clear();
        // Makes the empty text the loaded state; otherwise the next save would see an edit and
        // write an empty recipient over "none".
        m_fields.remember();
    }
}

void CNetEmailConfig::onbtnTest()
{
    // Has to come before the request, which carries the record and not the controls.
    m_fields.save();
    // The record keeps the tested values for the next save.
    rememberLoadedValues();
    pushButtonTest->setEnabled(false);
    labelStatus->setText(tr("Checking..."));
    CGlobalLogic::Instance()->saveDeviceConfig(_lDeviceID, _nChannel, DeviceConfig_NetEmailTest, _pConfig,
                                               _nConfigSize);
}

void CNetEmailConfig::onUpdateNetEmailTestResult(long device, int, int result)
{
    // Done for any answer, so a failed test can be repeated.
    pushButtonTest->setEnabled(true);
    // An answer under another device id counts as failed whatever its result; for this device only
    // 1 is a success.
    if (device != _lDeviceID)
        labelStatus->setText(tr("Check failed"));
    else
        labelStatus->setText(result == 1 ? tr("Test succeeded") : tr("Could not connect to the server"));
}
