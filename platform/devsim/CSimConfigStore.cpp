/*
 * Answers configuration commands from memory. Get and Set take m_mutex and sort a command by kind:
 * a chunk of a large record, an action, a read-only record, a value worked out afresh, or a plain
 * record. Records live in m_records under command and channel; Record fills a missing one from
 * Default, which builds it from the device's configuration, so a restore just erases entries. The
 * action handlers work under the lock Set holds and take none themselves. Export and Import carry
 * the stored records as one block.
 */
#include "CSimConfigStore.h"

#include "CSimDevice.h"
#include "DevsimConfigCommands.h"
#include "OlvarConfigRecords.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace cfg = devsim::cfg;
namespace code = devsim::code;

namespace {

constexpr uint32_t kExportMagic = 0x43535644; // "DVSC"
// Records larger than this stay out of an export; the export record holds 64 KiB.
constexpr uint32_t kMaxExportedRecord = 16 * 1024;
// Default splits this between two partitions, and DiskAction refuses partition sizes that add up
// to more.
constexpr uint32_t kDiskTotalMb = 512000;
// Main streams start with this rate, extra streams with half of it, 256.
constexpr int32_t kDefaultBitRate = 512;
// The device type number of a camera.
constexpr int kDeviceTypeCamera = 2;
constexpr int32_t kFishEyeWallMount = 1;
constexpr int32_t kFishEyeOriginalView = 9;
// The brand DDNS service's answers to an apply.
constexpr int32_t kDdnsCreated = -910;
constexpr int32_t kDdnsReplaced = -909;
constexpr int32_t kDdnsUpdated = -908;
constexpr int32_t kDdnsNoRecord = -701;
constexpr int32_t kDdnsRemoved = -601;

// Cuts text that does not fit and always ends it with a zero: a field of 4 stores CAM12 as CAM. N
// comes from the array type, so a bare pointer does not compile. Bytes behind the terminator keep
// their old value.
template <std::size_t N> void PutText(char (&field)[N], const std::string& text)
{
    const std::size_t n = std::min(text.size(), N - 1);
    std::memcpy(field, text.data(), n);
    field[n] = '\0';
}

// A prefix and a number; built by appending, as GCC 12 warns falsely about the inlined operator+.
std::string Numbered(const char* prefix, std::size_t number)
{
    std::string text(prefix);
    text += std::to_string(number);
    return text;
}

std::string TextOf(const char* field, std::size_t capacity)
{
    // A field received from a client may be filled to its last byte without a terminator; strnlen
    // stops at the capacity.
    return std::string(field, strnlen(field, capacity));
}

// Text that is not a dotted IPv4 address leaves all four bytes zero. inet_pton writes network
// order, so the bytes land in the order the numbers are written.
Olvar_IPAddress IpOf(const std::string& dotted)
{
    Olvar_IPAddress a{};
    in_addr addr{};
    if (inet_pton(AF_INET, dotted.c_str(), &addr) == 1)
        std::memcpy(a.c, &addr, 4);
    return a;
}

Olvar_IPAddress IpOf(const uint8_t ip[4])
{
    Olvar_IPAddress a{};
    std::memcpy(a.c, ip, 4);
    return a;
}

// Copies the raw memory, padding included, so T must be a plain struct. A smaller size cuts the
// tail, for callers that go by the command's record size; it must not exceed sizeof(T).
template <typename T> std::vector<uint8_t> BytesOf(const T& record, std::size_t size = sizeof(T))
{
    const auto* p = reinterpret_cast<const uint8_t*>(&record);
    return std::vector<uint8_t>(p, p + size);
}

// A detection record as a new device has it: what it offers, its counts, the least delays and the
// linkage active all week.
template <typename R> void FillDetection(R& r, const DevsimDeviceConfig& c, tagOlvar_EventHandler& e)
{
    r.bHDDRecord = r.bSnap = r.bWriteLog = 1;
    r.nGenChnCount = static_cast<int32_t>(c.channels.size());
    r.nAlarmOutCount = c.alarmOut;
    e.iRecordLatch = 10;
    e.iAOLatch = 10;
    e.iEventLatch = 1;
    e.bLog = 1;
    // The first period of each day runs from 0:00:00 to 24:00:00; the others stay as the caller's
    // zeroed record has them.
    for (auto& day : e.schedule.tsSchedule)
        day[0] = {1, 0, 0, 0, 24, 0, 0};
}

template <typename T> bool ReadRecord(const std::vector<uint8_t>& data, T& out)
{
    if (data.size() != sizeof(T))
        return false;
    std::memcpy(&out, data.data(), sizeof(T));
    return true;
}

// A size the table does not list falls back to the first entry's code.
int32_t ResolutionCode(int width, int height)
{
    for (const cfg::Resolution& r : cfg::kResolutions)
        if (r.width == width && r.height == height)
            return r.code;
    return cfg::kResolutions[0].code;
}

// A chunk command is kChunkBase + base * kMaxChunks + index; division and remainder take it apart
// again. It holds only for a record larger than one chunk and an index it has, so a small record
// has no chunk commands. base and index may be written even when the answer is false.
bool IsChunk(int32_t command, int32_t& base, int32_t& index)
{
    if (command < cfg::kChunkBase)
        return false;
    base = (command - cfg::kChunkBase) / cfg::kMaxChunks;
    index = (command - cfg::kChunkBase) % cfg::kMaxChunks;
    return cfg::RecordSize(base) > cfg::kChunkBytes && index < cfg::ChunkCount(base);
}

// Get answers these with nothing, while Set takes them: most are carried out at once by a handler.
bool IsAction(int32_t command)
{
    switch (command) {
    case cfg::kDiskManager:
    case cfg::kImport:
    case cfg::kMailTest:
    case cfg::kIpcIp:
    case cfg::kUserAdd:
    case cfg::kGroupAdd:
    case cfg::kUserModify:
    case cfg::kGroupModify:
    case cfg::kPassword:
    case cfg::kUserDelete:
    case cfg::kGroupDelete:
    case cfg::kPmsPhoneCount:
        return true;
    default:
        return false;
    }
}

// A client's Set is refused for these, yet some change from within: DiskAction edits kStorage and
// UserAction edits kUsers.
bool IsReadOnly(int32_t command)
{
    switch (command) {
    case cfg::kChannelNames:
    case cfg::kSystemFunction:
    case cfg::kVersion:
    case cfg::kStorage:
    case cfg::kExport:
    case cfg::kLocalSearch:
    case cfg::kWifiSearch:
    case cfg::kDecoderState:
    case cfg::kUpgrade:
    case cfg::kDigRemote:
    case cfg::kDdnsTypes:
    case cfg::kDdnsStatus:
    case cfg::kUsers:
        return true;
    default:
        return false;
    }
}

// The commands a restore of each default part empties.
std::vector<int32_t> CommandsOfPart(int part)
{
    switch (part) {
    case OLVAR_DEFAULT_CFG_GENERAL:
        return {cfg::kGeneral};
    case OLVAR_DEFAULT_CFG_ENCODE:
        return {cfg::kEncode};
    case OLVAR_DEFAULT_CFG_RECORD:
        return {cfg::kRecord, cfg::kSnapshot};
    case OLVAR_DEFAULT_CFG_NET_COMMON:
        return {cfg::kSysNet};
    case OLVAR_DEFAULT_CFG_ALARM:
        return {cfg::kMotion, cfg::kBlind, cfg::kVideoLoss, cfg::kAlarmIn, cfg::kAlarmOut, cfg::kAbnormal};
    case OLVAR_DEFAULT_CFG_PTZCOMM:
        return {cfg::kPtz, cfg::kUart};
    case OLVAR_DEFAULT_CFG_USERMANAGER:
        return {cfg::kUsers};
    case OLVAR_DEFAULT_CFG_CAMERA_PARAM:
        return {cfg::kCamera};
    // Scans the whole net service range and skips the numbers without a record. The RTSP selector
    // is left out because it has no entry of its own: it is the tail of the kSysNet record.
    case OLVAR_DEFAULT_CFG_NET_SERVICE: {
        std::vector<int32_t> all{cfg::kNetKeyboard};
        for (int32_t c = cfg::kNetService; c <= cfg::kNetServiceLast; ++c)
            if (cfg::RecordSize(c) > 0 && c != cfg::kNetService + cfg::kRtspSelector)
                all.push_back(c);
        return all;
    }
    default:
        return {};
    }
}

// Expects a zeroed record. The group admin gets the full rights list, the group user and each
// account just Monitor_01.
void FillUsers(tagOlvar_UserManageInfo& u, const DevsimDeviceConfig& c)
{
    static const char* const kRights[] = {"ShutDown",       "ChannelTitle", "RecordConfig", "Backup",
                                          "StorageManager", "Account",      "SysInfo",      "QueryLog",
                                          "DelLog",         "SysUpgrade",   "AutoMaintain", "Monitor_01"};
    u.rigthNum = static_cast<int32_t>(std::size(kRights));
    for (int i = 0; i < u.rigthNum; ++i)
        PutText(u.rightList[i].name, kRights[i]);
    u.groupNum = 2;
    PutText(u.groupList[0].name, "admin");
    PutText(u.groupList[0].memo, "administrator group");
    u.groupList[0].rigthNum = u.rigthNum;
    for (int i = 0; i < u.rigthNum; ++i)
        PutText(u.groupList[0].rights[i], kRights[i]);
    PutText(u.groupList[1].name, "user");
    u.groupList[1].rigthNum = 1;
    PutText(u.groupList[1].rights[0], "Monitor_01");
    u.userNum = 0;
    // Accounts beyond the fixed user table are left out rather than written past its end.
    for (const DevsimAccount& a : c.accounts) {
        if (u.userNum >= kOlvarDeviceUsers)
            break;
        tagOlvar_DeviceUserInfo& user = u.userList[u.userNum++];
        PutText(user.name, a.user);
        PutText(user.passWord, a.password);
        // Membership goes by the account's name alone: only one called admin joins the admin
        // group.
        PutText(user.Groupname, a.user == "admin" ? "admin" : "user");
        user.rigthNum = 1;
        PutText(user.rights[0], "Monitor_01");
    }
}

} // namespace

CSimConfigStore::CSimConfigStore(const CSimDevice& device) : m_device(device) {}

// A chunk command counts through the record it is part of.
bool CSimConfigStore::Handles(int32_t command)
{
    int32_t base = 0;
    int32_t index = 0;
    return cfg::RecordSize(command) > 0 || IsChunk(command, base, index);
}

// Builds the record a fresh device would give, without storing it. Most cases return a struct's
// raw bytes; large structs are built on the heap, and their memset also clears padding, which goes
// out with the rest. A command without a case gets zeros of its record size.
std::vector<uint8_t> CSimConfigStore::Default(int32_t command, int32_t channel) const
{
    const DevsimDeviceConfig& c = m_device.Config();
    std::vector<uint8_t> out(cfg::RecordSize(command), 0);
    switch (command) {
    case cfg::kSysNet: {
        tagOlvar_NetworkConfig n{};
        PutText(n.stNetCommon.HostName, c.name);
        n.stNetCommon.HostIP = IpOf(m_device.Address());
        n.stNetCommon.Submask = IpOf("255.0.0.0");
        n.stNetCommon.Gateway = IpOf("127.0.0.1");
        n.stNetCommon.TCPPort = m_device.Port();
        n.stNetCommon.HttpPort = 80;
        n.stNetCommon.UDPPort = m_device.Port();
        n.stNetCommon.MaxConn = 10;
        n.stNetCommon.MaxBps = 4096;
        PutText(n.stNetCommon.sMac, c.mac);
        n.bDNS = 1;
        n.stNetDNSConfig.PrimaryDNS = IpOf("127.0.0.1");
        return BytesOf(n);
    }
    case cfg::kGeneral: {
        tagOlvar_GeneralConfig g{};
        g.bSupportTimeZone = 1;
        g.bSupportNTP = 1;
        g.stLanguage.nLangNum = 1;
        PutText(g.stLanguage.vLanguageName[0], "English");
        g.stVstd.nVstdNum = 2;
        PutText(g.stVstd.vVstdName[0], "PAL");
        PutText(g.stVstd.vVstdName[1], "NTSC");
        PutText(g.stConfigNormal.sMachineName, c.name);
        g.stConfigNormal.iOverWrite = 1;
        return BytesOf(g);
    }
    case cfg::kVersion: {
        tagOlvar_SysVersionInfo v{};
        PutText(v.strVirsion, c.softVersion);
        v.nByChannelCount = static_cast<int32_t>(c.channels.size());
        v.nAlarmInCount = c.alarmIn;
        v.nAlarmOutCount = c.alarmOut;
        v.nDevRunTime = static_cast<int32_t>(m_device.RunSeconds());
        PutText(v.stAbilitySerialNo.serialNo, c.serial);
        PutText(v.stAbilitySerialNo.productType, c.hardVersion);
        return BytesOf(v, cfg::RecordSize(command));
    }
    case cfg::kChannelNames: {
        tagOlvar_ChannelNameConfigAll names{};
        // Digital channels follow the analog ones, named as recorders name them.
        const std::size_t analog = c.channels.size();
        // Four analog and two digital channels give CAM1 to CAM4, D1 and D2, cut to the size of
        // the name table. A negative digital count is raised to 0 first, as it would become huge
        // when converted to std::size_t.
        const std::size_t all =
            std::min(analog + std::size_t(std::max(c.digitalChannels, 0)), std::size(names.channelTitle));
        for (std::size_t i = 0; i < all; ++i)
            PutText(names.channelTitle[i],
                    (i < analog ? Numbered("CAM", i + 1) : Numbered("D", i - analog + 1)));
        return BytesOf(names);
    }
    case cfg::kSystemFunction: {
        // Configured capabilities replace the set built below, but only at the exact struct size;
        // anything else is ignored.
        if (c.capabilities.size() == sizeof(tagOlvar_SystemFunction))
            return c.capabilities;
        tagOlvar_SystemFunction f{};
        std::fill(std::begin(f.vEncodeFunction), std::end(f.vEncodeFunction), 1);
        std::fill(std::begin(f.vNetServerFunction), std::end(f.vNetServerFunction), 1);
        f.vAlarmFunction[AlarmFucntion_MotionDetect] = 1;
        f.vAlarmFunction[AlarmFucntion_BlindDetect] = 1;
        f.vAlarmFunction[AlarmFucntion_VideoLossDetect] = 1;
        f.vAlarmFunction[AlarmFucntion_IOAlarm] = c.alarmIn > 0 || c.alarmOut > 0 ? 1 : 0;
        return BytesOf(f);
    }
    case cfg::kMotion: {
        tagOlvar_MotionDetectConfig m{};
        FillDetection(m, c, m.pMotionConfigs.stMonionConfig.hEvent);
        // Grid of 18 rows by 22 columns, matching the region filled below, where (1 << 22) - 1
        // sets the low 22 bits of a row.
        m.stMotionDetectFun = {18, 22};
        m.pMotionConfigs.bShowLevelRegion = 1;
        m.pMotionConfigs.stMonionConfig.iLevel = 3;
        // The whole picture detects.
        std::fill_n(m.pMotionConfigs.stMonionConfig.mRegion, 18, (1u << 22) - 1);
        return BytesOf(m);
    }
    case cfg::kBlind: {
        tagOlvar_BlindDetectConfig b{};
        FillDetection(b, c, b.pBlindConfigs.hEvent);
        b.pBlindConfigs.iLevel = 3;
        return BytesOf(b);
    }
    case cfg::kVideoLoss: {
        tagOlvar_VideoLossDetectConfig v{};
        FillDetection(v, c, v.pVideoLossConfigs.hEvent);
        return BytesOf(v);
    }
    case cfg::kAlarmIn: {
        auto a = std::make_unique<tagOlvar_AlarmInputConfig>();
        std::memset(a.get(), 0, sizeof *a);
        FillDetection(*a, c, a->stInputConfig.hEvent);
        a->bBeep = 1;
        a->bSupportInputConfig = 1;
        a->nAlarmInCount = c.alarmIn;
        a->nDigChnCount = std::min(c.digitalChannels, 64);
        const auto* p = reinterpret_cast<const uint8_t*>(a.get());
        return std::vector<uint8_t>(p, p + sizeof *a);
    }
    case cfg::kAbnormal: {
        // Every abnormal event a recorder reports, storage ones to the operator and the log.
        tagOlvar_ExceptionHandling a{};
        a.bBeep = a.bWriteLog = a.bHDDRecord = 1;
        a.bStorageNoExist = a.bStorageLess = a.bStorageFailed = a.bNetIP = a.bNetAbort = 1;
        a.bIPC = c.deviceType == kDeviceTypeCamera ? 1 : 0;
        a.nDigCount = std::min(c.digitalChannels, 64);
        for (tagOlvar_EventHandler* e :
             {&a.stExceptionNoExist.hEvent, &a.stExceptionLowSpace.hEvent, &a.stExceptionFailed.hEvent,
              &a.stExceptionNetAbort.hEvent, &a.stExceptionIpConflict.hEvent}) {
            e->bTip = 1;
            e->bLog = 1;
        }
        a.stExceptionNoExist.bEnable = a.stExceptionLowSpace.bEnable = a.stExceptionFailed.bEnable = 1;
        a.stExceptionLowSpace.iLowerLimit = 10;
        return BytesOf(a);
    }
    case cfg::kCamera: {
        auto k = std::make_unique<tagOlvar_CameraParamConfig>();
        std::memset(k.get(), 0, sizeof *k);
        for (tagOlvar_CameraParam& p : k->stCamraParam.vCameraParamAll) {
            p.elecLevel = 50;
            p.exposureConfig = {0, 0, 80000};
            p.gainConfig = {50, 0};
            p.dnc_thr = 30;
            p.ae_sensitivity = 5;
        }
        const auto* p = reinterpret_cast<const uint8_t*>(k.get());
        return std::vector<uint8_t>(p, p + sizeof *k);
    }
    case cfg::kDisplay: {
        // Each channel's name over the picture's top left, the time beside it.
        auto d = std::make_unique<tagOlvar_OUTPUT_MODE_CONFIG_INFO>();
        std::memset(d.get(), 0, sizeof *d);
        tagOlvar_OutPutConfig& o = d->stOutPutConfig;
        o.bIsIPC = c.deviceType == kDeviceTypeCamera ? 1 : 0;
        o.nAnologChannelNum = static_cast<int32_t>(c.channels.size());
        o.nDigitalChnnelNum = std::min(c.digitalChannels, 64);
        o.stGuiSetCfg.iWindowAlpha = 200;
        for (std::size_t i = 0; i < c.channels.size() && i < 64; ++i) {
            tagOlvar_CONFIG_VIDEOWIDGET& w = o.stVideoWidgetCfgs.vVideoWidegetConfigAll[i];
            w.ChannelTitle.bEncodeBlend = w.TimeTitle.bEncodeBlend = 1;
            w.ChannelTitle.rcRelativePos = {200, 200, 0, 0};
            w.TimeTitle.rcRelativePos = {4096, 200, 0, 0};
            PutText(w.ChannelName.strName, Numbered("CAM", i + 1));
            // The name is kept twice in this record, in the widget and in the name list, so both
            // are filled alike.
            PutText(o.stChannelNameCfgs.channelTitle[i], Numbered("CAM", i + 1));
        }
        const auto* p = reinterpret_cast<const uint8_t*>(d.get());
        return std::vector<uint8_t>(p, p + sizeof *d);
    }
    case cfg::kAlarmOut: {
        tagOlvar_AlarmOutputConfig a{};
        a.nAlarmInCount = c.alarmIn;
        a.nGenChnCount = static_cast<int32_t>(c.channels.size());
        a.nAlarmOutCount = c.alarmOut;
        return BytesOf(a);
    }
    case cfg::kEncode: {
        auto e = std::make_unique<tagOlvar_EncodeMediaConfig>();
        std::memset(e.get(), 0, sizeof *e);
        e->bSupportDoubleStream = 1;
        e->nByChannelCount = static_cast<int32_t>(c.channels.size());
        for (std::size_t i = 0; i < c.channels.size() && i < 64; ++i) {
            const DevsimChannel& ch = c.channels[i];
            tagOlvar_CONFIG_ENCODE& enc = e->stEncodeCfgs.vEncodeConfigAll[i];
            const int32_t compression = ch.h265 ? cfg::kCompressionH265 : cfg::kCompressionH264;
            // The resolution travels as a code from kResolutions, not as width and height.
            enc.dstMainFmt[0].vfFormat = {
                compression, ResolutionCode(ch.mainWidth, ch.mainHeight), 0, 4, ch.fps, kDefaultBitRate, 2};
            enc.dstMainFmt[0].bVideoEnable = 1;
            enc.dstExtraFmt[0].vfFormat = {
                compression, ResolutionCode(ch.subWidth, ch.subHeight), 0, 3, ch.fps, kDefaultBitRate / 2, 2};
            enc.dstExtraFmt[0].bVideoEnable = 1;
            // Keeps the highest rate among the channels: 15, 25 and 20 fps give 25.
            e->nMainMaxFPS = std::max(e->nMainMaxFPS, ch.fps);
            e->nExpendMaxFPS = std::max(e->nExpendMaxFPS, ch.fps);
        }
        // Both streams offer every size the simulator draws and both codecs; the extra stream of any
        // main size may use the smaller sizes.
        e->nMainCodeMode[cfg::kCompressionH264] = e->nMainCodeMode[cfg::kCompressionH265] = 1;
        e->nExpendCodeMode[cfg::kCompressionH264] = e->nExpendCodeMode[cfg::kCompressionH265] = 1;
        // Bit mask with one bit per resolution code: codes 1 and 3 would give 2 + 8 = 10. The
        // codes have to stay below 32 for the shift and within the flag arrays they index.
        uint32_t extraSizes = 0;
        for (const cfg::Resolution& r : cfg::kResolutions) {
            e->nMainResolution[r.code] = 1;
            if (r.width <= 704) {
                e->nExpendResolution[r.code] = 1;
                extraSizes |= 1u << r.code;
            }
        }
        e->stEncodeAbility.iMaxEncodePower = cfg::kEncodePower;
        for (auto& row : e->stEncodeAbility.ExImageSizePerChannelEx)
            std::fill(std::begin(row), std::end(row), extraSizes);
        const auto* p = reinterpret_cast<const uint8_t*>(e.get());
        return std::vector<uint8_t>(p, p + sizeof *e);
    }
    case cfg::kDigChannel: {
        auto d = std::make_unique<tagOlvar_DigitalChannelConfig>();
        std::memset(d.get(), 0, sizeof *d);
        d->nDigCount = std::min(c.digitalChannels, 64);
        d->nGenChnCount = static_cast<int32_t>(c.channels.size());
        const auto* p = reinterpret_cast<const uint8_t*>(d.get());
        return std::vector<uint8_t>(p, p + sizeof *d);
    }
    case cfg::kDigRemote: {
        tagOlvar_Digital_RemoteChannelConfig r{};
        PutText(r.sVersion, c.softVersion);
        r.bLocalSeachSupport = 1;
        r.bSetDlgIP = 1;
        PutText(r.stNetCommon.HostName, c.name);
        r.stNetCommon.HostIP = IpOf(m_device.Address());
        r.stNetCommon.Submask = IpOf("255.0.0.0");
        r.stNetCommon.Gateway = IpOf("127.0.0.1");
        r.stNetCommon.TCPPort = m_device.Port();
        return BytesOf(r);
    }
    case cfg::kDecoderState: {
        // A digital channel is connected once it is on and names a remote device.
        tagOlvar_NetDecorderChnStatusAll states{};
        // Only looks the record up, as Default is const and stores nothing. Without a stored
        // kDigChannel record of the right size, d is null and all channels report NoConfig.
        const auto dig = m_records.find({cfg::kDigChannel, -1});
        const auto* d = dig != m_records.end() && dig->second.size() == sizeof(tagOlvar_DigitalChannelConfig)
                            ? reinterpret_cast<const tagOlvar_DigitalChannelConfig*>(dig->second.data())
                            : nullptr;
        for (int i = 0; i < std::min(c.digitalChannels, 64); ++i) {
            tagOlvar_NetDecorderChnStatus& state = states.ChnStatusAll[i];
            const tagOlvar_NetDigitChnConfig* chn = d ? &d->stDecordCfgs.DigitChnConf[i] : nullptr;
            const bool used = chn && chn->Enable && chn->NetDecorderConf[0].Address[0] != '\0';
            PutText(state.ChnName, Numbered("D", std::size_t(i) + 1));
            PutText(state.pMaxResName, used ? "1920x1080" : "0x0");
            PutText(state.pCurResName, used ? "704x576" : "Unknown");
            PutText(state.pStatus, used ? "Connected" : "NoConfig");
        }
        return BytesOf(states);
    }
    case cfg::kStorage: {
        tagOlvar_DeviceStorageInfo s{};
        s.bSupportSnap = 1;
        s.bSupportHardDiskOpertion = 1;
        s.stDeviceStorageInfoAll.iDiskNumber = 1;
        tagOlvar_StorageDisk& disk = s.stDeviceStorageInfoAll.vStorageDeviceInfoAll[0];
        disk.iPartNumber = 2;
        // Two equal partitions of 256000, each with 128000 free; the first is the current
        // read-write one, the second takes snapshots.
        for (int i = 0; i < 2; ++i) {
            tagOlvar_DriverInformation& part = disk.diPartitions[i];
            part.iDriverType = i == 0 ? FileSystemDriverType_ReadWrite : FileSystemDriverType_Snapshot;
            part.bIsCurrent = i == 0;
            part.uiTotalSpace = kDiskTotalMb / 2;
            part.uiRemainSpace = kDiskTotalMb / 4;
            part.iLogicSerialNo = i;
            PutText(part.fsType, "ext4");
        }
        return BytesOf(s);
    }
    case cfg::kDefaults: {
        tagOlvar_ResumeDefaultConfig d{};
        d.bCommPTZ = 1;
        d.bCameraResume = 1;
        d.bSupportEncodeSet = 1;
        return BytesOf(d);
    }
    case cfg::kUsers: {
        auto u = std::make_unique<tagOlvar_UserManageInfo>();
        std::memset(u.get(), 0, sizeof *u);
        FillUsers(*u, c);
        const auto* p = reinterpret_cast<const uint8_t*>(u.get());
        return std::vector<uint8_t>(p, p + sizeof *u);
    }
    case cfg::kFishEye: {
        // Two 32-bit words at the start of the zeroed record; what follows them stays zero.
        const int32_t words[] = {kFishEyeWallMount, kFishEyeOriginalView};
        std::memcpy(out.data(), words, sizeof words);
        return out;
    }
    case cfg::kDdnsTypes: {
        tagOlvar_DDNSServerConfig d{};
        d.nTypeNum = 2;
        PutText(d.vDDNSType[0], "Oray");
        PutText(d.vDDNSType[1], "DynDns");
        return BytesOf(d, cfg::RecordSize(command));
    }
    case cfg::kDdnsStatus: {
        // The brand service knows the device under its address while an applied entry names a domain.
        tagOlvar_NetDDNSInConfig status{};
        if (!RegisteredDomain().empty()) {
            status.state = 1;
            PutText(status.IP, m_device.Address());
        }
        return BytesOf(status);
    }
    case cfg::kWifiSearch: {
        tagOlvar_NetWifiDeviceAll w{};
        w.nDevNumber = 2;
        PutText(w.vNetWifiDeviceAll[0].sSSID, "devsim-lab");
        w.vNetWifiDeviceAll[0].nRSSI = -40;
        w.vNetWifiDeviceAll[0].nChannel = 6;
        PutText(w.vNetWifiDeviceAll[0].sEncrypType, "AES");
        PutText(w.vNetWifiDeviceAll[1].sSSID, "devsim-guest");
        w.vNetWifiDeviceAll[1].nRSSI = -70;
        w.vNetWifiDeviceAll[1].nChannel = 11;
        PutText(w.vNetWifiDeviceAll[1].sEncrypType, "NONE");
        return BytesOf(w);
    }
    // Here channel carries a protocol number instead of a channel. With a protocol other than the
    // local search one the loop stops at its first neighbour and the list stays empty. It also
    // stops when the fixed list is full.
    case cfg::kLocalSearch: {
        auto list = std::make_unique<tagOlvar_NetDevList>();
        std::memset(list.get(), 0, sizeof *list);
        for (const devsim::DeviceEntry& e : m_device.Neighbours()) {
            if (list->vNetDevNum >= static_cast<int32_t>(std::size(list->vNetDevList)))
                break;
            // A recorder lists only the devices of the protocol asked for; -1 asks for every one.
            if (channel != -1 && channel != OLVAR_PROTOCOL_LOCALSEARCH)
                break;
            tagOlvar_NetworkCommon_V2& d = list->vNetDevList[list->vNetDevNum++];
            PutText(d.HostName, e.hostName);
            d.HostIP = IpOf(e.ip);
            d.Submask = IpOf(e.mask);
            d.Gateway = IpOf(e.gateway);
            d.TCPPort = e.tcpPort;
            d.HttpPort = e.httpPort;
            d.ChannelNum = e.channels;
            d.Device_Type = e.deviceType;
            PutText(d.sMac, e.mac);
            PutText(d.sSn, e.serial);
        }
        const auto* p = reinterpret_cast<const uint8_t*>(list.get());
        return std::vector<uint8_t>(p, p + sizeof *list);
    }
    default:
        return out;
    }
}

// Returns the stored bytes, creating them from Default on first use, so a record that was only
// read is also among those Export sees. The caller must hold m_mutex and be done with the
// reference before the entry can be erased.
std::vector<uint8_t>& CSimConfigStore::Record(int32_t command, int32_t channel)
{
    auto it = m_records.find({command, channel});
    if (it == m_records.end())
        it = m_records.emplace(Key{command, channel}, Default(command, channel)).first;
    return it->second;
}

// The order of checks matters: chunks first, as their numbers stand for another command's record,
// and special commands before the plain lookup at the end, which would store a default for them.
std::optional<std::vector<uint8_t>> CSimConfigStore::Get(int32_t command, int32_t channel)
{
    std::lock_guard lock(m_mutex);
    int32_t base = 0;
    int32_t index = 0;
    if (IsChunk(command, base, index)) {
        const std::vector<uint8_t>& whole = Record(base, channel);
        // A record of two and a half chunks has indexes 0 to 2, and the last one yields the
        // remaining half.
        const std::size_t begin = std::size_t(index) * cfg::kChunkBytes;
        const std::size_t end = std::min(whole.size(), begin + cfg::kChunkBytes);
        return std::vector<uint8_t>(whole.begin() + std::ptrdiff_t(begin),
                                    whole.begin() + std::ptrdiff_t(end));
    }
    if (IsAction(command))
        return std::nullopt;
    // The RTSP settings are the last bytes of the kSysNet record. Set writes to the same place, so
    // the two commands cannot disagree.
    if (command == cfg::kNetService + cfg::kRtspSelector) {
        const std::vector<uint8_t>& net = Record(cfg::kSysNet, -1);
        return std::vector<uint8_t>(net.end() - cfg::RecordSize(command), net.end());
    }
    // Built anew from the current records on each call and not stored, so it shows the state at
    // that moment.
    if (command == cfg::kExport)
        return Export();
    // Without a fisheye lens the record exists only once something was written there.
    if (command == cfg::kFishEye && !m_device.Config().fishEye && !m_records.count({command, channel}))
        return std::nullopt;
    // These reflect the present state, so they are worked out on each call; storing them through
    // Record would freeze the first answer.
    if (command == cfg::kLocalSearch || command == cfg::kWifiSearch || command == cfg::kDecoderState ||
        command == cfg::kDdnsStatus)
        return Default(command, channel);
    return Record(command, channel);
}

// Returns a result code. Outside chunks the size is checked before read-only, so a wrong size for
// a read-only record answers kIllegalParam, a right one kNotSupport.
int32_t CSimConfigStore::Set(int32_t command, int32_t channel, const std::vector<uint8_t>& data)
{
    std::lock_guard lock(m_mutex);
    int32_t base = 0;
    int32_t index = 0;
    if (IsChunk(command, base, index)) {
        std::vector<uint8_t>& whole = Record(base, channel);
        const std::size_t begin = std::size_t(index) * cfg::kChunkBytes;
        const std::size_t end = std::min(whole.size(), begin + cfg::kChunkBytes);
        // The data must fill exactly this slice, also the shorter last one. Chunks go straight
        // into the record, so between two of them it holds old and new parts.
        if (data.size() != end - begin || IsReadOnly(base))
            return code::kIllegalParam;
        std::copy(data.begin(), data.end(), whole.begin() + std::ptrdiff_t(begin));
        return code::kOk;
    }
    if (data.size() != cfg::RecordSize(command))
        return code::kIllegalParam;
    if (IsReadOnly(command))
        return code::kNotSupport;
    switch (command) {
    case cfg::kDiskManager:
        return DiskAction(data);
    case cfg::kImport:
        return Import(data);
    case cfg::kDefaults:
        return Restore(data);
    case cfg::kMailTest:
        return MailTest(data);
    case cfg::kDdnsApply:
        return DdnsApply(data);
    // The count is not a record of its own but the last four bytes of net service record 29; the
    // data must not be longer than that.
    case cfg::kPmsPhoneCount: {
        std::vector<uint8_t>& pms = Record(cfg::kNetService + 29, -1);
        std::copy(data.begin(), data.end(), pms.end() - 4);
        return code::kOk;
    }
    case cfg::kUserAdd:
    case cfg::kGroupAdd:
    case cfg::kUserModify:
    case cfg::kGroupModify:
    case cfg::kPassword:
    case cfg::kUserDelete:
    case cfg::kGroupDelete:
        return UserAction(command, data);
    default:
        break;
    }
    if (command == cfg::kNetService + cfg::kRtspSelector) {
        std::vector<uint8_t>& net = Record(cfg::kSysNet, -1);
        std::copy(data.begin(), data.end(), net.end() - std::ptrdiff_t(data.size()));
        return code::kOk;
    }
    m_records[{command, channel}] = data;
    return code::kOk;
}

// The first enabled entry with a host name decides; a disabled entry or one without a name is
// passed over. Empty when nothing was applied.
std::string CSimConfigStore::RegisteredDomain() const
{
    const auto applied = m_records.find({cfg::kDdnsApply, -1});
    if (applied == m_records.end())
        return {};
    tagOlvar_NetDDNSConfig entries[kOlvarDDNSTypes];
    std::memcpy(entries, applied->second.data(), sizeof entries);
    for (const tagOlvar_NetDDNSConfig& e : entries) {
        if (e.Enable && !TextOf(e.HostName, sizeof e.HostName).empty())
            return TextOf(e.HostName, sizeof e.HostName);
    }
    return {};
}

int32_t CSimConfigStore::DdnsApply(const std::vector<uint8_t>& data)
{
    // Has to be read before the new data replaces the record, or there is nothing to compare with.
    const std::string was = RegisteredDomain();
    // The data is stored whatever the answer. From no domain to none gives -701, none to one -910,
    // the same again -908, another -909, and one to none -601.
    m_records[{cfg::kDdnsApply, -1}] = data;
    const std::string now = RegisteredDomain();
    if (now.empty())
        return was.empty() ? kDdnsNoRecord : kDdnsRemoved;
    if (was.empty())
        return kDdnsCreated;
    return now == was ? kDdnsUpdated : kDdnsReplaced;
}

// No mail is sent: the test passes if the device configuration names no server or exactly the one
// asked for, compared byte by byte.
int32_t CSimConfigStore::MailTest(const std::vector<uint8_t>& data) const
{
    tagOlvar_NetEmailConfig mail{};
    ReadRecord(data, mail);
    const std::string& reachable = m_device.Config().mailServer;
    const std::string server = TextOf(mail.Server.ServerName, sizeof mail.Server.ServerName);
    return reachable.empty() || server == reachable ? code::kOk : code::kValidateError;
}

// Edits the stored user record in place through u, so a change is visible at once and nothing
// needs writing back. Each branch checks first and writes last, which leaves the lists unchanged
// on an error.
int32_t CSimConfigStore::UserAction(int32_t command, const std::vector<uint8_t>& data)
{
    std::vector<uint8_t>& bytes = Record(cfg::kUsers, -1);
    auto* u = reinterpret_cast<tagOlvar_UserManageInfo*>(bytes.data());
    // The counts bound the loops and insertions below; clamping keeps them within the fixed arrays
    // whatever the record says.
    u->userNum = std::clamp(u->userNum, 0, kOlvarDeviceUsers);
    u->groupNum = std::clamp(u->groupNum, 0, kOlvarDeviceGroups);
    // Index of the entry with exactly this name, or -1; slots past the count are not searched.
    auto findUser = [u](const std::string& name) -> int {
        for (int i = 0; i < u->userNum; ++i)
            if (TextOf(u->userList[i].name, sizeof u->userList[i].name) == name)
                return i;
        return -1;
    };
    auto findGroup = [u](const std::string& name) -> int {
        for (int i = 0; i < u->groupNum; ++i)
            if (TextOf(u->groupList[i].name, sizeof u->groupList[i].name) == name)
                return i;
        return -1;
    };
    const char* text = reinterpret_cast<const char*>(data.data());
    switch (command) {
    case cfg::kUserAdd: {
        tagOlvar_DeviceUserInfo user{};
        ReadRecord(data, user);
        const std::string name = TextOf(user.name, sizeof user.name);
        // An empty name, one already taken and a full table all get the same code; the last check
        // keeps userNum++ from passing the table's end.
        if (name.empty() || findUser(name) >= 0 || u->userNum >= kOlvarDeviceUsers)
            return code::kValidateError;
        u->userList[u->userNum++] = user;
        return code::kOk;
    }
    case cfg::kGroupAdd: {
        tagOlvar_UserGroupInfo group{};
        ReadRecord(data, group);
        const std::string name = TextOf(group.name, sizeof group.name);
        if (name.empty() || findGroup(name) >= 0 || u->groupNum >= kOlvarDeviceGroups)
            return code::kValidateError;
        u->groupList[u->groupNum++] = group;
        return code::kOk;
    }
    case cfg::kUserModify: {
        tagOlvar_ConfigModifyUser m{};
        ReadRecord(data, m);
        // Looked up by UserName; the entry in m.User may carry another name, as it replaces the
        // old one apart from the password.
        const int i = findUser(TextOf(m.UserName, sizeof m.UserName));
        if (i < 0)
            return code::kConfigNotExist;
        // A modification never carries the password; the account keeps its own.
        std::memcpy(m.User.passWord, u->userList[i].passWord, sizeof m.User.passWord);
        u->userList[i] = m.User;
        return code::kOk;
    }
    case cfg::kGroupModify: {
        tagOlvar_ConfigModifyGroup m{};
        ReadRecord(data, m);
        const int i = findGroup(TextOf(m.GroupName, sizeof m.GroupName));
        if (i < 0)
            return code::kConfigNotExist;
        u->groupList[i] = m.Group;
        return code::kOk;
    }
    case cfg::kPassword: {
        tagOlvar_ConfigModifyPassword p{};
        ReadRecord(data, p);
        // A missing account answers kUserNotExist here, where kUserModify and kUserDelete use
        // kConfigNotExist. The old password has to match before the new one is written.
        const int i = findUser(TextOf(p.sUserName, sizeof p.sUserName));
        if (i < 0)
            return code::kUserNotExist;
        if (TextOf(u->userList[i].passWord, sizeof u->userList[i].passWord) !=
            TextOf(p.Password, sizeof p.Password))
            return code::kPasswordNotValid;
        std::memcpy(u->userList[i].passWord, p.NewPassword, sizeof p.NewPassword);
        // The new password may fill its field without a terminator, so one is forced.
        u->userList[i].passWord[sizeof u->userList[i].passWord - 1] = '\0';
        return code::kOk;
    }
    case cfg::kUserDelete: {
        const int i = findUser(TextOf(text, data.size()));
        if (i < 0)
            return code::kConfigNotExist;
        // Closes the gap, since the loops expect entries 0 to userNum - 1 without holes: deleting
        // index 0 of three moves 1 and 2 down, then the count drops to 2 and slot 2 is cleared.
        std::copy(u->userList + i + 1, u->userList + u->userNum, u->userList + i);
        u->userList[--u->userNum] = tagOlvar_DeviceUserInfo{};
        return code::kOk;
    }
    case cfg::kGroupDelete: {
        const std::string name = TextOf(text, data.size());
        const int i = findGroup(name);
        if (i < 0)
            return code::kConfigNotExist;
        // A group that a user still names is refused, as deleting it would leave that user with a
        // group that is gone.
        for (int k = 0; k < u->userNum; ++k)
            if (TextOf(u->userList[k].Groupname, sizeof u->userList[k].Groupname) == name)
                return code::kValidateError;
        std::copy(u->groupList + i + 1, u->groupList + u->groupNum, u->groupList + i);
        u->groupList[--u->groupNum] = tagOlvar_UserGroupInfo{};
        return code::kOk;
    }
    default:
        return code::kNotSupport;
    }
}

// Works on the stored kStorage record, so later reads of it show the change. Nothing but this
// record is touched; there is no disk behind it.
int32_t CSimConfigStore::DiskAction(const std::vector<uint8_t>& data)
{
    tagOlvar_StorageDeviceControl c{};
    ReadRecord(data, c);
    std::vector<uint8_t>& bytes = Record(cfg::kStorage, -1);
    auto* s = reinterpret_cast<tagOlvar_DeviceStorageInfo*>(bytes.data());
    tagOlvar_DeviceStorageInfoAll& all = s->stDeviceStorageInfoAll;
    // The disk count is limited to the range 0 to 8 before it serves as the bound for iSerialNo.
    if (c.iSerialNo < 0 || c.iSerialNo >= std::clamp(all.iDiskNumber, 0, 8))
        return code::kIllegalParam;
    tagOlvar_StorageDisk& disk = all.vStorageDeviceInfoAll[c.iSerialNo];
    const int parts = std::clamp(disk.iPartNumber, 0, 4);
    switch (c.iAction) {
    case OLVAR_STORAGE_DEVICE_CONTROL_SETTYPE:
        if (c.iPartNo < 0 || c.iPartNo >= parts || c.iType < 0 || c.iType >= FileSystemDriverTypeNum)
            return code::kIllegalParam;
        disk.diPartitions[c.iPartNo].iDriverType = c.iType;
        return code::kOk;
    case OLVAR_STORAGE_DEVICE_CONTROL_CLEAR:
        // A negative iPartNo clears all partitions, otherwise just that one. Clearing makes the
        // free space equal the total.
        for (int i = 0; i < parts; ++i)
            if (c.iPartNo < 0 || c.iPartNo == i)
                disk.diPartitions[i].uiRemainSpace = disk.diPartitions[i].uiTotalSpace;
        return code::kOk;
    case OLVAR_STORAGE_DEVICE_CONTROL_PARTITIONS: {
        // 64 bits, so large partition sizes cannot wrap and slip under the limit.
        uint64_t sum = 0;
        int count = 0;
        for (int32_t size : c.iPartSize) {
            if (size < 0)
                return code::kIllegalParam;
            sum += uint32_t(size);
            count += size > 0;
        }
        // At least one partition needs a size, and the sum may just reach the limit: 300000 +
        // 212000 = 512000 passes.
        if (count == 0 || sum > kDiskTotalMb)
            return code::kIllegalParam;
        disk.iPartNumber = count;
        // All four slots are written, so partitions no longer asked for drop to zero. New ones
        // start empty, with free space equal to the total.
        for (int i = 0; i < 4; ++i) {
            tagOlvar_DriverInformation& p = disk.diPartitions[i];
            p.uiTotalSpace = p.uiRemainSpace = uint32_t(std::max(c.iPartSize[i], 0));
        }
        return code::kOk;
    }
    default:
        return code::kNotSupport;
    }
}

// Erases records instead of writing defaults; the next access through Record builds them anew from
// the configuration.
int32_t CSimConfigStore::Restore(const std::vector<uint8_t>& data)
{
    tagOlvar_ResumeDefaultConfig d{};
    ReadRecord(data, d);
    const bool all = d.stSetDefaultCfgTypes.vDefaultFactory != 0;
    for (int part = 0; part < OLVAR_DEFAULT_CFG_END; ++part) {
        if (!all && !d.stSetDefaultCfgTypes.vSetDefaultKinds[part])
            continue;
        // Matches on the command alone, so the copies of all channels go.
        for (int32_t command : CommandsOfPart(part))
            std::erase_if(m_records, [command](const auto& entry) { return entry.first.first == command; });
    }
    return code::kOk;
}

// Writes the magic, then for each record its command, channel and size, 4 bytes each, followed by
// the data; 100 bytes of data take 112. Only records in m_records are included, so one that was
// never read or written is missing.
std::vector<uint8_t> CSimConfigStore::Export()
{
    tagOlvar_DeviceImportAndExportConfig e{};
    PutText(e.sVersion, m_device.Config().softVersion);
    uint32_t at = 0;
    auto put = [&e, &at](const void* p, uint32_t n) {
        std::memcpy(e.pConfigBuf + at, p, n);
        at += n;
    };
    put(&kExportMagic, 4);
    for (const auto& [key, bytes] : m_records) {
        const uint32_t size = static_cast<uint32_t>(bytes.size());
        // Skips a record that is too large or no longer fits; the loop goes on, so a smaller one
        // later can still use the space.
        if (size > kMaxExportedRecord || at + 12 + size > sizeof e.pConfigBuf)
            continue;
        put(&key.first, 4);
        put(&key.second, 4);
        put(&size, 4);
        put(bytes.data(), size);
    }
    e.dwLen = at;
    return BytesOf(e);
}

// Reads the whole block into a local map before touching m_records, so a malformed one changes
// nothing.
int32_t CSimConfigStore::Import(const std::vector<uint8_t>& data)
{
    tagOlvar_DeviceImportAndExportConfig e{};
    ReadRecord(data, e);
    uint32_t magic = 0;
    // Checked first, as both the magic and the loop below rely on dwLen being at least 4 and
    // within the buffer.
    if (e.dwLen < 4 || e.dwLen > sizeof e.pConfigBuf)
        return code::kInvalidFormat;
    std::memcpy(&magic, e.pConfigBuf, 4);
    if (magic != kExportMagic)
        return code::kInvalidFormat;
    std::map<Key, std::vector<uint8_t>> records;
    for (uint32_t at = 4; at < e.dwLen;) {
        // at never passes dwLen, so the subtraction cannot go below zero. Fewer than 12 bytes
        // cannot hold command, channel and size.
        if (e.dwLen - at < 12)
            return code::kInvalidFormat;
        int32_t command = 0;
        int32_t channel = 0;
        uint32_t size = 0;
        std::memcpy(&command, e.pConfigBuf + at, 4);
        std::memcpy(&channel, e.pConfigBuf + at + 4, 4);
        std::memcpy(&size, e.pConfigBuf + at + 8, 4);
        at += 12;
        // Compares with the remaining bytes rather than adding size to at, which could wrap for a
        // huge size. The size must also be the one this command has here, so stored records keep
        // their expected length.
        if (size > e.dwLen - at || size != cfg::RecordSize(command))
            return code::kInvalidFormat;
        const auto* p = reinterpret_cast<const uint8_t*>(e.pConfigBuf + at);
        records[{command, channel}] = std::vector<uint8_t>(p, p + size);
        at += size;
    }
    // Merges: records the block does not name stay as they are. If one key occurs twice in the
    // block, the last wins.
    for (auto& [key, bytes] : records)
        m_records[key] = std::move(bytes);
    return code::kOk;
}
