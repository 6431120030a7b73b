// The remote network settings dialog's request, without a device.
#include "TypedRefusal.h"
#include "WidgetTestKit.h"

#include "devconfig/channel/COverPlayDisPlayWidget.h"
#include "devconfig/channel/CRemoteNetSetDlg.h"
#include "devconfig/channel/ChannelAddress.h"

#include <FixedText.h>

#include <QAbstractButton>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {
// Checks what the remote network settings dialog puts into m_IPSetConfig, with no engine and no
// device behind it. A test fills the dialog's public members as its opener would, shows it so the
// members reach the named fields, edits those fields and then confirms. The members must be set
// before show(), because the fields take their text from them at that point. Confirming leaves the
// dialog's result at Accepted and the request in m_IPSetConfig, or refuses and leaves the result
// as it was.
class ChannelDialogsTest : public WidgetTest
{};

void Type(QWidget* dialog, const char* field, const QString& text)
{
    dialog->findChild<QLineEdit*>(QLatin1String(field))->setText(text);
}

// The text must match exactly and the first match in the child tree wins, so a caller should pick
// a text that occurs once in the dialog.
QAbstractButton* Button(QWidget* dialog, const QString& text)
{
    for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>())
        if (b->text() == text)
            return b;
    return nullptr;
}

// The button must exist, as the pointer is used directly. click() does nothing on a disabled
// button, so a press can pass without effect.
void Press(QWidget* dialog, const QString& text)
{
    Button(dialog, text)->click();
}

TEST_F(ChannelDialogsTest, PasswordTravelsAsBase64OnlyForTheThreeMakers)
{
    const struct
    {
        const char* maker;
        const char* password;
        // Base64 turns 3 bytes into 4 characters: 21 bytes make 28, while 22 need a padded eighth
        // group and make 32, which the password field cannot hold.
        QByteArray sent;
        bool accepted;
    } cases[] = {
        {"Hikvision", "abc123", "YWJjMTIz", true},
        {"Dahua", "pa:ss", "cGE6c3M=", true},
        {"Jovision", "", "", true},
        {"hikvision", "abc123", "abc123", true},
        {"Vostra", "abc123", "abc123", true},
        // 21 bytes still fit as Base64 with the terminator; 22 would be cut, so nothing is sent.
        {"Dahua", "123456789012345678901", QByteArray("123456789012345678901").toBase64(), true},
        {"Dahua", "1234567890123456789012", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.maker) + " " + c.password);
        CRemoteNetSetDlg dialog(nullptr);
        // The maker is matched with its case: "Hikvision" gets the encoded password, "hikvision"
        // the plain one.
        CopyFixedText(dialog.m_NetComm.HostName, QLatin1String(c.maker));
        dialog.m_bSearch = true;
        // Shown, as the page opens it: the found device's addresses fill their fields.
        dialog.show();
        Type(&dialog, "lineEditUserName", QStringLiteral("admin"));
        Type(&dialog, "lineEditPassword", QLatin1String(c.password));
        dialog.onbtnOK();
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted);
        if (!c.accepted)
            continue;
        const tagOlvar_LoginConfig& login = dialog.m_IPSetConfig.loginPram;
        // Reading up to the terminator makes this comparison also show that the encoded text was
        // closed inside its field.
        EXPECT_EQ(QByteArray(login.sPassword), c.sent);
        EXPECT_EQ(QByteArray(login.sUserName), QByteArray("admin"));
        // The type is 1 for the plain passwords too, so it does not tell the two forms apart.
        EXPECT_EQ(login.iEncryptType, 1);
    }
}

TEST_F(ChannelDialogsTest, AddressesAreTakenOverAndAnUnsearchedDeviceGetsTheDefaultPorts)
{
    CRemoteNetSetDlg dialog(nullptr);
    dialog.m_bSearch = false;
    dialog.m_strIP = QStringLiteral("192.168.1.30");
    dialog.m_subMask = AddressOfText(QStringLiteral("255.255.255.0"));
    dialog.m_gateWay = AddressOfText(QStringLiteral("192.168.1.1"));
    // Auto proposes the local address with its last part raised by one, 20 to 21, and copies the
    // local mask and gateway unchanged.
    dialog.m_LocalIP = AddressOfText(QStringLiteral("192.168.1.20"));
    dialog.m_LocalMask = AddressOfText(QStringLiteral("255.255.0.0"));
    dialog.m_LocalGateWay = AddressOfText(QStringLiteral("192.168.0.1"));
    // A port unlike the default, so that 34567 in the request can come from nowhere but the
    // defaults.
    dialog.m_NetComm.TCPPort = 5000;
    dialog.m_nChannel = 3;
    dialog.m_nDeviceType = 1;
    dialog.show();
    EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("lineEditIPAddress"))->text(), "192.168.1.30");
    EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("lineEditNetMask"))->text(), "255.255.255.0");
    Press(&dialog, QStringLiteral("Auto"));
    EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("lineEditIPAddress"))->text(), "192.168.1.21");
    EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("lineEditNetMask"))->text(), "255.255.0.0");
    EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("lineEditDefaultGateWay"))->text(), "192.168.0.1");
    // What is no address is refused in its field; nothing is handed back.
    const TypedRefusal refused[] = {
        {"lineEditIPAddress", "10.1.300.x",
         QStringLiteral("IP Address must be an address such as 192.168.1.10.")},
        {"lineEditNetMask", "255.255.0",
         QStringLiteral("Subnet Mask must be an address such as 192.168.1.10.")},
        {"lineEditDefaultGateWay", "",
         QStringLiteral("Default Gateway must be an address such as 192.168.1.10.")},
    };
    for (const TypedRefusal& c : refused) {
        SCOPED_TRACE(c.field);
        ExpectTypedRefused(dialog.findChild<QLineEdit*>(QLatin1String(c.field)), c,
                           Button(&dialog, QStringLiteral("OK")));
        EXPECT_NE(dialog.result(), QDialog::Accepted);
    }
    // Just the address is typed again; the mask expected below is still the one Auto filled in,
    // not the refused text.
    WidgetTestKit::retype(dialog.findChild<QLineEdit*>(QStringLiteral("lineEditIPAddress")),
                          QStringLiteral("10.1.3.7"));
    Press(&dialog, QStringLiteral("OK"));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const tagOlvar_IPSetConfig& sent = dialog.m_IPSetConfig;
    EXPECT_EQ(AddressText(sent.netcfg.HostIP), QStringLiteral("10.1.3.7"));
    EXPECT_EQ(AddressText(sent.netcfg.Submask), QStringLiteral("255.255.0.0"));
    EXPECT_EQ(sent.ch, 3);
    EXPECT_EQ(sent.devtype, 1);
    EXPECT_EQ(sent.netcfg.HttpPort, 80);
    EXPECT_EQ(sent.netcfg.TCPPort, 34567);
    EXPECT_EQ(sent.netcfg.SSLPort, 8443);
    EXPECT_EQ(sent.netcfg.UDPPort, 34562);
    EXPECT_EQ(sent.netcfg.MaxConn, 10);
}

TEST_F(ChannelDialogsTest, OverlayDisplayFormIsAnEmptyForm)
{
    QWidget parent;
    // The parent on the stack owns the form and deletes it.
    auto* form = new COverPlayDisPlayWidget(&parent);
    EXPECT_EQ(form->parentWidget(), &parent);
    EXPECT_EQ(form->objectName(), "COverPlayDisPlayWidget");
    EXPECT_EQ(form->windowTitle(), "COverPlayDisPlayWidget");
    EXPECT_EQ(form->size(), QSize(400, 300));
    EXPECT_TRUE(form->findChildren<QWidget*>().isEmpty());
}

} // namespace
