#pragma once

#include "OlvarClientDefine.h"

#include <QString>

#include <atomic>
#include <cstdint>

// The engine's single data facade: the logged-in user and that user's folder, the client type, and
// the stores reached through it.
class CDataCenter
{
public:
    static CDataCenter* Instance();
    static void UnInstance();

    // Records the logged-in user and chooses the user folder: "data/users/<name>" for a local account,
    // "data/cloudusers/<name>" for a cloud account (under the data root), empty for any other type.
    // A name that would leave its folder is refused: nothing changes and false is returned.
    bool setCurrentUser(Olvar_UserInfo user);
    Olvar_UserInfo GetCurrentUser() const;
    QString GetUserDir() const { return m_strUserDir; }
    int32_t GetAccountType() const { return m_nAccountType; }

    std::atomic<int32_t> m_nOlvarClientType{OlvarClientType_Korvi};

    // Stored for the host by the register-callbacks export; the engine never calls them.
    std::atomic<int32_t> m_realplayParam{0};
    std::atomic<void*> m_pCallbackDraw{nullptr};
    std::atomic<void*> m_pCallbackDiskplay_Aiface{nullptr};

private:
    CDataCenter() = default;
    ~CDataCenter() = default;

    Olvar_UserInfo m_userInfo{};
    QString m_strUserDir;
    int32_t m_nAccountType = Account_Local;
};
