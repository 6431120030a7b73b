#pragma once

// The network section's test kit: the section and its tabs in the window against devsim, and single
// pages outside it, given a record as if the device had sent it.
#include "ConfigWindowTest.h"
#include "TestConfigWindow.h"

#include "devconfig/CDeviceConfigPanel.h"
#include "devconfig/network/CFieldTable.h"
#include "devconfig/network/CNetworkConfig.h"
#include "kit/FancyMessageBox.h"

#include <DevsimConfigCommands.h>
#include <FixedText.h>

#include <QTabWidget>

#include <cstring>
#include <gtest/gtest.h>

// The devsim command of a network service, whose selector is the service's capability index.
constexpr int Service(int selector)
{
    return devsim::cfg::kNetService + selector;
}

inline Olvar_IPAddress Ip(const char* dotted)
{
    Olvar_IPAddress a{};
    EXPECT_TRUE(ParseIpv4(QLatin1String(dotted), a));
    return a;
}

inline tagOlvar_NetworkConfig NetworkRecord()
{
    tagOlvar_NetworkConfig n{};
    n.bDHCP = 1;
    n.bOnvif = 1;
    n.stNetCommon.HostIP = Ip("192.168.1.20");
    n.stNetCommon.Submask = Ip("255.255.255.0");
    n.stNetCommon.Gateway = Ip("192.168.1.1");
    n.stNetDNSConfig.PrimaryDNS = Ip("8.8.8.8");
    n.stNetCommon.TCPPort = 34567;
    n.stNetCommon.HttpPort = 80;
    n.stNetCommon.UDPPort = 34567;
    n.stNetCommon.TransferPlan = 2;
    CopyFixedText(n.stNetCommon.sMac, QStringLiteral("00:11:22:33:44:55"));
    n.stNetOnvif.port = 8899;
    n.stNetRTSPConfig.bServer = 1;
    n.stNetRTSPConfig.Server.Port = 554;
    return n;
}

template <typename T> std::vector<uint8_t> Bytes(const T& record)
{
    const auto* p = reinterpret_cast<const uint8_t*>(&record);
    return std::vector<uint8_t>(p, p + sizeof record);
}

// A page outside the window: given a record as if the device had sent it, and what it would save.
template <typename Page> class Loaded : public Page
{
public:
    Loaded(const void* record, IConfigWindow& window) : Page(nullptr)
    {
        this->setConfigWindow(&window);
        QObject::connect(this, &CConfigPageBase::saveConfig, this,
                         [this](int, char* config, int size) { m_sent.assign(config, config + size); });
        load(record);
    }
    void load(const void* record)
    {
        std::memcpy(this->_pConfig, record, std::size_t(this->_nConfigSize));
        this->onUpdateConfig(this->_type, this->bound().lDeviceID, this->bound().nChannelNo, this->_pConfig,
                             1);
    }
    // The record the page sent, or empty when it refused.
    std::vector<char> save()
    {
        m_sent.clear();
        FancyMessageBox::Instance()->setText(QString());
        this->onSaveConfig();
        return m_sent;
    }
    template <typename T> const T& sent() const { return *reinterpret_cast<const T*>(m_sent.data()); }

private:
    std::vector<char> m_sent;
};

class NetworkPagesTest : public ConfigWindowTest
{
protected:
    void TearDown() override
    {
        FancyMessageBox::UnInstance();
        ConfigWindowTest::TearDown();
    }

    CNetworkConfig* openNetwork()
    {
        emit m_window->panel()->functionSelected(Widget_DeviceNetworkConfig);
        auto* network = qobject_cast<CNetworkConfig*>(m_window->currentPage());
        EXPECT_NE(network, nullptr);
        return network;
    }

    // The tab of the page brought to the front and loaded.
    CConfigPageBase* openTab(CNetworkConfig* network, int type)
    {
        CConfigPageBase* page = network->pageOfType(type);
        EXPECT_NE(page, nullptr);
        if (page == nullptr)
            return nullptr;
        network->tabs()->setCurrentWidget(page);
        EXPECT_TRUE(WidgetTestKit::waitForGui([&] { return page->isVisible() && page->isEnabled(); },
                                              std::chrono::milliseconds(20000)));
        return page;
    }
};

// Pages outside the window need only a bound pair to accept their records.
class NetworkChecksTest : public WidgetTest
{
protected:
    void TearDown() override
    {
        FancyMessageBox::UnInstance();
        WidgetTest::TearDown();
    }

    TestConfigWindow m_window{7, -1, DeviceType_IPC};
};
