#pragma once

#include "devconfig/network/CNetPage.h"

struct tagOlvar_NetworkConfig;

// The wired interface: addresses, DNS, ports, DHCP and the transmission policy.
class CNetTCPIPConfig : public CNetPage
{
    Q_OBJECT
public:
    explicit CNetTCPIPConfig(QWidget* parent);

    // Why the record's ports cannot go to the device: a reserved port or two services on one port;
    // empty when they can.
    static QString portConflict(const tagOlvar_NetworkConfig& config);

public slots:
    void onEnableDHCP(int state);

protected:
    void prepare() override;
    void loaded() override;
    bool accept() override;

private:
    tagOlvar_NetworkConfig* _config = nullptr;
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
