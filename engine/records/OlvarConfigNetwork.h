#pragma once

// Device configuration records of the network services.

#include "OlvarConfigCommon.h"

#include <cstdint>

// Index into the network service capability flags of the capability record.
enum tagOlvar_NetServerFunctionTypes
{
    NetServerFunction_IPFilter = 0,
    NetServerFunction_DHCP = 1,
    NetServerFunction_DDNS = 2,
    NetServerFunction_EMAIL = 3,
    NetServerFunction_Multicast = 4,
    NetServerFunction_NTP = 5,
    NetServerFunction_PPPOE = 6,
    NetServerFunction_ARSP = 8,
    NetServerFunction_3G = 9,
    NetServerFunction_MOBILE = 10,
    NetServerFunction_UPNP = 11,
    NetServerFunction_FTP = 12,
    NetServerFunction_WIFI = 13,
    NetServerFunction_CENTER = 14,
    NetServerFunction_RTSP = 19,
    NetServerFunction_PhoneMsg = 20,
    NetServerFunction_PhoneMuliMsg = 21,
    NetServerFunction_DAS = 22,
    NetServerFunction_LocalSDKPlatForm = 23,
    NetServerFunction_Brevik = 24,
    NetServerFunction_Nat = 25,
    NetServerFunction_VPN = 26,
    NetServerFunction_NetKeybord = 27,
    NetServerFunction_SPVMN = 28,
    NetServerFunction_PMS = 29,
    NetServerFunction_OlvHeartbeat = 32,
    NetServerFunction_TUTKIOTC = 35,
    NetServerFunction_TYPESIPV6 = 45,
    NetServerFunctionNum = 50,
};

// DHCP of one interface: entry 0 wired, entry 2 wireless.
struct tagOlvar_NetDHCPConfig
{
    uint8_t bEnable;
    char ifName[32];
};
static_assert(sizeof(tagOlvar_NetDHCPConfig) == 33);

struct tagOlvar_NetDHCPConfigAll
{
    tagOlvar_NetDHCPConfig vNetDHCPConfig[4];
};
static_assert(sizeof(tagOlvar_NetDHCPConfigAll) == 132);

struct tagOlvar_NetDNSConfig
{
    Olvar_IPAddress PrimaryDNS;
    Olvar_IPAddress SecondaryDNS;
};
static_assert(sizeof(tagOlvar_NetDNSConfig) == 8);

struct tagOlvar_NetLinkOrder
{
    int32_t netType;
    int32_t netOrder;
};
static_assert(sizeof(tagOlvar_NetLinkOrder) == 8);

// Which network link the device prefers.
struct tagOlvar_NetOrderConfig
{
    uint8_t bEnable;
    int32_t netCount;
    tagOlvar_NetLinkOrder pNetOrder[3];
    tagOlvar_NetLinkOrder pReserve[4];
};
static_assert(sizeof(tagOlvar_NetOrderConfig) == 64);

// The device's ONVIF service.
struct tagOlvar_CorrespondentOwnInfo
{
    char brand[64];
    char pModel[32];
    char pFirmwareVersion[32];
    char pHardwareId[32];
    int32_t port;
    int32_t scopeNum;
    char vScopeInfo[32][64];
};
static_assert(sizeof(tagOlvar_CorrespondentOwnInfo) == 2216);

// The RTSP server and client of the device.
struct tagOlvar_NetRTSPConfig
{
    uint8_t bServer;
    uint8_t bClient;
    tagOlvar_RemoteServerConfig Server;
    tagOlvar_RemoteServerConfig Client;
};
static_assert(sizeof(tagOlvar_NetRTSPConfig) == 412);

// TCP/IP, DHCP, DNS, link order, ONVIF and RTSP; the RTSP part is written on its own.
struct tagOlvar_NetworkConfig
{
    uint8_t bDHCP;
    uint8_t bDNS;
    uint8_t bOnvif;
    uint8_t bNetOrder;
    tagOlvar_NetworkCommon stNetCommon;
    tagOlvar_NetDHCPConfigAll stNetDHCPCpnfig;
    tagOlvar_NetDNSConfig stNetDNSConfig;
    tagOlvar_NetOrderConfig stNetOrder;
    tagOlvar_CorrespondentOwnInfo stNetOnvif;
    tagOlvar_NetRTSPConfig stNetRTSPConfig;
};
static_assert(sizeof(tagOlvar_NetworkConfig) == 2980);

// The DAS server the device registers with.
struct tagOlvar_DASSerConfig
{
    uint8_t enable;
    char serAddr[64];
    int32_t port;
    char userName[64];
    char passwd[64];
    char devID[64];
};
static_assert(sizeof(tagOlvar_DASSerConfig) == 264);

// The system's own cloud service.
struct tagOlvar_OlvCloudConfig
{
    uint8_t bEnable;
    int32_t nMTU;
    char serverAddr[64];
    int32_t serverPort;
    Olvar_IPAddress dnsSvr1;
    Olvar_IPAddress dnsSvr2;
};
static_assert(sizeof(tagOlvar_OlvCloudConfig) == 84);

// Alarm mail; an unused recipient holds "none".
struct tagOlvar_NetEmailConfig
{
    uint8_t Enable;
    tagOlvar_RemoteServerConfig Server;
    uint8_t bUseSSL;
    char SendAddr[64];
    char Recievers[5][64];
    char Title[64];
    tagOlvar_TimeSection Schedule[2];
};
static_assert(sizeof(tagOlvar_NetEmailConfig) == 716);

// FTP upload.
struct tagOlvar_FtpServerConfig
{
    uint8_t bEnable;
    tagOlvar_RemoteServerConfig Server;
    char cRemoteDir[260];
    int32_t iMaxFileLen;
};
static_assert(sizeof(tagOlvar_FtpServerConfig) == 472);

// One DDNS service type.
struct tagOlvar_NetDDNSConfig
{
    uint8_t Enable;
    uint8_t Online;
    char DDNSKey[64];
    char HostName[64];
    tagOlvar_RemoteServerConfig Server;
};
static_assert(sizeof(tagOlvar_NetDDNSConfig) == 336);

// The brand DDNS registration state.
struct tagOlvar_NetDDNSInConfig
{
    char IP[32];
    int32_t state;
    char resv[8];
};
static_assert(sizeof(tagOlvar_NetDDNSInConfig) == 44);

constexpr int kOlvarDDNSTypes = 5;

// DDNS: the type list and the status part are read only; a write sends the five entries.
struct tagOlvar_DDNSServerConfig
{
    int32_t nTypeNum;
    char vDDNSType[kOlvarDDNSTypes][64];
    tagOlvar_NetDDNSConfig ddnsConfig[kOlvarDDNSTypes];
    tagOlvar_NetDDNSInConfig ddnsInConfig;
};
static_assert(sizeof(tagOlvar_DDNSServerConfig) == 2048);

// PPPoE dial-up.
struct tagOlvar_NetPPPoEConfig
{
    uint8_t Enable;
    tagOlvar_RemoteServerConfig Server;
    Olvar_IPAddress addr;
};
static_assert(sizeof(tagOlvar_NetPPPoEConfig) == 212);

// Banned and trusted addresses; an entry of 0 is empty.
struct tagOlvar_NetIPFiliterConfig
{
    uint8_t Enable;
    Olvar_IPAddress BannedList[64];
    Olvar_IPAddress TrustList[64];
};
static_assert(sizeof(tagOlvar_NetIPFiliterConfig) == 516);

// One ARSP entry; "None" marks an unused one.
struct tagOlvar_NetARSPConfig
{
    uint8_t bEnable;
    char sARSPKey[64];
    int32_t iInterval;
    char sURL[64];
    tagOlvar_RemoteServerConfig Server;
    int32_t nHttpPort;
};
static_assert(sizeof(tagOlvar_NetARSPConfig) == 344);

// Automatic registration with five ARSP servers.
struct tagOlvar_NetARSPConfigAll
{
    tagOlvar_NetARSPConfig vNetARSPConfigAll[5];
};
static_assert(sizeof(tagOlvar_NetARSPConfigAll) == 1720);

// The mobile network modem.
struct tagOlvar_Net3GConfig
{
    uint8_t bEnable;
    int32_t iNetType;
    char sAPN[64];
    char sDialNum[64];
    char sUserName[64];
    char sPassword[64];
    Olvar_IPAddress addr;
    char sOperators[64];
    char strSubNetMask[64];
    char strGateWay[64];
    uint8_t bSIMState;
};
static_assert(sizeof(tagOlvar_Net3GConfig) == 464);

// The mobile monitoring server.
struct tagOlvar_NetMoblieConfig
{
    uint8_t bEnable;
    tagOlvar_RemoteServerConfig Server;
};
static_assert(sizeof(tagOlvar_NetMoblieConfig) == 208);

// Port mapping on the router.
struct tagOlvar_NetUPNPConfig
{
    uint8_t bEnable;
    uint8_t bState;
    int32_t iHTTPPort;
    int32_t iMediaPort;
    int32_t iMobliePort;
};
static_assert(sizeof(tagOlvar_NetUPNPConfig) == 16);

struct tagOlvar_NetWifiConfig
{
    uint8_t bEnable;
    char sSSID[36];
    int32_t nChannel;
    char sNetType[32];
    char sEncrypType[32];
    char sAuth[32];
    int32_t nKeyType;
    char sKeys[128];
    Olvar_IPAddress HostIP;
    Olvar_IPAddress Submask;
    Olvar_IPAddress Gateway;
};
static_assert(sizeof(tagOlvar_NetWifiConfig) == 284);

// Wi-Fi with the DHCP settings of the interfaces.
struct tagOlvar_DHCP_WIFI_CONFIG_INFO
{
    uint8_t bDHCP;
    tagOlvar_NetDHCPConfigAll stDHCPCfg;
    tagOlvar_NetWifiConfig stWifi;
};
static_assert(sizeof(tagOlvar_DHCP_WIFI_CONFIG_INFO) == 420);

// One network found by the device's Wi-Fi scan.
struct tagOlvar_NetWifiDevice
{
    char sSSID[36];
    int32_t nRSSI;
    int32_t nChannel;
    char sNetType[32];
    char sEncrypType[32];
    char sAuth[32];
};
static_assert(sizeof(tagOlvar_NetWifiDevice) == 140);

// The result of a Wi-Fi scan.
struct tagOlvar_NetWifiDeviceAll
{
    int32_t nDevNumber;
    tagOlvar_NetWifiDevice vNetWifiDeviceAll[32];
};
static_assert(sizeof(tagOlvar_NetWifiDeviceAll) == 4484);

// One alarm centre; "NONE" marks an unused one.
struct tagOlvar_NetAlarmCenterConfig
{
    uint8_t bEnable;
    char sAlarmServerKey[64];
    tagOlvar_RemoteServerConfig Server;
    uint8_t bAlarm;
    uint8_t bLog;
};
static_assert(sizeof(tagOlvar_NetAlarmCenterConfig) == 276);

// Five alarm centres.
struct tagOlvar_NetAlarmServerConfigAll
{
    tagOlvar_NetAlarmCenterConfig vAlarmServerConfigAll[5];
};
static_assert(sizeof(tagOlvar_NetAlarmServerConfigAll) == 1380);

struct tagOlvar_PMSConfig
{
    uint8_t Enable;
    char servname[64];
    int32_t port;
    char boxid[128];
    char resume[24];
};
static_assert(sizeof(tagOlvar_PMSConfig) == 224);

// The count of phone entries; writing it clears them.
struct tagOlvar_PhoneInfoNum
{
    int32_t nNum;
};
static_assert(sizeof(tagOlvar_PhoneInfoNum) == 4);

// Push messages to phones; a save sends the record from its fifth byte on.
struct tagOlvar_NetPMSConfig
{
    uint8_t bSupport;
    tagOlvar_PMSConfig stPMSCfg;
    tagOlvar_PhoneInfoNum stPhoneInfoNum;
};
static_assert(sizeof(tagOlvar_NetPMSConfig) == 232);

// Alarm text messages.
struct tagOlvar_NetShortMsgConfig
{
    uint8_t bEnable;
    char pDesPhoneNum[3][16];
    int32_t sendTimes;
};
static_assert(sizeof(tagOlvar_NetShortMsgConfig) == 56);

// Alarm multimedia messages.
struct tagOlvar_NetMultiMediaMsgConfig
{
    uint8_t bEnable;
    char pDesPhoneNum[3][16];
    char pGateWayDomain[40];
    int32_t gateWayPort;
    char pMmscDomain[40];
    int32_t mmscPort;
};
static_assert(sizeof(tagOlvar_NetMultiMediaMsgConfig) == 140);

// The domain server's heartbeat.
struct tagOlvar_NetOlvHeartbeatConfig
{
    uint8_t bEnable;
    int32_t iInterval;
    char ServerName[64];
    int32_t Port;
    char UserName[64];
    char Password[64];
    char resume[24];
};
static_assert(sizeof(tagOlvar_NetOlvHeartbeatConfig) == 228);

// The Brevik platform, a main and a spare server.
struct tagOlvar_NetBrevikConfig
{
    uint8_t bEnable;
    char MainSeverName[64];
    int32_t MainPort;
    char ExSeverName[64];
    int32_t ExPort;
};
static_assert(sizeof(tagOlvar_NetBrevikConfig) == 140);

struct tagOlvar_NetKeyBoardCfg
{
    uint8_t Enable;
    char sTransProtocol[4];
    int32_t ListenPort;
    char sParserProtocol[32];
    int32_t deviceaddr;
};
static_assert(sizeof(tagOlvar_NetKeyBoardCfg) == 48);

// The keyboard protocols the device offers.
struct tagOlvar_NetKeyboardAbility
{
    int32_t nTransPNum;
    char vTransProtocol[32][32];
    int32_t nParserNum;
    char vParserProtocol[32][32];
};
static_assert(sizeof(tagOlvar_NetKeyboardAbility) == 2056);

// A network control keyboard.
struct tagOlvar_NetKeyBoardConfig
{
    tagOlvar_NetKeyBoardCfg stKeyBoardCfg;
    tagOlvar_NetKeyboardAbility stKeyBoardAbility;
};
static_assert(sizeof(tagOlvar_NetKeyBoardConfig) == 2104);

// The operator's platform reached through the device library.
struct tagOlvar_NetLocalSdkNetPlatformConfig
{
    int32_t Enable;
    int32_t nISP;
    char sServerName[32];
    char ID[32];
    char sUserName[32];
    char sPassword[32];
    Olvar_IPAddress HostIP;
    int32_t port;
};
static_assert(sizeof(tagOlvar_NetLocalSdkNetPlatformConfig) == 144);

// The SPVMN video platform with its camera and alarm ids.
struct tagOlvar_ASB_NET_VSP_Config
{
    uint8_t bCsEnable;
    char szCsIP[64];
    int16_t sCsPort;
    int16_t sUdpPort;
    char szServerNo[64];
    char szServerDn[64];
    char szDeviceNO[64];
    char szConnPass[64];
    int32_t iHsIntervalTime;
    int32_t iRsAgedTime;
    char Camreaid[64][64];
    int32_t CamreaLevel[64];
    char Alarmid[64][64];
    int32_t AlarmLevel[64];
    uint32_t uiAlarmStateGpinEnable;
    uint32_t uiAlarmStateLoseEnable;
    uint32_t uiAlarmStateMotionEnable;
    uint32_t uiAlarmStateBlindEnable;
    uint32_t uiAlarmStatePerformanceEnable;
    uint32_t uiAlarmStateConnectEnable;
};
static_assert(sizeof(tagOlvar_ASB_NET_VSP_Config) == 9064);

struct tagOlvar_NetVPNCfg
{
    uint8_t Enable;
    Olvar_IPAddress ServiceIp;
    char UserName[64];
    char Password[64];
    Olvar_IPAddress addr;
    char ServerName[64];
    int32_t port;
};
static_assert(sizeof(tagOlvar_NetVPNCfg) == 208);

// VPN; with bOpenVPN the server is named by name and port.
struct tagOlvar_NetVPNConfig
{
    uint8_t bOpenVPN;
    tagOlvar_NetVPNCfg stVpnCfg;
};
static_assert(sizeof(tagOlvar_NetVPNConfig) == 212);

// IPv6 addresses as text.
struct tagOlvar_IPAddressV6
{
    uint8_t bEnable;
    char pLocalLinkAddr[32];
    char pAddr[64];
    char pGateway[64];
    int32_t iPrefix;
};
static_assert(sizeof(tagOlvar_IPAddressV6) == 168);
