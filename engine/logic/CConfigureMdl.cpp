/*
 * Carries out configuration requests for devices: records, bit-rate tables, channel names, decoder
 * status, fisheye mode, upgrades, log queries and PTZ. DealWithOneRequest picks a handler, which
 * works through a per-device session or a raw command and reports device results to the
 * application in a separate notification where there are any. A handler that returns 0 gets its
 * request acknowledged by the dispatcher, except PTZ, which answers for itself. Sessions are
 * created on first use and kept in a map under one mutex. Copies of caller data live in a
 * process-wide map until a handler drops them.
 */
#include "CConfigureMdl.h"

#include "CConfigKindTable.h"
#include "CDeviceLogQuery.h"
#include "CDeviceUpgrade.h"
#include "CPtzControl.h"
#include "OlvarConfigTypes.h"
#include "global/DeviceFields.h"
#include "global/LogicOperate.h"
#include "global/msg/ConfigureMsgs.h"
#include "global/msg/MsgCodec.h"
#include "session/CDeviceConfigSession.h"
#include "session/ConfigRawLink.h"
#include "store/CDataCenter.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// Raw device commands and their fixed channel.
constexpr int32_t kDdnsAddressCommand = 267;
constexpr int32_t kDdnsApplyCommand = 229;
constexpr int32_t kFishEyeCommand = 224;
constexpr int32_t kChannelTitleCommand = 93;
constexpr int32_t kWholeDevice = -1;
constexpr int32_t kFishEyeRecordValues = 16;
constexpr int kApplyWaitStepMs = 50;
// The brand DDNS service's answers to an apply it carried out.
constexpr int32_t kDdnsCreated = -910;
constexpr int32_t kDdnsReplaced = -909;
constexpr int32_t kDdnsUpdated = -908;
constexpr int32_t kDdnsRemoved = -601;
// The qualified rate tables' marker entries.
constexpr int kRateExtraMarker = CConfigureMdl::kCallerRateValues - 1;
constexpr int kRateDoneMarker = 6;
constexpr int32_t kNoAlarmIndex = -1;

// The answer to either bit-rate request.
template <typename TRequest>
EncodeBitRateResultMsg BitRateAnswer(const TRequest& request, int32_t result, int32_t* table)
{
    return {.deviceId = request.deviceId,
            .channel = request.channel,
            .stream = request.stream,
            .result = result,
            .rates = table};
}

// The fisheye record's mode value for a requested mode; the current value for an unknown mode.
int32_t FishEyeValue(int32_t nMode, const int32_t* pRecord)
{
    switch (nMode) {
    case 0:
        // Mode 0 has two values, chosen by the record's first entry: {2, 10, ...} gives 2, {1, 10,
        // ...} gives 9.
        return pRecord[0] == 2 ? 2 : 9;
    case 1:
        return 10;
    case 2:
        return 6;
    case 3:
        return 0;
    case 4:
        return 3;
    default:
        return pRecord[1];
    }
}

// Owns the data copied for requests. The key is the copy's own address, which is also what the
// request carries, so a handler can release a copy with just that pointer.
struct SCallerCopies
{
    std::mutex mutex;
    std::map<const void*, std::unique_ptr<uint8_t[]>> copies;
};

SCallerCopies& CallerCopies()
{
    static SCallerCopies copies;
    return copies;
}

} // namespace

CConfigureMdl::CConfigureMdl(CProcessBase* receiver)
    : CProcessBase(receiver, false), m_ptz(std::make_unique<CPtzControl>(*this)),
      m_logQuery(std::make_unique<CDeviceLogQuery>([this](Inner_Msg& msg) { NotifyApp(msg); })),
      m_upgrade(std::make_unique<CDeviceUpgrade>([this](Inner_Msg& msg) { NotifyApp(msg); }))
{}

CConfigureMdl::~CConfigureMdl()
{
    // The handlers use the helpers, copies and sessions, so handling has to end before these are
    // released.
    StopAndJoin();
    // The upgrade helper's callback calls NotifyApp, so it goes while the module is still whole.
    m_upgrade.reset();
    {
        // Frees copies whose requests were never handled. The block releases this lock before the
        // session lock is taken.
        std::lock_guard lock(CallerCopies().mutex);
        CallerCopies().copies.clear();
    }
    std::lock_guard lock(m_sessionMutex);
    m_sessionMap.clear();
}

// Lets a request outlive the caller's buffer. The returned address is the key for DropCallerCopy;
// a copy nobody drops stays until a module is destroyed. Null in gives null out, with nothing
// kept.
void* CConfigureMdl::KeepCallerCopy(const void* data, std::size_t size)
{
    if (!data)
        return nullptr;
    // A request of size 0 still needs an address of its own.
    auto copy = std::make_unique<uint8_t[]>(std::max<std::size_t>(size, 1));
    std::memcpy(copy.get(), data, size);
    void* address = copy.get();
    std::lock_guard lock(CallerCopies().mutex);
    CallerCopies().copies.emplace(address, std::move(copy));
    return address;
}

std::size_t CConfigureMdl::KeptCallerCopies()
{
    std::lock_guard lock(CallerCopies().mutex);
    return CallerCopies().copies.size();
}

// Erasing by key ignores an address that was not kept, null included, so handlers may pass
// whatever pointer the request brought. A kept copy's pointer is invalid afterwards.
void CConfigureMdl::DropCallerCopy(const void* copy)
{
    std::lock_guard lock(CallerCopies().mutex);
    CallerCopies().copies.erase(copy);
}

void CConfigureMdl::NotifyApp(Inner_Msg& msg)
{
    Logic_Msg out{};
    out.innerMsg = msg;
    out.innerMsg.nMsgType = LMT_Notify;
    out.nSrcType = Proc_Type_Config;
    out.nDestType = Proc_Type_App;
    SendMsg(out);
}

void CConfigureMdl::Acknowledge(const Logic_Msg& msg, int result)
{
    Logic_Msg ack{};
    CreateMsgAck(msg, ack, result);
    SendMsg(ack);
}

// A handler's 0 means the request was taken care of, not that the device succeeded: a refused read
// still gives 0, and its error travels in the notification. Any other value is returned without an
// acknowledgement from this method.
int CConfigureMdl::DealWithOneRequest(Logic_Msg& msg)
{
    int result = -1;
    switch (msg.innerMsg.nOperate) {
    case LOT_PTZ_AddPoint:
    case LOT_PTZ_DelPoint:
    case LOT_PTZ_MovePoint:
    case LOT_PTZ_AddCruisePoint:
    case LOT_PTZ_DeleteCruisePoint:
    case LOT_PTZ_ClearCruise:
    case LOT_PTZ_Direction:
    case LOT_PTZ_Camera:
    case LOT_PTZ_FuncExtern:
        // Answers for itself on success.
        return m_ptz->Handle(msg);
    case LOT_GetDeviceConfig:
        result = HandleGetConfig(msg);
        break;
    case LOT_SetDeviceConfig:
        result = HandleSetConfig(msg);
        break;
    case LOT_GetDeviceEncodeBitRateValue:
    case LOT_GetDeviceEncodeBitRateValueByFrameChanged:
        result = HandleBitRate(msg);
        break;
    case LOT_GetChannelNameByDevice:
        result = HandleChannelName(msg);
        break;
    case LOT_GetDecoderStatusByDevice:
        result = HandleDecoderStatus(msg);
        break;
    case LOT_StartDeviceUpgrade:
        m_upgrade->Start(msg.innerMsg);
        result = 0;
        break;
    case LOT_SetFishEyeMode:
        result = HandleFishEye(msg);
        break;
    case LOT_ClearDeviceSessionByDeviceID:
        ClearSession(static_cast<int32_t>(ClearConfigSessionMsg::fromInner(msg.innerMsg).deviceId));
        result = 0;
        break;
    case LOT_Query_DeviceLogInfo:
        result = m_logQuery->Handle(msg.innerMsg);
        break;
    default:
        return -1;
    }
    // Every request is answered, so no sender keeps a request that nobody will answer.
    if (result == 0)
        Acknowledge(msg, 0);
    return result;
}

int CConfigureMdl::DealWithOneResponse(Logic_Msg& response, Logic_Msg& request)
{
    return m_ptz->OnLoginDeviceResponse(response, request);
}

// The map owns the session. The lock ends on return, so the pointer is good only until
// ClearSession removes the device or the module is destroyed; do not store it beyond one request.
CDeviceConfigSession* CConfigureMdl::SessionOf(int32_t lDevID)
{
    std::lock_guard lock(m_sessionMutex);
    return SessionOfLocked(lDevID);
}

// Needs m_sessionMutex held by the caller. operator[] adds an empty entry for a new device, which
// is then filled: device 42 gets a session under key "42" once and the same object afterwards.
CDeviceConfigSession* CConfigureMdl::SessionOfLocked(int32_t lDevID)
{
    const QString key = QString::number(lDevID);
    std::unique_ptr<CDeviceConfigSession>& session = m_sessionMap[key];
    if (!session)
        session = std::make_unique<CDeviceConfigSession>(key, lDevID, -1, -1);
    return session.get();
}

// Holds the mutex for the whole of call, so the session cannot be cleared meanwhile; a slow call
// holds up every other session lookup.
int32_t CConfigureMdl::WithSession(int32_t lDevID, const std::function<int32_t()>& call)
{
    std::lock_guard lock(m_sessionMutex);
    SessionOfLocked(lDevID);
    return call();
}

void CConfigureMdl::ClearSession(int32_t lDevID)
{
    std::lock_guard lock(m_sessionMutex);
    m_sessionMap.erase(QString::number(lDevID));
}

// The notification goes out even for an unusable request, carrying the parameter error. Only a
// usable one returns 0, so its acknowledgement follows the notification.
int CConfigureMdl::HandleGetConfig(Logic_Msg& msg)
{
    const auto get = GetDeviceConfigMsg::fromInner(msg.innerMsg);
    const bool usable = get.record && get.size >= 0;
    // Kept here because the rate tables below need the full encode record, even if the caller's
    // buffer was too small for it.
    std::vector<uint8_t> record;
    int32_t result = OLVAR_CLIENT_ERROR_PARAM;
    CDeviceConfigSession* session = usable ? SessionOf(static_cast<int32_t>(get.deviceId)) : nullptr;
    if (session)
        result = GetKind(*session, get, record);

    Inner_Msg notify = MakeInnerNotify(UpdateDeviceConfigMsg{.deviceId = get.deviceId,
                                                             .channel = get.channel,
                                                             .kind = get.kind,
                                                             .size = get.size,
                                                             .result = result,
                                                             .record = get.record});
    NotifyApp(notify);
    if (session && result > 0 && get.kind == DeviceConfig_EncodeConfig)
        SendQualifiedRates(*session, get, record.data());
    return usable ? 0 : OLVAR_CLIENT_ERROR_PARAM;
}

// The special kinds write straight into the caller's buffer and leave record empty; the others go
// through the table into record first. HandleGetConfig has already ruled out a negative size and a
// null buffer.
int32_t CConfigureMdl::GetKind(CDeviceConfigSession& session, const GetDeviceConfigMsg& get,
                               std::vector<uint8_t>& record)
{
    const int32_t device = static_cast<int32_t>(get.deviceId);
    const int32_t kind = get.kind;
    const int32_t size = get.size;
    auto* buffer = static_cast<uint8_t*>(get.record);
    switch (kind) {
    case DeviceConfig_NetDDNS_ADDR_INFO:
        return ConfigRawGet(device, kDdnsAddressCommand, kWholeDevice, reinterpret_cast<char*>(buffer),
                            uint32_t(size), nullptr) >= 1
                   ? 1
                   : 0;
    case DeviceConfig_DigitalChannel_SearchDevice:
        // In a search the alarm index field carries the protocol. Without one the buffer is an
        // array whose capacity follows from its size: room for two and a half entries gives 2.
        if (get.alarmIndex == kNoAlarmIndex)
            return session.SearchDigitalChannelDevices(reinterpret_cast<tagOlvar_NetworkCommon*>(buffer),
                                                       size / int32_t(sizeof(tagOlvar_NetworkCommon)));
        if (size < int32_t(sizeof(tagOlvar_NetDevList)))
            return OLVAR_CLIENT_ERROR_PARAM;
        return session.SearchDigitalChannelDevicesByProtocol(reinterpret_cast<tagOlvar_NetDevList*>(buffer),
                                                             get.alarmIndex);
    case DeviceConfig_AlarmInput:
        // Without an index there is no input to ask for, so 0 is returned and the caller's record
        // stays untouched.
        if (get.alarmIndex == kNoAlarmIndex)
            return 0;
        break;
    default:
        break;
    }
    const int32_t recordSize = CConfigKindTable::GetSize(kind);
    if (recordSize < 0)
        return OLVAR_CLIENT_ERROR_NOT_SUPPORT;
    // The session writes a whole record, so it gets a zeroed buffer of full size. The caller
    // receives the smaller of both sizes: with an 80-byte record, a buffer of 100 keeps its last
    // 20 bytes and one of 60 gets the first 60.
    record.assign(std::size_t(recordSize), 0);
    const int32_t result = CConfigKindTable::Get(session, kind, get.channel, get.alarmIndex, record.data());
    // A failed read leaves the caller's record as it was.
    if (result > 0)
        std::memcpy(buffer, record.data(), std::size_t(std::min(size, recordSize)));
    return result;
}

void CConfigureMdl::SendQualifiedRates(CDeviceConfigSession& session, const GetDeviceConfigMsg& get,
                                       uint8_t* pEncode)
{
    auto* encode = reinterpret_cast<tagOlvar_EncodeMediaConfig*>(pEncode);
    for (int32_t stream : {0, 1}) {
        std::array<int32_t, kBitRateValues>& rates =
            stream == 0 ? m_BitrateValueArrMain : m_BitrateValueArrExtar;
        // The member array may still hold rates of an earlier read, so it is cleared before the
        // marker is set and the session is asked.
        rates.fill(0);
        rates[kRateExtraMarker] = 1;
        session.GetEncodeConfigBitRateValue(encode, get.channel, stream, rates.data());
        // A copy travels with the message, so a later read cannot change what the receiver sees; the
        // receiver frees it.
        auto* copy = new int32_t[kBitRateValues];
        std::copy(rates.begin(), rates.end(), copy);
        Inner_Msg notify = MakeInnerNotify(QualifiedRateMsg{.deviceId = get.deviceId,
                                                            .channel = get.channel,
                                                            .kind = DeviceConfig_EncodeConfig,
                                                            .stream = stream,
                                                            .rates = copy});
        NotifyApp(notify);
    }
}

int CConfigureMdl::HandleSetConfig(Logic_Msg& msg)
{
    const auto set = SetDeviceConfigMsg::fromInner(msg.innerMsg);
    const bool usable = set.record && set.size >= 0;
    int32_t result = OLVAR_CLIENT_ERROR_PARAM;
    if (usable)
        result = SetKind(*SessionOf(static_cast<int32_t>(set.deviceId)), set);
    // Comes after SetKind, which reads the record, and runs for unusable requests too, so a copy
    // with a bad size is not left behind. The result message therefore carries no record pointer.
    DropCallerCopy(set.record);
    Inner_Msg notify = MakeInnerNotify(SetDeviceConfigResultMsg{
        .deviceId = set.deviceId, .channel = set.channel, .kind = set.kind, .result = result});
    NotifyApp(notify);
    return usable ? 0 : OLVAR_CLIENT_ERROR_PARAM;
}

int32_t CConfigureMdl::SetKind(CDeviceConfigSession& session, const SetDeviceConfigMsg& set)
{
    const int32_t device = static_cast<int32_t>(set.deviceId);
    const int32_t kind = set.kind;
    const int32_t size = set.size;
    const auto* buffer = static_cast<const uint8_t*>(set.record);
    if (kind == DeviceConfig_CHANNELTILE_DOT) {
        if (size < 1)
            return OLVAR_CLIENT_ERROR_PARAM;
        std::vector<char> copy(buffer, buffer + size);
        return ConfigRawSet(device, kChannelTitleCommand, set.channel, copy.data(), uint32_t(size));
    }
    // The apply kind has no row in the table, so it uses the size of DeviceConfig_NetDDNS, whose
    // record it takes.
    const int32_t recordSize = kind == DeviceConfig_NetDDNS_APPLY
                                   ? olvarConfigRecordSize(DeviceConfig_NetDDNS)
                                   : CConfigKindTable::SetSize(kind);
    if (recordSize < 0)
        return OLVAR_CLIENT_ERROR_NOT_SUPPORT;
    // Stricter than reading, because a short buffer would leave the rest of the record unfilled:
    // with an 80-byte record 79 bytes are refused, while of 100 the first 80 are used.
    if (size < recordSize)
        return OLVAR_CLIENT_ERROR_PARAM;
    std::vector<uint8_t> record(buffer, buffer + recordSize);
    if (kind != DeviceConfig_NetDDNS_APPLY)
        return CConfigKindTable::Set(session, kind, set.channel, record.data());

    auto* ddns = reinterpret_cast<tagOlvar_DDNSServerConfig*>(record.data());
    // The brand service's own code is the result: the page tells created, replaced and refused apart.
    const int32_t answer = ConfigRawSet(device, kDdnsApplyCommand, kWholeDevice,
                                        reinterpret_cast<char*>(ddns->ddnsConfig), sizeof ddns->ddnsConfig);
    const bool done =
        answer == kDdnsCreated || answer == kDdnsReplaced || answer == kDdnsUpdated || answer == kDdnsRemoved;
    // HandleSetConfig reports the answer only after this wait. It runs in whole steps, so 120 ms
    // would take three sleeps, 150 ms in all, and the exit flag is checked before each one.
    const int waitMs = done ? kDdnsApplyDoneWaitMs : kDdnsApplyWaitMs;
    // The device needs this long to apply the change; a stopping module does not wait it out.
    for (int waited = 0; waited < waitMs && !m_bExitThread; waited += kApplyWaitStepMs)
        QThread::msleep(kApplyWaitStepMs);
    return answer;
}

// Returns 0 for both requests; a failure is in the answer's result. The zeroed table is not freed
// here, because the notification hands its pointer on.
int CConfigureMdl::HandleBitRate(Logic_Msg& msg)
{
    auto* table = new int32_t[kBitRateValues]{};
    EncodeBitRateResultMsg answer;
    if (msg.innerMsg.nOperate == LOT_GetDeviceEncodeBitRateValue) {
        const auto get = EncodeBitRateMsg::fromInner(msg.innerMsg);
        // callerRates may be null, but otherwise needs kCallerRateValues entries, as its last one
        // is read. The mark is copied because the session is given table, not the caller's array.
        if (get.stream == 1 && get.callerRates && get.callerRates[kRateExtraMarker] == 1)
            table[kRateExtraMarker] = 1;
        const int32_t result = SessionOf(static_cast<int32_t>(get.deviceId))
                                   ->GetEncodeConfigBitRateValue(get.encode, get.channel, get.stream, table);
        DropCallerCopy(get.encode);
        DropCallerCopy(get.callerRates);
        answer = BitRateAnswer(get, result, table);
    } else {
        const auto get = EncodeBitRateByFrameMsg::fromInner(msg.innerMsg);
        const int32_t result =
            SessionOf(static_cast<int32_t>(get.deviceId))
                ->GetEncodeConfigFrameChanged(get.encode, get.channel, get.format, get.stream, table);
        DropCallerCopy(get.encode);
        DropCallerCopy(get.format);
        answer = BitRateAnswer(get, result, table);
    }
    // Set after the session call, which could otherwise overwrite it, and set whether or not that
    // call succeeded.
    table[kRateDoneMarker] = 1;
    Inner_Msg notify = MakeInnerNotify(answer);
    NotifyApp(notify);
    return 0;
}

// A null record returns the error without a notification. Otherwise the outcome is notified, be it
// an unknown device, an unsupported vendor or the session's code. The caller's record is filled
// directly, so it must stay valid until then.
int CConfigureMdl::HandleChannelName(Logic_Msg& msg)
{
    const auto get = ChannelNameMsg::fromInner(msg.innerMsg);
    if (!get.record)
        return OLVAR_CLIENT_ERROR_PARAM;
    // A copy taken under the store's lock: the device may be removed while its answer is awaited.
    Olvar_DeviceInfo device;
    const bool known = CDataCenter::Instance()->CopyDevcInfo(static_cast<int32_t>(get.deviceId), device);
    int32_t result = OLVAR_CLIENT_ERROR_NOT_EXIST;
    if (known && device.vendorType == DeviceVendor_YuShi)
        result = OLVAR_CLIENT_ERROR_NOT_SUPPORT;
    else if (known)
        result = SessionOf(device.ID)->GetChannelNameByDevice(get.record);
    Inner_Msg notify = MakeInnerNotify(
        ChannelNameResultMsg{.deviceId = get.deviceId, .result = result, .record = get.record});
    NotifyApp(notify);
    return 0;
}

// Same path as HandleChannelName with another gate: only devices that IsOwnVendor accepts are
// asked, rather than all but one vendor.
int CConfigureMdl::HandleDecoderStatus(Logic_Msg& msg)
{
    const auto get = DecoderStatusMsg::fromInner(msg.innerMsg);
    if (!get.record)
        return OLVAR_CLIENT_ERROR_PARAM;
    Olvar_DeviceInfo device;
    const bool known = CDataCenter::Instance()->CopyDevcInfo(static_cast<int32_t>(get.deviceId), device);
    int32_t result = OLVAR_CLIENT_ERROR_NOT_EXIST;
    if (known && !IsOwnVendor(device.vendorType))
        result = OLVAR_CLIENT_ERROR_NOT_SUPPORT;
    else if (known)
        result = SessionOf(device.ID)->GetNetDecorderChnStatusConfig(get.record);
    Inner_Msg notify = MakeInnerNotify(
        DecoderStatusResultMsg{.deviceId = get.deviceId, .result = result, .record = get.record});
    NotifyApp(notify);
    return 0;
}

// Reads the device's whole fisheye record, replaces entry 1 and writes it back, so the other 15
// values stay as the device gave them. No notification is sent.
int CConfigureMdl::HandleFishEye(Logic_Msg& msg)
{
    const auto fishEye = FishEyeModeMsg::fromInner(msg.innerMsg);
    const int32_t id = static_cast<int32_t>(fishEye.deviceId);
    Olvar_DeviceInfo device;
    // An unknown device, one of another vendor or one not logged in is skipped with 0, so the
    // request is acknowledged without any command being sent.
    if (!CDataCenter::Instance()->CopyDevcInfo(id, device) || !IsOwnVendor(device.vendorType) ||
        CDataCenter::Instance()->GetDevStatus(fishEye.deviceId) != Dev_Logined)
        return 0;
    int32_t record[kFishEyeRecordValues] = {};
    char* bytes = reinterpret_cast<char*>(record);
    // A record that could not be read is never written back.
    if (ConfigRawGet(id, kFishEyeCommand, kWholeDevice, bytes, sizeof record, nullptr) < 1)
        return -1;
    // Mode 3 makes this entry 0; a mode outside 0 to 4 keeps its value, and the record goes back
    // unchanged.
    record[1] = FishEyeValue(fishEye.mode, record);
    return ConfigRawSet(id, kFishEyeCommand, kWholeDevice, bytes, sizeof record) < 1 ? -1 : 0;
}
