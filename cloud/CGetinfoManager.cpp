/*
 * Carries out each cloud request over two connections: the first fetches a challenge, the second
 * sends the request packed with the answer to it. The public methods build a request, pass it
 * through Exchange and hand the reply to a parser only when the transport reports Cloud_OK. The
 * account server set by Init is the state shared between calls; it is copied out under m_mutex, so
 * no lock is held during network waits.
 */
#include "CGetinfoManager.h"

#include "CCloudSettings.h"
#include "CEncryptPro.h"
#include "CloudErrors.h"
#include "CloudReplies.h"

#include <cstring>

int CGetinfoManager::Init(const char* IpServer, int nPort, int waittime)
{
    // The bounded length check accepts at most 255 characters, leaving the 256th byte for the
    // terminator. A refused address leaves the earlier server in force.
    if (!IpServer || ::strnlen(IpServer, sizeof(m_Ipserver)) >= sizeof(m_Ipserver))
        return Cloud_Error_Argument;
    const std::lock_guard lock(m_mutex);
    std::memset(m_Ipserver, 0, sizeof(m_Ipserver));
    std::memcpy(m_Ipserver, IpServer, std::strlen(IpServer));
    m_nPort = nPort;
    m_waittime = waittime;
    m_bInitialised = true;
    return Cloud_Accepted;
}

// Returns a copy, so a request already under way keeps its endpoint when Init is called again.
CCloudEndpoint CGetinfoManager::AccountServer()
{
    const std::lock_guard lock(m_mutex);
    if (!m_bInitialised)
        return CCloudSettings::AccountServer();
    return CCloudEndpoint{m_Ipserver, m_nPort};
}

int CGetinfoManager::Request_Decode_Pro(const CCloudEndpoint& server, ENCRYPT_PACKET* Encrypt,
                                        int16_t shLevel, CloudDeadline deadline)
{
    // The packet goes out as raw bytes, so its layout is the wire format. Fields other than the
    // flag and the level selector stay zero.
    ENCRYPT_PACKET request{};
    request.nHeadFlag = Packet_Head_Encrypt;
    request.shEncryptLevel = shLevel;
    std::vector<char> reply;
    const int result =
        connServer(server, std::string(reinterpret_cast<const char*>(&request), sizeof(request)), reply,
                   kReplyIdlePolls, deadline);
    if (result != Cloud_OK)
        return result;
    return CEncryptPro::Decode(reply.data(), Encrypt);
}

int CGetinfoManager::Exchange(const CCloudEndpoint& server, const CCloudRequest& request,
                              std::vector<char>& reply, char* pResult, int nCount)
{
    if (!IsSendable(request))
        return Cloud_Error_Argument;
    // One deadline spans both connections, so a slow handshake leaves less time for the request.
    const CloudDeadline deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kExchangeLimitMs);
    ENCRYPT_PACKET answer{};
    // Any failure here, whether of transport or a wrong challenge, becomes Cloud_Error_Handshake,
    // so other transport codes from Exchange belong to the second connection.
    if (Request_Decode_Pro(server, &answer, CEncryptPro::GenerateRandomLevel(request.level), deadline) != 0)
        return Cloud_Error_Handshake;
    // Marks each state with 0xFF before the request goes out. An argument or handshake error
    // returns earlier and leaves the caller's array untouched; with nCount 3, a later transport
    // failure leaves three 0xFF bytes.
    if (pResult && nCount > 0)
        std::memset(pResult, 0xFF, static_cast<std::size_t>(nCount));
    std::string message;
    PackRequest(request, answer, message);
    return connServer(server, message, reply, request.idlePolls, deadline);
}

int CGetinfoManager::CommonRequest(const CCloudRequest& request)
{
    std::vector<char> reply;
    const int result = Exchange(AccountServer(), request, reply);
    // The transport code must be tested first: after a failure connServer has zeroed the reply,
    // and there is nothing to parse.
    return result != Cloud_OK ? result : paserRecvBuf(reply);
}

int CGetinfoManager::GetDevice_By_UserName(char* info, const char* UserName, const char* Psw)
{
    if (!info)
        return Cloud_Error_Argument;
    std::vector<char> reply;
    const int result = Exchange(AccountServer(), Set_sendBuf_byUserName(UserName, Psw), reply);
    // Argument, handshake and malformed errors pass through as they are; other failures of the
    // request connection, such as a failed connect or receive, are reported as
    // Cloud_Error_Refused_Password.
    switch (result) {
    case Cloud_OK:
        return TransToInfo_By_UserName(info, reply);
    case Cloud_Error_Argument:
    case Cloud_Error_Handshake:
    case Cloud_Error_Malformed:
        return result;
    default:
        return Cloud_Error_Refused_Password;
    }
}

int CGetinfoManager::User_Register(const char* UserName, const char* Psw, const char* email)
{
    return CommonRequest(setSendBuf_Register(UserName, Psw, email));
}

int CGetinfoManager::User_Check(const char* UserName)
{
    return CommonRequest(setSendBuf_CheckUser(UserName));
}

int CGetinfoManager::Psw_Change(const char* UserName, const char* old_Psw, const char* new_Psw)
{
    return CommonRequest(setSendBuf_PswChange(UserName, old_Psw, new_Psw));
}

int CGetinfoManager::Psw_Restore(const char* UserName, const char* new_Psw)
{
    return CommonRequest(setSendBuf_PswRestore(UserName, new_Psw));
}

int CGetinfoManager::add_Device(const DB_DevInfo_t& info_Dev, const char* UserName, const char* Psw)
{
    return CommonRequest(setSendBuf_AddDevice(info_Dev, UserName, Psw));
}

int CGetinfoManager::ChangeDevInfo(const UserInfo* ChangeDevInfor, const char* UserName, const char* Psw)
{
    if (!ChangeDevInfor)
        return Cloud_Error_Argument;
    return CommonRequest(setSendBuf_ChangeDevInfo(*ChangeDevInfor, UserName, Psw));
}

int CGetinfoManager::Delete_Dev(const char* Delete_DevMac, const char* UserName, const char* Psw)
{
    return CommonRequest(setSendBuf_Delete_Dev(Delete_DevMac, UserName, Psw));
}

int CGetinfoManager::CopyDeviceInfo(const char* DevID, const char* SrcUser, const char* DestUser,
                                    const char* DevName)
{
    return CommonRequest(setSendBuf_Copy_DevInfo(DevID, SrcUser, DestUser, DevName));
}

int CGetinfoManager::GetDeviceState(const char* pInfo)
{
    std::vector<char> reply;
    const int result = Exchange(AccountServer(), setSendBuf_DeviceState(pInfo), reply);
    return result != Cloud_OK ? result : ReadDeviceState(reply);
}

int CGetinfoManager::GetDevicesState(const char* const* pDevID, int nCount, char* pResult)
{
    // The array must hold nCount bytes, one per device; null is accepted only when nCount is not
    // positive.
    if (nCount > 0 && !pResult)
        return Cloud_Error_Argument;
    std::vector<char> reply;
    const int result =
        Exchange(AccountServer(), Set_SendBuf_GetDeviceState(pDevID, nCount), reply, pResult, nCount);
    return result != Cloud_OK ? result : ReadDevicesState(reply, pDevID, nCount, pResult);
}

int CGetinfoManager::TestUpdate(Movari* movarir, PicUpdate* PicUpdaters, int PicUpdateCount)
{
    if (!movarir)
        return Cloud_Error_Argument;
    std::vector<char> reply;
    // The structures that fill the request are also handed to the parser with the reply, so they
    // must stay valid for the whole call.
    const int result = Exchange(CCloudSettings::UpdateServer(),
                                setSendBuf_TestUpdate(*movarir, PicUpdaters, PicUpdateCount), reply);
    return result != Cloud_OK ? result : Trans_TestUpdate(movarir, PicUpdaters, PicUpdateCount, reply);
}
