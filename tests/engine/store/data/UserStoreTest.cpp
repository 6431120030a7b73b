/*
 * Checks the user database across a stop and start: one CUserInfoManager writes users, the
 * singleton is dropped, and a new one reads the file again. Where the stored form matters, a
 * separate SQLite connection looks at the file directly. The cases cover the first administrator,
 * passwords and rights, updates and removal, and a file that cannot serve as a user store.
 */
#include "StoreFixture.h"
#include "store/CUserInfoManager.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

struct UserStore : StoreFixture
{
    QString dbPath() const { return home() + "/data/users/users.db"; }

    // Dropping the singleton first makes the next one load from disk, so a value seen afterwards
    // must have been saved.
    std::shared_ptr<CUserInfoManager> restart()
    {
        CUserInfoManager::Uninstance();
        const auto store = CUserInfoManager::Instance();
        EXPECT_EQ(store->readAllUsers(), 1);
        return store;
    }

    void TearDown() override
    {
        CUserInfoManager::Uninstance();
        StoreFixture::TearDown();
    }

    // Returns the number of result rows, 0 for statements that yield none. SQLite creates a
    // missing file on open, which the damaged-file test relies on.
    int sql(const QString& statement)
    {
        int rows = -1;
        {
            // The inner block ends the query and database objects before removeDatabase, because
            // Qt wants no user of a connection left when it is removed.
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "peek");
            db.setDatabaseName(dbPath());
            EXPECT_TRUE(db.open());
            QSqlQuery q(db);
            EXPECT_TRUE(q.exec(statement)) << statement.toStdString();
            rows = 0;
            while (q.next())
                ++rows;
        }
        QSqlDatabase::removeDatabase("peek");
        return rows;
    }

    static Olvar_UserInfo user(const char* name, const std::string& password, int32_t right = 5)
    {
        Olvar_UserInfo u{};
        std::strcpy(u.name, name);
        std::strcpy(u.password, password.c_str());
        u.type = UserType_Operator;
        u.right = right;
        return u;
    }
};

} // namespace

TEST_F(UserStore, FirstStartCreatesTheAdministratorOnce)
{
    const auto store = restart();
    ASSERT_TRUE(QFile::exists(dbPath()));
    Olvar_UserInfo* admin = store->getUserInfo("admin");
    ASSERT_NE(admin, nullptr);
    EXPECT_EQ(admin->type, UserType_Admin);
    // 65535 is 0xFFFF, the low sixteen bits set.
    EXPECT_EQ(admin->right, 65535);
    EXPECT_STREQ(admin->password, "qorvu");
    EXPECT_EQ(store->getUserInfo("Admin"), nullptr);
    EXPECT_EQ(sql("select ID from Users where Password = 'qorvu'"), 0);
    // The glob constrains the first character alone; the length must also divide by 16.
    EXPECT_EQ(sql("select ID from Users where Password glob '[0-9A-F]*' and length(Password) % 16 = 0"), 1);

    // An emptied table in an intact file is not a first start, so the administrator is not created
    // again.
    sql("delete from Users");
    EXPECT_EQ(restart()->GetFirstUserInfo(), nullptr);
}

TEST_F(UserStore, InitialPasswordComesFromTheSettings)
{
    QFile ini(home() + "/config.ini");
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Security]\nAdminInitialPassword=changed-at-install\n");
    ini.close();
    EXPECT_STREQ(restart()->getUserInfo("admin")->password, "changed-at-install");
}

TEST_F(UserStore, UsersSurviveARestartWithTheirRights)
{
    auto store = restart();
    const std::string longPassword(63, 'z');
    const int32_t id = store->appendUser(user("op", longPassword, 0b101));
    ASSERT_GT(id, 0);
    EXPECT_EQ(store->appendUser(user("op", "other")), 0);

    store = restart();
    ASSERT_NE(store->getUserInfo(id), nullptr);
    EXPECT_EQ(store->getUserInfo("op")->password, longPassword);
    EXPECT_EQ(store->checkUserPassword("op", QString::fromStdString(longPassword)), 1);
    EXPECT_EQ(store->checkUserPassword("op", "wrong"), OLVAR_CLIENT_ERROR_PASSWORD);
    EXPECT_EQ(store->checkUserPassword("nobody", "x"), OLVAR_CLIENT_ERROR_NO_USER);
    // The masked bits come back, not a plain yes: 5 & 4 is 4, while 5 & 8 is 0.
    EXPECT_EQ(store->checkUserRight("op", 4), 4);
    EXPECT_EQ(store->checkUserRight("op", 8), 0);
    EXPECT_EQ(store->checkUserRight("nobody", 4), OLVAR_CLIENT_ERROR_NO_USER);
}

TEST_F(UserStore, UpdateKeepsTheTypeAndRefusesATakenName)
{
    auto store = restart();
    const int32_t id = store->appendUser(user("op", "pw"));
    Olvar_UserInfo changed = user("op2", "new", 7);
    // The new type must not be taken over: the stored user stays an operator while name and
    // password change.
    changed.type = UserType_Admin;
    EXPECT_EQ(store->updateUser(id, changed), Sql_Succeed);
    EXPECT_EQ(store->getUserInfo(id)->type, UserType_Operator);
    EXPECT_EQ(store->updateUser(id, user("admin", "x")), Sql_Error_User_Exist);
    store = restart();
    EXPECT_STREQ(store->getUserInfo(id)->name, "op2");
    EXPECT_STREQ(store->getUserInfo(id)->password, "new");
    EXPECT_TRUE(store->removeUser(QString("op2")));
    EXPECT_EQ(store->getUserInfo("op2"), nullptr);
    EXPECT_EQ(restart()->getUserInfo(id), nullptr);
}

TEST_F(UserStore, DamagedOrEmptyFileIsSetAsideAndTheOperatorIsTold)
{
    ASSERT_TRUE(QDir().mkpath(home() + "/data/users"));
    // Produces a valid SQLite file whose Users table has foreign columns.
    sql("create table Users(Login TEXT, Secret TEXT)");
    sql("insert into Users values('theirs', 'x')");
    QFile foreign(dbPath());
    ASSERT_TRUE(foreign.open(QIODevice::ReadOnly));
    // An empty file lost its users: a new store made of it would be a silent factory administrator.
    const QByteArray cases[] = {foreign.readAll(), QByteArray()};
    foreign.close();
    for (const QByteArray& content : cases) {
        {
            // The block closes and so flushes the file before the store opens it. Truncating also
            // discards the store that the previous pass left there.
            QFile file(dbPath());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(content);
        }
        // Events pile up across both passes, so the later check compares against the count taken
        // here.
        const std::size_t reported = events(Msg_AppError).size();
        const auto store = CUserInfoManager::Instance();
        EXPECT_EQ(store->readAllUsers(), 1);
        EXPECT_GT(store->appendUser(user("op", "pw")), 0) << content.size();
        CUserInfoManager::Uninstance();
        const std::vector<SEvent> said = events(Msg_AppError);
        ASSERT_EQ(said.size(), reported + 1) << content.size();
        EXPECT_EQ(said.back().event, CDataFileCheck::kSetAsideEvent);
        const QString text = QString::fromStdString(said.back().text);
        // Cuts out the path between the first " as " and the next comma: "x as /a/b, y" gives
        // /a/b.
        const QString aside = text.section(" as ", 1).section(',', 0, 0);
        QFile kept(aside);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly)) << text.toStdString();
        EXPECT_EQ(kept.readAll(), content);
        EXPECT_TRUE(text.contains(dbPath())) << text.toStdString();
        QFile::remove(aside);
    }
}
