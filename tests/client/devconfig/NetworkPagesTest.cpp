// The network section against the real engine and devsim (the tabs a device's capabilities bring), and
// the checks the pages make before a record goes to the device.
#include "NetworkPageTest.h"

#include "devconfig/network/CNetIPFiliter.h"
#include "devconfig/network/CNetTCPIPConfig.h"
#include "kit/CStyleManager.h"

#include <QApplication>
#include <QCheckBox>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <cstddef>
#include <gtest/gtest.h>

using namespace WidgetTestKit;

namespace {

// Exercises the network section in two ways. The first test builds capability records byte by
// byte, gives each to a simulated device and compares the tab titles the section then shows; one
// window serves all the devices, so pages pile up from case to case and the closing checks count
// on that. The NetworkChecksTest cases load records straight into pages, work their widgets and
// look at what a save sends, which toast appears or how the widgets look.
constexpr std::size_t kNetFlags = offsetof(tagOlvar_SystemFunction, vNetServerFunction);

// Each number is an index into vNetServerFunction and sets one byte to 1, counted from the array's
// offset; the rest stays 0. It must lie inside the array, since it is added to the offset as it
// is.
std::vector<uint8_t> NetCapabilities(std::initializer_list<int> services)
{
    std::vector<uint8_t> record(sizeof(tagOlvar_SystemFunction), 0);
    for (int s : services)
        record[kNetFlags + std::size_t(s)] = 1;
    return record;
}

// Reads the titles from left to right, so comparing two lists checks the order as well as the
// content.
QStringList TabTitles(const CNetworkConfig* network)
{
    QStringList titles;
    for (int i = 0; i < network->tabs()->count(); ++i)
        titles << network->tabs()->tabText(i);
    return titles;
}

// One device and the tabs it must bring. A row's position is also the index of its device in
// m_ids.
struct TabsCase
{
    const char* name;
    std::vector<uint8_t> capabilities;
    QStringList tabs;
};

TEST_F(NetworkPagesTest, TabsFollowTheCapabilityRecordInTheirFixedOrder)
{
    const std::vector<TabsCase> cases = {
        {"no service", NetCapabilities({}), {"TCP/IP"}},
        {"DHCP, multicast and TUTK bring nothing",
         NetCapabilities({NetServerFunction_DHCP, NetServerFunction_Multicast, NetServerFunction_TUTKIOTC}),
         {"TCP/IP"}},
        {"every flag",
         std::vector<uint8_t>(sizeof(tagOlvar_SystemFunction), 1),
         {"TCP/IP",
          "IPv6",
          "DAS",
          "Cloud",
          "Email",
          "FTP",
          "DDNS",
          "PPPoE",
          "RTSP",
          "IP Filter",
          "NTP",
          "3G",
          "Alarm Center",
          "ARSP",
          "Mobile",
          "UPnP",
          "Wi-Fi",
          "Domain Server",
          "Brevik",
          "Keyboard",
          "Local SDK Platform",
          "Phone",
          "Phone Multimedia Message",
          "SPVMN",
          "VPN",
          "PMS"}},
        {"a few, listed out of order",
         NetCapabilities({NetServerFunction_PMS, NetServerFunction_WIFI, NetServerFunction_ARSP,
                          NetServerFunction_EMAIL, NetServerFunction_TYPESIPV6}),
         {"TCP/IP", "IPv6", "Email", "ARSP", "Wi-Fi", "PMS"}},
    };
    // Row i configures device i, the pairing that the bind below relies on. The device type is the
    // same throughout, so only the capabilities can account for different tabs.
    openFor(int(cases.size()), [&](int i, DevsimDeviceConfig& d) {
        d.deviceType = DeviceType_IPC;
        d.capabilities = cases[std::size_t(i)].capabilities;
    });
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        // The same window moves from device to device, so going from the third row's 26 tabs to
        // the fourth row's six also proves that tabs are taken away.
        bind(m_ids[i], -1);
        CNetworkConfig* network = openNetwork();
        ASSERT_NE(network, nullptr);
        EXPECT_EQ(TabTitles(network), cases[i].tabs);
        EXPECT_EQ(network->tabs()->currentIndex(), 0);
        m_window->onReturnMainPanel();
    }
    // A page made once is kept: showing the section again neither doubles a tab nor makes a page anew.
    CNetworkConfig* network = openNetwork();
    ASSERT_NE(network, nullptr);
    // The last device bound has Wi-Fi, so its page must exist. The pointer tells a page that was
    // kept from a new one of the same type.
    CConfigPageBase* wifi = network->pageOfType(DeviceConfig_NetWIFI);
    ASSERT_NE(wifi, nullptr);
    m_window->onReturnMainPanel();
    network = openNetwork();
    EXPECT_EQ(network->pageOfType(DeviceConfig_NetWIFI), wifi);
    EXPECT_EQ(TabTitles(network), cases.back().tabs);
    // Pages outlive their tabs: the row with every flag made 26, and the section still owns them
    // while the last device shows six. A page made twice would raise the count.
    EXPECT_EQ(network->findChildren<CConfigPageBase*>().size(), qsizetype(cases[2].tabs.size()));
}

TEST_F(NetworkChecksTest, TcpIpRefusesReservedAndSharedPortsAndBadAddresses)
{
    // Each refused row breaks one rule. The messages show the loaded ports: TCP 34567, HTTP 80,
    // RTSP 554. So HTTP at 34567 collides with the TCP port and gets a message naming both, while
    // 34568 to 34570 are reserved and get the plain one. 34566 lies just below them and passes.
    const struct
    {
        const char* field;
        const char* text;
        // Empty means that no toast appears and the record is sent.
        const char* toast;
    } cases[] = {
        {"lineEditTCPPort", "34568", "Port Conflict"},
        {"lineEditHttpPort", "34570", "Port Conflict"},
        {"lineEditOnvifPort", "34569", "Port Conflict"},
        {"lineEditHttpPort", "34567", "TCP Port and HTTP Port Conflict"},
        {"lineEditHttpPort", "554", "HTTP Port and RTSP Port Conflict"},
        {"lineEditOnvifPort", "80", "HTTP Port and ONVIF Port Conflict"},
        {"lineEditIP", "192.168..20", "IP must be an address such as 192.168.1.10."},
        {"lineEditSecDNS", "1.2.3", "Secondary DNS must be an address such as 192.168.1.10."},
        {"lineEditTCPPort", "70000", "TCP Port must be a number from 1 to 65535."},
        {"lineEditTCPPort", "34566", ""},
    };
    const tagOlvar_NetworkConfig record = NetworkRecord();
    Loaded<CNetTCPIPConfig> page(&record, m_window);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Loading again takes back the previous row's edit, so no two bad fields meet in one save.
        page.load(&record);
        Edit(&page, c.field)->setText(QLatin1String(c.text));
        const bool sent = !page.save().empty();
        EXPECT_EQ(Toast(), QLatin1String(c.toast));
        EXPECT_EQ(sent, *c.toast == '\0');
    }
    // The reserved RTSP port refuses every save, though the page does not show it.
    tagOlvar_NetworkConfig rtsp = record;
    rtsp.stNetRTSPConfig.Server.Port = 34569;
    page.load(&rtsp);
    EXPECT_TRUE(page.save().empty());
    EXPECT_EQ(Toast(), QStringLiteral("Port Conflict"));

    // Without ONVIF the row is gone, its port stays and takes no part in the check.
    tagOlvar_NetworkConfig noOnvif = record;
    // Port 80 equals the HTTP port and would be refused, as in the row above, if ONVIF still
    // counted.
    noOnvif.bOnvif = 0;
    noOnvif.bDHCP = 0;
    noOnvif.stNetOnvif.port = 80;
    page.load(&noOnvif);
    // isVisibleTo asks whether the widget is hidden within the page, which has an answer even when
    // the page itself is not on screen.
    EXPECT_FALSE(Edit(&page, "lineEditOnvifPort")->isVisibleTo(&page));
    EXPECT_FALSE(page.findChild<QCheckBox*>(QStringLiteral("checkBoxEnableDHCP"))->isVisibleTo(&page));
    ASSERT_FALSE(page.save().empty());
    EXPECT_EQ(page.sent<tagOlvar_NetworkConfig>().stNetOnvif.port, 80);
}

TEST_F(NetworkChecksTest, TcpIpPortFieldsKeepWhatWasTypedAndDhcpLocksTheAddress)
{
    const tagOlvar_NetworkConfig record = NetworkRecord();
    Loaded<CNetTCPIPConfig> page(&record, m_window);
    QLineEdit* port = Edit(&page, "lineEditTCPPort");
    port->selectAll();
    port->del();
    // Typed key by key because a validator can hold back keys but not setText. The fifth digit has
    // to reach the field, so that the save can refuse 99999 with a message.
    QTest::keyClicks(port, QStringLiteral("99999"));
    EXPECT_EQ(port->text(), QStringLiteral("99999"));
    EXPECT_TRUE(page.save().empty());
    EXPECT_EQ(Toast(), QStringLiteral("TCP Port must be a number from 1 to 65535."));
    page.load(&record);
    page.findChild<QCheckBox*>(QStringLiteral("checkBoxEnableDHCP"))->setChecked(true);
    EXPECT_FALSE(Edit(&page, "lineEditIP")->isEnabled());
    // DHCP takes over the address, while the DNS server can still be set by hand.
    EXPECT_TRUE(Edit(&page, "lineEditPrimaryDNS")->isEnabled());
    // A camera offers four policies, a recorder three.
    EXPECT_EQ(Combo(&page, "comboBoxTransPolicy")->count(), 4);
    // Loading fills the list by the window's device type, so the same page goes from four entries
    // to three.
    m_window.info().nDeviceType = 0;
    page.load(&record);
    EXPECT_EQ(Combo(&page, "comboBoxTransPolicy")->count(), 3);
}

// Pages of two windows bound to different devices each take their own window's device.
TEST_F(NetworkChecksTest, EachPageShowsTheDeviceItsOwnWindowIsBoundTo)
{
    const tagOlvar_NetworkConfig record = NetworkRecord();
    // 8 is the device id that the updates below name, and 0 the device type that gives three
    // policies.
    TestConfigWindow recorderWindow(8, -1, 0);
    Loaded<CNetTCPIPConfig> camera(&record, m_window);
    Loaded<CNetTCPIPConfig> recorder(&record, recorderWindow);
    // Loaded once more after the second page was made: if both took their device from one shared
    // place, the camera would now show three policies.
    camera.load(&record);
    EXPECT_EQ(Combo(&camera, "comboBoxTransPolicy")->count(), 4);
    EXPECT_EQ(Combo(&recorder, "comboBoxTransPolicy")->count(), 3);
    // An answer for the other window's device leaves the page as it was.
    recorder.setEnabled(false);
    // This call and the next differ only in the device id, 7 against 8, so the id alone decides
    // whether the page is enabled again.
    recorder.onUpdateConfig(DeviceConfig_NetTCPIP, 7, -1, nullptr, 1);
    EXPECT_FALSE(recorder.isEnabled());
    recorder.onUpdateConfig(DeviceConfig_NetTCPIP, 8, -1, nullptr, 1);
    EXPECT_TRUE(recorder.isEnabled());
}
} // namespace

namespace {
TEST_F(NetworkChecksTest, TheIpFilterAddressLooksDisabledUntilEnableIsTicked)
{
    CStyleManager::applySkin();
    // A zeroed record has Enable at 0, so the page starts with the field and the button disabled.
    const tagOlvar_NetIPFiliterConfig record{};
    Loaded<CNetIPFiliter> page(&record, m_window);
    page.resize(640, 480);
    QLineEdit* address = Edit(&page, "lineEditIPAddress");
    QToolButton* add = ToolButton(&page, QStringLiteral("Add"));
    ASSERT_FALSE(address->isEnabled());
    ASSERT_FALSE(add->isEnabled());
    // Left of the text, inside the frame: the field's and the button's own background.
    const auto looks = [&] {
        return std::pair{WidgetTestKit::pixelAt(address, QPoint(4, address->height() / 2)),
                         WidgetTestKit::pixelAt(add, QPoint(4, add->height() / 2))};
    };
    // Taken before the click, as the colours to compare with afterwards.
    const auto off = looks();
    page.findChild<QCheckBox*>(QStringLiteral("checkBoxEnableIPFiliter"))->click();
    ASSERT_TRUE(address->isEnabled());
    QTest::keyClicks(address, QStringLiteral("10.0.0.1"));
    EXPECT_EQ(address->text(), QStringLiteral("10.0.0.1"));
    const auto on = looks();
    // 12 is the tolerance: a colour that moved no further than that counts as unchanged and fails
    // the test.
    EXPECT_FALSE(WidgetTestKit::near(on.first, off.first, 12))
        << qPrintable(off.first.name()) << " both ways";
    EXPECT_FALSE(WidgetTestKit::near(on.second, off.second, 12))
        << qPrintable(off.second.name()) << " both ways";
    // The style sheet belongs to the whole application and would otherwise colour later tests in
    // the same process.
    qApp->setStyleSheet(QString());
}
} // namespace
