#pragma once

#include "CloudWire.h"
#include "OlvCloudClient.h"

#include <cstddef>
#include <string>

// One request before it meets its challenge: what it asks, at which protection level, its body
// (an XML text or raw bytes) and how its reply is recognised as complete.
struct CCloudRequest
{
    int32_t command = 0;
    Encrypt_Level level = Encrypt_Level_1;
    std::string body;
    bool bXml = true;
    std::size_t capacity = kSendBufferSize;
    int idlePolls = 0;
    // False when an argument was missing.
    bool bValid = true;
};

CCloudRequest Set_sendBuf_byUserName(const char* UserName, const char* Psw);
CCloudRequest setSendBuf_Register(const char* UserName, const char* Psw, const char* email);
CCloudRequest setSendBuf_CheckUser(const char* UserName);
CCloudRequest setSendBuf_PswChange(const char* UserName, const char* old_Psw, const char* new_Psw);
CCloudRequest setSendBuf_PswRestore(const char* UserName, const char* new_Psw);
CCloudRequest setSendBuf_AddDevice(const DB_DevInfo_t& info_Dev, const char* UserName, const char* Psw);
CCloudRequest setSendBuf_ChangeDevInfo(const UserInfo& ChangeDevInfor, const char* UserName, const char* Psw);
CCloudRequest setSendBuf_Delete_Dev(const char* Delete_DevMac, const char* UserName, const char* Psw);
CCloudRequest setSendBuf_Copy_DevInfo(const char* DevID, const char* SrcUser, const char* DestUser,
                                      const char* DevName);
CCloudRequest setSendBuf_TestUpdate(const Movari& movarir, const PicUpdate* PicUpdaters, int PicUpdateCount);
CCloudRequest setSendBuf_DeviceState(const char* pInfo);
// Serials that do not fit the state list's buffer are left out; the count still says nCount.
CCloudRequest Set_SendBuf_GetDeviceState(const char* const* pDevID, int nCount);

// Whether the request has all its arguments and fits its buffer.
bool IsSendable(const CCloudRequest& request);
// The whole message: head, answer, body. False when the request is not sendable.
bool PackRequest(const CCloudRequest& request, const ENCRYPT_PACKET& answer, std::string& message);
