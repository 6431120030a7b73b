/*
 * Edits the device's IPv6 settings and refuses to save those that do not fit together. The field
 * table carries address, prefix and gateway; the link-local label is not bound, so loaded() fills
 * it. accept() checks the record after the form is written into it, and CNetPage restores the old
 * record on refusal.
 */
#include "devconfig/network/CNetIpv6Config.h"

#include "core/Ipv6Text.h"
#include "kit/FancyMessageBox.h"

#include <FixedText.h>

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace {
// An address is 128 bits, so 32 hexadecimal digits and the terminating zero.
constexpr std::size_t kIpv6DigitsSize = 33;

// The address's hexadecimal digits into digits; false for a text that is no address.
template <std::size_t N> bool Ipv6Digits(const char (&field)[N], char (&digits)[kIpv6DigitsSize])
{
    return GetIPv6String(digits, ReadFixedText(field).toUtf8().constData()) != nullptr;
}
} // namespace

CNetIpv6Config::CNetIpv6Config(QWidget* parent) : CConfigPage(parent, "CNetIpv6Config")
{
    labelLinkAddress_2 = new QLabel(this);
    labelLinkAddress_2->setObjectName(QStringLiteral("labelLinkAddress_2"));
    addRow(tr("Link Address"), labelLinkAddress_2);
    QLineEdit* address = addEdit("lineEditIpv6Address", tr("IPv6 Address"));
    auto* prefix = new QLineEdit(this);
    prefix->setObjectName(QStringLiteral("lineEditEffctive"));
    prefix->setMaximumWidth(60);
    // Both widgets go on the row added last, so they must come before the gateway's row.
    addBeside(new QLabel(QStringLiteral("/"), this));
    addBeside(prefix, 3);
    QLineEdit* gateway = addEdit("lineEditDefaultGateWay", tr("Default Gateway"));
    m_fields.add(address, record().pAddr);
    m_fields.add(prefix, record().iPrefix);
    m_fields.add(gateway, record().pGateway);
}

void CNetIpv6Config::loaded()
{
    labelLinkAddress_2->setText(ReadFixedText(record().pLocalLinkAddr));
}

bool CNetIpv6Config::accept()
{
    char address[kIpv6DigitsSize];
    if (!Ipv6Digits(record().pAddr, address)) {
        FancyMessageBox::showMessage(tr("Invalid IPv6 address"));
        return false;
    }
    char gateway[kIpv6DigitsSize];
    if (!Ipv6Digits(record().pGateway, gateway)) {
        FancyMessageBox::showMessage(tr("Invalid gateway"));
        return false;
    }
    // The prefix may equal the returned maximum: at 64, a prefix of 64 passes and 65 is refused.
    if (GetMaxSubnetPrefix(address, gateway) < record().iPrefix) {
        FancyMessageBox::showMessage(tr("Set prefix error"));
        return false;
    }
    return true;
}
