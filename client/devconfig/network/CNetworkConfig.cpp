/*
 * Shows the network pages as tabs and passes signals between them and the rest of the program.
 * kTabs drives it: each time the widget is shown, showEvent walks the rows, skips services the
 * device lacks, and has makePage create a page that is still missing. m_pages keeps the pages
 * under the same row numbers, so tabs can come and go while the pages stay. Apply and OK act on
 * the page of the current tab only.
 */
#include "devconfig/network/CNetworkConfig.h"
#include "devconfig/CPageButtons.h"

#include "devconfig/CConfigPageBase.h"
#include "devconfig/ConfigWindow.h"
#include "devconfig/network/CNet3GConfig.h"
#include "devconfig/network/CNetARSPConfig.h"
#include "devconfig/network/CNetAlarmCenterConfig.h"
#include "devconfig/network/CNetBrevikConfig.h"
#include "devconfig/network/CNetDASConfig.h"
#include "devconfig/network/CNetDDNSConfig.h"
#include "devconfig/network/CNetDomainServerSetConfig.h"
#include "devconfig/network/CNetEmailConfig.h"
#include "devconfig/network/CNetFTPConfig.h"
#include "devconfig/network/CNetIPFiliter.h"
#include "devconfig/network/CNetIpv6Config.h"
#include "devconfig/network/CNetKeyBoardConfig.h"
#include "devconfig/network/CNetLocalSDKPlatformConfig.h"
#include "devconfig/network/CNetMobileConfig.h"
#include "devconfig/network/CNetNTPConfig.h"
#include "devconfig/network/CNetOlvCloudConfig.h"
#include "devconfig/network/CNetPMSConfig.h"
#include "devconfig/network/CNetPPOEConfig.h"
#include "devconfig/network/CNetPhoneConfig.h"
#include "devconfig/network/CNetPhoneMultiMediaMsgConfig.h"
#include "devconfig/network/CNetRTSPConfig.h"
#include "devconfig/network/CNetSPVMNConfig.h"
#include "devconfig/network/CNetTCPIPConfig.h"
#include "devconfig/network/CNetUPNPConfig.h"
#include "devconfig/network/CNetVPNConfig.h"
#include "devconfig/network/CNetWifiConfig.h"

#include <QGridLayout>
#include <QTabWidget>
#include <QToolButton>

namespace {
// This is not an index, so it must be tested before the capability is used to look into the flag
// array.
constexpr int kAlways = -1;

struct TabRow
{
    // Holds the untranslated text; tr translates it when the tab is built, in the context that
    // NET_TAB names.
    const char* title;
    int capability;
    int type;
};

// The tabs in their order and the capability flag that brings each.
#define NET_TAB(title) QT_TRANSLATE_NOOP("CNetworkConfig", title)
// m_pages has 26 places for these 26 rows, and the loops run over the table's size. A new row
// therefore needs a larger array as well as a case in makePage, or the loops would run past the
// end.
constexpr TabRow kTabs[] = {
    {NET_TAB("TCP/IP"), kAlways, DeviceConfig_NetTCPIP},
    {NET_TAB("IPv6"), NetServerFunction_TYPESIPV6, DeviceConfig_NetIPV6},
    {NET_TAB("DAS"), NetServerFunction_DAS, DeviceConfig_NetDAS},
    {NET_TAB("Cloud"), NetServerFunction_Nat, DeviceConfig_NetCloud},
    {NET_TAB("Email"), NetServerFunction_EMAIL, DeviceConfig_NetEmail},
    {NET_TAB("FTP"), NetServerFunction_FTP, DeviceConfig_NetFTP},
    {NET_TAB("DDNS"), NetServerFunction_DDNS, DeviceConfig_NetDDNS},
    {NET_TAB("PPPoE"), NetServerFunction_PPPOE, DeviceConfig_NetPPOE},
    {NET_TAB("RTSP"), NetServerFunction_RTSP, DeviceConfig_NetRTSP},
    {NET_TAB("IP Filter"), NetServerFunction_IPFilter, DeviceConfig_NetIPFiliter},
    {NET_TAB("NTP"), NetServerFunction_NTP, DeviceConfig_NetNTP},
    {NET_TAB("3G"), NetServerFunction_3G, DeviceConfig_Net3G},
    {NET_TAB("Alarm Center"), NetServerFunction_CENTER, DeviceConfig_NetAlarmCenter},
    {NET_TAB("ARSP"), NetServerFunction_ARSP, DeviceConfig_NetARSP},
    {NET_TAB("Mobile"), NetServerFunction_MOBILE, DeviceConfig_NetMobile},
    {NET_TAB("UPnP"), NetServerFunction_UPNP, DeviceConfig_NetUPNP},
    {NET_TAB("Wi-Fi"), NetServerFunction_WIFI, DeviceConfig_NetWIFI},
    {NET_TAB("Domain Server"), NetServerFunction_OlvHeartbeat, DeviceConfig_NetOlvHeartBeat},
    {NET_TAB("Brevik"), NetServerFunction_Brevik, DeviceConfig_NetBrevik},
    {NET_TAB("Keyboard"), NetServerFunction_NetKeybord, DeviceConfig_NetKeyBoard},
    {NET_TAB("Local SDK Platform"), NetServerFunction_LocalSDKPlatForm, DeviceConfig_NetLocalSDKPlatForm},
    {NET_TAB("Phone"), NetServerFunction_PhoneMsg, DeviceConfig_NetPhone},
    {NET_TAB("Phone Multimedia Message"), NetServerFunction_PhoneMuliMsg, DeviceConfig_NetPhoneMultiMediaMsg},
    {NET_TAB("SPVMN"), NetServerFunction_SPVMN, DeviceConfig_NetSPVMN},
    {NET_TAB("VPN"), NetServerFunction_VPN, DeviceConfig_NetVPN},
    {NET_TAB("PMS"), NetServerFunction_PMS, DeviceConfig_NetPMS},
};
#undef NET_TAB
} // namespace

CNetworkConfig::CNetworkConfig(QWidget* parent) : QWidget(parent), _configTabView(new QTabWidget(this))
{
    setObjectName(QStringLiteral("DeviceConfigWidget_CNetworkConfig"));
    auto* grid = new QGridLayout(this);
    _configTabView->setStyleSheet(QStringLiteral("QTabWidget{background:transparent;}"));
    grid->addWidget(_configTabView, 0, 0, 1, 4);
    const PageButtons buttons = AddTabButtons(this, grid, 1);
    connect(buttons.apply, &QToolButton::clicked, this, &CNetworkConfig::onApply);
    connect(buttons.ok, &QToolButton::clicked, this, &CNetworkConfig::onOk);
    connect(buttons.cancel, &QToolButton::clicked, this, &CNetworkConfig::onCancel);
    // Leaving on Cancel rests on this connection, as onCancel itself does nothing.
    connect(buttons.cancel, &QToolButton::clicked, this, &CNetworkConfig::returnToMainPanel);
}

// Creates a new page on each call and connects its relays; the caller has to keep the result. A
// second call for the same row would give a second page that also receives the relayed signals.
CConfigPageBase* CNetworkConfig::makePage(std::size_t row)
{
    switch (kTabs[row].type) {
    case DeviceConfig_NetTCPIP:
        return new CNetTCPIPConfig(this);
    case DeviceConfig_NetIPV6:
        return new CNetIpv6Config(this);
    case DeviceConfig_NetDAS:
        return new CNetDASConfig(this);
    case DeviceConfig_NetCloud:
        return new CNetOlvCloudConfig(this);
    case DeviceConfig_NetEmail: {
        auto* page = new CNetEmailConfig(this);
        // The page exists only after its tab was first needed; a test result emitted before then
        // has no receiver.
        connect(this, &CNetworkConfig::updateNetEmailTestResult, page,
                &CNetEmailConfig::onUpdateNetEmailTestResult);
        return page;
    }
    case DeviceConfig_NetFTP:
        return new CNetFTPConfig(this);
    case DeviceConfig_NetDDNS: {
        auto* page = new CNetDDNSConfig(this);
        // Status travels one way, from this widget's signal to the page.
        connect(this, &CNetworkConfig::updateDDNSStatus, page, &CNetDDNSConfig::onUpdateConfigByType);
        return page;
    }
    case DeviceConfig_NetPPOE:
        return new CNetPPOEConfig(this);
    case DeviceConfig_NetRTSP:
        return new CNetRTSPConfig(this);
    case DeviceConfig_NetIPFiliter:
        return new CNetIPFiliter(this);
    case DeviceConfig_NetNTP:
        return new CNetNTPConfig(this);
    case DeviceConfig_Net3G:
        return new CNet3GConfig(this);
    case DeviceConfig_NetAlarmCenter:
        return new CNetAlarmCenterConfig(this);
    case DeviceConfig_NetARSP:
        return new CNetARSPConfig(this);
    case DeviceConfig_NetMobile:
        return new CNetMobileConfig(this);
    case DeviceConfig_NetUPNP:
        return new CNetUPNPConfig(this);
    case DeviceConfig_NetWIFI: {
        auto* page = new CNetWifiConfig(this);
        // The scan request goes out by joining signal to signal, and the answer comes back through
        // the connection below. The pointer passed along is the page's own buffer.
        connect(page, &CNetWifiConfig::emitSearchWifiDevices, this, &CNetworkConfig::emitSearchWifiDevices);
        connect(this, &CNetworkConfig::getSeviceWifiDevices, page, &CNetWifiConfig::ongetSeviceWifiDevices);
        return page;
    }
    case DeviceConfig_NetOlvHeartBeat:
        return new CNetDomainServerSetConfig(this);
    case DeviceConfig_NetBrevik:
        return new CNetBrevikConfig(this);
    case DeviceConfig_NetKeyBoard:
        return new CNetKeyBoardConfig(this);
    case DeviceConfig_NetLocalSDKPlatForm:
        return new CNetLocalSDKPlatformConfig(this);
    case DeviceConfig_NetPhone:
        return new CNetPhoneConfig(this);
    case DeviceConfig_NetPhoneMultiMediaMsg:
        return new CNetPhoneMultiMediaMsgConfig(this);
    case DeviceConfig_NetSPVMN:
        return new CNetSPVMNConfig(this);
    case DeviceConfig_NetVPN:
        return new CNetVPNConfig(this);
    case DeviceConfig_NetPMS: {
        auto* page = new CNetPMSConfig(this);
        // The clear request leaves through this widget and its result returns to the page, as with
        // the Wi-Fi scan.
        connect(page, &CNetPMSConfig::emitclearPhoneInfoNum, this, &CNetworkConfig::emitclearPhoneInfoNum);
        connect(this, &CNetworkConfig::updateNetPMSClearPhoneInfoNum, page,
                &CNetPMSConfig::onUpdateNetPMSClearPhoneInfoNum);
        return page;
    }
    // Each type in kTabs has a case, so only a row added without one ends here; showEvent then
    // leaves out its tab.
    default:
        return nullptr;
    }
}

void CNetworkConfig::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // QTabWidget::clear removes the tabs but does not delete their widgets, so the pointers in
    // m_pages stay valid and the pages can be added again below.
    _configTabView->clear();
    // Read at each show, so the tabs follow the device bound at that moment. With no function
    // table only the TCP/IP row passes, because it alone is marked kAlways.
    const tagOlvar_SystemFunction* functions = BoundOf(this).deviceFunction;
    for (std::size_t row = 0; row < std::size(kTabs); ++row) {
        const int flag = kTabs[row].capability;
        if (flag != kAlways && (functions == nullptr || functions->vNetServerFunction[flag] == 0))
            continue;
        // A page from an earlier show is used again, with its connections intact.
        if (m_pages[row] == nullptr) {
            m_pages[row] = makePage(row);
            if (m_pages[row] != nullptr)
                m_pages[row]->setPageName(tr(kTabs[row].title));
        }
        if (m_pages[row] != nullptr)
            _configTabView->addTab(m_pages[row], tr(kTabs[row].title));
    }
    // Row 0 needs no capability, so the first tab is TCP/IP whatever the device reports.
    _configTabView->setCurrentIndex(0);
}

// Finds the row by its type and returns the page under the same number. A page whose tab is not
// shown at present is still returned; an unknown type gives null.
CConfigPageBase* CNetworkConfig::pageOfType(int type) const
{
    for (std::size_t row = 0; row < std::size(kTabs); ++row) {
        if (kTabs[row].type == type)
            return m_pages[row];
    }
    return nullptr;
}

CConfigPageBase* CNetworkConfig::currentPage() const
{
    // The cast gives null when there is no current tab, which onApply checks for.
    return qobject_cast<CConfigPageBase*>(_configTabView->currentWidget());
}

void CNetworkConfig::onApply()
{
    if (CConfigPageBase* page = currentPage())
        page->onSaveConfig();
}

// Leaves the section after the apply whatever came of it, since onApply reports no result.
void CNetworkConfig::onOk()
{
    onApply();
    emit returnToMainPanel();
}

void CNetworkConfig::onCancel() {}
