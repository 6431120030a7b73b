#pragma once

#include <cstdint>

// Cumora: the cloud account library. Every request is synchronous and returns 1 (or a count, or 0
// where stated) on success and a negative code on failure.

#define CUMORA_API extern "C" __attribute__((visibility("default")))

// One device of a cloud account.
struct UserInfo
{
    char _devId[20];
    char _Alias[128];
    char _loginName[16];
    char _loginPsw[16];
};
static_assert(sizeof(UserInfo) == 180);

// A device to be registered to an account; passed by value.
struct DB_DevInfo_t
{
    char Devmac[32];
    char Devname[128];
    char Devip[32];
    char devPort[32];
    char loginName[16];
    char loginPsw[16];
};
static_assert(sizeof(DB_DevInfo_t) == 256);

// The application update question and its answer.
struct Movari
{
    int32_t SignUpdate;
    char APPVision[32];
    char APPDownloadPath[128];
    char MovariTip[1024];
};
static_assert(sizeof(Movari) == 1188);

// One picture whose update is asked about.
struct PicUpdate
{
    int32_t SignUpdate;
    char PicName[64];
    char PicTime[32];
    char PicDownloadPath[1024];
};
static_assert(sizeof(PicUpdate) == 1124);

// Room that OlvCloudClient_GetDeviceByUserName needs in its output buffer.
constexpr int OlvCloudClient_MaxDevices = 100;

// Sets the account server for every later account and device request. The update check never uses
// it: it goes to the update service named in config.ini.
CUMORA_API int OlvCloudClient_Init(const char* IpServer, int nPort, int waittime);
CUMORA_API int OlvCloudClient_GetDeviceByUserName(char* info, const char* UserName, const char* Psw);
CUMORA_API int OlvCloudClient_UserRegister(const char* UserName, const char* Psw, const char* email);
CUMORA_API int OlvCloudClient_UserCheckValid(const char* UserName);
CUMORA_API int OlvCloudClient_ChangePsw(const char* UserName, const char* old_Psw, const char* new_Psw);
CUMORA_API int OlvCloudClient_RestorePsw(const char* UserName, const char* new_Psw);
CUMORA_API int OlvCloudClient_AddDevice(DB_DevInfo_t info_Dev, const char* UserName, const char* Psw);
CUMORA_API int OlvCloudClient_ChangeDevInfo(const UserInfo* ChangeDevInfor, const char* UserName,
                                            const char* Psw);
CUMORA_API int OlvCloudClient_DeleteDevice(const char* Delete_DevMac, const char* UserName, const char* Psw);
CUMORA_API int OlvCloudClient_CopyDeviceInfo(const char* DevID, const char* SrcUser, const char* DestUser,
                                             const char* DevName);
CUMORA_API int OlvCloudClient_GetDeviceState(const char* pInfo, const char* UserName, const char* password);
CUMORA_API int OlvCloudClient_GetDevicesState(const char** pDevID, int nCount, char* pResult,
                                              const char* UserName, const char* password);
CUMORA_API int OlvCloudClient_TestUpdate(Movari* movarir, PicUpdate* PicUpdaters, int PicUpdateCount);
