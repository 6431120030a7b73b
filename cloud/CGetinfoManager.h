#pragma once

#include "CloudConnection.h"
#include "CloudRequests.h"
#include "OlvCloudClient.h"

#include <mutex>
#include <vector>

// The requests behind the exported functions. Holds only the account server between calls; each
// request fetches a challenge, answers it, and sends the request with the answer.
class CGetinfoManager
{
public:
    int Init(const char* IpServer, int nPort, int waittime);

    int GetDevice_By_UserName(char* info, const char* UserName, const char* Psw);
    int User_Register(const char* UserName, const char* Psw, const char* email);
    int User_Check(const char* UserName);
    int Psw_Change(const char* UserName, const char* old_Psw, const char* new_Psw);
    int Psw_Restore(const char* UserName, const char* new_Psw);
    int add_Device(const DB_DevInfo_t& info_Dev, const char* UserName, const char* Psw);
    int ChangeDevInfo(const UserInfo* ChangeDevInfor, const char* UserName, const char* Psw);
    int Delete_Dev(const char* Delete_DevMac, const char* UserName, const char* Psw);
    int CopyDeviceInfo(const char* DevID, const char* SrcUser, const char* DestUser, const char* DevName);
    int GetDeviceState(const char* pInfo);
    int GetDevicesState(const char* const* pDevID, int nCount, char* pResult);
    // Goes to the update service of the settings, never to the account server.
    int TestUpdate(Movari* movarir, PicUpdate* PicUpdaters, int PicUpdateCount);

private:
    CCloudEndpoint AccountServer();
    // The handshake: fills Encrypt with the answer; 0, -1 for a wrong challenge, or a transport code.
    static int Request_Decode_Pro(const CCloudEndpoint& server, ENCRYPT_PACKET* Encrypt, int16_t shLevel,
                                  CloudDeadline deadline);
    // Both connections of one request: 0, -100, -30 or the request connection's transport code.
    static int Exchange(const CCloudEndpoint& server, const CCloudRequest& request, std::vector<char>& reply,
                        char* pResult = nullptr, int nCount = 0);
    int CommonRequest(const CCloudRequest& request);

    std::mutex m_mutex;
    char m_Ipserver[256] = {};
    int m_nPort = 0;
    int m_waittime = 0;
    bool m_bInitialised = false;
};
