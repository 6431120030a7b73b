/*
 * Creates the one CDataCenter on first use, destroys it on request, and fills in the logged-in
 * user that its getters return.
 */
#include "CDataCenter.h"

#include "CKorviPaths.h"
#include "FixedText.h"

#include <mutex>

namespace {
std::mutex g_instanceMutex;
CDataCenter* g_instance = nullptr;
} // namespace

CDataCenter* CDataCenter::Instance()
{
    std::lock_guard lock(g_instanceMutex);
    if (!g_instance)
        g_instance = new CDataCenter();
    return g_instance;
}

// Pointers from earlier Instance() calls dangle after this, and a later Instance() builds a fresh
// object with no user recorded.
void CDataCenter::UnInstance()
{
    CDataCenter* old = nullptr;
    {
        std::lock_guard lock(g_instanceMutex);
        old = g_instance;
        g_instance = nullptr;
    }
    delete old;
}

bool CDataCenter::setCurrentUser(Olvar_UserInfo user)
{
    const QString name = ReadFixedText(user.name);
    QString folder;
    if (user.accountType == Account_Local || user.accountType == Account_Cloud) {
        // Checked before any member is written, so a refusal keeps the previous user, account type
        // and folder together.
        if (!CKorviPaths::IsSafeName(name))
            return false;
        const char* base = user.accountType == Account_Local ? "/data/users/" : "/data/cloudusers/";
        folder = CKorviPaths::DataRoot() + QLatin1String(base) + name;
    }
    m_userInfo = user;
    m_nAccountType = user.accountType;
    m_strUserDir = folder;
    return true;
}

Olvar_UserInfo CDataCenter::GetCurrentUser() const
{
    return m_userInfo;
}
