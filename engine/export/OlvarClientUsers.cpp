/*
 * Handles logins, the list of accounts and changes to them. A local login compares with the stored
 * users, and a cloud login asks the cloud library and takes over the devices it returns. Both then
 * follow the same order: make the account current, make its folder private, start the thread that
 * reads its data. Adding, removing and editing accounts is judged by MayManage against the current
 * user. The reason a local login failed on its data files is kept as text under a mutex, for
 * Olvar_Client_GetLoginProblem to fetch afterwards.
 */
#include "OlvarClient.h"

#include "CDataFileCheck.h"
#include "CIniSettings.h"
#include "CKorviPaths.h"
#include "CUserDataSet.h"
#include "ExportArgs.h"
#include "ExportData.h"
#include "OlvCloudClient.h"
#include "PrivatePath.h"
#include "handler/CAppThread.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

namespace {
constexpr int kCloudWaitMs = 5000;
constexpr int kDefaultCloudPort = 15010;
// Each cloud account gets this same id, so the id alone does not tell two of them apart.
constexpr int32_t kCloudUserID = 2;
// The sixteen low bits set; bit 16 and above stay clear.
constexpr int32_t kAllRights = 65535;
// The cloud library's code for a reply it could not read.
constexpr int kCloudMalformedReply = -1;

// Managing other accounts is the administrator's; anyone may change their own password.
bool MayManage(const QString& name, const Olvar_UserInfo* changed)
{
    const Olvar_UserInfo current = Data()->GetCurrentUser();
    // An empty name means that nobody is logged in, and then nothing may be changed.
    if (ReadFixedText(current.name).isEmpty())
        return false;
    if (current.accountType == Account_Local && current.type == UserType_Admin)
        return true;
    // Callers that pass no changed record, as adding and removing do, are left to the
    // administrator alone.
    if (!changed || current.accountType != Account_Local || ReadFixedText(current.name) != name)
        return false;
    // With name and right unchanged, only the password can differ: a user whose right is 7 and who
    // sends 15 is refused.
    return ReadFixedText(changed->name) == name && changed->right == current.right;
}

int CloudPort()
{
    const CIniSettings ini(CKorviPaths::DataRoot() + QStringLiteral("/config.ini"));
    // The default port answers when the settings file has no entry of its own.
    return ini.value(QStringLiteral("Cloud/ServerPort"), kDefaultCloudPort).toInt();
}

std::mutex g_loginProblemMutex;
// Describes the last local login and is empty when its stores were readable; a cloud login leaves
// it as it was.
QString g_loginProblem;

void SetLoginProblem(const QString& text)
{
    // A login and a request for the text may run on different threads, and a QString must not be
    // read while it is being assigned.
    std::lock_guard lock(g_loginProblemMutex);
    g_loginProblem = text;
}

QString UsersStorePath()
{
    return CKorviPaths::DataRoot() + QStringLiteral("/data/users/users.db");
}

// A store that exists but cannot be opened is never replaced by a new one, so the login stops on it.
QString UserStoresProblem(const QString& userName)
{
    const QString users = CKorviPaths::DataRoot() + QStringLiteral("/data/users");
    QStringList stores{UsersStorePath()};
    // The name becomes part of a path here, so one that is not fit for a folder adds nothing and
    // only the shared store is checked.
    if (CKorviPaths::IsSafeName(userName)) {
        const QString folder = users + QLatin1Char('/') + userName;
        for (const QString& file : CUserDataSet::TopFiles(folder)) {
            // The ending is compared without case, so a file ending in .DB is checked too.
            if (file.endsWith(QLatin1String(".db"), Qt::CaseInsensitive))
                stores.append(folder + QLatin1Char('/') + file);
        }
    }
    return CDataFileCheck::StoresAccessProblem(stores);
}

// Checks the stores, then the name, then the password, and switches the current user only when all
// three pass. Each stage has its own error code, so the order decides which one a caller sees when
// several would fail.
int LocalLogin(const QByteArray& name, const QByteArray& password)
{
    const QString userName = QString::fromUtf8(name);
    const QString problem = UserStoresProblem(userName);
    // Set even when empty, which clears the text of an earlier failed login.
    SetLoginProblem(problem);
    if (!problem.isEmpty())
        return OLVAR_CLIENT_ERROR_DATA_FILE;
    const Olvar_UserInfo* stored = Data()->GetUserInfo(userName);
    // The list read at start may have met its store held by another program: a name it lacks is looked
    // up again, and a store that still cannot be read is named rather than the user called unknown.
    if (!stored) {
        if (!Data()->ReadAllUserInfo()) {
            SetLoginProblem(CDataFileCheck::StoreReadProblem(UsersStorePath(), Data()->UserStoreError()));
            return OLVAR_CLIENT_ERROR_DATA_FILE;
        }
        stored = Data()->GetUserInfo(userName);
    }
    // By now the list has been read again if the name was missing, so the user really is unknown.
    if (!stored)
        return OLVAR_CLIENT_ERROR_NO_USER;
    // The bound keeps the comparison inside the stored field, even if that field is full and has
    // no terminator.
    if (std::strncmp(stored->password, password.constData(), sizeof(stored->password)) != 0)
        return OLVAR_CLIENT_ERROR_PASSWORD;
    const Olvar_UserInfo current = Data()->GetCurrentUser();
    // The user is already current, so the data is not read a second time; the password has been
    // checked all the same.
    if (current.accountType == Account_Local && ReadFixedText(current.name) == userName)
        return 1;
    if (!Data()->setCurrentUser(*stored))
        return OLVAR_CLIENT_ERROR_PARAM;
    // GetUserDir is asked only after the switch, and the reading thread starts only once the
    // folder has been made private.
    if (!MakePrivatePath(Data()->GetUserDir()))
        return OLVAR_CLIENT_ERROR_PARAM;
    Data()->StartReadAllDataThread();
    return 1;
}

int CloudLogin(const QByteArray& name, const QByteArray& password, const char* pCloudIp)
{
    if (!pCloudIp)
        return OLVAR_CLIENT_ERROR_PARAM;
    Olvar_UserInfo account{};
    CopyFixedText(account.name, sizeof(account.name), name);
    CopyFixedText(account.password, sizeof(account.password), password);
    // Tested before the server is contacted, so a name that could not serve as a folder never
    // becomes the current account.
    if (!CKorviPaths::IsSafeName(QString::fromUtf8(name)))
        return OLVAR_CLIENT_ERROR_PARAM;
    const int init = OlvCloudClient_Init(pCloudIp, CloudPort(), kCloudWaitMs);
    // Only 1 or more counts as connected; 0 and negative codes are translated for the caller.
    if (init < 1)
        return CAppThread::ParseCloudError(init);

    // The library writes its reply as raw bytes over these entries, so the buffer has room for the
    // largest number of devices it names.
    std::vector<UserInfo> entries(OlvCloudClient_MaxDevices);
    const int count = OlvCloudClient_GetDeviceByUserName(reinterpret_cast<char*>(entries.data()),
                                                         account.name, account.password);
    // Only an account the server accepted becomes current. A reply that could not be read is a failed
    // exchange, never the 0 that would look like an account without devices.
    if (count == kCloudMalformedReply)
        return OLVAR_CLIENT_ERROR_CONNECT;
    // Comes after the test for -1, which is negative too and would otherwise be translated like a
    // server code. A count of 0 passes both tests and logs in without devices.
    if (count < 0)
        return CAppThread::ParseCloudError(count);

    account.id = kCloudUserID;
    account.accountType = Account_Cloud;
    account.type = UserType_Operator;
    account.right = kAllRights;
    if (!Data()->setCurrentUser(account))
        return OLVAR_CLIENT_ERROR_PARAM;
    // The count comes from the reply, so it is capped to the entries that exist. The devices are
    // added after the account became current.
    for (int i = 0; i < std::min(count, OlvCloudClient_MaxDevices); ++i) {
        const UserInfo& entry = entries[std::size_t(i)];
        Olvar_DeviceInfo device;
        CopyFixedText(device.cloudSn, ReadFixedText(entry._devId));
        CopyFixedText(device.name, ReadFixedText(entry._Alias));
        CopyFixedText(device.username, ReadFixedText(entry._loginName));
        CopyFixedText(device.password, ReadFixedText(entry._loginPsw));
        device.devcType = DeviceType_IPC;
        device.loginType = DeviceLoginType_CloudSN;
        device.lGroupID = 0;
        device.accountType = Account_Cloud;
        Data()->AddDevInfo(&device);
    }
    if (!MakePrivatePath(Data()->GetUserDir()))
        return OLVAR_CLIENT_ERROR_PARAM;
    Data()->StartReadAllDataThread();
    return 1;
}
} // namespace

// Starts a walk over the users. The position is held behind Data() and not by the caller, so this
// call comes before Olvar_Client_GetNextUser, and 0 means there is no user to give.
OLVAR_API int Olvar_Client_GetFirstUser(Olvar_UserInfo* user)
{
    if (!user)
        return 0;
    const Olvar_UserInfo* first = Data()->GetFirstUser();
    if (!first)
        return 0;
    *user = *first;
    return 1;
}

OLVAR_API int Olvar_Client_GetNextUser(Olvar_UserInfo* user)
{
    if (!user)
        return 0;
    const Olvar_UserInfo* next = Data()->GetNextUser();
    // The end of the walk answers 0 and leaves the caller's structure as it was.
    if (!next)
        return 0;
    *user = *next;
    return 1;
}

OLVAR_API int Olvar_Client_AddUser(const char* szUserName, const char* szPassword, int rignt)
{
    QByteArray name, password;
    if (!ReadArgName(szUserName, sizeof(Olvar_UserInfo::name), name) ||
        !ReadArgText(szPassword, sizeof(Olvar_UserInfo::password), password) || !IsValidUtf8(password) ||
        !CKorviPaths::IsSafeName(QString::fromUtf8(name)))
        return OLVAR_CLIENT_ERROR_PARAM;
    // An empty name and no changed record leave only the administrator's way through MayManage.
    if (!MayManage(QString(), nullptr))
        return OLVAR_CLIENT_ERROR_NO_POWER;
    // Asked after the permission, so a caller without it gets the same error whether or not the
    // name is taken.
    if (Data()->GetUserInfo(QString::fromUtf8(name)))
        return OLVAR_CLIENT_ERROR_USER_EXIST;
    return Data()->AddUser(QString::fromUtf8(name), QString::fromUtf8(password), rignt);
}

OLVAR_API int Olvar_Client_RemoveUser(const char* szUserName)
{
    QByteArray name;
    // The name need not meet the rules for new accounts here, since it is only looked up among the
    // stored ones.
    if (!ReadArgText(szUserName, sizeof(Olvar_UserInfo::name), name))
        return OLVAR_CLIENT_ERROR_PARAM;
    if (!MayManage(QString(), nullptr))
        return OLVAR_CLIENT_ERROR_NO_POWER;
    const QString userName = QString::fromUtf8(name);
    if (!Data()->GetUserInfo(userName))
        return OLVAR_CLIENT_ERROR_NO_USER;
    return Data()->RemoveUser(userName) ? 1 : 0;
}

// Replaces name, password and right of an account in one step. The old name is only looked up,
// while the new one has to pass the checks for a new account.
OLVAR_API int Olvar_Client_EditUser(const char* szUserName, const char* szNewName, const char* szNewPassword,
                                    int right)
{
    QByteArray name, password;
    Olvar_UserInfo changed{};
    if (!ReadArgText(szUserName, sizeof(Olvar_UserInfo::name), name) ||
        !CopyArgName(changed.name, szNewName) ||
        !ReadArgText(szNewPassword, sizeof(changed.password), password) || !IsValidUtf8(password) ||
        !CKorviPaths::IsSafeName(ReadFixedText(changed.name)))
        return OLVAR_CLIENT_ERROR_PARAM;
    CopyFixedText(changed.password, sizeof(changed.password), password);
    changed.right = right;
    const QString userName = QString::fromUtf8(name);
    const Olvar_UserInfo* stored = Data()->GetUserInfo(userName);
    if (!stored)
        return OLVAR_CLIENT_ERROR_NO_USER;
    // Id, type and account type are taken from the stored user, so an edit cannot turn an operator
    // into an administrator.
    changed.id = stored->id;
    changed.type = stored->type;
    changed.accountType = stored->accountType;
    // Needs the completed record: for anyone but the administrator it is compared with the current
    // user's name and right.
    if (!MayManage(userName, &changed))
        return OLVAR_CLIENT_ERROR_NO_POWER;
    return Data()->UpdateUserInfo(userName, &changed);
}

OLVAR_API bool Olvar_Client_GetUserPower(int nRightType)
{
    // Numbers outside 0 to 31 answer false without being looked up, so 32 is already refused.
    return nRightType >= 0 && nRightType < 32 && Data()->GetUserRightPower(nRightType);
}

OLVAR_API bool Olvar_Client_CheckUserExist(const char* pName)
{
    QByteArray name;
    // A name that cannot be read counts as a user that does not exist.
    return ReadArgText(pName, sizeof(Olvar_UserInfo::name), name) &&
           Data()->GetUserInfo(QString::fromUtf8(name));
}

OLVAR_API int Olvar_Client_GetLoginedUser(Olvar_UserInfo* user)
{
    if (!user)
        return OLVAR_CLIENT_ERROR_PARAM;
    *user = Data()->GetCurrentUser();
    return 1;
}

OLVAR_API int Olvar_Client_AddDeviceToUser(const char*, int)
{
    return OLVAR_CLIENT_ERROR_NOT_SUPPORT;
}

OLVAR_API int Olvar_Client_RemoveDeviceFromUser(const char*, int)
{
    return OLVAR_CLIENT_ERROR_NOT_SUPPORT;
}

// Copies the text of the last local login's problem and returns its length without the terminator,
// cut to the buffer: 25 bytes of text with a size of 10 give 9. A result of 0 with a larger buffer
// means there was no problem.
OLVAR_API int Olvar_Client_GetLoginProblem(char* text, int size)
{
    if (!text || size <= 0)
        return OLVAR_CLIENT_ERROR_PARAM;
    QByteArray local;
    {
        // The lock covers only the conversion into a private copy; the caller's buffer is written
        // after it is released.
        std::lock_guard lock(g_loginProblemMutex);
        local = g_loginProblem.toLocal8Bit();
    }
    CopyFixedText(text, std::size_t(size), local);
    return int(std::min<qsizetype>(local.size(), size - 1));
}

// Reads both texts once and sends them to the login for the account type. pCloudIp matters only
// for a cloud login and may be null otherwise.
OLVAR_API int Olvar_Client_UserLogin(const char* szUserName, const char* szPassword, int type,
                                     const char* pCloudIp)
{
    QByteArray name, password;
    if (!ReadArgText(szUserName, sizeof(Olvar_UserInfo::name), name) ||
        !ReadArgText(szPassword, sizeof(Olvar_UserInfo::password), password))
        return OLVAR_CLIENT_ERROR_PARAM;
    switch (type) {
    case Account_Local:
        return LocalLogin(name, password);
    case Account_Cloud:
        return CloudLogin(name, password, pCloudIp);
    case Account_Platform:
        return OLVAR_CLIENT_ERROR_NOT_SUPPORT;
    default:
        // An unknown type gives 0, which is neither the 1 of a successful login nor one of the
        // named error codes.
        return 0;
    }
}
