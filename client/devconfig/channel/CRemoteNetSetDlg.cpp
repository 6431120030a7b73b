/*
 * Collects a new IP address, subnet mask, gateway and login for one remote device and packs them
 * into m_IPSetConfig. Each show refills the address fields from m_NetComm or from separately held
 * values, depending on m_bSearch, so those members must be set before the dialog is shown. Auto
 * only rewrites the fields, while OK checks them, updates m_NetComm, builds the request and
 * accepts. Nothing is sent from here.
 */
#include "devconfig/channel/CRemoteNetSetDlg.h"

#include "devconfig/channel/ChannelAddress.h"
#include "kit/AddressFields.h"
#include "kit/CFieldRanges.h"
#include "kit/CenterOnDesktop.h"
#include "kit/DeviceFields.h"
#include "kit/DialogKeys.h"
#include "kit/FancyMessageBox.h"

#include <FixedText.h>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QShowEvent>
#include <QToolButton>

#include <cstring>

namespace {
// Makers whose devices take the password as Base64 text.
constexpr const char* kBase64Makers[] = {"Dahua", "Jovision", "Hikvision"};
// These ports and the connection limit go into the request only when m_bSearch is false; otherwise
// the values already in m_NetComm are kept.
constexpr int kHttpPort = 80;
constexpr int kTcpPort = 34567;
constexpr int kSslPort = 8443;
constexpr int kUdpPort = 34562;
constexpr int kMaxConnections = 10;
constexpr int kPlainPassword = 1;
const FieldRowSize kRowSize{{90, 25}, {150, 25}, true};
} // namespace

// The destination must have room for four characters per started group of three bytes plus the
// terminator: 8 bytes give 12 characters, so 13 bytes are written.
void Base64Encode(const unsigned char* source, int length, char* destination)
{
    // Empty or null input yields an empty string. A null destination is tolerated only in this
    // branch.
    if (length <= 0 || source == nullptr) {
        if (destination != nullptr)
            destination[0] = '\0';
        return;
    }
    const QByteArray text = QByteArray(reinterpret_cast<const char*>(source), length).toBase64();
    // The extra byte copies the zero that QByteArray keeps behind its data, so the result is a
    // terminated string.
    std::memcpy(destination, text.constData(), std::size_t(text.size()) + 1);
}

CRemoteNetSetDlg::CRemoteNetSetDlg(QWidget* parent) : CBoxDialog(parent)
{
    setObjectName(QStringLiteral("BoxDialog_CRemoteNetSetDlg"));
    setWindowTitle(tr("Net Set"));
    resize(389, 357);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(40, 60, 40, 40);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(20);
    m_address =
        AddAddressFields(grid, {tr("IP Address"), tr("Subnet Mask"), tr("Default Gateway")}, kRowSize);
    lineEditUserName = AddFieldRow(grid, 3, tr("User Name"), "lineEditUserName", kRowSize);
    lineEditPassword = AddFieldRow(grid, 5, tr("Password"), "lineEditPassword", kRowSize);
    lineEditPassword->setEchoMode(QLineEdit::Password);
    auto* buttons = new QHBoxLayout;
    // This stretch and the one after the last button keep the three buttons centred.
    buttons->addStretch();
    const auto button = [this, buttons](const QString& text) {
        auto* b = new QToolButton(this);
        b->setText(text);
        b->setObjectName(QStringLiteral("NormalControlButton"));
        b->setMinimumSize(75, 30);
        buttons->addWidget(b);
        return b;
    };
    QToolButton* autoButton = button(tr("Auto"));
    QToolButton* ok = button(tr("OK"));
    QToolButton* cancel = button(tr("Cancel"));
    buttons->addStretch();
    grid->addLayout(buttons, 6, 0, 1, 2);
    connect(autoButton, &QToolButton::clicked, this, &CRemoteNetSetDlg::onBtnAuto);
    connect(ok, &QToolButton::clicked, this, &CRemoteNetSetDlg::onbtnOK);
    connect(cancel, &QToolButton::clicked, this, &CRemoteNetSetDlg::onbtnCancel);
    AnswerKeys(this, ok, cancel);
    centerOnDesktop(this);
}

void CRemoteNetSetDlg::showEvent(QShowEvent* event)
{
    // Addresses typed before an earlier cancel are replaced here, but the user name and password
    // fields keep their text.
    if (event->type() == QEvent::Show)
        iniDlg();
    CBoxDialog::showEvent(event);
}

void CRemoteNetSetDlg::showData(const tagOlvar_NetworkCommon* net)
{
    m_address.setTexts(AddressText(net->HostIP), AddressText(net->Submask), AddressText(net->Gateway));
}

void CRemoteNetSetDlg::showData2(const QString& address, const Olvar_IPAddress* mask,
                                 const Olvar_IPAddress* gateway)
{
    m_address.setTexts(address, AddressText(*mask), AddressText(*gateway));
}

void CRemoteNetSetDlg::iniDlg()
{
    if (m_bSearch)
        showData(&m_NetComm);
    else
        showData2(m_strIP, &m_subMask, &m_gateWay);
}

void CRemoteNetSetDlg::onBtnAuto()
{
    const uint8_t* ip = m_LocalIP.c;
    // The next address of the recorder's subnet; at its top end the one below.
    const int last = ip[3] < 254 ? ip[3] + 1 : ip[3] - 1;
    m_address.setTexts(QStringLiteral("%1.%2.%3.%4").arg(ip[0]).arg(ip[1]).arg(ip[2]).arg(last),
                       AddressText(m_LocalMask), AddressText(m_LocalGateWay));
}

void CRemoteNetSetDlg::onbtnOK()
{
    // A text that is no address would reach the device as some other address.
    const std::pair<QLineEdit*, QString> addresses[] = {{m_address.address, tr("IP Address")},
                                                        {m_address.mask, tr("Subnet Mask")},
                                                        {m_address.gateway, tr("Default Gateway")}};
    for (const auto& [edit, name] : addresses) {
        // The first bad field ends the attempt and the dialog stays open.
        if (!DeviceFields::isAddress(edit->text())) {
            CFieldRanges::refuse(edit, CFieldRanges::addressMessage(name));
            return;
        }
    }
    tagOlvar_LoginConfig& login = m_IPSetConfig.loginPram;
    const QByteArray password = lineEditPassword->text().toUtf8();
    // The maker is read from HostName and must match a listed name exactly, including case.
    const QString maker = ReadFixedText(m_NetComm.HostName);
    bool base64 = false;
    for (const char* name : kBase64Makers)
        base64 = base64 || maker == QLatin1String(name);
    if (base64) {
        const QByteArray text = password.toBase64();
        // A cut Base64 text would be another password; the operator must choose a shorter one.
        if (!FitsFixedText(sizeof login.sPassword, text)) {
            FancyMessageBox::showMessage(tr("The password is too long"));
            return;
        }
    }
    // Every refusal lies above this point, so a rejected input leaves m_NetComm and the request as
    // they were.
    m_NetComm.HostIP = AddressOfText(m_address.address->text());
    m_NetComm.Submask = AddressOfText(m_address.mask->text());
    m_NetComm.Gateway = AddressOfText(m_address.gateway->text());
    // Clearing first keeps the rest of a longer earlier name or password out of the request.
    std::memset(&login, 0, sizeof login);
    // A name or password may fill its field.
    CopyWholeFixedText(login.sUserName, sizeof login.sUserName, lineEditUserName->text().toUtf8());
    if (base64)
        Base64Encode(reinterpret_cast<const unsigned char*>(password.constData()), int(password.size()),
                     login.sPassword);
    else
        CopyWholeFixedText(login.sPassword, sizeof login.sPassword, password);
    // The same type is set for both forms, Base64 text included.
    login.iEncryptType = kPlainPassword;
    m_IPSetConfig.ch = m_nChannel;
    m_IPSetConfig.devtype = m_nDeviceType;
    // The whole structure is copied, so the new addresses must already be in m_NetComm. The
    // defaults below then change the copy alone.
    m_IPSetConfig.netcfg = m_NetComm;
    if (!m_bSearch) {
        tagOlvar_NetworkCommon& net = m_IPSetConfig.netcfg;
        net.HttpPort = kHttpPort;
        net.TCPPort = kTcpPort;
        net.SSLPort = kSslPort;
        net.UDPPort = kUdpPort;
        net.MaxConn = kMaxConnections;
        net.MonMode = 0;
        net.MaxBps = 0;
        net.TransferPlan = 0;
    }
    accept();
}

void CRemoteNetSetDlg::onbtnCancel()
{
    // The button handlers write to m_NetComm and m_IPSetConfig only on OK, so cancelling has
    // nothing to undo.
    reject();
}
