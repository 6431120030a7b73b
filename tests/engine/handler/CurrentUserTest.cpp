/*
 * Checks how the data centre keeps the logged-in user and derives that user's folder from account
 * type and name. A login goes through setCurrentUser, and the getters then reflect it; a refused
 * login leaves the former user and folder in place. Further tests cover who frees the records in
 * the user list, and whether a thread writing record files survives repeated user switches.
 */
#include "FixedText.h"
#include "TempHome.h"
#include "WaitFor.h"
#include "store/CDataCenter.h"
#include "store/CStorageManager.h"

#include <QDir>
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace {
Olvar_UserInfo user(const char* name, int accountType)
{
    Olvar_UserInfo info{};
    info.id = 3;
    // Copies at most one byte less than the field holds; the zeroed record supplies the terminator
    // for a name that fills it.
    std::strncpy(info.name, name, sizeof(info.name) - 1);
    std::strcpy(info.password, "secret");
    info.accountType = accountType;
    info.type = UserType_Operator;
    info.right = 0x3FF;
    return info;
}

// The home folder is set up before the data centre is created and removed after it is destroyed,
// so the data centre never outlives the folder it works in.
struct CurrentUser : TempHome
{
    CDataCenter* data = nullptr;
    void SetUp() override
    {
        TempHome::SetUp();
        data = CDataCenter::Instance();
    }
    void TearDown() override
    {
        CDataCenter::UnInstance();
        TempHome::TearDown();
    }
};
} // namespace

TEST_F(CurrentUser, NobodyBeforeTheFirstLogin)
{
    const Olvar_UserInfo none = data->GetCurrentUser();
    const Olvar_UserInfo zero{};
    EXPECT_EQ(std::memcmp(&none, &zero, sizeof(zero)), 0);
    EXPECT_TRUE(data->GetUserDir().isEmpty());
}

TEST_F(CurrentUser, FolderFollowsTheAccountType)
{
    // A platform account is accepted like the others but has no folder, so callers must cope with
    // an empty path after a successful login.
    const std::vector<std::pair<int, QString>> cases = {
        {Account_Local, home() + "/data/users/op"},
        {Account_Cloud, home() + "/data/cloudusers/op"},
        {Account_Platform, QString()},
    };
    for (const auto& [type, folder] : cases) {
        ASSERT_TRUE(data->setCurrentUser(user("op", type)));
        EXPECT_EQ(data->GetUserDir(), folder) << type;
        EXPECT_EQ(data->GetAccountType(), type);
        EXPECT_EQ(data->GetCurrentUser().right, 0x3FF);
        EXPECT_STREQ(data->GetCurrentUser().password, "secret");
    }
}

TEST_F(CurrentUser, NamesThatWouldLeaveTheirFolderAreRefused)
{
    ASSERT_TRUE(data->setCurrentUser(user("first", Account_Local)));
    const QString kept = data->GetUserDir();
    // The hex escape ends before y, which is no hex digit, so that name is x, the control byte 1,
    // then y. Separators of both styles, dot names and the empty name are refused as well.
    for (const char* name : {"", "..", "../etc", "a/b", "a\\b", "x\x01y", "."}) {
        EXPECT_FALSE(data->setCurrentUser(user(name, Account_Local))) << name;
        EXPECT_FALSE(data->setCurrentUser(user(name, Account_Cloud))) << name;
        EXPECT_EQ(data->GetUserDir(), kept);
        EXPECT_STREQ(data->GetCurrentUser().name, "first");
    }
}

TEST_F(CurrentUser, UnicodeNameKeepsItsFolder)
{
    ASSERT_TRUE(data->setCurrentUser(user("Jürgen", Account_Local)));
    EXPECT_EQ(data->GetUserDir(), home() + QStringLiteral("/data/users/Jürgen"));
}

TEST_F(CurrentUser, UserListClearsItsRecordsAndTearDownFreesTheRest)
{
    EXPECT_TRUE(data->m_userList.empty());
    std::vector<Olvar_UserInfo*> records;
    for (const char* name : {"a", "b"})
        records.push_back(new Olvar_UserInfo(user(name, Account_Local)));
    // The list holds raw pointers and takes over ownership; the local copy of the pointers serves
    // only to look up their addresses after the clear.
    data->m_userList = records;
    data->ClearAllUserInfo();
    EXPECT_TRUE(data->m_userList.empty());
#if defined(__SANITIZE_ADDRESS__)
    for (Olvar_UserInfo* record : records)
        EXPECT_TRUE(__asan_address_is_poisoned(record)) << "record not freed";
#endif
    // Left in the list, this one is freed with the data centre (a second free aborts the sanitizer
    // build).
    data->m_userList.push_back(new Olvar_UserInfo(user("c", Account_Local)));
}

TEST_F(CurrentUser, AUserSwitchLeavesEachStoreToTheCallsStillInIt)
{
    // Creates both folders up front and ends with "first" logged in, so the first switch below, to
    // "second", is a real change.
    for (const char* name : {"second", "first"}) {
        ASSERT_TRUE(data->setCurrentUser(user(name, Account_Local)));
        ASSERT_TRUE(QDir().mkpath(data->GetUserDir()));
    }
    std::atomic<bool> stop{false};
    std::atomic<int> calls{0};
    std::atomic<int> written{0};
    std::thread writer([&] {
        LocalRecordFile record;
        record.tmStart = 1700000000;
        record.tmEnd = record.tmStart + 60;
        record.strPath = home() + "/rec.avi";
        while (!stop) {
            written += CStorageManager::Instance()->WriteRecordFile(record) ? 1 : 0;
            ++calls;
        }
    });
    // Every switch drops the stores of the user folder while the writer is in or about to enter one.
    for (int i = 0; i < 200; ++i) {
        // Waits until the writer has finished at least one more call, so the 200 switches are
        // spread over its work instead of passing before it gets to run.
        const int seen = calls;
        const bool moved = WaitFor([&] { return calls > seen; });
        EXPECT_TRUE(moved);
        EXPECT_TRUE(data->setCurrentUser(user(i % 2 == 0 ? "second" : "first", Account_Local)));
        // Leaves the loop rather than the test, because the writer must still be stopped and
        // joined: destroying a joinable std::thread terminates the process.
        if (!moved)
            break;
    }
    stop = true;
    writer.join();
    // Single writes may fail during a switch; the test asks only that some succeed.
    EXPECT_GT(written, 0);
}
