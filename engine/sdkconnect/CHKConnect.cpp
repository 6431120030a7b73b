#include "CHKConnect.h"

#include "CErrorParser.h"
#include "FixedText.h"
#include "HCDorna.h"

namespace {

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
}

int32_t CHKConnect::ConnectDevice(Olvar_DeviceInfo devInfo, Olvar_DeviceInfo* pOut)
{
    if (!pOut)
        return OLVAR_CLIENT_ERROR_PARAM;
    QString address = ReadFixedText(devInfo.IP);
    if (!ResolveIpv4(address))
        return 0;
    CopyFixedText(devInfo.IP, address);
    if (devInfo.port < 0 || devInfo.port > 65535)
        return OLVAR_CLIENT_ERROR_PARAM;
    NET_DVR_DEVICEINFO_V30 info{};
    const int32_t result =
        NET_DVR_Login_V30(address.toUtf8().constData(), static_cast<uint16_t>(devInfo.port),
                          ReadFixedText(devInfo.username).toUtf8().constData(),
                          ReadFixedText(devInfo.password).toUtf8().constData(), &info);
    if (result < 0) {
        pOut->errorno =
            CErrorParser::ParseError(static_cast<int32_t>(NET_DVR_GetLastError()), DeviceVendor_HK);
        return 0;
    }
    pOut->errorno = 1;
    pOut->devcType = info.byChanNum == 1 ? DeviceType_IPC : DeviceType_DVR;
    pOut->analogChanNum = info.byChanNum;
    pOut->digtalChanNum = info.byIPChanNum;
    pOut->alarmInputNum = info.byAlarmInPortNum;
    pOut->alarmChannelNum = info.byAlarmOutPortNum;
    return result + 1;
}

int CHKConnect::DisconnectDevice(int32_t lLoginHandle)
{
    return NET_DVR_Logout(lLoginHandle - 1);
}

int32_t CHKConnect::ConnectChanel(int32_t lLoginHandle, int32_t nChannel, int32_t nStream, uintptr_t,
                                  fChannelRealDataCallBack pFunc, intptr_t dwUser)
{
    std::lock_guard lock(m_csRealClient);
    NET_DVR_CLIENTINFO client{};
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
    AddRealFuncByHandle(handle + 1, f);
    return handle + 1;
}

void CHKConnect::fHKRealDataCallBack(int32_t lRealHandle, uint32_t dwDataType, uint8_t* pBuffer,
                                     uint32_t dwBufSize, void* pUser)
{
    if (auto* self = static_cast<CHKConnect*>(pUser))
        self->RealDataCallBack(lRealHandle + 1, dwDataType, reinterpret_cast<char*>(pBuffer), dwBufSize);
}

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

bool CHKConnect::SetAlarmEnable(int32_t, bool)
{
    return false;
}

bool CHKConnect::RebootDevice(int32_t lLoginHandle)
{
    return NET_DVR_RebootDVR(lLoginHandle - 1) != 0;
}
