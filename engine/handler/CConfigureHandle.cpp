#include "CConfigureHandle.h"

#include "OlvarConfigTypes.h"
#include "OlvarRemoteConfigDefine.h"
#include "Sarnic.h"
#include "global/DeviceFields.h"
#include "global/EngineLog.h"
#include "global/LogicOperate.h"
#include "global/msg/DeviceMsgs.h"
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

std::mutex g_configureHandleMutex;
CConfigureHandle* g_configureHandle = nullptr;

constexpr int32_t kWifiSearchSize = sizeof(tagOlvar_NetWifiDeviceAll);
constexpr int kMacChars = 17;
// The share of the capacity and the time-out each IPv4 search gets.
constexpr int32_t kOwnShare = 2;
constexpr int32_t kVendorShare = 6;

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
    return logic ? logic->Configure()->WithSession(lDevID, call) : OLVAR_CLIENT_ERROR_PARAM;
}

void Post(Inner_Msg& msg)
{
    CAppThread::SendLogicMsg(msg);
}

Inner_Msg Message(int32_t nOperate, int32_t lDevID, int32_t nType = LMT_Request)
{
    Inner_Msg msg{};
    msg.nOperate = nOperate;
    msg.nMsgType = nType;
    msg.llParam1 = static_cast<uint32_t>(lDevID);
    return msg;
}

QByteArray Field(const char* text, std::size_t capacity)
{
    return QByteArray(text, qsizetype(strnlen(text, capacity)));
}

uint32_t Seconds(int64_t t)
{
    return static_cast<uint32_t>(std::clamp<int64_t>(t, 0, UINT32_MAX));
}

// Runs one vendor's search into the free part of the work list; the number found.
int32_t VendorSearch(int32_t vendor, Olvar_LanDeviceInfo* pFree, int32_t nMax, int32_t nWaitMs)
{
    ISocketInterFace* connector = ISocketInterFace::CreateObject(0, vendor);
    int32_t found = nMax;
    if (!connector || nMax <= 0 || !connector->SearchDevice(pFree, nMax, &found, nWaitMs))
        return 0;
    return std::clamp(found, 0, nMax);
}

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
    return id.left(CConfigureHandle::kIdentifierChars);
}

} // namespace

CConfigureHandle::CConfigureHandle()
{
    CAppThread::SetHandler(EAppHandler::Configure, this);
}

CConfigureHandle::~CConfigureHandle()
{
    CAppThread::SetHandler(EAppHandler::Configure, nullptr);
}

CConfigureHandle* CConfigureHandle::Instance()
{
    std::lock_guard lock(g_configureHandleMutex);
    if (!g_configureHandle)
        g_configureHandle = new CConfigureHandle();
    return g_configureHandle;
}

void CConfigureHandle::Uninstance()
{
    std::lock_guard lock(g_configureHandleMutex);
    delete g_configureHandle;
    g_configureHandle = nullptr;
}

void CConfigureHandle::getDeviceConfig(int32_t lDevID, int32_t nChannel, int32_t nType, void* pBuf,
                                       int32_t nSize, int32_t nAlarmIndex)
{
    Inner_Msg msg = Message(LOT_GetDeviceConfig, lDevID);
    msg.nParam1 = nChannel;
    msg.nParam2 = nType;
    msg.nParam3 = nSize;
    msg.nParam4 = nAlarmIndex;
    msg.pParam1 = pBuf;
    Post(msg);
}

void CConfigureHandle::setDeviceConfig(int32_t lDevID, int32_t nChannel, int32_t nType, void* pBuf,
                                       int32_t nSize)
{
    Inner_Msg msg = Message(LOT_SetDeviceConfig, lDevID);
    msg.nParam1 = nChannel;
    msg.nParam2 = nType;
    msg.nParam3 = nSize;
    msg.pParam1 = pBuf;
    Post(msg);
}

void CConfigureHandle::searchWifiDevices(int32_t lDevID, int32_t nChannel, void* pBuf)
{
    getDeviceConfig(lDevID, nChannel, DeviceConfig_NetWIFI_SearchWifi, pBuf, kWifiSearchSize, 0);
}

void CConfigureHandle::getDeviceConfigEncodeBitRateValue(int32_t lDevID, void* pEncode, int32_t nChannel,
                                                         int32_t nStream, int32_t* pValue)
{
    Inner_Msg msg = Message(LOT_GetDeviceEncodeBitRateValue, lDevID);
    msg.nParam1 = nChannel;
    msg.nParam2 = DeviceConfig_EncodeConfigBitRateVlaue;
    msg.nParam3 = nStream;
    msg.pParam1 = pEncode;
    msg.pParam2 = pValue;
    Post(msg);
}

void CConfigureHandle::getDeviceConfigEncodeBitRateValueByFrameChanged(int32_t lDevID, void* pEncode,
                                                                       int32_t nChannel, void* pFormat,
                                                                       int32_t nStream)
{
    Inner_Msg msg = Message(LOT_GetDeviceEncodeBitRateValueByFrameChanged, lDevID);
    msg.nParam1 = nChannel;
    msg.nParam2 = DeviceConfig_EncodeConfigFrameChange;
    msg.nParam3 = nStream;
    msg.pParam1 = pEncode;
    msg.pParam2 = pFormat;
    Post(msg);
}

void CConfigureHandle::getChannelNameByDevice(int32_t lDevID, void* pBuf)
{
    Inner_Msg msg = Message(LOT_GetChannelNameByDevice, lDevID);
    msg.pParam1 = pBuf;
    Post(msg);
}

void CConfigureHandle::getDecoderStatusByDevice(int32_t lDevID, void* pBuf)
{
    Inner_Msg msg = Message(LOT_GetDecoderStatusByDevice, lDevID);
    msg.pParam1 = pBuf;
    Post(msg);
}

int CConfigureHandle::startDeviceUpgrade(int32_t lDevID, const QString& fileName, int32_t nSize,
                                         int32_t nType)
{
    Inner_Msg msg = Message(LOT_StartDeviceUpgrade, lDevID);
    msg.nParam1 = nSize;
    msg.nParam2 = nType;
    // A path cut to fit would name another file: one that does not fit is left empty, which the module
    // reports as a file it cannot open.
    const QByteArray path = fileName.toLocal8Bit();
    if (path.size() < qsizetype(sizeof msg.szParam1))
        std::memcpy(msg.szParam1, path.constData(), std::size_t(path.size()));
    Post(msg);
    return 1;
}

int CConfigureHandle::startDeviceBatchUpgrade(const QString& fileName, int32_t nSize, const int32_t* pDevIDs,
                                              int32_t nCount)
{
    {
        std::lock_guard lock(m_mtxBatch);
        m_ListBatchUpgrade.clear();
        const int32_t count = pDevIDs ? std::clamp(nCount, 0, kMaxBatchDevices) : 0;
        for (int32_t i = 0; i < count; ++i)
            m_ListBatchUpgrade.append(pDevIDs[i]);
        m_strFileName = fileName;
        m_nFileSize = nSize;
    }
    nextDeviceUpgrade();
    return 1;
}

void CConfigureHandle::nextDeviceUpgrade()
{
    std::unique_lock lock(m_mtxBatch);
    if (m_ListBatchUpgrade.isEmpty()) {
        lock.unlock();
        Emit(Msg_DeviceRemoteConfig, DeviceRemoteConfig_Upgrade, -1, UpgradeType_BatchUpgrade, 0, "", "",
             UINT32_MAX);
        return;
    }
    const int32_t device = m_ListBatchUpgrade.takeFirst();
    const QString file = m_strFileName;
    const int32_t size = m_nFileSize;
    lock.unlock();
    startDeviceUpgrade(device, file, size, UpgradeType_BatchUpgrade);
}

int CConfigureHandle::setFishEyeMode(int32_t lDevID, int32_t nChannel, int32_t nMode)
{
    Inner_Msg msg = Message(LOT_SetFishEyeMode, lDevID);
    msg.nParam1 = nChannel;
    msg.nParam2 = nMode;
    Post(msg);
    return 1;
}

int CConfigureHandle::clearDeviceConfigSession(int32_t lDevID)
{
    Inner_Msg msg = Message(LOT_ClearDeviceSessionByDeviceID, lDevID);
    Post(msg);
    return 1;
}

void CConfigureHandle::queryDeviceLogInfo(int32_t lDevID, int32_t nChannel, int32_t nType, int64_t tmBegin,
                                          int64_t tmEnd, int32_t nDirection)
{
    Inner_Msg msg = Message(LOT_Query_DeviceLogInfo, lDevID);
    msg.nParam1 = nChannel;
    msg.nParam2 = nType;
    msg.nParam3 = nDirection;
    msg.llParam2 = Seconds(tmBegin);
    msg.llParam3 = Seconds(tmEnd);
    Post(msg);
}

int CConfigureHandle::getAutoGetAddressInfo(int32_t lDevID, void* pBuf)
{
    Inner_Msg msg = Message(LOT_GetAutoGetIPAddressInfo, lDevID, LMT_Notify);
    GetNetworkInfoMsg{static_cast<uint32_t>(lDevID), static_cast<Olvar_LanDeviceInfo*>(pBuf)}.toInner(msg);
    Post(msg);
    return 1;
}

int CConfigureHandle::modifyDeviceIP(int32_t lDevID, tagOlvar_AddrConfig* pAddr)
{
    Inner_Msg msg = Message(LOT_ModifyDeviceIP, lDevID, LMT_Notify);
    ModifyDeviceIpMsg{static_cast<uint32_t>(lDevID), pAddr}.toInner(msg);
    Post(msg);
    return 1;
}

int CConfigureHandle::modifyIPWithoutLogin(tagOlvar_AddrConfig* pAddr)
{
    ISocketInterFace* connector = ISocketInterFace::CreateObject(0, DeviceVendor_Olv);
    return connector ? connector->ModifyIPWithoutLogin(pAddr) : 0;
}

int CConfigureHandle::getDeviceConfig_V2(int32_t lDevID, int32_t, int32_t nType,
                                         tagOlvar_DigitalChannelConfig* p, int32_t nSize, int32_t)
{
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
    const int32_t capacity = std::max(*pCount, 0);
    const bool ipv6 = nSearchType == SearchDeviceType_IPV6;
    std::vector<Olvar_LanDeviceInfo> work(static_cast<std::size_t>(capacity));

    int32_t found = 0;
    if (ISocketInterFace* own = ISocketInterFace::CreateObject(0, DeviceVendor_Olv)) {
        const int32_t max = ipv6 ? capacity : capacity / kOwnShare;
        int32_t n = 0;
        if (max > 0 &&
            own->SearchDevice_V2(work.data(), max, &n, ipv6 ? nTimeout : nTimeout / kOwnShare, nSearchType))
            found = std::clamp(n, 0, max);
        qCDebug(lcEngineConfig) << "SearchDevice_V2 succeed, device count = " << found;
    }
    if (!ipv6) {
        const int32_t ownCount = found;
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
                std::memset(d.cloudSn, 0, sizeof d.cloudSn);
                std::memset(d.mac, 0, sizeof d.mac);
                break;
            }
        }
        found += onvif;
        found += VendorSearch(DeviceVendor_DH, work.data() + found, share, nTimeout / kVendorShare);
    }

    std::map<QByteArray, Olvar_LanDeviceInfo> byKey;
    for (int32_t i = 0; i < found; ++i) {
        const Olvar_LanDeviceInfo& d = work[std::size_t(i)];
        const QByteArray mac = Field(d.mac, sizeof d.mac);
        const QByteArray key = mac.size() == kMacChars ? mac : Field(d.cloudSn, sizeof d.cloudSn);
        if (key.isEmpty())
            continue;
        auto it = byKey.find(key);
        if (it != byKey.end() && d.vendorType == DeviceVendor_DH && IsOwnVendor(it->second.vendorType) &&
            key == mac)
            continue;
        byKey.insert_or_assign(key, d);
    }
    std::vector<Olvar_LanDeviceInfo> merged;
    for (const auto& [key, d] : byKey)
        merged.push_back(d);
    std::stable_sort(merged.begin(), merged.end(),
                     [](const Olvar_LanDeviceInfo& a, const Olvar_LanDeviceInfo& b) {
                         return Field(a.IP, sizeof a.IP) < Field(b.IP, sizeof b.IP);
                     });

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

void CConfigureHandle::OnLogicMsgNotify(const Inner_Msg& msg)
{
    const int32_t device = static_cast<int32_t>(msg.llParam1);
    switch (msg.nOperate) {
    case LOT_Notify_UpdateDeviceConfig:
        Emit(Msg_DeviceRemoteConfig, DeviceRemoteConfig_GetConfig, device, msg.nParam1, msg.nParam2,
             static_cast<const char*>(msg.pParam1), AsText(msg.nParam3), static_cast<uint32_t>(msg.nParam4));
        break;
    case lOT_Notify_SetDeviceConfig:
        Emit(Msg_DeviceRemoteConfig, DeviceRemoteConfig_SetConfig, device, msg.nParam1, msg.nParam2,
             AsText(msg.nParam3), nullptr, 0);
        break;
    case LOT_Notify_GetQualifiedRate:
        Emit(Msg_DeviceRemoteConfig, DeviceRemoteConfig_GetQualifiedRate, device, msg.nParam1, msg.nParam2,
             static_cast<const char*>(msg.pParam1), nullptr, static_cast<uint32_t>(msg.nParam3));
        delete[] static_cast<int32_t*>(msg.pParam1);
        break;
    case LOT_Notify_UpdateDeviceConfigEncodeBitRateValue:
        Emit(Msg_DeviceRemoteConfig, DeviceRemoteConfig_GetConfigEncodeBitRateValue, device, msg.nParam1,
             msg.nParam2, static_cast<const char*>(msg.pParam1), nullptr, static_cast<uint32_t>(msg.nParam3));
        delete[] static_cast<int32_t*>(msg.pParam1);
        break;
    case LOT_Nodity_GetChannelNameByDevice:
        Emit(Msg_DeviceRemoteConfig, DeviceRemoteConfig_GetChannelNameByDevice, device, 0, msg.nParam1,
             static_cast<const char*>(msg.pParam1), nullptr, 0);
        break;
    case LOT_Nodity_GetDecoderStatusByDevice:
        Emit(Msg_DeviceRemoteConfig, DeviceRemoteConfig_GetDecoderStatusByDevice, device, 0, msg.nParam1,
             static_cast<const char*>(msg.pParam1), nullptr, 0);
        break;
    case LOT_Nodity_GetFishEyeEnableByDevice:
        Emit(Msg_DeviceRemoteConfig, DeviceRemoteConfig_GetFishEyeEnableByDevice, device, msg.nParam3,
             msg.nParam1, nullptr, nullptr, static_cast<uint32_t>(msg.nParam2));
        break;
    case LOT_Query_DeviceLogInfo:
        Emit(Msg_DeviceControl, DeviceControlEvent_QueryDeviceLog, device, 0, msg.nParam1,
             static_cast<const char*>(msg.pParam1), nullptr, 0);
        delete static_cast<Olvar_LogInfo*>(msg.pParam1);
        break;
    case LOT_Notify_UpdateDeviceUpgradeProgress:
        nextDeviceUpgrade();
        break;
    case LOT_Notify_DeviceLogout_ClearConfigSession:
        clearDeviceConfigSession(device);
        break;
    default:
        break;
    }
}
