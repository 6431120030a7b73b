/*
 * Declares a page that keeps pointers only to the controls it touches again after construction;
 * the others, such as the TCP and HTTP port edits, are locals of the constructor.
 */
#pragma once

#include "devconfig/CConfigPage.h"
#include "devconfig/network/CNetPage.h"

// The wired interface: addresses, DNS, ports, DHCP and the transmission policy.
class CNetTCPIPConfig : public CConfigPage<DeviceConfig_NetTCPIP, CNetPage>
{
    Q_OBJECT
public:
    explicit CNetTCPIPConfig(QWidget* parent);

public slots:
    // The state is a Qt::CheckState value; loaded also calls this directly.
    void onEnableDHCP(int state);

protected:
    void prepare() override;
    void loaded() override;
    bool accept() override;

private:
    QComboBox* comboBoxInterfaces;
    QCheckBox* checkBoxEnableDHCP;
    QLineEdit* lineEditIP;
    QLineEdit* lineEditSubmask;
    QLineEdit* lineEditGateway;
    QLineEdit* lineEditPrimaryDNS;
    QLineEdit* lineEditSecDNS;
    QLineEdit* lineEditOnvifPort;
    QComboBox* comboBoxTransPolicy;
};
