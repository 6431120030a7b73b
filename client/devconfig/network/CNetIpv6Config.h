#pragma once

#include "devconfig/network/CNetPage.h"

struct tagOlvar_IPAddressV6;

// The device's IPv6 address, prefix length and gateway; the link-local address is shown only.
class CNetIpv6Config : public CNetPage
{
    Q_OBJECT
public:
    explicit CNetIpv6Config(QWidget* parent);

protected:
    void loaded() override;
    bool accept() override;

private:
    tagOlvar_IPAddressV6* _config = nullptr;
    QLabel* labelLinkAddress_2;
};
