#include "devconfig/network/CNetIpv6Config.h"

#include "kit/FancyMessageBox.h"

#include <FixedText.h>

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>

namespace {
constexpr int kIpv6Groups = 8;

// The groups of one side of "::", or false when a group is empty, too long or not hexadecimal.
bool Ipv6Groups(const QString& text, QList<quint16>& groups)
{
    if (text.isEmpty())
        return true;
    for (const QString& group : text.split(QLatin1Char(':'))) {
        bool ok = false;
        const uint value = group.toUInt(&ok, 16);
        if (group.isEmpty() || group.size() > 4 || !ok)
            return false;
        groups.append(static_cast<quint16>(value));
    }
    return true;
}
} // namespace

CNetIpv6Config::CNetIpv6Config(QWidget* parent) : CNetPage(parent, "CNetIpv6Config")
{
    init(DeviceConfig_NetIPV6, &_config, sizeof(tagOlvar_IPAddressV6));
    labelLinkAddress_2 = new QLabel(this);
    labelLinkAddress_2->setObjectName(QStringLiteral("labelLinkAddress_2"));
    addRow(tr("LinkAddress"), labelLinkAddress_2);
    QLineEdit* address = addEdit("lineEditIpv6Address", tr("IPv6 Address"));
    auto* prefix = new QLineEdit(this);
    prefix->setObjectName(QStringLiteral("lineEditEffctive"));
    prefix->setMaximumWidth(60);
    addBeside(new QLabel(QStringLiteral("/"), this));
    addBeside(prefix, 3);
    QLineEdit* gateway = addEdit("lineEditDefaultGateWay", tr("DefaultGateWay"));
    m_fields.add(address, _config->pAddr);
    m_fields.add(prefix, _config->iPrefix);
    m_fields.add(gateway, _config->pGateway);
}

void CNetIpv6Config::loaded()
{
    labelLinkAddress_2->setText(ReadFixedText(_config->pLocalLinkAddr));
}

bool CNetIpv6Config::accept()
{
    const QByteArray address = ipv6Digits(ReadFixedText(_config->pAddr));
    if (address.isEmpty()) {
        FancyMessageBox::showMessage(tr("IPv6 invalid"));
        return false;
    }
    const QByteArray gateway = ipv6Digits(ReadFixedText(_config->pGateway));
    if (gateway.isEmpty()) {
        FancyMessageBox::showMessage(tr("Gateway invalid"));
        return false;
    }
    if (commonPrefix(address, gateway) < _config->iPrefix) {
        FancyMessageBox::showMessage(tr("Set prefix error"));
        return false;
    }
    return true;
}

QByteArray CNetIpv6Config::ipv6Digits(const QString& text)
{
    static const QRegularExpression kAllowed(QStringLiteral("^[0-9A-Fa-f:]{3,}$"));
    if (!kAllowed.match(text).hasMatch())
        return {};
    const int gap = text.indexOf(QLatin1String("::"));
    if (gap >= 0 && text.indexOf(QLatin1String("::"), gap + 1) >= 0)
        return {};
    QList<quint16> head;
    QList<quint16> tail;
    if (gap < 0) {
        if (!Ipv6Groups(text, head) || head.size() != kIpv6Groups)
            return {};
    } else if (!Ipv6Groups(text.left(gap), head) || !Ipv6Groups(text.mid(gap + 2), tail) ||
               head.size() + tail.size() >= kIpv6Groups) {
        return {};
    }
    while (head.size() + tail.size() < kIpv6Groups)
        head.append(0);
    head.append(tail);
    QByteArray digits;
    for (quint16 group : head)
        digits += QByteArray::number(group, 16).rightJustified(4, '0');
    return digits;
}

int CNetIpv6Config::commonPrefix(const QByteArray& a, const QByteArray& b)
{
    const int digits = int(std::min(a.size(), b.size()));
    for (int i = 0; i < digits; ++i) {
        const int x = QByteArray(1, a[i]).toInt(nullptr, 16);
        const int y = QByteArray(1, b[i]).toInt(nullptr, 16);
        if (x == y)
            continue;
        int bits = 0;
        for (int mask = 8; mask != 0 && (x & mask) == (y & mask); mask >>= 1)
            ++bits;
        return 4 * i + bits;
    }
    return 4 * digits;
}
