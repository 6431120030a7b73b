#pragma once

#include "OlvarClientDefine.h"
#include "global/CSingleton.h"
#include "store/CSqlStore.h"

#include <QObject>
#include <QString>

#include <map>
#include <mutex>

enum Sql_Error
{
    Sql_Succeed = 1,
    Sql_Error_Unknown = -1,
    Sql_Error_User_Exist = -2,
};

// The client's local operators in "users.db" under "data/users" of the data root, shared by every
// operator of the installation, with a cache of every user keyed by id. Passwords are in clear only
// in the cache.
class CUserInfoManager : public QObject, public CSingleton<CUserInfoManager>
{
    Q_OBJECT

public:
    void CreateTable(int nReserved = 0);
    int readAllUsers();
    // Why the last read or write of the store failed.
    QString storeError() const { return _dbase.lastError(); }
    int appendUser(const Olvar_UserInfo& user);
    int updateUser(int32_t id, const Olvar_UserInfo& user);
    bool removeUser(const QString& name);
    bool removeUser(int32_t id);
    Olvar_UserInfo* getUserInfo(const QString& name);
    Olvar_UserInfo* getUserInfo(int32_t id);
    Olvar_UserInfo* GetFirstUserInfo();
    Olvar_UserInfo* GetNextUserInfo();
    int checkUserPassword(const QString& name, const QString& password);
    int checkUserRight(const QString& name, int16_t mask);

private:
    friend class CSingleton<CUserInfoManager>;
    CUserInfoManager();
    ~CUserInfoManager() override;

    bool openStore();
    void eraseUser(std::map<int32_t, Olvar_UserInfo*>::iterator it);

    std::map<int32_t, Olvar_UserInfo*> m_usersMap;
    std::recursive_mutex m_mutexUser;
    std::map<int32_t, Olvar_UserInfo*>::iterator m_curIterUserInfo;
    CSqlStore _dbase;
};
