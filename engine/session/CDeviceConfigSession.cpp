/*
 * Reads and writes the configuration of one device through the Sarnic library, translating between
 * the engine's records and the library's. The constructor registers two static callbacks with the
 * library, and its raw parameter reads and writes come back through them to ConfigRawGet and
 * ConfigRawSet under this session's key. A public method checks the record pointer, hands the
 * record over in place or through a copy, and as a rule passes the result through the error
 * parser. Network services share one get call and one save call and are told apart by a selector
 * number. A null record pointer yields OLVAR_CLIENT_ERROR_PARAM before the library is reached.
 */
#include "CDeviceConfigSession.h"

#include "ConfigRawLink.h"
#include "Sarnic.h"
#include "sdkconnect/CErrorParser.h"

#include <cstring>
#include <memory>
#include <vector>

namespace {

// Selectors tell the library which network service record the untyped buffer holds, so each value
// must stay paired with the record type its methods pass. A service that is both read and saved
// uses the same number both ways. 1001 is only read here, while 1005 and 1006 are only saved.
constexpr int32_t kSelectorDas = 22;
constexpr int32_t kSelectorCloud = 25;
constexpr int32_t kSelectorEmail = 3;
constexpr int32_t kSelectorFtp = 12;
constexpr int32_t kSelectorDdnsTypes = 1001;
constexpr int32_t kSelectorDdns = 2;
constexpr int32_t kSelectorPppoe = 6;
constexpr int32_t kSelectorRtsp = 19;
// Zero is a real selector, so it cannot double as a "no service" value.
constexpr int32_t kSelectorIpFilter = 0;
constexpr int32_t kSelectorNtp = 5;
constexpr int32_t kSelector3G = 9;
constexpr int32_t kSelectorAlarmCenter = 14;
constexpr int32_t kSelectorArsp = 8;
constexpr int32_t kSelectorMobile = 10;
constexpr int32_t kSelectorUpnp = 11;
constexpr int32_t kSelectorWifi = 13;
constexpr int32_t kSelectorPms = 29;
constexpr int32_t kSelectorPmsCount = 1005;
constexpr int32_t kSelectorShortMsg = 20;
constexpr int32_t kSelectorMms = 21;
constexpr int32_t kSelectorHeartbeat = 32;
constexpr int32_t kSelectorBrevik = 24;
// This one is negative, so selectors have to stay signed all the way to the library.
constexpr int32_t kSelectorKeyboard = -1004;
constexpr int32_t kSelectorLocalPlatform = 23;
constexpr int32_t kSelectorSpvmn = 28;
constexpr int32_t kSelectorVpn = 26;
constexpr int32_t kSelectorIpv6 = 45;
constexpr int32_t kSelectorUuid = 35;
constexpr int32_t kSelectorMailTest = 1006;
// The DDNS list part of the record: the type count and the type names.
constexpr std::size_t kDdnsTypesBytes = offsetof(tagOlvar_DDNSServerConfig, ddnsConfig);
// The size of the whole ddnsConfig member, taken from the type so that it follows any change to
// the record.
constexpr std::size_t kDdnsPartBytes = sizeof(tagOlvar_DDNSServerConfig::ddnsConfig);
// The PMS record's leading int32 is not saved.
constexpr std::size_t kPmsSkippedBytes = sizeof(int32_t);
// Passed as the protocol when a search should not be limited to one;
// SearchDigitalChannelDevicesByProtocol takes a caller's value instead.
constexpr int32_t kAllProtocols = -1;

// These checks guard the places where records are cast or copied as raw bytes. The first three
// pairs must be equal in size, because a cast or a full-size memcpy would otherwise run past the
// shorter record.
static_assert(sizeof(NET_CONFIG_INFO) == sizeof(tagOlvar_NetworkConfig));
static_assert(sizeof(ENCODE_CONFIG_INFO) == sizeof(tagOlvar_EncodeMediaConfig));
static_assert(sizeof(_USER_MANAGE_INFO) == sizeof(tagOlvar_UserManageInfo));
// The UART record is longer on the library's side, so it cannot be cast in place: the library
// would write beyond the caller's record. GetUartConfig and SetUartConfig go through a scratch
// record for this reason.
static_assert(sizeof(UART_CONFIG_INFO) > sizeof(tagOlvar_UARTConfig));
// Here the library's record is the shorter one, which lets GetSystemVersionInfo copy all of its
// bytes without overrunning the caller's record.
static_assert(sizeof(SYSTEM_VIRSION_INFO) < sizeof(tagOlvar_SysVersionInfo));
// Pins the DDNS layout: the type list fills bytes 0 to 323 and ddnsConfig the 1680 bytes from
// offset 324. A field added to either part stops the build here rather than shifting data between
// the two reads.
static_assert(kDdnsTypesBytes == 324 && kDdnsPartBytes == 1680);

// Turns a library result into the engine's code. Tests on the library's own values, such as r < 0
// in SetUartConfig, have to be made before this step.
int32_t Mapped(int32_t result)
{
    return CErrorParser::ParseError(result, DeviceVendor_Olv);
}

// The engine record and the library's record of the same operation share their layout.
template <typename L, typename E> L* As(E* p)
{
    // Only the size is compared. Two records of equal size with fields in a different order would
    // still compile, so a changed field must be changed in both definitions.
    static_assert(sizeof(L) == sizeof(E));
    return reinterpret_cast<L*>(p);
}

// Runs one library call directly on the caller's record. L is named by the caller, while E and F
// are deduced. Since nothing is copied, whatever the library writes is in *p even when the result
// is an error, and a null p returns before f is invoked.
template <typename L, typename E, typename F> int32_t Call(E* p, F f)
{
    return p ? Mapped(f(As<L>(p))) : OLVAR_CLIENT_ERROR_PARAM;
}

// Reads one service record into a zeroed local and then copies it out. T comes from the pointer
// the caller passes and no size goes to the library, so the selector and the record type must
// belong together; the compiler cannot check that pairing.
template <typename T> int32_t NetGet(T* p, int32_t selector, int32_t key)
{
    if (!p)
        return OLVAR_CLIENT_ERROR_PARAM;
    // Zeroed so that fields the library leaves alone reach the caller as 0 instead of stack
    // contents.
    T local{};
    // The copy that follows does not depend on r. After a failed read the caller's old values are
    // gone, replaced by zeros plus anything the library had written, so a caller who needs the old
    // record must keep its own copy.
    const int32_t r = Sarnic_GetNetServiceConfigInfo(&local, selector, key);
    *p = local;
    return Mapped(r);
}

// Unlike NetGet, this hands the caller's record straight to the library without a copy. As there,
// no size is passed, so selector and type must match.
template <typename T> int32_t NetSave(T* p, int32_t selector, int32_t key)
{
    return p ? Mapped(Sarnic_SaveNetServiceConfigInfo(p, selector, key)) : OLVAR_CLIENT_ERROR_PARAM;
}

// Makes a separate library record from an engine record, for calls that take it by value or should
// not work on the caller's memory. Both types must be trivially copyable for the byte copy to be
// valid.
template <typename L, typename E> L ValueOf(const E& e)
{
    static_assert(sizeof(L) == sizeof(E));
    // Left uninitialised because the equal sizes mean memcpy fills every byte of it.
    L l;
    std::memcpy(&l, &e, sizeof l);
    return l;
}

} // namespace

CDeviceConfigSession::CDeviceConfigSession(const QString& strKey, int32_t lDevID, int32_t nSubKey1,
                                           int32_t nSubKey2)
    : CSessionBase(strKey, lDevID, nSubKey1, nSubKey2)
{
    // Passes this as the user pointer that both callbacks cast back, so the object must stay at
    // its address until Sarnic_UnInit. The base class is already built here, so a callback can use
    // m_lKey at once. Registration uses lDevID while later calls use m_lKey, so the two must hold
    // the same value.
    Sarnic_init(GetParmCallFunc, SaveParmCallFunc, this, lDevID);
}

CDeviceConfigSession::~CDeviceConfigSession()
{
    // Ends the registration while m_lKey still exists, since the base class is destroyed after
    // this body.
    Sarnic_UnInit(m_lKey);
}

// Carries a library read to the device. It is static because the library takes a plain function
// pointer; pUser is the session given to Sarnic_init.
int32_t CDeviceConfigSession::GetParmCallFunc(int32_t nCommand, int32_t nChannel, char* pBuf, int32_t nSize,
                                              void* pUser, int32_t* pReturned)
{
    auto* self = static_cast<CDeviceConfigSession*>(pUser);
    // The sign test must come before the cast to uint32_t, where a size of -1 would turn into
    // 4294967295. A rejected read returns 0 and leaves *pReturned untouched.
    if (!self || nSize < 0)
        return 0;
    return ConfigRawGet(self->m_lKey, nCommand, nChannel, pBuf, uint32_t(nSize), pReturned);
}

// The write side of GetParmCallFunc. The last argument has no name because nothing here uses it.
int32_t CDeviceConfigSession::SaveParmCallFunc(int32_t nCommand, int32_t nChannel, char* pBuf, int32_t nSize,
                                               void* pUser, int32_t)
{
    auto* self = static_cast<CDeviceConfigSession*>(pUser);
    // A rejected write reports -1, whereas the read callback reports 0 for the same conditions, so
    // the two return values cannot be treated alike.
    if (!self || nSize < 0)
        return -1;
    return ConfigRawSet(self->m_lKey, nCommand, nChannel, pBuf, uint32_t(nSize));
}

int32_t CDeviceConfigSession::GetChannelNameByDevice(tagOlvar_ChannelNameConfigAll* p)
{
    // Clears the record first because Call works in place: names the library does not fill then
    // read as empty instead of keeping old ones. The null test is needed here as well, since Call
    // makes its own only afterwards.
    if (p)
        *p = tagOlvar_ChannelNameConfigAll{};
    return Call<SDK_ChannelNameConfigAll>(p, [this](auto* r) { return Sarnic_GetChannelName(r, m_lKey); });
}

int32_t CDeviceConfigSession::GetSysFunction(tagOlvar_SystemFunction* p)
{
    return Call<SDK_SystemFunction>(p, [this](auto* r) { return Sarnic_GetSystemFunction(r, m_lKey); });
}

int32_t CDeviceConfigSession::GetNetTCPIPConfig(tagOlvar_NetworkConfig* p)
{
    return Call<NET_CONFIG_INFO>(p, [this](auto* r) { return Sarnic_GetNetCommonConfigInfo(r, m_lKey); });
}

int32_t CDeviceConfigSession::GetSystemConfig(tagOlvar_GeneralConfig* p)
{
    return Call<GENERAL_CONFIG_INFO>(p, [this](auto* r) { return Sarnic_GetGeneralConfigInfo(r, m_lKey); });
}

int32_t CDeviceConfigSession::GetSystemVersionInfo(tagOlvar_SysVersionInfo* p)
{
    if (!p)
        return OLVAR_CLIENT_ERROR_PARAM;
    // A cast would not compile, as the two records differ in size, so the library fills its own
    // zeroed record.
    SYSTEM_VIRSION_INFO info{};
    const int32_t r = Sarnic_GetSystemVirsionInfo(&info, m_lKey);
    // Copies the library's shorter record to the front of the caller's. The bytes of *p after it
    // keep whatever the caller had there, so clear *p beforehand if they matter. The copy is made
    // on failure too.
    std::memcpy(p, info.bytes, sizeof info.bytes);
    return Mapped(r);
}

int32_t CDeviceConfigSession::GetStorageInfo(tagOlvar_DeviceStorageInfo* p)
{
    return Call<STORAGEDEVICEINFO_CONFIG>(p, [this](auto* r) { return Sarnic_GetDiskInfo(r, m_lKey); });
}

int32_t CDeviceConfigSession::GetEncodeConfig(tagOlvar_EncodeMediaConfig* p, int32_t nChannel)
{
    if (!p)
        return OLVAR_CLIENT_ERROR_PARAM;
    // The general record is kept on the heap and dropped on return; neither its contents nor its
    // result reach the caller. The return value comes from the encode read alone.
    auto general = std::make_unique<GENERAL_CONFIG_INFO>();
    Sarnic_GetGeneralConfigInfo(general.get(), m_lKey);
    return Mapped(Sarnic_GetEncodeConfigInfo(As<ENCODE_CONFIG_INFO>(p), nChannel, m_lKey));
}

int32_t CDeviceConfigSession::GetEncodeOutputModecConfig(int32_t nChannel,
                                                         tagOlvar_OUTPUT_MODE_CONFIG_INFO* p)
{
    if (!p)
        return OLVAR_CLIENT_ERROR_PARAM;
    // The display read goes first because its record spans all of *p, stGeneralConfig included.
    // The general read then fills that member, and in the opposite order the display read could
    // overwrite it.
    Sarnic_GetDisplayConfigInfo(nChannel, As<OUTPUT_MODE_CONFIG_INFO>(p), m_lKey);
    const int32_t r =
        Mapped(Sarnic_GetGeneralConfigInfo(As<GENERAL_CONFIG_INFO>(&p->stGeneralConfig), m_lKey));
    // Success differs from the sibling methods: a mapped 0 is returned as 1, and other values pass
    // unchanged. The value describes the general read, not the display read.
    return r == 0 ? 1 : r;
}

int32_t CDeviceConfigSession::GetPTZConfig(tagOlvar_PTZConfig* p)
{
    return Call<PTZ_CONFIG_INFO>(p, [this](auto* r) { return Sarnic_GetPTZConfigInfo(r, m_lKey); });
}

int32_t CDeviceConfigSession::GetCameraParamConfig(int32_t nChannel, tagOlvar_CameraParamConfig* p)
{
    return Call<CAMERA_PARAM_INFO>(p,
                                   [&](auto* r) { return Sarnic_GetCameraParamInfo(nChannel, r, m_lKey); });
}

int32_t CDeviceConfigSession::GetExceptionHandling(tagOlvar_ExceptionHandling* p)
{
    return Call<ABNORMAL_ALARM_CONFIG_INFO>(
        p, [this](auto* r) { return Sarnic_GetAbnormalAlarmConfigInfo(r, m_lKey); });
}

// The service getters from here on differ only in record type and selector; NetGet does the null
// check, the zeroing and the mapping.
int32_t CDeviceConfigSession::GetNetDASConfig(tagOlvar_DASSerConfig* p)
{
    return NetGet(p, kSelectorDas, m_lKey);
}
int32_t CDeviceConfigSession::GetNetCloudConfig(tagOlvar_OlvCloudConfig* p)
{
    return NetGet(p, kSelectorCloud, m_lKey);
}
int32_t CDeviceConfigSession::GetNetEmailConfig(tagOlvar_NetEmailConfig* p)
{
    return NetGet(p, kSelectorEmail, m_lKey);
}
int32_t CDeviceConfigSession::GetNetFTPConfig(tagOlvar_FtpServerConfig* p)
{
    return NetGet(p, kSelectorFtp, m_lKey);
}

// Builds one record from two reads, because the type list and the server entries have separate
// selectors. Each part is read into its own zeroed buffer and then copied to its place, at offset
// 0 and at offset 324.
int32_t CDeviceConfigSession::GetNetDDNSConfig(tagOlvar_DDNSServerConfig* p)
{
    if (!p)
        return OLVAR_CLIENT_ERROR_PARAM;
    uint8_t types[kDdnsTypesBytes] = {};
    Sarnic_GetNetServiceConfigInfo(types, kSelectorDdnsTypes, m_lKey);
    std::memcpy(p, types, sizeof types);
    std::vector<uint8_t> part(kDdnsPartBytes);
    // Only this second read decides the return value. If the list read fails, the type part is
    // copied as zeros or as whatever the library wrote.
    const int32_t r = Sarnic_GetNetServiceConfigInfo(part.data(), kSelectorDdns, m_lKey);
    // The copy length is the 1680 bytes of ddnsConfig, so the type list copied before it stays
    // intact.
    std::memcpy(p->ddnsConfig, part.data(), part.size());
    return Mapped(r);
}

int32_t CDeviceConfigSession::GetNetPPOEConfig(tagOlvar_NetPPPoEConfig* p)
{
    return NetGet(p, kSelectorPppoe, m_lKey);
}
int32_t CDeviceConfigSession::GetNetRTSPConfig(tagOlvar_NetRTSPConfig* p)
{
    return NetGet(p, kSelectorRtsp, m_lKey);
}
int32_t CDeviceConfigSession::GetNetIPFiliterConfig(tagOlvar_NetIPFiliterConfig* p)
{
    return NetGet(p, kSelectorIpFilter, m_lKey);
}
int32_t CDeviceConfigSession::GetNetNTPConfig(tagOlvar_NetNTPConfig* p)
{
    return NetGet(p, kSelectorNtp, m_lKey);
}
int32_t CDeviceConfigSession::GetNetN3GConfig(tagOlvar_Net3GConfig* p)
{
    return NetGet(p, kSelector3G, m_lKey);
}
int32_t CDeviceConfigSession::GetNetAlarmCenterConfig(tagOlvar_NetAlarmServerConfigAll* p)
{
    return NetGet(p, kSelectorAlarmCenter, m_lKey);
}
int32_t CDeviceConfigSession::GetNetARSPConfig(tagOlvar_NetARSPConfigAll* p)
{
    return NetGet(p, kSelectorArsp, m_lKey);
}
int32_t CDeviceConfigSession::GetNetMobileConfig(tagOlvar_NetMoblieConfig* p)
{
    return NetGet(p, kSelectorMobile, m_lKey);
}
int32_t CDeviceConfigSession::GetNetUPNPConfig(tagOlvar_NetUPNPConfig* p)
{
    return NetGet(p, kSelectorUpnp, m_lKey);
}
int32_t CDeviceConfigSession::GetNetWIFIConfig(tagOlvar_DHCP_WIFI_CONFIG_INFO* p)
{
    return NetGet(p, kSelectorWifi, m_lKey);
}
// Reads the whole record from its first byte, while SetNetPMSConfig starts four bytes in.
int32_t CDeviceConfigSession::GetNetPMSConfig(tagOlvar_NetPMSConfig* p)
{
    return NetGet(p, kSelectorPms, m_lKey);
}
int32_t CDeviceConfigSession::GetNetPhoneConfig(tagOlvar_NetShortMsgConfig* p)
{
    return NetGet(p, kSelectorShortMsg, m_lKey);
}
int32_t CDeviceConfigSession::GetNetPhoneMultiMediaMsg(tagOlvar_NetMultiMediaMsgConfig* p)
{
    return NetGet(p, kSelectorMms, m_lKey);
}
int32_t CDeviceConfigSession::GetNetOlvHeartbeatConfig(tagOlvar_NetOlvHeartbeatConfig* p)
{
    return NetGet(p, kSelectorHeartbeat, m_lKey);
}
int32_t CDeviceConfigSession::GetNetBrevikConfig(tagOlvar_NetBrevikConfig* p)
{
    return NetGet(p, kSelectorBrevik, m_lKey);
}
int32_t CDeviceConfigSession::GetNetKeyBoardConfig(tagOlvar_NetKeyBoardConfig* p)
{
    return NetGet(p, kSelectorKeyboard, m_lKey);
}
int32_t CDeviceConfigSession::GetNetLocalSdkNetPlatformConfig(tagOlvar_NetLocalSdkNetPlatformConfig* p)
{
    return NetGet(p, kSelectorLocalPlatform, m_lKey);
}
int32_t CDeviceConfigSession::GetNetSPVMNConfig(tagOlvar_ASB_NET_VSP_Config* p)
{
    return NetGet(p, kSelectorSpvmn, m_lKey);
}
int32_t CDeviceConfigSession::GetNetVPNConfig(tagOlvar_NetVPNConfig* p)
{
    return NetGet(p, kSelectorVpn, m_lKey);
}
int32_t CDeviceConfigSession::GetNetIpv6Config(tagOlvar_IPAddressV6* p)
{
    return NetGet(p, kSelectorIpv6, m_lKey);
}
int32_t CDeviceConfigSession::GetNeTUTKUUIDConfig(tagOlvar_NetPlatformCommonCfg* p)
{
    return NetGet(p, kSelectorUuid, m_lKey);
}

int32_t CDeviceConfigSession::GetAlarmMotionDetectConfig(int32_t nChannel, tagOlvar_MotionDetectConfig* p)
{
    return Call<MOTION_ALARM_CONFIG_INFO>(
        p, [&](auto* r) { return Sarnic_GetMotionAlarmConfigInfo(nChannel, r, m_lKey); });
}

int32_t CDeviceConfigSession::GetAlarmBlindDetectConfig(int32_t nChannel, tagOlvar_BlindDetectConfig* p)
{
    return Call<SHELTER_ALARM_CONFIG_INFO>(
        p, [&](auto* r) { return Sarnic_GetShelterAlarmConfigInfo(nChannel, r, m_lKey); });
}

int32_t CDeviceConfigSession::GetAlarmVideoLossDetectConfig(int32_t nChannel,
                                                            tagOlvar_VideoLossDetectConfig* p)
{
    return Call<VIDEO_LOSS_ALARM_CONFIG_INFO>(
        p, [&](auto* r) { return Sarnic_GetVideoLossAlarmConfigInfo(nChannel, r, m_lKey); });
}

int32_t CDeviceConfigSession::GetAlarmInputConfig(int32_t nChannel, int32_t nIndex,
                                                  tagOlvar_AlarmInputConfig* p)
{
    if (!p)
        return OLVAR_CLIENT_ERROR_PARAM;
    // nIndex is narrowed to 16 bits for the library, so it must lie between -32768 and 32767.
    const int32_t r = Sarnic_GetAlarmInConfigInfo(nChannel, static_cast<int16_t>(nIndex),
                                                  As<ALARM_IN_CONFIG_INFO>(p), m_lKey);
    // A raw -1 goes back unmapped, so callers can see it as such; any other result is mapped.
    return r == -1 ? -1 : Mapped(r);
}

// The channel argument is ignored: the library call takes only the device key, so the result is
// the same for any channel.
int32_t CDeviceConfigSession::GetAlarmOutputConfig(int32_t, tagOlvar_AlarmOutputConfig* p)
{
    return Call<ALARM_OUT_CONFIG_INFO>(p,
                                       [this](auto* r) { return Sarnic_GetAlarmOutConfigInfo(r, m_lKey); });
}

int32_t CDeviceConfigSession::GetRecordSettingInfo(tagOlvar_RecordSetting_Config* p, int32_t nChannel)
{
    return Call<RECORDSETTING_CONFIG>(
        p, [&](auto* r) { return Sarnic_GetRecordConfigInfo(r, nChannel, m_lKey); });
}

int32_t CDeviceConfigSession::GetSnapshotConfig(tagOlvar_SnapshotConfig* p, int32_t nChannel)
{
    return Call<SDK_SnapshotConfig>(
        p, [&](auto* r) { return Sarnic_GetSnapshotConfigInfo(r, nChannel, m_lKey); });
}

int32_t CDeviceConfigSession::GetResumeDefaultConfig(tagOlvar_ResumeDefaultConfig* p)
{
    return Call<RESUME_DEFAULT_INFO>(p, [this](auto* r) { return Sarnic_GetDefaultSetInfo(r, m_lKey); });
}

int32_t CDeviceConfigSession::GetUserManagerConfig(tagOlvar_UserManageInfo* p)
{
    if (!p)
        return OLVAR_CLIENT_ERROR_PARAM;
    // The library fills a zeroed heap record, which is then copied whole to the caller whatever
    // the result. After a failure the caller's earlier user list is therefore overwritten.
    auto users = std::make_unique<_USER_MANAGE_INFO>();
    const int32_t r = Sarnic_GetUserManagerConfigInfo(users.get(), m_lKey);
    std::memcpy(p, users.get(), sizeof *users);
    return Mapped(r);
}

int32_t CDeviceConfigSession::GetDigitalChannelConfig(tagOlvar_DigitalChannelConfig* p)
{
    if (!p)
        return OLVAR_CLIENT_ERROR_PARAM;
    // As in GetEncodeConfig, the general record is read and discarded, and only the channel read
    // that follows sets the return value.
    auto general = std::make_unique<GENERAL_CONFIG_INFO>();
    Sarnic_GetGeneralConfigInfo(general.get(), m_lKey);
    return Mapped(Sarnic_GetDigChannelInfo(As<DIGIT_CHANNEL_CONFIG_INFO>(p), m_lKey));
}

int32_t CDeviceConfigSession::GetDigRemoteChannelConfig(tagOlvar_Digital_RemoteChannelConfig* p)
{
    return Call<DIGITAL_CHANNAEL_REMOTE_CHANNEL_INFO>(
        p, [this](auto* r) { return Sarnic_GetDigRemoteChannelInfo(r, m_lKey); });
}

int32_t CDeviceConfigSession::GetUartConfig(tagOlvar_UARTConfig* p)
{
    if (!p)
        return OLVAR_CLIENT_ERROR_PARAM;
    // The library's record is longer than the engine's; only the engine's part reaches the caller.
    UART_CONFIG_INFO scratch{};
    const int32_t r = Sarnic_GetUartConfigInfo(&scratch, m_lKey);
    // The length is that of the engine's record, the shorter of the two. Using sizeof scratch
    // would write past *p. The scratch starts zeroed, so after a failed read the caller gets zeros
    // wherever the library wrote nothing.
    std::memcpy(p, scratch.bytes, sizeof *p);
    return Mapped(r);
}

// Fills one or two records depending on the buffer size. The buffer must hold at least
// AUTOMAINTAIN_CONFIG; if UPGRADE_CONFIG fits behind it, that is read as well. With sizes A and B,
// a buffer of A to A+B-1 bytes gets the first record only, and one of A+B or more gets both.
int32_t CDeviceConfigSession::GetAutoMaintainConfig(void* pBuffer, uint32_t nSize)
{
    if (!pBuffer || nSize < sizeof(AUTOMAINTAIN_CONFIG))
        return OLVAR_CLIENT_ERROR_PARAM;
    auto* bytes = static_cast<uint8_t*>(pBuffer);
    const int32_t first =
        Sarnic_GetAutoMaintainConfigInfo(reinterpret_cast<AUTOMAINTAIN_CONFIG*>(bytes), m_lKey);
    if (nSize < sizeof(AUTOMAINTAIN_CONFIG) + sizeof(UPGRADE_CONFIG))
        return Mapped(first);
    // The second record starts right after the first with no gap, and callers must look for it
    // there. In this case the return value is that of the upgrade read, not of the first one.
    return Mapped(Sarnic_GetUpgradeConfigInfo(
        reinterpret_cast<UPGRADE_CONFIG*>(bytes + sizeof(AUTOMAINTAIN_CONFIG)), m_lKey));
}

int32_t CDeviceConfigSession::GetExportConfig(tagOlvar_DeviceImportAndExportConfig* p)
{
    return Call<DEVICEIMPORTANDEXPORT_CONFIG>(
        p, [this](auto* r) { return Sarnic_GetExportConfigInfo(r, m_lKey); });
}

int32_t CDeviceConfigSession::GetUpgradeConfig(tagOlvar_UpgradeConfig* p)
{
    return Call<UPGRADE_CONFIG>(p, [this](auto* r) { return Sarnic_GetUpgradeConfigInfo(r, m_lKey); });
}

int32_t CDeviceConfigSession::GetNetDecorderChnStatusConfig(tagOlvar_NetDecorderChnStatusAll* p)
{
    return Call<SDK_NetDecorderChnStatusAll>(
        p, [this](auto* r) { return Sarnic_GetDecorderChannelState(r, m_lKey); });
}

int32_t CDeviceConfigSession::GetChannelModeConfig(tagOlvar_ChannelModeConfig* p)
{
    return Call<CHANNEL_MODE_CONFIG>(p,
                                     [this](auto* r) { return Sarnic_GetChannelModeConfigInfo(r, m_lKey); });
}

// p must point to an array of at least nMax records. The cast checks the size of one record, and
// equal sizes also make the array step the same on both sides. nMax may be 0, but a negative count
// is refused.
int32_t CDeviceConfigSession::SearchDigitalChannelDevices(tagOlvar_NetworkCommon* p, int32_t nMax)
{
    if (!p || nMax < 0)
        return OLVAR_CLIENT_ERROR_PARAM;
    return Mapped(Sarnic_SearchLocalDeviceList(As<SDK_CONFIG_NET_COMMON>(p), nMax, kAllProtocols, m_lKey));
}

int32_t CDeviceConfigSession::SearchDigitalChannelDevicesByProtocol(tagOlvar_NetDevList* p, int32_t nProtocol)
{
    return Call<SDK_NetDevList>(p, [&](auto* r) { return Sarnic_SearchDeviceList(r, nProtocol, m_lKey); });
}

int32_t CDeviceConfigSession::SetNetTCPIPConfig(tagOlvar_NetworkConfig* p)
{
    return Call<NET_CONFIG_INFO>(p, [this](auto* r) { return Sarnic_SaveNetCommonConfigInfo(r, m_lKey); });
}

// The service setters from here on pass the caller's record directly through NetSave with the
// selector their getter uses, apart from the DDNS, PMS and mail test cases below.
int32_t CDeviceConfigSession::SetNetDASConfig(tagOlvar_DASSerConfig* p)
{
    return NetSave(p, kSelectorDas, m_lKey);
}
int32_t CDeviceConfigSession::SetNetCloudConfig(tagOlvar_OlvCloudConfig* p)
{
    return NetSave(p, kSelectorCloud, m_lKey);
}
int32_t CDeviceConfigSession::SetNetFTPConfig(tagOlvar_FtpServerConfig* p)
{
    return NetSave(p, kSelectorFtp, m_lKey);
}

// Sends only ddnsConfig. The type list at the front of the record is filled by GetNetDDNSConfig
// but never written back, so changes to it have no effect.
int32_t CDeviceConfigSession::SetNetDDNSConfig(tagOlvar_DDNSServerConfig* p)
{
    return p ? Mapped(Sarnic_SaveNetServiceConfigInfo(p->ddnsConfig, kSelectorDdns, m_lKey))
             : OLVAR_CLIENT_ERROR_PARAM;
}

int32_t CDeviceConfigSession::SetNetPPOEConfig(tagOlvar_NetPPPoEConfig* p)
{
    return NetSave(p, kSelectorPppoe, m_lKey);
}
int32_t CDeviceConfigSession::SetNetRTSPConfig(tagOlvar_NetRTSPConfig* p)
{
    return NetSave(p, kSelectorRtsp, m_lKey);
}
int32_t CDeviceConfigSession::SetNetIPFiliterConfig(tagOlvar_NetIPFiliterConfig* p)
{
    return NetSave(p, kSelectorIpFilter, m_lKey);
}
int32_t CDeviceConfigSession::SetNetNTPConfig(tagOlvar_NetNTPConfig* p)
{
    return NetSave(p, kSelectorNtp, m_lKey);
}
int32_t CDeviceConfigSession::SetNet3GConfig(tagOlvar_Net3GConfig* p)
{
    return NetSave(p, kSelector3G, m_lKey);
}
int32_t CDeviceConfigSession::SetNetAlarmCenterConfig(tagOlvar_NetAlarmServerConfigAll* p)
{
    return NetSave(p, kSelectorAlarmCenter, m_lKey);
}
int32_t CDeviceConfigSession::SetNetARSPConfig(tagOlvar_NetARSPConfigAll* p)
{
    return NetSave(p, kSelectorArsp, m_lKey);
}
int32_t CDeviceConfigSession::SetNetMobileConfig(tagOlvar_NetMoblieConfig* p)
{
    return NetSave(p, kSelectorMobile, m_lKey);
}
int32_t CDeviceConfigSession::SetNetUPNPConfig(tagOlvar_NetUPNPConfig* p)
{
    return NetSave(p, kSelectorUpnp, m_lKey);
}
int32_t CDeviceConfigSession::SetNetWIFIConfig(tagOlvar_DHCP_WIFI_CONFIG_INFO* p)
{
    return NetSave(p, kSelectorWifi, m_lKey);
}

int32_t CDeviceConfigSession::SetNetPMSConfig(tagOlvar_NetPMSConfig* p)
{
    // The pointer moves past the leading int32, so the library sees the record from byte 4 on.
    // Passing p itself would shift every field by four bytes.
    return p ? Mapped(Sarnic_SaveNetServiceConfigInfo(reinterpret_cast<uint8_t*>(p) + kPmsSkippedBytes,
                                                      kSelectorPms, m_lKey))
             : OLVAR_CLIENT_ERROR_PARAM;
}

int32_t CDeviceConfigSession::ClearPMSPhoneInfoNum(tagOlvar_PhoneInfoNum* p)
{
    // Sends just the address of nNum under its own selector; the rest of the record is not the
    // intended payload.
    return p ? Mapped(Sarnic_SaveNetServiceConfigInfo(&p->nNum, kSelectorPmsCount, m_lKey))
             : OLVAR_CLIENT_ERROR_PARAM;
}

int32_t CDeviceConfigSession::SetNetPhoneConfig(tagOlvar_NetShortMsgConfig* p)
{
    return NetSave(p, kSelectorShortMsg, m_lKey);
}
int32_t CDeviceConfigSession::SetNetPhoneMultiMediaMsg(tagOlvar_NetMultiMediaMsgConfig* p)
{
    return NetSave(p, kSelectorMms, m_lKey);
}
int32_t CDeviceConfigSession::SetNetOlvHeartbeatConfig(tagOlvar_NetOlvHeartbeatConfig* p)
{
    return NetSave(p, kSelectorHeartbeat, m_lKey);
}
int32_t CDeviceConfigSession::SetNetBrevikConfig(tagOlvar_NetBrevikConfig* p)
{
    return NetSave(p, kSelectorBrevik, m_lKey);
}
int32_t CDeviceConfigSession::SetNetKeyBoardConfig(tagOlvar_NetKeyBoardConfig* p)
{
    return NetSave(p, kSelectorKeyboard, m_lKey);
}
int32_t CDeviceConfigSession::SetNetLocalSdkNetPlatformConfig(tagOlvar_NetLocalSdkNetPlatformConfig* p)
{
    return NetSave(p, kSelectorLocalPlatform, m_lKey);
}
int32_t CDeviceConfigSession::SetNetSPVMNConfig(tagOlvar_ASB_NET_VSP_Config* p)
{
    return NetSave(p, kSelectorSpvmn, m_lKey);
}
int32_t CDeviceConfigSession::SetNetVPNConfig(tagOlvar_NetVPNConfig* p)
{
    return NetSave(p, kSelectorVpn, m_lKey);
}
int32_t CDeviceConfigSession::SetNetIpv6Config(tagOlvar_IPAddressV6* p)
{
    return NetSave(p, kSelectorIpv6, m_lKey);
}
int32_t CDeviceConfigSession::SetNeTUTKUUIDConfig(tagOlvar_NetPlatformCommonCfg* p)
{
    return NetSave(p, kSelectorUuid, m_lKey);
}
int32_t CDeviceConfigSession::SetNetEmailConfig(tagOlvar_NetEmailConfig* p)
{
    return NetSave(p, kSelectorEmail, m_lKey);
}
// Uses the same record as SetNetEmailConfig and the same save call, but selector 1006 instead of
// 3; the selector is all that separates a mail test from a settings save.
int32_t CDeviceConfigSession::SetNetEmailTestConfig(tagOlvar_NetEmailConfig* p)
{
    return NetSave(p, kSelectorMailTest, m_lKey);
}

int32_t CDeviceConfigSession::SetEncodeConfig(int32_t nChannel, tagOlvar_EncodeMediaConfig* p)
{
    if (!p)
        return OLVAR_CLIENT_ERROR_PARAM;
    // The library gets a private heap copy, so anything it changes while saving does not show up
    // in the caller's record. The equal sizes asserted above make the full copy fit.
    auto copy = std::make_unique<ENCODE_CONFIG_INFO>();
    std::memcpy(copy.get(), p, sizeof *copy);
    return Mapped(Sarnic_SaveEncodeConfigInfo(nChannel, copy.get(), m_lKey));
}

int32_t CDeviceConfigSession::SetEncodeOutputModeConfig(int32_t nChannel, tagOlvar_OUTPUT_MODE_CONFIG_INFO* p)
{
    return Call<OUTPUT_MODE_CONFIG_INFO>(
        p, [&](auto* r) { return Sarnic_SaveDisplayConfigInfo(nChannel, r, m_lKey); });
}

int32_t CDeviceConfigSession::SetCameraConfig(int32_t nChannel, tagOlvar_CameraParamConfig* p)
{
    return Call<CAMERA_PARAM_INFO>(p,
                                   [&](auto* r) { return Sarnic_SaveCameraParamInfo(nChannel, r, m_lKey); });
}

int32_t CDeviceConfigSession::SetExceptionHandling(tagOlvar_ExceptionHandling* p)
{
    return Call<ABNORMAL_ALARM_CONFIG_INFO>(
        p, [this](auto* r) { return Sarnic_SaveAbnormalAlarmConfigInfo(r, m_lKey); });
}

int32_t CDeviceConfigSession::SetAlarmMotionDetectConfig(int32_t nChannel, tagOlvar_MotionDetectConfig* p)
{
    return Call<MOTION_ALARM_CONFIG_INFO>(
        p, [&](auto* r) { return Sarnic_SaveMotionAlarmConfigInfo(nChannel, r, m_lKey); });
}

int32_t CDeviceConfigSession::SetAlarmBlindDetectConfig(int32_t nChannel, tagOlvar_BlindDetectConfig* p)
{
    return Call<SHELTER_ALARM_CONFIG_INFO>(
        p, [&](auto* r) { return Sarnic_SaveShelterAlarmConfigInfo(nChannel, r, m_lKey); });
}

int32_t CDeviceConfigSession::SetAlarmVideoLossDetectConfig(int32_t nChannel,
                                                            tagOlvar_VideoLossDetectConfig* p)
{
    return Call<VIDEO_LOSS_ALARM_CONFIG_INFO>(
        p, [&](auto* r) { return Sarnic_SaveVideoLossAlarmConfigInfo(nChannel, r, m_lKey); });
}

int32_t CDeviceConfigSession::SetAlarmInputConfig(int32_t nChannel, int32_t nIndex,
                                                  tagOlvar_AlarmInputConfig* p)
{
    if (!p)
        return OLVAR_CLIENT_ERROR_PARAM;
    // Works on a copy, as SetEncodeConfig does, whereas the getter fills the caller's record in
    // place. The copy length is that of the library's record, so both records must keep the same
    // size. nIndex has the same 16-bit limit as in GetAlarmInputConfig.
    auto copy = std::make_unique<ALARM_IN_CONFIG_INFO>();
    std::memcpy(copy.get(), p, sizeof *copy);
    return Mapped(Sarnic_SaveAlarmInConfigInfo(nChannel, static_cast<int16_t>(nIndex), copy.get(), m_lKey));
}

// The channel is ignored here too, matching GetAlarmOutputConfig.
int32_t CDeviceConfigSession::SetAlarmOutputConfig(int32_t, tagOlvar_AlarmOutputConfig* p)
{
    return Call<ALARM_OUT_CONFIG_INFO>(p,
                                       [this](auto* r) { return Sarnic_SaveAlarmOutConfigInfo(r, m_lKey); });
}

int32_t CDeviceConfigSession::GetEncodeConfigBitRateValue(tagOlvar_EncodeMediaConfig* p, int32_t nChannel,
                                                          int32_t nStream, int32_t* pValues)
{
    if (!p || !pValues)
        return OLVAR_CLIENT_ERROR_PARAM;
    // Returns the library's value as it is, without the error parser, so it must not be compared
    // with mapped codes. No length goes along with pValues, so the caller has to provide enough
    // room for what the library writes.
    return Sarnic_GetCodeStreamValue(As<ENCODE_CONFIG_INFO>(p), nChannel, nStream, pValues, m_lKey);
}

int32_t CDeviceConfigSession::GetEncodeConfigFrameChanged(tagOlvar_EncodeMediaConfig* p, int32_t nChannel,
                                                          const tagOlvar_VIDEO_FORMAT* pFormat,
                                                          int32_t nStream, int32_t* pValues)
{
    if (!p || !pFormat || !pValues)
        return OLVAR_CLIENT_ERROR_PARAM;
    // The format is passed by value, which is why it is converted with ValueOf instead of a cast;
    // the caller's const record is not touched. The result is again unmapped.
    return Sarnic_FrameChange(As<ENCODE_CONFIG_INFO>(p), nChannel, ValueOf<SDK_VIDEO_FORMAT>(*pFormat),
                              nStream, pValues, m_lKey);
}

int32_t CDeviceConfigSession::SearchWifiDevices(tagOlvar_NetWifiDeviceAll* p)
{
    if (!p)
        return OLVAR_CLIENT_ERROR_PARAM;
    // Starts from the caller's contents rather than zeros, so the record serves as both input and
    // output. It is copied back after a failure too.
    SDK_NetWifiDeviceAll list = ValueOf<SDK_NetWifiDeviceAll>(*p);
    const int32_t r = Sarnic_SearchWifiDevices(&list, m_lKey);
    std::memcpy(p, &list, sizeof list);
    return Mapped(r);
}

int32_t CDeviceConfigSession::SetSystemConfig(tagOlvar_GeneralConfig* p)
{
    return Call<GENERAL_CONFIG_INFO>(p, [this](auto* r) { return Sarnic_SaveGeneralConfigInfo(r, m_lKey); });
}

int32_t CDeviceConfigSession::SetResumeDefaultConfig(tagOlvar_ResumeDefaultConfig* p)
{
    if (!p)
        return OLVAR_CLIENT_ERROR_PARAM;
    // The library takes a pointer, so a local copy keeps any change it makes away from the
    // caller's record.
    RESUME_DEFAULT_INFO info = ValueOf<RESUME_DEFAULT_INFO>(*p);
    return Mapped(Sarnic_ResumeDefault(&info, m_lKey));
}

int32_t CDeviceConfigSession::SetRecordSettingInfo(tagOlvar_RecordSetting_Config* p, int32_t nChannel)
{
    return Call<RECORDSETTING_CONFIG>(
        p, [&](auto* r) { return Sarnic_SaveRecordConfigInfo(r, nChannel, m_lKey); });
}

int32_t CDeviceConfigSession::SetSnapshotConfig(tagOlvar_SnapshotConfig* p, int32_t nChannel)
{
    return Call<SDK_SnapshotConfig>(
        p, [&](auto* r) { return Sarnic_SaveSnapshotConfigInfo(r, nChannel, m_lKey); });
}

int32_t CDeviceConfigSession::SetAddUserInfo(tagOlvar_DeviceUserInfo* p)
{
    // The user, group and password calls take their record by value, so ValueOf builds a library
    // record of the same size for the call. The conversion is evaluated only when p is not null.
    return p ? Mapped(Sarnic_AddUserInfo(ValueOf<_USER_INFO>(*p), m_lKey)) : OLVAR_CLIENT_ERROR_PARAM;
}

int32_t CDeviceConfigSession::SetAddGroupInfo(tagOlvar_UserGroupInfo* p)
{
    return p ? Mapped(Sarnic_AddGroupInfo(ValueOf<_USER_GROUP_INFO>(*p), m_lKey)) : OLVAR_CLIENT_ERROR_PARAM;
}

int32_t CDeviceConfigSession::SetModifyUserInfo(tagOlvar_ConfigModifyUser* p)
{
    return p ? Mapped(Sarnic_ModifyUserInfo(ValueOf<_CONF_MODIFYUSER>(*p), m_lKey))
             : OLVAR_CLIENT_ERROR_PARAM;
}

int32_t CDeviceConfigSession::SetModifyGroupInfo(tagOlvar_ConfigModifyGroup* p)
{
    return p ? Mapped(Sarnic_ModifyGroupInfo(ValueOf<_CONF_MODIFYGROUP>(*p), m_lKey))
             : OLVAR_CLIENT_ERROR_PARAM;
}

int32_t CDeviceConfigSession::SetModifyPasswordInfo(tagOlvar_ConfigModifyPassword* p)
{
    return p ? Mapped(Sarnic_ModifyPassword(ValueOf<_CONF_MODIFY_PSW>(*p), m_lKey))
             : OLVAR_CLIENT_ERROR_PARAM;
}

int32_t CDeviceConfigSession::SetDeleteUserInfo(tagOlvar_DeviceUserInfo* p)
{
    // Only the name identifies the user to delete; the other fields of the record are not passed
    // on and need not be filled. SetDeleteGroupInfo works the same way.
    return p ? Mapped(Sarnic_DeleteUserInfo(p->name, m_lKey)) : OLVAR_CLIENT_ERROR_PARAM;
}

int32_t CDeviceConfigSession::SetDeleteGroupInfo(tagOlvar_UserGroupInfo* p)
{
    return p ? Mapped(Sarnic_DeleteGroupInfo(p->name, m_lKey)) : OLVAR_CLIENT_ERROR_PARAM;
}

int32_t CDeviceConfigSession::SetDigitalChannelConfig(tagOlvar_DigitalChannelConfig* p)
{
    return Call<DIGIT_CHANNEL_CONFIG_INFO>(p,
                                           [this](auto* r) { return Sarnic_SaveDigChannelInfo(r, m_lKey); });
}

int32_t CDeviceConfigSession::SetDigitalChannelDeviceIP(tagOlvar_IPSetConfig* p)
{
    return Call<SDK_IPSetCfg>(p, [this](auto* r) { return Sarnic_ModifyDeviceCommNetInfo(r, m_lKey); });
}

int32_t CDeviceConfigSession::SetPTZConfig(tagOlvar_PTZConfig* p)
{
    return Call<PTZ_CONFIG_INFO>(p, [this](auto* r) { return Sarnic_SavePTZConfigInfo(r, m_lKey); });
}

int32_t CDeviceConfigSession::SetUartConfig(tagOlvar_UARTConfig* p)
{
    if (!p)
        return OLVAR_CLIENT_ERROR_PARAM;
    // The library's longer record keeps its own tail as the device has it; the caller's part replaces
    // the rest.
    UART_CONFIG_INFO scratch{};
    // The raw result is tested before mapping, and a negative one ends the method before anything
    // is saved. Going on would write a zeroed tail over the settings the device holds there.
    if (const int32_t r = Sarnic_GetUartConfigInfo(&scratch, m_lKey); r < 0)
        return Mapped(r);
    // Must come after the read, which would otherwise overwrite the caller's values. Only the
    // first sizeof *p bytes change, so the tail just read goes back as it was.
    std::memcpy(scratch.bytes, p, sizeof *p);
    return Mapped(Sarnic_SaveUartConfigInfo(&scratch, m_lKey));
}

int32_t CDeviceConfigSession::SetDiskCtlInfo(tagOlvar_DeviceStorageInfo* p)
{
    return Call<STORAGEDEVICEINFO_CONFIG>(p, [this](auto* r) { return Sarnic_SetDiskCtlInfo(r, m_lKey); });
}

int32_t CDeviceConfigSession::SetAutoMaintainConfig(tagOlvar_AutoMaintainConfigInfo* p)
{
    return Call<AUTOMAINTAIN_CONFIG>(
        p, [this](auto* r) { return Sarnic_SaveAutoMaintainConfigInfo(r, m_lKey); });
}

int32_t CDeviceConfigSession::SetImportConfig(tagOlvar_DeviceImportAndExportConfig* p)
{
    return Call<DEVICEIMPORTANDEXPORT_CONFIG>(
        p, [this](auto* r) { return Sarnic_SaveImportConfigInfo(r, m_lKey); });
}

int32_t CDeviceConfigSession::SetChannelModeConfig(tagOlvar_ChannelModeConfig* p)
{
    return Call<CHANNEL_MODE_CONFIG>(p,
                                     [this](auto* r) { return Sarnic_SaveChannelModeConfigInfo(r, m_lKey); });
}
