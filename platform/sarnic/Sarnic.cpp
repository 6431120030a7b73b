/*
 * Reads and writes device configuration records through a pair of callbacks registered under a
 * key. An exported call names a command and a channel; Read or Write then finds the key's session,
 * and Move passes the record to the callback whole or in pieces. ReadPiece and WritePiece turn the
 * callback's raw results into SARNIC codes. Sarnic_init must come before any call that reaches a
 * device, while the two bit rate calls at the end work from the caller's configuration alone. The
 * session table is the only state shared between calls, and a mutex guards it.
 */
#include "Sarnic.h"

#include "DevsimConfigCommands.h"
#include "OlvarConfigRecords.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace cfg = devsim::cfg;

namespace {

// A device's raw results that are not the library's own.
constexpr int32_t kRawNoSession = -1;
constexpr int32_t kRawNoDevice = -2;
constexpr int32_t kRawOffline = -3;
constexpr int32_t kRawNotSupported = -25;
constexpr int32_t kSelectorKeyboard = -1004;
constexpr int32_t kSelectorDdnsTypes = 1001;
constexpr int32_t kSelectorPmsCount = 1005;
constexpr int32_t kSelectorMailTest = 1006;
constexpr int32_t kSelectorDdns = 2;
constexpr int32_t kSelectorPms = 29;
// The PMS record's leading int32 is the device's own; a save sends the rest.
constexpr int32_t kPmsSavedOffset = 4;
// Asks the local search for every protocol; any negative protocol from the caller is turned into
// this value.
constexpr int32_t kLocalSearchAll = -1;
constexpr int32_t kBitRateDivisor = 10000;
constexpr int32_t kMinBitRate = 32;
constexpr int32_t kBitRateSteps[] = {2, 3, 4, 6, 8, 12};

// The callbacks and the user pointer handed back to them on each call. The pointer is stored as
// given and never freed here.
struct Session
{
    SarnicGetParmFunc get;
    SarnicSaveParmFunc save;
    void* user;
};

std::mutex g_mutex;
std::map<int32_t, Session> g_sessions;

// Copies the session out so that the lock is released before a callback runs. A slow device then
// does not hold up other keys, and a callback may call back into these functions without a
// deadlock. Sarnic_UnInit does not wait for calls that already hold a copy, so the user pointer
// must stay valid until they return.
bool SessionOf(int32_t key, Session& out)
{
    std::lock_guard lock(g_mutex);
    auto it = g_sessions.find(key);
    if (it == g_sessions.end())
        return false;
    out = it->second;
    return true;
}

// Fetches one piece. A result of 0 is reported as not logged in and a negative one is passed
// through unchanged; a positive one still has to come with exactly the size asked for. Because
// returned starts at 0, a callback that never sets it fails that test.
int32_t ReadPiece(const Session& s, int32_t command, int32_t channel, uint8_t* buf, int32_t size)
{
    int32_t returned = 0;
    const int32_t r = s.get(command, channel, reinterpret_cast<char*>(buf), size, s.user, &returned);
    if (r == 0)
        return SARNIC_ERR_NOT_LOGIN;
    if (r < 0)
        return r;
    // A reply of another size is not this record; nothing of it is kept.
    return returned == size ? SARNIC_OK : SARNIC_ERR_PARAM;
}

// Sends one piece. A result of 0 means not supported here, unlike in ReadPiece, so the two
// mappings cannot be merged. Known negative results are translated, others go back as they are,
// and any positive value is success.
int32_t WritePiece(const Session& s, int32_t command, int32_t channel, uint8_t* buf, int32_t size)
{
    const int32_t r = s.save(command, channel, reinterpret_cast<char*>(buf), size, s.user, 0);
    switch (r) {
    case 0:
    case kRawNotSupported:
        return SARNIC_ERR_NOT_SUPPORT;
    case kRawNoSession:
        return SARNIC_ERR_PARAM;
    case kRawNoDevice:
        return SARNIC_ERR_NO_DEVICE;
    case kRawOffline:
        return SARNIC_ERR_NOT_LOGIN;
    default:
        return r > 0 ? SARNIC_OK : r;
    }
}

// Moves one record of a command, in pieces when it is larger than a piece.
template <typename Op> int32_t Move(int32_t key, int32_t command, int32_t channel, void* record, Op op)
{
    // The record is checked before the session, so a null pointer gives a parameter error even for
    // an unknown key. The caller's buffer must hold the full RecordSize of the command, as no size
    // is passed in.
    Session s;
    if (!record)
        return SARNIC_ERR_PARAM;
    if (!SessionOf(key, s))
        return SARNIC_ERR_NOT_LOGIN;
    const uint32_t size = cfg::RecordSize(command);
    auto* bytes = static_cast<uint8_t*>(record);
    if (size <= cfg::kChunkBytes)
        return op(s, command, channel, bytes, static_cast<int32_t>(size));
    // Each piece travels under its own command, taken from its index. If a piece were 1000 bytes
    // and the record 2500, the third would start at 2000 and carry 500.
    for (int32_t i = 0; i < cfg::ChunkCount(command); ++i) {
        const uint32_t at = uint32_t(i) * cfg::kChunkBytes;
        const int32_t n = static_cast<int32_t>(std::min(cfg::kChunkBytes, size - at));
        // The first failure ends the transfer and nothing is undone: pieces already read stay in
        // the record, and pieces already written stay sent.
        const int32_t r = op(s, cfg::ChunkCommand(command, i), channel, bytes + at, n);
        if (r != SARNIC_OK)
            return r;
    }
    return SARNIC_OK;
}

int32_t Read(int32_t key, int32_t command, int32_t channel, void* record)
{
    return Move(key, command, channel, record, ReadPiece);
}

int32_t Write(int32_t key, int32_t command, int32_t channel, void* record)
{
    return Move(key, command, channel, record, WritePiece);
}

// Translates a caller's selector into a command, or 0 when it is not available in the direction
// asked for. The DDNS types can only be read, the PMS count and the mail test can only be saved,
// and the keyboard works both ways. These special selectors must be matched first, because the
// range test below would refuse the negative one.
int32_t NetServiceCommand(int32_t selector, bool save)
{
    switch (selector) {
    case kSelectorKeyboard:
        return cfg::kNetKeyboard;
    case kSelectorDdnsTypes:
        return save ? 0 : cfg::kDdnsTypes;
    case kSelectorPmsCount:
        return save ? cfg::kPmsPhoneCount : 0;
    case kSelectorMailTest:
        return save ? cfg::kMailTest : 0;
    default:
        break;
    }
    if (selector < 0 || cfg::kNetService + selector > cfg::kNetServiceLast)
        return 0;
    // A number inside the range still needs a known record size; a gap in the table counts as
    // unsupported.
    return cfg::RecordSize(cfg::kNetService + selector) > 0 ? cfg::kNetService + selector : 0;
}

// Packs the channel into the upper 16 bits and the input's index into the lower 16: channel 2 and
// index 3 give 0x00020003. The cast to uint16_t keeps a negative index from spreading its sign
// bits over the channel.
int32_t AlarmInChannel(int32_t channel, int16_t index)
{
    return static_cast<int32_t>((static_cast<uint32_t>(channel) << 16) | static_cast<uint16_t>(index));
}

// Looks up a resolution code; for an unknown code width and height are left unchanged.
bool PictureSize(int32_t code, int32_t& width, int32_t& height)
{
    for (const cfg::Resolution& r : cfg::kResolutions) {
        if (r.code == code) {
            width = r.width;
            height = r.height;
            return true;
        }
    }
    return false;
}

// Fills six suggested bit rates, so values must have room for six. The base is pixels per second
// over the divisor, and the steps are quarters of it. For 1920 by 1080 at 25 frames the base is
// 5184 and the values are 2592, 3888, 5184, 7776, 10368 and 15552.
int32_t FillBitRates(const tagOlvar_VIDEO_FORMAT& format, int32_t* values)
{
    int32_t width = 0;
    int32_t height = 0;
    if (!values || !PictureSize(format.iResolution, width, height))
        return SARNIC_ERR_PARAM;
    // A rate of 0 or less counts as 1 and anything above 60 as 60, which keeps the base in
    // proportion to a real stream.
    const int64_t fps = std::clamp(format.nFPS, 1, 60);
    const int64_t base = int64_t(width) * height * fps / kBitRateDivisor;
    // The 64-bit product is divided last to lose less in rounding. For tiny pictures the floor
    // takes over: 176 by 144 at 1 frame has a base of 2, and all six values become 32.
    for (std::size_t i = 0; i < std::size(kBitRateSteps); ++i)
        values[i] = static_cast<int32_t>(std::max<int64_t>(kMinBitRate, base * kBitRateSteps[i] / 4));
    return SARNIC_OK;
}

// Copies out one stream's video format, stream 0 being the main one and 1 the extra one. Channels
// 0 to 63 are accepted, and out is untouched on failure.
bool StreamFormat(const ENCODE_CONFIG_INFO* config, int32_t channel, int32_t stream,
                  tagOlvar_VIDEO_FORMAT& out)
{
    constexpr int kChannels = 64;
    if (!config || channel < 0 || channel >= kChannels || stream < 0 || stream > 1)
        return false;
    // The configuration is a plain byte block, so the place is computed from the record layout:
    // start of the channel array, plus whole channel entries, plus the format within the entry.
    // Copying the bytes avoids any demand on their alignment.
    const std::size_t at = offsetof(tagOlvar_EncodeMediaConfig, stEncodeCfgs) +
                           std::size_t(channel) * sizeof(tagOlvar_CONFIG_ENCODE) +
                           (stream == 0 ? offsetof(tagOlvar_CONFIG_ENCODE, dstMainFmt)
                                        : offsetof(tagOlvar_CONFIG_ENCODE, dstExtraFmt));
    std::memcpy(&out, config->bytes + at, sizeof out);
    return true;
}

// Sends a record that is an order to the device, not a stored setting. The copy is needed because
// the save callback takes a non-const buffer. T must be at least as large as the command's record,
// since Write takes the length from the command.
template <typename T> int32_t SendAction(int32_t key, int32_t command, const T& record)
{
    T copy = record;
    return Write(key, command, -1, &copy);
}

int32_t SendName(int32_t key, int32_t command, const char* name)
{
    if (!name)
        return SARNIC_ERR_PARAM;
    // The zeroed field and the limit of 31 bytes guarantee a terminator; a longer name is cut. The
    // command's record must not be larger than these 32 bytes.
    char field[32] = {};
    std::memcpy(field, name, strnlen(name, sizeof field - 1));
    return Write(key, command, -1, field);
}

} // namespace

SARNIC_API int32_t Sarnic_init(SarnicGetParmFunc fGet, SarnicSaveParmFunc fSave, void* pUser, int32_t lKey)
{
    // Both callbacks are required even by a client that only reads; pUser may be null.
    if (!fGet || !fSave)
        return SARNIC_ERR_PARAM;
    std::lock_guard lock(g_mutex);
    // Registering a key again replaces its callbacks, with no need to remove it first.
    g_sessions[lKey] = {fGet, fSave, pUser};
    return SARNIC_OK;
}

SARNIC_API int32_t Sarnic_UnInit(int32_t lKey)
{
    std::lock_guard lock(g_mutex);
    // An unknown key is an error, so a second removal of the same key fails.
    return g_sessions.erase(lKey) ? SARNIC_OK : SARNIC_ERR_PARAM;
}

// Commands for the device as a whole pass -1 as the channel; this holds for all the plain get and
// save calls below that take no channel.
SARNIC_API int32_t Sarnic_GetChannelName(SDK_ChannelNameConfigAll* p, int32_t k)
{
    return Read(k, cfg::kChannelNames, -1, p);
}
SARNIC_API int32_t Sarnic_GetSystemFunction(SDK_SystemFunction* p, int32_t k)
{
    return Read(k, cfg::kSystemFunction, -1, p);
}
SARNIC_API int32_t Sarnic_GetNetCommonConfigInfo(NET_CONFIG_INFO* p, int32_t k)
{
    return Read(k, cfg::kSysNet, -1, p);
}
SARNIC_API int32_t Sarnic_SaveNetCommonConfigInfo(NET_CONFIG_INFO* p, int32_t k)
{
    return Write(k, cfg::kSysNet, -1, p);
}
SARNIC_API int32_t Sarnic_GetGeneralConfigInfo(GENERAL_CONFIG_INFO* p, int32_t k)
{
    return Read(k, cfg::kGeneral, -1, p);
}
SARNIC_API int32_t Sarnic_SaveGeneralConfigInfo(GENERAL_CONFIG_INFO* p, int32_t k)
{
    return Write(k, cfg::kGeneral, -1, p);
}
SARNIC_API int32_t Sarnic_GetSystemVirsionInfo(SYSTEM_VIRSION_INFO* p, int32_t k)
{
    return Read(k, cfg::kVersion, -1, p);
}
SARNIC_API int32_t Sarnic_GetDiskInfo(STORAGEDEVICEINFO_CONFIG* p, int32_t k)
{
    return Read(k, cfg::kStorage, -1, p);
}
SARNIC_API int32_t Sarnic_SetDiskCtlInfo(STORAGEDEVICEINFO_CONFIG* p, int32_t k)
{
    // Must be tested here: adding the offset to a null pointer would give Move a non-null address
    // that it could not recognise.
    if (!p)
        return SARNIC_ERR_PARAM;
    // Only the control part inside the storage record is sent, under a command of its own.
    return Write(k, cfg::kDiskManager, -1,
                 p->bytes + offsetof(tagOlvar_DeviceStorageInfo, stStorageDeviceControl));
}
// The record comes before the channel here, while the matching save takes the channel first.
SARNIC_API int32_t Sarnic_GetEncodeConfigInfo(ENCODE_CONFIG_INFO* p, int32_t ch, int32_t k)
{
    return Read(k, cfg::kEncode, ch, p);
}
SARNIC_API int32_t Sarnic_SaveEncodeConfigInfo(int32_t ch, ENCODE_CONFIG_INFO* p, int32_t k)
{
    return Write(k, cfg::kEncode, ch, p);
}
SARNIC_API int32_t Sarnic_GetDisplayConfigInfo(int32_t ch, OUTPUT_MODE_CONFIG_INFO* p, int32_t k)
{
    return Read(k, cfg::kDisplay, ch, p);
}
SARNIC_API int32_t Sarnic_SaveDisplayConfigInfo(int32_t ch, OUTPUT_MODE_CONFIG_INFO* p, int32_t k)
{
    return Write(k, cfg::kDisplay, ch, p);
}
SARNIC_API int32_t Sarnic_GetPTZConfigInfo(PTZ_CONFIG_INFO* p, int32_t k)
{
    return Read(k, cfg::kPtz, -1, p);
}
SARNIC_API int32_t Sarnic_SavePTZConfigInfo(PTZ_CONFIG_INFO* p, int32_t k)
{
    return Write(k, cfg::kPtz, -1, p);
}
SARNIC_API int32_t Sarnic_GetCameraParamInfo(int32_t ch, CAMERA_PARAM_INFO* p, int32_t k)
{
    return Read(k, cfg::kCamera, ch, p);
}
SARNIC_API int32_t Sarnic_SaveCameraParamInfo(int32_t ch, CAMERA_PARAM_INFO* p, int32_t k)
{
    return Write(k, cfg::kCamera, ch, p);
}
SARNIC_API int32_t Sarnic_GetAbnormalAlarmConfigInfo(ABNORMAL_ALARM_CONFIG_INFO* p, int32_t k)
{
    return Read(k, cfg::kAbnormal, -1, p);
}
SARNIC_API int32_t Sarnic_SaveAbnormalAlarmConfigInfo(ABNORMAL_ALARM_CONFIG_INFO* p, int32_t k)
{
    return Write(k, cfg::kAbnormal, -1, p);
}

// The selector decides the type behind p, so the buffer must fit the record of the command it maps
// to.
SARNIC_API int32_t Sarnic_GetNetServiceConfigInfo(void* p, int32_t nSelector, int32_t k)
{
    const int32_t command = NetServiceCommand(nSelector, false);
    return command ? Read(k, command, -1, p) : SARNIC_ERR_NOT_SUPPORT;
}

SARNIC_API int32_t Sarnic_SaveNetServiceConfigInfo(void* p, int32_t nSelector, int32_t k)
{
    const int32_t command = NetServiceCommand(nSelector, true);
    if (!command)
        return SARNIC_ERR_NOT_SUPPORT;
    // Every selector but the PMS one is sent exactly as the caller holds it.
    if (nSelector != kSelectorPms)
        return Write(k, command, -1, p);
    if (!p)
        return SARNIC_ERR_PARAM;
    // The device keeps the whole record; the part sent replaces all but its leading int32.
    std::vector<uint8_t> whole(cfg::RecordSize(command));
    // A failed read ends the save before anything is written, so the device's leading int32 is
    // never replaced by a made-up one.
    if (const int32_t r = Read(k, command, -1, whole.data()); r != SARNIC_OK)
        return r;
    // p starts at what is byte 4 of the full record. The get call returns the record from byte 0,
    // so a buffer filled by it has to be passed here from its fifth byte on.
    std::memcpy(whole.data() + kPmsSavedOffset, p, whole.size() - kPmsSavedOffset);
    return Write(k, command, -1, whole.data());
}

SARNIC_API int32_t Sarnic_GetMotionAlarmConfigInfo(int32_t ch, MOTION_ALARM_CONFIG_INFO* p, int32_t k)
{
    return Read(k, cfg::kMotion, ch, p);
}
SARNIC_API int32_t Sarnic_SaveMotionAlarmConfigInfo(int32_t ch, MOTION_ALARM_CONFIG_INFO* p, int32_t k)
{
    return Write(k, cfg::kMotion, ch, p);
}
SARNIC_API int32_t Sarnic_GetShelterAlarmConfigInfo(int32_t ch, SHELTER_ALARM_CONFIG_INFO* p, int32_t k)
{
    return Read(k, cfg::kBlind, ch, p);
}
SARNIC_API int32_t Sarnic_SaveShelterAlarmConfigInfo(int32_t ch, SHELTER_ALARM_CONFIG_INFO* p, int32_t k)
{
    return Write(k, cfg::kBlind, ch, p);
}
SARNIC_API int32_t Sarnic_GetVideoLossAlarmConfigInfo(int32_t ch, VIDEO_LOSS_ALARM_CONFIG_INFO* p, int32_t k)
{
    return Read(k, cfg::kVideoLoss, ch, p);
}
SARNIC_API int32_t Sarnic_SaveVideoLossAlarmConfigInfo(int32_t ch, VIDEO_LOSS_ALARM_CONFIG_INFO* p, int32_t k)
{
    return Write(k, cfg::kVideoLoss, ch, p);
}
// Channel and input index travel together as one packed channel number, and the save call must
// pack them the same way to reach the same input.
SARNIC_API int32_t Sarnic_GetAlarmInConfigInfo(int32_t ch, int16_t nIndex, ALARM_IN_CONFIG_INFO* p, int32_t k)
{
    return Read(k, cfg::kAlarmIn, AlarmInChannel(ch, nIndex), p);
}
SARNIC_API int32_t Sarnic_SaveAlarmInConfigInfo(int32_t ch, int16_t nIndex, ALARM_IN_CONFIG_INFO* p,
                                                int32_t k)
{
    return Write(k, cfg::kAlarmIn, AlarmInChannel(ch, nIndex), p);
}
SARNIC_API int32_t Sarnic_GetAlarmOutConfigInfo(ALARM_OUT_CONFIG_INFO* p, int32_t k)
{
    return Read(k, cfg::kAlarmOut, -1, p);
}
SARNIC_API int32_t Sarnic_SaveAlarmOutConfigInfo(ALARM_OUT_CONFIG_INFO* p, int32_t k)
{
    return Write(k, cfg::kAlarmOut, -1, p);
}
SARNIC_API int32_t Sarnic_GetRecordConfigInfo(RECORDSETTING_CONFIG* p, int32_t ch, int32_t k)
{
    return Read(k, cfg::kRecord, ch, p);
}
SARNIC_API int32_t Sarnic_SaveRecordConfigInfo(RECORDSETTING_CONFIG* p, int32_t ch, int32_t k)
{
    return Write(k, cfg::kRecord, ch, p);
}
SARNIC_API int32_t Sarnic_GetSnapshotConfigInfo(SDK_SnapshotConfig* p, int32_t ch, int32_t k)
{
    return Read(k, cfg::kSnapshot, ch, p);
}
SARNIC_API int32_t Sarnic_SaveSnapshotConfigInfo(SDK_SnapshotConfig* p, int32_t ch, int32_t k)
{
    return Write(k, cfg::kSnapshot, ch, p);
}
SARNIC_API int32_t Sarnic_GetDefaultSetInfo(RESUME_DEFAULT_INFO* p, int32_t k)
{
    return Read(k, cfg::kDefaults, -1, p);
}
SARNIC_API int32_t Sarnic_ResumeDefault(RESUME_DEFAULT_INFO* p, int32_t k)
{
    return Write(k, cfg::kDefaults, -1, p);
}
SARNIC_API int32_t Sarnic_GetUserManagerConfigInfo(_USER_MANAGE_INFO* p, int32_t k)
{
    return Read(k, cfg::kUsers, -1, p);
}
// The exported call takes its record by value, so the caller's own copy is never changed; the
// group and password orders below do the same.
SARNIC_API int32_t Sarnic_AddUserInfo(_USER_INFO user, int32_t k)
{
    return SendAction(k, cfg::kUserAdd, user);
}
SARNIC_API int32_t Sarnic_AddGroupInfo(_USER_GROUP_INFO group, int32_t k)
{
    return SendAction(k, cfg::kGroupAdd, group);
}
SARNIC_API int32_t Sarnic_ModifyUserInfo(_CONF_MODIFYUSER user, int32_t k)
{
    return SendAction(k, cfg::kUserModify, user);
}
SARNIC_API int32_t Sarnic_ModifyGroupInfo(_CONF_MODIFYGROUP group, int32_t k)
{
    return SendAction(k, cfg::kGroupModify, group);
}
SARNIC_API int32_t Sarnic_ModifyPassword(_CONF_MODIFY_PSW password, int32_t k)
{
    return SendAction(k, cfg::kPassword, password);
}
// Only the name is sent, and only its first 31 bytes count.
SARNIC_API int32_t Sarnic_DeleteUserInfo(const char* pName, int32_t k)
{
    return SendName(k, cfg::kUserDelete, pName);
}
SARNIC_API int32_t Sarnic_DeleteGroupInfo(const char* pName, int32_t k)
{
    return SendName(k, cfg::kGroupDelete, pName);
}
SARNIC_API int32_t Sarnic_GetDigChannelInfo(DIGIT_CHANNEL_CONFIG_INFO* p, int32_t k)
{
    return Read(k, cfg::kDigChannel, -1, p);
}
SARNIC_API int32_t Sarnic_SaveDigChannelInfo(DIGIT_CHANNEL_CONFIG_INFO* p, int32_t k)
{
    return Write(k, cfg::kDigChannel, -1, p);
}
SARNIC_API int32_t Sarnic_GetDigRemoteChannelInfo(DIGITAL_CHANNAEL_REMOTE_CHANNEL_INFO* p, int32_t k)
{
    return Read(k, cfg::kDigRemote, -1, p);
}
SARNIC_API int32_t Sarnic_ModifyDeviceCommNetInfo(SDK_IPSetCfg* p, int32_t k)
{
    return Write(k, cfg::kIpcIp, -1, p);
}
SARNIC_API int32_t Sarnic_GetUartConfigInfo(UART_CONFIG_INFO* p, int32_t k)
{
    return Read(k, cfg::kUart, -1, p);
}
SARNIC_API int32_t Sarnic_SaveUartConfigInfo(UART_CONFIG_INFO* p, int32_t k)
{
    return Write(k, cfg::kUart, -1, p);
}
SARNIC_API int32_t Sarnic_GetAutoMaintainConfigInfo(AUTOMAINTAIN_CONFIG* p, int32_t k)
{
    return Read(k, cfg::kAutoMaintain, -1, p);
}
SARNIC_API int32_t Sarnic_SaveAutoMaintainConfigInfo(AUTOMAINTAIN_CONFIG* p, int32_t k)
{
    return Write(k, cfg::kAutoMaintain, -1, p);
}
SARNIC_API int32_t Sarnic_GetUpgradeConfigInfo(UPGRADE_CONFIG* p, int32_t k)
{
    return Read(k, cfg::kUpgrade, -1, p);
}
SARNIC_API int32_t Sarnic_GetExportConfigInfo(DEVICEIMPORTANDEXPORT_CONFIG* p, int32_t k)
{
    return Read(k, cfg::kExport, -1, p);
}
// Import has a command of its own, unlike the other pairs, which read and save under the same one,
// although both directions use the same record type.
SARNIC_API int32_t Sarnic_SaveImportConfigInfo(DEVICEIMPORTANDEXPORT_CONFIG* p, int32_t k)
{
    return Write(k, cfg::kImport, -1, p);
}
SARNIC_API int32_t Sarnic_GetDecorderChannelState(SDK_NetDecorderChnStatusAll* p, int32_t k)
{
    return Read(k, cfg::kDecoderState, -1, p);
}
SARNIC_API int32_t Sarnic_GetChannelModeConfigInfo(CHANNEL_MODE_CONFIG* p, int32_t k)
{
    return Read(k, cfg::kChannelMode, -1, p);
}
SARNIC_API int32_t Sarnic_SaveChannelModeConfigInfo(CHANNEL_MODE_CONFIG* p, int32_t k)
{
    return Write(k, cfg::kChannelMode, -1, p);
}

SARNIC_API int32_t Sarnic_SearchLocalDeviceList(SDK_CONFIG_NET_COMMON* pList, int32_t nMax, int32_t nProtocol,
                                                int32_t k)
{
    // A maximum of 0 is valid: the search still runs and its errors are reported, but nothing is
    // copied.
    if (!pList || nMax < 0)
        return SARNIC_ERR_PARAM;
    // The whole device list is received on the heap, which spares the caller's stack.
    auto found = std::make_unique<tagOlvar_NetDevList>();
    const int32_t r = Read(k, cfg::kLocalSearch, nProtocol < 0 ? kLocalSearchAll : nProtocol, found.get());
    if (r != SARNIC_OK)
        return r;
    // The device's count is limited by the caller's room and by the list's real length, so a wrong
    // count cannot lead past either array; a negative one copies nothing. The count is not
    // returned, and entries beyond it keep their old contents, so a caller should clear the list
    // first to see where it ends.
    const int32_t n =
        std::min({found->vNetDevNum, nMax, static_cast<int32_t>(std::size(found->vNetDevList))});
    for (int32_t i = 0; i < n; ++i) {
        const tagOlvar_NetworkCommon_V2& d = found->vNetDevList[i];
        // Each entry is rebuilt field by field because the found record has a newer layout than
        // the one callers get. Fields without a counterpart are dropped, and starting from zeros
        // leaves no stray values.
        tagOlvar_NetworkCommon c{};
        std::memcpy(c.HostName, d.HostName, sizeof c.HostName);
        c.HostIP = d.HostIP;
        c.Submask = d.Submask;
        c.Gateway = d.Gateway;
        c.HttpPort = d.HttpPort;
        c.TCPPort = d.TCPPort;
        c.SSLPort = d.SSLPort;
        c.UDPPort = d.UDPPort;
        c.MaxConn = d.MaxConn;
        c.MonMode = d.MonMode;
        c.MaxBps = d.MaxBps;
        c.TransferPlan = d.TransferPlan;
        c.bUseHSDownLoad = d.bUseHSDownLoad;
        std::memcpy(c.sMac, d.sMac, sizeof c.sMac);
        std::memcpy(pList[i].bytes, &c, sizeof c);
    }
    return SARNIC_OK;
}

SARNIC_API int32_t Sarnic_SearchDeviceList(SDK_NetDevList* pList, int32_t nProtocol, int32_t k)
{
    // For these protocols the number itself is the command. All others go through the ordinary
    // local search, where it is passed as the channel.
    const bool direct = nProtocol == OLVAR_PROTOCOL_ONVIF || nProtocol == OLVAR_PROTOCOL_MAC ||
                        nProtocol == OLVAR_PROTOCOL_NR_V2;
    if (!direct)
        return Read(k, cfg::kLocalSearch, nProtocol, pList);
    // These searches are the device library's own; it fills the list and answers the count.
    Session s;
    if (!pList)
        return SARNIC_ERR_PARAM;
    if (!SessionOf(k, s))
        return SARNIC_ERR_NOT_LOGIN;
    // Cleared first, so that a callback which writes nothing leaves a count of 0 and an empty
    // list.
    std::memset(pList->bytes, 0, sizeof pList->bytes);
    int32_t returned = 0;
    const int32_t r =
        s.get(nProtocol, -1, reinterpret_cast<char*>(pList->bytes), sizeof pList->bytes, s.user, &returned);
    // Only negative results are errors here. ReadPiece is not used because it would turn a result
    // of 0 into a login error and insist on a full-sized reply.
    if (r < 0)
        return r;
    int32_t count = 0;
    std::memcpy(&count, pList->bytes, sizeof count);
    // The list begins with its count, which is corrected in place so that a caller looping over it
    // stays within the array.
    count = std::clamp(count, 0, static_cast<int32_t>(std::size(tagOlvar_NetDevList{}.vNetDevList)));
    std::memcpy(pList->bytes, &count, sizeof count);
    return SARNIC_OK;
}

SARNIC_API int32_t Sarnic_SearchWifiDevices(SDK_NetWifiDeviceAll* p, int32_t k)
{
    return Read(k, cfg::kWifiSearch, -1, p);
}

// Suggests bit rates for the format already stored for a stream. No device is asked and the key is
// ignored, so it works without a session.
SARNIC_API int32_t Sarnic_GetCodeStreamValue(ENCODE_CONFIG_INFO* pConfig, int32_t nChannel, int32_t nStream,
                                             int32_t* pValues, int32_t)
{
    tagOlvar_VIDEO_FORMAT format{};
    if (!StreamFormat(pConfig, nChannel, nStream, format))
        return SARNIC_ERR_PARAM;
    return FillBitRates(format, pValues);
}

SARNIC_API int32_t Sarnic_FrameChange(ENCODE_CONFIG_INFO* pConfig, int32_t nChannel, SDK_VIDEO_FORMAT format,
                                      int32_t nStream, int32_t* pValues, int32_t)
{
    // Fetched only to check the configuration, channel and stream; its contents are not used.
    tagOlvar_VIDEO_FORMAT current{};
    if (!StreamFormat(pConfig, nChannel, nStream, current))
        return SARNIC_ERR_PARAM;
    tagOlvar_VIDEO_FORMAT asked{};
    std::memcpy(&asked, format.bytes, sizeof asked);
    // The six values follow from the format asked for, and the configuration itself is not
    // changed.
    return FillBitRates(asked, pValues);
}
