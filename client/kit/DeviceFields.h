#pragma once

#include <QList>
#include <QString>

class QLineEdit;
class QRegularExpressionValidator;
class QObject;

// The checks and lists the device manager's dialogs share. Texts go to the engine as UTF-8 in fixed
// fields that keep a terminating zero, so lengths are counted in those bytes.
namespace DeviceFields {

// The engine's text fields of a device record and of a group record.
constexpr int kTextField = 64;
// The firmware path field of an upgrade request.
constexpr int kUpgradePathField = 256;

bool fits(const QString& text, int field);
// A device name may not hold any of ?\/*"<>|'.
bool hasForbiddenNameChar(const QString& name);
QString forbiddenNameMessage();
// "<field> Maximum character limit is <limit>".
QString tooLongMessage(const QString& fieldName, int limit);

// Why the engine refused a device add or edit; its -100 there means the device limit is reached.
QString deviceRefusal(int result);

struct Group
{
    int id;
    QString name;
};
// The device groups in the engine's order; group 0 shows its translated name.
QList<Group> groups();

// "255.255.255.255".
constexpr int kAddressLength = 15;
// The address input of the dialogs and pages: four dotted numbers, each 0 to 255, typed freely.
void setAddressInput(QLineEdit* edit);
// Exactly four dotted numbers, each 0 to 255.
bool isAddress(const QString& text);
// A host name of letters, digits and hyphens in dotted labels of 1 to 63 characters, none beginning
// or ending with a hyphen, at most `length` bytes in all; the last label is not all digits, so a
// mistyped address is no name.
bool isHostName(const QString& text, int length);
// Four dotted numbers; a missing or unreadable one counts as 0.
quint32 addressValue(const QString& text);
// A mask whose one bits form one unbroken run from the top bit; 0.0.0.0 is no mask.
bool isValidMask(quint32 mask);
// The gateway lies in the address's subnet.
bool isGatewayInSubnet(quint32 address, quint32 mask, quint32 gateway);

} // namespace DeviceFields
