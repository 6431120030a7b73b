#pragma once

#include "devconfig/network/CNetPage.h"

struct tagOlvar_IPAddressV6;

// The device's IPv6 address, prefix length and gateway; the link-local address is shown only.
class CNetIpv6Config : public CNetPage
{
    Q_OBJECT
public:
    explicit CNetIpv6Config(QWidget* parent);

    // An IPv6 address text as its 32 lower-case hexadecimal digits; empty for a text that is none.
    static QByteArray ipv6Digits(const QString& text);
    // How many leading bits two such digit strings share; 128 when they are equal.
    static int commonPrefix(const QByteArray& a, const QByteArray& b);

protected:
    void loaded() override;
    bool accept() override;

private:
    tagOlvar_IPAddressV6* _config = nullptr;
    QLabel* labelLinkAddress_2;
};
