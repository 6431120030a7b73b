// Every network page's round trip from the configuration window against the real engine and devsim:
// the record the device holds, the one edit the operator makes, and the one change the device must then
// hold.
#include "NetworkPageTest.h"

#include "DevsimConfigCommands.h"

#include <gtest/gtest.h>

#include <type_traits>
#include <utility>

namespace {
namespace cfg = devsim::cfg;

// Checks that saving a network page changes at most one thing in the device and leaves the rest
// alone. A table gives each page a record to seed, the operator's edit and the same change made
// directly on the record; one test walks it with a single device. For each row it seeds the
// record, reads back what the device holds, opens the page, edits, applies, and compares the
// device's bytes with the earlier ones plus the change. Many fields are filled only so that a page
// which drops them is caught.
template <std::size_t N> void Put(char (&field)[N], const char* text)
{
    CopyFixedText(field, QLatin1String(text));
}

// The server a service logs in to, with its whole login.
void PutServer(tagOlvar_RemoteServerConfig& server, const char* name, int32_t port, const char* user,
               const char* password)
{
    // Sets these four fields only; whatever else the server structure has stays as the caller left
    // it.
    Put(server.ServerName, name);
    server.Port = port;
    Put(server.UserName, user);
    Put(server.Password, password);
}

// The offsets at which two records differ, so a failure names the bytes rather than printing both.
std::vector<std::size_t> Differences(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    // Runs to the end of the longer record and counts a missing byte as different: sizes 4 and 6
    // with an equal start give offsets 4 and 5. An empty result therefore means equal length and
    // equal content.
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        if (i >= a.size() || i >= b.size() || a[i] != b[i])
            offsets.push_back(i);
    }
    return offsets;
}

// One page's case. The type picks the record to seed, the tab to open and the answer to wait for,
// while the command reads the bytes back. The edit works on widgets and may check what they show
// first; the change works on a copy of the device's bytes and has to describe the same step.
struct RoundTrip
{
    const char* name;
    int type;
    // The devsim command that holds the record, which may be only the part of it the engine writes.
    int command;
    // The whole record as the engine takes it, which can be larger than what the command returns.
    std::vector<uint8_t> record;
    std::function<void(QWidget*)> edit;
    std::function<void(std::vector<uint8_t>&)> change;
};

// What a loaded page shows: a widget's name and its text.
using Shows = std::vector<std::pair<const char*, const char*>>;

// The operator's one edit: a line edit's new text, the item to pick in a combo box, or "checked" or
// "unchecked" for a check box.
struct Input
{
    // The widget's object name, spelled as the page has it, odd spellings included.
    const char* widget;
    const char* value;
};

// Looks for a combo box of that name, then a check box, and otherwise takes the widget for a line
// edit. Any value but "checked" unticks a check box.
void Enter(QWidget* page, const Input& input)
{
    const QString value = QLatin1String(input.value);
    if (QComboBox* combo = Combo(page, input.widget)) {
        // findText gives -1 for a text that is not in the list, and setCurrentIndex(-1) would
        // silently clear the choice. The assertion stops that, though it leaves only this function
        // and not the calling test.
        const int index = combo->findText(value);
        ASSERT_GE(index, 0) << input.value;
        combo->setCurrentIndex(index);
    } else if (QCheckBox* check = Check(page, input.widget)) {
        check->setChecked(value == QLatin1String("checked"));
    } else {
        Edit(page, input.widget)->setText(value);
    }
}

// A row of record T, of which the device holds Held; its edit needs more than one input.
template <typename T, typename Held = T>
RoundTrip Row(const char* name, int type, int command, const std::function<void(T&)>& fill,
              std::function<void(QWidget*)> edit,
              const std::function<void(std::type_identity_t<Held>&)>& change)
{
    // The change is typed through type_identity_t so that Held is not deduced from it: a lambda is
    // no std::function and deduction would fail. Held thus comes from the caller, as in the DDNS
    // row, or defaults to T.
    return {name, type, command, Record<T>(fill), std::move(edit), Change<Held>(change)};
}

// A row whose page shows these texts and then takes one input.
template <typename T>
RoundTrip Row(const char* name, int type, int command, const std::function<void(T&)>& fill, Shows shows,
              Input input, const std::function<void(T&)>& change)
{
    // The texts and the input are captured by value, because the row runs long after this call has
    // returned. The texts are compared before the input goes in, so they show the record as
    // loaded.
    auto edit = [shows, input](QWidget* page) {
        for (const auto& [widget, text] : shows)
            EXPECT_EQ(Shown(page, widget), QLatin1String(text)) << widget;
        Enter(page, input);
    };
    // Six arguments pick the overload above, with Held left equal to T.
    return Row<T>(name, type, command, fill, edit, change);
}

// The five DDNS entries are all the device stores of the DDNS record.
using DdnsEntries = tagOlvar_NetDDNSConfig[kOlvarDDNSTypes];

std::vector<RoundTrip> RoundTrips()
{
    // The generic lambdas get their record type from the Row they are passed to. Where a page has
    // several similar fields, their values mostly differ, so that a page writing to the wrong one
    // changes bytes that the comparison sees.
    return {
        Row<tagOlvar_NetworkConfig>(
            "TCP/IP: the HTTP port only", DeviceConfig_NetTCPIP, cfg::kSysNet,
            [](auto& r) { r = NetworkRecord(); },
            {{"lineEditIP", "192.168.1.20"}, {"comboBoxTransPolicy", "Fluency First"}},
            {"lineEditHttpPort", "8080"}, [](auto& r) { r.stNetCommon.HttpPort = 8080; }),
        Row<tagOlvar_IPAddressV6>(
            "IPv6: the prefix, the link address shown", DeviceConfig_NetIPV6,
            Service(NetServerFunction_TYPESIPV6),
            [](auto& r) {
                r.bEnable = 1;
                // Shown in a label rather than an input, so the page must hand it back just as it
                // came.
                Put(r.pLocalLinkAddr, "fe80::1/64");
                Put(r.pAddr, "2001:db8::10");
                Put(r.pGateway, "2001:db8::1");
                // lineEditEffctive is the prefix field: typing 96 there has to replace this 64 and
                // touch neither address nor gateway.
                r.iPrefix = 64;
            },
            {{"labelLinkAddress_2", "fe80::1/64"}, {"lineEditIpv6Address", "2001:db8::10"}},
            {"lineEditEffctive", "96"}, [](auto& r) { r.iPrefix = 96; }),
        Row<tagOlvar_DASSerConfig>(
            "DAS: the serial number, cut shorter", DeviceConfig_NetDAS, Service(NetServerFunction_DAS),
            [](auto& r) {
                r.enable = 1;
                Put(r.serAddr, "das.example");
                r.port = 7660;
                Put(r.userName, "das");
                Put(r.passwd, "das-secret");
                // Longer than the SN9 typed later. The comparison covers the whole field, so the
                // bytes behind the shorter text count as well.
                Put(r.devID, "SN000123");
            },
            {{"lineEditServerAddr", "das.example"}}, {"lineEditSerialNO", "SN9"},
            [](auto& r) { Put(r.devID, "SN9"); }),
        Row<tagOlvar_OlvCloudConfig>(
            "Cloud: the MTU, server and DNS kept", DeviceConfig_NetCloud, Service(NetServerFunction_Nat),
            [](auto& r) {
                r.bEnable = 1;
                r.nMTU = 1400;
                Put(r.serverAddr, "cloud.example");
                r.serverPort = 8000;
                // Two different addresses, so a page that swaps them or writes one into both is
                // caught.
                r.dnsSvr1 = Ip("8.8.4.4");
                r.dnsSvr2 = Ip("1.1.1.1");
            },
            {{"lineEditMTU", "1400"}}, {"lineEditMTU", "1200"}, [](auto& r) { r.nMTU = 1200; }),
        Row<tagOlvar_NetEmailConfig>(
            "Email: the subject, the other recipients and the schedule kept", DeviceConfig_NetEmail,
            Service(NetServerFunction_EMAIL),
            [](auto& r) {
                r.Enable = 1;
                PutServer(r.Server, "smtp.example", 465, "mailer", "mail-secret");
                r.bUseSSL = 1;
                Put(r.SendAddr, "cam@example.com");
                Put(r.Recievers[0], "ops@example.com");
                // The page shows the first recipient in its field; the other four hold a text of
                // their own and must come back with it.
                for (int i = 1; i < 5; ++i)
                    Put(r.Recievers[i], "none");
                Put(r.Title, "Camera alarm");
                // Not all zero, because a schedule wiped by the page would otherwise compare as
                // equal.
                r.Schedule[0] = {1, 0, 0, 0, 24, 0, 0};
            },
            [](QWidget* page) {
                // These checks come before the edit and prove that the record has reached the
                // page.
                EXPECT_EQ(Shown(page, "lineEditRecipient"), "ops@example.com");
                EXPECT_TRUE(Check(page, "checkBoxSafeConnection")->isChecked());
                Edit(page, "lineEditSubject")->setText("Alarm");
            },
            [](auto& r) { Put(r.Title, "Alarm"); }),
        Row<tagOlvar_FtpServerConfig>(
            "FTP: the remote folder, cut shorter", DeviceConfig_NetFTP, Service(NetServerFunction_FTP),
            [](auto& r) {
                r.bEnable = 1;
                PutServer(r.Server, "ftp.example", 21, "ftpuser", "ftp-secret");
                // Fifteen characters that "/in" replaces with three, so what is left behind the
                // new text is compared too.
                Put(r.cRemoteDir, "/upload/cameras");
                r.iMaxFileLen = 128;
            },
            {{"lineEditServerPort", "21"}, {"lineEditMaxFileLen", "128"}}, {"lineEditRemotePath", "/in"},
            [](auto& r) { Put(r.cRemoteDir, "/in"); }),
        Row<tagOlvar_DDNSServerConfig, DdnsEntries>(
            "DDNS: the domain of the second listed type edits entry 1", DeviceConfig_NetDDNS,
            Service(NetServerFunction_DDNS),
            [](auto& r) {
                // Fills two entries that share a server and login and differ in key, Online and
                // host name. The domain is therefore what tells on the page which entry is shown.
                for (int i = 0; i < 2; ++i) {
                    tagOlvar_NetDDNSConfig& e = r.ddnsConfig[i];
                    e.Enable = 1;
                    e.Online = uint8_t(i);
                    Put(e.DDNSKey, i == 0 ? "Oray" : "DynDns");
                    Put(e.HostName, i == 0 ? "cam0" : "camera1");
                    Put(e.Server.ServerName, "ddns.example");
                    Put(e.Server.UserName, "ddnsuser");
                    Put(e.Server.Password, "ddns-secret");
                }
            },
            [](QWidget* page) {
                // The type names are the device's own list, not the record's.
                ASSERT_EQ(Combo(page, "comboBoxDDNSType")->count(), 2);
                EXPECT_EQ(Shown(page, "lineEditDomain"), "cam0");
                // Picking the second type must bring up entry 1, seen by cam0 giving way to
                // camera1. Only then is the domain typed, or it would land in entry 0.
                Combo(page, "comboBoxDDNSType")->setCurrentIndex(1);
                EXPECT_EQ(Shown(page, "lineEditDomain"), "camera1");
                Edit(page, "lineEditDomain")->setText("cam1");
            },
            [](DdnsEntries& entries) { Put(entries[1].HostName, "cam1"); }),
        Row<tagOlvar_NetPPPoEConfig>(
            "PPPoE: the user name, password and server kept", DeviceConfig_NetPPOE,
            Service(NetServerFunction_PPPOE),
            [](auto& r) {
                r.Enable = 1;
                PutServer(r.Server, "isp", 1701, "dialer", "dial-secret");
                // Shown by the page but not edited, so it must survive a save of the user name.
                r.addr = Ip("10.0.0.7");
            },
            {{"lineEditIP", "10.0.0.7"}}, {"lineEditUserName", "dialer2"},
            [](auto& r) { Put(r.Server.UserName, "dialer2"); }),
        Row<tagOlvar_NetworkConfig>(
            "RTSP: the server port, client and login kept", DeviceConfig_NetRTSP, cfg::kSysNet,
            [](auto& r) {
                // The same record and command as the TCP/IP row. This page edits only a part of
                // it, so the addresses and the other ports have to go back unchanged.
                r = NetworkRecord();
                Put(r.stNetRTSPConfig.Server.UserName, "viewer");
                r.stNetRTSPConfig.bClient = 1;
                // Differs from the server port 554, so that a new port written to the client side
                // by mistake would show.
                r.stNetRTSPConfig.Client.Port = 8554;
            },
            {{"lineEditPort", "554"}}, {"lineEditPort", "1554"},
            [](auto& r) { r.stNetRTSPConfig.Server.Port = 1554; }),
        Row<tagOlvar_NetIPFiliterConfig>(
            "IP filter: an address added to the banned list", DeviceConfig_NetIPFiliter,
            Service(NetServerFunction_IPFilter),
            [](auto& r) {
                r.Enable = 1;
                // Slots 0 and 1 are taken, so the added address has to land in slot 2 with the
                // first two unmoved.
                r.BannedList[0] = Ip("198.51.100.1");
                r.BannedList[1] = Ip("198.51.100.2");
                // Filled to show that an address meant for the banned list leaves this one alone.
                r.TrustList[0] = Ip("198.51.100.10");
            },
            [](QWidget* page) {
                // The address has to be in the field before Add is clicked. No list is chosen
                // here, so the one the page starts with must be the banned list.
                Edit(page, "lineEditIPAddress")->setText("198.51.100.3");
                ToolButton(page, "Add")->click();
            },
            [](auto& r) { r.BannedList[2] = Ip("198.51.100.3"); }),
        Row<tagOlvar_NetNTPConfig>(
            "NTP: the time zone, the server's login kept", DeviceConfig_NetNTP,
            Service(NetServerFunction_NTP),
            [](auto& r) {
                r.Enable = 1;
                // The same address stands here as text and in the next field as a number. Neither
                // may change when only the zone is picked.
                Put(r.Server.ServerName, "192.168.1.5");
                r.Server.ip = Ip("192.168.1.5");
                r.Server.Port = 123;
                Put(r.Server.UserName, "ntp");
                r.UpdatePeriod = 60;
                // The record holds a number for the zone and not its hours: 13 shows as GMT+08:00,
                // and picking GMT-01:00 must store 20.
                r.TimeZone = 13;
            },
            {{"lineEditHostIP", "192.168.1.5"}, {"comboBoxTimeZone", "GMT+08:00"}},
            {"comboBoxTimeZone", "GMT-01:00"}, [](auto& r) { r.TimeZone = 20; }),
        Row<tagOlvar_Net3GConfig>(
            "3G: the network type, the hidden fields kept", DeviceConfig_Net3G, Service(NetServerFunction_3G),
            [](auto& r) {
                r.bEnable = 1;
                // 3 shows as CDMA1X, and picking WCDMA must store 2.
                r.iNetType = 3;
                Put(r.sAPN, "apn.example");
                Put(r.sDialNum, "*99#");
                Put(r.sUserName, "mobile");
                Put(r.sPassword, "3g-secret");
                // From here on the values have to pass through the save although the operator does
                // not touch them.
                r.addr = Ip("10.64.0.2");
                Put(r.sOperators, "Operator");
                Put(r.strSubNetMask, "255.255.255.0");
                Put(r.strGateWay, "10.64.0.1");
                r.bSIMState = 1;
            },
            {{"comboBoxWirelessType", "CDMA1X"}}, {"comboBoxWirelessType", "WCDMA"},
            [](auto& r) { r.iNetType = 2; }),
        Row<tagOlvar_NetAlarmServerConfigAll>(
            "Alarm centre: the port of the second listed entry, entry 2", DeviceConfig_NetAlarmCenter,
            Service(NetServerFunction_CENTER),
            [](auto& r) {
                // Every entry first gets the key NONE, and two of them are then given a real one.
                // The list on the page is expected to leave out those that keep NONE.
                for (int i = 0; i < 5; ++i)
                    Put(r.vAlarmServerConfigAll[i].sAlarmServerKey, "NONE");
                // Entry 1 stays unused on purpose: the second item in the list is then entry 2,
                // and a page that takes the list position for the entry number writes to the wrong
                // place.
                for (int i : {0, 2}) {
                    tagOlvar_NetAlarmCenterConfig& e = r.vAlarmServerConfigAll[i];
                    e.bEnable = 1;
                    Put(e.sAlarmServerKey, i == 0 ? "HTTP" : "ALARMSRV");
                    Put(e.Server.ServerName, i == 0 ? "192.168.1.50" : "192.168.1.60");
                    // Gives 9000 and 9002. The edit turns the second into 9101, and the first must
                    // stay.
                    e.Server.Port = 9000 + i;
                    Put(e.Server.UserName, "centre");
                    e.bAlarm = 1;
                    e.bLog = uint8_t(i == 2);
                }
            },
            [](QWidget* page) {
                ASSERT_EQ(Combo(page, "comboBoxProtoType")->count(), 2);
                // Has to come before the port is typed, since the fields show the entry that is
                // picked.
                Combo(page, "comboBoxProtoType")->setCurrentIndex(1);
                EXPECT_EQ(Shown(page, "comboBoxProtoType"), "ALARMSRV");
                EXPECT_EQ(Shown(page, "lineEditServerName"), "192.168.1.60");
                // Despite its name, this field holds the alarm server's port.
                Edit(page, "lineEditFtpHostPort")->setText("9101");
            },
            [](auto& r) { r.vAlarmServerConfigAll[2].Server.Port = 9101; }),
        Row<tagOlvar_NetARSPConfigAll>(
            "ARSP: the interval of the platform's entry", DeviceConfig_NetARSP,
            Service(NetServerFunction_ARSP),
            [](auto& r) {
                // The unused entries keep the key None; the platform's own goes over it in entry 0
                // just below.
                for (int i = 0; i < 5; ++i)
                    Put(r.vNetARSPConfigAll[i].sARSPKey, "None");
                tagOlvar_NetARSPConfig& e = r.vNetARSPConfigAll[0];
                e.bEnable = 1;
                // The page shows this key as "IP Server", so the stored key and the text on screen
                // differ.
                Put(e.sARSPKey, "OLVIP");
                e.iInterval = 60;
                Put(e.sURL, "http://arsp.example");
                PutServer(e.Server, "192.168.1.70", 8765, "arsp", "arsp-secret");
                // A second port next to the server's 8765. Neither may move when the interval goes
                // from 60 to 30.
                e.nHttpPort = 80;
            },
            {{"comboBoxDDNSType", "IP Server"}, {"lineEditHostIP", "192.168.1.70"}},
            {"lineEditUpdateInterval", "30"}, [](auto& r) { r.vNetARSPConfigAll[0].iInterval = 30; }),
        Row<tagOlvar_NetMoblieConfig>(
            "Mobile: the port, the rest of the server kept", DeviceConfig_NetMobile,
            Service(NetServerFunction_MOBILE),
            [](auto& r) {
                r.bEnable = 1;
                Put(r.Server.ServerName, "mobile");
                r.Server.Port = 34599;
                Put(r.Server.UserName, "viewer");
                // Set to 1 so that a save which resets it while writing the port is noticed.
                r.Server.Anonymity = 1;
            },
            {{"lineEditHostPort", "34599"}}, {"lineEditHostPort", "34600"},
            [](auto& r) { r.Server.Port = 34600; }),
        Row<tagOlvar_NetUPNPConfig>(
            "UPnP: the switch alone, the mapped ports kept", DeviceConfig_NetUPNP,
            Service(NetServerFunction_UPNP),
            [](auto& r) {
                r.bEnable = 1;
                // The state and the three ports are not part of the edit. Switching UPnP off must
                // clear bEnable alone and not empty them.
                r.bState = 1;
                r.iHTTPPort = 8080;
                r.iMediaPort = 34567;
                r.iMobliePort = 34599;
            },
            {{"lineEditHttpPort", "8080"}}, {"checkBoxEnableUPNP", "unchecked"},
            [](auto& r) { r.bEnable = 0; }),
        Row<tagOlvar_DHCP_WIFI_CONFIG_INFO>(
            "Wi-Fi: the address, the network and its key kept", DeviceConfig_NetWIFI,
            Service(NetServerFunction_WIFI),
            [](auto& r) {
                // The record joins a DHCP part and a wireless part. The edited address is in the
                // wireless part, so the DHCP entries must come back as they were.
                r.bDHCP = 1;
                r.stDHCPCfg.vNetDHCPConfig[0].bEnable = 1;
                Put(r.stDHCPCfg.vNetDHCPConfig[0].ifName, "eth0");
                // Named but not enabled, unlike eth0, and with slot 1 left between them, so a page
                // that rewrites or closes up the entries is caught.
                Put(r.stDHCPCfg.vNetDHCPConfig[2].ifName, "wlan0");
                tagOlvar_NetWifiConfig& w = r.stWifi;
                w.bEnable = 1;
                Put(w.sSSID, "lab");
                w.nChannel = 6;
                Put(w.sNetType, "Infra");
                Put(w.sEncrypType, "WPA2");
                Put(w.sAuth, "WPA2PSK");
                w.nKeyType = 1;
                // The key is not among the texts checked on the page, and only the final
                // comparison shows whether it survived.
                Put(w.sKeys, "wifi-secret");
                w.HostIP = Ip("192.168.2.30");
                w.Submask = Ip("255.255.255.0");
                w.Gateway = Ip("192.168.2.1");
            },
            {{"lineEditSSID", "lab"}}, {"lineEditIPAddress", "192.168.2.31"},
            [](auto& r) { r.stWifi.HostIP = Ip("192.168.2.31"); }),
        Row<tagOlvar_NetOlvHeartbeatConfig>(
            "Domain server: the heartbeat interval", DeviceConfig_NetOlvHeartBeat,
            Service(NetServerFunction_OlvHeartbeat),
            [](auto& r) {
                r.bEnable = 1;
                // The field for this is lineEdit_3, where 45 replaces 30.
                r.iInterval = 30;
                Put(r.ServerName, "heartbeat.example");
                r.Port = 8600;
                Put(r.UserName, "beat");
                Put(r.Password, "beat-secret");
                // Holds a text so that its loss in a save would be seen.
                Put(r.resume, "kept");
            },
            {{"lineEditServerName", "heartbeat.example"}}, {"lineEdit_3", "45"},
            [](auto& r) { r.iInterval = 45; }),
        Row<tagOlvar_NetBrevikConfig>(
            "Brevik: the extra server's port", DeviceConfig_NetBrevik, Service(NetServerFunction_Brevik),
            [](auto& r) {
                r.bEnable = 1;
                Put(r.MainSeverName, "main.example");
                // Main and extra port are neighbours, 7000 and 7001. The edit to 7002 belongs to
                // the extra one only.
                r.MainPort = 7000;
                Put(r.ExSeverName, "extra.example");
                r.ExPort = 7001;
            },
            {{"lineEditMainAddress", "main.example"}}, {"lineEditExtraPort", "7002"},
            [](auto& r) { r.ExPort = 7002; }),
        Row<tagOlvar_NetKeyBoardConfig>(
            "Network keyboard: the parser protocol from the device's list", DeviceConfig_NetKeyBoard,
            cfg::kNetKeyboard,
            [](auto& r) {
                // The record carries both the settings and the lists of what the device can do,
                // and the page needs the two together.
                tagOlvar_NetKeyBoardCfg& k = r.stKeyBoardCfg;
                k.Enable = 1;
                Put(k.sTransProtocol, "TCP");
                k.ListenPort = 9000;
                Put(k.sParserProtocol, "PELCO");
                k.deviceaddr = 1;
                tagOlvar_NetKeyboardAbility& a = r.stKeyBoardAbility;
                // The count has to match the names filled in below it, since it tells how many
                // entries of the list are valid.
                a.nTransPNum = 2;
                Put(a.vTransProtocol[0], "TCP");
                Put(a.vTransProtocol[1], "UDP");
                a.nParserNum = 2;
                Put(a.vParserProtocol[0], "PELCO");
                // The item picked later. If the page did not fill its box from this list, Enter
                // would not find the text and the row would fail.
                Put(a.vParserProtocol[1], "NET");
            },
            {{"comboBoxTransferPro", "TCP"}, {"comboBoxProtocol", "PELCO"}}, {"comboBoxProtocol", "NET"},
            [](auto& r) { Put(r.stKeyBoardCfg.sParserProtocol, "NET"); }),
        Row<tagOlvar_NetLocalSdkNetPlatformConfig>(
            "Local SDK platform: the ID", DeviceConfig_NetLocalSDKPlatForm,
            Service(NetServerFunction_LocalSDKPlatForm),
            [](auto& r) {
                r.Enable = 1;
                // The page shows this number as a text in comboBoxNetISP, and the ID edit must not
                // alter it.
                r.nISP = 2;
                Put(r.sServerName, "service");
                Put(r.ID, "device01");
                Put(r.sUserName, "sdk");
                Put(r.sPassword, "sdk-secret");
                r.HostIP = Ip("10.2.2.2");
                r.port = 5000;
            },
            {{"comboBoxNetISP", "ISP_UNIONCOM"}}, {"lineEditID", "dev2"}, [](auto& r) { Put(r.ID, "dev2"); }),
        Row<tagOlvar_NetShortMsgConfig>(
            "Short message: the third number", DeviceConfig_NetPhone, Service(NetServerFunction_PhoneMsg),
            [](auto& r) {
                r.bEnable = 1;
                // The array counts from 0 and the widgets from 1: lineEditPhoneNum2 shows index 1,
                // and the number typed into lineEditPhoneNum3 must go to index 2, which is left
                // unfilled here.
                Put(r.pDesPhoneNum[0], "13800000001");
                Put(r.pDesPhoneNum[1], "13800000002");
                r.sendTimes = 2;
            },
            {{"lineEditPhoneNum2", "13800000002"}}, {"lineEditPhoneNum3", "13800000003"},
            [](auto& r) { Put(r.pDesPhoneNum[2], "13800000003"); }),
        Row<tagOlvar_NetMultiMediaMsgConfig>(
            "Multimedia message: the MMSC port", DeviceConfig_NetPhoneMultiMediaMsg,
            Service(NetServerFunction_PhoneMuliMsg),
            [](auto& r) {
                r.bEnable = 1;
                Put(r.pDesPhoneNum[0], "13900000001");
                Put(r.pGateWayDomain, "gw.example");
                // The gateway has a port of its own, 8080, which must stay when the MMSC port goes
                // from 80 to 8081.
                r.gateWayPort = 8080;
                Put(r.pMmscDomain, "mmsc.example");
                r.mmscPort = 80;
            },
            {{"lineEditGateWayDomain", "gw.example"}}, {"lineEditMmscPort", "8081"},
            [](auto& r) { r.mmscPort = 8081; }),
        Row<tagOlvar_ASB_NET_VSP_Config>(
            "SPVMN: typing changes nothing, the record goes back as loaded", DeviceConfig_NetSPVMN,
            Service(NetServerFunction_SPVMN),
            [](auto& r) {
                // The fields hold values other than those entered below, or are not zero, so that
                // a save which did take over the typed address or cleared the record would be
                // seen.
                r.bCsEnable = 1;
                Put(r.szCsIP, "10.1.1.1");
                r.sCsPort = 5060;
                Put(r.szDeviceNO, "34020000001320000001");
                Put(r.szConnPass, "spvmn-secret");
                r.CamreaLevel[3] = 2;
            },
            [](QWidget* page) {
                // Both inputs are expected to have no effect. The change that goes with them is
                // empty, yet the save must still be answered with success.
                Check(page, "checkBoxEnable")->setChecked(true);
                Edit(page, "lineEditSerIP")->setText("10.9.9.9");
            },
            [](auto&) {}),
        Row<tagOlvar_NetVPNConfig>(
            "VPN: the server address of a plain VPN, name and port kept", DeviceConfig_NetVPN,
            Service(NetServerFunction_VPN),
            [](auto& r) {
                tagOlvar_NetVPNCfg& v = r.stVpnCfg;
                v.Enable = 1;
                // This is what lineEditHostIP edits, whereas lineEditIPAddress shows addr, so the
                // two addresses must not be mixed up.
                v.ServiceIp = Ip("203.0.113.5");
                Put(v.UserName, "vpnuser");
                Put(v.Password, "vpn-secret");
                v.addr = Ip("10.8.0.2");
                // The page hides the server name for this kind of VPN, and still has to send the
                // name and the port back.
                Put(v.ServerName, "vpn.example");
                v.port = 1194;
            },
            [](QWidget* page) {
                EXPECT_EQ(Shown(page, "lineEditIPAddress"), "10.8.0.2");
                EXPECT_FALSE(Edit(page, "lineEditServerName")->isVisibleTo(page));
                Edit(page, "lineEditHostIP")->setText("203.0.113.9");
            },
            [](auto& r) { r.stVpnCfg.ServiceIp = Ip("203.0.113.9"); }),
        Row<tagOlvar_NetPMSConfig>(
            "PMS: the switch alone, server, box and count kept", DeviceConfig_NetPMS,
            Service(NetServerFunction_PMS),
            [](auto& r) {
                r.stPMSCfg.Enable = 1;
                Put(r.stPMSCfg.servname, "pms.example");
                r.stPMSCfg.port = 80;
                Put(r.stPMSCfg.boxid, "box1");
                // Lies outside stPMSCfg, so it also shows that the part of the record beside the
                // switch's own structure is kept.
                r.stPhoneInfoNum.nNum = 7;
            },
            {}, {"checkBoxEnable", "unchecked"}, [](auto& r) { r.stPMSCfg.Enable = 0; }),
    };
}

// Adds nothing to the fixture, but gives the round trips a suite name of their own to filter by.
class NetworkRoundTripTest : public NetworkPagesTest
{};

TEST_F(NetworkRoundTripTest, EachPageSavesExactlyTheOneChangedField)
{
    const std::vector<RoundTrip> cases = RoundTrips();
    // One device serves all rows. With every capability byte at 1 it brings the tab of each page
    // in the table.
    openFor(1, [](int, DevsimDeviceConfig& d) {
        d.deviceType = DeviceType_IPC;
        d.capabilities.assign(sizeof(tagOlvar_SystemFunction), 1);
    });
    bind(m_id, -1);
    for (const RoundTrip& c : cases) {
        SCOPED_TRACE(c.name);
        // Seeded before the section opens, so that the page loads this record. It also replaces
        // what an earlier row left behind: RTSP uses the TCP/IP record, whose HTTP port the first
        // row has changed to 8080.
        seed(-1, c.type, c.record);
        // The starting point is what the device really holds after the seeding, not the seeded
        // record, because the device may keep only part of it.
        const std::vector<uint8_t> before = stored(c.command, -1);
        // The change treats the bytes as a structure, so their size must be right before it is
        // applied.
        ASSERT_EQ(before.size(), cfg::RecordSize(c.command));
        CNetworkConfig* network = openNetwork();
        ASSERT_NE(network, nullptr);
        CConfigPageBase* page = openTab(network, c.type);
        ASSERT_NE(page, nullptr);
        c.edit(page);
        // Apply runs inside savedAnswer, which gives back the answer to that save; anything above
        // 0 is success. The device is read only afterwards, when the write is done.
        EXPECT_GT(savedAnswer(c.type, [network] { network->onApply(); }), 0);
        std::vector<uint8_t> expected = before;
        // Made on a copy of the earlier bytes, so all that the change does not name is expected to
        // be the same as before.
        c.change(expected);
        EXPECT_EQ(Differences(stored(c.command, -1), expected), std::vector<std::size_t>{});
        // Leaves the section, so that the next row opens it again with its own record.
        m_window->onReturnMainPanel();
    }
}
} // namespace
