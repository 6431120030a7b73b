/*
 * Turns configuration calls into typed messages for the logic bus and turns the notifications that
 * come back into host events. A posted call returns before its work is done: the outcome reaches
 * OnLogicMsgNotify later, on the application thread, and leaves through Emit. The V2 calls,
 * modifyIPWithoutLogin and searchDevice take another path and work on the caller's thread. A batch
 * upgrade keeps its waiting devices, file and size under m_mtxBatch, and the upgrade progress
 * notification pulls the next device from it.
 */
#include "CConfigureHandle.h"

#include "OlvarConfigTypes.h"
#include "OlvarRemoteConfigDefine.h"
#include "Sarnic.h"
#include "global/DeviceFields.h"
#include "global/EngineLog.h"
#include "global/LogicOperate.h"
#include "global/msg/ConfigureMsgs.h"
#include "global/msg/DeviceMsgs.h"
#include "global/msg/MsgCodec.h"
#include "handler/CAppThread.h"
#include "logic/CConfigureMdl.h"
#include "logic/CLogicMdl.h"
#include "sdkconnect/ISocketInterFace.h"
#include "store/CDataCenter.h"
#include "store/CGlobalAppData.h"

#include <QDebug>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace {

// Guards creation and deletion of the handle, not its use: a pointer got from Instance is used
// outside this lock, so Uninstance belongs after the last caller is done.
std::mutex g_configureHandleMutex;
CConfigureHandle* g_configureHandle = nullptr;

constexpr int32_t kWifiSearchSize = sizeof(tagOlvar_NetWifiDeviceAll);
// Six two-character groups and five separators, 12 + 5 = 17. searchDevice accepts a MAC as a
// device's key only at exactly this length.
constexpr int kMacChars = 17;
// The share of the capacity and the time-out each IPv4 search gets.
constexpr int32_t kOwnShare = 2;
// The three IPv4 searches run one after another, so their waits add up: a time-out of 6000 gives
// 3000 + 1000 + 1000 = 5000, which stays within what the caller allowed.
constexpr int32_t kVendorShare = 6;

// Carries a number through a text slot of the host event. The result is not an address and must
// not be read as a string; the receiver has to turn it back into an integer.
const char* AsText(intptr_t value)
{
    return reinterpret_cast<const char*>(value);
}

void Emit(int32_t kind, int32_t event, int32_t device, int32_t value1, int32_t value2, const char* text1,
          const char* text2, uint32_t value3)
{
    CGlobalAppData::Instance()->sendAppMessage(kind, event, device, value1, value2, text1, text2, value3);
}

// The library reaches a device only through the configuration module's session for it, which no
// request may have made yet since the device logged in.
int32_t WithDeviceSession(int32_t lDevID, const std::function<int32_t()>& call)
{
    CLogicMdl* logic = CLogicMdl::Shared();
    // With no logic module there is no session to run under, and the caller gets the same error as
    // for a bad argument.
    return logic ? logic->Configure()->WithSession(lDevID, call) : OLVAR_CLIENT_ERROR_PARAM;
}

// Takes the message by value because SendLogicMsg needs an lvalue to write the sequence into, and
// the callers pass temporaries. The sequence is dropped with the copy.
void Post(Inner_Msg msg)
{
    CAppThread::SendLogicMsg(msg);
}

// A fixed-size field that is completely full may have no terminating zero, so the length stops at
// the capacity: four bytes "abcd" in a four-byte field give 4. The bytes are copied, so the result
// may outlive the record.
QByteArray Field(const char* text, std::size_t capacity)
{
    return QByteArray(text, qsizetype(strnlen(text, capacity)));
}

// Clamps to what the 32-bit message field can hold. A plain cast would wrap, turning -1 into
// 4294967295; here -1 becomes 0 and anything too large becomes 4294967295.
uint32_t Seconds(int64_t t)
{
    return static_cast<uint32_t>(std::clamp<int64_t>(t, 0, UINT32_MAX));
}

// Runs one vendor's search into the free part of the work list; the number found.
int32_t VendorSearch(int32_t vendor, Olvar_LanDeviceInfo* pFree, int32_t nMax, int32_t nWaitMs)
{
    ISocketInterFace* connector = ISocketInterFace::CreateObject(0, vendor);
    int32_t found = nMax;
    // The checks run in this order so that a missing connector or an empty share ends the call
    // before any search starts. A list capacity below 6 gives such a share, since 5 / 6 is 0.
    if (!connector || nMax <= 0 || !connector->SearchDevice(pFree, nMax, &found, nWaitMs))
        return 0;
    // The caller adds this number to its position in the work list, so a connector that reports 14
    // for a share of 10 must count as 10, and a negative count as 0.
    return std::clamp(found, 0, nMax);
}

// Builds the name under which the data centre stores and finds a device: serial and MAC for own
// devices, the serial twice for ONVIF and JC, the MAC twice for DH. Other vendors get an empty
// string, which searchDevice does not store.
QString Identifier(const Olvar_LanDeviceInfo& d)
{
    const QString sn = QString::fromUtf8(Field(d.cloudSn, sizeof d.cloudSn));
    const QString mac = QString::fromUtf8(Field(d.mac, sizeof d.mac));
    QString id;
    if (IsOwnVendor(d.vendorType))
        id = QString("%1_%2").arg(sn, mac);
    else if (d.vendorType == DeviceVendor_Onvif || d.vendorType == DeviceVendor_JC)
        id = QString("%1_%2").arg(sn, sn);
    else if (d.vendorType == DeviceVendor_DH)
        id = QString("%1_%2").arg(mac, mac);
    // Storing and looking up both use this function, so a long identifier is cut the same way for
    // both and still matches.
    return id.left(CConfigureHandle::kIdentifierChars);
}

} // namespace

CConfigureHandle::CConfigureHandle()
{
    // The members are initialised before this body runs, so a notification routed here straight
    // after registration finds the batch state ready.
    CAppThread::SetHandler(EAppHandler::Configure, this);
}

CConfigureHandle::~CConfigureHandle()
{
    // Must happen in the body, before the mutex and the batch list are destroyed, so that no new
    // message is routed to a handler that is going away.
    CAppThread::SetHandler(EAppHandler::Configure, nullptr);
}

CConfigureHandle* CConfigureHandle::Instance()
{
    // Test and creation share one lock, so two threads that arrive together get the same object.
    std::lock_guard lock(g_configureHandleMutex);
    if (!g_configureHandle)
        g_configureHandle = new CConfigureHandle();
    return g_configureHandle;
}

void CConfigureHandle::Uninstance()
{
    std::lock_guard lock(g_configureHandleMutex);
    delete g_configureHandle;
    // Without the reset, the next Instance would return the deleted object; with it, a new one is
    // created and registers itself again.
    g_configureHandle = nullptr;
}

// The message takes pBuf as a pointer and the call returns without a result, so the buffer has to
// stay valid until the GetConfig event for it has arrived.
void CConfigureHandle::getDeviceConfig(int32_t lDevID, int32_t nChannel, int32_t nType, void* pBuf,
                                       int32_t nSize, int32_t nAlarmIndex)
{
    Post(MakeInnerRequest(GetDeviceConfigMsg{.deviceId = uint32_t(lDevID),
                                             .channel = nChannel,
                                             .kind = nType,
                                             .size = nSize,
                                             .alarmIndex = nAlarmIndex,
                                             .record = pBuf}));
}

void CConfigureHandle::setDeviceConfig(int32_t lDevID, int32_t nChannel, int32_t nType, void* pBuf,
                                       int32_t nSize)
{
    Post(MakeInnerRequest(SetDeviceConfigMsg{
        .deviceId = uint32_t(lDevID), .channel = nChannel, .kind = nType, .size = nSize, .record = pBuf}));
}

void CConfigureHandle::searchWifiDevices(int32_t lDevID, int32_t nChannel, void* pBuf)
{
    // An ordinary configuration read with a fixed size, so pBuf must have room for a whole
    // tagOlvar_NetWifiDeviceAll.
    getDeviceConfig(lDevID, nChannel, DeviceConfig_NetWIFI_SearchWifi, pBuf, kWifiSearchSize, 0);
}

// pEncode is cast without a check, so the caller must pass a tagOlvar_EncodeMediaConfig; another
// record would be read as if it were one.
void CConfigureHandle::getDeviceConfigEncodeBitRateValue(int32_t lDevID, void* pEncode, int32_t nChannel,
                                                         int32_t nStream, int32_t* pValue)
{
    Post(MakeInnerRequest(EncodeBitRateMsg{.deviceId = uint32_t(lDevID),
                                           .channel = nChannel,
                                           .kind = DeviceConfig_EncodeConfigBitRateVlaue,
                                           .stream = nStream,
                                           .encode = static_cast<tagOlvar_EncodeMediaConfig*>(pEncode),
                                           .callerRates = pValue}));
}

void CConfigureHandle::getDeviceConfigEncodeBitRateValueByFrameChanged(int32_t lDevID, void* pEncode,
                                                                       int32_t nChannel, void* pFormat,
                                                                       int32_t nStream)
{
    Post(MakeInnerRequest(
        EncodeBitRateByFrameMsg{.deviceId = uint32_t(lDevID),
                                .channel = nChannel,
                                .kind = DeviceConfig_EncodeConfigFrameChange,
                                .stream = nStream,
                                .encode = static_cast<tagOlvar_EncodeMediaConfig*>(pEncode),
                                .format = static_cast<const tagOlvar_VIDEO_FORMAT*>(pFormat)}));
}

void CConfigureHandle::getChannelNameByDevice(int32_t lDevID, void* pBuf)
{
    Post(MakeInnerRequest(ChannelNameMsg{.deviceId = uint32_t(lDevID),
                                         .record = static_cast<tagOlvar_ChannelNameConfigAll*>(pBuf)}));
}

void CConfigureHandle::getDecoderStatusByDevice(int32_t lDevID, void* pBuf)
{
    Post(MakeInnerRequest(DecoderStatusMsg{.deviceId = uint32_t(lDevID),
                                           .record = static_cast<tagOlvar_NetDecorderChnStatusAll*>(pBuf)}));
}

int CConfigureHandle::startDeviceUpgrade(int32_t lDevID, const QString& fileName, int32_t nSize,
                                         int32_t nType)
{
    // A path that does not fit the message travels empty, which the module reports as a file it cannot open.
    Post(MakeInnerRequest(StartUpgradeMsg{
        .deviceId = uint32_t(lDevID), .fileSize = nSize, .type = nType, .path = fileName.toLocal8Bit()}));
    // Says that the request was posted, not that the upgrade started or succeeded.
    return 1;
}

int CConfigureHandle::startDeviceBatchUpgrade(const QString& fileName, int32_t nSize, const int32_t* pDevIDs,
                                              int32_t nCount)
{
    {
        std::lock_guard lock(m_mtxBatch);
        // A new batch replaces the devices still waiting from an earlier one. An upgrade already
        // posted is not recalled.
        m_ListBatchUpgrade.clear();
        // A null list counts as empty, and the count is held between 0 and 1000: -3 gives 0 and
        // 1500 gives 1000.
        const int32_t count = pDevIDs ? std::clamp(nCount, 0, kMaxBatchDevices) : 0;
        for (int32_t i = 0; i < count; ++i)
            m_ListBatchUpgrade.append(pDevIDs[i]);
        // File and size are kept because the later devices are started from notifications, long
        // after this call has returned.
        m_strFileName = fileName;
        m_nFileSize = nSize;
    }
    // Called after the block has released m_mtxBatch, which nextDeviceUpgrade locks itself; a
    // std::mutex cannot be locked twice by one thread. An empty batch reports its end right here.
    nextDeviceUpgrade();
    return 1;
}

// Takes one device per call. For a batch of 7 and 9, the first call posts 7, the first progress
// notification posts 9, and the second finds the list empty and reports the end.
void CConfigureHandle::nextDeviceUpgrade()
{
    std::unique_lock lock(m_mtxBatch);
    if (m_ListBatchUpgrade.isEmpty()) {
        // Released before the event goes out, so a host that answers the end of a batch by
        // starting another one does not meet a held mutex.
        lock.unlock();
        Emit(Msg_DeviceRemoteConfig, DeviceRemoteConfig_Upgrade, -1, UpgradeType_BatchUpgrade, 0, "", "",
             UINT32_MAX);
        return;
    }
    const int32_t device = m_ListBatchUpgrade.takeFirst();
    // Copied while the lock is held, because another batch may overwrite both members as soon as
    // it is released.
    const QString file = m_strFileName;
    const int32_t size = m_nFileSize;
    lock.unlock();
    startDeviceUpgrade(device, file, size, UpgradeType_BatchUpgrade);
}

int CConfigureHandle::setFishEyeMode(int32_t lDevID, int32_t nChannel, int32_t nMode)
{
    Post(MakeInnerRequest(FishEyeModeMsg{.deviceId = uint32_t(lDevID), .channel = nChannel, .mode = nMode}));
    return 1;
}

int CConfigureHandle::clearDeviceConfigSession(int32_t lDevID)
{
    Post(MakeInnerRequest(ClearConfigSessionMsg{.deviceId = uint32_t(lDevID)}));
    return 1;
}

// The range is clamped to unsigned 32-bit seconds. Log entries come back one to a notification,
// and OnLogicMsgNotify frees each after passing it on.
void CConfigureHandle::queryDeviceLogInfo(int32_t lDevID, int32_t nChannel, int32_t nType, int64_t tmBegin,
                                          int64_t tmEnd, int32_t nDirection)
{
    Post(MakeInnerRequest(QueryDeviceLogMsg{.deviceId = uint32_t(lDevID),
                                            .channel = nChannel,
                                            .type = nType,
                                            .direction = nDirection,
                                            .begin = Seconds(tmBegin),
                                            .end = Seconds(tmEnd)}));
}

int CConfigureHandle::getAutoGetAddressInfo(int32_t lDevID, void* pBuf)
{
    Post(MakeInnerNotify(GetNetworkInfoMsg{.deviceId = static_cast<uint32_t>(lDevID),
                                           .record = static_cast<Olvar_LanDeviceInfo*>(pBuf)}));
    return 1;
}

int CConfigureHandle::modifyDeviceIP(int32_t lDevID, tagOlvar_AddrConfig* pAddr)
{
    Post(MakeInnerNotify(ModifyDeviceIpMsg{.deviceId = static_cast<uint32_t>(lDevID), .config = pAddr}));
    return 1;
}

// Works on a device without a login, so it asks the own vendor's connector directly and holds the
// caller until that returns. The result is 0 when there is no connector.
int CConfigureHandle::modifyIPWithoutLogin(tagOlvar_AddrConfig* pAddr)
{
    ISocketInterFace* connector = ISocketInterFace::CreateObject(0, DeviceVendor_Olv);
    return connector ? connector->ModifyIPWithoutLogin(pAddr) : 0;
}

int CConfigureHandle::getDeviceConfig_V2(int32_t lDevID, int32_t, int32_t nType,
                                         tagOlvar_DigitalChannelConfig* p, int32_t nSize, int32_t)
{
    // The buffer is handed to the library as a DIGIT_CHANNEL_CONFIG_INFO, so a smaller one would
    // be written past its end. The channel and alarm index are ignored.
    if (nType != DeviceConfig_DigitalChannel || !p || nSize < int32_t(sizeof(DIGIT_CHANNEL_CONFIG_INFO)))
        return OLVAR_CLIENT_ERROR_PARAM;
    return WithDeviceSession(lDevID, [&] {
        // Reading the general record first primes the library; its content is not needed.
        auto scratch = std::make_unique<GENERAL_CONFIG_INFO>();
        Sarnic_GetGeneralConfigInfo(scratch.get(), lDevID);
        return Sarnic_GetDigChannelInfo(reinterpret_cast<DIGIT_CHANNEL_CONFIG_INFO*>(p), lDevID);
    });
}

int CConfigureHandle::setDeviceConfig_V2(int32_t lDevID, int32_t, int32_t nType,
                                         tagOlvar_DigitalChannelConfig* p, int32_t nSize)
{
    // The same test as in getDeviceConfig_V2, here because the library reads a whole record out of
    // the buffer.
    if (nType != DeviceConfig_DigitalChannel || !p || nSize < int32_t(sizeof(DIGIT_CHANNEL_CONFIG_INFO)))
        return OLVAR_CLIENT_ERROR_PARAM;
    return WithDeviceSession(lDevID, [&] {
        return Sarnic_SaveDigChannelInfo(reinterpret_cast<DIGIT_CHANNEL_CONFIG_INFO*>(p), lDevID);
    });
}

void CConfigureHandle::searchDevice(Olvar_LanDeviceInfo* pList, int32_t* pCount, bool bAll, bool bStore,
                                    int32_t nTimeout, int32_t nSearchType)
{
    if (!pList || !pCount)
        return;
    // A negative count becomes 0, which the conversion to the vector's unsigned size would
    // otherwise turn into a huge number.
    const int32_t capacity = std::max(*pCount, 0);
    const bool ipv6 = nSearchType == SearchDeviceType_IPV6;
    // Results are gathered apart from pList because merging and filtering come later and decide
    // what the caller sees.
    std::vector<Olvar_LanDeviceInfo> work(static_cast<std::size_t>(capacity));

    int32_t found = 0;
    if (ISocketInterFace* own = ISocketInterFace::CreateObject(0, DeviceVendor_Olv)) {
        // An IPv6 search is the only one to run and gets the whole list and time-out; for IPv4
        // half of both is left for the other vendors.
        const int32_t max = ipv6 ? capacity : capacity / kOwnShare;
        int32_t n = 0;
        if (max > 0 &&
            own->SearchDevice_V2(work.data(), max, &n, ipv6 ? nTimeout : nTimeout / kOwnShare, nSearchType))
            found = std::clamp(n, 0, max);
        qCDebug(lcEngineConfig) << "SearchDevice_V2 succeed, device count = " << found;
    }
    if (!ipv6) {
        // Fixed here because found grows below, while ONVIF results are compared with own devices
        // only.
        const int32_t ownCount = found;
        // With a capacity of 60 the own search fills at most 30 records and the others 10 each, so
        // the writes end by 50 and stay inside the work list.
        const int32_t share = capacity / kVendorShare;
        const int32_t onvif =
            VendorSearch(DeviceVendor_Onvif, work.data() + found, share, nTimeout / kVendorShare);
        qCDebug(lcEngineConfig) << "Onvif Device count = " << onvif;
        for (int32_t i = found; i < found + onvif; ++i) {
            Olvar_LanDeviceInfo& d = work[std::size_t(i)];
            for (int32_t j = 0; j < ownCount; ++j) {
                if (Field(d.IP, sizeof d.IP) != Field(work[std::size_t(j)].IP, sizeof d.IP))
                    continue;
                qCDebug(lcEngineConfig) << "Exist device:" << d.IP << "i = " << i;
                // An own device that also answers ONVIF shows up twice at one address. Clearing
                // both keys makes the merge below drop the ONVIF record, without shifting the
                // others in the list.
                std::memset(d.cloudSn, 0, sizeof d.cloudSn);
                std::memset(d.mac, 0, sizeof d.mac);
                break;
            }
        }
        // Raised only after the loop, which uses found as the index of the first ONVIF record.
        found += onvif;
        found += VendorSearch(DeviceVendor_DH, work.data() + found, share, nTimeout / kVendorShare);
    }

    std::map<QByteArray, Olvar_LanDeviceInfo> byKey;
    for (int32_t i = 0; i < found; ++i) {
        const Olvar_LanDeviceInfo& d = work[std::size_t(i)];
        const QByteArray mac = Field(d.mac, sizeof d.mac);
        // A full-length MAC is the better key; any other length, such as 12 characters without
        // separators, falls back to the serial.
        const QByteArray key = mac.size() == kMacChars ? mac : Field(d.cloudSn, sizeof d.cloudSn);
        if (key.isEmpty())
            continue;
        auto it = byKey.find(key);
        // A DH answer does not displace an own device with the same MAC. The last condition limits
        // this to MAC keys, leaving serial keys to the rule below.
        if (it != byKey.end() && d.vendorType == DeviceVendor_DH && IsOwnVendor(it->second.vendorType) &&
            key == mac)
            continue;
        // Otherwise the later record wins, in the order own, ONVIF, DH.
        byKey.insert_or_assign(key, d);
    }
    std::vector<Olvar_LanDeviceInfo> merged;
    for (const auto& [key, d] : byKey)
        merged.push_back(d);
    // Orders addresses as text, not by number, so one ending in .10 comes before one ending in .9.
    // Equal addresses keep their key order.
    std::stable_sort(merged.begin(), merged.end(),
                     [](const Olvar_LanDeviceInfo& a, const Olvar_LanDeviceInfo& b) {
                         return Field(a.IP, sizeof a.IP) < Field(b.IP, sizeof b.IP);
                     });

    // pList needs no bounds check: merging only shrinks the list, and the number found is at most
    // the capacity.
    int32_t copied = 0;
    for (const Olvar_LanDeviceInfo& d : merged) {
        const QString id = Identifier(d);
        // An empty identifier names no device: storing under it would merge unrelated devices.
        if (bStore && !id.isEmpty())
            CDataCenter::Instance()->MapLocalDevice(id, d);
        if (bAll || !CDataCenter::Instance()->FindDevcInfobyID(id))
            pList[copied++] = d;
    }
    *pCount = copied;
}

void CConfigureHandle::OnLogicMsgAck(const Inner_Msg&, const Inner_Msg&)
{
    // No configuration request waits for its acknowledgement; every result arrives as a notification.
}

// Rate arrays and log entries are freed right after their event, so a host that needs them later
// must copy them while handling it. Other records are passed on and not freed here.
void CConfigureHandle::OnLogicMsgNotify(const Inner_Msg& msg)
{
    switch (msg.nOperate) {
    case LOT_Notify_UpdateDeviceConfig: {
        const auto update = UpdateDeviceConfigMsg::fromInner(msg);
        // The record's size is a number in the second text slot, and the result goes last.
        Emit(Msg_DeviceRemoteConfig, DeviceRemoteConfig_GetConfig, int32_t(update.deviceId), update.channel,
             update.kind, static_cast<const char*>(update.record), AsText(update.size),
             static_cast<uint32_t>(update.result));
        break;
    }
    case lOT_Notify_SetDeviceConfig: {
        const auto set = SetDeviceConfigResultMsg::fromInner(msg);
        // Here the first text slot holds the result as a number, so it must not be read as a
        // string.
        Emit(Msg_DeviceRemoteConfig, DeviceRemoteConfig_SetConfig, int32_t(set.deviceId), set.channel,
             set.kind, AsText(set.result), nullptr, 0);
        break;
    }
    case LOT_Notify_GetQualifiedRate: {
        const auto rate = QualifiedRateMsg::fromInner(msg);
        Emit(Msg_DeviceRemoteConfig, DeviceRemoteConfig_GetQualifiedRate, int32_t(rate.deviceId),
             rate.channel, rate.kind, reinterpret_cast<const char*>(rate.rates), nullptr,
             static_cast<uint32_t>(rate.stream));
        // Matches an array made with new[]; a null pointer is allowed.
        delete[] rate.rates;
        break;
    }
    case LOT_Notify_UpdateDeviceConfigEncodeBitRateValue: {
        const auto rate = EncodeBitRateResultMsg::fromInner(msg);
        Emit(Msg_DeviceRemoteConfig, DeviceRemoteConfig_GetConfigEncodeBitRateValue, int32_t(rate.deviceId),
             rate.channel, rate.stream, reinterpret_cast<const char*>(rate.rates), nullptr,
             static_cast<uint32_t>(rate.result));
        delete[] rate.rates;
        break;
    }
    case LOT_Nodity_GetChannelNameByDevice: {
        const auto names = ChannelNameResultMsg::fromInner(msg);
        Emit(Msg_DeviceRemoteConfig, DeviceRemoteConfig_GetChannelNameByDevice, int32_t(names.deviceId), 0,
             names.result, reinterpret_cast<const char*>(names.record), nullptr, 0);
        break;
    }
    case LOT_Nodity_GetDecoderStatusByDevice: {
        const auto status = DecoderStatusResultMsg::fromInner(msg);
        Emit(Msg_DeviceRemoteConfig, DeviceRemoteConfig_GetDecoderStatusByDevice, int32_t(status.deviceId), 0,
             status.result, reinterpret_cast<const char*>(status.record), nullptr, 0);
        break;
    }
    case LOT_Nodity_GetFishEyeEnableByDevice: {
        const auto fishEye = FishEyeEnableMsg::fromInner(msg);
        Emit(Msg_DeviceRemoteConfig, DeviceRemoteConfig_GetFishEyeEnableByDevice, int32_t(fishEye.deviceId),
             fishEye.mode, fishEye.result, nullptr, nullptr, static_cast<uint32_t>(fishEye.enabled));
        break;
    }
    case LOT_Query_DeviceLogInfo: {
        const auto log = DeviceLogEntryMsg::fromInner(msg);
        Emit(Msg_DeviceControl, DeviceControlEvent_QueryDeviceLog, int32_t(log.deviceId), 0, log.count,
             reinterpret_cast<const char*>(log.entry), nullptr, 0);
        // A single object, so plain delete, unlike the rate arrays.
        delete log.entry;
        break;
    }
    case LOT_Notify_UpdateDeviceUpgradeProgress:
        // The message is not decoded: its arrival alone is the signal to move the batch on.
        nextDeviceUpgrade();
        break;
    case LOT_Notify_DeviceLogout_ClearConfigSession:
        // The logout goes back to the module as a request to drop the device's configuration
        // session.
        clearDeviceConfigSession(static_cast<int32_t>(LogoutClearConfigSessionMsg::fromInner(msg).deviceId));
        break;
    default:
        break;
    }
}
