/*
 * Builds the address form, fills it from the device's LAN record and sends the edited address to
 * the engine through CGlobalLogic. setWnd has to run before the buttons are used, since it sets
 * the device number and the record that the requests are made from. A request only starts the
 * work: its answer comes back later as a CGlobalLogic signal, and the slot drops answers meant for
 * other devices. An automatic address only refills the three address fields, so the user still has
 * to press Modify to send it.
 */
#include "devmgr/CModifyDeviceIP.h"

#include "core/CGlobalLogic.h"
#include "core/ClientLog.h"
#include "kit/AddressFields.h"
#include "kit/DeviceFields.h"
#include "kit/DialogKeys.h"
#include "kit/FancyMessageBox.h"

#include "FixedText.h"

#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

namespace {
// The address rows and the login rows share one size so that they line up in the grid.
const FieldRowSize kModifyDeviceIPRowSize{{90, 25}, {250, 25}, false};

// The parent owns the button, and button() later finds it by the object name given here.
QToolButton* toolButton(const QString& text, const char* name, QSize minimum, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setMinimumSize(minimum);
    return b;
}
} // namespace

CModifyDeviceIP::CModifyDeviceIP(QWidget* parent)
    : CBoxDialog(parent), m_autoAnswer(std::make_unique<Olvar_LanDeviceInfo>())
{
    setObjectName(QStringLiteral("BoxDialog_CModifyDeviceIP"));
    setWindowTitle(tr("Modify Device IP"));
    resize(420, 369);
    auto* grid = new QGridLayout(this);
    grid->setSpacing(10);
    grid->setContentsMargins(40, 55, 28, 16);
    m_address = AddAddressFields(grid, {tr("IP Address"), tr("Subnet Mask"), tr("Default Gateway")},
                                 kModifyDeviceIPRowSize);
    for (QLineEdit* e : {m_address.address, m_address.mask, m_address.gateway})
        DeviceFields::setAddressInput(e);
    toolButtonAutoGetAddress =
        toolButton(tr("Obtain Address Automatically"), "toolButtonAutoGetAddress", {120, 30}, this);
    auto* autoRow = new QHBoxLayout;
    autoRow->addStretch();
    autoRow->addWidget(toolButtonAutoGetAddress);
    autoRow->addStretch();
    grid->addLayout(autoRow, 3, 0, 1, 2);
    lineEditName = AddFieldRow(grid, 7, tr("Name"), "lineEditName", kModifyDeviceIPRowSize);
    lineEditPassword = AddFieldRow(grid, 8, tr("Password"), "lineEditPassword", kModifyDeviceIPRowSize);
    lineEditPassword->setEchoMode(QLineEdit::Password);
    // Asks on-screen keyboards to hide the text and not to predict or capitalise it, since either
    // would spoil a password.
    lineEditPassword->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhNoPredictiveText |
                                          Qt::ImhNoAutoUppercase);
    toolButtonModify = toolButton(tr("Modify"), "toolButtonModify", {90, 30}, this);
    auto* cancel = toolButton(tr("Cancel"), "toolButtonCancel", {90, 30}, this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(toolButtonModify);
    buttons->addWidget(cancel);
    buttons->addStretch();
    grid->addLayout(buttons, 9, 0, 1, 2);
    // Row 10 is empty and takes the spare height, so a taller dialog keeps the rows above it
    // together.
    grid->setRowStretch(10, 1);

    connect(toolButtonAutoGetAddress, &QToolButton::clicked, this, &CModifyDeviceIP::onbtnAutoGetAddress);
    connect(toolButtonModify, &QToolButton::clicked, this, &CModifyDeviceIP::onbtnModifyIPAddress);
    connect(cancel, &QToolButton::clicked, this, &CModifyDeviceIP::onbtnClose);
    AnswerKeys(this, toolButtonModify, cancel);
    // CGlobalLogic is shared, so its answers reach each connected dialog whichever one asked; both
    // slots therefore compare the device number first.
    CGlobalLogic* logic = CGlobalLogic::Instance();
    connect(logic, &CGlobalLogic::updateGetAutoGetAddressInfo, this,
            &CModifyDeviceIP::onUpdateGetAutoGetAddressInfo);
    connect(logic, &CGlobalLogic::updateModifyDeviceIPResult, this,
            &CModifyDeviceIP::onUpdateModifyDeviceIPResult);
}

// Null when no line edit below the dialog has this name.
QLineEdit* CModifyDeviceIP::field(const QString& objectName) const
{
    return findChild<QLineEdit*>(objectName);
}

QToolButton* CModifyDeviceIP::button(const QString& objectName) const
{
    return findChild<QToolButton*>(objectName);
}

// The key form both lookups in setWnd use: serial "SN1" and mac "M2" give "SN1_M2".
QString CModifyDeviceIP::deviceKey() const
{
    return m_serial + QLatin1Char('_') + m_mac;
}

// Callers must check the result: at 0 or below the user has already been told, and neither the
// fields nor m_lanRecord were filled for this device.
int CModifyDeviceIP::setWnd(const QString& serial, const QString& mac)
{
    m_serial = serial;
    m_mac = mac;
    Olvar_DeviceInfo device;
    // 0 stands for a key that matches no added device; the LAN lookup below still goes ahead.
    m_deviceId = CGlobalLogic::Instance()->getDeviceInfoByID(deviceKey().toUtf8().constData(), &device) > 0
                     ? device.ID
                     : 0;
    Olvar_LanDeviceInfo found;
    const int result = CGlobalLogic::Instance()->getLanDeviceInfo(deviceKey(), &found);
    if (result <= 0) {
        FancyMessageBox::showMessage(tr("No information is available on the LAN"));
        return result;
    }
    // Kept whole, because a change request starts as a copy of it.
    m_lanRecord = found;
    m_foundIP = ReadFixedText(found.IP);
    m_address.setTexts(m_foundIP, ReadFixedText(found.submask), ReadFixedText(found.gateway));
    lineEditName->setText(QStringLiteral("admin"));
    // One device's password never goes to another.
    lineEditPassword->clear();
    // A request for the previous device may have left the button disabled, and its answer no
    // longer matches m_deviceId.
    toolButtonAutoGetAddress->setEnabled(true);
    return result;
}

void CModifyDeviceIP::onbtnAutoGetAddress()
{
    *m_autoAnswer = Olvar_LanDeviceInfo();
    CGlobalLogic::Instance()->getAutoGetAdress(m_deviceId, m_autoAnswer.get());
    // One request at a time, as they would all write into the same m_autoAnswer; the answer
    // enables the button again.
    toolButtonAutoGetAddress->setEnabled(false);
}

// The signal carries only the device and a result code; the address itself is read from
// m_autoAnswer.
void CModifyDeviceIP::onUpdateGetAutoGetAddressInfo(long device, int result)
{
    if (device != m_deviceId)
        return;
    // Done before the result is looked at, so even a code without a message lets the user ask
    // again.
    toolButtonAutoGetAddress->setEnabled(true);
    if (result == 1) {
        FancyMessageBox::showMessage(tr("IP address received"));
        m_address.setTexts(ReadFixedText(m_autoAnswer->IP), ReadFixedText(m_autoAnswer->submask),
                           ReadFixedText(m_autoAnswer->gateway));
    } else if (result == 0) {
        FancyMessageBox::showMessage(tr("Please change the IP by hand"));
    } else if (result == -1) {
        FancyMessageBox::showMessage(tr("Could not get the IP address"));
    }
}

// Checks the mask, the gateway and the text lengths in that order, and stops at the first failure
// before a request is created.
void CModifyDeviceIP::onbtnModifyIPAddress()
{
    const QString ip = m_address.address->text(), mask = m_address.mask->text(),
                  gateway = m_address.gateway->text();
    // The checks work on numbers, while the request carries the texts as typed.
    const quint32 ipValue = DeviceFields::addressValue(ip), maskValue = DeviceFields::addressValue(mask),
                  gatewayValue = DeviceFields::addressValue(gateway);
    qCDebug(lcClientDevices) << "Modify IP:" << ip << "Modify submask:" << mask
                             << "Modify gateway:" << gateway;
    if (!DeviceFields::isValidMask(maskValue)) {
        FancyMessageBox::showMessage(tr("Could not set the subnet mask"));
        return;
    }
    // Comes after the mask check because it takes the mask as an input.
    if (!DeviceFields::isGatewayInSubnet(ipValue, maskValue, gatewayValue)) {
        FancyMessageBox::showMessage(tr("Could not set the gateway"));
        return;
    }
    if (!DeviceFields::fits(lineEditName->text(), DeviceFields::kTextField) ||
        !DeviceFields::fits(lineEditPassword->text(), DeviceFields::kTextField)) {
        FancyMessageBox::showMessage(DeviceFields::tooLongMessage(tr("Name"), DeviceFields::kTextField));
        return;
    }
    // Adding to a list leaves earlier entries at their addresses, so pointers already handed to
    // the engine still hold.
    tagOlvar_AddrConfig& request = m_requests.emplace_back();
    // Must come before any field is filled, as it clears the whole request, including fields that
    // are not set below.
    std::memset(static_cast<void*>(&request), 0, sizeof request);
    // Brings along what the form does not show; the lines below then overwrite the address fields
    // and the name.
    request.lanDevInfo = m_lanRecord;
    m_sentIP = ip;
    CopyFixedText(request.lanDevInfo.IP, ip);
    CopyFixedText(request.lanDevInfo.submask, mask);
    CopyFixedText(request.lanDevInfo.gateway, gateway);
    // Comes from the automatic-address record, not from m_lanRecord, so it holds an engine value
    // only after such a request.
    CopyFixedText(request.LocalMac, ReadFixedText(m_autoAnswer->mac));
    // The one Name field serves both as the name in the device record and as the login's user
    // name.
    CopyFixedText(request.lanDevInfo.name, lineEditName->text());
    CopyFixedText(request.UserName, lineEditName->text());
    CopyFixedText(request.Password, lineEditPassword->text());
    CGlobalLogic::Instance()->modifyDeviceIP(m_deviceId, &request);
}

// Only a result above 0 closes the dialog. After 0 or -1 it stays open with the typed values for
// another try, and other codes show nothing.
void CModifyDeviceIP::onUpdateModifyDeviceIPResult(long device, int result)
{
    if (device != m_deviceId)
        return;
    if (result > 0) {
        CGlobalLogic::Instance()->modifDeviceIPInfo(device);
        FancyMessageBox::showMessage(tr("Device IP changed"));
        accept();
    } else if (result == 0) {
        CGlobalLogic::Instance()->modifDeviceIPInfo(device);
        FancyMessageBox::showMessage(tr("Could not change the device's IP: the device does not exist"));
    } else if (result == -1) {
        CGlobalLogic::Instance()->modifDeviceIPInfo(device);
        FancyMessageBox::showMessage(tr("Could not change the device's IP: wrong user name or password"));
    }
}

void CModifyDeviceIP::onbtnClose()
{
    reject();
}
