/*
 * Edits a single remote source in a modal dialog, working on a copy. The caller passes the source
 * to init(), runs the dialog and, if it was accepted, fetches the result from config(). onOk() is
 * the only way to acceptance and checks address, port and channel first. The record counts
 * channels from zero, while the user sees them from one.
 */
#include "tvwall/CRemoteChannelCfgPanel.h"

#include "kit/CTitleBar.h"
#include "kit/FancyMessageBox.h"
#include "tvwall/DigitalChannelRecord.h"
#include "tvwall/PanelFrame.h"

#include <FixedText.h>

#include <QComboBox>
#include <QGridLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int kRemoteChannelCfgPanelHighestPort = 65535;

QToolButton* remoteChannelCfgPanelDialogButton(QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setFixedSize(60, 21);
    return button;
}
} // namespace

CRemoteChannelCfgPanel::CRemoteChannelCfgPanel(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CRemoteChannelCfgPanel"));
    resize(300, 280);
    auto* layout = new QVBoxLayout(this);
    m_titlebar = framePanel(this, layout, QStringLiteral("QDialog{border:1px solid black;}"));
    m_titlebar->setMaximumHeight(22);

    auto* grid = new QGridLayout;
    // Adds a label and, in the next column, its field. The label is passed as a reference to the
    // pointer, so the call also sets the member; span counts only the field's columns.
    const auto row = [this, grid](int r, int column, QLabel*& label, QWidget* field, int span) {
        label = new QLabel(this);
        grid->addWidget(label, r, column);
        grid->addWidget(field, r, column + 1, 1, span);
    };
    row(0, 0, m_lbCfgName, m_leCfgName = new QLineEdit(this), 2);
    row(1, 0, m_lbDevType, m_cmbDevType = new QComboBox(this), 1);
    row(1, 2, m_lbProtocal, m_cmbProtocol = new QComboBox(this), 1);
    row(2, 0, m_lbChannel, m_leChannel = new QLineEdit(this), 1);
    row(2, 2, m_lbStream, m_cmbStreamType = new QComboBox(this), 1);
    row(3, 0, m_lbIP, m_leIp = new QLineEdit(this), 2);
    row(4, 0, m_lbPort, m_lePort = new QLineEdit(this), 2);
    row(5, 0, m_lbUserName, m_leUserName = new QLineEdit(this), 2);
    row(6, 0, m_lbPassWord, m_lePassword = new QLineEdit(this), 2);
    layout->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_btnOk = remoteChannelCfgPanelDialogButton(this);
    m_btnCancel = remoteChannelCfgPanelDialogButton(this);
    buttons->addWidget(m_btnOk);
    buttons->addWidget(m_btnCancel);
    layout->addLayout(buttons);

    // The order of the entries matters, since config() stores the selected index of each box as
    // the value.
    m_cmbDevType->addItems({tr("IPC"), tr("DVR"), tr("HVR")});
    m_cmbProtocol->addItems({tr("Vostra"), tr("ONVIF")});
    m_cmbStreamType->addItems({tr("Main Stream"), tr("Extra Stream")});
    // The protocol isn't offered to the user, but init() still fills the box and config() still
    // reads it.
    m_lbProtocal->hide();
    m_cmbProtocol->hide();
    m_leChannel->setValidator(new QIntValidator(1, DigitalChannelRecord::kRemoteSources, m_leChannel));
    m_lePort->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]+$")), m_lePort));
    m_lePassword->setEchoMode(QLineEdit::Password);
    // The limits come from the sizes of the record's character arrays, less one for the
    // terminating null.
    m_leCfgName->setMaxLength(int(sizeof m_source.ConfName) - 1);
    m_leIp->setMaxLength(int(sizeof m_source.Address) - 1);
    m_leUserName->setMaxLength(int(sizeof m_source.UserName) - 1);
    m_lePassword->setMaxLength(int(sizeof m_source.PassWord) - 1);
    translations();
    connect(m_btnOk, &QToolButton::clicked, this, &CRemoteChannelCfgPanel::onOk);
    connect(m_btnCancel, &QToolButton::clicked, this, &CRemoteChannelCfgPanel::onCancel);
}

void CRemoteChannelCfgPanel::translations()
{
    m_titlebar->setTitle(tr("Remote Channel"));
    m_lbCfgName->setText(tr("Config Name"));
    m_lbDevType->setText(tr("Device Type"));
    m_lbProtocal->setText(tr("Protocol"));
    m_lbChannel->setText(tr("Remote Channel"));
    m_lbStream->setText(tr("Stream"));
    m_lbIP->setText(tr("IP"));
    m_lbPort->setText(tr("Port"));
    m_lbUserName->setText(tr("User Name"));
    m_lbPassWord->setText(tr("Password"));
    m_btnOk->setText(tr("OK"));
    m_btnCancel->setText(tr("Cancel"));
}

void CRemoteChannelCfgPanel::init(const tagOlvar_NetDecorderConfigV3& source)
{
    // Kept whole so that fields without a widget pass through config() unchanged.
    m_source = source;
    devIp = ReadFixedText(source.Address);
    m_leCfgName->setText(ReadFixedText(source.ConfName));
    // Values the lists do not offer show as the first entry; channels outside the record's as blank.
    m_cmbDevType->setCurrentIndex(
        source.DevType >= 0 && source.DevType < m_cmbDevType->count() ? source.DevType : 0);
    m_cmbProtocol->setCurrentIndex(source.Protocol == 1 ? 1 : 0);
    m_cmbStreamType->setCurrentIndex(source.StreamType == 1 ? 1 : 0);
    // A stored channel of 4 shows as 5. An empty slot, being all zero, opens with channel 1 and a
    // blank port.
    const bool known = source.Channel >= 0 && source.Channel < DigitalChannelRecord::kRemoteSources;
    m_leChannel->setText(known ? QString::number(source.Channel + 1) : QString());
    m_leIp->setText(devIp);
    m_lePort->setText(source.Port > 0 ? QString::number(source.Port) : QString());
    m_leUserName->setText(ReadFixedText(source.UserName));
    m_lePassword->setText(ReadFixedText(source.PassWord));
}

// Starts from the source given to init() and overwrites what the dialog shows. It does no checks
// itself, so the result is meant to be read after onOk() has accepted; a blank channel would give
// -1.
tagOlvar_NetDecorderConfigV3 CRemoteChannelCfgPanel::config() const
{
    tagOlvar_NetDecorderConfigV3 source = m_source;
    // An accepted source is marked enabled, whatever it was before.
    source.Enable = 1;
    CopyFixedText(source.ConfName, m_leCfgName->text());
    source.DevType = m_cmbDevType->currentIndex();
    // Any stored protocol other than 1 was shown as the first entry and is therefore written back
    // as 0.
    source.Protocol = m_cmbProtocol->currentIndex();
    source.Channel = m_leChannel->text().toInt() - 1;
    source.StreamType = m_cmbStreamType->currentIndex();
    // Trimmed as in onOk(), so the address that was checked is the one stored.
    CopyFixedText(source.Address, m_leIp->text().trimmed());
    source.Port = m_lePort->text().toInt();
    CopyFixedText(source.UserName, m_leUserName->text());
    CopyFixedText(source.PassWord, m_lePassword->text());
    return source;
}

void CRemoteChannelCfgPanel::onOk()
{
    // toInt() gives 0 for blank text and for numbers too large for an int, so the range check
    // below refuses both.
    const int port = m_lePort->text().toInt();
    if (m_leIp->text().trimmed().isEmpty()) {
        FancyMessageBox::showMessage(tr("Please input the IP address."));
        return;
    }
    if (port <= 0 || port > kRemoteChannelCfgPanelHighestPort) {
        FancyMessageBox::showMessage(tr("Please input a port from 1 to 65535."));
        return;
    }
    // The validator still lets unfinished input such as a blank field or 0 stand while typing, so
    // the range has to be confirmed here.
    if (!m_leChannel->hasAcceptableInput()) {
        FancyMessageBox::showMessage(tr("Please input a remote channel from 1 to 32."));
        return;
    }
    accept();
}

void CRemoteChannelCfgPanel::onCancel()
{
    reject();
}
