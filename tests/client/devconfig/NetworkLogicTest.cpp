// The network pages' own checks before a record goes to the device (IPv6 prefix, Wi-Fi gateway, the IP
// filter lists), and the brand DDNS and e-mail test operations, alone and through devsim.
#include "NetworkPageTest.h"

#include "devconfig/network/CNetDDNSConfig.h"
#include "devconfig/network/CNetEmailConfig.h"
#include "devconfig/network/CNetIPFiliter.h"
#include "devconfig/network/CNetIpv6Config.h"
#include "devconfig/network/CNetWifiConfig.h"

#include "DevsimConfigCommands.h"

#include <FixedText.h>

#include <QCheckBox>
#include <QComboBox>
#include <QHostAddress>
#include <QHostInfo>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

#include <gtest/gtest.h>

using namespace WidgetTestKit;

namespace {
namespace cfg = devsim::cfg;

// Checks what the network pages refuse, what they send and how they show the device's answers.
// Most tests use a Loaded page without a device: load() puts a record into the page, the test
// edits its fields, and save() returns the captured bytes, or none when the page refused. save()
// empties the toast first, so the text read afterwards belongs to that attempt. The last two tests
// open the pages in the window and wait for devsim to answer. Widgets are found by object name and
// used directly, so those names must match the pages' own.
QString LabelText(QWidget* page, const char* name)
{
    return page->findChild<QLabel*>(QLatin1String(name))->text();
}

TEST_F(NetworkChecksTest, Ipv6PrefixMayNotExceedWhatAddressAndGatewayShare)
{
    // The prefix may be as long as the run of equal leading bits. fe80 and fe00 share the byte fe
    // and differ in the very next bit, so 8 passes and 9 is refused. The row with prefix 128
    // writes one address in its long and short forms, which shows that the bits are compared and
    // not the text.
    const struct
    {
        const char* address;
        const char* prefix;
        const char* gateway;
        // An empty text means that the page has to send the record.
        const char* toast;
    } cases[] = {
        // The last groups 0001 and 00ff part at bit 120.
        {"2001:db8::1", "120", "2001:db8::ff", ""},
        {"2001:db8::1", "121", "2001:db8::ff", "Set prefix error"},
        {"2001:0db8:0000:0000:0000:0000:0000:0001", "128", "2001:db8::1", ""},
        {"fe80::1", "8", "fe00::1", ""},
        {"fe80::1", "9", "fe00::1", "Set prefix error"},
        // A prefix that is no number saves 0, which any pair passes.
        {"2001:db8::1", "x", "3001::1", ""},
        {"2001:db8::12345", "64", "2001:db8::1", "Invalid IPv6 address"},
        {"2001::db8::1", "64", "2001:db8::1", "Invalid IPv6 address"},
        {"2001:db8::1", "64", "2001:db8::g", "Invalid gateway"},
    };
    tagOlvar_IPAddressV6 record{};
    CopyFixedText(record.pLocalLinkAddr, QStringLiteral("fe80::211:22ff:fe33:4455/64"));
    Loaded<CNetIpv6Config> page(&record, m_window);
    EXPECT_EQ(LabelText(&page, "labelLinkAddress_2"), QStringLiteral("fe80::211:22ff:fe33:4455/64"));
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.address) + " /" + c.prefix + " " + c.gateway);
        // Loading again removes the previous row's edits, so a refused text can't carry over.
        page.load(&record);
        Edit(&page, "lineEditIpv6Address")->setText(QLatin1String(c.address));
        Edit(&page, "lineEditEffctive")->setText(QLatin1String(c.prefix));
        Edit(&page, "lineEditDefaultGateWay")->setText(QLatin1String(c.gateway));
        const bool sent = !page.save().empty();
        EXPECT_EQ(Toast(), QLatin1String(c.toast));
        // Has to stop the test on a mismatch, because sent() below reads the captured bytes and a
        // refused save leaves none.
        ASSERT_EQ(sent, *c.toast == '\0');
        if (!sent)
            continue;
        // The record keeps the texts as typed.
        const auto& out = page.sent<tagOlvar_IPAddressV6>();
        EXPECT_EQ(ReadFixedText(out.pAddr), QLatin1String(c.address));
        EXPECT_EQ(ReadFixedText(out.pGateway), QLatin1String(c.gateway));
        // toInt() gives 0 for "x", so the same comparison covers the row whose prefix is no
        // number.
        EXPECT_EQ(out.iPrefix, QByteArray(c.prefix).toInt());
    }
}

TEST_F(NetworkChecksTest, WifiGatewayMustLieInTheAddressSubnet)
{
    const struct
    {
        const char* address;
        const char* mask;
        const char* gateway;
        bool dhcp;
        bool sent;
    } cases[] = {
        {"192.168.1.20", "255.255.255.0", "192.168.1.1", false, true},
        {"192.168.1.20", "255.255.255.0", "192.168.2.1", false, false},
        {"192.168.1.20", "255.255.0.0", "192.168.2.1", false, true},
        {"192.168.1.20", "0.0.0.0", "10.0.0.1", false, true},
        // With DHCP the fields are locked but still saved and checked.
        {"192.168.1.20", "255.255.255.0", "10.0.0.1", true, false},
    };
    tagOlvar_DHCP_WIFI_CONFIG_INFO record{};
    record.bDHCP = 1;
    record.stWifi.bEnable = 1;
    CopyFixedText(record.stWifi.sSSID, QStringLiteral("lab"));
    Loaded<CNetWifiConfig> page(&record, m_window);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.address) + " " + c.mask + " " + c.gateway);
        page.load(&record);
        Edit(&page, "lineEditIPAddress")->setText(QLatin1String(c.address));
        Edit(&page, "lineEditNetMask")->setText(QLatin1String(c.mask));
        Edit(&page, "lineEditDefaultGateWay")->setText(QLatin1String(c.gateway));
        // The loaded record has DHCP on, so each row sets the box to its own value before the
        // field's lock is checked.
        Check(&page, "checkBoxEnableNetDHCP")->setChecked(c.dhcp);
        EXPECT_EQ(Edit(&page, "lineEditIPAddress")->isEnabled(), !c.dhcp);
        const bool sent = !page.save().empty();
        ASSERT_EQ(sent, c.sent);
        // A save that goes through must leave the toast as empty as save() made it.
        EXPECT_EQ(Toast(), c.sent ? QString() : QStringLiteral("Could not set the gateway"));
        if (sent) {
            const tagOlvar_NetWifiConfig& wifi = page.sent<tagOlvar_DHCP_WIFI_CONFIG_INFO>().stWifi;
            EXPECT_EQ(wifi.Gateway.l, Ip(c.gateway).l);
            EXPECT_EQ(wifi.Submask.l, Ip(c.mask).l);
        }
    }
}

// Reads the addresses from column 1 of the table's model, in row order; column 0 carries the check
// boxes used for deleting. It shows only the list currently chosen in the combo box.
QStringList Rows(CNetIPFiliter& page)
{
    auto* model = qobject_cast<QStandardItemModel*>(
        page.findChild<QTableView*>(QStringLiteral("tableViewIPAddressList"))->model());
    QStringList rows;
    for (int row = 0; row < model->rowCount(); ++row)
        rows << model->item(row, 1)->text();
    return rows;
}

// Looks up this computer's own name and returns its first IPv4 address, passing over IPv6 ones.
// The result is empty when the name has no IPv4 address, so the caller must check it.
QString OwnIpv4()
{
    for (const QHostAddress& a : QHostInfo::fromName(QHostInfo::localHostName()).addresses()) {
        if (a.protocol() == QAbstractSocket::IPv4Protocol)
            return a.toString();
    }
    return {};
}

TEST_F(NetworkChecksTest, IpFilterListsRefuseRepeatsAndTheOwnHostAndSaveBothPacked)
{
    tagOlvar_NetIPFiliterConfig record{};
    record.Enable = 1;
    // Placed in slot 3 with empty slots before it, to show that loading skips the gaps and saving
    // closes them.
    record.TrustList[3] = Ip("10.0.0.9");
    Loaded<CNetIPFiliter> page(&record, m_window);
    QComboBox* list = Combo(&page, "comboBoxRestrictType");
    QLineEdit* address = Edit(&page, "lineEditIPAddress");
    const QString own = OwnIpv4();
    // Without an address of its own the test would type an empty text in the own-host steps and
    // get a different message.
    ASSERT_FALSE(own.isEmpty()) << "this computer's name resolves to no IPv4 address";
    const struct
    {
        int list;
        QString address;
        const char* toast;
        QStringList rows;
    } steps[] = {
        {0, QString(), "IP must be an address such as 192.168.1.10.", {}},
        {0, "10.0.0.300", "IP must be an address such as 192.168.1.10.", {}},
        {0, own, "This is the device's own IP address", {}},
        {0, "10.0.0.1", "", {"10.0.0.1"}},
        {0, "10.0.0.2", "", {"10.0.0.1", "10.0.0.2"}},
        {0, "10.0.0.3", "", {"10.0.0.1", "10.0.0.2", "10.0.0.3"}},
        {0, "10.0.0.2", "The IP is already in the banned list", {"10.0.0.1", "10.0.0.2", "10.0.0.3"}},
        {0, "10.0.0.9", "The IP is already in the trusted list", {"10.0.0.1", "10.0.0.2", "10.0.0.3"}},
        {1, own, "This is the device's own IP address", {"10.0.0.9"}},
        {1, "10.0.0.1", "The IP is already in the banned list", {"10.0.0.9"}},
        {1, "10.0.0.7", "", {"10.0.0.9", "10.0.0.7"}},
        {0, "10.0.0.7", "The IP is already in the trusted list", {"10.0.0.1", "10.0.0.2", "10.0.0.3"}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.address.toStdString() + " " + s.toast);
        list->setCurrentIndex(s.list);
        // An accepted address is recognised by an empty toast, so the text of an earlier refusal
        // must be gone.
        FancyMessageBox::Instance()->setText(QString());
        address->setText(s.address);
        page.onAddIPAddress();
        EXPECT_EQ(Toast(), QLatin1String(s.toast));
        EXPECT_EQ(Rows(page), s.rows);
    }

    // No row is ticked yet, so this must only ask for a selection.
    page.onDeleteIPAddress();
    EXPECT_EQ(Toast(), QStringLiteral("Please select one item"));
    auto* model = qobject_cast<QStandardItemModel*>(
        page.findChild<QTableView*>(QStringLiteral("tableViewIPAddressList"))->model());
    model->item(1, 0)->setCheckState(Qt::Checked);
    page.onDeleteIPAddress();
    EXPECT_EQ(Rows(page), QStringList({"10.0.0.1", "10.0.0.3"}));

    // Both lists go out packed, the filter's switch as it was.
    ASSERT_FALSE(page.save().empty());
    const auto& sent = page.sent<tagOlvar_NetIPFiliterConfig>();
    EXPECT_EQ(sent.Enable, 1);
    // Starts zeroed, so comparing the whole arrays also requires the unused slots to be zero. The
    // trusted address loaded from slot 3 is expected in slot 0, and the one added later in slot 1.
    tagOlvar_NetIPFiliterConfig expected{};
    expected.BannedList[0] = Ip("10.0.0.1");
    expected.BannedList[1] = Ip("10.0.0.3");
    expected.TrustList[0] = Ip("10.0.0.9");
    expected.TrustList[1] = Ip("10.0.0.7");
    EXPECT_EQ(std::memcmp(sent.BannedList, expected.BannedList, sizeof sent.BannedList), 0);
    EXPECT_EQ(std::memcmp(sent.TrustList, expected.TrustList, sizeof sent.TrustList), 0);

    // A load drops what was not saved and shows the banned list again.
    list->setCurrentIndex(1);
    page.load(&record);
    EXPECT_EQ(list->currentIndex(), 0);
    // The record's banned list is empty, so the addresses added above must have gone from the
    // page.
    EXPECT_TRUE(Rows(page).isEmpty());
}

TEST_F(NetworkChecksTest, DdnsBrandDomainAnswersAndStatusReadAsTheServiceMeansThem)
{
    // Names of 3 to 16 characters pass, as the rows with 2, 3, 16 and 17 characters show. The
    // names with a capital, a hyphen or a dot are within that length, so it is the character that
    // gets them refused.
    const struct
    {
        const char* domain;
        bool valid;
    } domains[] = {
        {"abc", true},        {"0123456789abcdef", true}, {"ab", false},         {"0123456789abcdefg", false},
        {"Frontdoor", false}, {"front-door", false},      {"front.door", false}, {"", false},
    };
    for (const auto& d : domains)
        EXPECT_EQ(CNetDDNSConfig::isValidDomain(QLatin1String(d.domain)), d.valid) << d.domain;

    // Codes without a text of their own, such as -600 next to the known -601, fall back to
    // "Failed!", and so do 0 and 1. -3 is a state still in progress and not a failure.
    const struct
    {
        int result;
        const char* text;
    } answers[] = {
        {-912, "Server is temporarily down, please try again later or contact support (912)"},
        {-910, "Domain name successfully created (910)"},
        {-903, "This device is not allowed to work with Harlo DDNS – Free (903)"},
        {-803, "Flood Detected 30 second block(803)"},
        {-601, "Domain name successfully removed(601)"},
        {-3, "Connecting..."},
        {-1, "Failed!"},
        {0, "Failed!"},
        {1, "Failed!"},
        {-600, "Failed!"},
    };
    // Read as UTF-8 because the text for -903 contains a dash outside Latin-1.
    for (const auto& a : answers)
        EXPECT_EQ(CNetDDNSConfig::applyMessage(a.result), QString::fromUtf8(a.text)) << a.result;

    tagOlvar_DDNSServerConfig record{};
    record.nTypeNum = 1;
    CopyFixedText(record.vDDNSType[0], QStringLiteral("Harlo"));
    Loaded<CNetDDNSConfig> page(&record, m_window);
    QLineEdit* domain = Edit(&page, "lineEditDomain");

    // An invalid name is refused before anything is sent.
    domain->setText(QStringLiteral("a.b"));
    page.onBtnApply();
    EXPECT_TRUE(Toast().startsWith(QStringLiteral("Invalid domain name")));

    // A name already taken puts back the one that stood after the previous answer.
    domain->setText(QStringLiteral("first"));
    // The answer is handed straight to the page, so no device is needed. After this -908 the page
    // has "first" as the name to return to.
    page.onUpdateConfigByType(0, 0, DeviceConfig_NetDDNS_APPLY, nullptr, -908);
    EXPECT_EQ(Toast(), QStringLiteral("Domain name successfully updated (908)"));
    domain->setText(QStringLiteral("second"));
    // -907 is the answer for a name already taken, so the typed "second" must give way to "first".
    page.onUpdateConfigByType(0, 0, DeviceConfig_NetDDNS_APPLY, nullptr, -907);
    EXPECT_EQ(domain->text(), QStringLiteral("first"));

    tagOlvar_NetDDNSInConfig status{};
    status.state = 1;
    CopyFixedText(status.IP, QStringLiteral("10.1.2.3"));
    // The record travels as plain bytes, as it would in a device's answer. With state 1 the label
    // adds the address in brackets.
    page.onUpdateConfigByType(0, 0, DeviceConfig_NetDDNS_ADDR_INFO, reinterpret_cast<char*>(&status), 1);
    EXPECT_EQ(LabelText(&page, "labelDDNSStatusText"), QStringLiteral("Connected(10.1.2.3)"));
    // The address stays filled in, so the plain "Disconnected" shows that the state alone decides
    // whether it is displayed.
    status.state = 0;
    page.onUpdateConfigByType(0, 0, DeviceConfig_NetDDNS_ADDR_INFO, reinterpret_cast<char*>(&status), 1);
    EXPECT_EQ(LabelText(&page, "labelDDNSStatusText"), QStringLiteral("Disconnected"));
}

TEST_F(NetworkPagesTest, BrandDdnsApplyRegistersWithTheDeviceAndShowsItsStatus)
{
    openFor(1, [](int, DevsimDeviceConfig& d) {
        d.deviceType = DeviceType_IPC;
        d.capabilities.assign(sizeof(tagOlvar_SystemFunction), 1);
    });
    bind(m_id, -1);
    CNetworkConfig* network = openNetwork();
    ASSERT_NE(network, nullptr);
    auto* page = qobject_cast<CNetDDNSConfig*>(openTab(network, DeviceConfig_NetDDNS));
    ASSERT_NE(page, nullptr);
    // The address is known only once devsim runs, so the table leaves this status empty and the
    // loop puts the text in.
    const QString connected =
        QStringLiteral("Connected(%1)").arg(QString::fromStdString(m_sim->DeviceAddress(0)));
    // The order matters: the first row registers the name and the second removes it. The expected
    // status differs between them, so the second wait can't be satisfied by the label left from
    // the first.
    const struct
    {
        bool enable;
        const char* status;
        const char* answer;
    } cases[] = {{true, "", "Domain name successfully created (910)"},
                 {false, "Disconnected", "Domain name successfully removed(601)"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.enable);
        Check(page, "checkBoxEnable")->setChecked(c.enable);
        Edit(page, "lineEditDomain")->setText(QStringLiteral("frontdoor1"));
        page->onBtnApply();
        const QString status = *c.status == '\0' ? connected : QLatin1String(c.status);
        EXPECT_TRUE(waitForGui([&] { return LabelText(page, "labelDDNSStatusText") == status; }, 60000ms))
            << LabelText(page, "labelDDNSStatusText").toStdString();
        // Read once the status has arrived, by which time the answer to the apply must already be
        // on the toast.
        EXPECT_EQ(Toast(), QString::fromUtf8(c.answer));
        const std::vector<uint8_t> applied = stored(cfg::kDdnsApply, -1);
        // The device receives an array with one entry for each of the kOlvarDDNSTypes services,
        // and the total size is checked before the cast. The entry looked at is the first.
        ASSERT_EQ(applied.size(), sizeof(tagOlvar_NetDDNSConfig) * kOlvarDDNSTypes);
        const auto* entry = reinterpret_cast<const tagOlvar_NetDDNSConfig*>(applied.data());
        EXPECT_EQ(entry->Enable, c.enable ? 1 : 0);
        EXPECT_EQ(ReadFixedText(entry->HostName), QStringLiteral("frontdoor1"));
    }
}

TEST_F(NetworkPagesTest, MailTestReportsWhetherTheDeviceReachedTheServer)
{
    openFor(1, [](int, DevsimDeviceConfig& d) {
        d.deviceType = DeviceType_IPC;
        d.capabilities.assign(sizeof(tagOlvar_SystemFunction), 1);
        // The simulated device reaches a mail server under this name, so the first row below
        // succeeds and the second, with another name, fails.
        d.mailServer = "smtp.devsim.lan";
    });
    bind(m_id, -1);
    // Seeded before the page is opened, so the page loads with mail switched on and port 25 set.
    // The server name is left to the rows.
    seed(-1, DeviceConfig_NetEmail, Record<tagOlvar_NetEmailConfig>([](tagOlvar_NetEmailConfig& r) {
        r.Enable = 1;
        r.Server.Port = 25;
    }));
    CNetworkConfig* network = openNetwork();
    ASSERT_NE(network, nullptr);
    auto* page = qobject_cast<CNetEmailConfig*>(openTab(network, DeviceConfig_NetEmail));
    ASSERT_NE(page, nullptr);
    auto* test = page->findChild<QPushButton*>(QStringLiteral("PushButtonNormal"));
    const struct
    {
        const char* server;
        const char* status;
    } cases[] = {
        {"smtp.devsim.lan", "Test succeeded"},
        {"smtp.elsewhere.lan", "Could not connect to the server"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.server);
        Edit(page, "lineEditSMTPServerAddr")->setText(QLatin1String(c.server));
        // Stops the test here, since a click on a disabled button does nothing and the wait would
        // run its full minute. In the second round it also shows that the first one gave the
        // button back.
        ASSERT_TRUE(test->isEnabled());
        test->click();
        // Checked straight after the click: the button has to stay locked while a test is running,
        // so that a second one can't be started.
        EXPECT_FALSE(test->isEnabled());
        EXPECT_TRUE(
            waitForGui([&] { return LabelText(page, "labelStatus") == QLatin1String(c.status); }, 60000ms))
            << LabelText(page, "labelStatus").toStdString();
        EXPECT_TRUE(test->isEnabled());
    }
    // An answer about another device says the check itself failed.
    page->onUpdateNetEmailTestResult(m_id + 1, -1, 1);
    // The label still read "Could not connect to the server" from the last row, so this text must
    // come from the call above, even though its result was 1.
    EXPECT_EQ(LabelText(page, "labelStatus"), QStringLiteral("Check failed"));
}
} // namespace
