/*
 * Keeps the local user accounts in an SQLite table and in a map of heap copies keyed by row ID.
 * The constructor opens the store and sees to the table and the administrator, but the map stays
 * empty until readAllUsers fills it. Writes go to the database first and touch the map after they
 * succeed; lookups, the first/next walk and the password and right checks read the map alone. One
 * recursive mutex guards the map and its shared walk cursor. Passwords are encrypted on the way to
 * the table and decrypted on the way back.
 */
#include "store/CUserInfoManager.h"

#include "CIniSettings.h"
#include "CKorviPaths.h"
#include "FixedText.h"
#include "PasswordCipher.h"
#include "PrivatePath.h"
#include "global/EngineLog.h"

#include <QDebug>

namespace {

const QString kUsersConnection = QStringLiteral("users");
// All sixteen low bits are set, so checkUserRight gives back any positive mask in full: 65535 & 4
// = 4.
constexpr int32_t kAdminRights = 65535;
// The account key's stored text of a 63-byte password is 128 digits.
constexpr std::size_t kStoredPasswordSize = 256;

// The value in config.ini under the data root overrides the built-in fallback. CreateTable asks
// for it when it finds no administrator.
QString InitialAdminPassword()
{
    const CIniSettings ini(CKorviPaths::DataRoot() + QStringLiteral("/config.ini"));
    return ini.value(QStringLiteral("Security/AdminInitialPassword"), QStringLiteral("qorvu")).toString();
}

// False when the text is too long for the stored form.
bool ProtectPassword(const QByteArray& clear, QString& stored)
{
    char text[kStoredPasswordSize] = {};
    if (!EncryptStringEX(clear.constData(), text, sizeof(text)))
        return false;
    stored = QString::fromLatin1(text);
    return true;
}

// Lets updateUser tell a taken name from other failures: Name is the one column declared UNIQUE,
// so a match means another account holds it.
bool IsUniqueViolation(const QSqlError& error)
{
    // SQLITE_CONSTRAINT_UNIQUE, or the wording of older SQLite versions.
    return error.nativeErrorCode() == QStringLiteral("2067") ||
           error.databaseText().contains(QStringLiteral("UNIQUE constraint failed")) ||
           error.databaseText().contains(QStringLiteral("is not unique"));
}

} // namespace

CUserInfoManager::CUserInfoManager() : _dbase(kUsersConnection)
{
    // eraseUser and GetNextUserInfo compare the cursor, so it must belong to the map from the
    // start; end() means no walk is under way.
    m_curIterUserInfo = m_usersMap.end();
    openStore();
}

// Returns at once when the store is already open, so the table and administrator step runs once
// per successful open, not on each read.
bool CUserInfoManager::openStore()
{
    if (_dbase.isOpen())
        return true;
    const QString folder = CKorviPaths::DataRoot() + QStringLiteral("/data/users");
    // SQLite can create a database file but not its missing folder, so the path is prepared before
    // the open.
    MakePrivatePath(folder);
    if (!_dbase.open(folder + QStringLiteral("/users.db"),
                     QStringLiteral("database users open failed, last error = "),
                     CDataFileCheck::UserStoreSchema(),
                     // The table and the administrator are written at once: an empty file lost them, and a
                     // new one would bring back the administrator's initial password.
                     CDataFileCheck::EEmpty::Damaged))
        return false;
    CreateTable();
    return true;
}

CUserInfoManager::~CUserInfoManager()
{
    {
        std::lock_guard lock(m_mutexUser);
        // The map holds owning raw pointers, and clearing it would not free the users.
        for (auto& [id, user] : m_usersMap)
            delete user;
        m_usersMap.clear();
    }
}

void CUserInfoManager::CreateTable(int)
{
    if (!_dbase.execText(QStringLiteral("create table Users(ID INTEGER PRIMARY KEY AUTOINCREMENT, "
                                        "Name VARCHAR(64) NOT NULL UNIQUE, Password VARCHAR(64), "
                                        "Type INTEGER NOT NULL, Right INTEGER NOT NULL)"))) {
        qCDebug(lcEngineStore) << _dbase.lastError();
        return;
    }
    bool hasAdmin = false;
    // The search goes by type, not by name, so a renamed administrator still counts and no second
    // one is added.
    if (_dbase.select(QStringLiteral("select ID from Users where Type = ?"),
                      {static_cast<int>(UserType_Admin)}, [&](const QSqlQuery&) { hasAdmin = true; }) &&
        hasAdmin)
        return;
    QString stored;
    if (!ProtectPassword(InitialAdminPassword().toLocal8Bit(), stored)) {
        CSqlStore::ErrorLog(QStringLiteral("database users: the initial administrator password is too long"));
        return;
    }
    CSqlStore::SOutcome outcome;
    if (!_dbase.exec(QStringLiteral("insert into Users(Name, Password, Type, Right) values(?, ?, ?, ?)"),
                     {QStringLiteral("admin"), stored, static_cast<int>(UserType_Admin), kAdminRights},
                     &outcome))
        CSqlStore::ErrorLog(
            QStringLiteral("database users: adding the administrator failed: %1").arg(outcome.error.text()));
}

// Returns 1 when the map was rebuilt and 0 when the store could not be opened or read, in which
// case the map keeps its earlier content. A rebuild deletes each cached object, so pointers
// obtained before it must not be used afterwards.
int CUserInfoManager::readAllUsers()
{
    // A store another program held at start is opened once it is free.
    if (!openStore())
        return 0;
    // Rows are gathered without the lock, and the map is replaced only once the whole select has
    // succeeded.
    std::vector<Olvar_UserInfo> rows;
    if (!_dbase.select(QStringLiteral("select ID, Name, Password, Type, Right from Users"), {},
                       [&](const QSqlQuery& row) {
                           Olvar_UserInfo user{};
                           user.id = row.value(0).toInt();
                           CopyFixedText(user.name, sizeof(user.name), row.value(1).toString().toLocal8Bit());
                           // A password that cannot be decrypted leaves the zeroed field of the
                           // user as it is; the row is still listed.
                           char clear[kStoredPasswordSize] = {};
                           if (DecryptStringEX(row.value(2).toString().toLatin1().constData(), clear,
                                               sizeof(clear)))
                               CopyFixedText(user.password, sizeof(user.password), QByteArray(clear));
                           user.type = row.value(3).toInt();
                           user.right = row.value(4).toInt();
                           // The table has no column for this: its rows are all local accounts.
                           user.accountType = Account_Local;
                           rows.push_back(user);
                       }))
        return 0;
    std::lock_guard lock(m_mutexUser);
    while (!m_usersMap.empty())
        eraseUser(m_usersMap.begin());
    for (const Olvar_UserInfo& user : rows)
        m_usersMap.emplace(user.id, new Olvar_UserInfo(user));
    // A reload ends a walk under way: GetNextUserInfo returns null until GetFirstUserInfo starts
    // again.
    m_curIterUserInfo = m_usersMap.end();
    return 1;
}

// Returns the new row ID, or 0 when the password is too long or the insert fails, as it does for a
// name already taken. Automatic IDs start at 1, so 0 cannot be a real user. The id in the argument
// is ignored.
int CUserInfoManager::appendUser(const Olvar_UserInfo& user)
{
    const QString name = ReadFixedText(user.name);
    QString stored;
    if (!ProtectPassword(ReadFixedText(user.password).toLocal8Bit(), stored))
        return 0;
    CSqlStore::SOutcome outcome;
    if (!_dbase.exec(QStringLiteral("insert into Users(Name, Password, Type, Right) values(?, ?, ?, ?)"),
                     {name, stored, user.type, user.right}, &outcome)) {
        CSqlStore::ErrorLog(
            QStringLiteral("database users: adding %1 failed: %2").arg(name, outcome.error.text()));
        return 0;
    }
    const int32_t id = outcome.insertId.toInt();
    auto* copy = new Olvar_UserInfo(user);
    copy->id = id;
    copy->accountType = Account_Local;
    CopyFixedText(copy->name, name);
    CopyFixedText(copy->password, ReadFixedText(user.password));
    std::lock_guard lock(m_mutexUser);
    // emplace does not replace an existing entry and takes no ownership then, so the copy has to
    // be freed here.
    if (!m_usersMap.emplace(id, copy).second) {
        delete copy;
        return 0;
    }
    return id;
}

// The type cannot be changed this way: it is absent from the statement, and the cached user keeps
// the one it had. A name held by another account gives Sql_Error_User_Exist.
int CUserInfoManager::updateUser(int32_t id, const Olvar_UserInfo& user)
{
    QString stored;
    if (!ProtectPassword(ReadFixedText(user.password).toLocal8Bit(), stored))
        return Sql_Error_Unknown;
    CSqlStore::SOutcome outcome;
    if (!_dbase.exec(QStringLiteral("update Users set Name = ?, Password = ?, Right = ? where ID = ?"),
                     {ReadFixedText(user.name), stored, user.right, id}, &outcome))
        return IsUniqueViolation(outcome.error) ? Sql_Error_User_Exist : Sql_Error_Unknown;
    std::lock_guard lock(m_mutexUser);
    auto it = m_usersMap.find(id);
    if (it == m_usersMap.end()) {
        auto* copy = new Olvar_UserInfo(user);
        copy->id = id;
        copy->type = UserType_Operator;
        m_usersMap.emplace(id, copy);
        return 0;
    }
    // Saved first because the assignment below overwrites the whole structure, id and type
    // included. Assigning in place keeps the object's address, so pointers handed out earlier stay
    // valid and show the new data.
    const int32_t type = it->second->type;
    *it->second = user;
    it->second->id = id;
    it->second->type = type;
    return Sql_Succeed;
}

// The caller must hold m_mutexUser. The cursor is moved on first because erasing invalidates an
// iterator to the same entry. With users 1, 2, 3 and the cursor on 2, removing 2 leaves it on 3,
// so the walk skips nobody.
void CUserInfoManager::eraseUser(std::map<int32_t, Olvar_UserInfo*>::iterator it)
{
    if (m_curIterUserInfo == it)
        ++m_curIterUserInfo;
    delete it->second;
    m_usersMap.erase(it);
}

// True means the statement ran, even if no row had the name.
bool CUserInfoManager::removeUser(const QString& name)
{
    if (!_dbase.exec(QStringLiteral("delete from Users where Name = ?"), {name}))
        return false;
    std::lock_guard lock(m_mutexUser);
    for (auto it = m_usersMap.begin(); it != m_usersMap.end(); ++it) {
        if (ReadFixedText(it->second->name) == name) {
            // The loop must end after this call, which invalidates the iterator.
            eraseUser(it);
            break;
        }
    }
    return true;
}

bool CUserInfoManager::removeUser(int32_t id)
{
    if (!_dbase.exec(QStringLiteral("delete from Users where ID = ?"), {id}))
        return false;
    std::lock_guard lock(m_mutexUser);
    if (auto it = m_usersMap.find(id); it != m_usersMap.end())
        eraseUser(it);
    return true;
}

// Returns the cached object itself, still owned by the map: it lives until the user is removed or
// readAllUsers rebuilds the map. The comparison is exact, case included.
Olvar_UserInfo* CUserInfoManager::getUserInfo(const QString& name)
{
    std::lock_guard lock(m_mutexUser);
    for (auto& [id, user] : m_usersMap) {
        if (ReadFixedText(user->name) == name)
            return user;
    }
    return nullptr;
}

Olvar_UserInfo* CUserInfoManager::getUserInfo(int32_t id)
{
    std::lock_guard lock(m_mutexUser);
    auto it = m_usersMap.find(id);
    return it == m_usersMap.end() ? nullptr : it->second;
}

Olvar_UserInfo* CUserInfoManager::GetFirstUserInfo()
{
    std::lock_guard lock(m_mutexUser);
    m_curIterUserInfo = m_usersMap.begin();
    // This locks the mutex a second time on the same thread, which works only because it is
    // recursive.
    return GetNextUserInfo();
}

// The cursor stands on the user to return next, so the step happens after the read. Users come in
// ascending ID order, and all callers share the one position.
Olvar_UserInfo* CUserInfoManager::GetNextUserInfo()
{
    std::lock_guard lock(m_mutexUser);
    if (m_curIterUserInfo == m_usersMap.end())
        return nullptr;
    return (m_curIterUserInfo++)->second;
}

int CUserInfoManager::checkUserPassword(const QString& name, const QString& password)
{
    std::lock_guard lock(m_mutexUser);
    // The lock taken above is held through the comparison, so the user cannot be deleted between
    // the lookup and the read.
    const Olvar_UserInfo* user = getUserInfo(name);
    if (!user)
        return OLVAR_CLIENT_ERROR_NO_USER;
    return ReadFixedText(user->password) == password ? 1 : OLVAR_CLIENT_ERROR_PASSWORD;
}

// Returns the bits the user's rights share with the mask, not a plain yes: rights 5 with mask 4
// give 4, with mask 2 give 0.
int CUserInfoManager::checkUserRight(const QString& name, int16_t mask)
{
    std::lock_guard lock(m_mutexUser);
    const Olvar_UserInfo* user = getUserInfo(name);
    if (!user)
        return OLVAR_CLIENT_ERROR_NO_USER;
    return user->right & static_cast<int32_t>(mask);
}
