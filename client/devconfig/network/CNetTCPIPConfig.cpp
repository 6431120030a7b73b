/*
 * Edits the wired interface's settings and checks them before a save. The constructor creates the
 * rows and binds them to fields of the page's record, so the controls and the record stay paired
 * by reference. prepare fits the form to the device and reads flags from the record, which must
 * therefore be filled by then. loaded settles which edits can be changed, and accept returns false
 * with a message when an address or a port is not acceptable.
 */
#include "devconfig/network/CNetTCPIPConfig.h"

#include "devconfig/network/PortRules.h"
#include "kit/FancyMessageBox.h"

#include <FixedText.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace {
constexpr int kMaxPort = 65535;
} // namespace

CNetTCPIPConfig::CNetTCPIPConfig(QWidget* parent) : CConfigPage(parent, "CNetTCPIPConfig")
{
    comboBoxInterfaces = addCombo("comboBoxInterfaces", tr("Interface"), {tr("Wired Interface")});
    checkBoxEnableDHCP = addCheck("checkBoxEnableDHCP", tr("Enable DHCP"));
    lineEditIP = addAddress("lineEditIP", tr("IP"));
    lineEditSubmask = addAddress("lineEditSubmask", tr("Subnet Mask"));
    lineEditGateway = addAddress("lineEditGateway", tr("Gateway"));
    lineEditPrimaryDNS = addAddress("lineEditPrimaryDNS", tr("Primary DNS"));
    lineEditSecDNS = addAddress("lineEditSecDNS", tr("Secondary DNS"));
    QLineEdit* tcpPort = addNumber("lineEditTCPPort", tr("TCP Port"), 1, kMaxPort);
    QLineEdit* httpPort = addNumber("lineEditHttpPort", tr("HTTP Port"), 1, kMaxPort);
    lineEditOnvifPort = addNumber("lineEditOnvifPort", tr("ONVIF Port"), 1, kMaxPort);
    labelOf(lineEditOnvifPort)->setObjectName(QStringLiteral("labelOnvifPort"));
    QLineEdit* mac = addEdit("lineEditMAC", tr("MAC Address"));
    mac->setReadOnly(true);
    comboBoxTransPolicy = addCombo("comboBoxTransPolicy", tr("Network Transmission Policy"));
    QCheckBox* highSpeed = addCheck("checkBoxEnableHSD", tr("Enable High Speed Download"));

    tagOlvar_NetworkCommon& common = record().stNetCommon;
    // Entry 0 of the DHCP table belongs to this interface; the Wi-Fi page binds entry 2 of its own
    // record.
    m_fields.add(checkBoxEnableDHCP, record().stNetDHCPCpnfig.vNetDHCPConfig[0].bEnable);
    m_fields.add(lineEditIP, common.HostIP);
    m_fields.add(lineEditSubmask, common.Submask);
    m_fields.add(lineEditGateway, common.Gateway);
    m_fields.add(lineEditPrimaryDNS, record().stNetDNSConfig.PrimaryDNS);
    m_fields.add(lineEditSecDNS, record().stNetDNSConfig.SecondaryDNS);
    m_fields.add(tcpPort, common.TCPPort);
    m_fields.add(httpPort, common.HttpPort);
    m_fields.add(lineEditOnvifPort, record().stNetOnvif.port);
    m_fields.add(mac, common.sMac);
    m_fields.add(comboBoxTransPolicy, common.TransferPlan);
    m_fields.add(highSpeed, common.bUseHSDownLoad);
    connect(checkBoxEnableDHCP, &QCheckBox::stateChanged, this, &CNetTCPIPConfig::onEnableDHCP);
}

void CNetTCPIPConfig::prepare()
{
    setRowVisible(checkBoxEnableDHCP, record().bDHCP != 0);
    setRowVisible(lineEditOnvifPort, record().bOnvif != 0);
    // The list depends on the device.
    QStringList policies{tr("Adaptive"), tr("Quality First"), tr("Fluency First")};
    // An IPC gets a fourth entry at index 3, while indexes 0 to 2 mean the same on each device.
    if (bound().nDeviceType == DeviceType_IPC)
        policies << tr("Transmission");
    // Clearing and refilling moves the current index; blocking the signals keeps that from looking
    // like a choice made by the user.
    const QSignalBlocker block(comboBoxTransPolicy);
    comboBoxTransPolicy->clear();
    comboBoxTransPolicy->addItems(policies);
}

void CNetTCPIPConfig::loaded()
{
    comboBoxInterfaces->setEnabled(false);
    // stateChanged fires only on a change, so a record with the same DHCP value as the one before
    // would not reach the slot. The direct call sets the edits either way.
    onEnableDHCP(checkBoxEnableDHCP->checkState());
}

void CNetTCPIPConfig::onEnableDHCP(int state)
{
    // DHCP locks the address, mask and gateway; the two DNS edits stay open.
    const bool manual = state != Qt::Checked;
    lineEditIP->setEnabled(manual);
    lineEditSubmask->setEnabled(manual);
    lineEditGateway->setEnabled(manual);
}

// Stops at the first problem, so one message is shown at a time: the five addresses in the order
// of the form, then the ports. The DHCP box plays no part in these checks.
bool CNetTCPIPConfig::accept()
{
    const struct
    {
        QLineEdit* edit;
        const char* error;
    } addresses[] = {
        {lineEditIP, QT_TR_NOOP("IP address error")},
        {lineEditSubmask, QT_TR_NOOP("Submask address error")},
        {lineEditGateway, QT_TR_NOOP("Gateway address error")},
        {lineEditPrimaryDNS, QT_TR_NOOP("DNS address error")},
        {lineEditSecDNS, QT_TR_NOOP("DNS address error")},
    };
    for (const auto& a : addresses) {
        Olvar_IPAddress parsed{};
        if (!ParseIpv4(a.edit->text(), parsed)) {
            FancyMessageBox::showMessage(tr(a.error));
            return false;
        }
    }
    // The ports are compared as the record holds them, not as the edits show them, so typed values
    // count only once they are stored in the record.
    const QString conflict = PortConflict(record());
    if (!conflict.isEmpty()) {
        FancyMessageBox::showMessage(conflict);
        return false;
    }
    return true;
}
