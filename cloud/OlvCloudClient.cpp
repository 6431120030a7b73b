/*
 * Exports the library's C interface. Each function hands its arguments to the one manager object
 * and returns its result unchanged, so no checks or error mapping happen at this level. Because
 * the manager is shared, what OlvCloudClient_Init sets applies to the whole process, not to a
 * single caller.
 */
#include "OlvCloudClient.h"

#include "CGetinfoManager.h"

namespace {
// The unnamed namespace keeps the object out of the library's symbols, so callers reach it through
// the functions below.
CGetinfoManager g_manager;
}

int OlvCloudClient_Init(const char* IpServer, int nPort, int waittime)
{
    return g_manager.Init(IpServer, nPort, waittime);
}

// The buffer needs room for the full 100 records of 180 bytes, 18000 bytes, however few devices
// the account has.
int OlvCloudClient_GetDeviceByUserName(char* info, const char* UserName, const char* Psw)
{
    return g_manager.GetDevice_By_UserName(info, UserName, Psw);
}

int OlvCloudClient_UserRegister(const char* UserName, const char* Psw, const char* email)
{
    return g_manager.User_Register(UserName, Psw, email);
}

int OlvCloudClient_UserCheckValid(const char* UserName)
{
    return g_manager.User_Check(UserName);
}

int OlvCloudClient_ChangePsw(const char* UserName, const char* old_Psw, const char* new_Psw)
{
    return g_manager.Psw_Change(UserName, old_Psw, new_Psw);
}

int OlvCloudClient_RestorePsw(const char* UserName, const char* new_Psw)
{
    return g_manager.Psw_Restore(UserName, new_Psw);
}

// The record arrives as a copy, so the caller's own is never changed.
int OlvCloudClient_AddDevice(DB_DevInfo_t info_Dev, const char* UserName, const char* Psw)
{
    return g_manager.add_Device(info_Dev, UserName, Psw);
}

int OlvCloudClient_ChangeDevInfo(const UserInfo* ChangeDevInfor, const char* UserName, const char* Psw)
{
    return g_manager.ChangeDevInfo(ChangeDevInfor, UserName, Psw);
}

int OlvCloudClient_DeleteDevice(const char* Delete_DevMac, const char* UserName, const char* Psw)
{
    return g_manager.Delete_Dev(Delete_DevMac, UserName, Psw);
}

int OlvCloudClient_CopyDeviceInfo(const char* DevID, const char* SrcUser, const char* DestUser,
                                  const char* DevName)
{
    return g_manager.CopyDeviceInfo(DevID, SrcUser, DestUser, DevName);
}

// The state requests carry only serials; the account is not sent.
int OlvCloudClient_GetDeviceState(const char* pInfo, const char*, const char*)
{
    return g_manager.GetDeviceState(pInfo);
}

int OlvCloudClient_GetDevicesState(const char** pDevID, int nCount, char* pResult, const char*, const char*)
{
    return g_manager.GetDevicesState(pDevID, nCount, pResult);
}

// PicUpdateCount counts records, not bytes; the same array carries the question in and the answer
// out.
int OlvCloudClient_TestUpdate(Movari* movarir, PicUpdate* PicUpdaters, int PicUpdateCount)
{
    return g_manager.TestUpdate(movarir, PicUpdaters, PicUpdateCount);
}
