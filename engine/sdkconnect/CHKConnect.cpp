/*
 * Carries out the engine's login, live video and alarm calls through HCDorna and converts between
 * the two numbering schemes. A login handle from ConnectDevice feeds the channel, key frame, alarm
 * and reboot calls; ConnectChanel stores the caller's function under the play handle, and the
 * static data callback passes buffers on under that same handle. Alarm messages arrive in
 * MessageCallBack, which turns them into the engine's alarm records and hands them to NotifyAlarm.
 * Playback, record search, camera movement and time setting are answered with a refusal.
 */
#include "CHKConnect.h"

#include "CErrorParser.h"
#include "FixedText.h"
#include "HCDorna.h"
#include "global/ToolFunctions.h"

#include <cstring>
#include <ctime>

namespace {

// Guards creation and deletion of the single object. It stands outside the class object because it
// must be usable while none exists.
std::mutex g_hKConnectMutex;

} // namespace

CHKConnect* CHKConnect::s_pSDKSocket = nullptr;
int32_t CHKConnect::s_bEnableSDK = 0;

CHKConnect* CHKConnect::Instance()
{
    std::lock_guard lock(g_hKConnectMutex);
    if (!s_pSDKSocket)
        s_pSDKSocket = new CHKConnect();
    return s_pSDKSocket;
}

// Pointers obtained earlier from Instance() are invalid after this; a later Instance() call builds
// a new object and sets the library up again.
void CHKConnect::UnInstace()
{
    std::lock_guard lock(g_hKConnectMutex);
    delete s_pSDKSocket;
    s_pSDKSocket = nullptr;
}

CHKConnect::CHKConnect()
{
    InitSdk();
}

CHKConnect::~CHKConnect()
{
    NET_DVR_Cleanup();
}

void CHKConnect::InitSdk()
{
    s_bEnableSDK = NET_DVR_Init();
    // The object is passed as the user value, and MessageCallBack casts it back to reach
    // NotifyAlarm.
    NET_DVR_SetDVRMessageCallBack_V31(MessageCallBack, this);
}

// Returns the engine's login handle, or 0 when the login fails, with the translated reason then in
// pOut->errorno. A missing pOut or a port out of range returns the parameter error instead, so
// callers must test for a handle above 0.
int32_t CHKConnect::ConnectDevice(Olvar_DeviceInfo devInfo, Olvar_DeviceInfo* pOut)
{
    if (!pOut)
        return OLVAR_CLIENT_ERROR_PARAM;
    QString address = ReadFixedText(devInfo.IP);
    if (!ResolveIpv4(address))
        return 0;
    CopyFixedText(devInfo.IP, address);
    // Checked before the cast to 16 bits, which would otherwise turn 65536 into port 0.
    if (devInfo.port < 0 || devInfo.port > 65535)
        return OLVAR_CLIENT_ERROR_PARAM;
    NET_DVR_DEVICEINFO_V30 info{};
    const int32_t result =
        NET_DVR_Login_V30(address.toUtf8().constData(), static_cast<uint16_t>(devInfo.port),
                          ReadFixedText(devInfo.username).toUtf8().constData(),
                          ReadFixedText(devInfo.password).toUtf8().constData(), &info);
    if (result < 0) {
        // The library keeps the reason as its last error, so it is fetched before any other
        // library call can replace it.
        pOut->errorno =
            CErrorParser::ParseError(static_cast<int32_t>(NET_DVR_GetLastError()), DeviceVendor_HK);
        return 0;
    }
    pOut->errorno = 1;
    // A device with exactly one analog channel counts as a camera; any other count, 0 included,
    // counts as a recorder.
    pOut->devcType = info.byChanNum == 1 ? DeviceType_IPC : DeviceType_DVR;
    pOut->analogChanNum = info.byChanNum;
    pOut->digtalChanNum = info.byIPChanNum;
    pOut->alarmInputNum = info.byAlarmInPortNum;
    pOut->alarmChannelNum = info.byAlarmOutPortNum;
    // The library's first login is 0, which the engine would take for a failure; it leaves here as
    // 1, and later calls subtract the 1 again.
    return result + 1;
}

int CHKConnect::DisconnectDevice(int32_t lLoginHandle)
{
    {
        // The login's alarm channel ends with it.
        std::lock_guard lock(m_alarmMutex);
        // If a later login receives the same number, a left-over entry would make SetAlarmEnable
        // report its alarms as already on.
        m_alarmHandles.erase(lLoginHandle);
    }
    return NET_DVR_Logout(lLoginHandle - 1);
}

int32_t CHKConnect::ConnectChanel(int32_t lLoginHandle, int32_t nChannel, int32_t nStream, uintptr_t,
                                  fChannelRealDataCallBack pFunc, intptr_t dwUser)
{
    std::lock_guard lock(m_csRealClient);
    NET_DVR_CLIENTINFO client{};
    // The engine counts channels from 0 and the library from 1, so engine channel 0 becomes 1.
    client.lChannel = nChannel + 1;
    client.lLinkMode = nStream;
    const int32_t handle = NET_DVR_RealPlay_V30(lLoginHandle - 1, &client, fHKRealDataCallBack, this, 0);
    if (handle < 0) {
        NET_DVR_GetLastError();
        return -1;
    }
    __Real_Func f;
    f.func = pFunc;
    f.dwUserParm = dwUser;
    // Stored under the shifted handle, because fHKRealDataCallBack also adds 1 before it passes
    // data on. Both sides must use the same number.
    AddRealFuncByHandle(handle + 1, f);
    return handle + 1;
}

void CHKConnect::fHKRealDataCallBack(int32_t lRealHandle, uint32_t dwDataType, uint8_t* pBuffer,
                                     uint32_t dwBufSize, void* pUser)
{
    if (auto* self = static_cast<CHKConnect*>(pUser))
        self->RealDataCallBack(lRealHandle + 1, dwDataType, reinterpret_cast<char*>(pBuffer), dwBufSize);
}

// Stops the stream first and removes the stored function afterwards, even when the stop fails, so
// the entry does not outlive this call.
int CHKConnect::DisconnectChannel(int32_t lPlayHandle, int32_t, int32_t)
{
    const int result = NET_DVR_StopRealPlay(lPlayHandle - 1) != 0 ? 1 : 0;
    DelRealFuncByHandle(lPlayHandle);
    return result;
}

bool CHKConnect::MakeKeyFrame(int32_t lLoginHandle, int32_t nChannel, int32_t nStream)
{
    // HCDorna numbers channels from 1, as the live channel does.
    if (nStream == 0)
        return NET_DVR_MakeKeyFrame(lLoginHandle - 1, nChannel + 1) != 0;
    return NET_DVR_MakeKeyFrameSub(lLoginHandle - 1, nChannel + 1) != 0;
}

// Refused for this vendor, like the other calls below that return a constant: bool functions
// answer false, and those that return a number answer with the not-supported code.
bool CHKConnect::PtzCmdCtrl(int32_t, int32_t, int32_t, PtzCfgParam*, char*, uint32_t, bool)
{
    return false;
}

int CHKConnect::QueryRecrodFile(VG_QUERY_RECORD, fRecordQueryCallBack, intptr_t)
{
    return OLVAR_CLIENT_ERROR_NOT_SUPPORT;
}

int32_t CHKConnect::PlaybackByRecordFile(int32_t, int32_t, VG_RECORD_INFO*, fPlayPosCallBack,
                                         fPlayDataCallBack, intptr_t, uintptr_t)
{
    return OLVAR_CLIENT_ERROR_NOT_SUPPORT;
}

int32_t CHKConnect::DownLoadByRecordFile(int32_t, int32_t, VG_RECORD_INFO*, const char*, fPlayPosCallBack,
                                         intptr_t)
{
    return OLVAR_CLIENT_ERROR_NOT_SUPPORT;
}

bool CHKConnect::PausePlayback(int32_t, int32_t, int32_t, bool)
{
    return false;
}

bool CHKConnect::StopPlayback(int32_t, int32_t, int32_t)
{
    return false;
}

bool CHKConnect::StopDownLoad(int32_t, int32_t, int32_t)
{
    return false;
}

bool CHKConnect::SeekPlayBack(int32_t, uint32_t, uint32_t, int32_t, int32_t)
{
    return false;
}

bool CHKConnect::SearchDevice(Olvar_LanDeviceInfo*, int32_t, int32_t*, int32_t)
{
    return false;
}

bool CHKConnect::SynDeviceTime(int32_t)
{
    return false;
}

// Opens or closes the alarm channel of one login. Enabling twice succeeds without opening a second
// channel; disabling a login that has none returns false. The mutex is held across the library
// call so that two threads cannot both open a channel for the same login.
bool CHKConnect::SetAlarmEnable(int32_t lLoginHandle, bool bEnable)
{
    std::lock_guard lock(m_alarmMutex);
    auto it = m_alarmHandles.find(lLoginHandle);
    if (!bEnable) {
        if (it == m_alarmHandles.end())
            return false;
        const bool closed = NET_DVR_CloseAlarmChan_V30(it->second) != 0;
        // Removed even when closing failed, so the next enable sets up a new channel rather than
        // trusting the old handle.
        m_alarmHandles.erase(it);
        return closed;
    }
    if (it != m_alarmHandles.end())
        return true;
    const int32_t handle = NET_DVR_SetupAlarmChan_V30(lLoginHandle - 1);
    if (handle < 0)
        return false;
    m_alarmHandles[lLoginHandle] = handle;
    return true;
}

// Accepts only one kind of message, and only if the buffer holds the whole structure. The library
// gets 1 in return in every case, also for messages that are dropped.
int32_t CHKConnect::MessageCallBack(int32_t lCommand, NET_DVR_ALARMER* pAlarmer, char* pAlarmInfo,
                                    uint32_t dwBufLen, void* pUser)
{
    auto* self = static_cast<CHKConnect*>(pUser);
    if (!self || !pAlarmer || !pAlarmInfo || lCommand != COMM_ALARM_V30 ||
        dwBufLen < sizeof(NET_DVR_ALARMINFO_V30))
        return 1;
    NET_DVR_ALARMINFO_V30 info;
    // Copied rather than cast, since a char buffer gives no promise of suitable alignment for the
    // structure.
    std::memcpy(&info, pAlarmInfo, sizeof info);
    // The engine's alarm type, the own devices' event code and their state word of an alarm that starts.
    int32_t type = 0;
    VendorAlarm alarm;
    // Only the sensor case sets nStatus; the others leave it as VendorAlarm initialises it. Types
    // without a case are dropped.
    switch (info.dwAlarmType) {
    case 0:
        type = AlarmType_Sensor;
        alarm.nEvent = 1;
        alarm.nStatus = 1;
        break;
    case 2:
        type = AlarmType_Loss;
        alarm.nEvent = 5;
        break;
    case 3:
        type = AlarmType_Motion;
        alarm.nEvent = 4;
        break;
    case 6:
        type = AlarmType_Blind;
        alarm.nEvent = 6;
        break;
    default:
        return 1;
    }
    TimeToSystemTime(alarm, std::time(nullptr));
    const int32_t login = pAlarmer->lUserID + 1;
    if (type == AlarmType_Sensor) {
        // A sensor alarm names its input directly, so it yields one notification and does not use
        // the channel flags.
        alarm.nChannel = static_cast<int32_t>(info.dwAlarmInputNumber);
        self->NotifyAlarm(login, type, alarm);
        return 1;
    }
    // One message can flag several channels: with byChannel[0] and byChannel[3] set, two
    // notifications go out, for channels 0 and 3. Using sizeof as the number of entries holds only
    // while each entry is one byte.
    for (int32_t channel = 0; channel < static_cast<int32_t>(sizeof info.byChannel); ++channel)
        if (info.byChannel[channel] != 0) {
            alarm.nChannel = channel;
            self->NotifyAlarm(login, type, alarm);
        }
    return 1;
}

bool CHKConnect::RebootDevice(int32_t lLoginHandle)
{
    return NET_DVR_RebootDVR(lLoginHandle - 1) != 0;
}
