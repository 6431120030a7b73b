/*
 * Checks what an operator types for a device, words the refusals and lists the device groups.
 * Addresses are checked as text by isAddress and turned into numbers by addressValue, which
 * reports no error of its own. isValidMask and isGatewayInSubnet work on those numbers, with the
 * first octet in the top byte.
 */
#include "kit/DeviceFields.h"

#include "core/CDeviceLists.h"
#include "core/CGlobalLogic.h"

#include "FixedText.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace DeviceFields {

namespace {
const QString kForbidden = QStringLiteral("?\\/*\"<>|'");

const QRegularExpression& AddressPattern()
{
    static const QRegularExpression kAddress(QStringLiteral(
        "^((25[0-5]|2[0-4]\\d|1\\d\\d|\\d\\d|\\d)\\.){3}(25[0-5]|2[0-4]\\d|1\\d\\d|\\d\\d|\\d)$"));
    return kAddress;
}

QString tr(const char* text)
{
    return QCoreApplication::translate("DeviceFields", text);
}
} // namespace

bool fits(const QString& text, int field)
{
    return FitsFixedText(static_cast<std::size_t>(field), text.toUtf8());
}

bool hasForbiddenNameChar(const QString& name)
{
    for (const QChar c : kForbidden) {
        if (name.contains(c))
            return true;
    }
    return false;
}

QString forbiddenNameMessage()
{
    return tr("Device name can't contain ?\\/*\"<>|'");
}

QString tooLongMessage(const QString& fieldName, int limit)
{
    return QStringLiteral("%1 %2 %3").arg(fieldName, tr("Maximum character limit is")).arg(limit);
}

QString deviceRefusal(int result)
{
    // The constant is named for a reboot, but from a device add or edit it means the device limit,
    // so it is caught before parseError.
    if (result == OLVAR_CLIENT_ERROR_NEED_REBOOT)
        return tr("Device limit reached");
    return CGlobalLogic::parseError(result);
}

QList<Group> groups()
{
    QList<Group> list;
    for (const Olvar_DeviceGroupInfo& g : CDeviceLists::groups()) {
        // The lists show the default group under the same text.
        list.append({g.ID, g.ID == 0 ? QCoreApplication::translate("CModelManager", "Default Group")
                                     : ReadFixedText(g.name)});
    }
    return list;
}

void setAddressInput(QLineEdit* edit)
{
    // No input mask: a mask hands the validator its blanks, which no address matches, so an emptied
    // field took no keystroke; and the field reads "127.0.0.2", not "127.0  .0  .2". The validator
    // takes every beginning of an address while it is typed.
    edit->setValidator(new QRegularExpressionValidator(AddressPattern(), edit));
    edit->setMaxLength(kAddressLength);
}

bool isAddress(const QString& text)
{
    return AddressPattern().match(text.trimmed()).hasMatch();
}

bool isHostName(const QString& text, int length)
{
    static const QRegularExpression kLabel(QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?$"));
    static const QRegularExpression kDigits(QStringLiteral("^[0-9]+$"));
    if (text.isEmpty() || text.size() > length)
        return false;
    // split keeps empty parts, so "a..b" or a trailing dot yields an empty label that kLabel
    // refuses.
    const QStringList labels = text.split(QLatin1Char('.'));
    for (const QString& label : labels) {
        if (!kLabel.match(label).hasMatch())
            return false;
    }
    return !kDigits.match(labels.last()).hasMatch();
}

quint32 addressValue(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    quint32 value = 0;
    for (int i = 0; i < 4; ++i) {
        const uint n = i < parts.size() ? parts[i].trimmed().toUInt() : 0;
        value = (value << 8) | (n & 0xffU);
    }
    return value;
}

bool isValidMask(quint32 mask)
{
    // mask ^ (mask - 1) sets the lowest one bit and all bits below it; shifted right it covers
    // just the trailing zeros, which must fill the mask up to all ones. 0xFFFFFF00 gives 0x1FF,
    // then 0xFF, and passes; 0xFF00FF00 ends at 0xFF00FFFF and 0 at 0x7FFFFFFF, so both fail.
    return (((mask ^ (mask - 1U)) >> 1) ^ mask) == 0xffffffffU;
}

bool isGatewayInSubnet(quint32 address, quint32 mask, quint32 gateway)
{
    return (gateway & mask) == (address & mask);
}

} // namespace DeviceFields
