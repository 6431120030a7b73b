/*
 * Converts a stored four-byte address to dotted text and back, for the device channel pages.
 */
#include "devconfig/channel/ChannelAddress.h"

#include "devconfig/CConfigPageBase.h"

#include <QHostAddress>
#include <QStringList>

QString AddressText(const Olvar_IPAddress& address)
{
    return QHostAddress(static_cast<quint32>(Local2Net(static_cast<int>(address.l)))).toString();
}

Olvar_IPAddress AddressOfText(const QString& text)
{
    Olvar_IPAddress address{};
    const QStringList parts = text.split(QLatin1Char('.'));
    for (int i = 0; i < 4 && i < parts.size(); ++i)
        address.c[i] = static_cast<uint8_t>(parts[i].trimmed().toInt() & 0xff);
    return address;
}
